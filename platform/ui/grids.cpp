/*
 * Implements the data grid's streamed parts and a table view of it. Columns, titles and options
 * are declared for streaming through DeclareProperties and copied by Assign. TBookmarkList keeps
 * the selected rows as bookmarks sorted by the dataset's CompareBookmarks, so that Find can search
 * them by halves. The view's model reads every record into strings in one pass and keeps one
 * bookmark per row, so rows selected in the view map back to the grid's SelectedRows. A helper
 * component receives the grid's free notification, so the model drops its grid pointer when the
 * grid goes.
 */
#include "platform/ui/grids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TCustomControl, TComponent)
LXR_IMPLEMENT_CLASS(TColumnTitle, TPersistent)
LXR_IMPLEMENT_CLASS(TColumn, TCollectionItem)
LXR_IMPLEMENT_CLASS(TDBGridColumns, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TDBGrid, TCustomControl)
LXR_IMPLEMENT_CLASS(TBookmarkList, TPersistent)

TColumnTitle::TColumnTitle() : FFont(std::make_unique<TFont>()) {}
TColumnTitle::~TColumnTitle() = default;

void TColumnTitle::DeclareProperties(TPropertyTable& table) {
  using C = TColumnTitle;
  // The default given for Alignment is the same as the member's initial value.
  table.For<C>()
      .String("Caption", &C::Caption, &C::SetCaption)
      .Enum("Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify)
      .Object<TFont>("Font", &C::Font, &C::SetFont);
}

void TColumnTitle::Assign(const TPersistent* source) {
  // Only another TColumnTitle is copied field by field; any other source goes to the base. The
  // font is assigned into this title's own TFont, so the pointer from Font() stays valid.
  if (const auto* s = dynamic_cast<const TColumnTitle*>(source)) {
    FCaption = s->FCaption;
    FAlignment = s->FAlignment;
    FFont->Assign(s->FFont.get());
    return;
  }
  TPersistent::Assign(source);
}

TColumn::TColumn(TCollection* collection)
    : TCollectionItem(collection),
      FTitle(std::make_unique<TColumnTitle>()),
      FFont(std::make_unique<TFont>()) {}
TColumn::~TColumn() = default;

void TColumn::DeclareProperties(TPropertyTable& table) {
  using C = TColumn;
  // The defaults true and 64 are the same as the members' initial values in the header.
  table.For<C>()
      .String("FieldName", &C::FieldName, &C::SetFieldName)
      .Boolean("Visible", &C::Visible, &C::SetVisible, true)
      .Integer("Width", &C::Width, &C::SetWidth, 64)
      .Object<TColumnTitle>("Title", &C::Title, &C::SetTitle)
      .Object<TFont>("Font", &C::Font, &C::SetFont);
}

void TColumn::Assign(const TPersistent* source) {
  // Title and font are assigned into the objects this column already owns, so pointers handed out
  // earlier by Title() and Font() stay valid after the copy.
  if (const auto* s = dynamic_cast<const TColumn*>(source)) {
    FFieldName = s->FFieldName;
    FVisible = s->FVisible;
    FWidth = s->FWidth;
    FTitle->Assign(s->FTitle.get());
    FFont->Assign(s->FFont.get());
    return;
  }
  TCollectionItem::Assign(source);
}

// ---- Selected rows ----------------------------------------------------------------------------

TDataSet* TBookmarkList::DataSet() const {
  // Null unless the grid has a data source whose dataset is active; the other methods treat that
  // null as a list that cannot be searched or changed.
  TDataSource* source = FGrid->DataSource();
  TDataSet* ds = source ? source->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}

const TBookmark& TBookmarkList::Items(int index) const {
  // Raises EListError with the index; e.g. Items(3) on a list of three raises.
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FList[size_t(index)];
}

// A search by halves that relies on FList being kept in CompareBookmarks order. E.g. with four
// bookmarks and the sought one between items 1 and 2: mid 1 compares lower, so low becomes 2; mid
// 2 compares higher, so high becomes 1. Low ends at 2, where SetCurrentRowSelected inserts it.
// Without an active dataset the loop never runs, and Index is 0.
bool TBookmarkList::Find(const TBookmark& bookmark, int& Index) const {
  const TDataSet* ds = DataSet();
  int low = 0, high = Count() - 1;
  while (ds && low <= high) {
    const int mid = (low + high) / 2;
    const int c = ds->CompareBookmarks(FList[size_t(mid)], bookmark);
    if (c == 0) {
      Index = mid;
      return true;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  Index = low;
  return false;
}

int TBookmarkList::IndexOf(const TBookmark& bookmark) const {
  int index = 0;
  return Find(bookmark, index) ? index : -1;
}

bool TBookmarkList::CurrentRowSelected() const {
  const TDataSet* ds = DataSet();
  // Without an active dataset the answer is false.
  return ds && IndexOf(ds->GetBookmark()) >= 0;
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
  const TDataSet* ds = DataSet();
  // Without dgMultiSelect the call does nothing, so the list stays empty, as SetOptions expects.
  if (!ds || !FGrid->Options().Contains(dgMultiSelect)) return;
  const TBookmark current = ds->GetBookmark();
  if (current.isEmpty()) return;  // an empty dataset has no current row
  int index = 0;
  const bool found = Find(current, index);
  // Inserting at Find's index keeps the list sorted, and the found check keeps duplicates out;
  // unselecting a record that is not in the list does nothing.
  if (value && !found)
    FList.insert(FList.begin() + index, current);
  else if (!value && found)
    FList.erase(FList.begin() + index);
}

bool TBookmarkList::Refresh() {
  const TDataSet* ds = DataSet();
  const size_t before = FList.size();
  // With no active dataset every bookmark counts as invalid, so the list empties; e.g. five
  // bookmarks, two of them no longer valid, leave three and answer true.
  std::erase_if(FList, [ds](const TBookmark& b) { return !ds || !ds->BookmarkValid(b); });
  return FList.size() != before;
}

// ---- Data grid --------------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomControl(owner),
      FColumns(std::make_unique<TDBGridColumns>(this)),
      FSelectedRows(std::make_unique<TBookmarkList>(this)) {}

// Detaching first drops the free-notification link set up in SetDataSource, so the data source
// does not notify a freed grid.
TDBGrid::~TDBGrid() {
  SetDataSource(nullptr);
}

void TDBGrid::DeclareProperties(TPropertyTable& table) {
  using C = TDBGrid;
  // The null setter leaves SelectedRows read-only through the property table.
  table.For<C>()
      .Component<TDataSource>("DataSource", &C::DataSource, &C::SetDataSource)
      .Object<TDBGridColumns>("Columns", &C::Columns, &C::SetColumns)
      .Set("Options", &C::Options, &C::SetOptions, "TDBGridOptions")
      .Integer("FixedCols", &C::FixedCols, &C::SetFixedCols, 0)
      .Object<TBookmarkList>("SelectedRows", &C::SelectedRows, nullptr)
      .Stored(false);
}

void TDBGrid::SetOptions(TDBGridOptions v) {
  FOptions = v;
  if (!FOptions.Contains(dgMultiSelect)) FSelectedRows->Clear();
}

void TDBGrid::SetDataSource(TDataSource* v) {
  // Setting the same source again keeps the selection. Otherwise the old link is dropped and the
  // selection cleared, since the bookmarks belong to the old dataset.
  if (v == FDataSource) return;
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FSelectedRows->Clear();
  FDataSource = v;
  if (FDataSource) FDataSource->FreeNotification(this);
}

void TDBGrid::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The source is already being freed, so its pointer is only dropped here, with no
  // RemoveFreeNotification call on it.
  if (operation == opRemove && component == FDataSource) {
    FDataSource = nullptr;
    FSelectedRows->Clear();
  }
}

// ---- On the screen ----------------------------------------------------------------------------

namespace {

class TDBGridModel;

// Hears when the grid goes, so the model never reads a freed grid.
class TGridWatch : public TComponent {
 public:
  // Has no owner; the model holds it as a member and registers it for the grid's free
  // notification.
  explicit TGridWatch(TDBGridModel* model) : TComponent(nullptr), FModel(model) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TDBGridModel* FModel;
};

// The grid's records read once into texts, so painting never moves the dataset's cursor.
class TDBGridModel : public QAbstractTableModel {
 public:
  // FWatch is declared after FGrid, so both are set before FreeNotification registers the watch;
  // Reload then reads the records once.
  TDBGridModel(TDBGrid* grid, QObject* parent)
      : QAbstractTableModel(parent), FGrid(grid), FWatch(this) {
    FGrid->FreeNotification(&FWatch);
    Reload();
  }
  // The watch is unregistered only while the grid lives; after GridGone, FGrid is null.
  ~TDBGridModel() override {
    if (FGrid) FGrid->RemoveFreeNotification(&FWatch);
  }

  TDBGrid* Grid() const { return FGrid; }
  // With FGrid null, DataSet() answers null, so Reload leaves the model empty.
  void GridGone() {
    FGrid = nullptr;
    Reload();
  }

  void Reload() {
    // The whole rebuild sits between beginResetModel and endResetModel, so attached views drop
    // every index they hold.
    beginResetModel();
    FColumns.clear();
    FRows.clear();
    FBookmarks.clear();
    if (TDataSet* ds = DataSet()) {
      for (int i = 0; i < FGrid->Columns()->Count(); ++i) {
        const TColumn* c = (*FGrid->Columns())[i];
        TField* f = ds->FindField(c->FieldName());
        // Hidden columns, and columns whose field name matches no field of the dataset, are
        // skipped, so view column numbers can differ from grid column numbers.
        if (!f || !c->Visible()) continue;
        const QString title = c->Title()->Caption();
        FColumns.push_back(
            {title.isEmpty() ? f->DisplayName() : title, f, c->Width(), Alignment(f->Alignment())});
      }
      // A grid without columns shows every field.
      if (FGrid->Columns()->Count() == 0)
        for (TField* f : ds->FieldList())
          if (f->Visible()) FColumns.push_back({f->DisplayName(), f, 0, Alignment(f->Alignment())});
      TDataSetGuard guard(*ds, true);
      for (ds->First(); !ds->Eof(); ds->Next()) {
        QStringList row;
        for (const TViewColumn& c : FColumns)
          row << (c.Field->IsBlob() && !IsTextBlobFieldType(c.Field->DataType())
                      ? QString()
                      : c.Field->DisplayText());
        FRows.push_back(std::move(row));
        // One bookmark per row, in the same order as FRows, so a view row number indexes both.
        FBookmarks.push_back(ds->GetBookmark());
      }
      for (TViewColumn& c : FColumns) c.Field = nullptr;
    }
    endResetModel();
  }

  // The view's selected rows become the grid's.
  void Select(const QModelIndexList& rows) {
    TDataSet* ds = DataSet();
    if (!ds || !FGrid->Options().Contains(dgMultiSelect)) return;
    TBookmarkList* selected = FGrid->SelectedRows();
    // The grid's selection is rebuilt from the view's whole selection each time, not merged with
    // it.
    selected->Clear();
    TDataSetGuard guard(*ds, true);
    for (const QModelIndex& index : rows) {
      const TBookmark& b = FBookmarks[size_t(index.row())];
      // Rows whose bookmarks the dataset no longer accepts, such as records gone since the last
      // Reload, are skipped.
      if (!ds->BookmarkValid(b)) continue;
      ds->GotoBookmark(b);
      // Going through SetCurrentRowSelected inserts each bookmark in sorted order and applies its
      // dgMultiSelect check.
      selected->SetCurrentRowSelected(true);
    }
  }

  int ColumnWidth(int column) const { return FColumns[size_t(column)].Width; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(FRows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(FColumns.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    // Reads only the strings cached by Reload, never the dataset.
    if (role == Qt::DisplayRole) return FRows[size_t(index.row())][index.column()];
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(FColumns[size_t(index.column())].Align);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 in the vertical header; e.g. section 0 shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    return FColumns[size_t(section)].Title;
  }

 private:
  struct TViewColumn {
    QString Title;
    TField* Field;  // only while reading: a dataset that closes may free its fields
    int Width;      // 0: as the view likes
    Qt::Alignment Align;
  };
  // E.g. taCenter gives AlignHCenter | AlignVCenter; any value other than taRightJustify or
  // taCenter is left-aligned.
  static Qt::Alignment Alignment(TAlignment a) {
    const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight
                            : a == taCenter     ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
  }
  TDataSet* DataSet() const {
    TDataSource* source = FGrid ? FGrid->DataSource() : nullptr;
    TDataSet* ds = source ? source->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
  }

  TDBGrid* FGrid;
  TGridWatch FWatch;
  std::vector<TViewColumn> FColumns;
  std::vector<QStringList> FRows;
  std::vector<TBookmark> FBookmarks;
};

void TGridWatch::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Only the removal of the watched grid matters here; the base gets every notification first.
  if (operation == opRemove && FModel->Grid() == component) FModel->GridGone();
}

// The view's look as the grid's options say.
void ApplyGridOptions(QTableView& view, const TDBGridModel& model) {
  const TDBGrid* grid = model.Grid();
  // A grid that is gone gives an empty option set: no lines, no headers and single-item selection.
  const TDBGridOptions options = grid ? grid->Options() : TDBGridOptions{};
  view.setShowGrid(options.Contains(dgColLines) || options.Contains(dgRowLines));
  view.horizontalHeader()->setVisible(options.Contains(dgTitles));
  view.verticalHeader()->setVisible(options.Contains(dgIndicator));
  const bool multi = options.Contains(dgMultiSelect);
  view.setSelectionMode(multi ? QAbstractItemView::MultiSelection
                              : QAbstractItemView::SingleSelection);
  // dgMultiSelect forces whole-row selection, because the grid selects records, not cells.
  view.setSelectionBehavior(multi || options.Contains(dgRowSelect)
                                ? QAbstractItemView::SelectRows
                                : QAbstractItemView::SelectItems);
  // The view never allows edits, whatever dgEditing says.
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < model.columnCount(); ++c)
    if (model.ColumnWidth(c) > 0) view.setColumnWidth(c, model.ColumnWidth(c));
}

}  // namespace

QTableView* CreateDBGridView(TDBGrid* grid, QWidget* parent) {
  auto* view = new QTableView(parent);
  // The view is the model's QObject parent, so the model goes with the view.
  auto* model = new TDBGridModel(grid, view);
  view->setModel(model);
  ApplyGridOptions(*view, *model);
  // The view is the connection's context, so the connection ends with it; every selection change
  // rebuilds SelectedRows.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                   [view, model] { model->Select(view->selectionModel()->selectedRows()); });
  return view;
}

void RefreshDBGridView(QTableView* view) {
  // A null view, or one whose model is not a TDBGridModel, is left alone.
  auto* model = view ? dynamic_cast<TDBGridModel*>(view->model()) : nullptr;
  if (!model) return;
  model->Reload();
  // The options are applied again because the reload may change the columns and their widths.
  ApplyGridOptions(*view, *model);
}

void RegisterGridClasses() {
  // Each class is registered only if it is not registered yet, so a second call adds nothing.
  for (const TClass* c :
       {&TColumnTitle::StaticClass(), &TColumn::StaticClass(), &TDBGridColumns::StaticClass(),
        &TBookmarkList::StaticClass(), &TDBGrid::StaticClass()})
    if (!IsClassRegistered(*c)) RegisterClass(*c);
}

}  // namespace lxr
