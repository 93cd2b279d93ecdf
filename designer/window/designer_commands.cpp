// The designer window's actions on its tool bars: the file, dialog and formatting buttons, the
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
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/ruler.h"
#include "designer/window/designer_actions.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/graphics/cursors.h"
#include "platform/ui/dialogs.h"

namespace lxr {

// Finds each button by object name; a missing button counts as up. The order follows
// TPropertyButtons: Top, Bottom, Left, Right, Bold, Italic, Underline.
TDesignerActions::TPropertyButtons TDesignerActions::PropertyButtons() const {
  auto down = [this](const char* name) {
    const QToolButton* b = FWindow.findChild<QToolButton*>(QLatin1String(name));
    return b && b->isChecked();
  };
  return {down("btnUpLine"), down("btnDownLine"), down("btnLeftLine"), down("btnRightLine"),
          down("btnBold"),   down("btnItalic"),   down("btnUnderline")};
}

void TDesignerActions::SetProperty(TPropertySet Command, const std::vector<Variant>& Values) {
  TLXReport* report = FDocument.Report();
  // Without a designer or a report nothing is applied and no change is announced.
  if (!FDocument.Designer() || !report) return;
  // The scope holds the document's notices until ApplyProperty and Changed below are both done.
  const TDesignerDocument::TScope scope(FDocument);
  // The frame fields go by reference, so a psFramePen run leaves the last changed object's width
  // and style there for the next line dialog.
  ApplyProperty(*report, Command, Values, PropertyButtons(), FFrameWidth, FFrameStyle);
  // Front and back change the order the objects are drawn in on their surface.
  const bool order = Command == psBringToFront || Command == psSendToBack;
  FDocument.Changed(Command == psSelectAll ? TDesignChange::Selection
                    : order                ? TDesignChange::Structure
                                           : TDesignChange::Property);
}

void TDesignerActions::btnNewReportClick() {
  TLXReport* report = FDocument.Report();
  // The report stays as it is when QuerySaveChanges answers false.
  if (!report || !FWindow.QuerySaveChanges()) return;
  // The views let go of the bands before they are freed.
  FDocument.NewReport();
  // An empty report holds no work to lose.
  FWindow.SetModified(false);
}

void TDesignerActions::btnOpenReportClick() {
  TLXReport* report = FDocument.Report();
  if (!report || !FWindow.QuerySaveChanges()) return;
  const int shift = report->GetLanguageShift();
  TFileDialogCall call;
  call.Parent = &FWindow;
  call.Title = GetString(shift, 2061);
  call.Filter = QStringLiteral("LXReport file (*.lxr)|*.lxr");
  call.DefaultExt = QStringLiteral("lxr");
  call.FileName = report->GetFileName();
  QString name;
  // A cancelled dialog leaves the report untouched.
  if (!Dialogs().OpenFileName(call, &name)) return;
  // A template read frees the bands, variables and parameters shown; one that cannot be read
  // gives the old ones back. Either way the views let go first and show what the report holds
  // afterwards, so none holds a freed object, before the error goes on.
  const QString notice = FDocument.LoadReport(name);
  // Runs only when LoadReport returns. If LoadReport throws, the modified flag stays as it was and
  // the error goes on to the caller. A non-empty notice after a load is shown as a warning.
  FWindow.SetModified(false);
  if (!notice.isEmpty()) ShowMessageBox(&FWindow, notice, QString(), mbiWarning);
}

void TDesignerActions::btnPrintClick() {
  if (TLXReport* report = FDocument.Report()) report->Print();
}

void TDesignerActions::btnPreviewClick() {
  if (TLXReport* report = FDocument.Report()) report->Preview();
}

void TDesignerActions::btnAboutClick() {
  if (TLXReport* report = FDocument.Report()) report->About();
}

void TDesignerActions::btnLayoutClick() {
  TLXRDesigner* designer = FDocument.Designer();
  if (!designer) return;
  TLXReport* report = FDocument.Report();
  TLXMeasure ruler = FView.RulerMeasure();
  // The ruler measure is edited along with the options; on cancel none of it is applied.
  if (!EditDesignerOptions(*designer->Options(), ruler,
                           report ? report->GetLanguageShift() : FWindow.LangShift))
    return;
  // The bars and the ruler are refreshed before the bands are rebuilt.
  FWindow.UpdateFlat();
  FWindow.UpdateToolbars();
  FView.SetRulerMeasure(ruler);
  FWindow.ApplyColorToRuller();
  // The grid and the band titles follow the options.
  FView.ReCreateBands();
}

void TDesignerActions::btnReportSetClick() {
  TLXReport* report = FDocument.Report();
  if (!report) return;
  if (EditReportSettings(*report, report->GetLanguageShift()))
    FDocument.Changed(TDesignChange::Structure, report);
}

void TDesignerActions::btnGroupsClick() {
  TLXReport* report = FDocument.Report();
  if (!report) return;
  if (EditReportGroups(*report, report->GetLanguageShift()))
    FDocument.Changed(TDesignChange::Structure, report);
}

void TDesignerActions::btnBandClick() {
  TLXReport* report = FDocument.Report();
  if (!report) return;
  // AddBand answers an index; GetBand gives the band there, and a null result ends the command.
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
    FDocument.Changed(TDesignChange::Structure, band);
    return;
  }
  // A cancelled dialog removes the band without announcing a change.
  report->DeleteBand(band->GetBandIndex());
}

