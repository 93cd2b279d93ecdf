/*
 * Turns the metafile records of each report page into a PDF file, written line by line into the
 * byte buffer Stream, which moves into a spill file once it passes a megabyte after a page.
 * StartExport resets the run, and the first page opened (by NewPage or by the first record) starts
 * the job with the catalog. Each later NewPage flushes the open page before opening the next.
 * Records draw straight into the open page's content buffer, which also tracks the font, image and
 * hatch resources the page used. FlushPage writes the page's objects, and SaveToFile closes the
 * last page and calls EndJob for fonts, info, page tree, cross-reference and trailer before the
 * spooled bytes and the tail go to the file. CrossRef keeps each object's offset as WrittenSize
 * reports it when the object starts.
 */
#include "export/pdf_export.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/printer_settings.h"
#include "export/pdf_fonts.h"
#include "platform/core/datetime.h"
#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/color.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/font_file.h"
#include "platform/graphics/metafile_player.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToPDF, TLXRExportAttributes)

namespace {

// PDF units (points) per screen pixel.
constexpr double kPointsPerPixel = 72.0 / 96.0;
// The page size when the driver gave none: A4 in screen pixels.
constexpr int kDefaultPageWidth = 793, kDefaultPageHeight = 1122;

// The object number followed by tail, e.g. 12 and " 0 obj" give "12 0 obj"; object headers and
// references are both built this way.
QByteArray ObjLine(int object, const char* tail) {
  QByteArray line;
  AppendPdfInteger(line, object);
  return line.append(tail);
}

}  // namespace

TLXRExportToPDF::TLXRExportToPDF(TComponent* AOwner)
    : TLXRExportAttributes(AOwner), tblFont(std::make_unique<TLXRPDFFonts>()) {
  // The record kinds this filter draws by default; ExportEMFRecord tests text and pictures against
  // this set before drawing them.
  FRecordKinds = TLXRMFERecordKinds{rkText, rkLine, rkRectangle, rkEllipse, rkPicture};
}

TLXRExportToPDF::~TLXRExportToPDF() = default;

void TLXRExportToPDF::DeclareProperties(TPropertyTable& table) {
  using C = TLXRExportToPDF;
  // Publishes the three settings with their getters, setters and defaults: Flate compression, the
  // normal method, and code page 1252 for the simple fonts.
  table.For<C>()
      .Enum("Compression", &C::Compression, &C::SetCompression, seFlate)
      .Enum("CompressionMethod", &C::CompressionMethod, &C::SetCompressionMethod, cmNormal)
      .Integer("AnsiCodePage", &C::AnsiCodePage, &C::SetAnsiCodePage, 1252);
}

void TLXRExportToPDF::StartExport() {
  TLXRExportAttributes::StartExport();
  // Clearing the flags means the next page opened starts a new job with its own header, numbering
  // and digest.
  FPageOpen = FJobStarted = false;
  FTextFontCount = FNextTextFont = 0;
  Stream.clear();
  FSpool.reset();
}

void TLXRExportToPDF::NewPage(int APage, int ABar) {
  TLXRExportAttributes::NewPage(APage, ABar);
  // The page still open is written out before the new one takes its object numbers.
  if (FPageOpen) FlushPage();
  OpenPage();
}

