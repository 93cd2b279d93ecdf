#pragma once

// The expression builder: a dialog in which the user writes an expression of the report
// language, with lists of dataset fields, system data, variables, parameters, constants,
// operators and functions to insert, and a Validate button that parses and evaluates the text
// against the current records. Every designer dialog with an expression field opens it here.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "designer/dialogs/designer_dialogs.h"
#include "engine/texts.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"
#include "platform/ui/form.h"

class QAbstractButton;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace lxr {

class TCollection;
class TLXRDataManager;
class TObject;

// What a dialog's "..." button opens to edit an expression: ExpressionBuilder unless a caller
// (a test) puts another.
using TExpressionEditor =
    std::function<bool(QString& Expression, int LangShift, TLXRDataManager* DataManager,
                       TCollection* Variables, TCollection* Parameters)>;

// One entry of the builder's lists with the tag that files it under its list entries.
struct TExpBuilderEntry {
  QString Text;
  int Tag = 0;
  bool operator==(const TExpBuilderEntry&) const = default;
};
using TExpBuilderEntries = QList<TExpBuilderEntry>;

// Decodes a coded list entry: five characters of tag (leading blanks allowed; 1 when they are
// no number), then the text, in which "%n", "%b", "%d" and "%" with any other character stand
// for the words number, boolean, datetime and string in LangShift's language.
TExpBuilderEntry DecodeExpBuilderEntry(const QString& Coded, int LangShift);

// A name the builder's validation accepts besides the system data: a report variable or
// parameter, with the sample value and field type it stands for.
struct TExpBuilderName {
  QString Name;
  // A parameter is also known by its display label.
  QString Label;
  Variant Value;
  TFieldType FieldType = ftString;
};

class TfrmExpBuilder : public TLXForm {
 public:
  explicit TfrmExpBuilder(QWidget* parent = nullptr);

  // The sources the lists offer (each may be null), read now: the form keeps copies of the
  // names, not the collections. The lists are filled in LangShift's language by
  // FillStringsFromRes.
  void SetSources(TLXRDataManager* DataManager, TCollection* Variables, TCollection* Parameters);
  // The captions, and the lists anew (the selection of lbType and lbSubType stays).
  void FillStringsFromRes() override;

  // lbSubType's entries, each tagged with its lbType index, and lbValue's, each tagged with
  // lbType index * 10000 + lbSubType index.
  TExpBuilderEntries lstSubType;
  TExpBuilderEntries lstValue;
  // Not owned: evaluation of Validate reads its current records.
  TLXRDataManager* FDataManager = nullptr;

  // The texts of the entries of Source whose tag is Tag, in their order.
  static QStringList FillItems(const TExpBuilderEntries& Source, int Tag);
  // The sample value Validate gives a system-data name; BandLineNo has none.
  static Variant GetSysDataValue(TLXRSysDataType Kind);

  // Inserts at the memo's caret, in place of its selection: a button's caption, the selected
  // field as "[Dataset.Field]", or any other selected value with a blank on each side.
  void ValueAdd(QAbstractButton* Sender);
  void ValueAddFromList();
  void lbTypeClick();
  void lbSubTypeClick();
  void lbValueClick();
  // Evaluates the memo's text; shows the success message or the error, and the form stays.
  void btnValidateClick();
  // The validation name handler: system data, then parameters, then variables.
  void LXRGetVariable(TObject* Sender, const QString& VariableName, bool& Accept,
                      TFieldType& VariableType, Variant& Value) const;

  QPlainTextEdit* memoExpression;
  QPushButton* btnPlus;
  QPushButton* btnMinus;
  QPushButton* btnMul;
  QPushButton* btnDiv;
  QPushButton* btnEQ;
  QPushButton* btnGT;
  QPushButton* btnLT;
  QPushButton* btnNE;
  QPushButton* btnAND;
  QPushButton* btnOR;
  QPushButton* btnNOT;
  QPushButton* btnLParen;
  QPushButton* btnRParen;
  QListWidget* lbType;
  QListWidget* lbSubType;
  QListWidget* lbValue;
  QLabel* lblHint;
  QPushButton* btnValidate;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void FillLists();

  struct TDatasetFields {
    QString Caption;
    QStringList Fields;
  };
  QList<TDatasetFields> FDatasets;
  QStringList FVariableNames;
  QStringList FParameterNames;
  // Parameters first: a parameter shadows a variable of the same name, as in the report.
  QList<TExpBuilderName> FNames;
};

}  // namespace lxr
