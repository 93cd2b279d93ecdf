// Report printer settings against the virtual printer, fake drivers and no printer at all.
#include "engine/printer_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "engine/print_base.h"
#include "platform/core/component.h"
#include "platform/core/filer.h"
#include "platform/core/typeinfo.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// A driver whose device mode the test shapes: which fields it supports and what they hold.
class TShapedBackend : public TVirtualPrinterBackend {
 public:
  // The mode is copied and returned unchanged for every printer name, so both shaped printers
  // report the same fields.
  explicit TShapedBackend(TDeviceMode mode) : FMode(mode) {}
  // Index 0 is "Shaped A" and index 1 is "Shaped B". The virtual backend installed after this one
  // by UseShaped supplies the printer at index 2.
  QStringList PrinterNames() override {
    return {QStringLiteral("Shaped A"), QStringLiteral("Shaped B")};
  }
  // A settings object that reads from the default printer resolves to this second name, as the
  // Device check in GetPrinterSettingsReadsTheDeviceMode expects.
  QString DefaultPrinterName() override { return QStringLiteral("Shaped B"); }
  TDeviceMode DefaultDeviceMode(const QString&) override { return FMode; }
  // Records the mode each job starts with, then lets the virtual backend make the real job. This
  // lets a test see what the driver was given at BeginDoc, not only what the printer object holds.
  std::unique_ptr<TPrintJob> StartJob(const QString& printer, const TDeviceMode& mode,
                                      const QString& title) override {
    jobModes.push_back(mode);
    return TVirtualPrinterBackend::StartJob(printer, mode, title);
  }
  // One entry per StartJob call, in call order. DriversOwnTrayStaysInForceThroughTheJob expects
  // exactly one.
  std::vector<TDeviceMode> jobModes;

 private:
  TDeviceMode FMode;
};

// A print component that publishes its printer settings the way a report does.
class THolder : public TLXPrintComponent {
  // Gives THolder a class record so that ComponentToText and ReadComponentText can stream it.
  LXR_OBJECT(THolder, TLXPrintComponent)
 public:
  explicit THolder(TComponent* owner) : TLXPrintComponent(owner) {}
  // Publishes the inherited settings object under the name "PrinterSetting". Every streamed
  // setting line therefore starts with "PrinterSetting.", which WithSettingLinesReordered depends
  // on.
  static void DeclareProperties(TPropertyTable& t) {
    t.For<THolder>().Object<TLXRPrinter>("PrinterSetting", &THolder::PrinterSetting,
                                         &THolder::SetPrinterSettings);
  }
};
LXR_IMPLEMENT_CLASS(THolder, TLXPrintComponent)

TDeviceMode FullMode() {
  // The virtual driver's complete mode, with all fields present, used as the starting point that
  // each test then narrows or changes.
  return TVirtualPrinterBackend().DefaultDeviceMode(QString());
}

// Puts the shaped driver first and a virtual driver after it. The list takes ownership of both,
// and the returned raw pointer stays usable for reading jobModes. Each call replaces the whole
// list, so a loop gets a fresh driver with each case's mode.
TShapedBackend* UseShaped(const TDeviceMode& mode) {
  auto shaped = std::make_unique<TShapedBackend>(mode);
  TShapedBackend* raw = shaped.get();
  std::vector<std::unique_ptr<TPrinterBackend>> backends;
  backends.push_back(std::move(shaped));
  backends.push_back(std::make_unique<TVirtualPrinterBackend>());
  SetPrinterBackendsForTesting(std::move(backends));
  return raw;
}

// `text` with the lines of the printer settings in another order: 0 as written, 1 reversed,
// 2 the second half first.
QByteArray WithSettingLinesReordered(const QByteArray& text, int order) {
  // The text is split on every newline, so a trailing newline gives an empty last element, which
  // join restores unchanged.
  QList<QByteArray> lines = text.split('\n');
  QList<int> at;
  QList<QByteArray> settings;
  for (int i = 0; i < lines.size(); ++i) {
    // Trimming lets indented nested lines such as margin values match too. Lines of other
    // properties keep their places.
    if (lines[i].trimmed().startsWith("PrinterSetting.")) {
      at.append(i);
      settings.append(lines[i]);
    }
  }
  // Orders other than 1 and 2 leave the lines as written, as order 0 intends.
  if (order == 1) std::reverse(settings.begin(), settings.end());
  // With five setting lines a to e, the rotation starts at index 2 and gives c, d, e, a, b.
  if (order == 2)
    std::rotate(settings.begin(), settings.begin() + settings.size() / 2, settings.end());
  // Writes the permuted lines back into the same slots, so only the order of the setting lines
  // changes and everything else stays put.
  for (int i = 0; i < at.size(); ++i) lines[at[i]] = settings[i];
  return lines.join('\n');
}

class PrinterSettingsTest : public ::testing::Test {
 protected:
  // Every test starts on the virtual printer alone. Tests that call UseShaped replace this list.
  void SetUp() override { SetPrinterBackendsForTesting(QStringLiteral("virtual")); }
  // Drops any driver a test installed, including the shaped ones whose raw pointers were handed
  // out.
  void TearDown() override { ResetPrinterBackends(); }
};