void TLXRExportToPDF::ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) {
  // A record arriving before any NewPage still lands on a page, opened on demand.
  if (!FPageOpen) OpenPage();
  // Every record is drawn from the enumerator's state as it comes: nothing is collected.
  TLXRExport::ExportEMFRecord(DC, EMFRecord);
  // Text and pictures are drawn only when their kind is enabled; every other record type goes to
  // WriteShape without a kind test here.
  switch (EMFRecord.Type()) {
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT:
      // Every text is written where it was drawn: glued into one string, texts a few pixels
      // apart (a label and a right-aligned number) would lose the gap between them.
      if (FRecordKinds.Contains(rkText)) WriteText(DC, EMFRecord);
      break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
      if (FRecordKinds.Contains(rkPicture)) WritePicture(DC, EMFRecord.View);
      break;
    default:
      WriteShape(DC, EMFRecord);
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing primitives

void TLXRExportToPDF::WriteString(QByteArrayView Line) {
  // Each line written here ends in CR LF, and offsets taken by AddRef count these two bytes.
  Stream.append(Line.data(), Line.size());
  Stream.append("\r\n", 2);
}

void TLXRExportToPDF::AddRef(int Object) {
  // Grows the table with -1 for numbers not yet written, which WriteCrossRef lists as free; the
  // offset recorded is where the object's header is about to start.
  if (Object >= int(CrossRef.size())) CrossRef.resize(size_t(Object) + 1, -1);
  CrossRef[size_t(Object)] = WrittenSize();
}

void TLXRExportToPDF::WriteStreamObject(int Object, QByteArrayView Data, QByteArrayView Entries) {
  // Encoded first so the Length entry gives the encoded size; Entries is followed directly by
  // /Filter, so it must end with a space or delimiter.
  const TPdfEncodedStream encoded = EncodePdfStream(Data, FCompression, FCompressionMethod);
  AddRef(Object);
  WriteString(ObjLine(Object, " 0 obj"));
  QByteArray dict("<< ");
  dict.append(Entries.data(), Entries.size());
  dict.append("/Filter /").append(encoded.Filter).append(" /Length ");
  AppendPdfInteger(dict, encoded.Data.size());
  WriteString(dict.append(" >>"));
  WriteString("stream");
  WriteString(encoded.Data);
  WriteString("endstream");
  WriteString("endobj");
}

QByteArray TLXRExportToPDF::PDFColorOperator(TColor Color, bool Stroke) {
  const TColor rgb = ColorToRGB(Color);
  QByteArray out;
  // Each 0..255 component becomes a fraction with three decimals, e.g. RGB(255,128,0) gives "1.000
  // 0.502 0.000 rg"; Stroke picks the stroking RG operator instead.
  for (int component : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, component / 255.0,
                                 std::chars_format::fixed, 3);
    out.append(buffer, r.ptr - buffer).append(' ');
  }
  return out.append(Stroke ? "RG" : "rg");
}

QString TLXRExportToPDF::PDFDateString() {
  // Local time as yyyyMMddhhmmss for the D: date of the info dictionary; no time zone offset is
  // appended.
  return QDateTimeFromDateTime(Now()).toString(QStringLiteral("yyyyMMddhhmmss"));
}

QSizeF TLXRExportToPDF::PagePoints(int Width, int Height, QSize Sheet) {
  constexpr double kPointsPerTenth = 72.0 / 254.0;
  // Finds the sheet in points: the driver's sheet in tenths of a millimetre if it converts to
  // exactly these pixels, else the first listed paper that matches in either orientation, else the
  // pixels times 0.75. E.g. a 2100 by 2970 sheet gives 595.28 by 841.89 points, and an unmatched
  // 800 by 600 pixel page gives 600 by 450.
  if (Sheet.width() > 0 && Sheet.height() > 0 && TenthsMMToScreen(Sheet.width()) == Width &&
      TenthsMMToScreen(Sheet.height()) == Height)
    return {Sheet.width() * kPointsPerTenth, Sheet.height() * kPointsPerTenth};
  for (const TLXRPaperMetric& m : constLXRPaperSizeMetrics) {
    // Entries without a size are skipped rather than compared as a zero page.
    if (m.Width <= 0 || m.Height <= 0) continue;
    const int w = TenthsMMToScreen(m.Width), h = TenthsMMToScreen(m.Height);
    if (w == Width && h == Height) return {m.Width * kPointsPerTenth, m.Height * kPointsPerTenth};
    // A landscape page matches the paper turned, and its points are turned as well.
    if (h == Width && w == Height) return {m.Height * kPointsPerTenth, m.Width * kPointsPerTenth};
  }
  return {Width * kPointsPerPixel, Height * kPointsPerPixel};
}

// ---------------------------------------------------------------------------------------------
// The file

void TLXRExportToPDF::SaveToFile(const QString& FileName) {
  TLXRExport::SaveToFile(FileName);
  // The last page; a file without any page gets an empty one.
  if (!FPageOpen && !FJobStarted) OpenPage();
  if (FPageOpen) FlushPage();
  EndJob();
  FJobStarted = false;
  // The spool and the tail are taken out of the members first, so the next run starts without any
  // bytes of this file.
  const std::unique_ptr<TSpillFile> spool = std::move(FSpool);
  QByteArray tail = std::move(Stream);
  Stream = QByteArray();
  // Spooled bytes first, then the tail, the same order in which the cross-reference offsets were
  // counted.
  SaveToFileAtomically(FileName, [&](TStream& s) {
    if (spool) spool->CopyTo(s);
    s.WriteBuffer(tail.constData(), tail.size());
  });
}

void TLXRExportToPDF::Spool() {
  // Made when first needed: a file of a few pages never leaves memory.
  if (!FSpool) FSpool = std::make_unique<TSpillFile>();
  // Each batch also feeds the digest, because the file identifier hashes every byte before it;
  // FSpooled counts the bytes no longer held in Stream.
  FSpool->Append(Stream);
  FDigest.addData(Stream);
  FSpooled += Stream.size();
  Stream.resize(0);
}

int TLXRExportToPDF::PageHeight() const {
  // A driver height of zero or less falls back to the A4 default, as the width does where it is
  // used.
  return intPageHeight > 0 ? intPageHeight : kDefaultPageHeight;
}

QSize TLXRExportToPDF::PageSheet() const {
  return {intSheetWidth, intSheetHeight};
}

void TLXRExportToPDF::OpenPage() {
  // The first page of a run starts the job: buffer, spill file, byte count and digest are reset,
  // so offsets and the identifier count from the header on.
  if (!FJobStarted) {
    Stream.clear();
    FSpool.reset();
    FSpooled = 0;
    FDigest.reset();
    StartJob();
    FJobStarted = true;
  }
  // The page's numbers come first, so that fonts and images met on it follow them.
  if (intTotalPages % MaxKids == 0) lstPages.push_back({GetNextRefIndex()});
  // The node test runs before the count goes up, so pages 0 to MaxKids-1 share the first node and
  // page MaxKids opens a second; each lstPages entry is a node number followed by its pages.
  ++intTotalPages;
  // Five numbers per page: the page, its content stream, that stream's length object, the
  // procedure set and the resources, all written by FlushPage.
  FPage.Object = GetNextRefIndex();
  lstPages.back().push_back(FPage.Object);
  FPage.Body = GetNextRefIndex();
  FPage.Length = GetNextRefIndex();
  FPage.ProcSet = GetNextRefIndex();
  FPage.Resources = GetNextRefIndex();
  // The content, in screen pixels from the lower left corner: one scaling brings it to points,
  // and the sheet's top is the top of the pixels.
  const int pageWidth = intPageWidth > 0 ? intPageWidth : kDefaultPageWidth;
  // The points the sheet has beyond the pixel height, e.g. a sheet of 841.89 points over 1122
  // pixels (841.5 points) lifts the content by 0.39.
  const double rise =
      PagePoints(pageWidth, PageHeight(), PageSheet()).height() - PageHeight() * kPointsPerPixel;
  // Scales pixels to points and shifts up by the rise; every later operator on the page works in
  // pixels.
  FPage.Content = "0.75 0 0 0.75 0 ";
  AppendPdfNumber(FPage.Content, rise, 3);
  FPage.Content.append(" cm\r\n");
  // Each page starts with a fresh graphics state and empty resource sets, so fonts and colours are
  // set again on every page and only what the page used is listed.
  FPage.InText = false;
  FPage.State = TGraphicsState();
  FPage.Saved.clear();
  FPage.SavedOverflow = 0;
  FPage.Fonts.clear();
  FPage.UnicodeFonts.clear();
  FPage.Images.clear();
  FPage.Hatches.clear();
  FPage.InPathBracket = false;
  FPath.clear();
  FPathOpen = false;
  FPageOpen = true;
}

void TLXRExportToPDF::SetFill(TColor Color) {
  // Compared after conversion to RGB, so a system colour and its RGB value do not both emit an
  // operator.
  Color = ColorToRGB(Color);
  if (Color == FPage.State.Fill) return;
  FPage.State.Fill = Color;
  FPage.Content.append(PDFColorOperator(Color, false)).append("\r\n", 2);
}

void TLXRExportToPDF::EndText() {
  // Paths and fills cannot sit inside a text object, so this runs before any of them.
  if (FPage.InText) FPage.Content.append("ET\r\n", 4);
  FPage.InText = false;
}

// Opens a text object when none is open, then sets the font only when resource or size changed.
// Resources of zero and up are simple fonts named /F; negative ones stand for Unicode font -2 -
// Resource, e.g. -2 is /U0 and -5 is /U3.
void TLXRExportToPDF::SelectFont(int Resource, double Size) {
  QByteArray& content = FPage.Content;
  if (!FPage.InText) content.append("BT\r\n", 4);
  FPage.InText = true;
  if (Resource == FPage.State.Font && Size == FPage.State.Size) return;
  if (Resource >= 0) {
    content.append("/F");
    AppendPdfInteger(content, Resource);
    FPage.Fonts.insert(Resource);
  } else {
    content.append("/U");
    AppendPdfInteger(content, -2 - Resource);
    FPage.UnicodeFonts.insert(-2 - Resource);
  }
  content.append(' ');
  AppendPdfNumber(content, Size, 2);
  content.append(" Tf\r\n", 5);
  FPage.State.Font = Resource;
  FPage.State.Size = Size;
}

namespace {

// One text record as drawn: its characters, the advance of each UTF-16 unit in pixels, where
// it starts and how it is aligned.
struct TTextRun {
  QString Text;
  QVector<qint32> Dx;
  TEmfPointL Reference;
  quint32 Options = 0;
  // An empty rectangle by default, so a run without bounds never fills a background box.
  TEmfRectL Rect{0, 0, -1, -1};
};

// A wide text record as the recorder writes it, read in one piece: its fields, characters and
// advances are all inside the record and the advances are single. Nothing else is taken; the
// record is then read field by field, which names what lies outside it.
bool ReadWholeWideText(const TEmfRecordView& r, TTextRun& run) {
  // 76 bytes reach through the advance offset, the last fixed field read here.
  constexpr qint64 kFixed = 76;
  if (r.Type() != EMR_EXTTEXTOUTW || !r.Has(0, kFixed)) return false;
  const char* const p = r.Bytes().data();
  const quint32 options = EmfU32(p + 52);
  // Vertical advances and glyph indexes are left to the field-by-field reader.
  if (options & (ETO_PDY | ETO_GLYPH_INDEX)) return false;
  const quint32 chars = EmfU32(p + 44), offString = EmfU32(p + 48), offDx = EmfU32(p + 72);
  // Characters, 2 bytes each, and advances, 4 bytes each, must lie wholly inside the record; the
  // sizes are computed in 64 bits so a huge count cannot wrap.
  if (chars && (!r.Has(offString, qint64(chars) * 2) || (offDx && !r.Has(offDx, qint64(chars) * 4))))
    return false;
  run.Reference = {EmfI32(p + 36), EmfI32(p + 40)};
  run.Options = options;
  run.Rect = {EmfI32(p + 56), EmfI32(p + 60), EmfI32(p + 64), EmfI32(p + 68)};
  run.Text.resize(qsizetype(chars));
  char16_t* text = reinterpret_cast<char16_t*>(run.Text.data());
  // Copied unit by unit from little-endian, so unpaired surrogates stay as they were.
  for (quint32 i = 0; i < chars; ++i) text[i] = qFromLittleEndian<quint16>(p + offString + 2 * i);
  // No advances when the record has no advance offset; WriteText measures them then.
  run.Dx.resize(chars && offDx ? qsizetype(chars) : 0);
  qint32* dx = run.Dx.data();
  for (qsizetype i = 0; i < run.Dx.size(); ++i) dx[i] = EmfI32(p + offDx + 4 * i);
  return true;
}

// Tries the whole-record read, then the small record, then the general extended one; answers false
// only for glyph-index text, which carries no characters.
bool ReadTextRun(const TEmfEnumRecord& Record, TTextRun& run) {
  const TEmfRecordView& r = Record.View;
  if (ReadWholeWideText(r, run)) return true;
  if (r.Type() == EMR_SMALLTEXTOUT) {
    if (r.U32(20) & ETO_GLYPH_INDEX) return false;
    const TEmrSmallTextOut t = TEmrSmallTextOut::Read(r);
    run.Text = t.Text;
    run.Reference = t.Reference;
    // Only the opaque flag is carried over, and a record flagged ETO_NO_RECT keeps the empty
    // default rectangle.
    run.Options = t.Options & ETO_OPAQUE;
    if (!(t.Options & ETO_NO_RECT)) run.Rect = t.Bounds;
    return true;
  }
  TEmrExtTextOut t = TEmrExtTextOut::Read(r);
  if (t.Options & ETO_GLYPH_INDEX) return false;
  run.Text = std::move(t.Text);
  run.Reference = t.Reference;
  run.Options = t.Options;
  run.Rect = t.Rect;
  if (t.Options & ETO_PDY) {
    // Pairs of advances: across, then down.
    for (qsizetype i = 0; i < t.Dx.size(); i += 2) run.Dx.push_back(t.Dx[i]);
  } else {
    run.Dx = std::move(t.Dx);
  }
  // Surplus advances are dropped so each index of Dx matches a unit of Text; fewer are allowed and
  // completed by measurement.
  run.Dx.resize(std::min(run.Dx.size(), run.Text.size()));
  return true;
}

bool IsControl(char32_t c) {
  // C0 and C1 control codes, which get no glyph but still move the pen.
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Positions stay far inside what readers take, however hostile the record.
double Bounded(double v) {
  return std::clamp(v, -1.0e7, 1.0e7);
}

}  // namespace

// Caches converted fonts by LOGFONT in the fixed FTextFonts array: a hit is returned, a miss fills
// the next free slot and, once all are full, replaces slots in turn. A returned reference holds
// only until a later miss reuses its slot.
const TLXRExportToPDF::TTextFont& TLXRExportToPDF::TextFont(const TLogFontW& LogFont) {
  for (size_t k = 0; k < FTextFontCount; ++k)
    if (FTextFonts[k].LogFont == LogFont) return FTextFonts[k];
  size_t slot = FTextFontCount;
  if (FTextFontCount < FTextFonts.size()) {
    ++FTextFontCount;
  } else {
    slot = FNextTextFont;
    FNextTextFont = (FNextTextFont + 1) % FTextFonts.size();
  }
  TTextFont& entry = FTextFonts[slot];
  entry.LogFont = LogFont;
  FontFromLogFont(LogFont, entry.Font);
  entry.Metrics = TFontMetrics::Of(entry.Font);
  entry.Simple = tblFont->FontFromTable(*this, entry.Font, FAnsiCodePage);
  entry.CodePage = &tblFont->GetFont(entry.Simple)->CodePage();
  return entry;
}

void TLXRExportToPDF::WriteText(TEmfEnumerator& DC, const TEmfEnumRecord& Record) {
  TTextRun run;
  if (!ReadTextRun(Record, run)) return;
  const TEmfDCState& state = DC.State();
  const QString& text = run.Text;
  // An empty record goes on only when it fills a box or uses the current position.
  if (!(state.TextAlign & TA_UPDATECP) && text.isEmpty() && !(run.Options & ETO_OPAQUE)) return;
  const TTextFont& textFont = TextFont(state.Font.Font);
  const TFont& font = textFont.Font;
  const TFontMetrics& metrics = *textFont.Metrics;
  const int pageHeight = PageHeight();
  // The background is filled before the text so the text lands on top; a reversed or empty
  // rectangle fills nothing.
  if ((run.Options & ETO_OPAQUE) && run.Rect.right > run.Rect.left &&
      run.Rect.bottom > run.Rect.top)
    FillBox(TColor(state.BkColor & 0xFFFFFF), run.Rect.left, run.Rect.top,
            double(run.Rect.right) - run.Rect.left, double(run.Rect.bottom) - run.Rect.top);
  // Text of only spaces and control codes, or none at all, draws nothing beyond that box.
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= ' '; })) return;

  // The advances as measured: the record's own, else the font's.
  QVector<qint32>& dx = run.Dx;
  // Advances the record lacks come from the font's measures of the same text, from the first
  // missing index on.
  if (dx.size() < text.size()) {
    std::vector<int> measured;
    AppendAdvances(metrics, text, measured);
    for (size_t i = size_t(dx.size()); i < measured.size(); ++i) dx.push_back(measured[i]);
  }
  // The sum of all advances, used for alignment and for underline and strike-out.
  qint64 width = 0;
  for (int d : dx) width += d;
  // The start of the baseline from the reference point and the alignment, before turning.
  const TEmfPointL ref = (state.TextAlign & TA_UPDATECP) ? Record.PositionBefore : run.Reference;
  // along moves the start back by the alignment and below is how far the baseline lies under the
  // reference: the ascent for top, zero at the baseline, minus the descent at the bottom. E.g.
  // right-aligned text 120 wide starts 120 pixels left of the reference.
  double along = 0, below = metrics.Ascent();
  if ((state.TextAlign & TA_CENTER) == TA_CENTER)
    along = -double(width / 2);
  else if ((state.TextAlign & TA_CENTER) == TA_RIGHT)
    along = -double(width);
  if ((state.TextAlign & TA_BASELINE) == TA_BASELINE)
    below = 0;
  else if (state.TextAlign & TA_BOTTOM)
    below = -metrics.Descent();
  // Escapement in tenths of a degree, e.g. 900 is a quarter turn counterclockwise on the flipped
  // page; angle zero keeps cosine and sine exact.
  const double angle = (font.Escapement() % 3600) * M_PI / 1800.0;
  const double cs = angle == 0 ? 1 : std::cos(angle), sn = angle == 0 ? 0 : std::sin(angle);
  // A point `a` pixels along the baseline from its start, in the page's flipped pixels.
  const double x0 = ref.x, y0 = double(pageHeight) - ref.y;
  auto at = [&](double a, double& x, double& y) {
    x = Bounded(x0 + (along + a) * cs + below * sn);
    y = Bounded(y0 + (along + a) * sn - below * cs);
  };
  // Sets the text matrix at a pixels along the baseline: as integers for upright whole pixels,
  // else as cos sin -sin cos with five decimals and the position with two.
  auto matrix = [&](double a) {
    double x, y;
    at(a, x, y);
    QByteArray& content = FPage.Content;
    if (angle == 0 && x == std::trunc(x) && y == std::trunc(y)) {
      // The common case, whole pixels upright, in one piece.
      char buffer[64] = "1 0 0 1 ";
      // Positions are bounded to 1e7, so both integers fit the room given them in the buffer.
      char* end = std::to_chars(buffer + 8, buffer + 30, qint64(x)).ptr;
      *end++ = ' ';
      end = std::to_chars(end, buffer + 60, qint64(y)).ptr;
      std::memcpy(end, " Tm ", 4);
      content.append(buffer, end + 4 - buffer);
      return;
    }
    if (angle == 0) {
      content.append("1 0 0 1 ", 8);
    } else {
      for (double v : {cs, sn, -sn, cs}) {
        AppendPdfNumber(content, v, 5);
        content.append(' ');
      }
    }
    AppendPdfNumber(content, x, 2);
    content.append(' ');
    AppendPdfNumber(content, y, 2);
    content.append(" Tm ", 4);
  };

  // The size is the em in pixels; the page matrix turns it into points.
  const double size = metrics.EmPixels();
  const TColor color = TColor(state.TextColor & 0xFFFFFF);
  QByteArray& content = FPage.Content;
  // When the simple font's code page holds every character, the text goes out as one string in
  // that font.
  if (CodePageHolds(*textFont.CodePage, text)) {
    SelectFont(textFont.Simple, size);
    SetFill(color);
    matrix(0);
    content.append('(');
    AppendPdfString(content, *textFont.CodePage, text);
    content.append(") Tj\r\n", 6);
  } else {
    // Text the font's encoding cannot hold: glyphs of the face, and of the fallback face for
    // characters the face lacks, each run of one face at the advances measured.
    const std::shared_ptr<const TFontFile> face = metrics.FilePtr();
    double pen = 0;
    qsizetype i = 0;
    // Each pass gathers one run of characters drawn by the same face and writes it as one TJ
    // array; a change of face ends the run without consuming the character, which then starts the
    // next pass.
    while (i < text.size()) {
      std::shared_ptr<const TFontFile> runFace;
      QByteArray glyphs;
      double start = pen;
      double placed = 0;  // where the font's own widths put the next glyph, from the start
      int resource = 0;
      TLXRPDFUnicodeFont* font = nullptr;
      while (i < text.size()) {
        char32_t c = text[i].unicode();
        double advance = dx[i];
        qsizetype units = 1;
        // A surrogate pair is one character whose advance is the sum of both units' advances.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
          c = QChar::surrogateToUcs4(text[i], text[i + 1]);
          advance += dx[i + 1];
          units = 2;
        }
        // Control codes add no glyph and neither start nor end a run, but their advance still
        // moves the pen.
        if (!IsControl(c)) {
          std::shared_ptr<const TFontFile> wanted = face;
          // Glyph 0 means the face lacks the character; a fallback face is used when one exists,
          // else the face's missing glyph.
          if (face->GlyphIndex(c) == 0)
            if (std::shared_ptr<const TFontFile> fallback = FallbackFontFile(c)) wanted = fallback;
          if (!runFace) {
            start = pen;
            runFace = wanted;
            resource = tblFont->UnicodeFontFromTable(*this, runFace);
            font = &tblFont->GetUnicodeFont(resource);
          } else if (wanted != runFace) {
            break;
          }
          // The glyph goes where the measured advances put it.
          const double offset = pen - start - placed;
          // The gap between where the advances put the glyph and where the reader would is written
          // as a TJ adjustment in thousandths of the em, negative to move right, e.g. a 2 pixel
          // gap at size 20 gives -100. None goes before the first glyph, which the matrix places.
          if (std::abs(offset) > 0.01 && !glyphs.isEmpty()) {
            glyphs.append("> ");
            AppendPdfNumber(glyphs, -offset * 1000.0 / size, 1);
            glyphs.append(" <");
            placed += offset;
          }
          const int cid = font->Cid(c);
          AppendPdfHex16(glyphs, quint32(cid));
          // As the reader places it: by the width the font dictionary gives the CID.
          const int glyph = cid == 0 ? 0 : font->Glyphs()[size_t(cid) - 1];
          // The width is rounded to thousandths as the font dictionary stores it and brought back
          // to pixels, e.g. 1229 units of 2048 give 600, which is 12 pixels at size 20.
          placed += std::round(runFace->GlyphAdvance(glyph) * 1000.0 / runFace->UnitsPerEm()) *
                    size / 1000.0;
        }
        pen += advance;
        i += units;
      }
      // A pass of only control codes wrote no glyphs and draws nothing.
      if (!runFace) continue;
      SelectFont(-2 - resource, size);
      SetFill(color);
      // The matrix starts at the run's first glyph, so only drift inside a run needs adjustments.
      matrix(start);
      content.append("[<").append(glyphs).append(">] TJ\r\n");
    }
  }
  // The bars span the whole measured width from the baseline's start, turned with the text.
  if (font.Style().Contains(fsUnderline) || font.Style().Contains(fsStrikeOut)) {
    double x, y;
    at(0, x, y);
    WriteTextDecoration(metrics, font.Style(), x, y, double(width), cs, sn);
  }
}

