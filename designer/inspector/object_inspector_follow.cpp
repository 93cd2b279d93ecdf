// How the object inspector follows the designer's document: it lists the report again after a
// structure change, reads its values again after a geometry or property change, shows the
// first selected band or object on a selection change and lets go of everything before the
// report is replaced.
#include <QComboBox>

#include "designer/inspector/object_inspector.h"
#include "engine/control.h"
#include "engine/report.h"
#include "platform/ui/dialogs.h"

namespace lxr {

void TfrmLXROI::FollowDocument(TDesignerDocument& Document) {
  FDocument = &Document;
  Document.Subscribe(this,
                     [this](TDesignChange Kind, TObject* Object) { FollowChange(Kind, Object); });
}

void TfrmLXROI::Refresh() {
  TLXReport* report = FDocument ? FDocument->Report() : nullptr;
  if (report) LangShift = report->GetLanguageShift();
  // A value still being typed belongs to the object it was typed for, which lives on here.
  RunGuarded(this, [this] { CommitPending(); });
  Clear();
  if (!report) return;
  AddComponent(report);
  FUi.cbOI->setCurrentIndex(IndexOf(report));
  cbOIChange();
}

void TfrmLXROI::ShowReport() {
  Refresh();
  show();
}

void TfrmLXROI::ShowFirstSelected() {
  if (TLXReport* report = FDocument ? FDocument->Report() : nullptr)
    if (TLXRControl* first = report->GetFirstSelected()) SelectComponent(first);
}

void TfrmLXROI::FollowRebuild() {
  if (isVisible()) Refresh();
}

void TfrmLXROI::FollowChange(TDesignChange Kind, TObject* Object) {
  TLXReport* report = FDocument ? FDocument->Report() : nullptr;
  switch (Kind) {
    case TDesignChange::Releasing:
      Clear();
      return;
    case TDesignChange::Structure:
      if (!isVisible()) return;
      Refresh();
      if (TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr)
        SelectComponent(shown);
      return;
    case TDesignChange::Geometry:
    case TDesignChange::Property:
      if (isVisible()) ShowValues();
      return;
    case TDesignChange::Selection: {
      if (FDocument->Source() == this || !isVisible()) return;
      TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr;
      if (shown && SelectedComponent() != shown) SelectComponent(shown);
      return;
    }
  }
}

}  // namespace lxr
