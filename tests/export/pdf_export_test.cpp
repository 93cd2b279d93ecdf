// The PDF filter: object numbering and the page tree, pages of the report's size, escaping,
// colours in any locale, image and font streams, all judged by qpdf and poppler's tools.
#include "export/pdf_export.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <clocale>
#include <functional>

#include "export/pdf_fonts.h"
#include "platform/core/datetime.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/emf_builders.h"
#include "platform/graphics/font_file.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "tests/export/export_fixture.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// What a program wrote to standard output and standard error, and its exit code.
struct TToolRun {
  QByteArray Out;
  int Code = -1;
};
TToolRun RunProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  return {p.readAll(), p.exitCode()};
}

TLogFontW LogFont(const QString& face, int height, int charset = DEFAULT_CHARSET) {
  TLogFontW f;
  f.Height = height;
  f.Weight = 400;
  f.CharSet = quint8(charset);
  f.SetFaceName(face);
  return f;
}

constexpr int kWidth = 800, kHeight = 1100;

class PdfFilter : public ExportFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // The outside judges are part of the test: without them it fails.
    ASSERT_TRUE(HaveTools({"qpdf", "pdfinfo", "pdftotext", "pdffonts", "pdfimages", "pdftoppm"}))
        << "qpdf or poppler-utils are not installed";
  }
  // The pages through the filter as the driver runs it into one file (or one file a page);
  // every file written must pass qpdf's check without a warning.
  QString Export(const std::vector<const TPageBuilder*>& pages, bool separate = false) {
    filter.intPageWidth = kWidth;
    filter.intPageHeight = kHeight;
    filter.intTotalWidth = kWidth;
    filter.intTotalHeight = kHeight * int(pages.size());
    filter.StartExport();
    const QString name = Dir.filePath(QStringLiteral("out.pdf"));
    QString last;
    for (int k = 0; k < int(pages.size()); ++k) {
      const auto mf = pages[size_t(k)]->Metafile(kWidth, kHeight);
      filter.NewPage(k, 0);
      if (!separate) filter.SetOffsetY(kHeight * k);
      EnumerateForExport(filter, *mf);
      if (separate) {
        filter.SaveToFile(last = LXRSeparatePageFileName(name, k, 0));
        ExpectValid(last);
      }
    }
    if (!separate) {
      filter.SaveToFile(last = name);
      ExpectValid(last);
    }
    filter.EndExport();
    return last;
  }
  // One recorded page of its own size as one file.
  QString ExportPage(const TMetafile& mf, const QString& name) {
    filter.intPageWidth = filter.intTotalWidth = mf.Width();
    filter.intPageHeight = filter.intTotalHeight = mf.Height();
    filter.StartExport();
    filter.NewPage(0, 0);
    EnumerateForExport(filter, mf);
    const QString file = Dir.filePath(name);
    filter.SaveToFile(file);
    filter.EndExport();
    ExpectValid(file);
    return file;
  }
  static void ExpectValid(const QString& file) {
    const TToolRun check = RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_EQ(check.Code, 0) << check.Out.toStdString();
    EXPECT_FALSE(check.Out.contains("WARNING")) << check.Out.toStdString();
  }
  static QString Text(const QString& file, QStringList args = {}) {
    args << file << QStringLiteral("-");
    return QString::fromUtf8(RunProgram(QStringLiteral("pdftotext"), args).Out);
  }
  static QString Info(const QString& file) {
    return QString::fromUtf8(RunProgram(QStringLiteral("pdfinfo"), {file}).Out);
  }
  // An object's stream data, decoded.
  static QByteArray StreamData(const QString& file, int object) {
    return RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--show-object=%1").arg(object),
                                               QStringLiteral("--filtered-stream-data"), file})
        .Out;
  }
  // An object as qpdf prints it (dictionary, or the stream's dictionary).
  static QByteArray Object(const QString& file, int object) {
    return RunProgram(QStringLiteral("qpdf"),
                      {QStringLiteral("--show-object=%1").arg(object), file})
        .Out;
  }
  TLXRExportToPDF filter{nullptr};
  QTemporaryDir Dir;
};

