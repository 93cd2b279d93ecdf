#pragma once

// The designer window's actions on the report that need none of its controls: copy, cut and
// paste of objects through the clipboard forms of designer/model/designer_clipboard.h. The
// window owns it and its clipboard handlers forward to it.

#include <functional>

namespace lxr {

class TDesignerDocument;
class TDesignerPageView;
class TLXRBand;
class TPageEditor;

class TDesignerActions {
 public:
  // Acts on Document's report as View and its Editor show it.
  TDesignerActions(TDesignerDocument& Document, TDesignerPageView& View, TPageEditor& Editor);

  // Called once pasted objects are in (the arrow tool becomes current again).
  std::function<void()> OnInserted;

  // Clears the objects of ours that the system clipboard holds.
  void ClearClipboard();
  // Copies the selected objects, with WholeSelectedBands also every object of a selected band;
  // a failure keeps what was copied before it and is raised.
  void CopyObjects(bool WholeSelectedBands);
  // The selected objects of every band, in band and list order (selected bands themselves are
  // not copied).
  void CopyToClipboard();
  // Copies what the document's DeleteSelected frees, then deletes it.
  void CutToClipboard();
  // Adds the clipboard's objects to Band (see TfrmReportDesigner::PasteFromClipboard).
  void PasteFromClipboard(TLXRBand* Band);
  // The band a paste without a band goes to: the band of the context menu's object, else that
  // of the first selected object, else the first band; null without bands.
  TLXRBand* PasteTarget() const;

 private:
  TDesignerDocument& FDocument;
  TDesignerPageView& FView;
  TPageEditor& FEditor;
};

}  // namespace lxr
