#pragma once

// The designer window's actions on the report that need none of its controls: the tool bars'
// property and alignment commands, and copy, cut and paste of objects through the clipboard forms
// of designer/model/designer_clipboard.h. The window owns it and its handlers forward to it.

#include <functional>
#include <vector>

#include "platform/core/variant.h"
#include "platform/graphics/pen_brush.h"

namespace lxr {

class TDesignerDocument;
class TDesignerPageView;
class TLXRBand;
class TLXReport;
class TPageEditor;

class TDesignerActions {
 public:
  // The commands SetProperty applies to the selected bands and objects.
  enum TPropertySet {
    psFrameType,
    psFramePen,
    psFrameColor,
    psPenStyle,
    psBrushStyle,
    psBackColor,
    psFontColor,
    psFontName,
    psFontSize,
    psFontStyle,
    psAlignment,
    psBringToFront,
    psSendToBack,
    psSelectAll
  };
  // What a command applies besides its values: the frame lines and font style the bars' toggle
  // buttons show.
  struct TPropertyButtons {
    bool Top = false, Bottom = false, Left = false, Right = false;
    bool Bold = false, Italic = false, Underline = false;
  };
  // Applies Command to Report: psSelectAll selects by the first value (a TLXRSelectMode); the
  // others treat every selected band and selected object (a band's objects from the last to the
  // first), except front/back, which reorder each band's own selected objects. Answers the frame
  // width and style of the last object psFramePen changed (unchanged otherwise).
  static void ApplyProperty(TLXReport& Report, TPropertySet Command,
                            const std::vector<Variant>& Values, const TPropertyButtons& Buttons,
                            int& FrameWidth, TPenStyle& FrameStyle);
  // The alignment command Tag (0 left edges ... 9 bottom edges; another tag as 0) over the
  // selected objects of every band, in list order. Spacing equally keeps the first and the last
  // in place and spaces the others evenly between them.
  static void AlignSelected(TLXReport& Report, int Tag);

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
