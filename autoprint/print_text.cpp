#include "autoprint/print_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <algorithm>

#include "autoprint/column_layout.h"
#include "engine/texts.h"
#include "engine/ui/progress_dialog.h"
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

namespace {

// What a path names when it is not a regular file, for messages.
QString KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a directory");
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
  if (S_ISCHR(mode)) return QStringLiteral("a character device");
  if (S_ISBLK(mode)) return QStringLiteral("a block device");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  return QStringLiteral("not a regular file");
}

}  // namespace

QByteArray ReadTextFileBytes(const QString& FileName) {
  // Opened without waiting, so a named pipe without a writer cannot hold the program; only a
  // regular file is read, so a device without end (/dev/zero) cannot fill the memory.
  const int fd =
      ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  const TErrorPlace place{.FileName = FileName};
  if (fd < 0)
    throw EFOpenError(
        QStringLiteral("Cannot open the file \"%1\". %2").arg(FileName, qt_error_string(errno)),
        place);
  const auto closeFile = qScopeGuard([fd] { ::close(fd); });
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw EFOpenError(
        QStringLiteral("Cannot open the file \"%1\". %2").arg(FileName, qt_error_string(errno)),
        place);
  if (!S_ISREG(st.st_mode))
    throw EFOpenError(QStringLiteral("Cannot read \"%1\": it is %2, not a regular file")
                          .arg(FileName, KindOfFile(st.st_mode)),
                      place);
  auto tooLarge = [&] {
    return EStreamError(QStringLiteral("The file \"%1\" is larger than %2 MB")
                            .arg(FileName)
                            .arg(kMaxTextFileBytes / (1024 * 1024)),
                        place);
  };
  if (st.st_size > kMaxTextFileBytes) throw tooLarge();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  QByteArray bytes;
  bytes.reserve(qsizetype(st.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw EStreamError(QStringLiteral("Cannot read the text file \"%1\". %2")
                             .arg(FileName, qt_error_string(errno)),
                         place);
    if (n == 0) break;
    if (bytes.size() + n > kMaxTextFileBytes) throw tooLarge();  // it grew while being read
    bytes.append(buffer, n);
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

namespace {

// x after the character at Line[i], advancing i past it (a surrogate pair is one character).
qint64 AdvanceChar(QStringView Line, qsizetype& i, qint64 x, const TFontMetrics& Metrics) {
  char32_t c = Line[i].unicode();
  if (Line[i].isHighSurrogate() && i + 1 < Line.size() && Line[i + 1].isLowSurrogate()) {
    c = QChar::surrogateToUcs4(Line[i], Line[i + 1]);
    ++i;
  }
  ++i;
  return x + Metrics.CharWidth(c);
}

// Where a line stands on the bars printed so far: the first character of the last bar's slice
// and its x. Each bar goes on from there, so a line is measured once however many bars it spans.
struct TBarCursor {
  qsizetype Char = 0;
  qint64 X = 0;
};

// Advances Cursor to the character crossing Offset or starting at it; to the line's end when the
// line ends before Offset.
void SkipToOffset(QStringView Line, qint64 Offset, TBarCursor& Cursor,
                  const TFontMetrics& Metrics) {
  while (Cursor.Char < Line.size()) {
    qsizetype next = Cursor.Char;
    const qint64 right = AdvanceChar(Line, next, Cursor.X, Metrics);
    if (right > Offset) return;  // crosses the boundary, or starts right at it
    Cursor = {next, right};
  }
}

struct TPiece {
  qsizetype Start = 0, End = 0;
};

// Word wrap across Width, piece by piece as the line is laid out: lines break at blanks, the
// blanks at a break belong to no piece, and a word wider than Width is broken between
// characters, so no text lies beyond the edge. Every character is measured at most twice.
std::vector<TPiece> WrapPieces(QStringView Line, int Width, const TFontMetrics& Metrics) {
  const qsizetype n = Line.size();
  if (n == 0 || Width <= 0) return {{0, n}};
  std::vector<TPiece> pieces;
  qsizetype i = 0;
  while (i < n) {
    const qsizetype start = i;
    qsizetype end = start, at = start;
    qint64 x = 0;
    while (true) {
      qsizetype k = at;
      qint64 xb = x;
      while (k < n && Line[k] == QLatin1Char(' ')) xb = AdvanceChar(Line, k, xb, Metrics);
      if (k == n) {
        if (xb <= Width || end == start) end = n;  // blanks ending the line stay when they fit
        i = n;
        break;
      }
      qsizetype m = k, fits = k;
      qint64 xw = xb;
      while (m < n && Line[m] != QLatin1Char(' ')) {
        xw = AdvanceChar(Line, m, xw, Metrics);
        if (xw > Width) break;
        fits = m;
      }
      if (xw <= Width) {
        end = at = m;
        x = xw;
        continue;
      }
      if (end > start) {
        i = k;  // the word starts the next piece
      } else {
        // A word wider than the line: as much of it as fits, at least one character.
        end = fits > start ? fits : m;
        i = end;
      }
      break;
    }
    pieces.push_back({start, end});
  }
  return pieces;
}

}  // namespace

int TLXPrintText::GetStartChar(const QString& Line, int Offset) const {
  if (WordWrap() || Offset <= 0) return 0;
  // The lines are drawn in Font; measuring in it also works outside a preparation.
  const auto fontMetrics = TFontMetrics::Of(*Font());
  TBarCursor cursor;
  SkipToOffset(Line, Offset, cursor, *fontMetrics);
  return int(cursor.Char);
}

int TLXPrintText::PrintLine(const QString& Line, int Width) {
  const TPageInfo& page = *CurrentPage();
  const TRect r{page.OffsetLeft, Cursor().CurHeight, page.OffsetLeft + Width,
                Cursor().MaxPageHeight};
  const int h = LXRDrawText(*MFCanvas(), Line.isEmpty() ? QStringLiteral(" ") : Line, r,
                            AutoPrintTextFlags(taLeftJustify, WordWrap()));
  Cursor().CurHeight += h;
  return h;
}

void TLXPrintText::PrepareReport() {
  if (FFileName.isEmpty()) {
    const int shift = GetLanguageShift();
    TFileDialogCall call;
    call.Title = GetString(shift, 2058);
    call.Filter = GetString(shift, 2056);
    call.DefaultExt = QStringLiteral("txt");
    QString name;
    if (!Dialogs().OpenFileName(call, &name) || name.isEmpty()) {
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
  const auto fontMetrics = TFontMetrics::Of(*Font());
  const TFontMetrics& metrics = *fontMetrics;
  // Each page holds only the part of a line it shows: a bar the characters within its width, a
  // wrapped line its own pieces. The rest of a line stays where it is, as an offset.
  std::vector<TBarCursor> cursors(WordWrap() ? 0 : size_t(FLines.size()));
  std::vector<TPiece> pieces;
  std::vector<int> heights;
  const unsigned flags = AutoPrintTextFlags(taLeftJustify, false);
  bool pageHasLines = false;
  auto newPage = [&] {
    NewPage(false);
    boolNeedPrintHeaderGrid = false;
    pageHasLines = false;
    MFCanvas()->SetFont(Font());
  };
  auto pieceText = [](const QString& line, const TPiece& piece) {
    return piece.End > piece.Start ? line.mid(piece.Start, piece.End - piece.Start)
                                   : QStringLiteral(" ");
  };
  while (true) {
    const int P = lxr::PrintableWidth(CurrentPage());
    const qint64 barLeft = qint64(P) * Cursor().Bar;
    bool moreBars = false;
    for (qsizetype k = 0; k < FLines.size(); ++k) {
      if (Canceled()) break;
      if (boolNeedPrintHeaderGrid) {
        boolNeedPrintHeaderGrid = false;
        pageHasLines = false;
        MFCanvas()->SetFont(Font());
      }
      const QString& line = FLines[k];
      if (WordWrap()) {
        pieces = WrapPieces(line, P, metrics);
      } else if (P <= 0) {
        pieces = {{0, line.size()}};  // nothing fits: the line as it is
      } else {
        // The characters from the one crossing the bar's left edge to the one crossing its
        // right edge (printed cut here and whole on the next bar).
        TBarCursor& cursor = cursors[size_t(k)];
        if (barLeft > 0) SkipToOffset(line, barLeft, cursor, metrics);
        qsizetype end = cursor.Char;
        qint64 right = cursor.X;
        while (end < line.size() && right - cursor.X < P)
          right = AdvanceChar(line, end, right, metrics);
        if (end < line.size() || right - cursor.X > P) moreBars = true;
        pieces = {{cursor.Char, end}};
      }
      heights.clear();
      int total = 0;
      for (const TPiece& piece : pieces) {
        const TPageInfo& page = *CurrentPage();
        heights.push_back(LXRDrawText(
            *MFCanvas(), pieceText(line, piece),
            {page.OffsetLeft, Cursor().CurHeight, page.OffsetLeft + P, Cursor().MaxPageHeight},
            flags | DT_CALCRECT));
        total += heights.back();
      }
      // A line goes to the next page whole rather than being cut at the bottom of this one; a
      // line taller than a whole page goes on over pages, one piece at a time.
      if (pageHasLines && Cursor().CurHeight + total > Cursor().MaxPageHeight) newPage();
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && Canceled()) break;
        if (pageHasLines && Cursor().CurHeight + heights[i] > Cursor().MaxPageHeight) newPage();
        const TPageInfo& page = *CurrentPage();
        LXRDrawText(
            *MFCanvas(), pieceText(line, pieces[i]),
            {page.OffsetLeft, Cursor().CurHeight, page.OffsetLeft + P, Cursor().MaxPageHeight},
            flags);
        Cursor().CurHeight += heights[i];
        pageHasLines = true;
      }
    }
    // A page narrower than nothing (P <= 0) has no further bars to fill.
    if (!moreBars || Canceled()) break;
    NewPage(true);
  }
  EndDoc();
  Cursor().Page = 0;
  Cursor().Bar = 0;
}

}  // namespace lxr
