#pragma once

// The property dialogs of the text objects: TfrmLabel edits a label, TfrmExpression an
// expression or a system-data object. Both put their controls on the General page of the common
// object dialog and run its before- and after-edit steps first. What an object holds and what
// the controls show meet in plain fields and pure functions; the dialogs only move those fields
// into their controls and back.

#include <QString>
#include <QStringList>
#include <memory>

#include "designer/editors/control_dialog.h"
#include "designer/widgets/expression_list.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QWidget;

namespace lxr {

class TLXRCalculation;
class TLXRExpression;
class TLXRLabel;
class TLXRSysData;

// --- Plain fields ------------------------------------------------------------------------------

// The Size group of both dialogs; the angle as its edit shows it.
struct TTextSizeFields {
  bool Stretch = true;
  bool WordWrap = true;
  QString Angle = QStringLiteral("0");
  bool operator==(const TTextSizeFields&) const = default;
};

TTextSizeFields TextSizeFieldsOf(const TLXRLabel& Label);
// A label's angle read strictly: a whole number (the platform's integer syntax). Otherwise
// EConvertError whose message starts with AngleCaption (the label of the edit) and says why.
int StrictAngle(const QString& Text, const QString& AngleCaption);
// An expression's angle read leniently: 0 when the text is no whole number.
int LenientAngle(const QString& Text);
// Stores the group into Label with Angle already read (the label's setter keeps it in range).
void ApplyTextSizeFields(const TTextSizeFields& Fields, int Angle, TLXRLabel& Label);

// What the expression dialog shows beyond the common and Size settings.
struct TExpressionFields {
  // An expression object: the expression text. Empty for system data.
  QString Expression;
  // A system-data object: its kind (the list's index); -1 for an expression.
  int Kind = -1;
  QString Format;
  TTextSizeFields Sizes;
  bool operator==(const TExpressionFields&) const = default;
};

// Label is an expression or a system-data object.
TExpressionFields ExpressionFieldsOf(const TLXRLabel& Label);
// The format an expression object stores: an empty one is the plain text format "@C ".
QString StoredExpressionFormat(const QString& Format);
// The format shown after the system-data kind changed from OldKind to NewKind: one the user has
// not changed (empty, no old kind, or the old kind's default) becomes the new kind's default;
// any other stays.
QString FormatAfterKindChange(const QString& Format, int OldKind, int NewKind);
// Stores Fields into an expression (with Calc as its calculation) or a system-data object.
// System data takes its kind through the kind's setter (which names the object after a new
// kind), then the format as shown, also an empty one.
void ApplyExpressionFields(const TExpressionFields& Fields, const TLXRCalculation& Calc,
                           TLXRLabel& Label);

// A label's printed text shown as lines of a memo: CR LF, CR and LF each break a line, and a
// break at the very end starts no empty line.
QStringList FullTextLines(const QString& Text);
// The memo's lines back as the text: every line followed by CR LF, the last one too.
QString FullTextOf(const QStringList& Lines);

// --- The dialogs -----------------------------------------------------------------------------

// What both dialogs share: the Size group at the General page's bottom.
class TfrmTextControl : public TfrmControl {
 public:
  explicit TfrmTextControl(QWidget* parent = nullptr);
  ~TfrmTextControl() override;

  void FillStringsFromRes() override;

  TTextSizeFields SizeFields() const;
  void ShowSizeFields(const TTextSizeFields& Fields);

  QGroupBox* gbSizes = nullptr;
  QCheckBox* cbStretch = nullptr;
  QCheckBox* cbWordWrap = nullptr;
  QLabel* lblAngle = nullptr;
  QLineEdit* edAngle = nullptr;

 protected:
  // Moves the General page's controls from From down by Dy; the form, the page control and the
  // right-hand column grow by as much.
  void GrowGeneralPage(int From, int Dy);
};

class TfrmLabel : public TfrmTextControl {
  LXR_EDITOR_FORM(TfrmLabel)

 public:
  explicit TfrmLabel(QWidget* parent = nullptr);
  ~TfrmLabel() override;

  void BeforeEditProperties() override;
  void AfterEditProperties() override;
  void FillStringsFromRes() override;

  // Opens a plain multi-line editor on the display name (a label prints it); on OK the name
  // takes the editor's lines, each ended by CR LF.
  void btnFullTextClick();
  // Checks the angle before anything is stored: a bad one keeps the dialog open with a message.
  void btnOkClick();

  QPushButton* btnFullText = nullptr;

 private:
  bool EditsLabel() const;
};

class TfrmExpression : public TfrmTextControl {
  LXR_EDITOR_FORM(TfrmExpression)

 public:
  explicit TfrmExpression(QWidget* parent = nullptr);
  ~TfrmExpression() override;

  // The system-data kind selected before the user's choice: the one loaded, then each one
  // chosen; -1 for none.
  int oldSD = -1;
  // Working copy of the expression's calculation; the object takes it only on OK.
  TLXRCalculation* FCalc = nullptr;

  void BeforeEditProperties() override;
  void AfterEditProperties() override;
  void FillStringsFromRes() override;

  // The handlers of the controls.
  void cbExpressionChange();
  void btnExpressionClick();
  void btnFormatClick();
  void btnCalculationClick();

  // What the controls show, and back.
  TExpressionFields Fields() const;

  QWidget* pnlExpression = nullptr;
  QLabel* lblExpression = nullptr;
  QComboBox* cbExpression = nullptr;
  QPushButton* btnExpressionName = nullptr;
  QLabel* lblFormat = nullptr;
  QLineEdit* edFormat = nullptr;
  QPushButton* btnFormatName = nullptr;
  QPushButton* btnCalculation = nullptr;

 private:
  std::unique_ptr<TLXRCalculation> FCalculation;
  // The report's groups and variable names, for the calculation dialog.
  QStringList FGroupNames;
  QStringList FVariableNames;
  // Set while the controls are filled, so that filling is not taken as the user's choice.
  bool FLoading = false;
};

}  // namespace lxr