TEST_F(PrinterSettingsTest, VirtualPrinterPageInScreenPixels) {
  TLXRPrinter s;
  EXPECT_EQ(s.PaperSize(), psDefault);
  // An A4 sheet on the virtual printer, in screen pixels at 96 per inch.
  EXPECT_EQ(s.PaperSizeWidth(), 793);
  EXPECT_EQ(s.PaperSizeHeight(), 1122);
  EXPECT_EQ(s.GetPageWidth(), 793);
  EXPECT_EQ(s.GetPageHeight(), 1122);
  // The unprintable strips are 100 device pixels at 600 per inch, which is one sixth of an inch,
  // or 16 screen pixels.
  EXPECT_EQ(s.GetPageOffsetLeft(), 16);
  EXPECT_EQ(s.GetPageOffsetTop(), 16);
  EXPECT_EQ(s.GetPageOffsetRight(), 16);
  EXPECT_EQ(s.GetPageOffsetBottom(), 16);
  EXPECT_EQ(s.GetPixelsPerInchX(), 600);
  EXPECT_EQ(s.GetPixelsPerInchY(), 600);
  // A fresh object names no printer and has index -1, which is also the streamed default of
  // PrinterIndex.
  EXPECT_EQ(s.PrinterIndex(), -1);
  EXPECT_EQ(s.Copies(), 1);
  EXPECT_FALSE(s.Collate());
  EXPECT_TRUE(s.Margins()->ByDefault());

  // Portrait first, because a change away from spoDefault swaps nothing. Only the change from
  // portrait to landscape turns the page.
  s.SetOrientation(spoPortrait);
  s.SetOrientation(spoLandscape);
  EXPECT_EQ(s.PaperSizeWidth(), 1122);
  EXPECT_EQ(s.PaperSizeHeight(), 793);
}

TEST_F(PrinterSettingsTest, TableSizesBecomeScreenPixels) {
  struct Case {
    TLXRPaperSize size;
    int width, height;
  } cases[] = {{psA4, 793, 1122},           {psLetter, 816, 1056},   {psNote, 816, 1054},
               {psA4Transverse, 1122, 793}, {psExecutive, 720, 960}, {psCSheet, 377, 377},
               {psEnv12, 384, 1056}};
  // A new object per case, so an earlier paper or orientation cannot leak into the next case.
  for (const Case& c : cases) {
    TLXRPrinter s;
    s.SetPaperSize(c.size);
    EXPECT_EQ(s.PaperSize(), c.size);
    // The pixels come from the size table in tenths of a millimetre, cut down. For example psEnv12
    // is 1016 tenths, 4 inches, so 384 pixels, and the psNote height of 2790 tenths is 1054.5
    // pixels, so 1054.
    EXPECT_EQ(s.PaperSizeWidth(), c.width) << c.size;
    EXPECT_EQ(s.PaperSizeHeight(), c.height) << c.size;
  }
  // A custom size keeps what its caller sets.
  TLXRPrinter s;
  // The pixels are set before psCustom on purpose: choosing psCustom must not overwrite them.
  s.SetPaperSizeWidth(321);
  s.SetPaperSizeHeight(654);
  s.SetPaperSize(psCustom);
  EXPECT_EQ(s.PaperSizeWidth(), 321);
  EXPECT_EQ(s.PaperSizeHeight(), 654);
}

TEST_F(PrinterSettingsTest, TablesAsGiven) {
  EXPECT_EQ(constLXRPaperSizeMetrics[psNote].Height, 2790);
  EXPECT_EQ(constLXRPaperSizeMetrics[psExecutive].Width, 1905);
  EXPECT_EQ(constLXRPaperSizeMetrics[psEnv12].Width, 1016);
  EXPECT_EQ(constLXRPaperSizeMetrics[psESheet].Width, 1000);
  EXPECT_EQ(constLXRPaperTranslate[psA2], 66);
  EXPECT_EQ(constLXRPaperTranslate[psA4Transverse], 55);
  EXPECT_EQ(constLXRPaperTranslate[psCustom], 256);
  EXPECT_EQ(constLXRBinTranslate[sbCassette - sbFirst], 14);
  EXPECT_EQ(constLXRBinTranslate[sbLast - sbFirst], 15);
  // The enum counts cover every table entry that the table lookups above index by enum value.
  EXPECT_EQ(EnumTypeOf(static_cast<TLXRPaperSize*>(nullptr)).Count(), 31);
  EXPECT_EQ(EnumTypeOf(static_cast<TLXRBin*>(nullptr)).Count(), 15);
}

TEST_F(PrinterSettingsTest, UnitConversionsRoundTrip) {
  // 2540 tenths are 10 inches, so 960 pixels. 200 tenths are 75.6 pixels and are cut down to 75.
  EXPECT_EQ(TenthsMMToScreen(2540), 960);
  EXPECT_EQ(TenthsMMToScreen(200), 75);
  // Going back rounds up: 75 pixels are 198.4 tenths and give 199. Rounding up one way and down
  // the other is what makes the loop below return every pixel value unchanged.
  EXPECT_EQ(ScreenToTenthsMM(96), 254);
  EXPECT_EQ(ScreenToTenthsMM(75), 199);
  for (int px = 0; px <= 20000; ++px) ASSERT_EQ(TenthsMMToScreen(ScreenToTenthsMM(px)), px);
}

TEST_F(PrinterSettingsTest, OrientationSwapsOnlyBetweenPortraitAndLandscape) {
  TLXRPrinter s;
  s.SetPaperSize(psA4);
  // Starting from spoDefault, the stored width is taken as already matching whatever the new
  // orientation is.
  s.SetOrientation(spoLandscape);  // from spoDefault: nothing swapped
  EXPECT_EQ(s.PaperSizeWidth(), 793);
  s.SetOrientation(spoDefault);
  s.SetOrientation(spoPortrait);
  EXPECT_EQ(s.PaperSizeWidth(), 793);
  s.SetOrientation(spoLandscape);
  EXPECT_EQ(s.PaperSizeWidth(), 1122);
  EXPECT_EQ(s.PaperSizeHeight(), 793);
  // Setting the orientation it already has must not swap a second time.
  s.SetOrientation(spoLandscape);
  EXPECT_EQ(s.PaperSizeWidth(), 1122);
  s.SetOrientation(spoPortrait);
  EXPECT_EQ(s.PaperSizeWidth(), 793);
}

