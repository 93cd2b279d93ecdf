#include "export/pdf_export.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>

#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/color.h"
#include "platform/graphics/emf_enumerator.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToPDF, TLXRExportAttributes)

namespace {

// PDF units (points) per screen pixel.
constexpr double kPointsPerPixel = 72.0 / 96.0;
// The page size when the driver gave none: A4 at screen resolution.
constexpr int kDefaultPageWidth = 794, kDefaultPageHeight = 1123;

QByteArray ObjLine(int object, const char* tail) {
  QByteArray line;
  AppendPdfInteger(line, object);
  return line.append(tail);
}

}  // namespace

TLXRExportToPDF::TLXRExportToPDF(TComponent* AOwner) : TLXRExportAttributes(AOwner) {
  FRecordKinds = TLXRMFERecordKinds{rkText, rkLine, rkPicture};
}

TLXRExportToPDF::~TLXRExportToPDF() = default;

void TLXRExportToPDF::DeclareProperties(TPropertyTable& table) {
  using C = TLXRExportToPDF;
  table.For<C>()
      .Enum("Compression", &C::Compression, &C::SetCompression, seFlate)
      .Enum("CompressionMethod", &C::CompressionMethod, &C::SetCompressionMethod, cmNormal)
      .Integer("AnsiCodePage", &C::AnsiCodePage, &C::SetAnsiCodePage, 1252);
}

void TLXRExportToPDF::StartExport() {
  TLXRExportAttributes::StartExport();
  FPageOpen = FJobStarted = false;
  Stream.clear();
}

void TLXRExportToPDF::NewPage(int APage, int ABar) {
  TLXRExportAttributes::NewPage(APage, ABar);
  if (FPageOpen) FlushPage();
  OpenPage();
}

void TLXRExportToPDF::ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) {
  if (!FPageOpen) OpenPage();
  switch (EMFRecord.View.Type()) {
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT:
      // Every text is written where it was drawn, as it comes: glued into one string, texts a
      // few pixels apart (a label and a right-aligned number) would lose the gap between them.
      TLXRExport::ExportEMFRecord(DC, EMFRecord);
      if (const std::optional<TLXRTextFragment> f = ReadTextFragment(EMFRecord.View)) WriteText(*f);
      return;
    default:
      break;
  }
  const bool isLine = EMFRecord.View.Type() == EMR_LINETO;
  const TEmfPointL from = prevPoint;
  const size_t before = LXRERecords.size();
  TLXRExportAttributes::ExportEMFRecord(DC, EMFRecord);
  if (LXRERecords.size() == before) return;
  TLXRMFERecord& item = *LXRERecords.back();
  if (isLine) {
    // The collected line starts at its first point; a page needs its upper left corner, so
    // that lines drawn up or leftward stay where they are.
    const TEmfPointL to = EMFRecord.View.PointL(8);
    item.Left = ExportCoordinate(qint64(std::min(from.x, to.x)) + intOffsetX);
    item.Top = ExportCoordinate(qint64(std::min(from.y, to.y)) + intOffsetY);
  }
  WriteItem(item, qint64(item.Left) - intOffsetX, qint64(item.Top) - intOffsetY);
  ClearRecords();
}

// ---------------------------------------------------------------------------------------------
// Writing primitives

void TLXRExportToPDF::WriteString(QByteArrayView Line) {
  Stream.append(Line.data(), Line.size());
  Stream.append("\r\n", 2);
}

void TLXRExportToPDF::AddRef(int Object) {
  if (Object >= int(CrossRef.size())) CrossRef.resize(size_t(Object) + 1, -1);
  CrossRef[size_t(Object)] = Stream.size();
}

void TLXRExportToPDF::WriteStreamObject(int Object, QByteArrayView Data, QByteArrayView Entries) {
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
  for (int component : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, component / 255.0,
                                 std::chars_format::fixed, 3);
    out.append(buffer, r.ptr - buffer).append(' ');
  }
  return out.append(Stroke ? "RG" : "rg");
}

QString TLXRExportToPDF::PDFDateString() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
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
  QByteArray bytes = std::move(Stream);
  Stream = QByteArray();
  SaveToFileAtomically(FileName,
                       [&bytes](TStream& s) { s.WriteBuffer(bytes.constData(), bytes.size()); });
}

int TLXRExportToPDF::PageHeight() const {
  return intPageHeight > 0 ? intPageHeight : kDefaultPageHeight;
}

void TLXRExportToPDF::OpenPage() {
  if (!FJobStarted) {
    Stream.clear();
    StartJob();
    FJobStarted = true;
  }
  // The page's numbers come first, so that fonts and images met on it follow them.
  if (intTotalPages % MaxKids == 0) lstPages.push_back({GetNextRefIndex()});
  ++intTotalPages;
  FPage.Object = GetNextRefIndex();
  lstPages.back().push_back(FPage.Object);
  FPage.Body = GetNextRefIndex();
  FPage.Length = GetNextRefIndex();
  FPage.ProcSet = GetNextRefIndex();
  FPage.Resources = GetNextRefIndex();
  // The content, in screen pixels from the lower left corner: one scaling brings it to points.
  FPage.Content = "0.75 0 0 0.75 0 0 cm\r\n";
  FPage.InText = false;
  FPage.CurrentFont = -1;
  FPage.CurrentSize = -1;
  FPage.Fill = clBlack;
  FPage.Measured = false;
  FPageOpen = true;
}

