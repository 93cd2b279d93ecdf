// The printer object over the virtual printer, a fake driver and no printer at all.
#include "platform/printing/printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/core/exceptions.h"

namespace lxr {
namespace {

// A second driver with its own metrics and a device mode without paper-size support.
class TFakeBackend : public TVirtualPrinterBackend {
 public:
  // Two printers, with the second as the default.
  QStringList PrinterNames() override {
    return {QStringLiteral("Fake A"), QStringLiteral("Fake B")};
  }
  QString DefaultPrinterName() override { return QStringLiteral("Fake B"); }
  TDeviceMode DefaultDeviceMode(const QString& printer) override {
    TDeviceMode mode = TVirtualPrinterBackend::DefaultDeviceMode(printer);
    // Clearing the paper-size flag lets a test see that the device mode came from this back end.
    mode.dmFields &= ~DM_PAPERSIZE;
    return mode;
  }
  TPrinterMetrics Metrics(const QString& printer, const TDeviceMode& mode) override {
    // Counts the calls so the tests can check caching. Only "Fake A" changes, to 300 dpi; "Fake B"
    // keeps the virtual printer's 600.
    ++metricsCalls;
    TPrinterMetrics m = TVirtualPrinterBackend::Metrics(printer, mode);
    if (printer == QLatin1String("Fake A")) m.LogPixelsX = m.LogPixelsY = 300;
    return m;
  }
  int metricsCalls = 0;
};

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment variable overrides the file set below, as
    // LandscapeJobAndOutputFromTheEnvironment shows, so it is cleared first.
    qunsetenv("LXR_VIRTUAL_PRINTER_OUTPUT");
    ASSERT_TRUE(dir.isValid());
    SetVirtualPrinterOutputFile(dir.filePath(QStringLiteral("out.pdf")));
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
  }
  void TearDown() override {
    // Restores the default output file and back ends for the tests that follow.
    SetVirtualPrinterOutputFile(QString());
    ResetPrinterBackends();
  }
  QTemporaryDir dir;
};

TEST_F(PrinterTest, VirtualPrinterHasFixedA4Metrics) {
  TPrinter* p = Printer();
  ASSERT_EQ(p->Printers(), QStringList{TVirtualPrinterBackend::PrinterName()});
  EXPECT_EQ(p->PrinterIndex(), 0);
  EXPECT_EQ(p->PrinterName(), TVirtualPrinterBackend::PrinterName());
  EXPECT_EQ(p->GetDeviceCaps(LOGPIXELSX), 600);
  EXPECT_EQ(p->GetDeviceCaps(LOGPIXELSY), 600);
  // 210 mm / 25.4 × 600 = 4960.6, giving 4961; 297 mm gives 7015.7, so 7016. HORZRES is 4961 − 2 ×
  // 100 = 4761.
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), 4961);   // 210 mm
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALHEIGHT), 7016);  // 297 mm
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALOFFSETX), 100);
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALOFFSETY), 100);
  EXPECT_EQ(p->GetDeviceCaps(HORZRES), 4761);
  EXPECT_EQ(p->GetDeviceCaps(VERTRES), 6816);
  // An index the printer does not know gives 0.
  EXPECT_EQ(p->GetDeviceCaps(12345), 0);
  EXPECT_EQ(p->PageWidth(), 4761);
  EXPECT_EQ(p->PageHeight(), 6816);
  EXPECT_EQ(p->Orientation(), poPortrait);
  EXPECT_EQ(p->Copies(), 1);
}