TEST_F(PdfFilter, OnePageHasTheObjectsInTheirOrder) {
  filter.SetCompression(seASCIIHex);
  TPageBuilder page;
  page.Font(1, LogFont("Arial", -12)).Select(1).Text(100, 100, "Hello");
  const QString file = Export({&page});
  const QByteArray pdf = ReadAll(file);
  EXPECT_TRUE(pdf.startsWith("%PDF-1.2\r\n"));
  const char* expected[] = {"<< /Type /Catalog",  "<< /Creator",     "<< /Type /Pages",
                            "<< /Type /Pages",    "<< /Type /Page ", "<< /Length 7 0 R",
                            nullptr /* length */, "[ /PDF /Text ]",  "<<\r\n/Font << /F0 10 0 R >>",
                            "<< /Type /Font"};
  for (int object = 1; object <= 10; ++object) {
    SCOPED_TRACE(object);
    const QByteArray head = QByteArray::number(object) + " 0 obj\r\n";
    const qsizetype at = pdf.indexOf("\n" + head);
    ASSERT_GE(at, 0);
    if (expected[object - 1]) {
      EXPECT_TRUE(pdf.mid(at + 1 + head.size()).startsWith(expected[object - 1]))
          << pdf.mid(at + 1, 80).toStdString();
    }
  }
  EXPECT_TRUE(pdf.contains("\r\nxref\r\n0 11\r\n0000000000 65535 f\r\n"));
  EXPECT_TRUE(pdf.contains("/Size 11 >>"));
  EXPECT_TRUE(pdf.contains("/Parent 4 0 R"));
  EXPECT_TRUE(pdf.endsWith("%%EOF\r\n"));
  EXPECT_EQ(Text(file).trimmed(), "Hello");
}

TEST_F(PdfFilter, ElevenPagesMakeTwoIntermediateNodes) {
  std::vector<TPageBuilder> pages(11);
  std::vector<const TPageBuilder*> list;
  for (int k = 0; k < 11; ++k) {
    pages[size_t(k)].Text(50, 50, QStringLiteral("page %1").arg(k + 1));
    list.push_back(&pages[size_t(k)]);
  }
  const QString file = Export(list);
  EXPECT_TRUE(Info(file).contains(QRegularExpression("Pages:\\s+11\n")));
  const QByteArray root = Object(file, 3);
  EXPECT_TRUE(root.contains("/Count 11")) << root.toStdString();
  // Node 4 holds the first ten pages; the node made for the eleventh follows the tenth page's
  // objects and the font: 4 + 6 + 1 + 9 * 5 = 56.
  EXPECT_TRUE(root.contains("/Kids [ 4 0 R 56 0 R ]")) << root.toStdString();
  const QByteArray first = Object(file, 4), second = Object(file, 56);
  EXPECT_TRUE(first.contains("/Count 10")) << first.toStdString();
  EXPECT_TRUE(second.contains("/Count 1")) << second.toStdString();
  EXPECT_TRUE(second.contains("/Kids [ 57 0 R ]")) << second.toStdString();
  for (int k = 1; k <= 11; ++k)
    EXPECT_EQ(Text(file, {"-f", QString::number(k), "-l", QString::number(k)}).trimmed(),
              QStringLiteral("page %1").arg(k));
}

TEST_F(PdfFilter, PagesHaveTheReportSizeAndItemsKeepTheirPlace) {
  TPageBuilder first, linesOnly, last;
  first.Text(96, 192, "Top left").Text(400, 1000, "Low");
  linesOnly.MoveTo(300, 200).LineTo(100, 200).MoveTo(50, 400).LineTo(50, 300);
  last.Text(96, 96, "Last page");
  filter.SetCompression(seASCIIHex);
  const QString file = Export({&first, &linesOnly, &last});
  const QString info = Info(file);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains("Page size:       600 x 825 pts")) << info.toStdString();
  // Screen pixels become points: 96 pixels are an inch. The box's top is the text's top.
  const QString bbox = Text(file, {"-bbox", "-f", "1", "-l", "1"});
  const QRegularExpressionMatch m =
      QRegularExpression("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Top<").match(bbox);
  ASSERT_TRUE(m.hasMatch()) << bbox.toStdString();
  EXPECT_NEAR(m.captured(1).toDouble(), 72.0, 1.0);
  EXPECT_NEAR(m.captured(2).toDouble(), 144.0, 3.0);
  EXPECT_EQ(Text(file, {"-f", "2", "-l", "2"}).trimmed(), QString());
  EXPECT_EQ(Text(file, {"-f", "3", "-l", "3"}).trimmed(), "Last page");
  // The leftward line from x 300 to 100 and the upward one from y 400 to 300, in pixels from
  // the lower left corner: the pixels the screen sets, from the start point without the end.
  const QByteArray content = ReadAll(file);
  EXPECT_TRUE(content.contains("\r\n101 899 200 1 re f\r\n")) << content.toStdString();
  EXPECT_TRUE(content.contains("\r\n50 699 1 100 re f\r\n"));
}

