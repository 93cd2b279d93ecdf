// Reads arbitrary text as a stored date or time, as a query does for a date column kept as
// text: it must give a valid date or refuse, never crash or read outside its input.
#include <cstdint>
#include <cstdlib>

#include "platform/core/date_parse.h"
#include "platform/core/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the locale's order and separators, the rest is the text.
  if (size == 0) return 0;
  lxr::TFormatSettings settings = lxr::TFormatSettings::Default();
  switch (data[0] % 3) {
    case 1:
      settings.DateSeparator = u'.';
      settings.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
      break;
    case 2:
      settings.DateSeparator = u'-';
      settings.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
      break;
    default:
      break;
  }
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  lxr::TDateTime value = 0;
  // The first day's times lie below MinDateTime (a time counts away from zero there).
  if (lxr::TryParseIsoDateTime(text, value) &&
      !(value > lxr::MinDateTime - 1 && value <= lxr::MaxDateTime + 1))
    std::abort();
  if (lxr::TryParseStoredDateTime(text, value, settings)) {
    int y, m, d, h, n, s, ms;
    if (!lxr::TryDecodeDateTime(value, y, m, d, h, n, s, ms)) std::abort();
  }
  return 0;
}
