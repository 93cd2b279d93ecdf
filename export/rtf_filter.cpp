#include "export/rtf_filter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "engine/print_base.h"
#include "export/export_records.h"
#include "export/record_pictures.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_metrics.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToRTF, TLXRExportToSpreadsheet)

namespace {

constexpr char kCrLf[] = "\r\n";
// Old readers choke on long lines; the tables and the picture digits are broken before this.
constexpr int kMaxLine = 254;
constexpr int kPictureDigitsPerLine = 128;
// The inner margins of a cell (\li30\ri30), twips, and the pixels allowed for the cell borders
// and for a reader whose text runs a little wider than ours.
constexpr int kCellMargin = 30;
constexpr int kCellSlack = 6;

QByteArray Number(qint64 n) {
  return QByteArray::number(n);
}

// "\uN\'3f" for one UTF-16 unit: N is a signed 16-bit number, then the "?" a reader without
// Unicode shows (the header says \uc1). As an escape rather than a plain "?", since some readers
// take plain text after the number for part of the control word and drop it.
void AppendUnicodeEscape(QByteArray& out, char16_t unit) {
  out += "\\u";
  out += Number(qint16(unit));
  out += "\\'3f";
}

}  // namespace

QByteArray EscapeRtfText(const QString& Text) {
  static const char kHex[] = "0123456789abcdef";
  const TCodePage& ansi = TCodePage::Ansi();
  QByteArray out;
  out.reserve(Text.size() + 8);
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += char(u);
    } else if (u == u'\t') {
      out += "\\tab ";
    } else if (u == u'\r' || u == u'\n') {
      // CR LF is one break.
      if (u == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('\n')) ++i;
      out += "\\line ";
    } else if (u >= 0x20 && u < 0x7F) {
      out += char(u);
    } else if (u < 0x20 || u == 0x7F ||
               (c.isSurrogate() &&
                !(c.isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate()))) {
      AppendUnicodeEscape(out, 0xFFFD);
    } else if (c.isHighSurrogate()) {
      AppendUnicodeEscape(out, u);
      AppendUnicodeEscape(out, Text.at(++i).unicode());
    } else {
      const char byte = ansi.Encode(char32_t(u));
      if (byte != '?') {
        out += "\\'";
        out += kHex[uchar(byte) >> 4];
        out += kHex[uchar(byte) & 0xF];
      } else {
        AppendUnicodeEscape(out, u);
      }
    }
  }
  return out;
}

TLXRExportToRTF::TLXRExportToRTF(TComponent* AOwner) : TLXRExportToSpreadsheet(AOwner) {
  // Pictures too, so that they reach their cells; lines and shapes become empty cells.
  FRecordKinds = TLXRMFERecordKinds{rkText, rkLine, rkRectangle, rkEllipse, rkPicture};
}

TLXRExportToRTF::~TLXRExportToRTF() = default;

int TLXRExportToRTF::PixelsToTwips(int Pixels) {
  // 1,440 twips an inch at 96 pixels an inch. Saturating: coordinates of hostile pages reach
  // the ends of the int range.
  return int(std::clamp<qint64>(qint64(Pixels) * 15, INT_MIN, INT_MAX));
}

void TLXRExportToRTF::StartExport() {
  TLXRExportToSpreadsheet::StartExport();
  FMargins = TMargins();
  FHaveMargins = false;
}

void TLXRExportToRTF::NewPage(int APage, int ABar) {
  TLXRExportToSpreadsheet::NewPage(APage, ABar);
  // The margins are the report's, as its print component keeps them with each page; the first
  // page's hold for the file.
  if (FHaveMargins) return;
  if (const auto* report = ObjectAs<TLXPrintBaseComponent>(Owner()))
    if (const TPageInfo* page = report->GetPage(APage, ABar)) {
      FMargins = {std::max(page->OffsetLeft, 0), std::max(page->OffsetTop, 0),
                  std::max(page->OffsetRight, 0), std::max(page->OffsetBottom, 0)};
      FHaveMargins = true;
    }
}

QString TLXRExportToRTF::GetFromTable(QStringList& List, int Base, const QString& Name) {
  qsizetype position = 0;
  for (; position < List.size(); ++position)
    if (List.at(position).compare(Name, Qt::CaseInsensitive) == 0) break;
  if (position == List.size()) List << Name;
  return QString::number(Base + position);
}

