/*
 * The dialog form that edits a report's groups. The constructor builds the list, buttons and
 * property panel and connects each control to its handler. Handlers change FGroups (add, delete,
 * drag-move, or one field through Change), and NoteChange then compares FGroups with FShownGroups
 * to set Modified. ShowGroups rebuilds the list items and lbGroupsClick loads the selected group
 * into the panel. EditReportGroups fills the form from a report, shows it modally and writes the
 * list back only when Modified is true.
 */
#include "designer/dialogs/groups_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include "designer/dialogs/expression_builder.h"
#include "designer/widgets/control_support.h"
#include "designer/widgets/designer_icons.h"
#include "designer/widgets/expression_list.h"
#include "designer/widgets/number_edit.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/strings.h"

namespace lxr {

namespace {

// Client size in pixels, given to SetClientSize at the end of the constructor.
constexpr int kClientWidth = 362;
constexpr int kClientHeight = 290;
// Height set as every item's size hint; with uniform item sizes all rows share it.
constexpr int kItemHeight = 16;

// The group list: a drag starts from an item and a drop moves the dragged group to the item
// under the drop point. The form does the moving; the view itself never removes a row.
class TGroupListBox : public QListWidget {
 public:
  explicit TGroupListBox(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
  }
  // Set by the form and called with the drop point in viewport coordinates once the drop is
  // accepted; when empty, the drop is accepted and nothing moves.
  std::function<void(const QPoint& Pos)> OnDrop;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
  void dropEvent(QDropEvent* event) override {
    // The base dropEvent is never called, so drops from anything but a list widget are refused
    // here.
    if (!TfrmGroups::lbGroupsDragOver(event->source())) return event->ignore();
    // Answered as a copy: a move would have the view remove the dragged row itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Because the base dropEvent does not run, the auto-scroll and drag state it would end are
    // ended here by hand.
    stopAutoScroll();
    setState(NoState);
    if (OnDrop) OnDrop(event->position().toPoint());
  }

 private:
  // Shared by enter and move events, since QDragEnterEvent derives from QDragMoveEvent.
  void Accept(QDragMoveEvent* event) {
    if (!TfrmGroups::lbGroupsDragOver(event->source())) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }
};

}  // namespace

TfrmGroups::TfrmGroups(QWidget* parent)
    : TLXForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmGroups"));
  // The "..." handler calls EditExpression only when it is set.
  EditExpression = &ExpressionBuilder;

  // The typed pointer is kept because OnDrop belongs to TGroupListBox, while lbGroups is a plain
  // QListWidget.
  auto* list = CreateControl<TGroupListBox>(this, "lbGroups", 4, 8, 265, 117);
  lbGroups = list;
  QFont listFont = lbGroups->font();
  listFont.setPixelSize(13);
  lbGroups->setFont(listFont);
  lbGroups->setUniformItemSizes(true);