void TLXRExportToPDF::WriteTextDecoration(const TFontMetrics& Metrics, TFontStyles Style, double X,
                                          double Y, double Width, double Cos, double Sin) {
  // Positions and thicknesses from the face's tables, as the screen draws them.
  const TFontFile& file = Metrics.File();
  // Underline position and thickness from post at offsets 8 and 10, strike-out size and position
  // from OS/2 at 26 and 28, each a signed big-endian font unit; a missing or short table gives the
  // fallback.
  const QByteArray post = file.Table("post"), os2 = file.Table("OS/2");
  auto value = [](const QByteArray& table, int offset, int fallback) {
    if (table.size() < offset + 2) return fallback;
    return int(qFromBigEndian<qint16>(reinterpret_cast<const uchar*>(table.constData()) + offset));
  };
  const double scale = Metrics.EmPixels() / file.UnitsPerEm();
  // Ends the text object the glyphs opened before the bars are filled as paths.
  EndText();
  for (const bool under : {true, false}) {
    if (!Style.Contains(under ? fsUnderline : fsStrikeOut)) continue;
    const double rise = scale * (under ? value(post, 8, -file.UnitsPerEm() / 10)
                                       : value(os2, 28, file.UnitsPerEm() / 4));
    // At least one pixel and a whole number of pixels, so thin bars still show.
    const double thick =
        std::max(1.0, std::round(scale * (under ? value(post, 10, file.UnitsPerEm() / 20)
                                                : value(os2, 26, file.UnitsPerEm() / 20))));
    // The bar's lower left corner, its length along the baseline and its thickness across.
    const double bx = X - (rise - thick / 2) * Sin, by = Y + (rise - thick / 2) * Cos;
    QByteArray& content = FPage.Content;
    const double corners[4][2] = {{bx, by},
                                  {bx + Width * Cos, by + Width * Sin},
                                  {bx + Width * Cos - thick * Sin, by + Width * Sin + thick * Cos},
                                  {bx - thick * Sin, by + thick * Cos}};
    for (int k = 0; k < 4; ++k) {
      AppendPdfNumber(content, corners[k][0], 2);
      content.append(' ');
      AppendPdfNumber(content, corners[k][1], 2);
      content.append(k == 0 ? " m " : " l ");
    }
    content.append("h f\r\n");
  }
}