void TLXRExportToPDF::SetFill(TColor Color) {
  Color = ColorToRGB(Color);
  if (Color == FPage.Fill) return;
  FPage.Fill = Color;
  FPage.Content.append(PDFColorOperator(Color, false)).append("\r\n", 2);
}

void TLXRExportToPDF::EndText() {
  if (FPage.InText) FPage.Content.append("ET\r\n", 4);
  FPage.InText = false;
}

void TLXRExportToPDF::WriteText(const TLXRTextFragment& Fragment) {
  if (std::all_of(Fragment.Text.cbegin(), Fragment.Text.cend(),
                  [](QChar c) { return c.unicode() <= ' '; }))
    return;
  if (!FFont) FFont = std::make_unique<TFont>();
  const TFont& font = *FFont;
  // Consecutive texts mostly share their font: look it up once for them.
  if (!FPage.Measured || !(font == FPage.MeasuredFont)) {
    FPage.Metrics = TFontMetrics::Of(font);
    FPage.MeasuredFont.Assign(&font);
    FPage.Measured = true;
    FPage.FontIndex = tblFont.FontFromTable(*this, font, FAnsiCodePage);
  }
  const int index = FPage.FontIndex;
  QByteArray& content = FPage.Content;
  if (!FPage.InText) content.append("BT\r\n", 4);
  FPage.InText = true;
  const double size = FPage.Metrics->EmPixels();
  if (index != FPage.CurrentFont || size != FPage.CurrentSize) {
    content.append("/F");
    AppendPdfInteger(content, index);
    content.append(' ');
    AppendPdfNumber(content, size, 2);
    content.append(" Tf\r\n", 5);
    FPage.CurrentFont = index;
    FPage.CurrentSize = size;
  }
  SetFill(font.Color());
  // The box's top is the text's top; PDF places the baseline.
  content.append("1 0 0 1 ", 8);
  AppendPdfInteger(content, Fragment.Box.left);
  content.append(' ');
  AppendPdfInteger(content, PageHeight() - qint64(Fragment.Box.top) - FPage.Metrics->Ascent());
  content.append(" Tm (", 5);
  AppendPdfString(content, tblFont.GetFont(index)->CodePage(), Fragment.Text);
  content.append(") Tj\r\n", 6);
}

void TLXRExportToPDF::WriteItem(const TLXRMFERecord& Item, qint64 X, qint64 Top) {
  const int pageHeight = PageHeight();
  QByteArray& content = FPage.Content;
  switch (Item.Kind) {
    case rkLine: {
      EndText();
      // A line is a filled box one pixel wide at least, its top at the line's top.
      const qint64 w = std::max(Item.Width, 1), h = std::max(Item.Height, 1);
      SetFill(Item.Font->Color());
      for (qint64 v : {X, pageHeight - Top - h, w, h}) {
        AppendPdfInteger(content, v);
        content.append(' ');
      }
      content.append("re f\r\n", 6);
      break;
    }
    case rkPicture: {
      if (!Item.Bitmap || Item.Bitmap->Empty()) break;
      EndText();
      TImage image{GetNextRefIndex(), Item.Bitmap->Image().convertToFormat(QImage::Format_RGB888)};
      const int w = image.Pixels.width(), h = image.Pixels.height();
      tblImage.push_back(std::move(image));
      // The picture's box is its record's bounds enlarged by one pixel.
      content.append("q\r\n", 3);
      for (qint64 v :
           {qint64(w), qint64(0), qint64(0), qint64(h), X + 1, pageHeight - (Top + 1) - h}) {
        AppendPdfInteger(content, v);
        content.append(' ');
      }
      content.append("cm\r\n/Im", 7);
      AppendPdfInteger(content, qint64(tblImage.size()));
      content.append(" Do\r\nQ\r\n", 8);
      break;
    }
    default:
      break;
  }
}

void TLXRExportToPDF::StartJob() {
  CrossRef.assign(4, -1);
  tblFont.Clear();
  tblImage.clear();
  lstPages.clear();
  intTotalPages = 0;
  ObjNo = 4;
  WriteString("%PDF-1.2");
  // Bytes above 127 in a comment tell transfer programs the file is binary.
  WriteString("%\xE2\xE3\xCF\xD3");
  AddRef(1);
  WriteString("1 0 obj");
  WriteString("<< /Type /Catalog ");
  WriteString("/Pages 3 0 R >> ");
  WriteString("endobj");
}

