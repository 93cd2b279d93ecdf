// A template carries the database connections its queries run on: written before the queries,
// without any password, read back so the queries' references find them. A template may come
// from anywhere, so what it says of its connection never lets it write or open while it is
// read, and a relative SQLite file lies beside the template.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"
#include "platform/data/sql_query.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

class TemplateConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Path = Dir.filePath("data.db");
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Exec("CREATE TABLE t (n INTEGER)");
    Exec("INSERT INTO t VALUES (1), (2), (3)");
  }

  void Exec(const QString& sql) {
    TSQLConnection writer(nullptr);
    writer.SetReadOnly(false);
    writer.SetDatabaseName(Path);
    writer.ExecuteDirect(sql);
  }
  int Rows() {
    TSQLConnection reader(nullptr);
    reader.SetDatabaseName(Path);
    TSQLQuery q(nullptr);
    q.SetConnection(&reader);
    q.SQL()->SetText("SELECT COUNT(*) FROM t");
    q.Open();
    return q.Fields(0)->AsInteger();
  }

  // A report owning a connection to `database` and a query on it.
  static void Fill(TLXReport& report, const QString& database, const QString& sql) {
    report.SetName("Report1");
    auto* c = new TSQLConnection(&report);
    c->SetName("Connection1");
    c->SetDatabaseName(database);
    auto* q = new TSQLQuery(&report);
    q->SetName("Numbers");
    q->SetConnection(c);
    q->SQL()->SetText(sql);
    report.SetDataSet(q);
  }

  static QByteArray Saved(TLXReport& report) {
    TMemoryStream stream;
    report.SaveReportToStream(stream);
    return stream.Bytes();
  }
  // A template of just this text (an empty header).
  static void Load(TLXReport& report, const QByteArray& body) {
    TMemoryStream stream;
    stream.WriteInt32(0);
    stream.WriteBytes(body);
    stream.SetPosition(0);
    report.LoadReportFromStream(stream);
  }

  static TSQLConnection* ConnectionOf(TLXReport& report) {
    return dynamic_cast<TSQLConnection*>(report.FindComponent("Connection1"));
  }
  static TSQLQuery* QueryOf(TLXReport& report) {
    return dynamic_cast<TSQLQuery*>(report.FindComponent("Numbers"));
  }

  QTemporaryDir Dir;
  QString Path;
};

TEST_F(TemplateConnection, WrittenBeforeItsQueriesWithoutPasswordAndReadBack) {
  TLXReport report(nullptr);
  Fill(report, "postgresql://scott:tiger123@db.example:5432/sales", "SELECT 1");
  ConnectionOf(report)->SetUserName("scott");
  ConnectionOf(report)->SetPassword("s3cret");
  ConnectionOf(report)->SetTimeout(7);
  const QByteArray text = ComponentToText(&report);
  EXPECT_FALSE(text.contains("tiger123")) << text.constData();
  EXPECT_FALSE(text.contains("s3cret")) << text.constData();
  const qsizetype connection = text.indexOf("object Connection1: TSQLConnection");
  const qsizetype query = text.indexOf("object Numbers: TSQLQuery");
  const qsizetype band = text.indexOf("object TLXRBand");
  ASSERT_GE(connection, 0) << text.constData();
  EXPECT_LT(connection, query);
  EXPECT_LT(query, band);
  EXPECT_TRUE(text.contains("Connection = Connection1")) << text.constData();

  TComponent owner(nullptr);
  auto* back = new TLXReport(&owner);
  Load(*back, text);
  TSQLConnection* c = ConnectionOf(*back);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Owner(), back);
  EXPECT_EQ(c->DatabaseName(), "postgresql://scott@db.example:5432/sales");
  EXPECT_EQ(c->UserName(), "scott");
  EXPECT_EQ(c->Timeout(), 7);
  EXPECT_FALSE(c->HasPassword());
  ASSERT_NE(QueryOf(*back), nullptr);
  EXPECT_EQ(QueryOf(*back)->Connection(), c);
  EXPECT_EQ(back->DataSet(), QueryOf(*back));
  // Written again, the template is what it was.
  // (The report keeps its own name.)
  const QByteArray again = ComponentToText(back);
  EXPECT_EQ(again.mid(again.indexOf('\n')).toStdString(), text.mid(text.indexOf('\n')).toStdString());
}

