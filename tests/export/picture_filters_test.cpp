/*
 * Tests the picture export filters (EMF, WMF, BMP and TIFF) by preparing a small report of
 * coloured squares, exporting it through each filter and reading the results back. TPicturePages
 * draws each page with a title and a square whose colour depends on its bar and page, and
 * SquarePixel samples the middle of a square so that a rendered or loaded picture can be checked
 * page by page. The PictureFilters fixture prepares three pages in SetUp, and its Export helper
 * picks every page and calls ExportTo into a temporary folder, as one picture or as one file per
 * page. Further tests cover the size limits that refuse a picture before it is made, the published
 * settings, outside tools reading the files, and the command-line program.
 */
#include "export/picture_filters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include "engine/print_base.h"
#include "export/startup.h"
#include "platform/core/propaccess.h"
#include "platform/core/strings.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/tiff_writer.h"
#include "platform/graphics/wmf_converter.h"
#include "tests/export/export_fixture.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr {
namespace {

using test::HaveTools;
using test::RunTool;

// Each page: a title naming it and a square in a colour of its own.
const QRgb kPageColors[] = {qRgb(200, 30, 30), qRgb(30, 160, 30), qRgb(30, 30, 200),
                            qRgb(200, 200, 0)};
// The square's middle, which SquarePixel samples, is at x = 100 + 50 = 150 and y = 200 + 50 = 250
// on every page.
constexpr int kSquareLeft = 100, kSquareTop = 200, kSquareSide = 100;

// Takes a zero-based page and shows it one-based: page 0 gives "Picture page 1". Tests look for
// one page's title and not another's to tell the pages in a file apart.
QString PageTitle(int page) {
  return QStringLiteral("Picture page %1").arg(page + 1);
}

// A report made in code rather than loaded from a template: FBars runs of FPages pages, each with
// its title at (60, 60) and one filled square.
class TPicturePages : public TLXPrintComponent {
 public:
  // Bar b's page p has the square colour kPageColors[(b * pages + p) % 4].
  explicit TPicturePages(int pages, int bars = 1)
      : TLXPrintComponent(nullptr), FPages(pages), FBars(bars) {
    SetAnimatedStatus(false);
  }
  // The whole run lies between one BeginDoc and one EndDoc, so the store holds every bar's pages
  // when PrepareReport returns.
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    for (int bar = 0; bar < FBars; ++bar)
      for (int page = 0; page < FPages; ++page) {
        // The argument is true only on the first page of each bar after the first. For two bars of
        // two pages the calls pass false, false, true, false, and BarsStandSideBySide expects that
        // run to report two pages laid out in two columns.
        NewPage(bar > 0 && page == 0);
        TMetafileCanvas* canvas = MFCanvas();
        canvas->Font()->SetName(QStringLiteral("Arial"));
        canvas->Font()->SetSize(16);
        canvas->TextOut(60, 60, PageTitle(page));
        // The colour index runs on across bars and wraps every four pages. For two pages a bar,
        // bar 1 page 0 gives (1 * 2 + 0) % 4 = 2, the blue entry.
        const QRgb c = kPageColors[(bar * FPages + page) % 4];
        // The QRgb is split into its components because the brush takes an RGBColor.
        canvas->Brush()->SetColor(RGBColor(qRed(c), qGreen(c), qBlue(c)));
        canvas->FillRect(
            Rect(kSquareLeft, kSquareTop, kSquareLeft + kSquareSide, kSquareTop + kSquareSide));
      }
    EndDoc();
  }
  // Both sizes are read from the first page of the first bar, so they are only valid after
  // Prepare, and the tests take every page to be this size.
  int PageWidth() const { return GetPage(0, 0)->PageWidth(); }
  int PageHeight() const { return GetPage(0, 0)->PageHeight(); }

 private:
  int FPages, FBars;
};

