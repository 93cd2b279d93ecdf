#include "autoprint/print_text.h"

#include <QStringDecoder>
#include <algorithm>

#include "autoprint/column_layout.h"
#include "engine/progress_dialog.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/dialogs.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXPrintText, TLXAutoPrint)

// ---- Reading ----------------------------------------------------------------------------------

namespace {

constexpr int kTabSize = 8;

QChar PlainCounterpart(char16_t c) {
  switch (c) {
    case 0x2550:  // double horizontal
      return QLatin1Char('=');
    case 0x2500:
    case 0x2501:
    case 0x2504:
    case 0x2505:
    case 0x2508:
    case 0x2509:
    case 0x254C:
    case 0x254D:
    case 0x2574:
    case 0x2576:
    case 0x2578:
    case 0x257A:
    case 0x257C:
    case 0x257E:
      return QLatin1Char('-');
    case 0x2502:
    case 0x2503:
    case 0x2506:
    case 0x2507:
    case 0x250A:
    case 0x250B:
    case 0x254E:
    case 0x254F:
    case 0x2551:
    case 0x2575:
    case 0x2577:
    case 0x2579:
    case 0x257B:
    case 0x257D:
    case 0x257F:
      return QLatin1Char('|');
    default:
      break;
  }
  if (c >= 0x2500 && c <= 0x257F) return QLatin1Char('+');  // corners, tees and crossings
  if (c >= 0x2580 && c <= 0x259F) return QLatin1Char('#');  // blocks and shades
  return QChar(c);
}

// One line with its tabs expanded to the next multiple of kTabSize characters.
void AppendExpanded(QString& out, QStringView line) {
  out.reserve(out.size() + line.size());
  qsizetype column = 0;
  for (QChar c : line) {
    if (c == QLatin1Char('\t')) {
      const qsizetype next = (column / kTabSize + 1) * kTabSize;
      out.append(QString(next - column, QLatin1Char(' ')));
      column = next;
    } else {
      out.append(c);
      if (!c.isLowSurrogate()) ++column;
    }
  }
}

}  // namespace

QString OemToAnsi(QByteArrayView Bytes, const TCodePage& Oem, const TCodePage& Ansi) {
  QString text = Oem.Decode(Bytes);
  for (QChar& c : text) {
    if (c.unicode() < 0x80) continue;
    if (Ansi.Encode(char32_t(c.unicode())) != '?') continue;  // the ANSI page has it
    c = PlainCounterpart(c.unicode());
  }
  return text;
}

const TCodePage& CodePageSetting(int Number, const char* Setting) {
  if (const TCodePage* page = TCodePage::OfNumber(Number)) return *page;
  throw EConvertError(
      QStringLiteral("%1: code page %2 is not known").arg(QLatin1String(Setting)).arg(Number));
}