QString TLXRExportToRTF::GetAlignment(TAlignment Alignment) {
  if (Alignment == taRightJustify) return QStringLiteral("\\qr");
  if (Alignment == taCenter) return QStringLiteral("\\qc");
  return QString();
}

QString TLXRExportToRTF::GetFontStyle(TFontStyles Style) {
  QString result;
  if (Style.Contains(fsItalic)) result += QStringLiteral("\\i");
  if (Style.Contains(fsBold)) result += QStringLiteral("\\b");
  if (Style.Contains(fsUnderline)) result += QStringLiteral("\\ul");
  return result;
}

QString TLXRExportToRTF::DateTimeToRTF(TDateTime Value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDateTime(Value, year, month, day, hour, minute, second, msec);
  QString result = QStringLiteral("yr%1\\mo%2\\dy%3").arg(year).arg(month).arg(day);
  if (hour != 0 || minute != 0 || second != 0 || msec != 0)
    result += QStringLiteral("\\hr%1\\min%2").arg(hour).arg(minute);
  return result;
}

QByteArray TLXRExportToRTF::WriteBitmap(const TBitmap& Bitmap, QSize Shown) {
  const TDIB24 dib = Bitmap.ToDIB24();
  const QByteArray digits = (dib.Header + dib.Bits).toHex();
  // The size in twips tells readers the picture's place before they decode it.
  const int w = Bitmap.Width(), h = Bitmap.Height();
  if (Shown.isEmpty()) Shown = QSize(w, h);
  QByteArray result = "{\\pict\\dibitmap0\\picw" + Number(w) + "\\pich" + Number(h) + "\\picwgoal" +
                      Number(PixelsToTwips(Shown.width())) + "\\pichgoal" +
                      Number(PixelsToTwips(Shown.height())) + kCrLf;
  result.reserve(result.size() + digits.size() + digits.size() / kPictureDigitsPerLine * 2 + 4);
  for (qsizetype i = 0; i < digits.size(); i += kPictureDigitsPerLine) {
    result += digits.mid(i, kPictureDigitsPerLine);
    result += kCrLf;
  }
  result += " }";
  return result;
}

void TLXRExportToRTF::SaveToFile(const QString& FileName) {
  // Beside the output, under a name created now and nobody else's: no existing file is ever
  // written to or removed, and the file goes away however the save ends.
  const QFileInfo target(FileName);
  const QString stem =
      target.completeBaseName().isEmpty() ? QStringLiteral("rtf") : target.completeBaseName();
  QTemporaryFile body(target.dir().filePath(stem + QStringLiteral(".XXXXXX.$$$")));
  if (!body.open())
    throw EFCreateError(QStringLiteral("Cannot create a temporary file beside \"%1\". %2")
                            .arg(QDir::toNativeSeparators(FileName), body.errorString()),
                        {.FileName = FileName});
  struct TDone {
    TLXRExportToRTF* Self;
    ~TDone() {
      Self->TempStream = nullptr;
      Self->lstFonts.clear();
      Self->lstColors.clear();
    }
  } done{this};
  lstFonts.clear();
  lstColors.clear();
  TempStream = &body;
  TLXRExportToSpreadsheet::SaveToFile(FileName);
}

namespace {

// Why the body could not take its bytes. A file the system refuses bytes at a flush of QFile's
// buffer (a full disk) gives no reason of its own; the system's is still in errno then.
QString WriteFailure(const QFile& file, int error) {
  return error != 0 ? qt_error_string(error) : file.errorString();
}

}  // namespace

void TLXRExportToRTF::FailWrite(int Error) const {
  // The body is part of the output, and the output is what the user asked for.
  throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(FDestinationFileName),
                             WriteFailure(*TempStream, Error)),
                    {.FileName = FDestinationFileName});
}

void TLXRExportToRTF::WriteTemp(const QByteArray& Bytes) {
  if (!TempStream) return;
  errno = 0;
  if (TempStream->write(Bytes) != Bytes.size()) FailWrite(errno);
}

void TLXRExportToRTF::WriteFileBegin() {
  WriteBytes("{\\rtf1\\ansi\\ansicpg" + Number(TCodePage::Ansi().Number()) + "\\uc1" + kCrLf);
  const TLXProperty* p = Properties();
  const QByteArray title = EscapeRtfText(p->Title());
  const QByteArray author = EscapeRtfText(p->Author());
  QByteArray info = "{\\*\\generator LXReport Designer;}{\\info{\\operator " +
                    EscapeRtfText(ProductKey()) + "}{\\*\\company Varnholt Software}{\\creatim\\" +
                    DateTimeToRTF(Now()).toLatin1() + "}";
  if (!title.isEmpty()) info += "{\\title " + title + "}";
  if (!author.isEmpty()) info += "{\\author " + author + "}";
  info += "}";
  info += kCrLf;
  if (!title.isEmpty()) info += "{\\header \\pard\\plain {" + title + " \\par }}" + kCrLf;
  WriteTemp(info);
}