void TLXRExportToPDF::StartJob() {
  // Objects 1 to 3 are fixed as catalog, info and root page tree, so numbering starts at 4 and the
  // catalog can name object 3 before it exists.
  CrossRef.assign(4, -1);
  tblFont->Clear();
  tblImage.clear();
  FImageByDigest.clear();
  FHatchObjects.fill(0);
  lstPages.clear();
  intTotalPages = 0;
  ObjNo = 4;
  // Font numbers are the file's own.
  FTextFontCount = FNextTextFont = 0;
  WriteString("%PDF-1.2");
  // Bytes above 127 in a comment tell transfer programs the file is binary.
  WriteString("%\xE2\xE3\xCF\xD3");
  // The catalog comes first and points at the root that EndJob writes as object 3.
  AddRef(1);
  WriteString("1 0 obj");
  WriteString("<< /Type /Catalog ");
  WriteString("/Pages 3 0 R >> ");
  WriteString("endobj");
}

void TLXRExportToPDF::FlushPage() {
  const int pageWidth = intPageWidth > 0 ? intPageWidth : kDefaultPageWidth;
  const int pageHeight = PageHeight();
  // node is the intermediate pages node OpenPage listed this page under.
  const int node = lstPages.back().front(), page = FPage.Object, bodyObj = FPage.Body,
            streamObj = FPage.Length, procObj = FPage.ProcSet, resObj = FPage.Resources;
  EndText();
  // States the records left saved are closed, so the content's saves and restores pair up.
  for (size_t k = 0; k < FPage.Saved.size(); ++k) FPage.Content.append("Q\r\n", 3);
  FPage.Saved.clear();
  const QByteArray& content = FPage.Content;

  AddRef(page);
  WriteString(ObjLine(page, " 0 obj"));
  WriteString("<< /Type /Page ");
  WriteString(ObjLine(node, " 0 R ").prepend("/Parent "));
  // The same size the rise was computed from in OpenPage, so content and sheet agree.
  const QSizeF sheet = PagePoints(pageWidth, pageHeight, PageSheet());
  QByteArray line("/MediaBox [0 0 ");
  AppendPdfNumber(line, sheet.width(), 2);
  line.append(' ');
  AppendPdfNumber(line, sheet.height(), 2);
  WriteString(line.append("] "));
  WriteString(ObjLine(resObj, " 0 R").prepend("/Resources "));
  WriteString(ObjLine(bodyObj, " 0 R >> ").prepend("/Contents "));
  WriteString("endobj");

  // The fonts and images this page shows.
  AddRef(resObj);
  WriteString(ObjLine(resObj, " 0 obj"));
  WriteString("<<");
  // Only the resources this page used: fonts by table index to their objects, images as /Im with
  // 1-based numbers into tblImage, hatches as patterns in a pattern colour space.
  if (!FPage.Fonts.empty() || !FPage.UnicodeFonts.empty()) {
    line = "/Font << ";
    for (int i : FPage.Fonts) {
      line.append("/F");
      AppendPdfInteger(line, i);
      line.append(' ');
      AppendPdfInteger(line, tblFont->GetFont(i)->RefIndex);
      line.append(" 0 R ");
    }
    for (int i : FPage.UnicodeFonts) {
      line.append("/U");
      AppendPdfInteger(line, i);
      line.append(' ');
      AppendPdfInteger(line, tblFont->GetUnicodeFont(i).RefIndex);
      line.append(" 0 R ");
    }
    WriteString(line.append(">>"));
  }
  if (!FPage.Images.empty()) {
    line = "/XObject << ";
    for (int i : FPage.Images) {
      line.append("/Im");
      AppendPdfInteger(line, i);
      line.append(' ');
      AppendPdfInteger(line, tblImage[size_t(i) - 1]);
      line.append(" 0 R ");
    }
    WriteString(line.append(">>"));
  }
  if (!FPage.Hatches.empty()) {
    WriteString("/ColorSpace << /CsP [/Pattern /DeviceRGB] >>");
    line = "/Pattern << ";
    for (int h : FPage.Hatches) {
      line.append("/H");
      AppendPdfInteger(line, h);
      line.append(' ');
      AppendPdfInteger(line, FHatchObjects[size_t(h)]);
      line.append(" 0 R ");
    }
    WriteString(line.append(">>"));
  }
  WriteString(ObjLine(procObj, " 0 R").prepend("/ProcSet "));
  WriteString(">>");
  WriteString("endobj");

  // ASCII hex is not applied to page content, which is then written raw with no Filter entry;
  // other streams still get it through WriteStreamObject.
  const TPdfEncodedStream encoded =
      FCompression == seASCIIHex ? TPdfEncodedStream{nullptr, content}
                                 : EncodePdfStream(content, FCompression, FCompressionMethod);
  AddRef(bodyObj);
  WriteString(ObjLine(bodyObj, " 0 obj"));
  // The length is a reference to the object written right after the stream, when its value is
  // known.
  line = ObjLine(streamObj, " 0 R ").prepend("<< /Length ");
  if (encoded.Filter) line.append("/Filter /").append(encoded.Filter).append(' ');
  WriteString(line.append(">> "));
  WriteString("stream");
  // The length counts the content as written; the line end before "endstream" is not part of it.
  WriteString(encoded.Data);
  WriteString("endstream");
  WriteString("endobj");
  AddRef(streamObj);
  WriteString(ObjLine(streamObj, " 0 obj"));
  line.clear();
  AppendPdfInteger(line, encoded.Data.size());
  WriteString(line);
  WriteString("endobj");

  AddRef(procObj);
  WriteString(ObjLine(procObj, " 0 obj"));
  // ImageC joins the procedure set only when the page drew images.
  WriteString(FPage.Images.empty() ? "[ /PDF /Text ] " : "[ /PDF /Text /ImageC ] ");
  WriteString("endobj");
  FPage.Content.clear();
  FPageOpen = false;
  // Written out a batch of pages at a time, so the file is never held whole.
  constexpr qsizetype kSpoolBatch = qsizetype(1) << 20;
  if (Stream.size() >= kSpoolBatch) Spool();
}

