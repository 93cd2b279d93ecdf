// `lxreport export` of a template that carries its database connection: it runs with no --db,
// its SQLite file read beside the template; --db still takes its place; and what the template
// says of its connection never lets it write or open before its SQL is checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/report.h"
#include "platform/data/sql_query.h"
#include "tests/export/program_run.h"

namespace lxr::test {
namespace {

class TemplateConnectionProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkpath("reports/data"));
    Database = Dir.filePath("reports/data/shop.db");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_DEMO_DB), Database));
    QFile::setPermissions(Database, QFile::ReadOwner | QFile::WriteOwner);
  }

  // The customer labels with a connection of their own to `database`, saved as `file`.
  void SaveLabels(const QString& database, const QString& file) {
    TLXReport report(nullptr);
    report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/customer_labels.lxr"));
    auto* connection = new TSQLConnection(&report);
    connection->SetName("Connection1");
    connection->SetDatabaseName(database);
    auto* query = dynamic_cast<TSQLQuery*>(report.FindComponent("Customers"));
    ASSERT_NE(query, nullptr);
    query->SetConnection(connection);
    report.SaveReport(file);
  }

  QString Text(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return QString::fromUtf8(f.readAll());
  }

  int Customers() {
    TSQLConnection c(nullptr);
    c.SetDatabaseName(Database);
    TSQLQuery q(nullptr);
    q.SetConnection(&c);
    q.SQL()->SetText("SELECT COUNT(*) FROM customers");
    q.Open();
    return q.Fields(0)->AsInteger();
  }

  QTemporaryDir Dir;
  QString Database;
};

TEST_F(TemplateConnectionProgram, RunsOnItsOwnConnectionWithARelativeFileBesideIt) {
  const QString labels = Dir.filePath("reports/labels.lxr");
  SaveLabels("data/shop.db", labels);
  // Run from elsewhere: the file is found beside the template, not in the working folder.
  TRun run = Lxreport({"export", labels, "-o", Dir.filePath("l.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(Text(Dir.filePath("l.csv")).startsWith("Ada Andersen;Ada Ivanova\r\n"));

  // --db takes the place of the template's connection for every query.
  const QString other = Dir.filePath("other.db");
  ASSERT_TRUE(QFile::copy(Database, other));
  QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
  {
    TSQLConnection writer(nullptr);
    writer.SetReadOnly(false);
    writer.SetDatabaseName(other);
    writer.ExecuteDirect("UPDATE customers SET name = 'Zed ' || name");
  }
  run = Lxreport({"export", labels, "--db", other, "-o", Dir.filePath("o.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(Text(Dir.filePath("o.csv")).startsWith("Zed Ada Andersen;")) << Text(Dir.filePath("o.csv")).left(80).toStdString();

  // A missing file: one line naming the template and the file, and no empty database made.
  ASSERT_TRUE(QFile::remove(Database));
  run = Lxreport({"export", labels, "-o", Dir.filePath("m.csv")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err.split('\n', Qt::SkipEmptyParts).size(), 1) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(labels)) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(Database)) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Database));
  EXPECT_FALSE(QFile::exists(Dir.filePath("m.csv")));
}

// The designer keeps the template's own queries open, so the explorer and the dialogs offer
// their fields (the test hook's geometry file lists what they offer).
TEST_F(TemplateConnectionProgram, TheDesignerOffersTheFieldsOfTheTemplatesOwnQueries) {
  const QString labels = Dir.filePath("reports/labels.lxr");
  SaveLabels("data/shop.db", labels);
  const QString geometry = Dir.filePath("geometry.tsv");
  const TRun run = Lxreport(
      {"design", labels, "--screenshot", Dir.filePath("design.png")}, TDisplay::VirtualXServer,
      {QStringLiteral("XDG_CONFIG_HOME=") + Dir.filePath("config"),
       QStringLiteral("LXR_DESIGN_GEOMETRY=") + geometry});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString offered = Text(geometry);
  EXPECT_TRUE(offered.contains("field\tCustomers\tName\n")) << offered.toStdString();
}

TEST_F(TemplateConnectionProgram, AConnectionStoredWritableAndOpenStillOnlyReads) {
  const QString labels = Dir.filePath("reports/labels.lxr");
  SaveLabels(Database, labels);
  QFile file(labels);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  // (Connected after DatabaseName, whose setting closes the connection.)
  const qsizetype at = text.indexOf("    DatabaseName = ");
  ASSERT_GT(at, 0);
  text.insert(text.indexOf('\n', at) + 1, "    Connected = True\n");
  text.insert(at, "    ReadOnly = False\n");
  const qsizetype from = text.indexOf("    SQL.Strings = (");
  const qsizetype to = text.indexOf("  end\n", from);
  ASSERT_GT(from, 0);
  text.replace(from, to - from,
               "    Active = True\n    SQL.Strings = (\n      'DELETE FROM customers')\n");
  const QString changed = Dir.filePath("reports/changed.lxr");
  QFile out(changed);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
  out.close();
  const int before = Customers();
  ASSERT_GT(before, 0);
  const TRun run = Lxreport({"export", changed, "-o", Dir.filePath("c.csv")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err.split('\n', Qt::SkipEmptyParts).size(), 1) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("Customers")) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Dir.filePath("c.csv")));
  EXPECT_EQ(Customers(), before);
}

}  // namespace
}  // namespace lxr::test
