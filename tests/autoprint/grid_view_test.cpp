// The data grid on the screen: a table view over the grid's columns and records, its selection
// handed back to the grid.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <memory>

#include "platform/data/mem_dataset.h"
#include "platform/ui/grids.h"

namespace lxr::test {
namespace {

// Each test gets a four-record in-memory dataset (Name "part 1" to "part 4", Qty 10 to 40), a data
// source over it and a grid bound to that source, all created with Form as their owner.
class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data = new TMemDataSet(&Form);
    Data->AddField(QStringLiteral("Name"), ftString, 10);
    Data->AddField(QStringLiteral("Qty"), ftInteger);
    // Record i gets Qty i * 10, so the fourth record shows "40" once the view is narrowed to the
    // Qty column.
    for (int i = 1; i <= 4; ++i) Data->AppendRow({QStringLiteral("part %1").arg(i), i * 10});
    Data->Open();
    Source = new TDataSource(&Form);
    Source->SetDataSet(Data);
    Grid = new TDBGrid(&Form);
    Grid->SetDataSource(Source);
  }
  TComponent Form{nullptr};
  TMemDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TDBGrid* Grid = nullptr;
};

// With no columns added to the grid, the view shows every field: 2 columns over 4 rows, with the
// integer field right-aligned. Adding one column narrows the view to that column, with the
// column's caption and width. With dgColLines as the only option, the titles are hidden and the
// grid lines are shown.
TEST_F(GridViewTest, ShowsTheGridsColumnsOrEveryField) {
  std::unique_ptr<QTableView> view(CreateDBGridView(Grid));
  const QAbstractItemModel& model = *view->model();
  ASSERT_EQ(model.rowCount(), 4);
  ASSERT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qty"));
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("part 3"));
  EXPECT_EQ(model.data(model.index(2, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignRight);

  TColumn* qty = Grid->Columns()->Add();
  qty->SetFieldName(QStringLiteral("Qty"));
  qty->SetWidth(77);
  qty->Title()->SetCaption(QStringLiteral("Quantity"));
  Grid->SetOptions(TDBGridOptions{dgColLines});
  // The added column and the new options are read back only after RefreshDBGridView.
  RefreshDBGridView(view.get());
  ASSERT_EQ(model.columnCount(), 1);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Quantity"));
  EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("40"));
  EXPECT_EQ(view->columnWidth(0), 77);
  EXPECT_FALSE(view->horizontalHeader()->isVisibleTo(view.get()));  // no dgTitles
  EXPECT_TRUE(view->showGrid());

  // A freed grid leaves the view empty, never reading the grid again.
  delete Grid;
  // The row count is already 0 before any refresh; the column count drops to 0 on the refresh that
  // follows.
  EXPECT_EQ(model.rowCount(), 0);
  RefreshDBGridView(view.get());
  EXPECT_EQ(model.columnCount(), 0);
}

// The rows are picked as view row 3 and then row 0, yet the grid's bookmark list holds record 1
// first and record 4 second. So the list follows record order, not the order of picking.
TEST_F(GridViewTest, RowsSelectedInTheViewBecomeTheGridsSelectedRows) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // The cursor is put on record 2 before the view exists, so the last check can show that the
  // view's reading did not move it.
  Data->SetRecNo(2);
  std::unique_ptr<QTableView> view(CreateDBGridView(Grid));
  EXPECT_EQ(view->selectionMode(), QAbstractItemView::MultiSelection);
  view->selectRow(3);
  view->selectRow(0);
  TBookmarkList* rows = Grid->SelectedRows();
  ASSERT_EQ(rows->Count(), 2);
  Data->GotoBookmark(rows->Items(0));
  EXPECT_EQ(Data->RecNo(), 1);
  Data->GotoBookmark(rows->Items(1));
  EXPECT_EQ(Data->RecNo(), 4);
  // GotoBookmark left the cursor on record 4, so it is set back to 2 before the selection is
  // cleared.
  Data->SetRecNo(2);
  // Clearing the view's selection empties the same TBookmarkList object that the grid handed out
  // earlier.
  view->selectionModel()->clearSelection();
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(Data->RecNo(), 2);  // the view's reading leaves the cursor where it was
}

}  // namespace
}  // namespace lxr::test
