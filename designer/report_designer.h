#pragma once

// The designer window: four movable tool bars in a container along the top, the element palette
// on the left, the status line along the bottom and the page view (TDesignerPageView) in the
// rest. TLXRDesigner::Execute creates it, shows it through the modal seam and frees it.
// It hosts two tool windows, the report explorer and the object inspector, and handles the
// messages they send (designer_hosting.cpp). The buttons' other commands, moving and resizing
// with the mouse, the clipboard and the context menu come later; the hooks they need are here
// (the palette's current tool, the hint line).

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <functional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/input_events.h"
#include "platform/ui/form.h"

class QButtonGroup;
class QToolButton;
class QTreeWidget;

namespace lxr {

class TColorButton;
class TDesignerPageView;
class TfrmLXRExplorer;
class TfrmLXROI;
class TLXRControl;
class TObject;
class TLXBrushPenStyleCombo;
class TLXFontNamesCombo;
class TLXFontSizesCombo;
class TLXRDesigner;
class TLXReport;

// One node of an explorer tree as the designer fills it: its text, picture and style, what it
// holds (an object, or a number; -1 for none) and its children.
struct LXR_EXPORT TExplorerNodeState {
  QString Text;
  int Image = -1;
  bool Bold = false;
  TObject* Object = nullptr;
  int Number = -1;
  std::vector<TExplorerNodeState> Children;
  bool operator==(const TExplorerNodeState&) const = default;
};

// The explorer's picture of an object: 18 + the registration index of the first registered class
// named exactly as the object's class; -1 for a class that is not registered.
LXR_EXPORT int ExplorerControlImage(const TLXRControl& Control);
// The report structure: per band in list order a bold root holding the band, with its name (for
// group bands ": " and the group expression after it) and the band type's picture; under it per
// object in list order its display name, the number band index * 1000 + object index and its
// class's picture.
LXR_EXPORT std::vector<TExplorerNodeState> ReportStructureNodes(const TLXReport& Report);
// The variables tree: bold roots "System variables" (the fifteen system-data names in LangShift),
// "Custom variables" (the report's variables) and "Parameters" (its parameters), each child
// holding its variable or parameter.
LXR_EXPORT std::vector<TExplorerNodeState> ReportVariableNodes(const TLXReport& Report,
                                                               int LangShift);
// Puts Nodes into Tree, which is emptied first, with the pictures of Explorer's image list.
LXR_EXPORT void FillExplorerTree(TfrmLXRExplorer& Explorer, QTreeWidget* Tree,
                                 const std::vector<TExplorerNodeState>& Nodes);
// One data-source node per dataset of the report's data manager (AddDS with the entry's index).
LXR_EXPORT void FillExplorerDataSources(TfrmLXRExplorer& Explorer, TLXReport& Report);
// While Images holds fewer than 19 pictures, appends Glyphs (one per registered printable-object
// class) after the explorer's own 18, so that the class registered at i has picture 18 + i.
LXR_EXPORT void AppendPaletteImages(std::vector<QIcon>& Images, const std::vector<QIcon>& Glyphs);
// Moves the object Source (band index * 1000 + object index) to position Target mod 1000 of band
// Target div 1000, the position counted in the target's list as it stands before the object
// leaves its old place (so within one band, object 0 to position 3 of four gives 1, 2, 0, 3).
// The target band takes the object over. False, with nothing changed, for an index out of range.
LXR_EXPORT bool MoveReportObject(TLXReport& Report, int Source, int Target);
// Frees every selected object and every object of a selected band, then the selected bands
// themselves, from the last band and object to the first. Answers whether a band went.
LXR_EXPORT bool DeleteSelectedElements(TLXReport& Report);

// The grip at a tool bar's edge: two raised bars. Dragging the grip of a movable bar moves the
// bar inside its container; the element palette's grip is only drawn.
class LXR_EXPORT TToolbarGrabber : public QWidget {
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

class LXR_EXPORT TfrmReportDesigner : public TLXForm {
 public:
  // Designer is the component that opens the window; its report and options are shown.
  explicit TfrmReportDesigner(TLXRDesigner* Designer, QWidget* parent = nullptr);
  // Gives the bands and objects back to the report and puts the hint handler back.
  ~TfrmReportDesigner() override;

  TLXRDesigner* LXRDesigner;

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

