// The designer window over a report of the test's own, as the designer's window tests open it:
// the designer started, dialogs recorded, printers virtual, a report without bands until the
// test adds them, and the window freed before the report it shows.
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <memory>

#include "designer/model/designer_component.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/report_layout.h"

namespace lxr::test {

class DesignerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    Report = std::make_unique<TLXReport>(nullptr);
    Report->DeleteAllBands();
  }
  void TearDown() override {
    Window.reset();
    Designer.SetReport(nullptr);
    Report.reset();
    ResetPrinterBackends();
  }

  // Opens the window over Report at 1000 x 700, neither maximised nor minimised, and shows it
  // (which builds the page view).
  TfrmReportDesigner& Open() {
    Designer.SetReport(Report.get());
    Window = std::make_unique<TfrmReportDesigner>(&Designer);
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(1000, 700);
    Window->show();
    return *Window;
  }

  TLXRBand* Band(int i) const { return Report->Bands()[size_t(i)]; }
  // A band of Type at the end of the report, Height high.
  TLXRBand* AddBand(TBandType Type, int Height) {
    TLXRBand* band = Report->GetBand(Report->AddBand(Type, true));
    band->SetHeight(Height);
    return band;
  }
  // A label named Name on band Band at Bounds.
  TLXRControl* AddLabel(int Band, const char* Name, QRect Bounds) {
    TLXRBand* band = this->Band(Band);
    TLXRControl* object = band->Object(band->AddElement(&TLXRLabel::StaticClass()));
    object->SetDisplayName(QLatin1String(Name));
    object->SetBounds(Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height());
    return object;
  }
  // The display names of each band's objects, bands separated by "|".
  QString Layout() const { return BandLayout(*Report); }
  TLXRControl* Object(const char* Name) const { return ObjectNamed(*Report, Name); }

  TDesignerScope Scope;
  TDialogRecorder Dialogs;
  std::unique_ptr<TLXReport> Report;
  TLXRDesigner Designer;
  std::unique_ptr<TfrmReportDesigner> Window;
};

}  // namespace lxr::test