TEST_F(PrinterSettingsTest, UserMarginsAreTenthsOfMillimetres) {
  TLXRPrinter s;
  TLXRPageMargins* m = s.Margins();
  // Without this, the margins follow the printer's strips and the values set below have no effect.
  m->SetByDefault(false);
  struct Case {
    int left, top, right, bottom;
    int offLeft, offTop, offRight, offBottom;
  } cases[] = {
      {200, 200, 200, 200, 75, 75, 75, 75},  // 20 mm everywhere
      {0, 0, 0, 0, 0, 0, 16, 16},            // right and bottom keep the unprintable strip
      {10, 30, 30, 10, 3, 11, 16, 16},       // narrower than the strip
      {-50, -50, -50, -50, 0, 0, 16, 16},
  };
  // The same margins object is reused, and each case sets all four sides, so no value carries over
  // from the case before.
  for (const Case& c : cases) {
    m->SetLeft(c.left);
    m->SetTop(c.top);
    m->SetRight(c.right);
    m->SetBottom(c.bottom);
    // Left and top are plain conversions and never go below 0. Right and bottom also never go
    // below the 16-pixel strip: 30 tenths are 11 pixels, so right stays at 16.
    EXPECT_EQ(s.GetPageOffsetLeft(), c.offLeft) << c.left;
    EXPECT_EQ(s.GetPageOffsetTop(), c.offTop) << c.top;
    EXPECT_EQ(s.GetPageOffsetRight(), c.offRight) << c.right;
    EXPECT_EQ(s.GetPageOffsetBottom(), c.offBottom) << c.bottom;
  }
}

TEST_F(PrinterSettingsTest, NoPrinterRaisesButCreateSucceeds) {
  // Replaces the virtual printer that SetUp installed, so the object below is built with no
  // printer at all.
  SetPrinterBackendsForTesting(QStringLiteral("none"));
  TLXRPrinter s;
  EXPECT_EQ(s.PaperSize(), psDefault);
  // Building works without a printer, but the default paper then has no size to take.
  EXPECT_EQ(s.PaperSizeWidth(), 0);
  // Every one of these needs a printer or its device mode, so each must throw the no-printer
  // error.
  const std::function<void()> calls[] = {
      [&] { s.GetPageWidth(); },       [&] { s.GetPageHeight(); },
      [&] { s.GetPageOffsetLeft(); },  [&] { s.GetPageOffsetRight(); },
      [&] { s.GetPageOffsetTop(); },   [&] { s.GetPageOffsetBottom(); },
      [&] { s.GetPrinterSettings(); }, [&] { s.SavePrinterState(); },
      [&] { s.GetPixelsPerInchX(); },  [&] { s.GetPixelsPerInchY(); },
  };
  // A call that returns normally is a failure. A call that throws some other exception type is not
  // caught here and ends the test.
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const ELXRNoPrinterError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("No printer installed in MS Windows"));
    }
  }
  // These only store values or apply them to a printer when one exists, so they must not throw.
  EXPECT_NO_THROW(s.SetPrinterSettings());
  EXPECT_NO_THROW(s.RestorePrinterState());
  EXPECT_NO_THROW(s.SetPrinterIndex(2));
  EXPECT_NO_THROW(s.SetPrinterName(QStringLiteral("Anything")));
  // A named paper still has its size; psDefault then changes nothing, not even the paper.
  s.SetPaperSize(psA4);
  // psDefault is ignored here, so the A4 choice and its 793 pixels from the table both stay.
  s.SetPaperSize(psDefault);
  EXPECT_EQ(s.PaperSize(), psA4);
  EXPECT_EQ(s.PaperSizeWidth(), 793);
}

TEST_F(PrinterSettingsTest, GetPrinterSettingsReadsTheDeviceMode) {
  TDeviceMode mode = FullMode();
  // The raw codes are set directly; each expectation below shows which enum value they read back
  // as.
  mode.dmPaperSize = 5;  // legal
  mode.dmDefaultSource = 14;
  mode.dmDuplex = 3;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  UseShaped(mode);
  TLXRPrinter s;
  // Reads the default printer's device mode into the object: printer name, paper, tray, duplex and
  // orientation.
  s.GetPrinterSettings();
  EXPECT_EQ(s.Device(), QStringLiteral("Shaped B"));
  EXPECT_EQ(s.PaperSize(), psLegal);
  EXPECT_EQ(s.OutputBin(), sbCassette);
  EXPECT_EQ(s.Duplex(), sdVertical);
  EXPECT_EQ(s.Orientation(), spoLandscape);
  // The page is already turned: no second swap.
  EXPECT_EQ(s.PaperSizeWidth(), 1344);
  // Legal is 8.5 by 14 inches, which is 816 by 1344 pixels, already turned to landscape by the
  // driver.
  EXPECT_EQ(s.PaperSizeHeight(), 816);
  EXPECT_EQ(s.PaperSizeWidth(), s.GetPageWidth());
  // The printer's strips, 100 pixels at 600 dpi, rounded up to tenths of a millimetre.
  EXPECT_EQ(s.Margins()->Left(), 43);
  // 100 device pixels at 600 per inch are 42.3 tenths, rounded up to 43.
  EXPECT_EQ(s.Margins()->Top(), 43);

  // User margins are left as they are.
  s.Margins()->SetByDefault(false);
  // With user margins, a second read must leave these values alone while the rest of the settings
  // are refreshed.
  s.Margins()->SetLeft(150);
  s.GetPrinterSettings();
  EXPECT_EQ(s.Margins()->Left(), 150);
}

