// Start-up registers the table printer and grid classes, so streams can name them.
#include "autoprint/auto_print_startup.h"

#include <gtest/gtest.h>

#include "autoprint/print_data.h"
#include "platform/core/filer.h"
#include "platform/ui/grids.h"

namespace lxr::test {
namespace {

// Every class listed must be found by name. A printer with one calculation item and a data grid
// with one column are then read from text, which checks that nested collections are rebuilt and
// linked back.
TEST(AutoPrintStartup, StreamsNameThePrinterItsTotalsAndTheGrids) {
  TAutoPrintScope scope;
  TAutoPrintScope nested;  // counted: the inner one's end unregisters nothing
  for (const char* name : {"TLXPrintData", "TLXRACalculations", "TLXRACalculation", "TLXRStyle",
                           "TDBGrid", "TColumn", "TBookmarkList"})
    EXPECT_NE(GetClass(QString::fromLatin1(name)), nullptr) << name;
  TComponent owner(nullptr);
  const QByteArray text =
      "object Table1: TLXPrintData\n"
      "  Calculations = <\n"
      "    item\n"
      "      FieldName = 'Orders.Amount'\n"
      "      Caption = 'Sum'\n"
      "      FieldColNum = 2\n"
      "    end>\n"
      "  ColumnSource = csDataSet\n"
      "end\n";
  // Reading this text needs TLXPrintData registered by the scope, or no component is created.
  auto* printer = dynamic_cast<TLXPrintData*>(CreateComponentFromText(text, &owner));
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(printer->Calculations()->Count(), 1);
  EXPECT_EQ(printer->Calculations()->GetCalculation(0)->FieldColNum(), 2);
  // The calculation collection read from the stream refers back to the printer that owns it.
  EXPECT_EQ(printer->Calculations()->LXAReport(), printer);
  auto* grid = dynamic_cast<TDBGrid*>(CreateComponentFromText(
      "object Grid1: TDBGrid\n  Columns = <\n    item\n      FieldName = 'Amount'\n    end>\nend\n",
      &owner));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Columns()->Count(), 1);
  // The selected rows are never written.
  EXPECT_FALSE(ComponentToText(grid).contains("SelectedRows"));
}

}  // namespace
}  // namespace lxr::test