void TLXRExportToPDF::EndJob() {
  // Fonts are written once, after every page, since pages named them by their object numbers
  // before they were written.
  tblFont->WriteFonts(*this);

  // Document properties fill the info entries; without them the entries hold empty text strings.
  const TLXProperty* p = Properties();
  auto info = [&](const char* key, const QString& value) {
    QByteArray line(key);
    WriteString(line.append(PdfTextString(value)));
  };
  AddRef(2);
  WriteString("2 0 obj");
  info("<< /Creator ", ProductKey());
  WriteString("/CreationDate (D:" + PDFDateString().toLatin1() + ")");
  info("/Title ", p ? p->Title() : QString());
  info("/Author ", p ? p->Author() : QString());
  WriteString("/Producer (Varnholt LXReport)");
  info("/Keywords ", p ? p->Keywords() : QString());
  info("/Subject ", p ? p->Subject() : QString());
  WriteString(">>");
  WriteString("endobj");

  // The root lists the intermediate nodes, and each node lists its pages and points back to the
  // root; node.front() is the node's number and the rest are its pages.
  AddRef(3);
  WriteString("3 0 obj");
  WriteString("<< /Type /Pages ");
  QByteArray line("/Kids [ ");
  for (const auto& node : lstPages) line.append(ObjLine(node.front(), " 0 R "));
  WriteString(line.append(" ] "));
  line = "/Count ";
  AppendPdfInteger(line, intTotalPages);
  WriteString(line.append(" >> "));
  WriteString("endobj");
  for (const auto& node : lstPages) {
    AddRef(node.front());
    WriteString(ObjLine(node.front(), " 0 obj"));
    WriteString("<< /Type /Pages ");
    line = "/Kids [";
    for (size_t k = 1; k < node.size(); ++k) line.append(ObjLine(node[k], " 0 R "));
    WriteString(line.append(" ] "));
    line = "/Count ";
    // The count leaves out the node's own number stored first.
    AppendPdfInteger(line, qint64(node.size()) - 1);
    WriteString(line.append(" "));
    WriteString("/Parent 3 0 R >> ");
    WriteString("endobj");
  }

  // Taken before the section is written, for startxref.
  const qint64 xref = WrittenSize();
  WriteCrossRef();
  WriteString("trailer");
  WriteString("<< /Root 1 0 R ");
  WriteString("/Info 2 0 R ");
  // The identifier comes from the bytes before it, so the same report gives the same file.
  // Nothing is spooled after this: the rest stays in Stream for SaveToFile.
  FDigest.addData(Stream);
  const QByteArray id = FDigest.result().toHex().toUpper();
  WriteString("/ID [<" + id + "> <" + id + ">] ");
  line = "/Size ";
  // Size is the number of entries the cross-reference lists, 0 through ObjNo - 1.
  AppendPdfInteger(line, ObjNo);
  WriteString(line.append(" >> "));
  WriteString("startxref");
  line.clear();
  AppendPdfInteger(line, xref);
  WriteString(line);
  WriteString("%%EOF");
  // The tables are emptied so nothing of this file carries into the next run.
  tblFont->Clear();
  tblImage.clear();
  FImageByDigest.clear();
  lstPages.clear();
}

void TLXRExportToPDF::WriteCrossRef() {
  // Every number handed out is written, so the section is contiguous.
  CrossRef.resize(size_t(ObjNo), -1);
  WriteString("xref");
  QByteArray line("0 ");
  AppendPdfInteger(line, ObjNo);
  WriteString(line);
  // Object 0 heads the free list, as the format requires.
  WriteString("0000000000 65535 f");
  for (int object = 1; object < ObjNo; ++object) {
    const qint64 offset = CrossRef[size_t(object)];
    // A number handed out but never written is listed as free.
    if (offset < 0) {
      WriteString("0000000000 65535 f");
      continue;
    }
    // A ten-digit zero-padded offset and generation 0; with the CR LF each entry is the 20 bytes
    // the format expects.
    line = QByteArray::number(offset).rightJustified(10, '0');
    WriteString(line.append(" 00000 n"));
  }
}

}  // namespace lxr