TEST_F(PrinterSettingsTest, PaperCodesAndSourcesOutsideTheTables) {
  struct Case {
    int fields;
    int paper, source;
    TLXRPaperSize size;
    TLXRBin bin;
  } cases[] = {
      {~0, 9, 1, psA4, sbFirst},
      {~0, 9999, 999, psDefault, sbDefault},     // unknown codes: the driver's own tray
      {~DM_PAPERSIZE, 5, 7, psDefault, sbAuto},  // paper size not flagged
      {~DM_DEFAULTSOURCE, 9, 2, psA4, sbFirst},
      {~0, 256, 15, psCustom, sbLast},
  };
  for (const Case& c : cases) {
    // A fresh full mode for each case; the mask then clears only the flag that the case names.
    TDeviceMode mode = FullMode();
    mode.dmFields &= c.fields;
    mode.dmPaperSize = c.paper;
    mode.dmDefaultSource = c.source;
    // Replaces the whole driver list per case, so each case reads its own mode.
    UseShaped(mode);
    TLXRPrinter s;
    s.GetPrinterSettings();
    // Code 9999 matches no paper and reads as psDefault. Code 256 reads as psCustom. With the
    // paper flag cleared, even legal reads as psDefault.
    EXPECT_EQ(s.PaperSize(), c.size) << c.paper;
    // Unknown source codes read as sbDefault. With the source flag cleared, code 2 still reads as
    // sbFirst.
    EXPECT_EQ(s.OutputBin(), c.bin) << c.source;
    EXPECT_EQ(s.PaperSizeWidth(), 793) << c.paper;  // every one falls back to an A4 sheet
  }
}

