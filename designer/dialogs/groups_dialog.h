#pragma once

// The groups dialog ("Report group bands"): the report's groups as a list in nesting order (the
// outermost first) in which the user adds and deletes groups, reorders them by drag and drop and
// edits the selected group's break expression and page rules. The dialog works on a TGroups list
// only; EditReportGroups reads it from a report and writes it back.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

#include "designer/dialogs/designer_dialogs.h"
#include "designer/dialogs/expression_builder.h"
#include "designer/dialogs/groups_state.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QObject;
class QPushButton;

namespace lxr {

class TCollection;
class TLXNumberEdit;
class TLXRDataManager;
class TLXReport;

class TfrmGroups : public TLXForm {
 public:
  explicit TfrmGroups(QWidget* parent = nullptr);
  ~TfrmGroups() override;

  // Whether the user's changes (add, delete, move, expression, page rules) left the list other
  // than it was shown; false when the dialog is shown. Selecting a group changes nothing.
  bool Modified = false;
  // For the expression builder; any may be null.
  TLXRDataManager* FDataManager = nullptr;
  TCollection* lstVariables = nullptr;
  TCollection* lstParameters = nullptr;
  // What the "..." button opens; the expression builder unless a caller puts another.
  TExpressionEditor EditExpression;

  void FillStringsFromRes() override;

  // The expressions cbData offers after its free item 0.
  void SetFields(const QStringList& Fields);
  // The list shown, nothing selected, not modified.
  void SetGroups(TGroups Groups);
  const TGroups& Groups() const { return FGroups; }
  // The selected group's index; -1 for none.
  int SelectedGroup() const;
  // Selects the group at Index (none for -1) and loads it (lbGroupsClick).
  void SelectGroup(int Index);

  // Once per showing: Modified cleared, the captions, the panel enabled as the selection says.
  void FormActivate();
  TModalResult ShowModal();

  // The handlers of the controls.
  void btnAddClick();
  void btnDeleteClick();
  // Whether lbGroups takes a drop from Source: only from a list box.
  static bool lbGroupsDragOver(const QObject* Source);
  // The item under Pos (lbGroups' viewport coordinates); -1 below the last item.
  int lbGroupsDropTarget(const QPoint& Pos) const;
  // The selected group moves to Target (-1 the end); nothing without a selection.
  void lbGroupsDragDrop(int Target);
  void lbGroupsClick();
  void cbDataChange();
  void btnExpressionNameClick();
  void cbStartNewPageClick();
  void cbRePrintHeaderClick();
  void cbNewPageIfNotFitClick();
  void cbLessThanClick();
  void edLessThanChange();

  QListWidget* lbGroups = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnExit = nullptr;
  QLabel* imgGroup = nullptr;
  QFrame* pnlProperties = nullptr;
  QLabel* lblData = nullptr;
  QComboBox* cbData = nullptr;
  QPushButton* btnExpressionName = nullptr;
  QCheckBox* cbStartNewPage = nullptr;
  QCheckBox* cbRePrintHeader = nullptr;
  QCheckBox* cbNewPageIfNotFit = nullptr;
  QCheckBox* cbLessThan = nullptr;
  TLXNumberEdit* edLessThan = nullptr;

 private:
  // The selected group; null for none.
  TGroup* Selected();
  // The list's items anew from FGroups, Index selected (signals held back).
  void ShowGroups(int Index);
  void EnableProperties();
  // Sets Field to Value and notes the change.
  template <class T>
  void Change(T& Field, const T& Value);
  void NoteChange();

  TGroups FGroups;
  // The list as the dialog was shown with it.
  TGroups FShownGroups;
};

}  // namespace lxr