int TLXRExportToRTF::TableRight() const {
  // Empty cells lie at their column's left edge, which is some text's left, so the items
  // reach as far as any cell.
  const qint64 right = lstColumns.empty() ? 0 : qint64(lstColumns.back()) + 2 * LXR_EQUAL_X;
  return ExportCoordinate(GridRows() > 0 ? std::max(right, ItemsRight()) : right);
}

namespace {

// The pixels the longest word of a text needs in its font; readers break lines between words
// only, so a cell narrower than that breaks the word letter by letter.
int LongestWordWidth(const TLXRMFERecord& Item) {
  const QStringView text(Item.Text);
  const std::shared_ptr<const TFontMetrics> metrics =
      Item.Font ? TFontMetrics::Of(*Item.Font) : nullptr;
  int widest = 0;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !text.at(i).isSpace()) {
      if (start < 0) start = i;
      continue;
    }
    if (start < 0) continue;
    const QStringView word = text.mid(start, i - start);
    // Without a font, the word's share of the width the text was drawn in.
    const qint64 width =
        metrics ? metrics->TextWidth(word)
                : qint64(Item.Width) * word.size() / std::max<qsizetype>(text.size(), 1);
    widest = int(std::clamp<qint64>(width, widest, INT_MAX));
    start = -1;
  }
  return widest;
}

}  // namespace

std::vector<int> TLXRExportToRTF::ColumnNeeds(int ColCount) {
  std::vector<int> needs(size_t(std::max(ColCount, 0)), 0);
  // A walk of its own: the widths are needed before the first row is written.
  ForEachGridRow(kMaxCellLength, false,
                 [&](int, const std::vector<TLXRGridCell>&,
                     std::span<const std::unique_ptr<TLXRMFERecord>> items) {
                   for (const auto& item : items) {
                     if (item->Kind != rkText || item->Text.isEmpty()) continue;
                     const int c = lstColumns.empty() ? 0 : item->Column;
                     if (c < 0 || c >= ColCount) continue;
                     const int word = LongestWordWidth(*item);
                     if (word == 0) continue;
                     needs[size_t(c)] = int(
                         std::clamp<qint64>(qint64(word) + kCellSlack, needs[size_t(c)], INT_MAX));
                   }
                 });
  return needs;
}

void TLXRExportToRTF::WriteDimensions(int, int ColCount) {
  // The paper and the margins are the report's, and every position counts from the left
  // margin, so each cell begins where its column begins on the report page. The table flows
  // over pages, so the paper is one report page high.
  const int width = intPageWidth > 0 ? intPageWidth : intTotalWidth;
  const int height = intPageHeight > 0 ? intPageHeight : intTotalHeight;
  // A page position as the table's: from the left margin.
  const auto at = [this](qint64 x) { return PixelsToTwips(ExportCoordinate(x - FMargins.Left)); };
  // The table starts where its first column does, never left of the paper.
  const int left = std::max(at(lstColumns.empty() ? OffsetX() : lstColumns[0]), at(0));
  QByteArray text = QByteArray("\\par") + kCrLf;
  // A size nobody set stays out: readers refuse a page of no width.
  if (width > 0) text += "\\paperw" + Number(PixelsToTwips(width));
  if (height > 0) text += "\\paperh" + Number(PixelsToTwips(height));
  text += "\\margl" + Number(PixelsToTwips(FMargins.Left)) + "\\margr" +
          Number(PixelsToTwips(FMargins.Right)) + "\\margt" + Number(PixelsToTwips(FMargins.Top)) +
          "\\margb" + Number(PixelsToTwips(FMargins.Bottom)) + kCrLf +
          "\\trowd\\irow\\trautofit1\\trql\\trgaph0\\trleft" + Number(left) + kCrLf;
  // A cell's boundary is its right edge: where the next column begins, and for the last column
  // as far as the table reaches; further right when the column's longest word would not fit,
  // since a reader would break it letter by letter. Each boundary lies beyond the one before.
  int previous = left;
  const int columns = int(lstColumns.size());
  const std::vector<int> needs = ColumnNeeds(ColCount);
  for (int c = 0; c < ColCount; ++c) {
    const int natural = at(c + 1 < columns ? lstColumns[size_t(c + 1)] : TableRight());
    const int needed = int(std::min<qint64>(
        qint64(previous) + PixelsToTwips(needs[size_t(c)]) + 2 * kCellMargin, INT_MAX));
    previous = std::max({natural, needed, previous == INT_MAX ? previous : previous + 1});
    text += "\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth \\cellx" +
            Number(previous) + kCrLf;
  }
  WriteTemp(text);
}