// The colour inside page `page`'s square when the pages stand one under the other.
QRgb SquarePixel(const QImage& image, int page, int pageHeight) {
  // The mask drops the alpha byte so the value compares equal to the masked kPageColors entries.
  // For page 2 the sample is at (150, 2h + 250).
  return image.pixel(kSquareLeft + kSquareSide / 2,
                     pageHeight * page + kSquareTop + kSquareSide / 2) &
         0xFFFFFFu;
}

class PictureFilters : public test::ExportFixture {
 protected:
  // Each test starts with a usable temporary folder and the three pages already prepared.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Pages.Prepare();
    ASSERT_EQ(Pages.NumPages(), 3);
  }
  // Every page through the filter into `name` (or one file per page after it).
  QString Export(const QString& name, const TClass& filter, bool separate = false,
                 TLXPrintComponent* pages = nullptr) {
    // Page numbers are one-based strings, "1" to NumPages(), so every page is exported.
    TStringList chosen;
    if (!pages) pages = &Pages;
    for (int i = 1; i <= pages->NumPages(); ++i) chosen.Add(QString::number(i));
    // With separate set, the tests expect this name itself never to be written, only the per-page
    // files that PageFile names.
    const QString out = Dir.filePath(name);
    pages->ExportTo(out, separate, &chosen, &filter);
    return out;
  }
  QString PageFile(const QString& file, int page) const {
    // The page is zero-based as the tests use it: the last of thirty pages is PageFile(file, 29).
    return LXRSeparatePageFileName(file, page, 0);
  }
  static QImage Rendered(const TMetafile& mf) {
    // A white background stands for paper, so whatever the metafile leaves unpainted reads back as
    // white.
    QImage image(mf.Width(), mf.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlayMetafile(mf, painter, QRectF(0, 0, mf.Width(), mf.Height()));
    return image;
  }
  static QImage LoadBmp(const QString& file) {
    TBitmap bitmap;
    bitmap.LoadFromFile(file);
    return bitmap.Image();
  }

  // Every file written by a test lies in this folder and goes with it when the fixture is
  // destroyed.
  QTemporaryDir Dir;
  // Three pages in one bar, checked again in SetUp.
  TPicturePages Pages{3};
};

TEST_F(PictureFilters, AllPagesInOneMetafileStandOneUnderTheOther) {
  const int w = Pages.PageWidth(), h = Pages.PageHeight();
  // The same checks run for both metafile filters; the trace names the one that failed.
  for (const TClass* filter : {&TLXRExportToEMF::StaticClass(), &TLXRExportToWMF::StaticClass()}) {
    SCOPED_TRACE(filter->ClassName().toStdString());
    const QString out =
        Export(QStringLiteral("all.") + filter->ClassName().right(3).toLower(), *filter);
    TMetafile mf;
    mf.LoadFromFile(out);
    // One picture of all pages is one page wide and three pages tall, with page k starting at y =
    // k * h.
    EXPECT_EQ(mf.Width(), w);
    EXPECT_EQ(mf.Height(), 3 * h);
    const QImage image = Rendered(mf);
    for (int page = 0; page < 3; ++page)
      EXPECT_EQ(SquarePixel(image, page, h), kPageColors[page] & 0xFFFFFFu) << page;
  }
}

TEST_F(PictureFilters, TheWmfFilterWritesAPlaceableMetafileTheEmfFilterAnEnhancedOne) {
  const QByteArray emf =
      test::ReadAll(Export(QStringLiteral("p.emf"), TLXRExportToEMF::StaticClass()));
  const QByteArray wmf =
      test::ReadAll(Export(QStringLiteral("p.wmf"), TLXRExportToWMF::StaticClass()));
  // An enhanced metafile header is 88 bytes; its first record type is 1 and its signature sits at
  // byte offset 40.
  ASSERT_GE(emf.size(), 88);
  EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData()), 1u);  // EMR_HEADER
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
  // A placeable WMF header is 22 bytes and begins with the placeable key.
  ASSERT_GE(wmf.size(), 22);
  EXPECT_EQ(qFromLittleEndian<quint32>(wmf.constData()), kWmfPlaceableKey);
  EXPECT_NO_THROW(ReadWmf(wmf));
  // The placeable box is the whole surface at 96 units an inch.
  const TWmfFile parsed = ReadWmf(wmf);
  // The parsed header gives the units per inch and the bounding box, which must cover all three
  // stacked pages.
  EXPECT_EQ(parsed.Inch, 96);
  EXPECT_EQ(parsed.Right - parsed.Left, Pages.PageWidth());
  EXPECT_EQ(parsed.Bottom - parsed.Top, 3 * Pages.PageHeight());
}