TEST_F(PrinterSettingsTest, SetPrinterSettingsWritesWhatTheDriverSupports) {
  TLXRPrinter s;
  s.SetPaperSize(psA4);
  s.SetOrientation(spoPortrait);
  // Turns the page so the driver should be given landscape. A single set from spoDefault would not
  // turn the A4 page.
  s.SetOrientation(spoLandscape);
  s.SetOutputBin(sbLower);
  s.SetDuplex(sdVertical);

  // The driver starts on letter, so the A4 code that is written must come from the settings, not
  // be left over.
  TDeviceMode full = FullMode();
  full.dmPaperSize = DMPAPER_LETTER;
  UseShaped(full);
  s.SetPrinterSettings();
  TDeviceMode written = Printer()->DeviceMode();
  EXPECT_EQ(written.dmPaperSize, 9);
  EXPECT_EQ(written.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(written.dmDefaultSource, DMBIN_LOWER);
  EXPECT_EQ(written.dmDuplex, 3);
  // The landscape A4 width of 1122 pixels is now the page that the printer reports.
  EXPECT_EQ(s.GetPageWidth(), 1122);

  // A driver without paper size, source, orientation and duplex keeps its own.
  TDeviceMode bare = FullMode();
  // Only the copies flag is left, so none of the fields this object writes is supported.
  bare.dmFields = DM_COPIES;
  bare.dmPaperSize = DMPAPER_LETTER;
  UseShaped(bare);
  s.SetPrinterSettings();
  // The whole device mode must be unchanged, not just the four fields.
  EXPECT_EQ(Printer()->DeviceMode(), bare);

  // A custom size is applied anyway.
  s.SetPaperSize(psCustom);
  // Written even though the driver in use has no paper size flag: the size fields are flagged
  // along with the size.
  s.SetPaperSizeWidth(500);
  s.SetPaperSizeHeight(300);
  s.SetPrinterSettings();
  written = Printer()->DeviceMode();
  EXPECT_EQ(written.dmPaperSize, DMPAPER_USER);
  EXPECT_TRUE(written.dmFields & DM_PAPERWIDTH);
  EXPECT_TRUE(written.dmFields & DM_PAPERLENGTH);
}

TEST_F(PrinterSettingsTest, CustomSizeIsExactThroughThePrinter) {
  // Both orientations, because the printer is given the sheet as fed, while the page is what the
  // report lays out.
  for (TLXRPrinterOrientation orientation : {spoPortrait, spoLandscape}) {
    // Widths from 40 to 1595 in steps of 37, each 211 taller, cover many values with no exact
    // conversion to tenths of a millimetre.
    for (int width = 40; width < 1600; width += 37) {
      const int height = width + 211;
      TLXRPrinter s;
      s.SetPaperSize(psCustom);
      s.SetOrientation(orientation);
      s.SetPaperSizeWidth(width);
      s.SetPaperSizeHeight(height);
      // Each pass writes to the same virtual printer, so the custom size must survive going to
      // tenths and back in one step.
      s.SetPrinterSettings();
      ASSERT_EQ(s.GetPageWidth(), width) << width << " " << orientation;
      ASSERT_EQ(s.GetPageHeight(), height) << width << " " << orientation;

      // A second object reading the printer back must get the same pixels that were written.
      TLXRPrinter back;
      back.GetPrinterSettings();
      ASSERT_EQ(back.PaperSize(), psCustom);
      ASSERT_EQ(back.Orientation(), orientation);
      ASSERT_EQ(back.PaperSizeWidth(), width) << width << " " << orientation;
      ASSERT_EQ(back.PaperSizeHeight(), height) << width << " " << orientation;
    }
  }
  // A named paper afterwards replaces the custom sheet.
  TLXRPrinter a4;
  // Follows a long run of custom sheets on the same printer, so the paper code must change the
  // sheet back to a named size.
  a4.SetPaperSize(psA4);
  a4.SetOrientation(spoPortrait);
  a4.SetPrinterSettings();
  EXPECT_EQ(a4.GetPageWidth(), 793);
}

TEST_F(PrinterSettingsTest, SaveAndRestoreKeepCustomPaperAndTray) {
  UseShaped(FullMode());
  TPrinter* p = Printer();
  // Index 0 is "Shaped A". The mode is then changed so that the state saved below is not the
  // driver's default.
  p->SetPrinterIndex(0);
  TDeviceMode original = p->DeviceMode();
  original.dmPaperSize = DMPAPER_USER;
  original.dmPaperWidth = 1234;
  original.dmPaperLength = 2345;
  original.dmDefaultSource = DMBIN_MANUAL;
  original.dmDuplex = 2;
  p->SetDeviceMode(original);

  TLXRPrinter old;
  // Saving also reads the printer's mode into the object, which is why the paper and bin now show
  // the custom sheet and manual tray.
  old.SavePrinterState();
  EXPECT_EQ(old.PaperSize(), psCustom);
  EXPECT_EQ(old.OutputBin(), sbManual);

  TLXRPrinter report;
  // "Shaped B" is at index 1, so applying these settings switches printers and changes the mode.
  report.SetPrinterName(QStringLiteral("Shaped B"));
  report.SetPaperSize(psA4);
  report.SetOrientation(spoPortrait);
  report.SetOrientation(spoLandscape);
  report.SetOutputBin(sbLower);
  report.SetPrinterSettings();
  EXPECT_EQ(p->PrinterIndex(), 1);
  EXPECT_NE(p->DeviceMode(), original);

  // Puts back both the printer index and the whole device mode, custom size and tray included.
  old.RestorePrinterState();
  EXPECT_EQ(p->PrinterIndex(), 0);
  EXPECT_EQ(p->DeviceMode(), original);
}

TEST_F(PrinterSettingsTest, PrinterIndexAndNameFallBackToTheDefault) {
  UseShaped(FullMode());
  TPrinter* p = Printer();
  TLXRPrinter s;
  s.SetPrinterName(QStringLiteral("Shaped A"));
  // Setting a name also looks up its index and selects that printer.
  EXPECT_EQ(s.PrinterIndex(), 0);
  EXPECT_EQ(p->PrinterIndex(), 0);
  s.SetPrinterIndex(2);
  // Index 2 follows the two shaped names and is the virtual backend's printer.
  EXPECT_EQ(p->PrinterName(), TVirtualPrinterBackend::PrinterName());
  // Not on this machine: the default printer, no error, and the template's value kept.
  EXPECT_NO_THROW(s.SetPrinterIndex(7));
  // An index outside the list is kept as set, for the template, while the printer falls back to
  // its default, "Shaped B" at index 1.
  EXPECT_EQ(s.PrinterIndex(), 7);
  EXPECT_EQ(p->PrinterIndex(), 1);
  s.SetPrinterIndex(0);
  EXPECT_NO_THROW(s.SetPrinterName(QStringLiteral("Gone")));
  EXPECT_EQ(s.PrinterName(), QStringLiteral("Gone"));
  // An unknown name is kept, but the index becomes -1 and the default printer is chosen.
  EXPECT_EQ(s.PrinterIndex(), -1);
  EXPECT_EQ(p->PrinterIndex(), 1);
}

// Every copy prints the pages again: more than the dialog takes is refused with the number.
TEST_F(PrinterSettingsTest, CopiesAboveTheMostOnePrintMakesAreRefused) {
  // The largest accepted value is stored as it is.
  TLXRPrinter s;
  s.SetCopies(kMaxCopies);
  EXPECT_EQ(s.Copies(), kMaxCopies);
  // One past the limit, and a value far beyond it, are both refused.
  for (int copies : {kMaxCopies + 1, 2000000000}) {
    try {
      s.SetCopies(copies);
      ADD_FAILURE() << copies;
    } catch (const EPrinter& e) {
      // The error names the property, and its message holds the refused number.
      EXPECT_EQ(e.Field(), QStringLiteral("Copies"));
      EXPECT_TRUE(e.Message().contains(QString::number(copies))) << e.what();
    }
    // A refused value leaves the last accepted one in place.
    EXPECT_EQ(s.Copies(), kMaxCopies);
  }
}

TEST_F(PrinterSettingsTest, AssignCopiesStoredValuesWithoutSideEffects) {
  UseShaped(FullMode());
  TLXRPrinter source;
  // Sets the source's printer index first, then moves the printer object away, so the check on the
  // next line can tell if Assign selects a printer.
  source.SetPrinterIndex(0);
  source.Margins()->SetByDefault(false);
  source.Margins()->SetBottom(123);
  source.SetPaperSize(psCustom);
  // A custom width of 0 is stored as a value and is not treated as a request to read the size from
  // the printer.
  source.SetPaperSizeWidth(0);  // left unset: Assign must not look it up
  source.SetPaperSizeHeight(444);
  source.SetOrientation(spoLandscape);
  source.SetOutputBin(sbTractor);
  source.SetDuplex(sdNone);
  source.SetCopies(3);
  source.SetCollate(true);
  Printer()->SetPrinterIndex(2);

  TLXRPrinter dest;
  dest.Assign(&source);
  // Assign copies the stored index only; the printer selection stays where the test left it.
  EXPECT_EQ(Printer()->PrinterIndex(), 2);
  EXPECT_EQ(dest.PrinterIndex(), 0);
  EXPECT_FALSE(dest.Margins()->ByDefault());
  EXPECT_EQ(dest.Margins()->Bottom(), 123);
  // The margins are copied into the destination's own object, not shared.
  EXPECT_NE(dest.Margins(), source.Margins());
  EXPECT_EQ(dest.PaperSize(), psCustom);
  EXPECT_EQ(dest.PaperSizeHeight(), 444);
  EXPECT_EQ(dest.Orientation(), spoLandscape);
  EXPECT_EQ(dest.OutputBin(), sbTractor);
  EXPECT_EQ(dest.Duplex(), sdNone);
  EXPECT_EQ(dest.Copies(), 3);
  EXPECT_TRUE(dest.Collate());
}

TEST_F(PrinterSettingsTest, StreamsAndReadsBack) {
  // No owner, so the holder lives only on the stack of this test.
  THolder written(nullptr);
  written.SetName(QStringLiteral("Holder"));
  TLXRPrinter* s = written.PrinterSetting();
  s->SetPaperSize(psCustom);
  s->SetPaperSizeWidth(700);
  s->SetPaperSizeHeight(500);
  s->SetOrientation(spoLandscape);
  s->SetOutputBin(sbManual);
  s->SetDuplex(sdHorizontal);
  s->SetCopies(2);
  s->Margins()->SetByDefault(false);
  s->Margins()->SetLeft(200);
  const QByteArray text = ComponentToText(&written);
  // Printed exactly as the streaming format writes it, property path then the enum name.
  EXPECT_TRUE(text.contains("PrinterSetting.PaperSize = psCustom")) << text.constData();
  // Collate has no default, so it is written even when false.
  EXPECT_TRUE(text.contains("PrinterSetting.Collate = False")) << text.constData();
  // PrinterIndex is left out at its default of -1.
  EXPECT_FALSE(text.contains("PrinterIndex")) << text.constData();

  THolder read(nullptr);
  // Reads into a fresh holder, so each value checked below can only come from the text.
  ReadComponentText(text, &read);
  const TLXRPrinter* r = read.PrinterSetting();
  EXPECT_EQ(r->PaperSize(), psCustom);
  EXPECT_EQ(r->PaperSizeWidth(), 700);
  EXPECT_EQ(r->PaperSizeHeight(), 500);
  EXPECT_EQ(r->Orientation(), spoLandscape);
  EXPECT_EQ(r->OutputBin(), sbManual);
  EXPECT_EQ(r->Duplex(), sdHorizontal);
  EXPECT_EQ(r->Copies(), 2);
  EXPECT_FALSE(r->Margins()->ByDefault());
  EXPECT_EQ(r->Margins()->Left(), 200);
}

TEST_F(PrinterSettingsTest, StoredSettingsComeBackExactlyWhateverTheObjectHeldAndInAnyOrder) {
  using Shape = std::function<void(TLXRPrinter*)>;
  // The settings each source holder is given before it is written out.
  const Shape saved[] = {
      [](TLXRPrinter* s) {  // A4 turned to landscape: 1122 x 793
        s->SetPaperSize(psA4);
        s->SetOrientation(spoPortrait);
        s->SetOrientation(spoLandscape);
      },
      [](TLXRPrinter*) {},  // as made: only what is always stored is written
      [](TLXRPrinter* s) {
        s->SetPaperSize(psCustom);
        s->SetPaperSizeWidth(700);
        s->SetPaperSizeHeight(500);
        s->SetOrientation(spoPortrait);
        s->SetOutputBin(sbManual);
        s->SetDuplex(sdHorizontal);
        s->SetCopies(2);
        s->Margins()->SetByDefault(false);
        s->Margins()->SetLeft(200);
      },
      [](TLXRPrinter* s) {
        s->SetPaperSize(psLetter);
        s->SetOrientation(spoPortrait);
      },
  };
  // The states each target holds before it reads the text. The text must replace all of them,
  // including state read from the printer.
  const Shape before[] = {
      [](TLXRPrinter*) {},
      [](TLXRPrinter* s) {
        s->SetPaperSize(psA4);
        s->SetOrientation(spoPortrait);
      },
      [](TLXRPrinter* s) {
        s->SetPaperSize(psLetter);
        s->SetOrientation(spoPortrait);
        s->SetOrientation(spoLandscape);
        s->SetOutputBin(sbLower);
        s->SetCopies(5);
        s->SetCollate(true);
      },
      [](TLXRPrinter* s) { s->GetPrinterSettings(); },
  };
  // Every saved shape is read into every prior state in all three line orders.
  for (size_t i = 0; i < std::size(saved); ++i) {
    THolder source(nullptr);
    source.SetName(QStringLiteral("Holder"));
    // Shapes the source's settings before the text is made, and the source is not changed
    // afterwards.
    saved[i](source.PrinterSetting());
    const QByteArray text = ComponentToText(&source);
    for (size_t j = 0; j < std::size(before); ++j) {
      for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(testing::Message()
                     << "saved " << i << ", before " << j << ", order " << order);
        THolder target(nullptr);
        target.SetName(QStringLiteral("Holder"));
        before[j](target.PrinterSetting());
        // The setting lines are reordered, for example size before paper, to show that the result
        // does not depend on the order in which the properties are read.
        ReadComponentText(WithSettingLinesReordered(text, order), &target);
        const TLXRPrinter* s = source.PrinterSetting();
        const TLXRPrinter* t = target.PrinterSetting();
        EXPECT_EQ(t->PaperSize(), s->PaperSize());
        EXPECT_EQ(t->PaperSizeWidth(), s->PaperSizeWidth());
        EXPECT_EQ(t->PaperSizeHeight(), s->PaperSizeHeight());
        EXPECT_EQ(t->Orientation(), s->Orientation());
        // Writing the target again must give the same text byte for byte, so nothing from the
        // target's earlier state can remain.
        EXPECT_EQ(QString::fromUtf8(ComponentToText(&target)), QString::fromUtf8(text));
      }
    }
  }
}

