// Where a template finds its database: a file in or below the template's folder is named
// relative to it, any other by its whole path; a template saved in another folder still names
// the file it was read with; and a program's connection and datasets taken into a report are
// saved with it, so the template reads its data again from anywhere.
#include "engine/template_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/band.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Runs the test's body in another working folder and comes back, whatever happens.
class TWorkingFolder {
 public:
  explicit TWorkingFolder(const QString& folder) : FPrevious(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
  }
  ~TWorkingFolder() { QDir::setCurrent(FPrevious); }

 private:
  QString FPrevious;
};

class TemplateData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    for (const char* folder : {"data", "reports/sub", "elsewhere"}) QDir(Dir.path()).mkpath(folder);
    Database = Dir.filePath("data/demo.db");
    TSQLConnection writer(nullptr);
    writer.SetReadOnly(false);
    writer.SetDatabaseName(Database);
    QFile(Database).open(QIODevice::WriteOnly);
    writer.ExecuteDirect("CREATE TABLE t (n INTEGER)");
    writer.ExecuteDirect("INSERT INTO t VALUES (1), (2), (3)");
  }
  QString At(const char* path) const { return Dir.filePath(QLatin1String(path)); }

  static TSQLQuery* Query(TComponent* owner, const char* name, TSQLConnection* connection) {
    auto* q = new TSQLQuery(owner);
    q->SetName(QLatin1String(name));
    q->SetConnection(connection);
    q->SQL()->SetText(QStringLiteral("SELECT n FROM t ORDER BY n"));
    return q;
  }
  // The rows `name` reads in a report loaded from `file` while the working folder is elsewhere.
  int RowsAfterLoading(const QString& file, const char* name) {
    TWorkingFolder away(At("elsewhere"));
    TLXReport report(nullptr);
    report.LoadReport(file);
    auto* q = dynamic_cast<TSQLQuery*>(report.FindComponent(QLatin1String(name)));
    if (!q) return -1;
    q->Open();
    return q->RecordCount();
  }

  QTemporaryDir Dir;
  QString Database;
};

TEST_F(TemplateData, AFileInOrBelowTheTemplatesFolderIsNamedRelativeToIt) {
  const QString root = Dir.path();
  const struct {
    QString File, Folder, Named;
  } cases[] = {
      {root + "/demo.db", root, "demo.db"},
      {root + "/data/demo.db", root, "data/demo.db"},
      {root + "/data/../data/./demo.db", root + "/", "data/demo.db"},
      {root + "/data/demo.db", root + "/reports", root + "/data/demo.db"},
      {root + "/demo.db", root + "/reports/sub", root + "/demo.db"},
      // A folder whose name begins like the template's is not below it.
      {root + "/reports2/demo.db", root + "/reports", root + "/reports2/demo.db"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TemplateDatabaseFile(c.File, c.Folder), c.Named) << c.File.toStdString() << " from " << c.Folder.toStdString();
  // A relative file is read from the working folder.
  TWorkingFolder inside(At("data"));
  EXPECT_EQ(TemplateDatabaseFile("demo.db", root), "data/demo.db");
  EXPECT_EQ(TemplateDatabaseFile("../data/demo.db", At("reports")), Database);
}

// A template read from one folder and saved in another names the file it was read with, and
// its open datasets stay open through the save.
TEST_F(TemplateData, SavedElsewhereATemplateStillNamesItsFile) {
  {
    TLXReport report(nullptr);
    auto* c = new TSQLConnection(&report);
    c->SetName("Connection1");
    c->SetDatabaseName("data/demo.db");
    Query(&report, "Numbers", c);
    report.SaveReport(At("first.lxr"));
  }
  const struct {
    const char* SavedAs;
    QString Named;
  } cases[] = {
      {"first.lxr", "data/demo.db"},
      {"data/beside.lxr", "demo.db"},
      {"reports/sub/deeper.lxr", Database},
      {"elsewhere/away.lxr", Database},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.SavedAs);
    TLXReport report(nullptr);
    report.LoadReport(At("first.lxr"));
    auto* q = dynamic_cast<TSQLQuery*>(report.FindComponent("Numbers"));
    ASSERT_NE(q, nullptr);
    q->Open();
    report.SaveReport(At(c.SavedAs));
    EXPECT_EQ(q->Connection()->DatabaseName(), c.Named);
    EXPECT_TRUE(q->Active()) << "open before the save, open after it";
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(RowsAfterLoading(At(c.SavedAs), "Numbers"), 3);
  }
}