TEST_F(PdfFilter, TextsAFewPixelsApartKeepTheirOwnPlace) {
  // A label and a right-aligned number closer than the grid's glue distance.
  filter.SetCompression(seASCIIHex);
  TPageBuilder page;
  page.Font(1, LogFont("Arial", -12)).Select(1).Text(16, 50, "Page", 30).Text(49, 50, "7", 6);
  const QString file = Export({&page});
  const QByteArray pdf = ReadAll(file);
  EXPECT_TRUE(pdf.contains(" Tm (Page) Tj\r\n")) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains("1 0 0 1 49 "));
  EXPECT_EQ(Text(file, {"-raw"}).trimmed(), "Page 7");
}

// A wide text whose record has the recorder's layout is read in one piece, any other field by
// field: the same text at the same advances gives the same content either way, and a string
// longer than the writer escapes at a time comes out whole.
TEST_F(PdfFilter, WideTextsGiveTheSameContentInEveryRecordLayout) {
  filter.SetCompression(seASCIIHex);
  const QString longText = QString(300, u'(') + QStringLiteral("\\ end)");
  // The content of a page of one text record.
  auto content = [&](const QString& text, quint32 options, const QVector<qint32>& dx) {
    TPageBuilder page;
    page.Font(1, LogFont("Arial", -12)).Select(1);
    TEmrExtTextOut t;
    t.Bounds = TextBounds(40, 60, 7 * int(text.size()));
    t.Reference = {40, 60};
    t.Text = text;
    t.Options = options;
    t.Rect = {0, 0, -1, -1};
    t.Dx = dx;
    t.AppendW(page.Records);
    const QByteArray pdf = ReadAll(Export({&page}));
    const qsizetype from = pdf.indexOf("BT");
    return from < 0 ? QByteArray() : pdf.mid(from, pdf.indexOf("ET", from) + 2 - from);
  };
  const QVector<qint32> across(3, 7), pairs{7, 0, 7, 0, 7, 0};
  const QByteArray whole = content(QStringLiteral("a(c"), 0, across);
  EXPECT_TRUE(whole.contains(" Tm (a\\(c) Tj")) << whole.toStdString();
  EXPECT_EQ(content(QStringLiteral("a(c"), ETO_PDY, pairs), whole);
  const QByteArray escaped = content(longText, 0, QVector<qint32>(longText.size(), 7));
  EXPECT_TRUE(escaped.contains(QByteArray("(") + QByteArray("\\(").repeated(300) +
                               "\\\\ end\\)) Tj"))
      << escaped.toStdString();
}

TEST_F(PdfFilter, SpecialCharactersAreEscapedEverywhere) {
  TLXProperty properties;
  properties.SetTitle(QStringLiteral("Sales (2026) \\ north"));
  properties.SetAuthor(QStringLiteral("A) B"));
  properties.SetSubject(QStringLiteral("Grüße"));
  properties.SetKeywords(QStringLiteral("Заказы"));
  filter.SetProperties(&properties);
  filter.SetCompression(seASCIIHex);
  TPageBuilder page;
  page.Text(50, 50, "Total (net) \\ gross");
  const QString file = Export({&page});
  EXPECT_TRUE(ReadAll(file).contains("(Total \\(net\\) \\\\ gross) Tj"));
  EXPECT_EQ(Text(file).trimmed(), "Total (net) \\ gross");
  const QString info = Info(file);
  EXPECT_TRUE(info.contains("Title:           Sales (2026) \\ north\n")) << info.toStdString();
  EXPECT_TRUE(info.contains("Author:          A) B\n"));
  EXPECT_TRUE(info.contains(QStringLiteral("Subject:         Grüße\n")));
  EXPECT_TRUE(info.contains(QStringLiteral("Keywords:        Заказы\n")));
  EXPECT_TRUE(info.contains("Creator:         Varnholt Metafile export engine 1.96\n"));
  EXPECT_TRUE(info.contains("Producer:        Varnholt LXReport\n"));
}

TEST_F(PdfFilter, ColourOperatorsUseAPointInAnyLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  TFormatSettings german = FormatSettings();
  german.DecimalSeparator = QLatin1Char(',');
  TFormatSettingsGuard guard(german);
  EXPECT_EQ(TLXRExportToPDF::PDFColorOperator(TColor(0x0080FF), false), "1.000 0.502 0.000 rg");
  EXPECT_EQ(TLXRExportToPDF::PDFColorOperator(clBlack, true), "0.000 0.000 0.000 RG");
  filter.SetCompression(seASCIIHex);
  TPageBuilder page;
  page.TextColor(TColor(0x336699)).Text(50, 50, "Blue");
  const QString file = Export({&page});
  EXPECT_TRUE(ReadAll(file).contains("\r\n0.6 0.4 0.2 rg\r\n") ||
              ReadAll(file).contains("\r\n0.600 0.400 0.200 rg\r\n"));
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// A picture of distinct pixels, so that any reordering of channels or rows shows.
TPageBuilder& Gradient(TPageBuilder& page, int left, int top, int w, int h, QByteArray& rgb) {
  QByteArray bgr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const char r = char(x * 7), g = char(y * 13), b = char(x * y);
      bgr.append(b).append(g).append(r);
      rgb.append(r).append(g).append(b);
    }
  page.Picture(left, top, w, h, bgr);
  return page;
}

