// Grids recognised by their published properties: the platform's data grid and grids of other
// makes, told apart without looking at their classes; the data grid shown in a table view.
#include "autoprint/grid_probe.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <memory>

#include "autoprint/print_data.h"
#include "page_texts.h"
#include "platform/core/strings.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/grids.h"

namespace lxr::test {
namespace {

// A grid with a list of selected field lines instead of columns.
class TSelectedGrid : public TCustomControl {
  LXR_OBJECT(TSelectedGrid, TCustomControl)
 public:
  explicit TSelectedGrid(TComponent* owner)
      : TCustomControl(owner), FSelected(std::make_unique<TStringList>()) {}
  static void DeclareProperties(TPropertyTable& table) {
    using C = TSelectedGrid;
    // Only DataSource and Selected are declared, so this grid is known by a Selected string list
    // and has no Columns property.
    table.For<C>()
        .Component<TDataSource>("DataSource", &C::DataSource, &C::SetDataSource)
        .Object<TStrings>("Selected", &C::Selected, &C::SetSelected);
  }
  TDataSource* DataSource() const { return FSource; }
  void SetDataSource(TDataSource* v) { FSource = v; }
  TStringList* Selected() const { return FSelected.get(); }
  void SetSelected(const TStrings* v) { FSelected->Assign(v); }

 private:
  TDataSource* FSource = nullptr;
  std::unique_ptr<TStringList> FSelected;
};

// A grid whose columns are a "Fields" collection.
class TFieldsGrid : public TCustomControl {
  LXR_OBJECT(TFieldsGrid, TCustomControl)
 public:
  explicit TFieldsGrid(TComponent* owner)
      : TCustomControl(owner), FFields(std::make_unique<TDBGridColumns>(this)) {}
  static void DeclareProperties(TPropertyTable& table) {
    using C = TFieldsGrid;
    // The columns are a TDBGridColumns collection, declared under the name Fields rather than
    // Columns.
    table.For<C>()
        .Component<TDataSource>("DataSource", &C::DataSource, &C::SetDataSource)
        .Object<TDBGridColumns>("Fields", &C::Fields, &C::SetFields);
  }
  TDataSource* DataSource() const { return FSource; }
  void SetDataSource(TDataSource* v) { FSource = v; }
  TDBGridColumns* Fields() const { return FFields.get(); }
  void SetFields(const TDBGridColumns* v) { FFields->Assign(v); }

 private:
  TDataSource* FSource = nullptr;
  std::unique_ptr<TDBGridColumns> FFields;
};

// "Columns" that is no collection: no grid, even with a "Selected" list.
class TOddGrid : public TSelectedGrid {
  LXR_OBJECT(TOddGrid, TSelectedGrid)
 public:
  explicit TOddGrid(TComponent* owner)
      : TSelectedGrid(owner), FColumns(std::make_unique<TFont>()) {}
  static void DeclareProperties(TPropertyTable& table) {
    using C = TOddGrid;
    // Declares Columns as a font object, which the probe must reject although the inherited
    // Selected list is there.
    table.For<C>().Object<TFont>("Columns", &C::Columns, &C::SetColumns);
  }
  TFont* Columns() const { return FColumns.get(); }
  void SetColumns(const TFont* v) { FColumns->Assign(v); }

 private:
  std::unique_ptr<TFont> FColumns;
};

LXR_IMPLEMENT_CLASS(TSelectedGrid, TCustomControl)
LXR_IMPLEMENT_CLASS(TFieldsGrid, TCustomControl)
LXR_IMPLEMENT_CLASS(TOddGrid, TSelectedGrid)

class GridProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each component is created with Form as its owner; the data set gets a string Name and an
    // integer Qty and one open record, bolt with 3.
    Data = new TMemDataSet(&Form);
    Data->AddField(QStringLiteral("Name"), ftString, 10);
    Data->AddField(QStringLiteral("Qty"), ftInteger);
    Data->AppendRow({QStringLiteral("bolt"), 3});
    Data->Open();
    Source = new TDataSource(&Form);
    Source->SetDataSet(Data);
    Grid = new TDBGrid(&Form);
    Grid->SetName(QStringLiteral("Grid1"));
    // Grid is the platform data grid, linked to Data through Source, with no columns of its own
    // yet.
    Grid->SetDataSource(Source);
  }
  // Three more records after the first: part 2 to part 4, 20 to 40.
  void AddParts() {
    // After this the data set holds four records: bolt 3, part 2 20, part 3 30 and part 4 40.
    for (int i = 2; i <= 4; ++i) Data->AppendRow({QStringLiteral("part %1").arg(i), i * 10});
  }
  TComponent Form{nullptr};
  TMemDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TDBGrid* Grid = nullptr;
};

