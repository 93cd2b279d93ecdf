#pragma once

// The designer window: four movable tool bars in a container along the top, the element palette
// on the left, the status line along the bottom and the page view (TDesignerPageView) in the
// rest. TLXRDesigner::Execute creates it, shows it through the modal seam and frees it.
// It hosts two tool windows, the report explorer and the object inspector, and handles the
// messages they send (designer_hosting.cpp). Every edit ends on its document's Changed, which the
// page view, the tool windows and the tool bars follow (designer_views.cpp). Editing in the page
// view with the mouse, drag and drop is the page view's TPageEditor (the keys in
// designer_editing.cpp); the tool bars' commands and the clipboard of objects are the window's
// TDesignerActions (designer_actions.h); the context menu is popup_menu.h's. The window keeps its
// controls, built and laid out here and reached by their names' accessors.

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "designer/model/designer_document.h"
#include "designer/model/edit_geometry.h"
#include "designer/pageview/page_editor.h"
#include "designer/widgets/component_guard.h"
#include "designer/window/designer_actions.h"
#include "platform/core/export_macro.h"
#include "platform/core/input_events.h"
#include "platform/core/variant.h"
#include "platform/graphics/pen_brush.h"
#include "platform/ui/form.h"

class QButtonGroup;
class QToolButton;

namespace lxr {

class TColorButton;
class TDesignerPageView;
class TDesignerStatusLine;
class TfrmLXRExplorer;
class TfrmLXROI;
class TLXRBand;
class TLXRControl;
class TObject;
class TLXBrushPenStyleCombo;
class TLXFontNamesCombo;
class TLXFontSizesCombo;
class TLXRDesigner;
class TLXReport;
class TLXRPopupMenu;

// The grip at a tool bar's edge: two raised bars. Dragging the grip of a movable bar moves the
// bar inside its container; the element palette's grip is only drawn.
class TToolbarGrabber : public QWidget {
 public:
  TToolbarGrabber(QWidget* Bar, const char* Name, int X, int Y, int W, int H, bool Movable);

  // Called after the bar was moved by a drag.
  std::function<void()> OnMoved;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FMovable;
  bool FDragging = false;
  QPoint FPressGlobal;
  QPoint FBarStart;
};

class LXR_PROGRAM_EXPORT TfrmReportDesigner : public TLXForm {
 public:
  // Designer is the component that opens the window; its report and options are shown.
  explicit TfrmReportDesigner(TLXRDesigner* Designer, QWidget* parent = nullptr);
  // Gives the bands and objects back to the report and puts the hint handler back.
  ~TfrmReportDesigner() override;

  // A tool bar is one row high; the container holds at most four rows.
  static constexpr int kBarHeight = 30;
  static constexpr int kMaxBarTop = 3 * kBarHeight;

  // Writes and reads the options and the four movable bars' places; nothing without a designer.
  void SaveLayout();
  void LoadLayout();
  // Brings the bars that a saved layout puts off the screen, too low or too high back into
  // reach (LoadLayout does this after reading).
  void KeepBarsReachable();

  // The window title, the logo's texts and every hint in the report's language.
  void FillStringsFromRes() override;
  // The long part of Hint (after a "|", else all of it) into the status line.
  void DisplayHint(const QString& Hint);
  // Options.Flat to every button of the window itself; the palette's class buttons stay.
  void UpdateFlat();
  // The five bars' visibility from Options.Toolbars.
  void UpdateToolbars();
  // Options.Color to the rulers and strips of the page view.
  void ApplyColorToRuller();
  // Places the status line's three panels from its right edge.
  void pnlStatusBarResize();
  // The tool-bar container's height: the lowest visible bar's bottom, 0 when none is visible.
  void pnlAlignResize();

  // Builds the page view and opens the tool windows the options ask for; runs whenever the
  // window is shown.
  void FormShow();
  // On the first activation only: texts and hints, design state, status line, palette.
  void FormActivate();

  // The report designed; null without a designer or report.
  TLXReport* Report() const;
  // The report, its selection and the road every edit ends on: the page view, the status line,
  // the explorer and the inspector subscribe to it themselves (wired in designer_views.cpp),
  // and the tool bars follow each change it tells.
  TDesignerDocument* Document() const { return FDocument.get(); }