  // The buttons may not take Enter away from an edit: none of them is a default button.
  const auto button = [this](const char* name, int y) {
    auto* b = CreateControl<QPushButton>(this, name, 277, y, 81, 25);
    b->setAutoDefault(false);
    return b;
  };
  btnAdd = button("btnAdd", 8);
  btnDelete = button("btnDelete", 37);
  imgGroup = CreateControl<QLabel>(this, "imgGroup", 301, 93, 33, 33);
  imgGroup->setAlignment(Qt::AlignCenter);
  imgGroup->setPixmap(
      QPixmap::fromImage(DesignerButtonDrawing(QStringLiteral("btnGroups"))
                             .scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation)));
  btnExit = button("btnExit", 66);
  // EditReportGroups never looks at this result; only Modified decides whether anything is
  // written.
  SetModalResult(btnExit, mrOk);

  pnlProperties = CreateControl<QFrame>(this, "pnlProperties", 4, 133, 354, 149);
  pnlProperties->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  lblData = CreateControl<QLabel>(pnlProperties, "lblData", 8, 12, 54, 13);
  cbData = CreateControl<QComboBox>(pnlProperties, "cbData", 66, 8, 250, 21);
  cbData->setEditable(false);
  btnExpressionName = CreateEllipsisButton(pnlProperties, "btnExpressionName", 320, 8, 24, 21);
  btnExpressionName->setAutoDefault(false);
  cbStartNewPage = CreateControl<QCheckBox>(pnlProperties, "cbStartNewPage", 6, 36, 344, 17);
  cbRePrintHeader = CreateControl<QCheckBox>(pnlProperties, "cbRePrintHeader", 6, 57, 344, 17);
  cbNewPageIfNotFit = CreateControl<QCheckBox>(pnlProperties, "cbNewPageIfNotFit", 6, 78, 344, 17);
  cbLessThan = CreateControl<QCheckBox>(pnlProperties, "cbLessThan", 6, 99, 344, 17);
  edLessThan = CreateControl<TLXNumberEdit>(pnlProperties, "edLessThan", 26, 120, 80, 21);
  edLessThan->SetMinValue(0);
  // The edit stays disabled until cbLessThan is checked; lbGroupsClick and cbLessThanClick enable
  // it.
  edLessThan->setEnabled(false);

  // Every handler runs guarded; the signals are those of the user's own actions only, so that
  // loading a group into the controls writes nothing back.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  on(btnAdd, &QPushButton::clicked, [this] { btnAddClick(); });
  on(btnDelete, &QPushButton::clicked, [this] { btnDeleteClick(); });
  // itemSelectionChanged also fires when the selection is changed in code, so SelectGroup and
  // ShowGroups hold it back with a QSignalBlocker and call lbGroupsClick themselves.
  on(lbGroups, &QListWidget::itemSelectionChanged, [this] { lbGroupsClick(); });
  list->OnDrop = [this](const QPoint& pos) {
    RunGuarded(this, [&] { lbGroupsDragDrop(lbGroupsDropTarget(pos)); });
  };
  on(cbData, &QComboBox::activated, [this] { cbDataChange(); });
  on(btnExpressionName, &QPushButton::clicked, [this] { btnExpressionNameClick(); });
  on(cbStartNewPage, &QCheckBox::clicked, [this] { cbStartNewPageClick(); });
  on(cbRePrintHeader, &QCheckBox::clicked, [this] { cbRePrintHeaderClick(); });
  on(cbNewPageIfNotFit, &QCheckBox::clicked, [this] { cbNewPageIfNotFitClick(); });
  on(cbLessThan, &QCheckBox::clicked, [this] { cbLessThanClick(); });
  on(edLessThan, &QLineEdit::textEdited, [this] { edLessThanChange(); });

  // Gives cbData its empty free item 0 before any fields are known.
  SetFields({});
  SetClientSize(kClientWidth, kClientHeight);
  FillStringsFromRes();
  // No group is selected yet, so the panel and Delete start disabled.
  EnableProperties();
  CenterOnScreen();
}

TfrmGroups::~TfrmGroups() = default;

void TfrmGroups::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmGroups", 1480},
                {"btnAdd", 1481},
                {"btnDelete", 1482},
                {"btnExit", 1483},
                {"lblData", 1301},
                {"cbStartNewPage", 1491},
                {"cbRePrintHeader", 1492},
                {"cbNewPageIfNotFit", 1494},
                {"cbLessThan", 1493}},
               GetString);
  lbGroups->setToolTip(GetString(LangShift, 1484));
  // Item texts depend on LangShift and are redone here; row i matches FGroups[i] because
  // ShowGroups adds one item per group, in order.
  for (int i = 0; i < lbGroups->count(); ++i)
    lbGroups->item(i)->setText(GroupItemText(FGroups[size_t(i)], LangShift));
}