TEST_F(PrinterTest, DeviceModeDrivesTheMetrics) {
  TPrinter* p = Printer();
  p->SetOrientation(poLandscape);
  // Landscape swaps the width and height.
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), 7016);
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALHEIGHT), 4961);

  QString device, driver, port;
  TDeviceMode mode;
  p->GetPrinter(device, driver, port, mode);
  EXPECT_EQ(device, TVirtualPrinterBackend::PrinterName());
  EXPECT_EQ(port, dir.filePath(QStringLiteral("out.pdf")));
  EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmPaperSize = DMPAPER_LETTER;
  p->SetPrinter(device, driver, port, mode);
  // 8.5 in × 600 = 5100, and 11 in × 600 = 6600.
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), 5100);  // 8.5 in
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALHEIGHT), 6600);

  // A custom sheet overrides the paper code; an unknown code falls back to A4.
  mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  mode.dmPaperSize = DMPAPER_USER;
  // Sizes are in tenths of a millimetre. 1000 is 100 mm, 2362.2 pixels, rounded up to 2363; 1500
  // gives 3543.3, so 3544.
  mode.dmPaperWidth = 1000;
  mode.dmPaperLength = 1500;
  p->SetDeviceMode(mode);
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), 2363);  // 100 mm rounded up
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALHEIGHT), 3544);
  mode.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  // With the custom-size flags cleared, an unknown code falls back to A4.
  mode.dmPaperSize = 9999;
  p->SetDeviceMode(mode);
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), 4961);
}

TEST_F(PrinterTest, PaperCodesHaveTheirSheetSizes) {
  struct Case {
    int code, width, length;
  } cases[] = {{1, 2159, 2794}, {5, 2159, 3556},  {8, 2970, 4200},
               {9, 2100, 2970}, {11, 1480, 2100}, {7, 1842, 2667}};
  for (const Case& c : cases) {
    auto size = PaperSizeOfCode(c.code);
    ASSERT_TRUE(size) << c.code;
    EXPECT_EQ(size->Width, c.width) << c.code;
    EXPECT_EQ(size->Length, c.length) << c.code;
  }
  // Code 0 and code 9999 have no size.
  EXPECT_FALSE(PaperSizeOfCode(0));
  EXPECT_FALSE(PaperSizeOfCode(9999));
}

TEST_F(PrinterTest, ListAndMetricsAreCachedUntilTheyChange) {
  auto fake = std::make_unique<TFakeBackend>();
  TFakeBackend* raw = fake.get();
  std::vector<std::unique_ptr<TPrinterBackend>> backends;
  backends.push_back(std::move(fake));
  backends.push_back(std::make_unique<TVirtualPrinterBackend>());
  // The fake back end comes first, so its printers lead the list.
  SetPrinterBackendsForTesting(std::move(backends));
  TPrinter* p = Printer();

  EXPECT_EQ(p->Printers(), (QStringList{QStringLiteral("Fake A"), QStringLiteral("Fake B"),
                                        TVirtualPrinterBackend::PrinterName()}));
  // The first back end's default printer is the default.
  EXPECT_EQ(p->PrinterIndex(), 1);
  EXPECT_EQ(p->GetDeviceCaps(LOGPIXELSX), 600);
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), 4961);
  // Two GetDeviceCaps calls made only one Metrics call: the result is cached.
  EXPECT_EQ(raw->metricsCalls, 1);

  p->SetPrinterIndex(0);
  // Index 0 is "Fake A", and switching printers fetches metrics again.
  EXPECT_EQ(p->GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_EQ(raw->metricsCalls, 2);
  EXPECT_FALSE(p->DeviceMode().dmFields & DM_PAPERSIZE);
  p->SetCopies(3);
  EXPECT_EQ(p->Copies(), 3);
  p->GetDeviceCaps(HORZRES);
  // Changing the copies changes the device mode, so the next query fetches metrics again.
  EXPECT_EQ(raw->metricsCalls, 3);

  // Another printer starts from its own device mode; -1 goes back to the default one.
  p->SetPrinterIndex(2);
  EXPECT_EQ(p->PrinterName(), TVirtualPrinterBackend::PrinterName());
  // Index 2 is the virtual printer, with its own fresh device mode, so copies are back to 1.
  EXPECT_EQ(p->Copies(), 1);
  p->SetPrinterIndex(-1);
  EXPECT_EQ(p->PrinterIndex(), 1);

  // 3 equals the printer count and is already out of range. The index stays at 1 after each
  // failure.
  for (int bad : {-2, 3, 100}) {
    try {
      p->SetPrinterIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Printer index out of range"));
    }
  }
  EXPECT_EQ(p->PrinterIndex(), 1);
}