TEST_F(PictureFilters, OneFilePerPageHoldsThatPageOnly) {
  const int w = Pages.PageWidth(), h = Pages.PageHeight();
  const QString emf = Export(QStringLiteral("sep.emf"), TLXRExportToEMF::StaticClass(), true);
  const QString bmp = Export(QStringLiteral("sep.bmp"), TLXRExportToBMP::StaticClass(), true);
  // Neither named file exists; only the numbered per-page files do.
  EXPECT_FALSE(QFile::exists(emf));
  EXPECT_FALSE(QFile::exists(bmp));
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    TMetafile mf;
    mf.LoadFromFile(PageFile(emf, page));
    EXPECT_EQ(mf.Height(), h);
    // Each per-page file holds a single page, so its square is sampled as page 0 of a picture one
    // page tall.
    EXPECT_EQ(SquarePixel(Rendered(mf), 0, h), kPageColors[page] & 0xFFFFFFu);
    const QImage image = LoadBmp(PageFile(bmp, page));
    EXPECT_EQ(image.size(), QSize(w, h));
    EXPECT_EQ(SquarePixel(image, 0, h), kPageColors[page] & 0xFFFFFFu);
  }
}

TEST_F(PictureFilters, AllPagesInOneBitmap) {
  const QImage image = LoadBmp(Export(QStringLiteral("all.bmp"), TLXRExportToBMP::StaticClass()));
  const int h = Pages.PageHeight();
  ASSERT_EQ(image.size(), QSize(Pages.PageWidth(), 3 * h));
  for (int page = 0; page < 3; ++page)
    EXPECT_EQ(SquarePixel(image, page, h), kPageColors[page] & 0xFFFFFFu) << page;
  // Outside the squares the pages are white.
  EXPECT_EQ(image.pixel(5, h + 150) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(PictureFilters, BarsStandSideBySide) {
  // Two bars of two pages each, with colours blue-free for bar 0 and blue then yellow for bar 1.
  TPicturePages bars(2, 2);
  bars.Prepare();
  ASSERT_EQ(bars.NumPages(), 2);
  const int w = bars.PageWidth(), h = bars.PageHeight();
  const QString emf =
      Export(QStringLiteral("bars.emf"), TLXRExportToEMF::StaticClass(), false, &bars);
  TMetafile mf;
  mf.LoadFromFile(emf);
  const QImage fromEmf = Rendered(mf);
  const QImage fromBmp =
      LoadBmp(Export(QStringLiteral("bars.bmp"), TLXRExportToBMP::StaticClass(), false, &bars));
  for (const QImage& image : {fromEmf, fromBmp}) {
    // Bars become columns and pages rows, so the picture is two pages wide and two tall.
    ASSERT_EQ(image.size(), QSize(2 * w, 2 * h));
    for (int bar = 0; bar < 2; ++bar)
      for (int page = 0; page < 2; ++page)
        EXPECT_EQ(image.pixel(bar * w + kSquareLeft + 5, page * h + kSquareTop + 5) & 0xFFFFFFu,
                  kPageColors[bar * 2 + page] & 0xFFFFFFu)
            << bar << " " << page;
  }
}

TEST_F(PictureFilters, BitmapSettingsReachThePicture) {
  // pfDevice gives 24 bits a pixel unless Monochrome is set, which gives 1.
  struct Case {
    TPixelFormat Format;
    bool Monochrome;
    int Bits;
  } cases[] = {{pfDevice, false, 24},
               {pfDevice, true, 1},
               {pf4bit, false, 4},
               {pf8bit, false, 8},
               {pf32bit, false, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bits);
    // Only the TIFF filter is built; StartExport makes its bitmap and EndExport ends the export
    // before the next case.
    TLXRExportToTIFF filter(nullptr);
    filter.SetPixelFormat(c.Format);
    filter.SetMonochrome(c.Monochrome);
    filter.intPageWidth = filter.intTotalWidth = 40;
    filter.intPageHeight = filter.intTotalHeight = 30;
    filter.StartExport();
    ASSERT_NE(filter.Bitmap(), nullptr);
    EXPECT_EQ(filter.Bitmap()->Monochrome(), c.Monochrome);
    EXPECT_EQ(GetDIBits(*filter.Bitmap()).BitCount, c.Bits);
    filter.EndExport();
  }
  // The published settings, with their initial values.
  TLXRExportToBMP bmp(nullptr);
  EXPECT_EQ(GetEnumProp(bmp, "HandleType"), QStringLiteral("bmDIB"));
  EXPECT_EQ(GetEnumProp(bmp, "PixelFormat"), QStringLiteral("pfDevice"));
  EXPECT_EQ(GetEnumProp(bmp, "TransparentMode"), QStringLiteral("tmAuto"));
  EXPECT_EQ(GetOrdProp(bmp, "TransparentColor"), clBlack);
}

TEST_F(PictureFilters, PicturesBeyondTheirLimitsAreRefusedBeforeAnythingIsMade) {
  // BMP height passes at 30000 and is refused at 30001; TIFF is refused at width 30001 and at 8200
  // x 8200 = 67,240,000 pixels; WMF passes at 32767, the largest signed 16-bit value, and is
  // refused at 32768; EMF accepts a height of 200000.
  struct Case {
    const TClass* Filter;
    int Width, Height;
    bool Refused;
  } cases[] = {
      {&TLXRExportToBMP::StaticClass(), 800, 30000, false},
      {&TLXRExportToBMP::StaticClass(), 800, 30001, true},
      {&TLXRExportToTIFF::StaticClass(), 30001, 10, true},
      {&TLXRExportToTIFF::StaticClass(), 8200, 8200, true},  // more pixels than a bitmap holds
      {&TLXRExportToWMF::StaticClass(), 800, 32767, false},
      {&TLXRExportToWMF::StaticClass(), 800, 32768, true},
      {&TLXRExportToEMF::StaticClass(), 800, 200000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filter->ClassName().toStdString() + " " + std::to_string(c.Height));
    // The unique_ptr owns the filter so it is freed on every path, including after a refusal.
    std::unique_ptr<TComponent> made(c.Filter->CreateComponent(nullptr));
    auto* filter = static_cast<TLXRExportToEMF*>(made.get());
    filter->intPageWidth = filter->intTotalWidth = c.Width;
    filter->intPageHeight = filter->intTotalHeight = c.Height;
    if (c.Refused) {
      try {
        // StartExport must throw before returning; reaching the next line means the size was
        // accepted.
        filter->StartExport();
        ADD_FAILURE() << "not refused";
      } catch (const ELXRExportError& e) {
        // The message tells the user to export one file per page, and Field names that setting.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("export one file per page")))
            << e.Message().toStdString();
        // The setting that helps, for a program to say how its users ask for it.
        EXPECT_EQ(e.Field(), QLatin1String(kOneFilePerPageSetting));
      }
      // After a refusal neither a picture nor, for a bitmap filter, a bitmap may exist.
      EXPECT_EQ(filter->Picture(), nullptr);
      // ObjectAs gives null for filters that are not a TLXRExportToBMP, so only those are asked
      // for their bitmap.
      if (auto* bmp = ObjectAs<TLXRExportToBMP>(filter)) {
        EXPECT_EQ(bmp->Bitmap(), nullptr);
      }
    } else {
      // Only the metafile is made at once; the bitmap below its limit would be, too, but is
      // not worth allocating here.
      if (!ObjectAs<TLXRExportToBMP>(filter)) {
        EXPECT_NO_THROW(filter->StartExport());
        filter->EndExport();
      }
    }
  }
}

TEST_F(PictureFilters, TheTiffOfThePagesHasTheBitmapsPixels) {
  // Missing tools fail the test instead of skipping it.
  if (!HaveTools({"tiffinfo", "tiffcmp", "convert"}))
    FAIL() << "tiffinfo, tiffcmp or convert is not installed";
  const QString bmp = Export(QStringLiteral("all.bmp"), TLXRExportToBMP::StaticClass());
  // Both exports hold the same three stacked pages, so their pixels can be compared.
  const QString tiff = Export(QStringLiteral("all.tif"), TLXRExportToTIFF::StaticClass());
  const QString info = RunTool(QStringLiteral("tiffinfo"), {tiff});
  EXPECT_TRUE(info.contains(QStringLiteral("Image Width: %1 Image Length: %2")
                                .arg(Pages.PageWidth())
                                .arg(3 * Pages.PageHeight())))
      << info.toStdString();
  // The resolution the pages were drawn at, so that an A4 page prints 210 mm wide.
  EXPECT_TRUE(info.contains(QStringLiteral("Resolution: 96, 96 pixels/inch"))) << info.toStdString();
  const QString reference = Dir.filePath(QStringLiteral("reference.tif"));
  // The reference TIFF is made from the BMP export without compression, at 96 pixels an inch, with
  // a strip height large enough to keep the whole picture in one strip.
  RunTool(QStringLiteral("convert"),
          {bmp, QStringLiteral("-compress"), QStringLiteral("none"), QStringLiteral("-density"),
           QStringLiteral("96"), QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
           QStringLiteral("-define"), QStringLiteral("tiff:rows-per-strip=100000"), reference});
  QProcess p;
  p.start(QStringLiteral("tiffcmp"), {tiff, reference});
  // tiffcmp exits with 0 only when it finds no difference; the first 2000 bytes of its output
  // explain a failure.
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().left(2000).toStdString();
}

TEST_F(PictureFilters, OutsideProgramsOpenThePictures) {
  if (!HaveTools({"emf2svg-conv", "identify"}))
    FAIL() << "emf2svg-conv or identify is not installed";
  const int w = Pages.PageWidth(), h = Pages.PageHeight();
  const QString emf = Export(QStringLiteral("all.emf"), TLXRExportToEMF::StaticClass());
  const QString svg = Dir.filePath(QStringLiteral("all.svg"));
  // The SVG made from the EMF must keep every page title as text.
  RunTool(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg});
  const QByteArray svgText = test::ReadAll(svg);
  for (int page = 0; page < 3; ++page) EXPECT_TRUE(svgText.contains(PageTitle(page).toUtf8()));

  const QString wmf = Export(QStringLiteral("all.wmf"), TLXRExportToWMF::StaticClass());
  const QString bmp = Export(QStringLiteral("all.bmp"), TLXRExportToBMP::StaticClass());
  // The Windows metafile's units are pixels at 96 an inch.
  EXPECT_TRUE(
      RunTool(QStringLiteral("identify"), {QStringLiteral("-density"), QStringLiteral("96"), wmf})
          .contains(QStringLiteral("WMF %1x%2 ").arg(w).arg(3 * h)));
  EXPECT_TRUE(RunTool(QStringLiteral("identify"), {bmp})
                  .contains(QStringLiteral("BMP3 %1x%2 ").arg(w).arg(3 * h)));
}

TEST_F(PictureFilters, LibreOfficeShowsThePagesTexts) {
  if (!HaveTools({"soffice", "pdftotext"})) FAIL() << "LibreOffice or pdftotext is missing";
  // Each filter writes one file per page; only the second page's files (index 1) are converted.
  const QString emf = Export(QStringLiteral("lo_emf.emf"), TLXRExportToEMF::StaticClass(), true);
  const QString wmf = Export(QStringLiteral("lo_wmf.wmf"), TLXRExportToWMF::StaticClass(), true);
  const QString bmp = Export(QStringLiteral("lo_bmp.bmp"), TLXRExportToBMP::StaticClass(), true);
  const QString pdfs = Dir.filePath(QStringLiteral("pdf"));
  QDir().mkpath(pdfs);
  const QStringList files{PageFile(emf, 1), PageFile(wmf, 1), PageFile(bmp, 1)};
  test::ConvertToPdfWithLibreOffice(files, pdfs, Dir.filePath(QStringLiteral("profile")));
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    // LibreOffice names each PDF after its input file with the .pdf extension.
    const QString pdf = QDir(pdfs).filePath(QFileInfo(file).completeBaseName() + ".pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Metafiles keep their text, so the PDF must hold the second page's title and not the first's.
    if (!file.endsWith(QLatin1String(".bmp"))) {
      EXPECT_TRUE(text.contains(PageTitle(1))) << text.toStdString();
      EXPECT_FALSE(text.contains(PageTitle(0))) << text.toStdString();
    } else if (HaveTools({"pdfimages"})) {
      // The bitmap is in the PDF as one picture of the page's pixels.
      const QString images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
      // The bitmap has no text, so pdfimages must list an image of exactly one page's width and
      // height.
      EXPECT_TRUE(images.contains(QRegularExpression(
          QStringLiteral("\\s%1\\s+%2\\s").arg(Pages.PageWidth()).arg(Pages.PageHeight()))))
          << images.toStdString();
    }
  }
}

TEST_F(PictureFilters, RegisteredAndWrittenByTheProgram) {
  const std::vector<TLXRRegisterExport>* exports = LXRExports();
  ASSERT_NE(exports, nullptr);
  for (auto [name, ext] :
       {std::pair{"TLXRExportToEMF", "EMF"}, std::pair{"TLXRExportToWMF", "WMF"},
        std::pair{"TLXRExportToBMP", "BMP"}, std::pair{"TLXRExportToTIFF", "TIFF"}}) {
    // Each class must be in the export registry with its file extension, and findable by name.
    const auto it = std::find_if(
        exports->begin(), exports->end(),
        [&](const TLXRRegisterExport& e) { return e.ExportClassName == QLatin1String(name); });
    ASSERT_NE(it, exports->end()) << name;
    EXPECT_EQ(it->FileExtension, QLatin1String(ext));
    EXPECT_NE(GetLXRExportClass(QLatin1String(name)), nullptr);
  }

  // Thirty pages: one picture of all of them is too tall for a Windows metafile.
  TPicturePages many(30);
  // The thirty pages are saved as a prepared-report file for the program to export.
  many.Prepare();
  const QString lrp = Dir.filePath(QStringLiteral("many.lrp"));
  TStringList all;
  for (int i = 1; i <= many.NumPages(); ++i) all.Add(QString::number(i));
  many.SavePreparedPages(lrp, false, &all);
  // Pages 1-2 fit under every filter's limits, so each export must succeed and leave its file.
  for (const QString ext : {"emf", "wmf", "bmp", "tif"}) {
    SCOPED_TRACE(ext.toStdString());
    const QString out = Dir.filePath(QStringLiteral("two.") + ext);
    const test::TRun run = test::Lxreport({QStringLiteral("export"), lrp, QStringLiteral("-o"), out,
                                           QStringLiteral("--pages"), QStringLiteral("1-2")});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
  }
  const QString tooTall = Dir.filePath(QStringLiteral("all.wmf"));
  // All thirty pages in one WMF exceed its height limit: the program must fail, name --separate
  // and leave no file.
  const test::TRun run =
      test::Lxreport({QStringLiteral("export"), lrp, QStringLiteral("-o"), tooTall});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("export one file per page (--separate)")))
      << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(tooTall));
  // The same for a bitmap of every page (61) written while the template is prepared.
  const QString tooLarge = Dir.filePath(QStringLiteral("all.tif"));
  const test::TRun tiff = test::Lxreport(
      {QStringLiteral("export"), QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"),
       QStringLiteral("--db"), QStringLiteral(LXR_DEMO_DB), QStringLiteral("-o"), tooLarge});
  // The status must be exactly 1, for a refused export of a template prepared from the demo
  // database.
  EXPECT_EQ(tiff.Status, 1);
  EXPECT_TRUE(tiff.Err.contains(QStringLiteral("export one file per page (--separate)")))
      << tiff.Err.toStdString();
  EXPECT_FALSE(QFile::exists(tooLarge));
  // With --separate the same thirty pages succeed, down to the file of page index 29.
  const test::TRun separate = test::Lxreport(
      {QStringLiteral("export"), lrp, QStringLiteral("-o"), tooTall, QStringLiteral("--separate")});
  EXPECT_EQ(separate.Status, 0) << separate.Err.toStdString();
  EXPECT_TRUE(QFile::exists(PageFile(tooTall, 29)));
}

}  // namespace
}  // namespace lxr