TEST_F(PdfFilter, ImagesDecodeToTheSourcePixelsInEveryEncoding) {
  struct Case {
    TLXRECompression compression;
    TLXRECompressionMethod method;
    const char* filter;
  } cases[] = {{seASCIIHex, cmNormal, "/ASCIIHexDecode"}, {seFlate, cmFastest, "/FlateDecode"},
               {seFlate, cmNormal, "/FlateDecode"},       {seFlate, cmMaxCompress, "/FlateDecode"},
               {seLZW, cmNormal, "/FlateDecode"},         {seDCT, cmNormal, "/FlateDecode"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.compression) * 10 + int(c.method));
    filter.SetCompression(c.compression);
    filter.SetCompressionMethod(c.method);
    QByteArray rgb;
    TPageBuilder page;
    Gradient(page, 40, 60, 37, 23, rgb).Text(40, 20, "Picture");
    const QString file = Export({&page});
    const QString list =
        QString::fromUtf8(RunProgram(QStringLiteral("pdfimages"), {"-list", file}).Out);
    EXPECT_TRUE(
        list.contains(QRegularExpression("\\n\\s*1\\s+0 image\\s+37\\s+23\\s+rgb\\s+3\\s+8")))
        << list.toStdString();
    // The image is the object taken after the page's five and before the font.
    const QByteArray dict = Object(file, 10);
    EXPECT_TRUE(dict.contains(c.filter)) << dict.toStdString();
    EXPECT_EQ(StreamData(file, 10), rgb);
    if (c.method == cmFastest && c.compression == seFlate) {
      // zlib header, then a stored block: its type bits are 00.
      const QByteArray raw =
          RunProgram(QStringLiteral("qpdf"), {"--show-object=10", "--raw-stream-data", file}).Out;
      ASSERT_GE(raw.size(), 3);
      EXPECT_EQ(uchar(raw[0]), 0x78);
      EXPECT_EQ((uchar(raw[2]) >> 1) & 3, 0);
    }
  }
}

TEST_F(PdfFilter, FontFamiliesAndTheirCharacterSets) {
  auto family = [](const char* face, TFontStyles style) {
    TFont f;
    f.SetName(QLatin1String(face));
    f.SetStyle(style);
    return TLXRPDFFonts::FontFamily(f, 0);
  };
  EXPECT_EQ(family("Arial", {}), "Helvetica");
  EXPECT_EQ(family("Arial", {fsBold}), "Helvetica-Bold");
  EXPECT_EQ(family("Arial", {fsItalic}), "Helvetica-Oblique");
  EXPECT_EQ(family("Arial", {fsBold, fsItalic}), "Helvetica-BoldOblique");
  EXPECT_EQ(family("Courier New", {fsBold}), "Courier-Bold");
  EXPECT_EQ(family("Times New Roman", {fsBold, fsItalic}), "Times-BoldItalic");
  EXPECT_EQ(family("Tahoma", {fsBold, fsItalic}), "Times-Roman");
  EXPECT_EQ(family("Wingdings", {}), "ZapfDingbats");
  EXPECT_EQ(family("Arial Times", {}), "Times-Roman");
  EXPECT_EQ(TLXRPDFFonts::GetFontCharset(DEFAULT_CHARSET, 1251), 204);
  EXPECT_EQ(TLXRPDFFonts::GetFontCharset(DEFAULT_CHARSET, 1252), 0);
  EXPECT_EQ(TLXRPDFFonts::GetFontCharset(GREEK_CHARSET, 1251), GREEK_CHARSET);
  TLXRPDFFont f;
  f.BaseFont = QStringLiteral("Helvetica");
  EXPECT_TRUE(f.IsStandardFont());
  f.CharSet = 204;
  EXPECT_EQ(f.GetFontName(), "Helvetica-Russian");
  EXPECT_FALSE(f.IsStandardFont());
  f.CharSet = 0;
  f.BaseFont = QStringLiteral("Helvetica-Bold");
  EXPECT_FALSE(f.IsStandardFont());
  EXPECT_EQ(TLXRPDFFonts::DifferencesCount(HEBREW_CHARSET), 54);
  EXPECT_EQ(TLXRPDFFonts::DifferencesCount(RUSSIAN_CHARSET), 96);
  EXPECT_EQ(TLXRPDFFonts::DifferencesCount(GREEK_CHARSET), 72);
  EXPECT_EQ(TLXRPDFFonts::DifferencesCount(ANSI_CHARSET), 0);
}

