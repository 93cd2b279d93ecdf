// How the designer window wires its views to the report: it owns the document, and the page
// view (with its editor and context menu), the status line and each tool window as it is made
// subscribe themselves and show what a change left. The tool bars are the window's own: they
// show the first selected object after every change.
#include <QToolButton>

#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/designer_icons.h"
#include "designer/window/designer_status_line.h"
#include "designer/window/report_designer.h"
#include "engine/control.h"
#include "platform/ui/dialogs.h"

namespace lxr {

void TfrmReportDesigner::WireViews() {
  FDocument = std::make_unique<TDesignerDocument>(FLXRDesigner);
  FDocument->OnViewFailure = [this](std::exception_ptr Failure) {
    RunGuarded(this, [&] { std::rethrow_exception(Failure); });
  };
  FUi.ScrollBox->FollowDocument(*FDocument);
  FStatusLine = new TDesignerStatusLine(FUi.pnlStatusBar, FUi.pnlControl, FUi.pnlMousePos,
                                        *FUi.ScrollBox, this);
  FStatusLine->FollowDocument(*FDocument);
  FDocument->Subscribe(this, [this](TDesignChange Kind, TObject*) {
    if (Kind != TDesignChange::Releasing) WMChangeSelected();
  });
}

void TfrmReportDesigner::WireExplorer(TfrmLXRExplorer& Explorer) {
  Explorer.OnOwnerMessage = [this, &Explorer](int Msg, int WParam, int LParam) {
    return PerformFrom(&Explorer, Msg, WParam, LParam);
  };
  Explorer.OnChanged = [this, &Explorer](TDesignChange Kind, TObject* Object) {
    // The explorer is the change's source: it refills once its handler has returned.
    const TDesignerDocument::TScope scope(*FDocument, &Explorer);
    FDocument->Changed(Kind, Object);
  };
  // The palette's pictures, drawn for the classes whose buttons are not made yet.
  Explorer.PaletteGlyphs = [this] {
    std::vector<QIcon> glyphs;
    if (const std::vector<TLXRRegisterControl>* controls = LXRControls())
      for (size_t i = 0; i < controls->size(); ++i)
        glyphs.push_back(i < size_t(FPaletteButtons.size())
                             ? FPaletteButtons[qsizetype(i)]->icon()
                             : PaletteGlyph((*controls)[i].ControlClassName));
    return glyphs;
  };
  Explorer.FollowDocument(*FDocument);
}

void TfrmReportDesigner::WireInspector(TfrmLXROI& Inspector) {
  Inspector.OnOwnerMessage = [this, &Inspector](int Msg, int WParam, int LParam) {
    return PerformFrom(&Inspector, Msg, WParam, LParam);
  };
  Inspector.OnChanged = [this, &Inspector](TDesignChange Kind, TObject* Object) {
    const TDesignerDocument::TScope scope(*FDocument, &Inspector);
    FDocument->Changed(Kind, Object);
  };
  Inspector.FollowDocument(*FDocument);
}

}  // namespace lxr