void TLXRExportToPDF::FlushPage() {
  const int pageWidth = intPageWidth > 0 ? intPageWidth : kDefaultPageWidth;
  const int pageHeight = PageHeight();
  const int node = lstPages.back().front(), page = FPage.Object, bodyObj = FPage.Body,
            streamObj = FPage.Length, procObj = FPage.ProcSet, resObj = FPage.Resources;
  EndText();
  const QByteArray& content = FPage.Content;

  AddRef(page);
  WriteString(ObjLine(page, " 0 obj"));
  WriteString("<< /Type /Page ");
  WriteString(ObjLine(node, " 0 R ").prepend("/Parent "));
  QByteArray line("/MediaBox [0 0 ");
  AppendPdfNumber(line, pageWidth * kPointsPerPixel, 2);
  line.append(' ');
  AppendPdfNumber(line, pageHeight * kPointsPerPixel, 2);
  WriteString(line.append("] "));
  WriteString(ObjLine(resObj, " 0 R").prepend("/Resources "));
  WriteString(ObjLine(bodyObj, " 0 R >> ").prepend("/Contents "));
  WriteString("endobj");

  // Fonts and images met so far, as every page names them.
  AddRef(resObj);
  WriteString(ObjLine(resObj, " 0 obj"));
  WriteString("<<");
  if (tblFont.Count() > 0) {
    line = "/Font << ";
    for (int i = 0; i < tblFont.Count(); ++i) {
      line.append("/F");
      AppendPdfInteger(line, i);
      line.append(' ');
      AppendPdfInteger(line, tblFont.GetFont(i)->RefIndex);
      line.append(" 0 R ");
    }
    WriteString(line.append(">>"));
  }
  if (!tblImage.empty()) {
    line = "/XObject << ";
    for (size_t i = 0; i < tblImage.size(); ++i) {
      line.append("/Im");
      AppendPdfInteger(line, qint64(i) + 1);
      line.append(' ');
      AppendPdfInteger(line, tblImage[i].Object);
      line.append(" 0 R ");
    }
    WriteString(line.append(">>"));
  }
  WriteString(ObjLine(procObj, " 0 R").prepend("/ProcSet "));
  WriteString(">>");
  WriteString("endobj");

  const TPdfEncodedStream encoded =
      FCompression == seASCIIHex ? TPdfEncodedStream{nullptr, content}
                                 : EncodePdfStream(content, FCompression, FCompressionMethod);
  AddRef(bodyObj);
  WriteString(ObjLine(bodyObj, " 0 obj"));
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
  WriteString(tblImage.empty() ? "[ /PDF /Text ] " : "[ /PDF /Text /ImageC ] ");
  WriteString("endobj");
  FPage.Content.clear();
  FPageOpen = false;
}

void TLXRExportToPDF::WriteBitmap(int Index, const TImage& Image) {
  const QImage& pixels = Image.Pixels;
  const int w = pixels.width(), h = pixels.height();
  QByteArray data;
  data.reserve(qsizetype(w) * 3 * h);
  for (int y = 0; y < h; ++y)
    data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(w) * 3);
  QByteArray entries("/Type /XObject /Subtype /Image /Name /Im");
  AppendPdfInteger(entries, Index + 1);
  entries.append(" /Width ");
  AppendPdfInteger(entries, w);
  entries.append(" /Height ");
  AppendPdfInteger(entries, h);
  entries.append(" /BitsPerComponent 8 /ColorSpace /DeviceRGB ");
  WriteStreamObject(Image.Object, data, entries);
}

void TLXRExportToPDF::EndJob() {
  tblFont.WriteFonts(*this);
  for (size_t i = 0; i < tblImage.size(); ++i) WriteBitmap(int(i), tblImage[i]);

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
    AppendPdfInteger(line, qint64(node.size()) - 1);
    WriteString(line.append(" "));
    WriteString("/Parent 3 0 R >> ");
    WriteString("endobj");
  }

  const qint64 xref = Stream.size();
  WriteCrossRef();
  WriteString("trailer");
  WriteString("<< /Root 1 0 R ");
  WriteString("/Info 2 0 R ");
  line = "/Size ";
  AppendPdfInteger(line, ObjNo);
  WriteString(line.append(" >> "));
  WriteString("startxref");
  line.clear();
  AppendPdfInteger(line, xref);
  WriteString(line);
  WriteString("%%EOF");
  tblFont.Clear();
  tblImage.clear();
  lstPages.clear();
}

void TLXRExportToPDF::WriteCrossRef() {
  // Every number handed out is written, so the section is contiguous.
  CrossRef.resize(size_t(ObjNo), -1);
  WriteString("xref");
  QByteArray line("0 ");
  AppendPdfInteger(line, ObjNo);
  WriteString(line);
  WriteString("0000000000 65535 f");
  for (int object = 1; object < ObjNo; ++object) {
    const qint64 offset = CrossRef[size_t(object)];
    if (offset < 0) {
      WriteString("0000000000 65535 f");
      continue;
    }
    line = QByteArray::number(offset).rightJustified(10, '0');
    WriteString(line.append(" 00000 n"));
  }
}

}  // namespace lxr