void TDesignerActions::btnTypeLineClick() {
  TLXReport* report = FDocument.Report();
  // The dialog starts from the last frame width and style, set by SetFrameLine or by a previous
  // psFramePen.
  int width = FFrameWidth;
  TPenStyle style = FFrameStyle;
  if (!EditPenStyle(report ? report->GetLanguageShift() : FWindow.LangShift, width, style,
                    &FWindow))
    return;
  // psFramePen reads the width as the first value and the style as the second, then writes the
  // results back to the frame fields.
  SetProperty(psFramePen, {Variant(width), Variant(int(style))});
}

void TDesignerActions::ShowPaletteCursor(int Tag) {
  // Tags below 2 show no tool cursor. From tag 2 onward, tags index the registered controls from
  // 0: tag 5 gives controls[3].
  if (Tag < 2) {
    FView.ShowToolCursor(std::nullopt);
    return;
  }
  QCursor cursor(Qt::ArrowCursor);
  const std::vector<TLXRRegisterControl>* controls = LXRControls();
  // A tag past the registered list, or a class without a cursor of its own, keeps the arrow.
  if (controls && Tag - 2 < int(controls->size()))
    if (HCURSOR own = ScreenCursors((*controls)[size_t(Tag - 2)].intCursorIndex)) cursor = *own;
  FView.ShowToolCursor(cursor);
}