TEST_F(PdfFilter, FontsShareEntriesAndShowTheirTexts) {
  filter.SetCompression(seASCIIHex);
  TPageBuilder page;
  page.Font(1, LogFont("Arial", -12))
      .Font(2, LogFont("Arial", -20))
      .Font(3,
            [] {
              TLogFontW f = LogFont("Arial", -12);
              f.Weight = 700;
              return f;
            }())
      .Select(1)
      .Text(50, 50, "small")
      .Select(2)
      .Text(50, 100, "large")
      .Select(3)
      .Text(50, 150, "bold");
  const QString file = Export({&page});
  const QString fonts = QString::fromUtf8(RunProgram(QStringLiteral("pdffonts"), {file}).Out);
  EXPECT_EQ(fonts.count("Helvetica-Bold"), 1) << fonts.toStdString();
  EXPECT_EQ(fonts.count(QRegularExpression("Helvetica\\s+Type 1")), 1) << fonts.toStdString();
  EXPECT_EQ(Text(file).trimmed().split('\n', Qt::SkipEmptyParts),
            (QStringList{"small", "large", "bold"}));
  // The font size is the em size in pixels, under the page's scale of 0.75.
  const QByteArray pdf = ReadAll(file);
  EXPECT_TRUE(pdf.contains("/F0 12 Tf")) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains("/F0 20 Tf"));
}

TEST_F(PdfFilter, CyrillicTextEmbedsTheFontProgramAndReadsBack) {
  filter.SetAnsiCodePage(1251);
  const QString text = QStringLiteral("Привет, мир! Ёж");
  TPageBuilder page;
  page.Font(1, LogFont("Arial", -16)).Select(1).Text(50, 50, text);
  const QString file = Export({&page});
  EXPECT_EQ(Text(file).trimmed(), text);
  const QString fonts = QString::fromUtf8(RunProgram(QStringLiteral("pdffonts"), {file}).Out);
  EXPECT_TRUE(fonts.contains(QRegularExpression("Helvetica\\s+TrueType\\s+Custom\\s+yes")))
      << fonts.toStdString();
  // Objects after the page's six: font 10, encoding 11, descriptor 12, program 13.
  const QByteArray font = Object(file, 10), encoding = Object(file, 11),
                   descriptor = Object(file, 12);
  EXPECT_TRUE(descriptor.contains("/FontName /Helvetica-Russian")) << descriptor.toStdString();
  EXPECT_TRUE(descriptor.contains("/FontFile2 13 0 R"));
  EXPECT_EQ(encoding.count("/afii") + encoding.count("/Euro"), 96) << encoding.toStdString();
  const auto program = TFontFile::ForFace(SubstituteFontFamily("Arial"), false, false);
  EXPECT_EQ(StreamData(file, 13), program->Data());
  EXPECT_TRUE(Object(file, 13).contains("/Length1 " + QByteArray::number(program->Data().size())));
  // The widths of codes 32 to 255 in the code page, in thousandths of the em.
  const QRegularExpressionMatch m =
      QRegularExpression("/Widths \\[ ([0-9 ]+) \\]").match(QString::fromLatin1(font));
  ASSERT_TRUE(m.hasMatch()) << font.toStdString();
  const QStringList widths = m.captured(1).split(' ', Qt::SkipEmptyParts);
  ASSERT_EQ(widths.size(), 224);
  const TCodePage& cp = *TCodePage::OfNumber(1251);
  for (int code : {32, int('A'), int('m'), 0xC0, 0xDF, 0xFF}) {
    SCOPED_TRACE(code);
    const int glyph = program->GlyphIndex(cp.Decode(uchar(code)).unicode());
    EXPECT_EQ(widths[code - 32].toInt(),
              qRound(program->GlyphAdvance(glyph) * 1000.0 / program->UnitsPerEm()));
  }
}

TEST_F(PdfFilter, SeparateFilesAreWholeDocuments) {
  TPageBuilder a, b;
  a.Text(50, 50, "first");
  b.Text(50, 50, "second");
  const QString last = Export({&a, &b}, true);
  EXPECT_EQ(Text(Dir.filePath("out0_0.pdf")).trimmed(), "first");
  EXPECT_EQ(Text(last).trimmed(), "second");
  EXPECT_TRUE(Info(last).contains(QRegularExpression("Pages:\\s+1\n")));
}

// A page drawn through the recorder, as report pages are made.
std::unique_ptr<TMetafile> Recorded(const std::function<void(TCanvas&)>& draw) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(kWidth);
  mf->SetHeight(kHeight);
  {
    TMetafileCanvas canvas(mf.get(), QStringLiteral("test"), QStringLiteral("page"));
    draw(canvas);
    canvas.Finish();
  }
  return mf;
}