TEST_F(PrinterSettingsTest, ACustomSheetIsKeptAsGivenStoredAndTurnedWithThePage) {
  THolder written(nullptr);
  written.SetName(QStringLiteral("Holder"));
  TLXRPrinter* s = written.PrinterSetting();
  s->SetPaperSize(psCustom);
  s->SetOrientation(spoPortrait);
  // The sheet is given in tenths of a millimetre, width then length, and the pixel size is derived
  // from it.
  s->SetCustomSheet(1500, 2000);
  // 150 x 200 mm are 566.9 x 755.9 pixels: the page has whole ones, the sheet stays exact.
  EXPECT_EQ(s->PaperSizeWidth(), 566);
  EXPECT_EQ(s->PaperSizeHeight(), 755);
  ASSERT_TRUE(s->CustomSheet());
  EXPECT_EQ(s->CustomSheet()->Width, 1500);
  EXPECT_EQ(s->CustomSheet()->Length, 2000);

  // Stored beside the pixels, and read back exactly.
  const QByteArray text = ComponentToText(&written);
  EXPECT_TRUE(text.contains("PrinterSetting.PaperSizeWidth = 566")) << text.constData();
  // Stored as tenths beside the cut-down pixels, so reading back does not lose the half pixels.
  EXPECT_TRUE(text.contains("PrinterSetting.CustomWidth = 1500")) << text.constData();
  EXPECT_TRUE(text.contains("PrinterSetting.CustomHeight = 2000")) << text.constData();
  THolder read(nullptr);
  ReadComponentText(text, &read);
  ASSERT_TRUE(read.PrinterSetting()->CustomSheet());
  EXPECT_EQ(read.PrinterSetting()->CustomSheet()->Width, 1500);
  // The pixels come back as stored and are not worked out again from the sheet.
  EXPECT_EQ(read.PrinterSetting()->PaperSizeWidth(), 566);

  // Turned, the page is the same sheet turned, and the printer is given the sheet as fed.
  s->SetOrientation(spoLandscape);
  ASSERT_TRUE(s->CustomSheet());
  // The sheet's width and length follow the page when it turns.
  EXPECT_EQ(s->CustomSheet()->Width, 2000);
  EXPECT_EQ(s->CustomSheet()->Length, 1500);
  s->SetPrinterSettings();
  // The printer gets the sheet in feed order, 1500 by 2000, whatever the page orientation.
  EXPECT_EQ(Printer()->DeviceMode().dmPaperWidth, 1500);
  EXPECT_EQ(Printer()->DeviceMode().dmPaperLength, 2000);

  // The page given other pixels, or another paper, is no longer that sheet, and none is stored.
  const struct {
    const char* What;
    std::function<void(TLXRPrinter&)> Change;
  } changes[] = {
      {"a new width", [](TLXRPrinter& p) { p.SetPaperSizeWidth(600); }},
      {"a named paper", [](TLXRPrinter& p) { p.SetPaperSize(psA4); }},
      {"a named paper and custom again",
       [](TLXRPrinter& p) {
         p.SetPaperSize(psA5);
         p.SetPaperSize(psCustom);
       }},
  };
  // Each change starts from a copy of the landscape custom sheet and must drop it.
  for (const auto& c : changes) {
    SCOPED_TRACE(c.What);
    THolder holder(nullptr);
    holder.SetName(QStringLiteral("Holder"));
    // Assign must carry the sheet over, or the check after the change would prove nothing.
    holder.PrinterSetting()->Assign(s);
    ASSERT_TRUE(holder.PrinterSetting()->CustomSheet());
    c.Change(*holder.PrinterSetting());
    EXPECT_FALSE(holder.PrinterSetting()->CustomSheet());
    // With no sheet, the two custom properties stay at their default of 0 and are not written.
    EXPECT_FALSE(ComponentToText(&holder).contains("CustomWidth"));
  }
}