void TLXRExportToRTF::WriteRowStart() {}

void TLXRExportToRTF::WriteRowEnd() {
  WriteTemp(QByteArray("\\row") + kCrLf);
}

void TLXRExportToRTF::WriteData(TSpreadsheetCellType, const TLXRMFERecord* Item, int, int,
                                const QString& Value, TAlignment Alignment, TColor) {
  QByteArray cell = "\\pard\\intbl\\li30\\ri30";
  if (Item && Item->Kind == rkText && !Value.isEmpty()) {
    cell += GetAlignment(Alignment).toLatin1();
    const TFont* font = Item->Font.get();
    const QString face = font ? font->Name() : QString();
    const int size = font ? font->Size() : 10;
    cell += "{\\f" + GetFromTable(lstFonts, 0, face).toLatin1() + "\\fs" +
            Number(std::clamp<qint64>(2 * qint64(size), 2, 32767));
    if (font) {
      cell += GetFontStyle(font->Style()).toLatin1();
      const quint32 rgb = quint32(ColorToRGB(font->Color())) & 0xFFFFFF;
      if (rgb != 0xFFFFFF)
        cell += "\\cf" + GetFromTable(lstColors, 1, QString::number(rgb)).toLatin1();
    }
    cell += ' ';
    cell += EscapeRtfText(Value);
    cell += '}';
  } else if (Item && Item->Kind == rkPicture && Item->Bitmap && !Item->Bitmap->Empty()) {
    cell += WriteBitmap(*Item->Bitmap, PictureDisplaySize(*Item));
  }
  cell += "\\cell ";
  WriteTemp(cell);
}

void TLXRExportToRTF::WriteTable(const QByteArray& Start, const QList<QByteArray>& Entries) {
  QByteArray line = Start;
  for (const QByteArray& entry : Entries) {
    if (line.size() + entry.size() > kMaxLine) {
      WriteBytes(line + kCrLf);
      line = entry;
    } else {
      line += entry;
    }
  }
  WriteBytes(line + "}" + kCrLf);
}

void TLXRExportToRTF::WriteFileEnd() {
  WriteTemp("\\pard\\par}");
  if (!lstFonts.isEmpty()) {
    QList<QByteArray> entries;
    for (qsizetype i = 0; i < lstFonts.size(); ++i)
      // A semicolon ends a name in the font table; inside one it is written as its code.
      entries << "{\\f" + Number(i) + " " + EscapeRtfText(lstFonts.at(i)).replace(';', "\\'3b") +
                     ";}";
    WriteTable("{\\fonttbl", entries);
  }
  if (!lstColors.isEmpty()) {
    QList<QByteArray> entries;
    for (const QString& color : lstColors) {
      const quint32 rgb = color.toUInt();
      entries << "\\red" + Number(rgb & 0xFF) + "\\green" + Number((rgb >> 8) & 0xFF) + "\\blue" +
                     Number((rgb >> 16) & 0xFF) + ";";
    }
    WriteTable("{\\colortbl;", entries);
  }
  if (!TempStream) return;
  errno = 0;
  if (!TempStream->flush()) FailWrite(errno);
  if (!TempStream->seek(0))
    throw EReadError(
        QStringLiteral("Cannot read the temporary file \"%1\" back. %2")
            .arg(QDir::toNativeSeparators(TempStream->fileName()), TempStream->errorString()));
  QByteArray chunk(1 << 16, Qt::Uninitialized);
  for (;;) {
    const qint64 n = TempStream->read(chunk.data(), chunk.size());
    if (n < 0)
      throw EReadError(
          QStringLiteral("Cannot read the temporary file \"%1\" back. %2")
              .arg(QDir::toNativeSeparators(TempStream->fileName()), TempStream->errorString()));
    if (n == 0) break;
    WriteBytes(chunk.left(n));
  }
}

}  // namespace lxr
