#pragma once

// The property dialog every printable object shares: display name, hint, vertical position in
// the band, transparency, print conditions, highlights and a free description. It edits any
// object class without a dialog of its own and is the base of the dialogs of the printable
// kinds, which add pages to pcElement and call its before- and after-edit steps first.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "designer/dialogs/expression_builder.h"
#include "designer/editors/editor_base.h"
#include "engine/control.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace lxr {

class TCollection;
class TColorButton;
class TLXPrintWhen;
class TLXRDataManager;
class TLXRHighLights;
class TfrmPrintWhen;

// Which picture the dialog shows; derived dialogs set it after the common before-edit step.
enum TfrmTypeControl {
  tcNone,
  tcBand,
  tcLabel,
  tcExpression,
  tcSysData,
  tcImage,
  tcShape,
  tcBarCode,
  tcRichText
};

// The plain settings of the General and Description pages, apart from any widget.
struct TControlSettings {
  QString DisplayName;
  QString Hint;
  TLXRObjectPosition ObjectPosition = opDesigned;
  bool Transparent = false;
  // The description's lines.
  QStringList Comments;
  bool operator==(const TControlSettings&) const = default;
};

// What the dialog opens with for Control.
TControlSettings ControlSettingsOf(const TLXRControl& Control);
// What OK stores: an empty hint leaves the object's hint; the display name goes through the
// object's own setter, so a hint that equalled the old name follows the new one.
void ApplyControlSettings(const TControlSettings& Settings, TLXRControl& Control);
// Whether an edit showing EditText takes a new main text that replaces OldText: when it shows
// OldText, or an automatic name (one ending with a digit).
bool FollowsMainText(const QString& EditText, const QString& OldText);
// The class whose palette glyph pictures a kind of object; empty for tcNone.
QString ControlPictureClass(TfrmTypeControl Type);

class TfrmControl : public TLXRBaseEditor {
  LXR_EDITOR_FORM(TfrmControl)

 public:
  explicit TfrmControl(QWidget* parent = nullptr);
  ~TfrmControl() override;

  // Working copies; the object gets them only on OK.
  TLXPrintWhen* PrintWhen = nullptr;
  TLXRHighLights* LXRHighLights = nullptr;
  // The print-when dialog, reused for every showing.
  TfrmPrintWhen* frmPrintWhen = nullptr;
  TfrmTypeControl TypeControl = tcNone;
  // The report's, for the expression builder; any may be null.
  TLXRDataManager* FDataManager = nullptr;
  TCollection* lstVariables = nullptr;
  TCollection* lstParameters = nullptr;
  // What the builder button opens; the expression builder unless a caller puts another.
  TExpressionEditor EditExpression;

  void BeforeEditProperties() override;
  void AfterEditProperties() override;
  void FillStringsFromRes() override;

  // The object's main text changes from strOld to strNew: the display name and the hint follow
  // it where they showed strOld or an automatic name.
  void SetDisplayName(const QString& strNew, const QString& strOld);

  // The handlers of the controls.
  void btnPrintWhenClick();
  void btnAddClick();
  void btnDeleteClick();
  void btnHLFontClick();
  void btnHLExpClick();
  void lbHighLightClick();
  void HLControlFill();
  void UpdateHLPanel();
  void btnOkClick();

  QTabWidget* pcElement = nullptr;
  QWidget* tsGeneral = nullptr;
  QWidget* tsHighLights = nullptr;
  QWidget* tsComment = nullptr;
  QFrame* Bevel1 = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  QLabel* imgControl = nullptr;
  // General
  QLabel* lblDisplayName = nullptr;
  QLineEdit* edDisplayName = nullptr;
  QLabel* lblHint = nullptr;
  QLineEdit* edHint = nullptr;
  QGroupBox* rgPosition = nullptr;
  QRadioButton* rbPosition[4] = {};
  QCheckBox* cbTransparent = nullptr;
  QPushButton* btnPrintWhen = nullptr;
  // HighLights
  QListWidget* lbHighLight = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QWidget* pnlHighLight = nullptr;
  QLineEdit* edHLExpression = nullptr;
  QPushButton* btnHLExp = nullptr;
  TColorButton* btnHLColor = nullptr;
  QPushButton* btnHLFont = nullptr;
  // Description
  QPlainTextEdit* memoComment = nullptr;

 protected:
  // The radio group's checked index, -1 for none.
  int PositionIndex() const;
  void SetPositionIndex(int Index);
  // Makes the form Extra pixels wider: the pages grow and the right-hand column (every control
  // of the form right of the pages) moves with the form's edge.
  void WidenFormBy(int Extra);
  // WidenFormBy, and the General page's common rows grow with the page; the print-when button
  // stays at their right edge.
  void WidenBy(int Extra);
  // The x just right of the General page's common rows, where a derived dialog puts a control
  // beside them.
  int RowsRight() const;

 private:
  // Line i shows highlight i's expression.
  void RefreshHighLightList();
  std::unique_ptr<TLXPrintWhen> FPrintWhen;
  std::unique_ptr<TLXRHighLights> FHighLights;
  // The groups of the edited object's report, for the print-when dialog.
  QStringList FGroups;
  // Set while the controls are filled, so the colour button's change is not taken as the user's.
  bool FLoading = false;
};

}  // namespace lxr