TEST_F(PrinterSettingsTest, CustomSheetFromThePrinterGoesBackExactly) {
  struct Case {
    int width, length;  // tenths of a millimetre, as fed
    int orientation;
  } cases[] = {{2100, 2970, DMORIENT_PORTRAIT},
               {2100, 2970, DMORIENT_LANDSCAPE},
               {1234, 999, DMORIENT_PORTRAIT},
               {999, 1234, DMORIENT_LANDSCAPE},
               {2159, 2794, DMORIENT_PORTRAIT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.length << " " << c.orientation);
    // Each case sets its mode on the virtual printer from SetUp; no shaped driver is used here.
    TPrinter* p = Printer();
    TDeviceMode custom = FullMode();
    custom.dmPaperSize = DMPAPER_USER;
    custom.dmPaperWidth = c.width;
    custom.dmPaperLength = c.length;
    custom.dmOrientation = c.orientation;
    p->SetDeviceMode(custom);
    // The printer's own physical width for this sheet. Writing the settings back must reproduce it
    // exactly.
    const int pageWidth = p->GetDeviceCaps(PHYSICALWIDTH);

    TLXRPrinter read;
    read.GetPrinterSettings();
    ASSERT_EQ(read.PaperSize(), psCustom);
    TLXRPrinter report;  // a report takes the settings over
    report.Assign(&read);
    for (TLXRPrinter* s : {&read, &report}) {
      // Puts a different paper in place before each write, so the sheet can only come from the
      // settings object.
      p->SetDeviceMode(FullMode());  // another paper in between
      s->SetPrinterSettings();
      const TDeviceMode written = p->DeviceMode();
      EXPECT_EQ(written.dmPaperSize, DMPAPER_USER);
      EXPECT_EQ(written.dmPaperWidth, c.width);
      EXPECT_EQ(written.dmPaperLength, c.length);
      EXPECT_EQ(written.dmOrientation, c.orientation);
      EXPECT_EQ(p->GetDeviceCaps(PHYSICALWIDTH), pageWidth);
    }

    // Turned the other way round it is still the same sheet.
    report.SetOrientation(c.orientation == DMORIENT_PORTRAIT ? spoLandscape : spoPortrait);
    report.SetPrinterSettings();
    EXPECT_EQ(p->DeviceMode().dmPaperWidth, c.width);
    EXPECT_EQ(p->DeviceMode().dmPaperLength, c.length);

    // A size changed since is the new size.
    report.SetPaperSizeWidth(report.PaperSizeWidth() - 10);
    report.SetPrinterSettings();
    EXPECT_EQ(report.GetPageWidth(), report.PaperSizeWidth());
  }
}