TEST_F(PrinterTest, SaveAndRestoreStateKeepsSelectionAndDeviceMode) {
  std::vector<std::unique_ptr<TPrinterBackend>> backends;
  backends.push_back(std::make_unique<TFakeBackend>());
  backends.push_back(std::make_unique<TVirtualPrinterBackend>());
  SetPrinterBackendsForTesting(std::move(backends));
  TPrinter* p = Printer();
  p->SetPrinterIndex(2);
  TDeviceMode custom = p->DeviceMode();
  custom.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  custom.dmPaperSize = DMPAPER_USER;
  custom.dmPaperWidth = 1234;
  custom.dmPaperLength = 2345;
  custom.dmDefaultSource = DMBIN_MANUAL;
  p->SetDeviceMode(custom);
  const int width = p->GetDeviceCaps(PHYSICALWIDTH);

  // The saved state holds the selected index and the device mode, including its custom size.
  const TPrinterState saved = p->SaveState();
  p->SetPrinterIndex(0);
  p->SetOrientation(poLandscape);
  p->RestoreState(saved);
  EXPECT_EQ(p->PrinterIndex(), 2);
  EXPECT_EQ(p->DeviceMode(), custom);
  EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), width);

  // A state taken on the default printer returns to the default printer and its own mode.
  p->SetPrinterIndex(-1);
  const TPrinterState fresh = p->SaveState();
  p->SetCopies(4);
  p->RestoreState(fresh);
  EXPECT_EQ(p->PrinterIndex(), 1);
  EXPECT_EQ(p->Copies(), 1);
}

TEST_F(PrinterTest, VirtualPrinterIsListedWithTheSystemOnes) {
  SetPrinterBackendsForTesting(QStringLiteral("system,virtual"));
  TPrinter* p = Printer();
  // The system printers depend on the machine, so only the virtual printer's place at the end is
  // checked.
  ASSERT_FALSE(p->Printers().isEmpty());
  EXPECT_EQ(p->Printers().last(), TVirtualPrinterBackend::PrinterName());
  EXPECT_GE(p->PrinterIndex(), 0);
  if (p->Printers().size() == 1) {
    EXPECT_EQ(p->PrinterName(), TVirtualPrinterBackend::PrinterName());
  }
}

TEST_F(PrinterTest, NoBackendMeansNoPrinter) {
  SetPrinterBackendsForTesting(QStringLiteral("none"));
  TPrinter* p = Printer();
  EXPECT_TRUE(p->Printers().isEmpty());
  EXPECT_EQ(p->PrinterIndex(), -1);
  EXPECT_EQ(p->PrinterName(), QString());
  // With no printers, -1 is still accepted, but any real index, any query and any job raise
  // EPrinter.
  EXPECT_NO_THROW(p->SetPrinterIndex(-1));
  EXPECT_THROW(p->SetPrinterIndex(0), EPrinter);
  EXPECT_THROW(p->GetDeviceCaps(LOGPIXELSX), EPrinter);
  EXPECT_THROW(p->BeginDoc(), EPrinter);
  EXPECT_FALSE(p->Printing());
  const TPrinterState state = p->SaveState();
  EXPECT_NO_THROW(p->RestoreState(state));
}