TEST_F(GridProbeTest, KindsAreToldApartAndNoFlagIsLeftBehind) {
  auto* selected = new TSelectedGrid(&Form);
  auto* fields = new TFieldsGrid(&Form);
  auto* odd = new TOddGrid(&Form);
  auto* panel = new TCustomControl(&Form);
  // Both flags start true so the checks show that every call sets them afresh.
  bool ww = true, tms = true;
  // The selected-fields grid sets ww alone, the fields grid tms alone and the platform grid
  // neither; a non-grid answers false and clears both.
  EXPECT_TRUE(PropIsDBGrid(selected, ww, tms));
  EXPECT_TRUE(ww);
  EXPECT_FALSE(tms);
  EXPECT_TRUE(PropIsDBGrid(fields, ww, tms));
  EXPECT_FALSE(ww);  // not the selected-fields kind any more
  EXPECT_TRUE(tms);
  EXPECT_TRUE(PropIsDBGrid(Grid, ww, tms));
  EXPECT_FALSE(ww);
  EXPECT_FALSE(tms);
  // odd fails although it inherits Selected, because its Columns is a font rather than a
  // collection.
  EXPECT_FALSE(PropIsDBGrid(odd, ww, tms));
  EXPECT_FALSE(PropIsDBGrid(panel, ww, tms));
  EXPECT_FALSE(PropIsDBGrid(Source, ww, tms));
  EXPECT_FALSE(PropIsDBGrid(nullptr, ww, tms));
  EXPECT_FALSE(ww || tms);
}

TEST_F(GridProbeTest, PropertiesAreFetched) {
  auto* selected = new TSelectedGrid(&Form);
  selected->SetDataSource(Source);
  auto* fields = new TFieldsGrid(&Form);
  // The data set is reached through the grid's DataSource property and that source's data set.
  EXPECT_EQ(GetPropAsDataSet(Grid), Data);
  EXPECT_EQ(GetPropAsDataSet(fields), nullptr);  // no data source set
  EXPECT_EQ(GetPropAsColumns(Grid), Grid->Columns());
  EXPECT_EQ(GetPropAsColumns(fields), fields->Fields());
  // Each getter answers null for a grid that lacks that property rather than failing.
  EXPECT_EQ(GetPropAsSelected(selected), selected->Selected());
  EXPECT_EQ(GetPropAsSelected(Grid), nullptr);
  EXPECT_EQ(GetPropAsSelectedList(Grid), Grid->SelectedRows());
  EXPECT_EQ(GetPropAsSelectedList(selected), nullptr);
}

TEST_F(GridProbeTest, ColumnFields) {
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  TColumn* hidden = Grid->Columns()->Add();
  hidden->SetFieldName(QStringLiteral("Qty"));
  hidden->SetVisible(false);
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Nothing"));
  // Column 1 is hidden and yields its field only when the third argument is false. Column 2 names
  // a field the data set lacks, and 3 and -1 lie outside the list, so all of them answer null.
  EXPECT_EQ(GetColumnField(Grid, 0, true), Data->FieldByName(QStringLiteral("Name")));
  EXPECT_EQ(GetColumnField(Grid, 1, false), Data->FieldByName(QStringLiteral("Qty")));
  EXPECT_EQ(GetColumnField(Grid, 1, true), nullptr);
  EXPECT_EQ(GetColumnField(Grid, 2, false), nullptr);
  EXPECT_EQ(GetColumnField(Grid, 3, false), nullptr);
  EXPECT_EQ(GetColumnField(Grid, -1, false), nullptr);
  Data->Close();
  // With the data set closed, no column yields a field.
  EXPECT_EQ(GetColumnField(Grid, 0, false), nullptr);
}