// Servers' addresses, absolute files and names without a folder of their own are written as
// they are.
TEST_F(TemplateData, OnlyAFileReadFromAFolderIsNamedAnew) {
  TLXReport report(nullptr);
  const struct {
    const char* Name;
    QString Given, BaseFolder, Saved;
  } cases[] = {
      {"Server", "postgresql://ann@db.example/sales", At("data"),
       "postgresql://ann@db.example/sales"},
      {"Absolute", Database, At("data"), Database},
      {"Memory", ":memory:", At("data"), ":memory:"},
      {"Unplaced", "data/demo.db", "", "data/demo.db"},
      {"Schemed", "sqlite://demo.db", At("data"), "sqlite://data/demo.db"},
  };
  for (const auto& c : cases) {
    auto* connection = new TSQLConnection(&report);
    connection->SetName(QLatin1String(c.Name));
    connection->SetDatabaseName(c.Given);
    connection->SetBaseFolder(c.BaseFolder);
  }
  report.SaveReport(At("named.lxr"));
  for (const auto& c : cases) {
    auto* connection = dynamic_cast<TSQLConnection*>(report.FindComponent(QLatin1String(c.Name)));
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->DatabaseName(), c.Saved) << c.Name;
    EXPECT_EQ(connection->BaseFolder(), Dir.path()) << c.Name;
  }
}

// What a program binds to a report (its database and datasets) becomes the report's own: saved
// with it, named as the template finds it, open as it was, and read again from anywhere.
TEST_F(TemplateData, TakenDataIsSavedAndReadAgainFromAnywhere) {
  const struct {
    const char* Given;  // the database as the program was given it
    const char* Template;
    QString Named;
  } cases[] = {
      {"data/demo.db", "new.lxr", "data/demo.db"},
      {"./data/../data/demo.db", "reports/new.lxr", Database},
      {"", "data/new.lxr", "demo.db"},  // given absolute
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Template);
    TComponent program(nullptr);
    TSQLQuery* q = nullptr;
    TLXReport* report = nullptr;
    {
      TWorkingFolder working(Dir.path());
      auto* connection = new TSQLConnection(&program);
      connection->SetDatabaseName(*c.Given ? QLatin1String(c.Given) : Database);
      connection->Open();
      q = Query(&program, "Numbers", connection);
      q->Open();
      report = new TLXReport(&program);
      report->SetDataSet(q);
      TakeDataIntoTemplate(*report, program, c.Template);
    }
    EXPECT_EQ(q->Owner(), report);
    ASSERT_NE(q->Connection(), nullptr);
    EXPECT_EQ(q->Connection()->Owner(), report);
    EXPECT_EQ(q->Connection()->Name(), "Connection1");
    EXPECT_EQ(q->Connection()->DatabaseName(), c.Named);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(report->DataSet(), q);
    report->SaveReport(At(c.Template));
    EXPECT_EQ(RowsAfterLoading(At(c.Template), "Numbers"), 3);
  }
}

// A template that names its database takes the given one in the place of its own: the
// connection nothing runs on any more goes, and the new one takes its name.
TEST_F(TemplateData, TheGivenConnectionTakesThePlaceOfTheTemplatesOwn) {
  TComponent program(nullptr);
  auto* report = new TLXReport(&program);
  auto* old = new TSQLConnection(report);
  old->SetName("Connection1");
  old->SetDatabaseName(At("gone.db"));
  TSQLQuery* q = Query(report, "Numbers", old);
  auto* given = new TSQLConnection(&program);
  given->SetDatabaseName(Database);
  q->SetConnection(given);  // as the program binds the template's queries to it
  TakeDataIntoTemplate(*report, program, At("data/numbers.lxr"));
  EXPECT_EQ(report->FindComponent("Connection1"), given);
  EXPECT_EQ(OwnedConnections(*report), std::vector<TSQLConnection*>{given});
  EXPECT_EQ(given->DatabaseName(), "demo.db");
  report->SaveReport(At("data/numbers.lxr"));
  EXPECT_EQ(RowsAfterLoading(At("data/numbers.lxr"), "Numbers"), 3);
}

// Taken over, the datasets are still the ones the report walks and its bands print.
TEST_F(TemplateData, TheReportAndItsBandsKeepTheirDatasets) {
  TComponent program(nullptr);
  TSQLQuery* master = Query(&program, "Master", nullptr);
  TSQLQuery* details = Query(&program, "Details", nullptr);
  auto* report = new TLXReport(&program);
  report->SetDataSet(master);
  TLXRBand* band = report->GetBand(report->AddBand(btSubDetail, true));
  band->SetDataset(details);
  TakeDataIntoTemplate(*report, program, At("new.lxr"));
  EXPECT_EQ(master->Owner(), report);
  EXPECT_EQ(details->Owner(), report);
  EXPECT_EQ(report->DataSet(), master);
  EXPECT_EQ(band->OwnDataset(), details);
}

TEST_F(TemplateData, ADatasetWhoseNameTheReportHasIsRefused) {
  TComponent program(nullptr);
  auto* report = new TLXReport(&program);
  Query(report, "Numbers", nullptr);
  Query(&program, "numbers", nullptr);
  EXPECT_THROW(TakeDataIntoTemplate(*report, program, At("new.lxr")), EComponentError);
}

}  // namespace
}  // namespace lxr
