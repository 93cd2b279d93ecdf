#pragma once

// The dialogs of a report's running calculations, variables and run-time parameters. Each is
// created by its caller for one edit, filled, shown modally through the modal seam, read back on
// OK and freed. The mapping between an object and what the controls show is kept in plain state
// with pure functions, so it can be checked without widgets.

#include <QString>
#include <QStringList>
#include <functional>

#include "designer/dialogs/expression_builder.h"
#include "engine/report_types.h"
#include "platform/ui/form.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace lxr {

class TCollection;
class TLXRDataManager;

// --- Plain state --------------------------------------------------------------------------

// The reset list: end of report, end of page, a separator line and a heading, then the groups.
constexpr int kResetEndReport = 0;
constexpr int kResetEndPage = 1;
constexpr int kResetSeparator = 2;
constexpr int kResetHeading = 3;
constexpr int kResetFirstGroup = 4;

// The lists of a calculation dialog as the caller filled them.
struct TCalculationLists {
  QStringList ResetEntries;  // the four fixed entries (or the first two), then the groups
  QStringList Groups;        // cbGroupChange
  QStringList Variables;     // cbVariableChange
};

// What a calculation dialog shows: indexes into its lists, -1 for no selection.
struct TCalculationChoice {
  int CalcMethod = 0;
  int ResetIndex = kResetEndReport;
  TLXRCalculate Calculate = rcOnEveryRow;
  int GroupIndex = -1;
  int VariableIndex = -1;
  bool operator==(const TCalculationChoice&) const = default;
};

// The selections that show Calc; a name missing from its list selects nothing. An end-of-group
// reset is looked for among the groups only, never among the fixed entries.
TCalculationChoice CalculationToChoice(const TLXRCalculation& Calc, const TCalculationLists& Lists);
// Stores Choice into Calc. A reset with nothing (or no group) selected keeps Calc's reset as it
// was, so a group that has left the report is not lost by pressing OK. The group-change and
// variable-change names keep their texts unless their choice is the one made; a choice without a
// selection stores an empty name.
void ChoiceToCalculation(const TCalculationChoice& Choice, const TCalculationLists& Lists,
                         TLXRCalculation& Calc);
// The entry a click on reset entry Index selects: the separator and the heading stand for the
// first group (none when the list has no group).
int ResetEntryAfterClick(int Index, int EntryCount);

// What the parameter dialog shows.
struct TParameterFields {
  QString Name;
  QString DisplayLabel;
  QString ValueText;  // empty for Null
  int Mode = 0;       // index of TLXRParameterMode
  int Editor = 0;     // index of TLXRParameterEditor
  QStringList PromptValues;
  bool operator==(const TParameterFields&) const = default;
};

TParameterFields ParameterToFields(const TLXRParameter& Param);
// An empty value text stores Null: the parameter then counts as undefined, so an "ask only if
// undefined" parameter is still asked. Any other text is stored as a text value.
void FieldsToParameter(const TParameterFields& Fields, TLXRParameter& Param);
// The memo's lines as prompt values: one a line, a final line break starts no empty value.
QStringList PromptLines(const QString& MemoText);
// Whether the prompt memo is used by editor kind Editor (the list kinds).
bool EditorTakesPrompts(int Editor);

// --- The calculation dialog ---------------------------------------------------------------

class TfrmCalculation : public TLXForm {
 public:
  explicit TfrmCalculation(QWidget* parent = nullptr);
  ~TfrmCalculation() override;

  // Loads the texts of LangShift. The reset entries are set by position: run it before groups
  // are appended or entries removed.
  void FillStringsFromRes() override;
  void UpdateStrings() { FillStringsFromRes(); }

  // Appends the report's groups to the reset and group-change lists and the variables to the
  // variable-change list; without groups the reset list keeps only its first two entries and the
  // group-change choice is disabled, without variables the variable-change choice is.
  void AssignChoices(const QStringList& Groups, const QStringList& Variables);

