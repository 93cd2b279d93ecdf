// Selected rows of a data grid: the grid's bookmark list and the table printer printing only
// the selection, with its totals.
#include <gtest/gtest.h>

#include "autoprint/auto_print_startup.h"
#include "autoprint/grid_probe.h"
#include "autoprint/print_data.h"
#include "page_texts.h"
#include "platform/core/exceptions.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/grids.h"

namespace lxr::test {
namespace {

class SelectedRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAutoPrintClasses();
    Data = new TMemDataSet(&Form);
    Data->SetName(QStringLiteral("Orders"));
    Data->AddField(QStringLiteral("Region"), ftString, 8);
    Data->AddField(QStringLiteral("Item"), ftString, 8);
    Data->AddField(QStringLiteral("Amount"), ftInteger);
    const struct {
      const char* Region;
      const char* Item;
      int Amount;
    } rows[] = {{"North", "nail", 3},  {"North", "bolt", 4}, {"South", "screw", 10},
                {"South", "hinge", 1}, {"South", "lock", 6}, {"West", "latch", 20}};
    for (const auto& r : rows)
      Data->AppendRow({QString::fromLatin1(r.Region), QString::fromLatin1(r.Item), r.Amount});
    Data->Open();
    Source = new TDataSource(&Form);
    Source->SetDataSet(Data);
    Grid = new TDBGrid(&Form);
    Grid->SetDataSource(Source);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
    Printer = new TLXPrintData(&Form);
    Printer->SetAnimatedStatus(false);
    Printer->SetDBGrid(Grid);
    Printer->SetSelectedRecord(true);
  }

  void Select(std::initializer_list<int> recNos) {
    for (int r : recNos) {
      Data->SetRecNo(r);
      Grid->SelectedRows()->SetCurrentRowSelected(true);
    }
  }

  // The items printed, in page order.
  QStringList Items() const {
    static const QStringList all{"nail", "bolt", "screw", "hinge", "lock", "latch"};
    QStringList out;
    for (const QString& t : AllPageTexts(*Printer))
      if (all.contains(t)) out << t;
    return out;
  }

  TComponent Form{nullptr};
  TMemDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TDBGrid* Grid = nullptr;
  TLXPrintData* Printer = nullptr;
};

TEST_F(SelectedRowsTest, BookmarkListKeepsRecordOrderAndFollowsTheGrid) {
  TBookmarkList* rows = Grid->SelectedRows();
  Select({5, 2, 4});
  ASSERT_EQ(rows->Count(), 3);
  const int expected[] = {2, 4, 5};
  for (int i = 0; i < rows->Count(); ++i) {
    Data->GotoBookmark(rows->Items(i));
    EXPECT_EQ(Data->RecNo(), expected[i]);
  }
  Data->SetRecNo(4);
  EXPECT_TRUE(rows->CurrentRowSelected());
  rows->SetCurrentRowSelected(true);  // already selected: no second entry
  EXPECT_EQ(rows->Count(), 3);
  rows->SetCurrentRowSelected(false);
  EXPECT_FALSE(rows->CurrentRowSelected());
  EXPECT_EQ(rows->Count(), 2);
  EXPECT_THROW(rows->Items(2), EListError);

  // Reopening the dataset makes the bookmarks stale: Refresh drops them.
  Data->Close();
  Data->Open();
  EXPECT_TRUE(rows->Refresh());
  EXPECT_EQ(rows->Count(), 0);

  // Without dgMultiSelect nothing is selected, and turning it off clears the selection.
  Select({1, 3});
  EXPECT_EQ(rows->Count(), 2);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgMultiSelect});
  EXPECT_EQ(rows->Count(), 0);
  Select({1});
  EXPECT_EQ(rows->Count(), 0);

  // Another data source, or none, takes the selection with it.
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  Select({1, 2});
  delete Source;
  EXPECT_EQ(Grid->DataSource(), nullptr);
  EXPECT_EQ(rows->Count(), 0);
  rows->SetCurrentRowSelected(true);  // no dataset: nothing happens
  EXPECT_FALSE(rows->CurrentRowSelected());
}