TEST_F(GridProbeTest, GridListSearchesOwnedControlsAndOptionsCount) {
  auto* panel = new TCustomControl(&Form);
  auto* inner = new TFieldsGrid(panel);
  inner->SetName(QStringLiteral("Inner"));
  auto* last = new TSelectedGrid(&Form);
  last->SetName(QStringLiteral("Last"));
  TStringList list;
  FillGridList(&Form, &list);
  // Inner, owned by the panel, is found as well as the grids Form owns directly; the plain panel
  // is not listed, and each line ends with CR LF.
  EXPECT_EQ(list.Text(), QStringLiteral("Grid1\r\nInner\r\nLast\r\n"));
  // With the default options the grid shows lines.
  EXPECT_TRUE(GridShowsLines(Grid, true));
  Grid->SetOptions(TDBGridOptions{dgColLines});
  EXPECT_TRUE(GridShowsLines(Grid, true));
  // With dgColLines alone, the answer depends on the second argument.
  EXPECT_FALSE(GridShowsLines(Grid, false));
  EXPECT_FALSE(GridShowsTitles(Grid));
  // The selected-fields grid reports titles shown, while the data grid with dgTitles off does not.
  EXPECT_TRUE(GridShowsTitles(last));
  delete Source;
  // Freeing the source clears the grid's link to it.
  EXPECT_EQ(Grid->DataSource(), nullptr);
}

TEST_F(GridProbeTest, PrinterTakesTheGridsColumnsTitlesAndWidths) {
  auto* printer = new TLXPrintData(&Form);
  printer->SetAnimatedStatus(false);
  // A data source is no grid, so DBGrid stays unset.
  printer->SetDBGrid(Source);  // no grid: ignored
  EXPECT_EQ(printer->DBGrid(), nullptr);
  printer->SetDBGrid(Grid);
  ASSERT_EQ(printer->DBGrid(), Grid);
  // A grid without columns prints every field.
  printer->Prepare();
  // Two printed columns, one per field of the data set.
  ASSERT_EQ(printer->Columns().size(), 2u);
  TColumn* qty = Grid->Columns()->Add();
  qty->SetFieldName(QStringLiteral("Qty"));
  qty->SetWidth(90);
  qty->Title()->SetCaption(QStringLiteral("Quantity"));
  qty->Title()->SetAlignment(taCenter);
  qty->Font()->SetSize(14);
  printer->Prepare();
  // Once the grid has a column, only that column is printed, with its width, title caption, title
  // alignment and font size carried over.
  ASSERT_EQ(printer->Columns().size(), 1u);
  EXPECT_EQ(printer->Columns()[0]->Width, 90);
  EXPECT_EQ(printer->Columns()[0]->Caption, QStringLiteral("Quantity"));
  EXPECT_EQ(printer->Columns()[0]->HeaderAlignment, taCenter);
  EXPECT_EQ(printer->Columns()[0]->DataFont->Size(), 14);
  QStringList texts = AllPageTexts(*printer);
  EXPECT_TRUE(texts.contains(QStringLiteral("Quantity")));
  EXPECT_TRUE(texts.contains(QStringLiteral("3")));
  // Only Qty is printed: its value 3 appears, and the Name value bolt does not.
  EXPECT_FALSE(texts.contains(QStringLiteral("bolt")));
  // Titles hidden in the grid are not printed.
  Grid->SetOptions(TDBGridOptions{});
  printer->Prepare();
  EXPECT_FALSE(AllPageTexts(*printer).contains(QStringLiteral("Quantity")));
  printer->SetDBGrid(nullptr);
  EXPECT_EQ(printer->DBGrid(), nullptr);
  printer->SetDBGrid(Grid);
  delete Grid;
  // Freeing the grid clears the printer's link, and preparing with no grid then throws.
  EXPECT_EQ(printer->DBGrid(), nullptr);
  EXPECT_THROW(printer->Prepare(), Exception);
}

