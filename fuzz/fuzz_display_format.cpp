// Applies arbitrary display formats to arbitrary values: the first byte gives the width, the
// text up to the first line break is the format and the rest the value. GetTextByFormat must
// give a text (the value itself when it fails), never crash, hang or change the settings; the
// edit mask routine must do the same with the format as a mask. The format dialog reads any
// format, and once it has written one it reads it back as written.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

#include "designer/dialogs/format_dialog_state.h"
#include "engine/display_format.h"
#include "platform/core/mask_format.h"
#include "platform/core/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication app(argc, argv);
  static const lxr::TFormatSettings settings = lxr::FormatSettings();
  if (size < 1 || size > 4096) return 0;
  const int len = static_cast<int8_t>(data[0]) * 37;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const qsizetype cut = text.indexOf(u'\n');
  const QString format = cut < 0 ? text : text.left(cut);
  const QString value = cut < 0 ? QString() : text.mid(cut + 1);

  lxr::GetTextByFormat(value, format, len);
  lxr::FormatMaskText(format, value);
  if (!(lxr::FormatSettings() == settings)) std::abort();

  const lxr::TFormatDialogState base = lxr::DefaultFormatDialogState(settings, 2);
  auto again = [&](const QString& f) {
    return lxr::WriteFormatDialogState(lxr::ReadFormatDialogState(f, base, settings));
  };
  const QString written = again(again(format));
  if (again(written) != written) std::abort();
  return 0;
}
