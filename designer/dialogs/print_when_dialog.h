#pragma once

// The print-when dialog: edits the print conditions of a band or printable object (repeated
// values, the further conditions with a group name, blank-line removal and the ShowIf and
// HideWhen expressions). Its owner creates it once, fills PWhen and the group list before each
// showing and takes PWhen back after OK.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "designer/dialogs/expression_builder.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lxr {

class TCollection;
class TLXPrintWhen;
class TLXRDataManager;

class TfrmPrintWhen : public TLXForm {
 public:
  explicit TfrmPrintWhen(QWidget* parent = nullptr);
  ~TfrmPrintWhen() override;

  // The conditions edited; owned. OK writes the controls back into it, Cancel leaves it alone.
  TLXPrintWhen* PWhen = nullptr;
  // For the expression builder; any may be null.
  TLXRDataManager* FDataManager = nullptr;
  TCollection* lstVariables = nullptr;
  TCollection* lstParameters = nullptr;
  // The names cbGroups offers (the report's groups), read on every showing. Without any,
  // cbGroupChange is disabled.
  QStringList Groups;
  // What the "..." buttons open; the expression builder unless a caller puts another.
  TExpressionEditor EditExpression;

  void FillStringsFromRes() override;

  // Captions, then every control from PWhen and Groups. Runs on every showing.
  void FormActivate();
  // Loads the controls and shows the dialog through the modal seam; mrOk after OK has stored.
  TModalResult ShowModal();

  // The handlers of the controls.
  void cbGroupChangeClick();
  void cbShowIfClick();
  void cbHideWhenClick();
  void btnShowIfClick(QPushButton* Sender);
  void btnOkClick();

  QFrame* Bevel1 = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  QLabel* Image1 = nullptr;
  QGroupBox* gbRepeated = nullptr;
  QRadioButton* rbYes = nullptr;
  QRadioButton* rbNo = nullptr;
  QGroupBox* gbAlsoPrint = nullptr;
  QCheckBox* cbNewPage = nullptr;
  QCheckBox* cbGroupChange = nullptr;
  QComboBox* cbGroups = nullptr;
  QCheckBox* cbOverflow = nullptr;
  QCheckBox* cbBlankLine = nullptr;
  QCheckBox* cbShowIf = nullptr;
  QLineEdit* edShowIf = nullptr;
  QPushButton* btnShowIf = nullptr;
  QCheckBox* cbHideWhen = nullptr;
  QLineEdit* edHideWhen = nullptr;
  QPushButton* btnHideWhen = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<TLXPrintWhen> FPWhen;
};

}  // namespace lxr