// The page as pdftoppm renders it at 96 pixels per inch, without smoothing.
QImage RenderedPage(const QString& file, const QString& stem, int page = 1) {
  RunProgram(QStringLiteral("pdftoppm"),
             {"-r", "96", "-aa", "no", "-aaVector", "no", "-png", "-f", QString::number(page), "-l",
              QString::number(page), "-singlefile", file, stem});
  return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

TEST_F(PdfFilter, ShapesAndBarsArePaintedAsTheScreenPaintsThem) {
  // Bars as the barcode draws them (filled boxes without an outline), framed and filled
  // shapes, wide and dashed pens, a polygon and lines of every direction.
  const auto mf = Recorded([](TCanvas& c) {
    c.Brush()->SetColor(clBlack);
    for (int k = 0; k < 12; ++k) c.FillRect(TRect{100 + k * 6, 100, 100 + k * 6 + 2 + k % 3, 180});
    c.Pen()->SetColor(TColor(0x0000C0));
    c.Pen()->SetWidth(3);
    c.Brush()->SetColor(TColor(0x00C000));
    c.Rectangle(300, 100, 420, 180);
    c.Pen()->SetWidth(1);
    c.Brush()->SetColor(TColor(0xC00000));
    c.Ellipse(450, 100, 570, 180);
    c.RoundRect(600, 100, 720, 180, 30, 30);
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetStyle(psDash);
    c.Rectangle(100, 250, 300, 350);
    c.Pen()->SetStyle(psSolid);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(TColor(0x808000));
    c.Polygon({{400, 250}, {500, 350}, {300, 350}});
    c.Pen()->SetColor(clBlack);
    c.MoveTo(100, 400);
    c.LineTo(700, 400);
    c.LineTo(700, 500);
    c.LineTo(100, 420);
    c.Pen()->SetWidth(4);
    c.MoveTo(100, 550);
    c.LineTo(600, 650);
    // An invisible pen draws nothing, whatever the record says.
    c.Pen()->SetStyle(psClear);
    c.MoveTo(100, 700);
    c.LineTo(700, 700);
    // A hatched brush, below the part compared pixel by pixel (the tiles start elsewhere).
    c.Brush()->SetColor(TColor(0xFF0000));
    c.Brush()->SetStyle(bsDiagCross);
    c.Rectangle(100, 800, 300, 900);
  });
  const QString file = ExportPage(*mf, QStringLiteral("shapes.pdf"));

  QImage screen(kWidth, kHeight, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter painter(&screen);
    PlayMetafile(*mf, painter, QRectF(0, 0, kWidth, kHeight));
  }
  const QImage pdf = RenderedPage(file, Dir.filePath(QStringLiteral("shapes")));
  ASSERT_EQ(pdf.size(), screen.size());
  // Every pixel the screen sets is set in the PDF in its colour; where two rasterizers put the
  // edge of a curve or a slanted line a pixel apart, the colour is found next to it.
  auto close = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <=
           24;
  };
  auto near = [&](const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (image.valid(x + dx, y + dy) && close(image.pixel(x + dx, y + dy), colour)) return true;
    return false;
  };
  qint64 inked = 0, differing = 0;
  for (int y = 0; y < 760; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const QRgb a = screen.pixel(x, y), b = pdf.pixel(x, y);
      if (a == qRgb(255, 255, 255) && b == a) continue;
      ++inked;
      if (!close(a, b) && (!near(screen, x, y, b) || !near(pdf, x, y, a))) ++differing;
    }
  EXPECT_GT(inked, 20000);
  EXPECT_LT(differing, inked / 100) << differing << " of " << inked;
  // Each bar keeps its own width, the gaps stay white.
  for (int k = 0; k < 12; ++k) {
    const int left = 100 + k * 6, width = 2 + k % 3;
    for (int x = left; x < left + width; ++x) EXPECT_EQ(pdf.pixel(x, 140), qRgb(0, 0, 0)) << x;
    if (width < 6) {
      EXPECT_EQ(pdf.pixel(left + width, 140), qRgb(255, 255, 255)) << left;
    }
  }
  EXPECT_EQ(pdf.pixel(360, 140), qRgb(0, 0xC0, 0));  // the brush inside the frame
  EXPECT_EQ(pdf.pixel(301, 140), qRgb(0xC0, 0, 0));  // the 3-pixel frame, in the pen's colour
  EXPECT_EQ(pdf.pixel(400, 700), qRgb(255, 255, 255));
  // The hatch: lines of the brush's colour over about a quarter of the box, gaps left blank
  // (or nearly: the reader smooths the tile's edges).
  for (const QImage* image : {static_cast<const QImage*>(&screen), &pdf}) {
    int lines = 0, blank = 0;
    for (int y = 810; y < 890; ++y)
      for (int x = 110; x < 290; ++x) {
        const QRgb p = image->pixel(x, y);
        lines += qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) > 192;
        blank += qRed(p) > 160 && qGreen(p) > 160;
      }
    EXPECT_GT(lines, 180 * 80 / 8) << (image == &pdf ? "pdf" : "screen");
    EXPECT_GT(blank, 180 * 80 / 2) << (image == &pdf ? "pdf" : "screen");
  }
}