TEST_F(PrinterSettingsTest, DriversOwnTrayStaysInForceThroughTheJob) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The virtual printer writes its job to this file, so that BeginDoc and EndDoc run a real job.
  SetVirtualPrinterOutputFile(dir.filePath(QStringLiteral("job.pdf")));
  TDeviceMode driver = FullMode();
  // A code outside the bin table, which the driver alone knows.
  driver.dmDefaultSource = 260;
  TShapedBackend* backend = UseShaped(driver);
  TPrinter* p = Printer();

  TLXRPrinter read;
  read.GetPrinterSettings();
  // The unknown code reads as sbDefault, but the object remembers it for the printer that it came
  // from.
  EXPECT_EQ(read.OutputBin(), sbDefault);
  TLXRPrinter report;
  report.Assign(&read);
  for (TLXRPrinter* s : {&read, &report}) {
    TDeviceMode other = p->DeviceMode();
    other.dmDefaultSource = DMBIN_LOWER;  // another report's tray in between
    p->SetDeviceMode(other);
    // Writing sbDefault puts back the driver's code it was read from, not the tray left by another
    // report.
    s->SetPrinterSettings();
    EXPECT_EQ(p->DeviceMode().dmDefaultSource, 260);
  }
  p->BeginDoc();
  p->EndDoc();
  // One job, started with the driver's code still in the mode.
  ASSERT_EQ(backend->jobModes.size(), 1u);
  EXPECT_EQ(backend->jobModes[0].dmDefaultSource, 260);

  // Writing the same tray again keeps the driver's; a named tray replaces it.
  report.SetOutputBin(sbDefault);
  // sbDefault again, with the remembered code still valid, puts back 260.
  report.SetPrinterSettings();
  EXPECT_EQ(p->DeviceMode().dmDefaultSource, 260);
  report.SetOutputBin(sbLower);
  report.SetPrinterSettings();
  EXPECT_EQ(p->DeviceMode().dmDefaultSource, DMBIN_LOWER);
  report.SetOutputBin(sbDefault);
  // Once a named tray has replaced it, sbDefault no longer brings back the driver's code.
  report.SetPrinterSettings();
  EXPECT_EQ(p->DeviceMode().dmDefaultSource, DMBIN_LOWER);

  // The code belongs to the driver it came from: another printer keeps its own tray.
  read.SetPrinterName(QStringLiteral("Shaped A"));
  TDeviceMode otherPrinter = p->DeviceMode();
  otherPrinter.dmDefaultSource = DMBIN_MANUAL;
  p->SetDeviceMode(otherPrinter);
  read.SetPrinterSettings();
  EXPECT_EQ(p->PrinterName(), QStringLiteral("Shaped A"));
  EXPECT_EQ(p->DeviceMode().dmDefaultSource, DMBIN_MANUAL);
  read.SetPrinterName(QStringLiteral("Shaped B"));
  otherPrinter = p->DeviceMode();
  otherPrinter.dmDefaultSource = DMBIN_LOWER;
  p->SetDeviceMode(otherPrinter);
  read.SetPrinterSettings();
  // Back on the printer that the code was read from, the driver's tray is written again.
  EXPECT_EQ(p->DeviceMode().dmDefaultSource, 260);
  SetVirtualPrinterOutputFile(QString());
}

TEST_F(PrinterSettingsTest, PublishedPropertiesInOrder) {
  QStringList names;
  // The order of the published list is the order in which properties are streamed.
  for (const TPropInfo* p : TLXRPrinter::StaticClass().Properties()) names << p->Name;
  // The custom sheet comes last, stored only when there is one (default 0).
  EXPECT_EQ(names, (QStringList{"PrinterIndex", "PrinterName", "Margins", "PaperSize",
                                "PaperSizeWidth", "PaperSizeHeight", "Orientation", "OutputBin",
                                "Duplex", "Copies", "Collate", "CustomWidth", "CustomHeight"}));
  const TClass& cls = TLXRPrinter::StaticClass();
  EXPECT_EQ(cls.FindProperty("CustomWidth")->Default, 0);
  EXPECT_EQ(cls.FindProperty("CustomHeight")->Default, 0);
  EXPECT_EQ(cls.FindProperty("PrinterIndex")->Default, -1);
  EXPECT_EQ(cls.FindProperty("Copies")->Default, 1);
  // These two have no default, so they are always written, which is what the saved-as-made shape
  // expects.
  EXPECT_FALSE(cls.FindProperty("PaperSizeWidth")->HasDefault);
  EXPECT_FALSE(cls.FindProperty("Collate")->HasDefault);
  QStringList margins;
  for (const TPropInfo* p : TLXRPageMargins::StaticClass().Properties()) margins << p->Name;
  // The margins' own published properties, in stream order.
  EXPECT_EQ(margins, (QStringList{"ByDefault", "Left", "Top", "Right", "Bottom"}));
}

}  // namespace
}  // namespace lxr