TEST_F(TemplateConnection, NeverWritesNorOpensWhileRead) {
  // Stored open and writable, with a query stored open that would empty the table.
  TLXReport source(nullptr);
  Fill(source, Path, "DELETE FROM t RETURNING n");
  QByteArray text = ComponentToText(&source);
  // (Connected after DatabaseName, whose setting closes the connection.)
  const qsizetype name = text.indexOf("    DatabaseName = ");
  ASSERT_GT(name, 0);
  text.insert(text.indexOf('\n', name) + 1, "    Connected = True\n");
  text.insert(name, "    ReadOnly = False\n");
  text.replace("    Connection = Connection1", "    Active = True\n    Connection = Connection1");
  ASSERT_TRUE(text.contains("ReadOnly = False")) << text.constData();
  ASSERT_TRUE(text.contains("Active = True")) << text.constData();

  TLXReport report(nullptr);
  Load(report, text);
  TSQLConnection* c = ConnectionOf(report);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->Connected());
  EXPECT_TRUE(c->ReadOnly());
  ASSERT_NE(QueryOf(report), nullptr);
  EXPECT_FALSE(QueryOf(report)->Active());
  EXPECT_EQ(Rows(), 3);
  // Opened by the program, the statement still cannot write.
  EXPECT_THROW(QueryOf(report)->Open(), EDatabaseError);
  EXPECT_EQ(Rows(), 3);
  // Read into the same report again, the stored values are still not taken.
  c->SetReadOnly(false);
  Load(report, text);
  EXPECT_TRUE(ConnectionOf(report)->ReadOnly());
  EXPECT_FALSE(ConnectionOf(report)->Connected());
}

TEST_F(TemplateConnection, RelativeDatabaseLiesBesideTheTemplate) {
  QDir(Dir.path()).mkdir("reports");
  const QString file = Dir.filePath("reports/numbers.lxr");
  ASSERT_TRUE(QFile::rename(Path, Dir.filePath("reports/data.db")));
  {
    TLXReport report(nullptr);
    Fill(report, "data.db", "SELECT n FROM t ORDER BY n");
    report.SaveReport(file);
    // Saved, its file lies beside the template already.
    QueryOf(report)->Open();
    EXPECT_EQ(QueryOf(report)->RecordCount(), 3);
  }
  // Wherever the program runs.
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
  TLXReport report(nullptr);
  report.LoadReport(file);
  EXPECT_EQ(ConnectionOf(report)->DatabaseName(), "data.db");
  QueryOf(report)->Open();
  EXPECT_EQ(QueryOf(report)->RecordCount(), 3);
  // A missing file is named in full and not made.
  ConnectionOf(report)->Close();
  ASSERT_TRUE(QFile::remove(Dir.filePath("reports/data.db")));
  try {
    QueryOf(report)->Open();
    ADD_FAILURE() << "opened a missing database";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(Dir.filePath("reports/data.db"))) << e.what();
  }
  QDir::setCurrent(cwd);
  EXPECT_FALSE(QFile::exists(Dir.filePath("reports/data.db")));
}

TEST_F(TemplateConnection, ReadingAgainReplacesTheConnectionsAndAFailedReadKeepsThem) {
  TLXReport source(nullptr);
  Fill(source, Path, "SELECT n FROM t");
  const QByteArray text = ComponentToText(&source);
  TLXReport report(nullptr);
  Load(report, text);
  Load(report, text);
  int connections = 0;
  for (TComponent* c : report.ComponentList())
    connections += c->InheritsFrom(TSQLConnection::StaticClass());
  EXPECT_EQ(connections, 1);
  TSQLConnection* before = ConnectionOf(report);
  QByteArray broken = text;
  broken.replace("object TLXRBand", "object TNoSuchClass");
  EXPECT_THROW(Load(report, broken), EReadError);
  EXPECT_EQ(ConnectionOf(report), before);
  ASSERT_NE(QueryOf(report), nullptr);
  EXPECT_EQ(QueryOf(report)->Connection(), before);
  EXPECT_EQ(report.DataSet(), QueryOf(report));
  QueryOf(report)->Open();
  EXPECT_EQ(QueryOf(report)->RecordCount(), 3);
}

}  // namespace
}  // namespace lxr
