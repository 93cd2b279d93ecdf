// The designer window's commands: the tool bars' file, dialog and formatting buttons, the
// alignment bar, the band button and the bars' combos and colour buttons.
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "designer/dialogs/groups_dialog.h"
#include "designer/dialogs/options_dialog.h"
#include "designer/dialogs/pen_size_dialogs.h"
#include "designer/dialogs/report_settings_dialog.h"
#include "designer/editors/editor_registry.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/band_title.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/ruler.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/graphics/cursors.h"
#include "platform/ui/dialogs.h"

namespace lxr {

TfrmReportDesigner::TPropertyButtons TfrmReportDesigner::PropertyButtons() const {
  auto down = [this](const char* name) {
    const QToolButton* b = findChild<QToolButton*>(QLatin1String(name));
    return b && b->isChecked();
  };
  return {down("btnUpLine"), down("btnDownLine"), down("btnLeftLine"), down("btnRightLine"),
          down("btnBold"),   down("btnItalic"),   down("btnUnderline")};
}

void TfrmReportDesigner::SetProperty(TPropertySet Command, const std::vector<Variant>& Values) {
  TLXReport* report = Report();
  if (!LXRDesigner || !report) return;
  const TDesignerDocument::TScope scope(*FDocument);
  ApplyProperty(*report, Command, Values, PropertyButtons(), doFrameWidth, doFrameStyle);
  // Front and back change the order the objects are drawn in on their surface.
  const bool order = Command == psBringToFront || Command == psSendToBack;
  FDocument->Changed(Command == psSelectAll ? TDesignChange::Selection
                     : order                ? TDesignChange::Structure
                                            : TDesignChange::Property);
}

void TfrmReportDesigner::btnNewReportClick() {
  TLXReport* report = Report();
  if (!report || !QuerySaveChanges()) return;
  // The views let go of the bands before they are freed.
  FDocument->NewReport();
  // An empty report holds no work to lose.
  SetModified(false);
}

void TfrmReportDesigner::btnOpenReportClick() {
  TLXReport* report = Report();
  if (!report || !QuerySaveChanges()) return;
  const int shift = report->GetLanguageShift();
  TFileDialogCall call;
  call.Parent = this;
  call.Title = GetString(shift, 2061);
  call.Filter = QStringLiteral("LXReport file (*.lxr)|*.lxr");
  call.DefaultExt = QStringLiteral("lxr");
  call.FileName = report->GetFileName();
  QString name;
  if (!Dialogs().OpenFileName(call, &name)) return;
  // A template read frees the bands, variables and parameters shown; one that cannot be read
  // gives the old ones back. Either way the views let go first and show what the report holds
  // afterwards, so none holds a freed object, before the error goes on.
  FDocument->LoadReport(name);
  SetModified(false);
}

void TfrmReportDesigner::btnPrintClick() {
  if (TLXReport* report = Report()) report->Print();
}

void TfrmReportDesigner::btnPreviewClick() {
  if (TLXReport* report = Report()) report->Preview();
}

void TfrmReportDesigner::btnAboutClick() {
  if (TLXReport* report = Report()) report->About();
}

void TfrmReportDesigner::btnLayoutClick() {
  if (!LXRDesigner) return;
  TLXReport* report = Report();
  TLXMeasure ruler = ScrollBox->RulerUp()->Measure();
  if (!EditDesignerOptions(*LXRDesigner->Options(), ruler,
                           report ? report->GetLanguageShift() : LangShift))
    return;
  UpdateFlat();
  UpdateToolbars();
  ScrollBox->RulerUp()->SetMeasure(ruler);
  for (const TDesignerPageView::TStrip& strip : ScrollBox->Strips()) strip.Ruler->SetMeasure(ruler);
  ApplyColorToRuller();
  // The grid and the band titles follow the options.
  ScrollBox->ReCreateBands();
}

void TfrmReportDesigner::btnReportSetClick() {
  TLXReport* report = Report();
  if (!report) return;
  if (EditReportSettings(*report, report->GetLanguageShift()))
    FDocument->Changed(TDesignChange::Structure, report);
}

void TfrmReportDesigner::btnGroupsClick() {
  TLXReport* report = Report();
  if (!report) return;
  if (EditReportGroups(*report, report->GetLanguageShift()))
    FDocument->Changed(TDesignChange::Structure, report);
}

void TfrmReportDesigner::btnBandClick() {
  TLXReport* report = Report();
  if (!report) return;
  TLXRBand* band = report->GetBand(report->AddBand(btReportTitle, true));
  if (!band) return;
  bool confirmed = false;
  try {
    confirmed = EditLXRControl(band);
  } catch (...) {
    report->DeleteBand(band->GetBandIndex());
    throw;
  }
  if (confirmed) {
    FDocument->Changed(TDesignChange::Structure, band);
    return;
  }
  report->DeleteBand(band->GetBandIndex());
}

void TfrmReportDesigner::btnTypeLineClick() {
  TLXReport* report = Report();
  int width = doFrameWidth;
  TPenStyle style = doFrameStyle;
  if (!EditPenStyle(report ? report->GetLanguageShift() : LangShift, width, style, this)) return;
  SetProperty(psFramePen, {Variant(width), Variant(int(style))});
}

void TfrmReportDesigner::ShowPaletteCursor(int Tag) {
  QCursor cursor(Qt::ArrowCursor);
  const std::vector<TLXRRegisterControl>* controls = LXRControls();
  if (Tag >= 2 && controls && Tag - 2 < int(controls->size()))
    if (HCURSOR own = ScreenCursors((*controls)[size_t(Tag - 2)].intCursorIndex)) cursor = *own;
  for (const TDesignerPageView::TStrip& strip : ScrollBox->Strips()) {
    // A grip's cursor shown over a selected object gives way to the tool's.
    if (strip.Surface) strip.Surface->SetGripCursor(std::nullopt);
    for (QWidget* w : {strip.Panel, static_cast<QWidget*>(strip.Ruler),
                       static_cast<QWidget*>(strip.Title), static_cast<QWidget*>(strip.Surface)})
      if (w) {
        if (Tag >= 2)
          w->setCursor(cursor);
        else
          w->unsetCursor();
      }
  }
}

void TfrmReportDesigner::WireCommands() {
  auto button = [this](const char* name) { return findChild<QToolButton*>(QLatin1String(name)); };
  // Every command runs guarded: its error is shown, never passed to the event loop.
  auto on = [this, &button](const char* name, std::function<void()> Command) {
    if (QToolButton* b = button(name))
      QObject::connect(b, &QToolButton::clicked, this,
                       [this, Command] { RunGuarded(this, Command); });
  };
  on("btnNewReport", [this] { btnNewReportClick(); });
  on("btnOpenReport", [this] { btnOpenReportClick(); });
  on("btnPrint", [this] { btnPrintClick(); });
  on("btnPreview", [this] { btnPreviewClick(); });
  on("btnCut", [this] { Perform(WM_CLIPBOARD, 0, 0); });
  on("btnCopy", [this] { Perform(WM_CLIPBOARD, 1, 0); });
  // Pastes into the band of the context menu's or the first selected object, else the first band.
  on("btnPaste", [this] { Perform(WM_CLIPBOARD, 2, -1); });
  on("btnClear", [this] { Perform(WM_CLIPBOARD, 3, 0); });
  on("btnFront", [this] { SetProperty(psBringToFront, {Null()}); });
  on("btnBack", [this] { SetProperty(psSendToBack, {Null()}); });
  on("btnGroup", [this] { SetProperty(psSelectAll, {Variant(int(lxSelect))}); });
  on("btnUnGroup", [this] { SetProperty(psSelectAll, {Variant(int(lxUnSelect))}); });
  on("btnInvertGroup", [this] { SetProperty(psSelectAll, {Variant(int(lxRevert))}); });
  on("btnLayout", [this] { btnLayoutClick(); });
  on("btnReportSet", [this] { btnReportSetClick(); });
  on("btnGroups", [this] { btnGroupsClick(); });
  on("btnAbout", [this] { btnAboutClick(); });
  on("btnBand", [this] { btnBandClick(); });
  on("btnTypeLine", [this] { btnTypeLineClick(); });
  for (const char* name : {"btnBold", "btnItalic", "btnUnderline"})
    on(name, [this] { SetProperty(psFontStyle, {Null()}); });
  for (const char* name : {"btnLeftJustify", "btnRightJustify", "btnCenterJustify"}) {
    const int tag = button(name) ? button(name)->property("Tag").toInt() : 0;
    on(name, [this, tag] { SetProperty(psAlignment, {Variant(tag)}); });
  }
  for (const char* name : {"btnUpLine", "btnLeftLine", "btnDownLine", "btnRightLine"})
    on(name, [this] { SetProperty(psFrameType, {Null()}); });
  for (const char* name : {"btnAlignLeft", "btnAlignHCenter", "btnAlignHWinCenter",
                           "btnAlignHSpace", "btnAlignRight", "btnAlignTop", "btnAlignVCenter",
                           "btnAlignVWinCenter", "btnAlignVSpace", "btnAlignBottom"}) {
    const int tag = button(name) ? button(name)->property("Tag").toInt() : 0;
    on(name, [this, tag] {
      if (TLXReport* report = Report()) {
        AlignSelected(*report, tag);
        FDocument->Changed(TDesignChange::Geometry);
      }
    });
  }

  // The change handlers act on the user's changes only, not while the selection is shown.
  auto guarded = [this](std::function<void()> Command) {
    return [this, Command](QWidget*) {
      if (FShowingSelection) return;
      RunGuarded(this, Command);
    };
  };
  for (TColorButton* b : {btnBackColor, btnFrameColor, btnFontColor}) {
    b->OnChange = guarded([this, b] {
      const int tag = b->property("Tag").toInt();
      const Variant color(int(b->Color()));
      if (tag == 1) SetProperty(psBackColor, {color});
      if (tag == 2) SetProperty(psFrameColor, {color});
      if (tag == 3) SetProperty(psFontColor, {color});
    });
  }
  cbFont->OnChange = guarded([this] { SetProperty(psFontName, {Variant(cbFont->currentText())}); });
  cbFontSize->OnChange = guarded([this] {
    bool ok = false;
    const int size = cbFontSize->currentText().trimmed().toInt(&ok);
    SetProperty(psFontSize, {Variant(ok ? size : 8)});
  });
  cbPenStyle->OnChange =
      guarded([this] { SetProperty(psPenStyle, {Variant(int(cbPenStyle->PenStyle()))}); });
  cbBrushStyle->OnChange =
      guarded([this] { SetProperty(psBrushStyle, {Variant(int(cbBrushStyle->BrushStyle()))}); });
}

}  // namespace lxr
