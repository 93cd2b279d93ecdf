// Copy, cut and paste of objects, through the clipboard forms of
// designer/model/designer_clipboard.h.
#include "designer/window/designer_actions.h"

#include <QByteArray>
#include <QStringList>

#include "designer/model/designer_clipboard.h"
#include "designer/model/designer_component.h"
#include "designer/model/designer_document.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_editor.h"
#include "designer/pageview/page_view.h"
#include "engine/band.h"
#include "engine/control.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"

namespace lxr {

TDesignerActions::TDesignerActions(TDesignerDocument& Document, TDesignerPageView& View,
                                   TPageEditor& Editor)
    : FDocument(Document), FView(View), FEditor(Editor) {}

void TDesignerActions::ClearClipboard() {
  PutObjectsOnClipboard({});
}

void TDesignerActions::CopyObjects(bool WholeSelectedBands) {
  ClearClipboard();
  TLXReport* report = FDocument.Report();
  if (!report) return;
  std::vector<QByteArray> entries;
  try {
    for (TLXRControl* object : ObjectsToCopy(*report, WholeSelectedBands))
      entries.push_back(ClipboardEntryBytes(*object));
  } catch (const Exception&) {
    // What was copied before the failure stays copied; the failure is still told.
    PutObjectsOnClipboard(entries);
    throw;
  }
  PutObjectsOnClipboard(entries);
}

void TDesignerActions::CopyToClipboard() {
  CopyObjects(false);
}

void TDesignerActions::CutToClipboard() {
  // A selected band goes with all its objects: they are what a paste gives back.
  CopyObjects(true);
  FDocument.DeleteSelected();
}

void TDesignerActions::PasteFromClipboard(TLXRBand* Band) {
  TLXReport* report = FDocument.Report();
  if (!Band || !report) return;
  // Data out of form is refused whole, before anything changes.
  const std::vector<TClipboardEntry> entries = ObjectsOnClipboard();
  if (entries.empty()) return;
  // The views show the pasted objects, the first of them in the tool windows, once all are in.
  const TDesignerDocument::TScope scope(FDocument);
  if (TLXRDesigner* designer = FDocument.Designer()) designer->SelectElements(lxUnSelect);
  auto* surface = dynamic_cast<TBandSurface*>(Band->Parent());
  QStringList missing, unreadable;
  TLXRControl* first = nullptr;
  for (const TClipboardEntry& entry : entries) {
    const TLXRControlClass cls = TLXRBand::GetClassByName(entry.ClassName);
    const int index = cls ? Band->AddElement(cls) : -1;
    if (index < 0) {
      if (!missing.contains(entry.ClassName)) missing << entry.ClassName;
      continue;
    }
    TLXRControl* object = Band->Object(index);
    try {
      ReadComponentText(entry.Stream, object);
      // A component name the stream may carry stays the original's: objects are known by
      // their display names.
      if (!object->Name().isEmpty()) object->SetName(QString());
    } catch (const Exception& e) {
      delete object;
      unreadable << QStringLiteral("%1 (%2)").arg(entry.ClassName, e.Message());
      continue;
    }
    if (surface) FView.AssignEvents(false, object, surface);
    FEditor.SetObjectSelected(object, true);
    if (!first) first = object;
  }
  if (OnInserted) OnInserted();
  if (first) FDocument.Changed(TDesignChange::Selection, first);
  if (!missing.isEmpty())
    throw EClassNotFound(
        QStringLiteral("Objects of a class that is not registered were not pasted: %1")
            .arg(missing.join(QStringLiteral(", "))),
        TErrorPlace{.Object = missing.join(QStringLiteral(", "))});
  if (!unreadable.isEmpty())
    throw EReadError(QStringLiteral("Objects on the clipboard could not be read: %1")
                         .arg(unreadable.join(QStringLiteral("; "))));
}

TLXRBand* TDesignerActions::PasteTarget() const {
  TLXReport* report = FDocument.Report();
  if (!report || report->BandCount() == 0) return nullptr;
  TLXRControl* from = FView.PopupComponent();
  if (!from) from = report->GetFirstSelected();
  if (from && !from->IsBand()) from = GetBandByControl(from);
  if (auto* band = dynamic_cast<TLXRBand*>(from)) return band;
  return report->Bands().front();
}

}  // namespace lxr
