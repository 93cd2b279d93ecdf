// The designer window's two tool windows, the report explorer and the object inspector: how they
// are created, placed, shown and hidden, and the messages they send the window (move an object,
// the clipboard commands, select, shown and hidden), and what the tool bars show of the
// selection.
#include <QScopedValueRollback>
#include <QToolButton>

#include "designer/editors/editor_registry.h"
#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/model/selection_state.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/designer_icons.h"
#include "designer/window/designer_actions.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// The band at Index, null when out of range.
TLXRBand* BandAt(const TLXReport& Report, int Index) {
  return Index >= 0 && Index < Report.BandCount() ? Report.Bands()[size_t(Index)] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window's side

void TfrmReportDesigner::btnLXRExplorerClick() {
  if (!FUi.frmLXRExplorer) {
    FUi.frmLXRExplorer = new TfrmLXRExplorer(this);
    WireExplorer(*FUi.frmLXRExplorer);
    // Beside the window's upper right, clear of its edge and of the tool bars.
    FUi.frmLXRExplorer->move(
        mapToGlobal(QPoint(width() - FUi.frmLXRExplorer->width() - 40, FUi.ScrollBox->y() + 40)));
  }
  if (FUi.frmLXRExplorer->isVisible()) {
    FUi.frmLXRExplorer->hide();
    return;
  }
  FUi.frmLXRExplorer->ShowReport();
}

int TfrmReportDesigner::PerformFrom(QWidget* Source, int Msg, int WParam, int LParam) {
  // The views hear of what the message changed once it has been handled; the tool window it
  // came from is not told back.
  const TDesignerDocument::TScope scope(*FDocument, Source);
  switch (Msg) {
    case WM_CHANGESELECTED:
      FDocument->Changed(TDesignChange::Selection);
      return 0;
    case WM_INSERTEDCONTROL:
      // An object came in: the arrow tool is current again, the views show the object.
      SetPaletteTool(0);
      FDocument->Changed(TDesignChange::Structure);
      return 0;
    case WM_MOVEDCONTROL:
      return FDocument->MoveObject(WParam, LParam) ? 0 : 1;
    case WM_SHOWLXREXPLORER:
      FUi.btnLXRExplorer->setChecked(WParam == 1);
      return 0;
    case WM_CLIPBOARD:
      WMClipboard(WParam, LParam);
      return 0;
    case WM_LXRECHANGESELECTED:
      // A choice that cannot be followed leaves nothing selected and is not an error.
      try {
        FDocument->SelectByIndex(WParam, LParam);
      } catch (const Exception&) {
      }
      return 0;
    case WM_SHOWLXROI:
      FUi.btnLXRObjectInspector->setChecked(WParam == 1);
      return 0;
    case WM_BANDCHANGED:
      // A band's type, place or name changed.
      FDocument->Changed(TDesignChange::Structure, Report() ? Report()->GetBand(WParam) : nullptr);
      return 0;
    default:
      return 0;
  }
}

void TfrmReportDesigner::WMClipboard(int Command, int BandIndex) {
  // The senders are menus and tool windows: what fails is shown here, not raised to them.
  RunGuarded(this, [&] {
    switch (Command) {
      case 0:
        FActions->CutToClipboard();
        break;
      case 1:
        FActions->CopyToClipboard();
        break;
      case 2: {
        TLXReport* report = Report();
        TLXRBand* band = report ? BandAt(*report, BandIndex) : nullptr;
        FActions->PasteFromClipboard(band ? band : FActions->PasteTarget());
        break;
      }
      case 3:
        DeleteSelected();
        break;
      default:
        break;
    }
  });
}

void TfrmReportDesigner::WMChangeSelected() {
  TLXReport* report = Report();
  const TSelectionToolState state =
      SelectionToolState(report ? report->GetFirstSelected() : nullptr);
  const QScopedValueRollback<bool> showing(FActions->ShowingSelection, true);
  // The bars' own buttons: the tool windows, children of the window too, have buttons of theirs.
  auto button = [this](const char* Name) -> QToolButton* {
    for (QWidget* bar : {static_cast<QWidget*>(FUi.pnlMode), static_cast<QWidget*>(FUi.pnlFont),
                         static_cast<QWidget*>(FUi.pnlFrame)})
      if (auto* b = bar->findChild<QToolButton*>(QLatin1String(Name))) return b;
    return nullptr;
  };
  auto down = [&](const char* Name, bool Value) {
    if (QToolButton* b = button(Name)) b->setChecked(Value);
  };
  if (state.HasObject) {
    // A face the machine lacks shows as the face it is drawn with, so that its sizes are listed.
    FUi.cbFont->SetFontName(DrawnFontFace(state.FontName));
    FUi.cbFontSize->setCurrentText(state.FontSize);
    down("btnBold", state.Bold);
    down("btnItalic", state.Italic);
    down("btnUnderline", state.Underline);
    down("btnLeftJustify", state.Alignment == taLeftJustify);
    down("btnRightJustify", state.Alignment == taRightJustify);
    down("btnCenterJustify", state.Alignment == taCenter);
    down("btnUpLine", state.Lines[0]);
    down("btnDownLine", state.Lines[1]);
    down("btnLeftLine", state.Lines[2]);
    down("btnRightLine", state.Lines[3]);
    FUi.btnBackColor->SetColor(state.BackColor);
    FUi.btnFrameColor->SetColor(state.FrameColor);
    FUi.btnFontColor->SetColor(state.FontColor);
    FUi.cbPenStyle->SetPenStyle(state.PenStyle);
    FUi.cbBrushStyle->SetBrushStyle(state.BrushStyle);
    // The line command starts from the selection's frame.
    FActions->SetFrameLine(state.FrameWidth, state.PenStyle);
  }
  for (const char* name : {"btnCut", "btnCopy", "btnClear"})
    if (QToolButton* b = button(name)) b->setEnabled(state.HasObject);
}

void TfrmReportDesigner::DeleteSelected() {
  FDocument->DeleteSelected();
}

}  // namespace lxr
