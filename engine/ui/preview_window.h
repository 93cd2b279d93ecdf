#pragma once
// The preview window: a tool bar, the page area (TLXRPreview), one tab per bar and the page
// navigation. Shown modally, or embedded in a widget of the program. It only reads and moves
// the component's pages; it builds pages only by asking the component to prepare again.
#include <QImage>
#include <QString>

#include "engine/ui/preview_controls.h"
#include "platform/core/export_macro.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabBar;
class QToolButton;

namespace lxr {

class TLXPrintBaseComponent;

class LXR_PROGRAM_EXPORT TfrmLXPreview : public TLXForm {
 public:
  explicit TfrmLXPreview(QWidget* parent = nullptr);
  ~TfrmLXPreview() override;
  // A window placed inside AParent (client aligned, no frame, no close button).
  static TfrmLXPreview* CreateParented(QWidget* AParent);
  bool IsEmbedded() const { return FIsEmbeddedForm; }
  // Embeds the window in AParent (client aligned, no frame, the close button hidden) or, with
  // null, makes it a window of its own again, centred on the screen.
  void SetParent(QWidget* AParent);
  // Sizes the window to Wanted, or to the screen's available area (less the window frame, once
  // the window system has told it) where that is smaller, and moves it wholly into that area.
  void PlaceOnScreen(const QSize& Wanted);

  TLXPrintBaseComponent* Report() const { return LXRPreview->Report(); }
  void SetReport(TLXPrintBaseComponent* Value) { LXRPreview->SetReport(Value); }

  void FillStringsFromRes() override;
  // The view at its start: texts, fit to width, page 1 of bar 1, the tabs of the bars. Runs on
  // the first activation only, so that returning from a dialog keeps the page and zoom.
  void FormActivate();

  // --- Actions of the buttons and keys
  void cbScaleChange();
  void SetNumPage(int Tag);
  void edNumPageExit();
  void tsSheetsChange(int NewTab);
  void btnZoomInOutClick();
  void btnOpenFromFileClick();
  void btnSaveToFileClick();
  void btnPrintClick();
  void btnPrinterSetupClick();
  void btnHelpClick();
  void btnAboutClick();
  void btnLensClick();
  void LensTracking();
  // The lens picture for a point of the page area's client coordinates.
  void LXRPreviewMouseMove(int X, int Y);

  QWidget* pnlButton;
  QToolButton *btnPrinterSetup, *btnPrint, *btnOpenFromFile, *btnSaveToFile, *btnFindText;
  QToolButton *btnOnePage, *btnZoomTo100, *btnZoomToWidth, *btnManyPages;
  QComboBox* cbScale;
  QToolButton *btnThumbnails, *btnOutlines, *btnZoomIn, *btnZoomOut, *btnLens, *btnRuler, *btnGrid,
      *btnAbout, *btnClose, *btnHelp;
  TLXRPreview* LXRPreview;
  QTabBar* tsSheets;
  QWidget* pnlStatus;
  QToolButton *btnFirstPage, *btnPrevPage, *btnNextPage, *btnLastPage;
  QLabel* lblPages;
  QLineEdit* edNumPage;
  QLabel* lblNumPages;

  // The zoom last chosen from the scale list.
  int CoefScale = 75;
  QString strLatestFileName;
  QWidget* frmLens = nullptr;
  QSlider* LensTrackBar = nullptr;
  QLabel* LensLabel = nullptr;
  QWidget* LensPaintBox = nullptr;
  QImage tmpBitmap;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a button's work and shows what it raises (a damaged file, a printer gone) in an error
  // box: the buttons and keys are slots of the event loop.
  void RunClick(void (TfrmLXPreview::*Handler)());
  void ZoomChanged();
  void PageNumberChanged();
  void BarNumberChanged();
  // Sets the selected scale item without running its change handler.
  void SelectScaleItem(int Index);
  bool FIsEmbeddedForm = false;
  bool FActivated = false;
  bool FChangingScale = false;
  bool FFitOnResize = false;
  bool FRefitting = false;
};

}  // namespace lxr
