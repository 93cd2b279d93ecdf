// Feeds arbitrary bytes to the text-file reader of the text printer, as UTF-8 or ANSI text and as
// OEM text: it must answer lines that hold no line ending and no tab, never crash or hang, and
// reading the lines written back with LF endings must give the same lines.
#include <QByteArray>
#include <QStringList>
#include <cstdint>

#include "autoprint/print_text.h"
#include "platform/graphics/code_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const lxr::TCodePage& oem = *lxr::TCodePage::OfNumber(437);
  const lxr::TCodePage& ansi = lxr::TCodePage::Ansi();
  for (lxr::TTextCodePage page : {lxr::cpANSI, lxr::cpASCII}) {
    const QStringList lines = lxr::TextFileLines(bytes, page, oem, ansi);
    for (const QString& line : lines)
      if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')) ||
          line.contains(QLatin1Char('\t')))
        __builtin_trap();
    // Written back as UTF-8, each line with its LF, the lines read the same (unless the first
    // starts with a character that reads as a byte-order mark).
    if (page == lxr::cpANSI && !(lines.size() > 0 && lines[0].startsWith(QChar(0xFEFF)))) {
      QByteArray again;
      for (const QString& line : lines) again += line.toUtf8() + '\n';
      if (lxr::TextFileLines(again, page, oem, ansi) != lines) __builtin_trap();
    }
  }
  return 0;
}