TEST_F(SelectedRowsTest, OnlyTheSelectedRowsPrintWithTheirOwnTotals) {
  Printer->SetPrintRecNo(rnFirstCol);
  TLXRACalculation* sum = Printer->Calculations()->Add();
  sum->SetFieldName(QStringLiteral("Orders.Amount"));
  sum->Calculation()->SetCalcType(ctSum);
  sum->SetFieldColNum(3);
  sum->SetCaption(QStringLiteral("Sum "));
  sum->SetCaptionColNum(3);
  TLXRACalculation* regional = Printer->Calculations()->Add();
  regional->Assign(sum);
  regional->SetCaption(QStringLiteral("Region "));
  regional->Calculation()->SetResetType(rtEndGroup);
  regional->Calculation()->SetResetGroup(QStringLiteral("Region"));
  // The last selected row is not the dataset's last record: the end totals still print.
  Select({5, 1, 3});
  Data->SetRecNo(6);
  Printer->Prepare();
  EXPECT_EQ(Items(), (QStringList{"nail", "screw", "lock"}));
  const QStringList texts = AllPageTexts(*Printer);
  const qsizetype nail = texts.indexOf(QStringLiteral("nail"));
  ASSERT_GE(nail, 2);
  EXPECT_EQ(texts[nail - 2], QStringLiteral("1"));  // record numbers count the printed rows
  EXPECT_TRUE(texts.contains(QStringLiteral("3")));
  EXPECT_EQ(texts.filter(QStringLiteral("Region ")),
            (QStringList{"Region 3", "Region 16"}));  // North: 3; South: 10 + 6
  EXPECT_EQ(texts.filter(QStringLiteral("Sum ")), QStringList{"Sum 19"});
  EXPECT_EQ(Data->RecNo(), 6);  // back where it stood

  // Without SelectedRecord, or with a dataset as the column source, every row prints.
  Printer->SetSelectedRecord(false);
  Printer->Prepare();
  EXPECT_EQ(Items().size(), 6);
  Printer->SetSelectedRecord(true);
  Printer->SetColumnSource(csDataSet);
  Printer->SetDataSet(Data);
  Printer->Prepare();
  EXPECT_EQ(Items().size(), 6);
}

TEST_F(SelectedRowsTest, NoSelectionPrintsNoRows) {
  Printer->Prepare();
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_EQ(Printer->NumPages(), 1);
}

TEST_F(SelectedRowsTest, TheProgramCanNameTheRows) {
  // A fields grid has no selected-row list of its own: the events supply the selection.
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Item"));
  std::vector<TBookmark> chosen;
  for (int r : {6, 2}) {
    Data->SetRecNo(r);
    chosen.push_back(Data->GetBookmark());
  }
  Select({1});  // the events take precedence over the grid's own selection
  Printer->OnGetSelectedCount = [&](TObject* sender, int& count) {
    EXPECT_EQ(sender, Printer);
    count = int(chosen.size());
  };
  Printer->OnGetNextSelected = [&](TObject*, int index, TBookmark& b) { b = chosen[index]; };
  Printer->Prepare();
  EXPECT_EQ(Items(), (QStringList{"latch", "bolt"}));  // in the order given
}

TEST_F(SelectedRowsTest, AStaleSelectionIsReportedAndTheDatasetRestored) {
  Select({2, 3});
  Data->Close();
  Data->Open();  // the bookmarks are stale now
  Data->SetRecNo(4);
  try {
    Printer->Prepare();
    FAIL() << "a stale selection printed";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Selected row 1")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(Data->RecNo(), 4);
  EXPECT_FALSE(Data->ControlsDisabled());
}

}  // namespace
}  // namespace lxr::test