void TfrmGroups::SetFields(const QStringList& Fields) {
  TFreeFirstList list{Fields, -1};
  list.Items.insert(0, QString());
  ShowFreeFirstList(cbData, list);
}

void TfrmGroups::SetGroups(TGroups Groups) {
  FGroups = std::move(Groups);
  // The baseline NoteChange compares against; FormActivate resets it again when the dialog is
  // shown.
  FShownGroups = FGroups;
  ShowGroups(-1);
  lbGroupsClick();
}

int TfrmGroups::SelectedGroup() const {
  const int row = lbGroups->currentRow();
  // A current row alone is not enough, because clearSelection can leave a current row with nothing
  // selected.
  return row >= 0 && row < int(FGroups.size()) && lbGroups->item(row)->isSelected() ? row : -1;
}

TGroup* TfrmGroups::Selected() {
  const int row = SelectedGroup();
  return row < 0 ? nullptr : &FGroups[size_t(row)];
}

void TfrmGroups::SelectGroup(int Index) {
  {
    // Blocked so the selection signal does not load the group twice; lbGroupsClick runs once
    // below.
    const QSignalBlocker block(lbGroups);
    lbGroups->setCurrentRow(Index);
    if (Index < 0) lbGroups->clearSelection();
  }
  lbGroupsClick();
}

void TfrmGroups::ShowGroups(int Index) {
  const QSignalBlocker block(lbGroups);
  // Items are rebuilt from scratch, so callers must call lbGroupsClick afterwards to refresh the
  // panel.
  lbGroups->clear();
  for (const TGroup& group : FGroups) {
    auto* item = new QListWidgetItem(GroupItemText(group, LangShift), lbGroups);
    item->setSizeHint(QSize(0, kItemHeight));
  }
  lbGroups->setCurrentRow(Index);
  if (Index < 0) lbGroups->clearSelection();
}

void TfrmGroups::EnableProperties() {
  const bool selected = SelectedGroup() >= 0;
  pnlProperties->setEnabled(selected);
  btnDelete->setEnabled(selected);
}

template <class T>
void TfrmGroups::Change(T& Field, const T& Value) {
  // Field lies inside FGroups, so NoteChange already sees the new value.
  Field = Value;
  NoteChange();
}

void TfrmGroups::NoteChange() {
  // Against the list as shown, so that a change undone by the user writes nothing either.
  Modified = FGroups != FShownGroups;
}

void TfrmGroups::FormActivate() {
  // Changes are judged against the list as it stood when this showing began.
  FShownGroups = FGroups;
  Modified = false;
  FillStringsFromRes();
  EnableProperties();
}

TModalResult TfrmGroups::ShowModal() {
  // Loaded here, once per showing: the window coming back to the front changes nothing.
  FormActivate();
  return RunModal(this);
}

void TfrmGroups::btnAddClick() {
  // A new group has no bands; WriteReportGroups will give it a new header and footer.
  FGroups.push_back(TGroup());
  NoteChange();
  // Selects the last row, which is the new group.
  ShowGroups(int(FGroups.size()) - 1);
  lbGroupsClick();
}

void TfrmGroups::btnDeleteClick() {
  const int row = SelectedGroup();
  if (row < 0 || !Dialogs().Confirm(this, GetString(LangShift, 1486), QString())) return;
  // The group's bands stay in the report until the list is written back.
  FGroups.erase(FGroups.begin() + row);
  NoteChange();
  // The row above is selected: deleting row 3 selects row 2, and deleting row 0 selects -1, which
  // leaves nothing selected and disables the panel.
  ShowGroups(row - 1);
  lbGroupsClick();
}

bool TfrmGroups::lbGroupsDragOver(const QObject* Source) {
  return qobject_cast<const QListWidget*>(Source) != nullptr;
}

int TfrmGroups::lbGroupsDropTarget(const QPoint& Pos) const {
  const QListWidgetItem* item = lbGroups->itemAt(Pos);
  return item ? lbGroups->row(item) : -1;
}