TEST_F(PdfFilter, TransfersWithoutAPictureFillWithTheBrushOrLeaveThePageAsItIs) {
  // A pattern copy in the selected brush's colour, and an inversion over a black picture,
  // which has no colour of its own: the picture stays as it is, not covered by a white box.
  TPageBuilder page;
  TLogBrush red;
  red.Color = TColor(0x0000FF);
  EmfAppendCreateBrushIndirect(page.Records, 2, red);
  page.Select(2);
  auto blit = [&page](int x, int y, quint32 rop) {
    TEmrBitBlt b;
    b.Bounds = {x, y, x + 49, y + 49};
    b.xDest = x;
    b.yDest = y;
    b.cxDest = b.cyDest = 50;
    b.Rop = rop;
    b.Append(page.Records);
  };
  blit(100, 100, PATCOPY);
  page.Picture(300, 100, 50, 50, QByteArray(50 * 50 * 3, '\0'));
  blit(300, 100, cmDstInvert);
  const QString file = Export({&page});
  const QImage image = RenderedPage(file, Dir.filePath(QStringLiteral("blits")));
  EXPECT_EQ(image.pixel(125, 125), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(325, 125), qRgb(0, 0, 0));
}

TEST_F(PdfFilter, EveryScriptReadsBackThroughEmbeddedSubsets) {
  // Names no standard encoding holds together, in the report's usual face; the Chinese one
  // from the fallback face.
  const QStringList names = {QStringLiteral("Олександр Коваленко"),
                             QStringLiteral("Łukasz Żółkiewski"),
                             QStringLiteral("Γιώργος Παπαδόπουλος"), QStringLiteral("王秀英"),
                             QStringLiteral("Kraków – Київ 中文 Αθήνα")};
  TPageBuilder page;
  page.Font(1, LogFont("Arial", -16)).Select(1);
  for (int k = 0; k < names.size(); ++k) page.Text(50, 50 + 40 * k, names[k]);
  page.Text(50, 300, "Plain Latin");
  const QString file = Export({&page});
  EXPECT_EQ(Text(file).trimmed().split('\n', Qt::SkipEmptyParts),
            names + QStringList{"Plain Latin"});
  const QString fonts = QString::fromUtf8(RunProgram(QStringLiteral("pdffonts"), {file}).Out);
  // Liberation Sans and the fallback face as subsets, the Latin text in the standard font.
  EXPECT_EQ(fonts.count(QRegularExpression("CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes")), 2)
      << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QRegularExpression("\\+LiberationSans\\s"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QRegularExpression("\\+DroidSansFallback"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QRegularExpression("Helvetica\\s+Type 1"))) << fonts.toStdString();
  // The glyphs are drawn: every line has ink where it was written.
  const QImage image = RenderedPage(file, Dir.filePath(QStringLiteral("names")));
  for (int k = 0; k < names.size(); ++k) {
    int ink = 0;
    for (int y = 50 + 40 * k; y < 70 + 40 * k; ++y)
      for (int x = 50; x < 400; ++x) ink += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(ink, 60) << k;
  }
  // The subset holds the glyphs shown, not the whole face.
  const auto face = TFontFile::ForFace(SubstituteFontFamily("Arial"), false, false);
  EXPECT_LT(ReadAll(file).size(), face->Data().size() / 4);
}

TEST_F(PdfFilter, CharactersTheFaceLacksAreMeasuredInTheFallbackFace) {
  const auto metrics = TFontMetrics::Get(QStringLiteral("Arial"), -20, {});
  ASSERT_EQ(metrics->File().GlyphIndex(U'中'), 0);
  const auto fallback = FallbackFontFile(U'中');
  ASSERT_TRUE(fallback);
  EXPECT_EQ(metrics->CharWidth(U'中'), qRound(fallback->GlyphAdvance(fallback->GlyphIndex(U'中')) *
                                              20.0 / fallback->UnitsPerEm()));
  EXPECT_GT(metrics->CharWidth(U'中'), 15);
  // Characters of the face keep the face's widths.
  EXPECT_EQ(metrics->CharWidth(U'Ж'),
            qRound(metrics->File().GlyphAdvance(metrics->File().GlyphIndex(U'Ж')) * 20.0 /
                   metrics->File().UnitsPerEm()));
}

