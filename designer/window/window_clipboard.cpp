// The designer window's copy, cut and paste, through the clipboard forms of
// designer/model/designer_clipboard.h.
#include <QByteArray>
#include <QStringList>

#include "designer/model/designer_clipboard.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/control.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"

namespace lxr {

void TfrmReportDesigner::ClearClipboard() {
  PutObjectsOnClipboard({});
}

void TfrmReportDesigner::CopyObjects(bool WholeSelectedBands) {
  ClearClipboard();
  TLXReport* report = Report();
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

void TfrmReportDesigner::CopyToClipboard() {
  CopyObjects(false);
}

void TfrmReportDesigner::CutToClipboard() {
  // A selected band goes with all its objects: they are what a paste gives back.
  CopyObjects(true);
  DeleteSelected();
}

void TfrmReportDesigner::PasteFromClipboard(TLXRBand* Band) {
  TLXReport* report = Report();
  if (!Band || !report) return;
  // Data out of form is refused whole, before anything changes.
  const std::vector<TClipboardEntry> entries = ObjectsOnClipboard();
  if (entries.empty()) return;
  // The views show the pasted objects, the first of them in the tool windows, once all are in.
  const TDesignerDocument::TScope scope(*FDocument);
  if (LXRDesigner) LXRDesigner->SelectElements(lxUnSelect);
  auto* surface = dynamic_cast<TBandSurface*>(Band->Parent());
  const TPasteResult result = PasteEntries(*Band, entries);
  for (TLXRControl* object : result.Pasted) {
    if (surface) ScrollBox->AssignEvents(false, object, surface);
    SetObjectSelected(object, true);
  }
  Perform(WM_INSERTEDCONTROL, 0, 0);
  if (!result.Pasted.empty()) FDocument->Changed(TDesignChange::Selection, result.Pasted.front());
  RaiseWhatWasNotPasted(result);
}

}  // namespace lxr
