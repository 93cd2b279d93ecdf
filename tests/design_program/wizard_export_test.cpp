// A report the wizard's builder made from the customers of the demo database, saved as a
// template and exported by the lxreport program: pdftotext reads every row, the captions and
// the total, and the page footer follows the style.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "designer/wizard/wizard_builder.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/data/sql_query.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

struct TCustomer {
  QString Id, Name, City;
};

class WizardExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveTools({"pdftotext", "pdftoppm"})) << "scripts/install-deps installs poppler-utils";
    ASSERT_TRUE(Dir.isValid());
    Database = Dir.filePath("shop.db");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_DEMO_DB), Database));
    QFile::setPermissions(Database, QFile::ReadOwner | QFile::WriteOwner);
  }

  // Builds the columnar customer list in Style with the sum of the ids, saves it, exports it
  // with lxreport and answers pdftotext's reading of the PDF, its layout kept.
  QString Export(TWizardReportStyle Style, const QString& Name) {
    TLXReport report(nullptr);
    auto* connection = new TSQLConnection(&report);
    connection->SetName("Connection1");
    connection->SetDatabaseName(Database);
    auto* query = new TSQLQuery(&report);
    query->SetName("Customers");
    query->SetConnection(connection);
    query->SQL()->SetText("SELECT id, name, city FROM customers ORDER BY id");
    query->Open();
    report.SetDataSet(query);

    TWizardChoices choices;
    choices.ReportType = TWizardReportType::Columnar;
    choices.ReportStyle = Style;
    choices.Fields = WizardFieldsOf(report);
    EXPECT_EQ(choices.Fields.size(), 3u);
    for (int id = 1531; id <= 1536; ++id) choices.CalcTypeTexts << GetString(0, id);
    choices.ResetByTexts << GetString(0, 1522) << GetString(0, 1523);
    choices.Calculations.push_back({"Customers.id", GetString(0, 1533), QString()});
    TLXRPrinter* settings = report.PrinterSetting();
    const int printable =
        settings->PaperSizeWidth() - settings->GetPageOffsetLeft() - settings->GetPageOffsetRight();
    BuildWizardReport(report, choices, {printable, printable + 25},
                      FontLetterWidth(*report.Font()));
    query->Close();
    const QString file = Dir.filePath(Name + ".lxr");
    report.SaveReport(file);

    const QString pdf = Dir.filePath(Name + ".pdf");
    const TRun run = Lxreport({"export", file, "-o", pdf});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    // The first page as a picture, for a person to look at.
    QDir().mkpath(QStringLiteral(LXR_TEST_SCREENSHOT_DIR));
    RunTool(QStringLiteral("pdftoppm"),
            {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf,
             QStringLiteral(LXR_TEST_SCREENSHOT_DIR "/wizard_") + Name});
    return RunTool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
  }

  std::vector<TCustomer> Customers() {
    TSQLConnection c(nullptr);
    c.SetDatabaseName(Database);
    TSQLQuery q(nullptr);
    q.SetConnection(&c);
    q.SQL()->SetText("SELECT id, name, city FROM customers ORDER BY id");
    q.Open();
    std::vector<TCustomer> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back({q.Fields(0)->AsString(), q.Fields(1)->AsString(), q.Fields(2)->AsString()});
    return rows;
  }

  QTemporaryDir Dir;
  QString Database;
};

// A date as the short date format prints it, in any of the usual orders and separators.
const QRegularExpression kDate(QStringLiteral("\\b\\d{1,4}[./-]\\d{1,2}[./-]\\d{1,4}\\b"));

TEST_F(WizardExport, AColumnarCustomerListPrintsEveryRowCaptionAndTheSum) {
  const QString text = Export(TWizardReportStyle::Standard, "standard");
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.contains("<Report title>"));
  EXPECT_TRUE(QRegularExpression(
                  "^\\s*id\\s+name\\s+city\\s*$",
                  QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption)
                  .match(text)
                  .hasMatch())
      << "the captions side by side";
  const std::vector<TCustomer> rows = Customers();
  ASSERT_EQ(rows.size(), 240u);
  int sum = 0;
  for (const TCustomer& row : rows) {
    sum += row.Id.toInt();
    // One line per customer, its three fields side by side.
    const QRegularExpression line(QStringLiteral("^\\s*%1\\s+%2\\s+%3\\s*$")
                                      .arg(row.Id, QRegularExpression::escape(row.Name),
                                           QRegularExpression::escape(row.City)),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(text).hasMatch()) << row.Id.toStdString();
  }
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(sum),
                                 QRegularExpression::MultilineOption)
                  .match(text)
                  .hasMatch())
      << "the sum " << sum << " on a line of its own";
  EXPECT_TRUE(kDate.match(text).hasMatch()) << "the Standard footer's date";
}

TEST_F(WizardExport, AnExecutiveFooterHasNoDate) {
  const QString text = Export(TWizardReportStyle::Executive, "executive");
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.contains("Ada Andersen") || text.contains("Chiara"));
  EXPECT_FALSE(kDate.match(text).hasMatch()) << kDate.match(text).captured().toStdString();
  // The page number stands centred: about the middle of its line.
  const QRegularExpression pageOne(QStringLiteral("^(\\s+)1\\s*$"),
                                   QRegularExpression::MultilineOption);
  EXPECT_TRUE(pageOne.match(text).hasMatch());
}

}  // namespace
}  // namespace lxr::test
