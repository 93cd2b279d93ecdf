// The groups dialog end to end: groups reordered and edited in the dialog, the template saved and
// loaded again, then run by the lxreport program on the demo database; the PDF's text shows the
// groups nested in the new order.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "designer/dialogs/groups_dialog.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/data/sql_query.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

void AddText(TLXRBand* band, const QString& expression) {
  auto* e = new TLXRExpression(band);
  band->Objects.Add(e);
  e->SetBounds(0, 0, 400, 16);
  e->SetExpression(expression);
}

// Each group band as "H expression [new page]" or "F expression".
QStringList Groups(const TLXReport& r) {
  QStringList groups;
  for (const TLXRBand* b : r.Bands()) {
    if (!b->IsGroup()) continue;
    groups << QStringLiteral("%1 %2%3")
                  .arg(b->BandType() == btGroupHeader ? "H" : "F", b->Expression(),
                       b->NewPage() ? " new page" : "");
  }
  return groups;
}

TEST(GroupsProgram, ReorderedGroupsAreSavedAndPrintNestedInTheNewOrder) {
  ASSERT_TRUE(test::HaveTools({"pdftotext"}));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Grouped the wrong way round: the city outside the country.
  TComponent owner(nullptr);
  auto* report = new TLXReport(&owner);
  auto* q = new TSQLQuery(report);
  q->SetName("Customers");
  q->SQL()->SetText(
      "SELECT country AS Country, city AS City, name AS Name FROM customers "
      "WHERE country IN ('Austria', 'Czechia') ORDER BY country, city, name");
  report->SetDataSet(q);
  report->NewReport();
  AddText(report->GetBand(report->GetIndexBand(btDetail)), "Name");
  for (const char* field : {"City", "Country"}) {
    int header = 0, footer = 0;
    report->AddGroup(header, footer, false, false, false, 0, field);
    AddText(report->GetBand(header), QStringLiteral("'%1 ' + %1").arg(field));
    AddText(report->GetBand(footer), QStringLiteral("'End of ' + %1").arg(field));
  }
  ASSERT_EQ(Groups(*report), (QStringList{"H City", "H Country", "F Country", "F City"}));

  // The country dragged to the top; the city's group gets no new page rule (set and unset) and
  // a new page for the country is set and kept.
  {
    TModalRunnerScope runner([](QDialog* form) {
      auto& f = dynamic_cast<TfrmGroups&>(*form);
      f.lbGroups->setCurrentRow(1);
      f.lbGroupsDragDrop(0);
      f.cbStartNewPage->click();
      f.lbGroups->setCurrentRow(1);
      f.cbStartNewPage->click();
      f.cbStartNewPage->click();
      f.btnExit->click();
      return TModalResult(f.result());
    });
    EXPECT_TRUE(EditReportGroups(*report, 0));
  }
  const QStringList expected = {"H Country new page", "H City", "F City", "F Country new page"};
  EXPECT_EQ(Groups(*report), expected);

  const QString file = dir.filePath("customers.lxr");
  report->SaveReport(file);
  auto* loaded = new TLXReport(&owner);
  loaded->LoadReport(file);
  EXPECT_EQ(Groups(*loaded), expected);

  const QString pdf = dir.filePath("customers.pdf");
  const test::TRun run = test::Lxreport({"export", file, "--db", LXR_DEMO_DB, "-o", pdf});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString text = test::RunTool("pdftotext", {"-layout", pdf, "-"}).simplified();
  // Country, city, names, the city's end, the country's end: once per country, in order.
  qsizetype at = 0;
  for (const char* line :
       {"Country Austria", "City Graz", "End of Graz", "End of Austria", "Country Czechia",
        "City Brno", "End of Brno", "End of Czechia"}) {
    const qsizetype next = text.indexOf(QLatin1String(line), at);
    EXPECT_GE(next, at) << line << "\n" << text.toStdString();
    if (next >= 0) at = next;
  }
  EXPECT_EQ(text.count("Country "), 2);
  EXPECT_EQ(text.count("City "), 2);
}

}  // namespace
}  // namespace lxr