TEST_F(GridProbeTest, PrinterFillsAnEmptySelectedFieldList) {
  auto* grid = new TSelectedGrid(&Form);
  grid->SetDataSource(Source);
  auto* printer = new TLXPrintData(&Form);
  printer->SetAnimatedStatus(false);
  printer->SetDBGrid(grid);
  // The printer takes a grid with a Selected list as the selected-fields kind.
  EXPECT_TRUE(printer->IsWWDBGrid());
  printer->Prepare();
  // The empty list is filled with one line per field, Name and Qty, each line starting with the
  // field name before a tab.
  ASSERT_EQ(grid->Selected()->Count(), 2);
  EXPECT_EQ(grid->Selected()->Strings(0).section(QLatin1Char('\t'), 0, 0), QStringLiteral("Name"));
  // Removing Name's line leaves Qty as the only printed column, so a list that is not empty is
  // used as given.
  grid->Selected()->Delete(0);
  printer->Prepare();
  ASSERT_EQ(printer->Columns().size(), 1u);
  EXPECT_EQ(printer->Columns()[0]->FieldName, QStringLiteral("Qty"));
}

// ---- On the screen ----------------------------------------------------------------------------

TEST_F(GridProbeTest, ViewShowsTheGridsColumnsOrEveryField) {
  AddParts();
  std::unique_ptr<QTableView> view(CreateDBGridView(Grid));
  const QAbstractItemModel& model = *view->model();
  // Four rows, one per record; with no grid columns, both fields become view columns headed by
  // field name.
  ASSERT_EQ(model.rowCount(), 4);
  ASSERT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qty"));
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("part 3"));
  // The integer field Qty is right-aligned.
  EXPECT_EQ(model.data(model.index(2, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignRight);

  TColumn* qty = Grid->Columns()->Add();
  qty->SetFieldName(QStringLiteral("Qty"));
  qty->SetWidth(77);
  qty->Title()->SetCaption(QStringLiteral("Quantity"));
  Grid->SetOptions(TDBGridOptions{dgColLines});
  // After the grid changes, the view rebuilds from it only when refreshed.
  RefreshDBGridView(view.get());
  ASSERT_EQ(model.columnCount(), 1);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Quantity"));
  // Row 3 is part 4, whose Qty is 40.
  EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("40"));
  EXPECT_EQ(view->columnWidth(0), 77);
  EXPECT_FALSE(view->horizontalHeader()->isVisibleTo(view.get()));  // no dgTitles
  // dgColLines alone keeps the grid lines shown.
  EXPECT_TRUE(view->showGrid());

  // A freed grid leaves the view empty, never reading the grid again.
  delete Grid;
  // The row count drops to 0 right after the delete, before any refresh.
  EXPECT_EQ(model.rowCount(), 0);
  RefreshDBGridView(view.get());
  EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(GridProbeTest, ViewRowsSelectedInTheViewBecomeTheGridsSelectedRows) {
  AddParts();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  Data->SetRecNo(2);
  std::unique_ptr<QTableView> view(CreateDBGridView(Grid));
  // dgMultiSelect turns on multiple selection in the view.
  EXPECT_EQ(view->selectionMode(), QAbstractItemView::MultiSelection);
  view->selectRow(3);
  view->selectRow(0);
  TBookmarkList* rows = Grid->SelectedRows();
  // Two selected rows give two bookmarks listed by record: row 0 is record 1 and row 3 is record
  // 4, although row 3 was selected first.
  ASSERT_EQ(rows->Count(), 2);
  Data->GotoBookmark(rows->Items(0));
  EXPECT_EQ(Data->RecNo(), 1);
  Data->GotoBookmark(rows->Items(1));
  EXPECT_EQ(Data->RecNo(), 4);
  // The cursor is moved back to record 2 so the check after clearing shows that the view did not
  // move it.
  Data->SetRecNo(2);
  view->selectionModel()->clearSelection();
  // Clearing the view's selection empties the grid's bookmark list too.
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(Data->RecNo(), 2);  // the view's reading leaves the cursor where it was
}

}  // namespace
}  // namespace lxr::test