  // The designer's messages from the page view's objects and the tool windows; answers the
  // message's result (0 for a message the window does not handle).
  int Perform(int Msg, int WParam, int LParam);
  // The object inspector: created on first use (owned by the window, a tool window beside it);
  // hidden when visible and Sender is btnLXRObjectInspector, else refilled and shown.
  void btnLXRObjectInspectorClick(QObject* Sender);
  // Refills the inspector's object list from the report and shows the report's properties;
  // nothing while there is no inspector.
  void OIRefresh();
  // The report explorer: created on first use (owned by the window, beside its upper right);
  // hidden when visible, else refilled from the report and shown.
  void btnLXRExplorerClick();
  // Refills the explorer's group list, image list, texts and three trees from the report;
  // nothing while there is no explorer.
  void RefillExplorer();
  // Rebuilds the explorer's structure tree from the report, so that every node holds the band
  // or the number of the object it shows; nothing while the explorer is hidden.
  void RefillExplorerStructure();
  // The selected objects, and the selected bands with their objects, freed (DeleteSelected);
  // the page view is rebuilt when a band went, the inspector is refilled and the explorer's
  // structure tree rebuilt once the event under way has returned.
  void DeleteSelected();
  // Keys the window handles itself; F11 shows and refreshes the inspector, which then shows the
  // first selected object. True when the key was used.
  bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // A mouse press on an object or band of the page view (the band's press with the arrow tool
  // comes here too): a double click opens its dialog; a left click on an unselected one selects
  // it (alone, unless Shift is held or it is a band) and the tool windows show it; a Shift click
  // on a selected one unselects it.
  void ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // A mouse press on a band: with the arrow tool, or any button but the left, ControlMouseDown.
  void BandMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  TfrmLXRExplorer* frmLXRExplorer = nullptr;
  // Runs the new-report wizard and, unless it was abandoned, replaces the report's bands with the
  // layout built from its choices; the page view is rebuilt in any case.
  void btnWizardReportClick();
  // Asks for a file name (starting at the report's) and saves the template there; with
  // Options.CreateBackup the file replaced is kept first under the name BackupFileName gives.
  void btnSaveToFileClick();
  // The backup of a template file: its extension replaced by ".~lxr".
  static QString BackupFileName(const QString& FileName);
  TfrmLXROI* frmLXROI = nullptr;
  // pnlMode, pnlFont, pnlFrame, pnlAlign: the bars the saved layout keeps.
  std::vector<QWidget*> MovableBars() const;
  // The buttons of the registered printable-object classes, in registration order.
  const QList<QToolButton*>& PaletteButtons() const { return FPaletteButtons; }

  QWidget* pnlToolbarContainer;
  QFrame *pnlMode, *pnlFont, *pnlFrame, *pnlAlign;
  TToolbarGrabber *pbGrabberStandard, *pbGrabberFont, *pbGrabberFrame, *pbGrabberAlign;
  QFrame* pnlElements;
  QToolButton *btnArrow, *btnBand;
  TToolbarGrabber* pbGrabberElement;
  QLabel* pnlStatusBar;
  QLabel *pnlControl, *pnlMousePos;
  QFrame* pnlLogo;
  QLabel *lblLogo1, *lblLogo2, *imgLogo;
  TDesignerPageView* ScrollBox;
  QToolButton* btnClose;
  TLXFontNamesCombo* cbFont;
  TLXFontSizesCombo* cbFontSize;
  TColorButton *btnBackColor, *btnFrameColor, *btnFontColor;
  TLXBrushPenStyleCombo *cbPenStyle, *cbBrushStyle;
  QToolButton *btnLXRObjectInspector, *btnLXRExplorer, *btnSaveToFile;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape does not close the designer as it closes a dialog: the window closes by its button
  // or its frame only.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateToolbars();
  void CreatePalette();
  void CreateStatusBar();
  // Lays the container, palette, status line and page view out in the client area.
  void AlignPanels();
  void SetPaletteTool(int Tag);
  // Selects, as the inspector's list asks, band BandIndex itself (ObjectIndex negative) or its
  // object ObjectIndex, the rest unselected; indexes out of range select nothing.
  // Answers the band or object selected; null for none.
  TLXRControl* WMLXREChangeSelected(int BandIndex, int ObjectIndex);
  // Perform for a message from one of the tool windows (Source), which is not told back.
  int PerformFrom(QWidget* Source, int Msg, int WParam, int LParam);
  // $2B12: 0 moved, 1 refused.
  int WMMovedControl(int Source, int Target);
  // Both tool windows (those that exist, except Source) show Control.
  void ShowInToolWindows(TLXRControl* Control, QWidget* Source);
  // The explorer's structure tree is rebuilt once the event under way has returned: the explorer
  // may still hold a node of the tree it sent a message from.
  void PostExplorerStructureRefill();
  bool FStructureRefillPosted = false;
  bool FInitialized = false;
  bool FAligning = false;
  QButtonGroup* FPaletteGroup = nullptr;
  QList<QToolButton*> FPaletteButtons;
  std::function<void(const QString&)> FOldOnHint;
};

}  // namespace lxr