void TfrmGroups::lbGroupsDragDrop(int Target) {
  const int from = SelectedGroup();
  if (from < 0) return;
  // Example with four groups: dragging 0 onto Target 2 erases it, then inserts it at 2, after the
  // former item 2. A drop below the last item gives -1, which moves the group to index 3.
  const int at = MoveGroup(FGroups, from, Target);
  NoteChange();
  ShowGroups(at);
  lbGroupsClick();
}

void TfrmGroups::lbGroupsClick() {
  if (const TGroup* group = Selected()) {
    cbStartNewPage->setChecked(group->boolNewPage);
    cbRePrintHeader->setChecked(group->boolReprintHeader);
    edLessThan->setText(QString());
    edLessThan->SetValue(group->flLessThan);
    // The checkbox follows the value: any value above 0 means on, and 0 means off.
    cbLessThan->setChecked(group->flLessThan > 0);
    edLessThan->setEnabled(cbLessThan->isChecked());
    cbNewPageIfNotFit->setChecked(group->boolNewPageIfNotFit);
    // The expression's field selected, or the expression in the free item 0.
    ApplyBuilderText(cbData, group->strExpression);
  }
  EnableProperties();
}

void TfrmGroups::cbDataChange() {
  const int row = SelectedGroup();
  if (row < 0) return;
  // Only this item's text is set, instead of calling ShowGroups, so the selection and focus stay.
  Change(FGroups[size_t(row)].strExpression, SelectedExpression(cbData));
  lbGroups->item(row)->setText(GroupItemText(FGroups[size_t(row)], LangShift));
}

void TfrmGroups::btnExpressionNameClick() {
  QString expression = SelectedExpression(cbData);
  // A false answer from the editor leaves both cbData and the group unchanged.
  if (!EditExpression ||
      !EditExpression(expression, LangShift, FDataManager, lstVariables, lstParameters))
    return;
  ApplyBuilderText(cbData, expression);
  // cbDataChange reads the edited expression back from cbData and stores it in the group.
  cbDataChange();
}

void TfrmGroups::cbStartNewPageClick() {
  if (TGroup* group = Selected()) Change(group->boolNewPage, cbStartNewPage->isChecked());
}

void TfrmGroups::cbRePrintHeaderClick() {
  if (TGroup* group = Selected()) Change(group->boolReprintHeader, cbRePrintHeader->isChecked());
}

void TfrmGroups::cbNewPageIfNotFitClick() {
  if (TGroup* group = Selected())
    Change(group->boolNewPageIfNotFit, cbNewPageIfNotFit->isChecked());
}

void TfrmGroups::cbLessThanClick() {
  edLessThan->setEnabled(cbLessThan->isChecked());
  if (TGroup* group = Selected())
    Change(group->flLessThan, cbLessThan->isChecked() ? edLessThan->Value() : 0.0);
}

void TfrmGroups::edLessThanChange() {
  // Reached only by typing, which is possible only while cbLessThan is checked and the edit is
  // enabled.
  if (TGroup* group = Selected()) Change(group->flLessThan, edLessThan->Value());
}

bool EditReportGroups(TLXReport& Report, int LangShift) {
  TfrmGroups form;
  form.LangShift = LangShift;
  form.FDataManager = Report.GetDataManager();
  form.lstVariables = Report.Variables();
  form.lstParameters = Report.Parameters();
  TStringList fields;
  Report.AssignDataSets(&fields);
  form.SetFields(fields.ToStringList());
  form.SetGroups(ReadReportGroups(Report));
  // On a report without groups, row 0 does not exist, so nothing is selected and the panel stays
  // disabled.
  form.SelectGroup(0);
  form.ShowModal();
  // The modal result is ignored: however the dialog closes, its changes are written whenever
  // Modified is true.
  if (!form.Modified) return false;
  WriteReportGroups(Report, form.Groups());
  return true;
}

}  // namespace lxr
