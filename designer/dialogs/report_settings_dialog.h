#pragma once

// The "Report properties" dialog: everything that belongs to the report as a whole (document
// properties, the standard bands, the report font, bars and columns, page numbering, two-pass
// and the page setup with printer, paper, orientation, source, duplex, margins, page frame and
// background). The dialog never touches the report: it shows a TReportSettingsState and reads
// it back (report_settings_state.h); EditReportSettings joins the two.

#include <QStringList>
#include <QWidget>

#include "designer/dialogs/designer_dialogs.h"
#include "designer/dialogs/report_settings_state.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace lxr {

class TColorButton;
class TLXColorsCombo;
class TLXFontNamesCombo;
class TLXFontSizesCombo;
class TLXReport;
class TfrmReportSet;

// The preview of the page: its margins as dotted lines and the frame's sides, drawn from the
// dialog's edits.
class TReportSetPreview : public QWidget {
 public:
  explicit TReportSetPreview(TfrmReportSet* Form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TfrmReportSet* FForm;
};

class TfrmReportSet : public TLXForm {
 public:
  explicit TfrmReportSet(QWidget* parent = nullptr);
  ~TfrmReportSet() override;

  void FillStringsFromRes() override;

  // Shows State in the controls; Printers is the list cbPrinter offers.
  void LoadState(const TReportSettingsState& State, const QStringList& Printers);
  // What the controls hold now. Fields the dialog does not show (none at present) come from
  // the state last loaded.
  TReportSettingsState State() const;
  // Captions, then the state, then the modal loop; the controls are loaded once per showing,
  // so a window activated again keeps what the user typed.
  TModalResult ShowModal(const TReportSettingsState& State, const QStringList& Printers);

  // The handlers.
  void StandardBandClick(QCheckBox* Sender);
  void rbDefaultPrinterClick();
  void cbMarginsClick();
  void rbOrientDefaultClick();
  void cbPaperSizeClick();
  void edPageWidthChange();
  void btnBackgroundClick();

  // The page preview's margins in its own pixels, as pbPreviewPaint draws them.
  TPreviewMargins PreviewMarginsNow() const;
  // The page side lengths the preview scales by: the edits' sheet, turned by the orientation.
  TEditNumber PreviewPageWidth() const;
  TEditNumber PreviewPageHeight() const;

  // Controls, by page.
  QTabWidget* pcLayout = nullptr;
  QWidget* tsProperty = nullptr;
  QWidget* tsBands = nullptr;
  QWidget* tsPageSetup = nullptr;
  QWidget* tsOther = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

  QLabel* lblAuthor = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblSubject = nullptr;
  QLabel* lblKeywords = nullptr;
  QLabel* lblComments = nullptr;
  QLineEdit* edAuthor = nullptr;
  QLineEdit* edTitle = nullptr;
  QLineEdit* edSubject = nullptr;
  QLineEdit* edKeywords = nullptr;
  QPlainTextEdit* memoComments = nullptr;

  QCheckBox* cbReportTitle = nullptr;
  QCheckBox* cbNewPageRT = nullptr;
  QCheckBox* cbReportSummary = nullptr;
  QCheckBox* cbNewPageRS = nullptr;
  QCheckBox* cbPageHeader = nullptr;
  QCheckBox* cbFirstPage = nullptr;
  QCheckBox* cbPageFooter = nullptr;
  QCheckBox* cbLastPage = nullptr;

  QTabWidget* pcPageSetup = nullptr;
  QWidget* tsPrinter = nullptr;
  QWidget* tsPaperSize = nullptr;
  QWidget* tsPaperSource = nullptr;
  QWidget* tsPageFrame = nullptr;
  QWidget* tsBackground = nullptr;
  QCheckBox* cbMargins = nullptr;
  QGroupBox* gbMargin = nullptr;
  QLabel* lblLeft = nullptr;
  QLabel* lblTop = nullptr;
  QLabel* lblRight = nullptr;
  QLabel* lblBottom = nullptr;
  QLabel* lblIn01MM1 = nullptr;
  QLineEdit* edMarginLeft = nullptr;
  QLineEdit* edMarginTop = nullptr;
  QLineEdit* edMarginRight = nullptr;
  QLineEdit* edMarginBottom = nullptr;
  QGroupBox* gbPreview = nullptr;
  TReportSetPreview* pbPreview = nullptr;

  QRadioButton* rbDefaultPrinter = nullptr;
  QRadioButton* rbCustomPrinter = nullptr;
  // The printers, each name after the printer glyph.
  QComboBox* cbPrinter = nullptr;
  QLabel* imgPrinter = nullptr;

  QLabel* lblPaperSize = nullptr;
  QComboBox* cbPaperSize = nullptr;
  QLabel* lblWidth = nullptr;
  QLabel* lblHeight = nullptr;
  QLabel* lblIn01MM2 = nullptr;
  QLineEdit* edPageWidth = nullptr;
  QLineEdit* edPageHeight = nullptr;
  QGroupBox* gbOrientation = nullptr;
  QLabel* imgOrientation = nullptr;
  QRadioButton* rbOrientDefault = nullptr;
  QRadioButton* rbOrientPortrait = nullptr;
  QRadioButton* rbOrientLandscape = nullptr;

  QListWidget* lbPaperSource = nullptr;
  QGroupBox* rgDuplex = nullptr;
  QRadioButton* rbDuplex[4] = {};

  QCheckBox* cbFrameTop = nullptr;
  QCheckBox* cbFrameBottom = nullptr;
  QCheckBox* cbFrameLeft = nullptr;
  QCheckBox* cbFrameRight = nullptr;
  QLabel* lblFrameColor = nullptr;
  TLXColorsCombo* cbFrameColor = nullptr;

  QLabel* imgBackground = nullptr;
  QLabel* lblColor = nullptr;
  TLXColorsCombo* cbBackColor = nullptr;
  QPushButton* btnBackground = nullptr;
  QLabel* lblImgType = nullptr;
  QComboBox* cbImgType = nullptr;

  QGroupBox* gbDefaultFont = nullptr;
  TLXFontNamesCombo* cbDefaultFontNames = nullptr;
  TLXFontSizesCombo* cbDefaultFontSizes = nullptr;
  QToolButton* btnDefaultFontBold = nullptr;
  QToolButton* btnDefaultFontItalic = nullptr;
  QToolButton* btnDefaultFontUnderline = nullptr;
  TColorButton* btnDefaulFontColor = nullptr;
  QGroupBox* gbBarColumn = nullptr;
  QLabel* lblBarNumber = nullptr;
  QLabel* lblColumnSpace = nullptr;
  QLabel* lblColumnNumber = nullptr;
  QLineEdit* edBarNumber = nullptr;
  QLineEdit* edColumnSpace = nullptr;
  QLineEdit* edColumnNumber = nullptr;
  QGroupBox* gbPageNumber = nullptr;
  QLabel* lblStartAt = nullptr;
  QLabel* lblCountBy = nullptr;
  QLineEdit* edStartAt = nullptr;
  QLineEdit* edCountBy = nullptr;
  QCheckBox* cbTwoPass = nullptr;

 private:
  void RefreshPreview();
  // Widens the dialog and its pages so that both tab rows show their captions whole.
  void FitTabRows();
  void SetPaperItems(QSize DefaultSheet, QSize CustomSheet);
  void ShowPicture();
  TReportSettingsState FLoaded;
  // The dialog's own copy of the background picture: Cancel leaves the report's alone.
  TPictureValue FPicture;
  // While the paper list itself fills the size edits, their change is no user's typing.
  bool FFillingSize = false;
};

}  // namespace lxr
