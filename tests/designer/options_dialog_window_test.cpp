// What the options dialog's OK changes in an open designer window, applied with the window's own
// methods as the options command applies it: tool bars, flat buttons, the grid, the rulers' unit
// and the designer colour. Cancel leaves the window as it was. What OK stored is saved with the
// window's layout and read back by the next window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "designer/dialogs/options_dialog.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/ruler.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"

namespace lxr {
namespace {

// The silver dots of one row of a band's picture.
int GridDots(const QImage& Image, int Row) {
  int count = 0;
  for (int x = 0; x < Image.width(); ++x)
    if (Image.pixel(x, Row) == ToQColor(clSilver).rgb()) ++count;
  return count;
}

class OptionsInDesignerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    Report = std::make_unique<TLXReport>(nullptr);
    Report->DeleteAllBands();
    for (TBandType type : {btReportTitle, btDetail})
      Report->GetBand(Report->AddBand(type, true))->SetHeight(60);
    Designer.SetReport(Report.get());
    Window = std::make_unique<TfrmReportDesigner>(&Designer);
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(1000, 700);
    Window->show();
  }
  void TearDown() override {
    Window.reset();
    Designer.SetReport(nullptr);
    ResetPrinterBackends();
  }

  // Runs the dialog on the designer's options and the top ruler's unit, State entered and closed
  // with Result; after OK the window takes the options as the options command applies them.
  bool EditAndApply(const TDesignerOptionsState& State, TModalResult Result) {
    TDesignerPageView* view = Window->ScrollBox();
    TLXMeasure ruler = view->RulerMeasure();
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = static_cast<TfrmLayout*>(form);
      f->SetState(State);
      (Result == mrOk ? f->btnOk : f->btnCancel)->click();
      return TModalResult(f->result());
    });
    if (!EditDesignerOptions(*Designer.Options(), ruler, Report->GetLanguageShift())) return false;
    Window->UpdateFlat();
    Window->UpdateToolbars();
    view->SetRulerMeasure(ruler);
    Window->ApplyColorToRuller();
    return true;
  }

  // What the window shows of the options.
  struct TShown {
    bool Standard, Font, Frame, Align, Elements;
    bool FlatButtons, FlatColorButton;
    std::vector<TLXMeasure> Rulers;
    std::vector<TColor> RulerColors;
    bool operator==(const TShown&) const = default;
  };
  TShown Shown() const {
    TShown s{!Window->pnlMode()->isHidden(),
             !Window->pnlFont()->isHidden(),
             !Window->pnlFrame()->isHidden(),
             !Window->pnlAlign()->isHidden(),
             !Window->pnlElements()->isHidden(),
             Window->btnClose()->autoRaise(),
             Window->btnBackColor()->Flat(),
             {},
             {}};
    const TDesignerPageView* view = Window->ScrollBox();
    s.Rulers.push_back(view->LXRulerUp()->Measure());
    s.RulerColors.push_back(view->LXRulerUp()->Color());
    for (const TDesignerPageView::TStrip& strip : view->Strips()) {
      s.Rulers.push_back(strip.Ruler->Measure());
      s.RulerColors.push_back(strip.Ruler->Color());
    }
    return s;
  }

  std::unique_ptr<TLXReport> Report;
  TLXRDesigner Designer;
  std::unique_ptr<TfrmReportDesigner> Window;
  TDialogRecorder Dialogs;
};

TEST_F(OptionsInDesignerWindow, OkShowsTheOptionsAtOnceAndCancelChangesNothing) {
  ASSERT_EQ(Window->ScrollBox()->Strips().size(), 2u);
  const TShown before = Shown();
  EXPECT_EQ(before, (TShown{true,
                            true,
                            true,
                            true,
                            true,
                            true,
                            true,
                            {lxmCentimetre, lxmCentimetre, lxmCentimetre},
                            {0xDDDDDD, 0xDDDDDD, 0xDDDDDD}}));
  TDesignerOptionsState entered;
  entered.DisplayGrid = true;
  entered.GridSizeX = "16";
  entered.GridSizeY = "0";
  entered.Ruler = lxmPixels;
  entered.Color = 0x30C020;
  entered.Toolbars = TLXRDToolbars{rtStandard, rtAlignment};
  entered.Flat = false;

  EXPECT_FALSE(EditAndApply(entered, mrCancel));
  EXPECT_EQ(Shown(), before);

  ASSERT_TRUE(EditAndApply(entered, mrOk));
  EXPECT_EQ(Shown(), (TShown{true,
                             false,
                             false,
                             true,
                             false,
                             false,
                             false,
                             {lxmPixels, lxmPixels, lxmPixels},
                             {0x30C020, 0x30C020, 0x30C020}}));
  // Only the standard and alignment bars: one row.
  EXPECT_EQ(Window->pnlToolbarContainer()->height(), TfrmReportDesigner::kBarHeight);
  EXPECT_EQ(Window->ScrollBox()->x(), 0);
  // The grid is drawn every 16 pixels across; the size typed as 0 is 8 down.
  EXPECT_EQ(Designer.Options()->GridSizeY(), 8);
  const QImage band = Window->ScrollBox()->Strips()[1].Surface->grab().toImage();
  const int columns = (band.width() + 15) / 16;
  EXPECT_EQ(GridDots(band, 2 + 8), columns);
  EXPECT_EQ(GridDots(band, 2 + 4), 0);

  // A rebuild of the page view (a band added, a template opened) keeps the unit.
  Window->ScrollBox()->ReCreateBands();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const TDesignerPageView::TStrip& strip : Window->ScrollBox()->Strips())
    EXPECT_EQ(strip.Ruler->Measure(), lxmPixels);

  // Without the grid no dots.
  entered.DisplayGrid = false;
  ASSERT_TRUE(EditAndApply(entered, mrOk));
  EXPECT_EQ(GridDots(Window->ScrollBox()->Strips()[1].Surface->grab().toImage(), 2 + 8), 0);
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
}

TEST_F(OptionsInDesignerWindow, WhatOkStoredIsSavedWithTheLayoutAndReadBackByTheNextWindow) {
  // The user's settings in a folder of the test's own, the one before back at the end.
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
  const bool hadHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  const std::unique_ptr<void, std::function<void(void*)>> restore(&home, [&](void*) {
    if (hadHome)
      qputenv("XDG_CONFIG_HOME", oldHome);
    else
      qunsetenv("XDG_CONFIG_HOME");
  });

  TDesignerOptionsState entered;
  entered.DisplayGrid = false;
  entered.ShowBandTitle = true;
  entered.SnapToGrid = true;
  entered.GridSizeX = "";
  entered.GridSizeY = "24";
  entered.Ruler = lxmCentimetre;
  entered.Color = 0xABCDEF;
  entered.CreateBackup = false;
  entered.SaveOnExit = true;
  entered.Toolbars = TLXRDToolbars{rtFont, rtElement};
  entered.Flat = false;
  // The explorer left open is saved as open.
  Window->btnLXRExplorer()->click();
  ASSERT_TRUE(EditAndApply(entered, mrOk));
  Window->SaveLayout();

  TLXRDesigner next;
  next.SetReport(Report.get());
  {
    TfrmReportDesigner window(&next);
    window.LoadLayout();
  }
  entered.GridSizeX = "8";
  EXPECT_EQ(DesignerOptionsStateOf(*next.Options(), lxmCentimetre), entered);
  EXPECT_TRUE(next.Options()->ShowExplorer());
  next.SetReport(nullptr);
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("lxreport/settings.ini"))));
}

}  // namespace
}  // namespace lxr