  void Object2Controls(const TLXRCalculation* Calc);
  void Controls2Object(TLXRCalculation* Calc) const;
  // Part of the dialog's interface without a use: no format is kept.
  void SetFormat(const QString&) {}
  QString GetFormat() const { return QString(); }

  // The lists and selections as the controls hold them.
  TCalculationLists Lists() const;
  TCalculationChoice Choice() const;
  void ShowChoice(const TCalculationChoice& Choice);

  // Shows the dialog through the modal seam; the caller reads it back after mrOk.
  TModalResult ShowModal() { return RunModal(this); }

  // The handlers of the controls.
  void cbResetTypeChange();
  void rbCalculateClick();

  QLabel* lblReset = nullptr;
  QComboBox* cbResetType = nullptr;
  QGroupBox* rgCalcMethod = nullptr;
  QRadioButton* rbMethod[6] = {};
  QGroupBox* gbCalculate = nullptr;
  QRadioButton* rbEveryPrintedRow = nullptr;
  QRadioButton* rbGroupChange = nullptr;
  QComboBox* cbGroupChange = nullptr;
  QRadioButton* rbVariableChange = nullptr;
  QComboBox* cbVariableChange = nullptr;
  QFrame* Bevel1 = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  QLabel* Image1 = nullptr;

 protected:
  // Shifts every control below the top by Dy and sets the client size; for derived layouts.
  void MoveControlsDown(int Dy, int ClientWidth, int ClientHeight);
};

// --- The variable dialog ------------------------------------------------------------------

class TfrmLXRVariable : public TfrmCalculation {
 public:
  explicit TfrmLXRVariable(QWidget* parent = nullptr);
  ~TfrmLXRVariable() override;

  void FillStringsFromRes() override;

  // For the expression builder; any may be null.
  TLXRDataManager* FDataManager = nullptr;
  TCollection* lstVariables = nullptr;
  TCollection* lstParameters = nullptr;
  // What btnExp opens; the expression builder unless a caller puts another.
  TExpressionEditor EditExpression;

  // Name, expression and calculation of Var into the controls, and back.
  void LoadVariable(const TLXRVariable* Var);
  void StoreVariable(TLXRVariable* Var) const;

  void btnExpClick();

  QLabel* lblName = nullptr;
  QLineEdit* edDisplayName = nullptr;
  QLabel* lblExpression = nullptr;
  QLineEdit* edExpression = nullptr;
  QPushButton* btnExp = nullptr;
};

// --- The parameter dialog -----------------------------------------------------------------

class TfrmLXRParam : public TLXForm {
 public:
  explicit TfrmLXRParam(QWidget* parent = nullptr);
  ~TfrmLXRParam() override;

  void FillStringsFromRes() override;
  void UpdateStrings() { FillStringsFromRes(); }

  TParameterFields Fields() const;
  void ShowFields(const TParameterFields& Fields);
  void Object2Controls(const TLXRParameter* Param) { ShowFields(ParameterToFields(*Param)); }
  void Controls2Object(TLXRParameter* Param) const { FieldsToParameter(Fields(), *Param); }

  TModalResult ShowModal() { return RunModal(this); }

  void cbEditorChange();

  QLabel* lblName = nullptr;
  QLineEdit* edName = nullptr;
  QLabel* lblDisplayName = nullptr;
  QLineEdit* edDisplayName = nullptr;
  QLabel* lblValue = nullptr;
  QLineEdit* edValue = nullptr;
  QGroupBox* rgParameterMode = nullptr;
  QRadioButton* rbMode[2] = {};
  QLabel* lblEditor = nullptr;
  QComboBox* cbEditor = nullptr;
  QPlainTextEdit* memoPrompt = nullptr;
  QFrame* Bevel1 = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  QLabel* Image1 = nullptr;
};

}  // namespace lxr
