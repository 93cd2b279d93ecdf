#pragma once

// The display-format dialog: shows a format text of "@" codes as the settings of its family
// (text, number with currency, date and time), lets the user change them while a sample shows
// the effect, and writes the codes back. The expression dialog opens it from its format button.

#include <QString>

#include "designer/dialogs/designer_dialogs.h"
#include "designer/dialogs/format_dialog_state.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace lxr {

class TfrmFormat : public TLXForm {
 public:
  explicit TfrmFormat(QWidget* parent = nullptr);
  ~TfrmFormat() override;

  // Puts the format into edFormat; the controls take it when the form is shown.
  void SetFormat(const QString& strFormat);
  // The format of the controls, also put into edFormat.
  QString GetFormat();
  // Captions, then the locale's defaults in every page.
  void UpdateStrings();
  void FillStringsFromRes() override;
  // Reads edFormat into the controls (nothing for an empty format) and shows the dialog through
  // the modal seam; mrOk after OK has written the format into edFormat.
  TModalResult ShowModal();

  // What the controls show, and setting them; the dependent tabs and panels follow.
  TFormatDialogState State() const;
  void ShowState(const TFormatDialogState& State);
  QString GetFormatString() const;

  // The handlers of the controls.
  void FormShow();
  void rbCharacterClick(QRadioButton* Sender);
  void cbCurrencySignClick();
  void cbDefaultNumberClick(QCheckBox* Sender);
  void cbDateTypeChange();
  void cbTimeTypeChange();
  void UpdateSample();
  void lblSampleClick();
  void btnOkClick();

  QLabel* lblFormat = nullptr;
  QLineEdit* edFormat = nullptr;
  QRadioButton* rbCharacter = nullptr;
  QRadioButton* rbNumber = nullptr;
  QRadioButton* rbDateTime = nullptr;
  QTabWidget* pcFormat = nullptr;

  QWidget* tsString = nullptr;
  QRadioButton* rbStringNone = nullptr;
  QRadioButton* rbUpperCase = nullptr;
  QRadioButton* rbLowerCase = nullptr;
  QRadioButton* rbProperCase = nullptr;
  QCheckBox* cbTrim = nullptr;
  QLabel* lblStrCustomMask = nullptr;
  QLineEdit* edStrCustomMask = nullptr;

  QWidget* tsNumber = nullptr;
  QCheckBox* cbDefaultNumber = nullptr;
  QWidget* pnlNumber = nullptr;
  QLabel* lblDecimals = nullptr;
  QComboBox* cbDecimals = nullptr;
  QLabel* lblNegatives = nullptr;
  QComboBox* cbNegatives = nullptr;
  QLabel* lblDecimalSeparator = nullptr;
  QLineEdit* edDecimalSeparator = nullptr;
  QCheckBox* cbThousands = nullptr;
  QLineEdit* edThousandSeparator = nullptr;
  QGroupBox* gbRoundBy = nullptr;
  QComboBox* cbRoundBy = nullptr;
  QCheckBox* cbBlankZero = nullptr;
  QCheckBox* cbLeadingZeros = nullptr;
  QCheckBox* cbScientific = nullptr;
  QCheckBox* cbCurrencySign = nullptr;

  QWidget* tsCurrency = nullptr;
  QCheckBox* cbDefaultCurrency = nullptr;
  QWidget* pnlCurrency = nullptr;
  QLabel* lblCurrencySymbol = nullptr;
  QLineEdit* edCurrencySymbol = nullptr;
  QLabel* lblCurrencyPosition1 = nullptr;
  QComboBox* cbCurrencyPosition1 = nullptr;
  QLabel* lblCurrencyPosition2 = nullptr;
  QComboBox* cbCurrencyPosition2 = nullptr;

  QWidget* tsDate = nullptr;
  QComboBox* cbDateType = nullptr;
  QWidget* pnlDate = nullptr;
  QLabel* lblDateSeparator = nullptr;
  QLineEdit* edDateSeparator = nullptr;
  QLabel* lblDateOrder = nullptr;
  QComboBox* cbDateOrder = nullptr;
  QLabel* lblDateDay = nullptr;
  QComboBox* cbDateDay = nullptr;
  QLabel* lblDateMonth = nullptr;
  QComboBox* cbDateMonth = nullptr;
  QLabel* lblDateYear = nullptr;
  QComboBox* cbDateYear = nullptr;
  QGroupBox* gbDateDW = nullptr;
  QComboBox* cbDateDW = nullptr;
  QLabel* lblDWSeparator = nullptr;
  QLineEdit* edDWSeparator = nullptr;

  QWidget* tsTime = nullptr;
  QComboBox* cbTimeType = nullptr;
  QWidget* pnlTime = nullptr;
  QRadioButton* rbHour24 = nullptr;
  QRadioButton* rbHour12 = nullptr;
  QLabel* lblStringAM = nullptr;
  QLineEdit* edStringAM = nullptr;
  QLabel* lblStringPM = nullptr;
  QLineEdit* edStringPM = nullptr;
  QLabel* lblAMPMPosition = nullptr;
  QComboBox* cbAMPMPosition = nullptr;
  QLabel* lblTimeSeparator = nullptr;
  QLineEdit* edTimeSeparator = nullptr;
  QLabel* lblTimeHour = nullptr;
  QComboBox* cbTimeHour = nullptr;
  QLabel* lblTimeMinute = nullptr;
  QComboBox* cbTimeMinute = nullptr;
  QLabel* lblTimeSecond = nullptr;
  QComboBox* cbTimeSecond = nullptr;

  QGroupBox* gbSample = nullptr;
  QLabel* lblSample = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetSampleText();
  void ShowFormat(const QString& format);
  // While the controls are set from a state, their signals redraw nothing.
  bool FLoading = false;
};

}  // namespace lxr
