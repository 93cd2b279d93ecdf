// The explorer's commands on the data-source and variables pages: datasets, report variables and
// parameters are added, edited and deleted through their dialogs, and the trees follow.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

#include "designer/dialogs/calculation_dialogs.h"
#include "designer/dialogs/dataset_dialog.h"
#include "designer/explorer/report_explorer.h"
#include "engine/data_manager.h"
#include "engine/report_types.h"
#include "engine/texts.h"
#include "platform/core/collection.h"

namespace lxr {

namespace {

// The names of the report's variables, all but Except.
QStringList VariableNames(const TCollection* Variables, const TObject* Except) {
  // A null collection gives an empty list; items that are not TLXRVariable are skipped, as is
  // Except, so passing null for Except keeps every variable.
  QStringList names;
  if (!Variables) return names;
  for (int i = 0; i < Variables->Count(); ++i)
    if (auto* v = dynamic_cast<const TLXRVariable*>(Variables->Items(i)); v && v != Except)
      names << v->Name();
  return names;
}

// The current node when the user sees it selected; null otherwise.
QTreeWidgetItem* SelectedNode(const QTreeWidget* Tree) {
  // A tree can keep a current item that the user no longer sees as selected, so it counts as no
  // node and the edit and delete buttons stay off.
  QTreeWidgetItem* node = Tree->currentItem();
  return node && node->isSelected() ? node : nullptr;
}

// True only when the user confirms; the question's text is looked up for LangShift.
bool ConfirmDelete(QWidget* Parent, int LangShift) {
  return Dialogs().Confirm(Parent, GetString(LangShift, 1757), QString());
}

}  // namespace

// --- Data sources ---------------------------------------------------------------------------

void TfrmLXRExplorer::AddDS(TDataSet* DataSet, int Number) {
  // Number picks the mode: from 10000 up, the current node is renamed in place, as the edit path
  // asks with (index + 1) * 10000; below that, a new bold top-level node tagged with Number as its
  // entry index is added. The caption is the data manager's entry caption when the dataset is
  // registered, otherwise the component's name.
  if (!DataSet) return;
  const TLXRDataset* entry =
      FRead.DataManager ? FRead.DataManager->Datasets()->ItemByDataset(DataSet) : nullptr;
  const QString text = entry ? entry->Caption() : DataSet->Name();
  QTreeWidgetItem* node = nullptr;
  if (Number >= 10000) {
    node = FUi.tvDataSources->currentItem();
    if (!node) return;
    node->setText(0, text);
  } else {
    node = AddExplorerNode(FUi.tvDataSources, nullptr, text, DataSetImage(DataSet->ClassName()));
    SetNodeNumber(node, Number);
    SetNodeBold(node);
  }
  // Each field becomes a child numbered by its field index; on a rename the caller has already
  // removed the old children, so they are not doubled.
  for (int i = 0; i < GetFieldCount(DataSet); ++i)
    SetNodeNumber(AddExplorerNode(FUi.tvDataSources, node, GetFieldDescription(DataSet, i),
                                  kExplorerImageField),
                  i);
}

void TfrmLXRExplorer::tvDataSourcesChange() {
  const bool editable = DataSourceNodeEditable(SelectedNode(FUi.tvDataSources));
  FUi.btnDSEdit->setEnabled(editable);
  FUi.btnDSDelete->setEnabled(editable);
}

void TfrmLXRExplorer::btnDSEditClick(int Tag) {
  if (!FRead.DataManager) return;
  TLXRDatasets* list = FRead.DataManager->Datasets();
  QTreeWidgetItem* node = FUi.tvDataSources->currentItem();
  // Tag 1 edits the current entry; any other Tag adds a new one.
  const bool edit = Tag == 1;
  if (edit && !DataSourceNodeEditable(node)) return;
  const int index = edit ? NodeNumber(node) : -1;
  // The node's number must still be a valid index into the list before GetDataset is called.
  if (edit && (index < 0 || index >= list->Count())) return;

  // The dialog is freed on every return from this method, including the early one after Cancel.
  auto dialog = std::make_unique<TfrmEditDS>(this);
  TfrmEditDS* dlg = dialog.get();
  if (FRead.DataManager->OnQueryBuilder)
    dlg->OnQueryBuilder = [this, dlg] { QueryBuilderOpen(dlg->btnQueryBuilder); };
  dlg->repComponent = FRead.repComponent;
  if (edit) dlg->SetDS(list->GetDataset(index)->Dataset());
  // Cancel, or OK without a chosen dataset, changes nothing and sends no notice.
  if (dlg->ShowModal() != mrOk || !dlg->DS()) return;
  if (edit) {
    // The node is named and its fields listed again from the dataset as it is now.
    qDeleteAll(node->takeChildren());
    // For entry 2 this passes 30000, so AddDS renames the node and the node keeps its number 2.
    AddDS(dlg->DS(), (index + 1) * 10000);
  } else {
    TLXRDataset* entry = list->Add();
    entry->SetDataset(dlg->DS());
    // The new entry's index becomes the node number, which is the value that edit and delete later
    // look up in the list.
    AddDS(dlg->DS(), entry->Index());
  }
  Changed(TDesignChange::Structure, dlg->DS());
}

void TfrmLXRExplorer::Changed(TDesignChange Kind, TObject* Object) {
  if (OnChanged) OnChanged(Kind, Object);
}

void TfrmLXRExplorer::QueryBuilderOpen(QWidget* Sender) {
  if (!FRead.DataManager || !FRead.DataManager->OnQueryBuilder || !Sender) return;
  // The query builder is reached from inside the dataset dialog, so the sender's window must be
  // that dialog.
  auto* dlg = dynamic_cast<TfrmEditDS*>(Sender->window());
  if (!dlg) return;
  QString sql = dlg->memoSQL->toPlainText();
  // The handler gets the SQL text by reference, and whatever it leaves there replaces the memo's
  // text.
  FRead.DataManager->OnQueryBuilder(FRead.DataManager, sql);
  dlg->memoSQL->setPlainText(sql);
}

void TfrmLXRExplorer::btnDSDeleteClick() {
  if (!FRead.DataManager) return;
  TLXRDatasets* list = FRead.DataManager->Datasets();
  QTreeWidgetItem* node = FUi.tvDataSources->currentItem();
  if (!DataSourceNodeEditable(node)) return;
  const int index = NodeNumber(node);
  if (index < 0 || index >= list->Count()) return;
  if (!ConfirmDelete(this, LangShift)) return;
  // The entry goes; the dataset component stays with its owner.
  list->Delete(index);
  // The row is read now because the node cannot be asked once it is freed.
  const int row = FUi.tvDataSources->indexOfTopLevelItem(node);
  delete node;
  // Every following node keeps the index of its entry.
  for (int i = row; i < FUi.tvDataSources->topLevelItemCount(); ++i) {
    QTreeWidgetItem* next = FUi.tvDataSources->topLevelItem(i);
    // Deleting entry 1 of four renumbers nodes 2 and 3 to 1 and 2, the positions that Delete
    // shifted their entries to.
    if (NodeNumber(next) > index) SetNodeNumber(next, NodeNumber(next) - 1);
  }
  tvDataSourcesChange();
  // No object is passed because the entry it named has been freed.
  Changed(TDesignChange::Structure, nullptr);
}

// --- Variables and parameters ---------------------------------------------------------------

void TfrmLXRExplorer::tvVariablesChange() {
  const bool editable = VariableNodeEditable(SelectedNode(FUi.tvVariables));
  FUi.btnVarEdit->setEnabled(editable);
  FUi.btnVarDelete->setEnabled(editable);
}

void TfrmLXRExplorer::btnVarAddClick(int Tag) {
  QTreeWidgetItem* node = FUi.tvVariables->currentItem();
  switch (VariableActionFor(Tag, node)) {
    case TVariableAction::AddParameter:
      EditParameter(nullptr, true);
      break;
    case TVariableAction::EditParameter:
      EditParameter(node, false);
      break;
    case TVariableAction::AddVariable:
      EditVariable(nullptr, true);
      break;
    case TVariableAction::EditVariable:
      EditVariable(node, false);
      break;
    case TVariableAction::None:
      break;
  }
}

// An existing Node is only renamed; with no Node, a child holding Item is added under the root at
// row Root, and nothing is added if that root is missing.
void TfrmLXRExplorer::ShowStored(QTreeWidgetItem* Node, int Root, TObject* Item,
                                 const QString& Name) {
  if (Node) {
    Node->setText(0, Name);
  } else if (QTreeWidgetItem* root = FUi.tvVariables->topLevelItem(Root)) {
    SetNodeObject(AddExplorerNode(FUi.tvVariables, root, Name, kExplorerImageVariable), Item);
  }
}

void TfrmLXRExplorer::EditParameter(QTreeWidgetItem* Node, bool Add) {
  if (!FRead.lstParameters) return;
  // Editing needs a node that holds a parameter; adding starts from none.
  auto* param = Add ? nullptr : dynamic_cast<TLXRParameter*>(NodeObject(Node));
  if (!Add && !param) return;
  auto dlg = std::make_unique<TfrmLXRParam>(this);
  dlg->LangShift = LangShift;
  dlg->UpdateStrings();
  if (param)
    dlg->Object2Controls(param);
  else
    dlg->ShowFields(TParameterFields());
  if (dlg->ShowModal() != mrOk) return;
  if (Add) {
    // The collection gains an item only after OK, so Cancel leaves the parameters as they were.
    param = dynamic_cast<TLXRParameter*>(FRead.lstParameters->Add());
    if (!param) return;
  }
  // An empty value text stores Null, so the parameter counts as undefined.
  dlg->Controls2Object(param);
  ShowStored(Add ? nullptr : Node, kRootParameters, param, param->Name());
  // A new parameter is a structure change; an edited one is only a property change.
  Changed(Add ? TDesignChange::Structure : TDesignChange::Property, param);
}

void TfrmLXRExplorer::EditVariable(QTreeWidgetItem* Node, bool Add) {
  if (!FRead.lstVariables) return;
  auto* var = Add ? nullptr : dynamic_cast<TLXRVariable*>(NodeObject(Node));
  if (!Add && !var) return;
  auto dlg = std::make_unique<TfrmLXRVariable>(this);
  dlg->FDataManager = FRead.DataManager;
  dlg->lstVariables = FRead.lstVariables;
  dlg->lstParameters = FRead.lstParameters;
  dlg->LangShift = LangShift;
  dlg->UpdateStrings();
  // The names passed leave out the edited variable's own name; when adding, var is null and every
  // name is passed.
  dlg->AssignChoices(FRead.lstGroups, VariableNames(FRead.lstVariables, var));
  if (var)
    dlg->LoadVariable(var);
  else
    dlg->cbResetType->setCurrentIndex(kResetEndReport);
  if (dlg->ShowModal() != mrOk) return;
  if (Add) {
    var = dynamic_cast<TLXRVariable*>(FRead.lstVariables->Add());
    if (!var) return;
  }
  dlg->StoreVariable(var);
  ShowStored(Add ? nullptr : Node, kRootVariables, var, var->Name());
  Changed(Add ? TDesignChange::Structure : TDesignChange::Property, var);
}

void TfrmLXRExplorer::btnVarDeleteClick() {
  QTreeWidgetItem* node = FUi.tvVariables->currentItem();
  if (!VariableNodeEditable(node)) return;
  // Nodes that hold no object, such as the system entries and the roots, stop here.
  auto* item = dynamic_cast<TCollectionItem*>(NodeObject(node));
  if (!item) return;
  if (!ConfirmDelete(this, LangShift)) return;
  // The item leaves its collection as it is freed.
  delete item;
  // The node only pointed at the item, so it is freed after the item.
  delete node;
  tvVariablesChange();
  Changed(TDesignChange::Structure, nullptr);
}

}  // namespace lxr
