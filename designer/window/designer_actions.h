#pragma once

// The designer window's actions: the tool bars' commands (file, dialogs, formatting, alignment,
// the band button and the bars' combos and colour buttons, designer_commands.cpp) and copy, cut
// and paste of objects through the clipboard forms of designer/model/designer_clipboard.h
// (designer_actions.cpp). The window owns it; the window keeps its controls, the tool windows
// and the report's saved state, and the actions reach them through it.

#include <functional>
#include <vector>

#include "platform/core/variant.h"
#include "platform/graphics/pen_brush.h"

namespace lxr {

class TDesignerDocument;
class TDesignerPageView;
class TfrmReportDesigner;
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

  // Acts on Document's report as View and its Editor show it, for Window and with its controls.
  TDesignerActions(TfrmReportDesigner& Window, TDesignerDocument& Document, TDesignerPageView& View,
                   TPageEditor& Editor);

  // Called once pasted objects are in (the arrow tool becomes current again).
  std::function<void()> OnInserted;

  // --- The tool bars' commands (designer_commands.cpp)
  // Hooks the bars' buttons and controls to the commands below. Every command runs guarded: its
  // error is shown, never passed to the event loop. The change handlers of the combos and colour
  // buttons act only while the window is not showing the selection on the bars.
  void WireCommands();
  // ApplyProperty on the designer's report with the bars' buttons; nothing without a report.
  void SetProperty(TPropertySet Command, const std::vector<Variant>& Values);
  // The down states of the frame and font style buttons.
  TPropertyButtons PropertyButtons() const;
  void btnNewReportClick();
  // Asks for a template and loads it; one that cannot be read leaves the report as it was and
  // the page view showing it, and the error goes on to the caller.
  void btnOpenReportClick();
  void btnPrintClick();
  void btnPreviewClick();
  void btnLayoutClick();
  void btnReportSetClick();
  void btnGroupsClick();
  void btnAboutClick();
  // Adds a report title band and runs its dialog; cancelled, the band goes again.
  void btnBandClick();
  void btnTypeLineClick();
  // The frame's width and pen style the line command starts from: the selection's, as the
  // window shows it on the bars, or the last the line command gave.
  void SetFrameLine(int Width, TPenStyle Style) {
    FFrameWidth = Width;
    FFrameStyle = Style;
  }
  int FrameWidth() const { return FFrameWidth; }
  // Set while the window fills the bars' controls from the selection: their change handlers
  // then apply nothing.
  bool ShowingSelection = false;
  // The cursor of palette tool Tag (the registered class's for an object tool, else the
  // default) over the band panels: rulers, titles and surfaces.
  void ShowPaletteCursor(int Tag);

  // --- The clipboard of objects (designer_actions.cpp)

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
  // Adds the clipboard's objects to Band, keeping their stored properties (position and display
  // name included), selected alone and attached to the page view; the arrow tool is current
  // again and the explorer's tree is rebuilt. Data out of form is refused whole (EReadError).
  // An object whose class is not registered, or whose stream cannot be read, is left out and
  // raised (EClassNotFound, EReadError) once the others are in.
  void PasteFromClipboard(TLXRBand* Band);
  // The band a paste without a band goes to: the band of the context menu's object, else that
  // of the first selected object, else the first band; null without bands.
  TLXRBand* PasteTarget() const;

 private:
  TfrmReportDesigner& FWindow;
  TDesignerDocument& FDocument;
  TDesignerPageView& FView;
  TPageEditor& FEditor;
  int FFrameWidth = 1;
  TPenStyle FFrameStyle = psSolid;
};

}  // namespace lxr
