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
  FPageOpen = true;
  FOffsetsKnown = false;
  FPageOffsetX = FPageOffsetY = 0;
}

void TLXRExportToPDF::ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) {
  // The driver sets the offsets after NewPage; the page's first record sees them.
  if (FPageOpen && !FOffsetsKnown) {
    FPageOffsetX = intOffsetX;
    FPageOffsetY = intOffsetY;
    FOffsetsKnown = true;
  }
  switch (EMFRecord.View.Type()) {
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT:
      // Every text stays where it was drawn: glued into one string, texts a few pixels apart
      // (a label and a right-aligned number) would lose the gap between them.
      TLXRExport::ExportEMFRecord(DC, EMFRecord);
      if (const std::optional<TLXRTextFragment> f = ReadTextFragment(EMFRecord.View))
        AddTextItem(*f);
      return;
    default:
      break;
  }
  const bool isLine = EMFRecord.View.Type() == EMR_LINETO;
  const TEmfPointL from = prevPoint;
  const size_t before = LXRERecords.size();
  TLXRExportAttributes::ExportEMFRecord(DC, EMFRecord);
  if (isLine && LXRERecords.size() > before) {
    // The collected line starts at its first point; a page needs its upper left corner, so
    // that lines drawn up or leftward stay where they are.
    TLXRMFERecord& line = *LXRERecords.back();
    const TEmfPointL to = EMFRecord.View.PointL(8);
    line.Left = ExportCoordinate(qint64(std::min(from.x, to.x)) + intOffsetX);
    line.Top = ExportCoordinate(qint64(std::min(from.y, to.y)) + intOffsetY);
  }
}

void TLXRExportToPDF::AddTextItem(const TLXRTextFragment& Fragment) {
  if (std::all_of(Fragment.Text.cbegin(), Fragment.Text.cend(),
                  [](QChar c) { return c.unicode() <= ' '; }))
    return;
  auto item = std::make_unique<TLXRMFERecord>();
  item->Kind = rkText;
  item->BackColor = FBackColor;
  if (FFont) item->Font->Assign(FFont.get());
  item->Alignment = FAlignment;
  item->Text = Fragment.Text;
  const TEmfRectL& box = Fragment.Box;
  item->Left = ExportCoordinate(qint64(intOffsetX) + box.left);
  item->Top = ExportCoordinate(qint64(intOffsetY) + box.top);
  item->Width = ExportCoordinate(qint64(box.right) - box.left);
  item->Height = ExportCoordinate(qint64(box.bottom) - box.top);
  LXRERecords.push_back(std::move(item));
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
  // The last page; a file without any page gets one, with whatever was collected.
  if (FPageOpen || !FJobStarted) FlushPage();
  EndJob();
  FJobStarted = false;
  QByteArray bytes = std::move(Stream);
  Stream = QByteArray();
  SaveToFileAtomically(FileName,
                       [&bytes](TStream& s) { s.WriteBuffer(bytes.constData(), bytes.size()); });
}

void TLXRExportToPDF::FlushPage() {
  if (!FJobStarted) {
    Stream.clear();
    StartJob();
    FJobStarted = true;
  }
  WritePage(FPageOffsetX, FPageOffsetY);
  ClearRecords();
  FPageOpen = false;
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

void TLXRExportToPDF::WritePage(int OffsetX, int OffsetY) {
  const int pageWidth = intPageWidth > 0 ? intPageWidth : kDefaultPageWidth;
  const int pageHeight = intPageHeight > 0 ? intPageHeight : kDefaultPageHeight;
  if (intTotalPages % MaxKids == 0) lstPages.push_back({GetNextRefIndex()});
  ++intTotalPages;
  const int node = lstPages.back().front();
  const int page = GetNextRefIndex();
  lstPages.back().push_back(page);
  const int bodyObj = GetNextRefIndex(), streamObj = GetNextRefIndex(), procObj = GetNextRefIndex(),
            resObj = GetNextRefIndex();

  // The content, in screen pixels from the lower left corner: one scaling brings it to points.
  QByteArray content("0.75 0 0 0.75 0 0 cm\r\n");
  bool inText = false;
  int currentFont = -1;
  double currentSize = -1;
  TColor fill = clBlack;
  const TFont* measuredFont = nullptr;
  int fontIndex = 0;
  std::shared_ptr<const TFontMetrics> metrics;
  auto setFill = [&](TColor color) {
    color = ColorToRGB(color);
    if (color == fill) return;
    fill = color;
    content.append(PDFColorOperator(color, false)).append("\r\n", 2);
  };
  auto endText = [&] {
    if (inText) content.append("ET\r\n", 4);
    inText = false;
  };
  for (const auto& record : LXRERecords) {
    const TLXRMFERecord& item = *record;
    const qint64 x = qint64(item.Left) - OffsetX, top = qint64(item.Top) - OffsetY;
    switch (item.Kind) {
      case rkText: {
        if (std::all_of(item.Text.cbegin(), item.Text.cend(),
                        [](QChar c) { return c.unicode() <= ' '; }))
          break;
        const TFont& font = *item.Font;
        // Consecutive texts mostly share their font: look it up once for them.
        if (!measuredFont || !(font == *measuredFont)) {
          metrics = TFontMetrics::Of(font);
          measuredFont = &font;
          fontIndex = tblFont.FontFromTable(*this, font, FAnsiCodePage);
        }
        const int index = fontIndex;
        const TLXRPDFFont& pdfFont = *tblFont.GetFont(index);
        if (!inText) content.append("BT\r\n", 4);
        inText = true;
        const double size = metrics->EmPixels();
        if (index != currentFont || size != currentSize) {
          content.append("/F");
          AppendPdfInteger(content, index);
          content.append(' ');
          AppendPdfNumber(content, size, 2);
          content.append(" Tf\r\n", 5);
          currentFont = index;
          currentSize = size;
        }
        setFill(font.Color());
        content.append("1 0 0 1 ", 8);
        AppendPdfInteger(content, x);
        content.append(' ');
        AppendPdfInteger(content, pageHeight - top - metrics->Ascent());
        content.append(" Tm (", 5);
        AppendPdfString(content, pdfFont.CodePage(), item.Text);
        content.append(") Tj\r\n", 6);
        break;
      }
      case rkLine: {
        endText();
        // A line is a filled box one pixel wide at least, its top at the line's top.
        const qint64 w = std::max(item.Width, 1), h = std::max(item.Height, 1);
        setFill(item.Font->Color());
        for (qint64 v : {x, pageHeight - top - h, w, h}) {
          AppendPdfInteger(content, v);
          content.append(' ');
        }
        content.append("re f\r\n", 6);
        break;
      }
      case rkPicture: {
        if (!item.Bitmap || item.Bitmap->Empty()) break;
        endText();
        TImage image{GetNextRefIndex(),
                     item.Bitmap->Image().convertToFormat(QImage::Format_RGB888)};
        const int w = image.Pixels.width(), h = image.Pixels.height();
        tblImage.push_back(std::move(image));
        // The picture's box is its record's bounds enlarged by one pixel.
        content.append("q\r\n", 3);
        for (qint64 v :
             {qint64(w), qint64(0), qint64(0), qint64(h), x + 1, pageHeight - (top + 1) - h}) {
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
  endText();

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