TEST_F(PdfFilter, APictureOnEveryPageIsStoredOnceAndPagesNameOnlyWhatTheyUse) {
  constexpr int kPages = 1000;
  QByteArray logo;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) logo.append(char(x * 2)).append(char(y * 5)).append(char(x ^ y));
  TPageBuilder withLogo, plain;
  withLogo.Picture(20, 20, 100, 50, logo).Text(200, 40, "Invoice");
  plain.Font(1, LogFont("Courier New", -12)).Select(1).Text(200, 40, "Notes");
  std::vector<const TPageBuilder*> pages(kPages, &withLogo);
  pages[1] = &plain;
  const QString file = Export(pages);
  EXPECT_LT(QFileInfo(file).size(), qint64(kPages) * 4096);
  const QString images =
      QString::fromUtf8(RunProgram(QStringLiteral("pdfimages"), {"-list", file}).Out);
  // One object for all pages that show it.
  const QRegularExpression row(
      "\\n\\s*(\\d+)\\s+\\d+ image\\s+100\\s+50\\s+rgb\\s+3\\s+8\\s+image\\s+no\\s+(\\d+)\\s+0\\s");
  QSet<QString> objects;
  int rows = 0;
  for (auto it = row.globalMatch(images); it.hasNext(); ++rows)
    objects.insert(it.next().captured(2));
  EXPECT_EQ(rows, kPages - 1) << images.left(400).toStdString();
  EXPECT_EQ(objects.size(), 1);
  // The plain page lists its own font only, and no picture.
  const QString fonts =
      QString::fromUtf8(RunProgram(QStringLiteral("pdffonts"), {"-f", "2", "-l", "2", file}).Out);
  EXPECT_TRUE(fonts.contains("Courier")) << fonts.toStdString();
  EXPECT_FALSE(fonts.contains("Helvetica")) << fonts.toStdString();
  EXPECT_FALSE(RunProgram(QStringLiteral("pdfimages"), {"-list", "-f", "2", "-l", "2", file})
                   .Out.contains(" image "));
  EXPECT_EQ(Text(file, {"-f", "2", "-l", "2"}).trimmed(), "Notes");
}

TEST_F(PdfFilter, TheSameReportGivesTheSameBytes) {
  TClockOverride clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
  QByteArray logo(30 * 20 * 3, '\x40');
  TPageBuilder page;
  page.Picture(10, 10, 30, 20, logo).Text(50, 50, QStringLiteral("Київ 中文 and Łódź"));
  page.Rectangle(10, 100, 200, 150);
  const QByteArray first = ReadAll(Export({&page}));
  const QByteArray second = ReadAll(Export({&page}));
  EXPECT_EQ(first, second);
  const QString info = Info(Dir.filePath(QStringLiteral("out.pdf")));
  EXPECT_TRUE(info.contains(QRegularExpression("CreationDate:\\s+Sat Mar 14 09:26:53 2026")))
      << info.toStdString();
  EXPECT_TRUE(first.contains("/CreationDate (D:20260314092653)"));
  EXPECT_TRUE(first.contains("/ID [<"));
}

TEST_F(PdfFilter, PagesHaveThePaperSizeInPoints) {
  struct Case {
    int width, height;
    const char* size;
  } cases[] = {{793, 1122, "595.28 x 841.89 pts (A4)"},
               {1122, 793, "841.89 x 595.28 pts (A4)"},
               {816, 1056, "612 x 792 pts (letter)"},
               {800, 1000, "600 x 750 pts"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TPageBuilder page;
    page.Text(96, 96, "Top");
    const QString file = ExportPage(*page.Metafile(c.width, c.height), QStringLiteral("paper.pdf"));
    EXPECT_TRUE(Info(file).contains(QString::fromLatin1(c.size))) << Info(file).toStdString();
    // The text keeps its distance from the sheet's top: an inch.
    const QString bbox = Text(file, {"-bbox"});
    const QRegularExpressionMatch m =
        QRegularExpression("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"").match(bbox);
    ASSERT_TRUE(m.hasMatch()) << bbox.toStdString();
    EXPECT_NEAR(m.captured(2).toDouble(), 72.0, 3.0);
  }
}

TEST_F(PdfFilter, IsRegistered) {
  EXPECT_EQ(GetLXRExportClass(QStringLiteral("TLXRExportToPDF")), &TLXRExportToPDF::StaticClass());
}

}  // namespace
}  // namespace lxr::test