namespace lxr {
namespace {

// Prepared-report files whose page metafiles claim frames of millions of pixels while their
// pages are small: the page's picture is refused by the limits of the whole picture, naming
// the page, before anything of that size is made.
const char* const kHugeFramePages[] = {"bigframe-5m.lrp", "bigframe-20m.lrp",
                                       "oom-bmp-page-image-from-metafile-frame.lrp"};

// The prepared-report files are looked up in the export folder of the test data directory.
QString HugeFramePage(const char* name) {
  return QDir(QStringLiteral(LXR_TEST_DATA_DIR "/export")).filePath(QLatin1String(name));
}

TEST_F(PictureFilters, APageWhoseFrameClaimsTooManyPixelsIsRefusedByName) {
  // Each prepared-report file goes through both bitmap filters; each is loaded afresh into its own
  // store.
  for (const char* name : kHugeFramePages) {
    for (const TClass* filter : {&TLXRExportToBMP::StaticClass(), &TLXRExportToTIFF::StaticClass()}) {
      SCOPED_TRACE(std::string(name) + " " + filter->ClassName().toStdString());
      TLXPrintComponent pages(nullptr);
      pages.SetAnimatedStatus(false);
      pages.LoadPreparedReport(HugeFramePage(name));
      try {
        // The output is named huge.bmp even for the TIFF filter; the name only serves to check
        // that no file is left.
        Export(QStringLiteral("huge.bmp"), *filter, false, &pages);
        ADD_FAILURE() << "not refused";
      } catch (const ELXRExportError& e) {
        // The refusal names the page and bar that are too large and comes from ExportTo.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Page 1 (bar 1) of "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("too large"))) << e.Message().toStdString();
      }
      EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("huge.bmp"))));
    }
  }
}

TEST_F(PictureFilters, TheProgramRefusesAPageTooLargeInOneLine) {
  for (const char* name : kHugeFramePages) {
    SCOPED_TRACE(name);
    const QString out = Dir.filePath(QStringLiteral("x.bmp"));
    const test::TRun run =
        test::Lxreport({QStringLiteral("export"), HugeFramePage(name), QStringLiteral("-o"), out});
    EXPECT_EQ(run.Status, 1);
    QStringList lines;
    // Qt's QStandardPaths warnings are set aside, since only the program's own lines are counted.
    for (const QString& l : run.Err.split('\n', Qt::SkipEmptyParts))
      if (!l.startsWith(QStringLiteral("QStandardPaths:"))) lines << l;
    // The refusal must be a single line, prefixed with the program name, and no output file may
    // remain.
    ASSERT_EQ(lines.size(), 1) << run.Err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("lxreport: Page 1 (bar 1) of ")))
        << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
}

}  // namespace
}  // namespace lxr