QString DecodeText(QByteArrayView Bytes, const TCodePage& Ansi) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(Bytes);
  if (utf8.hasError()) text = Ansi.Decode(Bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

QByteArray ReadTextFileBytes(const QString& FileName) {
  TFileStream file(FileName, fmOpenRead);  // names the file when it cannot be opened
  QByteArray bytes;
  try {
    char buffer[65536];
    for (qint64 n; (n = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  } catch (const Exception& e) {
    throw EStreamError(
        QStringLiteral("Cannot read the text file \"%1\". %2").arg(FileName, e.Message()));
  }
  return bytes;
}

QStringList TextFileLines(QByteArrayView Bytes, TTextCodePage CodePage, const TCodePage& Oem,
                          const TCodePage& Ansi) {
  const QString text = CodePage == cpASCII ? OemToAnsi(Bytes, Oem, Ansi) : DecodeText(Bytes, Ansi);
  QStringList lines;
  const qsizetype n = text.size();
  qsizetype start = 0;
  QString line;
  for (qsizetype i = 0; i <= n; ++i) {
    const bool end = i == n;
    if (!end && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r')) continue;
    if (end && start == n) break;  // an ending at the very end adds no line
    line.clear();
    AppendExpanded(line, QStringView(text).mid(start, i - start));
    lines << line;
    if (!end && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  return lines;
}

// ---- The printer ------------------------------------------------------------------------------

void TLXPrintText::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintText;
  table.For<C>()
      .Enum("CodePage", &C::CodePage, &C::SetCodePage, cpANSI)
      .String("FileName", &C::FileName, &C::SetFileName)
      .Object<TFont>("Font", &C::Font, &C::SetFont)
      .Integer("OemCodePage", &C::OemCodePage, &C::SetOemCodePage, 437)
      .Integer("AnsiCodePage", &C::AnsiCodePage, &C::SetAnsiCodePage, 1252);
}

void TLXPrintText::ReadFile() {
  const TCodePage& oem = CodePageSetting(FOemCodePage, "OemCodePage");
  const TCodePage& ansi = CodePageSetting(FAnsiCodePage, "AnsiCodePage");
  FLines = TextFileLines(ReadTextFileBytes(FFileName), FCodePage, oem, ansi);
}

int TLXPrintText::GetStartChar(const QString& Line, int Offset) const {
  if (WordWrap() || Offset <= 0) return 0;
  // The lines are drawn in Font; measuring in it also works outside a preparation.
  const auto fontMetrics = TFontMetrics::Of(*Font());
  const TFontMetrics& metrics = *fontMetrics;
  int x = 0;
  for (qsizetype i = 0; i < Line.size(); ++i) {
    char32_t c = Line[i].unicode();
    qsizetype next = i + 1;
    if (Line[i].isHighSurrogate() && next < Line.size() && Line[next].isLowSurrogate())
      c = QChar::surrogateToUcs4(Line[i], Line[next++]);
    const int right = x + metrics.CharWidth(c);
    if (right > Offset) return int(i);  // crosses the boundary, or starts right at it
    x = right;
    i = next - 1;
  }
  return int(Line.size());
}

int TLXPrintText::PrintLine(const QString& Line, int Width) {
  const TPageInfo& page = *CurrentPage();
  const TRect r{page.OffsetLeft, intCurHeight, page.OffsetLeft + Width, intMaxPageHeight};
  const int h = LXRDrawText(*MFCanvas(), Line.isEmpty() ? QStringLiteral(" ") : Line, r,
                            AutoPrintTextFlags(taLeftJustify, WordWrap()));
  intCurHeight += h;
  return h;
}

void TLXPrintText::PrepareReport() {
  if (FFileName.isEmpty()) {
    const int shift = GetLanguageShift();
    TSaveDialogCall call;
    call.Title = GetString(shift, 2058);
    call.Filter = GetString(shift, 2056);
    call.DefaultExt = QStringLiteral("txt");
    QString name;
    if (!ShowOpenDialog(call, &name) || name.isEmpty()) {
      AbandonPreparation();  // cancelled: the pages stay as they are
      return;
    }
    FFileName = name;
  }
  TLXAutoPrint::PrepareReport();
  ClearHighlightCache();
  ReadFile();  // before BeginDoc, so a file that cannot be read leaves the old pages
  BeginDoc();
  NewPage(false);
  // Every page has a canvas of its own: it is asked for anew after each page break.
  QString slice;
  while (true) {
    const int P = lxr::PrintableWidth(CurrentPage());
    bool moreBars = false;
    bool pageHasLines = false;
    for (const QString& line : FLines) {
      if (ProgressCanceled()) break;
      if (boolNeedPrintHeaderGrid) {
        boolNeedPrintHeaderGrid = false;
        pageHasLines = false;
        MFCanvas()->SetFont(Font());
      }
      slice = line.mid(GetStartChar(line, P * intCurBar));
      if (!WordWrap() && P > 0 && MFCanvas()->TextWidth(slice) > P) moreBars = true;
      const unsigned flags = AutoPrintTextFlags(taLeftJustify, WordWrap());
      const TPageInfo& page = *CurrentPage();
      const TRect r{page.OffsetLeft, intCurHeight, page.OffsetLeft + P, intMaxPageHeight};
      const QString shown = slice.isEmpty() ? QStringLiteral(" ") : slice;
      int h = LXRDrawText(*MFCanvas(), shown, r, flags | DT_CALCRECT);
      // A line goes to the next page whole rather than being cut at the bottom of this one.
      if (pageHasLines && intCurHeight + h > intMaxPageHeight) {
        NewPage(false);
        boolNeedPrintHeaderGrid = false;
        MFCanvas()->SetFont(Font());
      }
      pageHasLines = true;
      if (intCurHeight + h <= intMaxPageHeight || !WordWrap()) {
        PrintLine(slice, P);
        continue;
      }
      // A wrapped line taller than a whole page goes on over pages, one of its lines at a time.
      const TTextLayout layout =
          LayoutText(shown, r, flags | DT_CALCRECT, *MFCanvas()->FontMetrics());
      for (const TTextLine& part : layout.Lines) {
        h = LXRDrawText(*MFCanvas(), part.Text, r,
                        AutoPrintTextFlags(taLeftJustify, false) | DT_CALCRECT);
        if (intCurHeight + h > intMaxPageHeight) {
          NewPage(false);
          boolNeedPrintHeaderGrid = false;
          MFCanvas()->SetFont(Font());
        }
        const TPageInfo& current = *CurrentPage();
        LXRDrawText(*MFCanvas(), part.Text,
                    {current.OffsetLeft, intCurHeight, current.OffsetLeft + P, intMaxPageHeight},
                    AutoPrintTextFlags(taLeftJustify, false));
        intCurHeight += h;
      }
    }
    // A page narrower than nothing (P <= 0) has no further bars to fill.
    if (!moreBars || ProgressCanceled()) break;
    NewPage(true);
  }
  EndDoc();
  intCurPage = 0;
  intCurBar = 0;
}

}  // namespace lxr
