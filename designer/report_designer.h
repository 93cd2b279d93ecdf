#pragma once

// The designer window: four movable tool bars in a container along the top, the element palette
// on the left, the status line along the bottom and the page view (TDesignerPageView) in the
// rest. TLXRDesigner::Execute creates it, shows it through the modal seam and frees it.
// The buttons' commands, mouse and key editing, the clipboard, the context menu and the two tool
// windows come later; the hooks they need are here (the palette's current tool, the hint line).

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <functional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/ui/form.h"

class QButtonGroup;
class QToolButton;

namespace lxr {

class TColorButton;
class TDesignerPageView;
class TfrmLXROI;
class TLXBrushPenStyleCombo;
class TLXFontNamesCombo;
class TLXFontSizesCombo;
class TLXRDesigner;
class TLXReport;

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

  // Builds the page view; runs whenever the window is shown.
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
  QToolButton *btnLXRObjectInspector, *btnSaveToFile;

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
  void WMLXREChangeSelected(int BandIndex, int ObjectIndex);
  bool FInitialized = false;
  bool FAligning = false;
  QButtonGroup* FPaletteGroup = nullptr;
  QList<QToolButton*> FPaletteButtons;
  std::function<void(const QString&)> FOldOnHint;
};

}  // namespace lxr