void TDesignerActions::WireCommands() {
  TfrmReportDesigner* window = &FWindow;
  auto button = [window](const char* name) {
    return window->findChild<QToolButton*>(QLatin1String(name));
  };
  // Every command runs guarded (its error is shown, never passed to the event loop) and in one
  // scope: the views hear of what it changed once it is done.
  auto on = [this, window, &button](const char* name, std::function<void()> Command) {
    // A button missing from the window is left unwired without any error.
    if (QToolButton* b = button(name))
      QObject::connect(b, &QToolButton::clicked, window, [this, window, Command] {
        // Command lives in the connected lambda, so the reference stays valid for each click.
        RunGuarded(window, [this, &Command] {
          const TDesignerDocument::TScope scope(FDocument);
          Command();
        });
      });
  };
  on("btnNewReport", [this] { btnNewReportClick(); });
  on("btnOpenReport", [this] { btnOpenReportClick(); });
  on("btnPrint", [this] { btnPrintClick(); });
  on("btnPreview", [this] { btnPreviewClick(); });
  // The clipboard buttons share one window message, told apart by its first value.
  on("btnCut", [this] { FWindow.Perform(WM_CLIPBOARD, 0, 0); });
  on("btnCopy", [this] { FWindow.Perform(WM_CLIPBOARD, 1, 0); });
  // Pastes into the band of the context menu's or the first selected object, else the first band.
  on("btnPaste", [this] { FWindow.Perform(WM_CLIPBOARD, 2, -1); });
  on("btnClear", [this] { FWindow.Perform(WM_CLIPBOARD, 3, 0); });
  // Front and back take no value; Null fills the values list.
  on("btnFront", [this] { SetProperty(psBringToFront, {Null()}); });
  on("btnBack", [this] { SetProperty(psSendToBack, {Null()}); });
  // The three group buttons differ only in the select mode passed as the first value.
  on("btnGroup", [this] { SetProperty(psSelectAll, {Variant(int(lxSelect))}); });
  on("btnUnGroup", [this] { SetProperty(psSelectAll, {Variant(int(lxUnSelect))}); });
  on("btnInvertGroup", [this] { SetProperty(psSelectAll, {Variant(int(lxRevert))}); });
  on("btnLayout", [this] { btnLayoutClick(); });
  on("btnReportSet", [this] { btnReportSetClick(); });
  on("btnGroups", [this] { btnGroupsClick(); });
  on("btnAbout", [this] { btnAboutClick(); });
  on("btnBand", [this] { btnBandClick(); });
  on("btnTypeLine", [this] { btnTypeLineClick(); });
  // Each style button applies the style built from all three buttons' states, so one handler
  // serves all three.
  for (const char* name : {"btnBold", "btnItalic", "btnUnderline"})
    on(name, [this] { SetProperty(psFontStyle, {Null()}); });
  for (const char* name : {"btnLeftJustify", "btnRightJustify", "btnCenterJustify"}) {
    // The tag is read once, at wiring. A missing button gives 0, but on() then connects nothing
    // for it.
    const int tag = button(name) ? button(name)->property("Tag").toInt() : 0;
    on(name, [this, tag] { SetProperty(psAlignment, {Variant(tag)}); });
  }
  // As with the styles, any frame-line button applies all four lines' states.
  for (const char* name : {"btnUpLine", "btnLeftLine", "btnDownLine", "btnRightLine"})
    on(name, [this] { SetProperty(psFrameType, {Null()}); });
  for (const char* name : {"btnAlignLeft", "btnAlignHCenter", "btnAlignHWinCenter",
                           "btnAlignHSpace", "btnAlignRight", "btnAlignTop", "btnAlignVCenter",
                           "btnAlignVWinCenter", "btnAlignVSpace", "btnAlignBottom"}) {
    // Each alignment button's Tag property picks the AlignSelected command.
    const int tag = button(name) ? button(name)->property("Tag").toInt() : 0;
    on(name, [this, tag] {
      if (TLXReport* report = FDocument.Report()) {
        AlignSelected(*report, tag);
        // Announced whenever a report exists, even when nothing was selected.
        FDocument.Changed(TDesignChange::Geometry);
      }
    });
  }

  // The change handlers act on the user's changes only, not while the selection is shown.
  auto guarded = [this, window](std::function<void()> Command) {
    return [this, window, Command](QWidget*) {
      // The flag is read at each call. While the window fills the controls from the selection,
      // applying their changes would write the shown values back onto the objects.
      if (ShowingSelection) return;
      RunGuarded(window, Command);
    };
  };
  for (TColorButton* b :
       {window->btnBackColor(), window->btnFrameColor(), window->btnFontColor()}) {
    b->OnChange = guarded([this, b] {
      // Tag 1 sets the back colour, 2 the frame colour and 3 the font colour; any other tag
      // applies nothing.
      const int tag = b->property("Tag").toInt();
      const Variant color(int(b->Color()));
      if (tag == 1) SetProperty(psBackColor, {color});
      if (tag == 2) SetProperty(psFrameColor, {color});
      if (tag == 3) SetProperty(psFontColor, {color});
    });
  }
  TLXFontNamesCombo* font = window->cbFont();
  font->OnChange =
      guarded([this, font] { SetProperty(psFontName, {Variant(font->currentText())}); });
  TLXFontSizesCombo* fontSize = window->cbFontSize();
  fontSize->OnChange = guarded([this, fontSize] {
    bool ok = false;
    // Text that is not a whole number, such as an empty field or "10.5", falls back to size 8.
    const int size = fontSize->currentText().trimmed().toInt(&ok);
    SetProperty(psFontSize, {Variant(ok ? size : 8)});
  });
  TLXBrushPenStyleCombo* pen = window->cbPenStyle();
  pen->OnChange =
      guarded([this, pen] { SetProperty(psPenStyle, {Variant(int(pen->PenStyle()))}); });
  TLXBrushPenStyleCombo* brush = window->cbBrushStyle();
  brush->OnChange =
      guarded([this, brush] { SetProperty(psBrushStyle, {Variant(int(brush->BrushStyle()))}); });
}

}  // namespace lxr