  // The designer's messages from the page view's objects and the tool windows; answers the
  // message's result (0 for a message the window does not handle).
  int Perform(int Msg, int WParam, int LParam);
  // The object inspector: created on first use (owned by the window, a tool window beside it);
  // hidden when visible and Sender is btnLXRObjectInspector, else refilled and shown.
  void btnLXRObjectInspectorClick(QObject* Sender);
  // The report explorer: created on first use (owned by the window, beside its upper right);
  // hidden when visible, else refilled from the report and shown.
  void btnLXRExplorerClick();
  // The selected objects, and the selected bands with their objects, freed (the document's
  // DeleteSelected).
  void DeleteSelected();
  // --- Editing in the page view (designer_editing.cpp, carried out by the page view's
  // TPageEditor). X and Y are in the sender's own
  // coordinates (an object's top left is 0, 0; a band's is its surface's).
  // Keys the window handles itself: F11 shows and refreshes the inspector, which then shows the
  // first selected object; Escape ends a rubber band and unselects everything. True when the
  // key was used.
  bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // Shift+arrows resize and Ctrl+arrows move every selected object by a pixel; Delete frees the
  // selection. Always the current selection. True when the key was used.
  bool CMDialogKey(int Key, Qt::KeyboardModifiers Modifiers);
  // The window sees every key meant for it before the focused control does (the one path of a
  // key into the report): F11 always, the others unless a text field has the focus, which then
  // takes Delete, the arrows, the clipboard keys and Escape itself. True when the key was used.
  bool PreviewKey(QObject* Receiver, int Key, Qt::KeyboardModifiers Modifiers);
  // Whether Widget takes typed keys itself: a line or text edit, a spin box, a combo box.
  static bool IsTextEditor(const QWidget* Widget);
  // A mouse press on an object or band of the page view (the band's press with the arrow tool
  // comes here too): a double click opens its dialog; a left click on an unselected one selects
  // it (alone, unless Shift is held or it is a band) and the tool windows show it; a Shift click
  // on a selected one unselects it; a press on a selected object starts moving it, or resizing
  // it when the press is on a grip. The right button selects an unselected one alone.
  void ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The mouse over an object: the band hears of it (rulers, status line); over a selected one
  // the grip under it shows its cursor; a move or resize under way follows the mouse, with the
  // other selected objects of the band moving along, and the object crosses into the band
  // above or below (the last band grows instead).
  void ControlMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  // Ends a move or resize; the tool windows show the new bounds.
  void ControlMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // A mouse press on a band: the arrow tool starts a rubber band and selects the band; an
  // object tool inserts an object of its class at X, Y (selected alone, the tool back to the
  // arrow); any button but the left is ControlMouseDown's.
  void BandMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The rubber band follows the mouse; the rulers and the status line show where it is.
  void BandMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  // A rubber band selects the band's objects it covers and unselects the others of the band;
  // a click without moving unselects them all.
  void BandMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Takes a node of the explorer's data-source or variables tree (not a root) below the band's
  // top edge.
  void BandDragOverEvent(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                         bool& Accept);
  // Inserts what the node stands for at X, Y, unselected: a field as a bold label with its name
  // and its expression 2 pixels to the right; system data, a variable or a parameter as one
  // object. A node that names nothing of the report inserts nothing.
  void BandDragDropEvent(TObject* Sender, TObject* Source, int X, int Y);
  // The rubber band under way (inactive outside a drag with the arrow tool) and its outline.
  const TRubberBand& RubberBand() const;
  QRubberBand* RubberBandOutline() const;
  // The page view's editor, which carries out the editing handlers above.
  TPageEditor* Editor() const { return FEditor; }
  // Runs the new-report wizard and, unless it was abandoned, replaces the report's bands with the
  // layout built from its choices; the page view is rebuilt in any case.
  void btnWizardReportClick();
  // Asks for a file name (starting at the report's file, in its folder) and saves the template
  // there; with Options.CreateBackup the file replaced is kept first under the name
  // BackupFileName gives. An existing file that may not be written is refused (EFCreateError,
  // "Existing file NAME is not writable") and nothing is written. Answers whether it saved
  // (false when no name was chosen); the report then counts as saved.
  bool btnSaveToFileClick();
  // The backup of a template file: its extension replaced by ".~lxr".
  static QString BackupFileName(const QString& FileName);
  // --- Unsaved work
  // Whether the report holds work not saved: the document marked modified (every edit's
  // Changed does) since it was last opened or saved here, or its template no longer the one it
  // was then.
  bool Modified() const;
  // Sets the document's mark; false also takes the report as it now stands as the saved one
  // (after a save or a load, and when the window shows it first).
  void SetModified(bool Value);
  // Before the report's work is let go (the window closing, a new report, another template,
  // the wizard's layout): with work not saved, "Save changes to NAME?" (Yes, No, Cancel) through
  // the dialog service. Yes saves as Save does and answers whether it saved; No answers true
  // and keeps nothing; Cancel answers false. A failed save is raised.
  bool QuerySaveChanges();
  // QuerySaveChanges before the window closes (nothing to ask when the designer's report is
  // kept after it, ReportKeptOnClose): true when it may close. An error is shown, and the window
  // stays.
  bool QueryClose();
  // Every close (the close button, the frame's close box, Alt+F4) comes here: it asks first
  // (QueryClose). Hiding the window, as a picture of it does, asks nothing.
  void reject() override;
  // --- The tool bars' commands and the clipboard of objects, carried out by the window's
  // TDesignerActions (designer_actions.h).
  TDesignerActions& Actions() const { return *FActions; }
  // pnlMode, pnlFont, pnlFrame, pnlAlign: the bars the saved layout keeps.
  std::vector<QWidget*> MovableBars() const;
  // The buttons of the registered printable-object classes, in registration order.
  const QList<QToolButton*>& PaletteButtons() const { return FPaletteButtons; }
  // --- The context menu of bands and objects (popup_menu.h)
  // Runs the menu item of a shortcut on the first selected object (else the first selected
  // band); the selection items need neither. True when the key was used.
  bool RunPopupShortcut(int Tag);
  // $2B10: the tool bars show the first selected object (see TSelectionToolState); nothing of
  // it is applied.
  void WMChangeSelected();
  // $2B14: Command 0 cut, 1 copy, 2 paste into band BandIndex (the actions' PasteTarget when
  // there is no such band), 3 delete; others nothing. A failure is shown, not raised.
  void WMClipboard(int Command, int BandIndex);