TEST_F(PrinterTest, JobStateIsChecked) {
  TPrinter* p = Printer();
  // Runs fn and requires an EPrinter carrying exactly `text`.
  auto expectError = [](auto fn, const char* text) {
    try {
      fn();
      ADD_FAILURE() << text;
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(text));
    }
  };
  const char* notPrinting = "Printer is not currently printing";
  expectError([&] { p->NewPage(); }, notPrinting);
  expectError([&] { p->EndDoc(); }, notPrinting);
  expectError([&] { p->Abort(); }, notPrinting);
  expectError([&] { p->Painter(); }, notPrinting);

  p->BeginDoc();
  EXPECT_TRUE(p->Printing());
  const char* inProgress = "Printing in progress";
  expectError([&] { p->BeginDoc(); }, inProgress);
  expectError([&] { p->SetPrinterIndex(-1); }, inProgress);
  expectError([&] { p->SetCopies(2); }, inProgress);
  expectError([&] { p->SetOrientation(poLandscape); }, inProgress);
  // Abort ends the job, marks it aborted and leaves no file.
  p->Abort();
  EXPECT_TRUE(p->Aborted());
  EXPECT_FALSE(p->Printing());
  // An aborted job leaves no file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

// Runs the external pdfinfo tool. A tool that fails, cannot start or takes longer than 30 s gives
// an empty string, which fails the callers' checks.
QString PdfInfo(const QString& path) {
  QProcess proc;
  proc.start(QStringLiteral("pdfinfo"), {path});
  if (!proc.waitForFinished(30000) || proc.exitCode() != 0) return QString();
  return QString::fromUtf8(proc.readAllStandardOutput());
}

TEST_F(PrinterTest, TwoPagesToTheVirtualPrinterMakeAnA4Pdf) {
  TPrinter* p = Printer();
  p->SetTitle(QStringLiteral("Two pages"));
  p->BeginDoc();
  EXPECT_EQ(p->PageNumber(), 1);
  QPainter* painter = p->Painter();
  ASSERT_TRUE(painter && painter->isActive());
  // The painter covers the printable area in device pixels (PDF pages are whole points, so
  // within one point of it).
  EXPECT_NEAR(painter->device()->width(), p->PageWidth(), 600 / 72);
  EXPECT_NEAR(painter->device()->height(), p->PageHeight(), 600 / 72);
  painter->drawText(100, 200, QStringLiteral("Page one"));
  p->NewPage();
  EXPECT_EQ(p->PageNumber(), 2);
  p->Painter()->drawRect(0, 0, p->PageWidth() - 1, p->PageHeight() - 1);
  p->EndDoc();
  EXPECT_FALSE(p->Printing());
  EXPECT_FALSE(p->Aborted());

  const QString info = PdfInfo(dir.filePath(QStringLiteral("out.pdf")));
  ASSERT_FALSE(info.isEmpty());
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
      << qPrintable(info);
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << qPrintable(info);
  EXPECT_TRUE(info.contains(QStringLiteral("Two pages"))) << qPrintable(info);
}

TEST_F(PrinterTest, LandscapeJobAndOutputFromTheEnvironment) {
  const QString envPath = dir.filePath(QStringLiteral("env.pdf"));
  // The environment variable overrides the file SetUp chose.
  qputenv("LXR_VIRTUAL_PRINTER_OUTPUT", envPath.toLocal8Bit());
  EXPECT_EQ(VirtualPrinterOutputFile(), envPath);
  TPrinter* p = Printer();
  p->SetOrientation(poLandscape);
  p->BeginDoc();
  p->Painter()->drawLine(0, 0, 100, 100);
  p->EndDoc();
  qunsetenv("LXR_VIRTUAL_PRINTER_OUTPUT");
  const QString info = PdfInfo(envPath);
  // A4 landscape is 842 × 595 points.
  EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << qPrintable(info);
}

TEST_F(PrinterTest, UnwritableOutputFailsToStart) {
  // The folders do not exist, so the output cannot be opened and BeginDoc raises.
  SetVirtualPrinterOutputFile(dir.filePath(QStringLiteral("missing/dir/out.pdf")));
  TPrinter* p = Printer();
  EXPECT_THROW(p->BeginDoc(), EPrinter);
  EXPECT_FALSE(p->Printing());
}

}  // namespace
}  // namespace lxr