  // --- The window's controls, by their names
  // The designer component whose report and options are shown; null without one.
  TLXRDesigner* LXRDesigner() const { return FLXRDesigner; }
  // The page view.
  TDesignerPageView* ScrollBox() const { return FUi.ScrollBox; }
  // The tool windows, created on first use; null before.
  TfrmLXRExplorer* frmLXRExplorer() const { return FUi.frmLXRExplorer; }
  TfrmLXROI* frmLXROI() const { return FUi.frmLXROI; }
  // The context menu of bands and objects: opened by the page view on a band or object; its
  // shortcuts run from the keys on the current selection (RunPopupShortcut).
  TLXRPopupMenu* pmLXRControl() const { return FUi.pmLXRControl; }
  // The tool-bar container and its four movable bars.
  QWidget* pnlToolbarContainer() const { return FUi.pnlToolbarContainer; }
  QFrame* pnlMode() const { return FUi.pnlMode; }
  QFrame* pnlFont() const { return FUi.pnlFont; }
  QFrame* pnlFrame() const { return FUi.pnlFrame; }
  QFrame* pnlAlign() const { return FUi.pnlAlign; }
  TToolbarGrabber* pbGrabberAlign() const { return FUi.pbGrabberAlign; }
  // The element palette with its grip and its arrow button.
  QFrame* pnlElements() const { return FUi.pnlElements; }
  TToolbarGrabber* pbGrabberElement() const { return FUi.pbGrabberElement; }
  QToolButton* btnArrow() const { return FUi.btnArrow; }
  // The status line: the hint, the selection's bounds, the mouse position and the logo.
  QLabel* pnlStatusBar() const { return FUi.pnlStatusBar; }
  QLabel* pnlControl() const { return FUi.pnlControl; }
  QLabel* pnlMousePos() const { return FUi.pnlMousePos; }
  QFrame* pnlLogo() const { return FUi.pnlLogo; }
  QLabel* lblLogo1() const { return FUi.lblLogo1; }
  QLabel* lblLogo2() const { return FUi.lblLogo2; }
  // The bars' buttons the window handles itself.
  QToolButton* btnClose() const { return FUi.btnClose; }
  QToolButton* btnLXRObjectInspector() const { return FUi.btnLXRObjectInspector; }
  QToolButton* btnLXRExplorer() const { return FUi.btnLXRExplorer; }
  QToolButton* btnSaveToFile() const { return FUi.btnSaveToFile; }
  // The font and frame bars' combos and colour buttons.
  TLXFontNamesCombo* cbFont() const { return FUi.cbFont; }
  TLXFontSizesCombo* cbFontSize() const { return FUi.cbFontSize; }
  TColorButton* btnBackColor() const { return FUi.btnBackColor; }
  TColorButton* btnFrameColor() const { return FUi.btnFrameColor; }
  TColorButton* btnFontColor() const { return FUi.btnFontColor; }
  TLXBrushPenStyleCombo* cbPenStyle() const { return FUi.cbPenStyle; }
  TLXBrushPenStyleCombo* cbBrushStyle() const { return FUi.cbBrushStyle; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape does not close the designer as it closes a dialog: the window closes by its button
  // or its frame only.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The controls, built by the constructor (CreateToolbars, CreateStatusBar) and laid out by
  // AlignPanels; the tool windows and the context menu are made on first use.
  struct TControls {
    QWidget* pnlToolbarContainer = nullptr;
    QFrame *pnlMode = nullptr, *pnlFont = nullptr, *pnlFrame = nullptr, *pnlAlign = nullptr;
    TToolbarGrabber *pbGrabberStandard = nullptr, *pbGrabberFont = nullptr,
                    *pbGrabberFrame = nullptr, *pbGrabberAlign = nullptr;
    QFrame* pnlElements = nullptr;
    QToolButton *btnArrow = nullptr, *btnBand = nullptr;
    TToolbarGrabber* pbGrabberElement = nullptr;
    QLabel *pnlStatusBar = nullptr, *pnlControl = nullptr, *pnlMousePos = nullptr;
    QFrame* pnlLogo = nullptr;
    QLabel *lblLogo1 = nullptr, *lblLogo2 = nullptr, *imgLogo = nullptr;
    TDesignerPageView* ScrollBox = nullptr;
    QToolButton* btnClose = nullptr;
    TLXRPopupMenu* pmLXRControl = nullptr;
    TLXFontNamesCombo* cbFont = nullptr;
    TLXFontSizesCombo* cbFontSize = nullptr;
    TColorButton *btnBackColor = nullptr, *btnFrameColor = nullptr, *btnFontColor = nullptr;
    TLXBrushPenStyleCombo *cbPenStyle = nullptr, *cbBrushStyle = nullptr;
    QToolButton *btnLXRObjectInspector = nullptr, *btnLXRExplorer = nullptr,
                *btnSaveToFile = nullptr;
    TfrmLXRExplorer* frmLXRExplorer = nullptr;
    TfrmLXROI* frmLXROI = nullptr;
  };

  TLXRDesigner* FLXRDesigner;
  TControls FUi;
  void CreateToolbars();
  void CreatePalette();
  void CreateStatusBar();
  // Lays the container, palette, status line and page view out in the client area.
  void AlignPanels();
  void SetPaletteTool(int Tag);
  // Hooks the page view's mouse and drag events and the key preview to the editing handlers.
  void WireEditing();
  // Creates the context menu and hooks it to the page view.
  void WirePopupMenu();
  // Perform for a message from one of the tool windows (Source), which is not told back.
  int PerformFrom(QWidget* Source, int Msg, int WParam, int LParam);
  // Makes the document; the page view and the status line follow it, and the tool bars.
  void WireViews();
  // A tool window just made: its messages and edits reach the document through the window (in
  // a scope naming it as the source), and it follows the document.
  void WireExplorer(TfrmLXRExplorer& Explorer);
  void WireInspector(TfrmLXROI& Inspector);
  std::unique_ptr<TDesignerDocument> FDocument;
  TDesignerStatusLine* FStatusLine = nullptr;
  bool FInitialized = false;
  bool FAligning = false;
  QButtonGroup* FPaletteGroup = nullptr;
  QList<QToolButton*> FPaletteButtons;
  std::function<void(const QString&)> FOldOnHint;
  QObject* FKeyPreview = nullptr;
  // Owned by the page view.
  TPageEditor* FEditor = nullptr;
  // The tool bars' commands, copy, cut and paste.
  std::unique_ptr<TDesignerActions> FActions;
  // Unsaved work: the document's mark, and the template text last opened or saved.
  QByteArray FSavedText;
};

}  // namespace lxr
