// `lxreport export` and `print` end in bounded time whatever the database does: a query that
// never ends (given on the command line or carried by the template) and a server that stops
// answering each end at --timeout with one line naming the dataset and the cause.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "engine/report.h"
#include "platform/data/sql_query.h"
#include "tests/export/program_run.h"
#include "tests/platform/pg_test_server.h"

namespace lxr::test {
namespace {

// A SELECT, as a template's own query must be, that never ends.
const char kEndless[] =
    "SELECT name FROM (WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) "
    "SELECT 'x' || i AS name FROM r WHERE i < 0)";

class DatabaseTimeoutProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Database = Dir.filePath("shop.db");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_DEMO_DB), Database));
    QFile::setPermissions(Database, QFile::ReadOwner | QFile::WriteOwner);
  }

  // The customer labels with a connection of their own whose query runs `sql`.
  QString SaveLabels(const QString& sql, int timeout) {
    const QString file = Dir.filePath("labels.lxr");
    TLXReport report(nullptr);
    report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/customer_labels.lxr"));
    auto* connection = new TSQLConnection(&report);
    connection->SetName("Connection1");
    connection->SetDatabaseName(Database);
    connection->SetTimeout(timeout);
    auto* query = dynamic_cast<TSQLQuery*>(report.FindComponent("Customers"));
    EXPECT_NE(query, nullptr);
    if (!query) return file;
    query->SetConnection(connection);
    query->SQL()->SetText(sql);
    report.SaveReport(file);
    return file;
  }

  // Runs the program, expecting exit status 1 within `seconds` and 5 s, with one line saying
  // what `expected` says.
  void ExpectEndsInTime(const QStringList& args, int seconds, const QString& expected,
                        const QStringList& environment = {}) {
    QElapsedTimer clock;
    clock.start();
    const TRun run = Lxreport(args, TDisplay::None, environment);
    EXPECT_LT(clock.elapsed(), (seconds + 5) * 1000) << args.join(' ').toStdString();
    EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
    EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(expected)) << run.Err.toStdString();
  }

  QTemporaryDir Dir;
  QString Database;
};

TEST_F(DatabaseTimeoutProgram, AnEndlessQueryEndsAtTheTimeout) {
  const QString labels = QStringLiteral(LXR_EXAMPLES_DIR "/customer_labels.lxr");
  const QString out = Dir.filePath("l.csv");
  // Given on the command line.
  ExpectEndsInTime({"export", labels, "--db", Database, "--dataset",
                    QStringLiteral("Customers=") + kEndless, "--timeout", "2", "-o", out},
                   2,
                   "Dataset Customers: the statement did not finish within the timeout of 2 s");
  // Carried by the template, on its own connection: its Timeout, or --timeout in its place.
  const QString own = SaveLabels(kEndless, 1);
  ExpectEndsInTime({"export", own, "-o", out}, 1,
                   "Dataset Customers: the statement did not finish within the timeout of 1 s");
  SaveLabels(kEndless, 3600);
  ExpectEndsInTime({"export", own, "--timeout", "2", "-o", out}, 2,
                   "the statement did not finish within the timeout of 2 s");
  ExpectEndsInTime({"print", own, "--timeout", "2", "-o", Dir.filePath("p.pdf")}, 2,
                   "the statement did not finish within the timeout of 2 s");
  EXPECT_FALSE(QFile::exists(out));

  for (const char* bad : {"0", "ten", "86401"}) {
    const TRun run = Lxreport({"export", own, "--timeout", bad, "-o", out});
    EXPECT_EQ(run.Status, 2) << bad;
    EXPECT_TRUE(run.Err.contains("--timeout expects seconds from 1 to 86400")) << bad;
  }
}

// A template's query cannot read where the program's libraries lie.
TEST_F(DatabaseTimeoutProgram, ATemplateLearnsNoAddress) {
  const QString out = Dir.filePath("a.csv");
  const TRun run =
      Lxreport({"export", QStringLiteral(LXR_EXAMPLES_DIR "/customer_labels.lxr"), "--db",
                Database, "--dataset",
                "Customers=SELECT 'at ' || hex(fts3_tokenizer('simple')) || '.' AS name", "-o", out});
  if (run.Status == 0) {
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(QRegularExpression("at [0-9A-F]{8}").match(QString::fromLatin1(text)).hasMatch())
        << text.constData();
  } else {
    EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
  }
}

// A server that stops answering (its processes stopped) ends the run at the timeout.
TEST(PgFrozenServerProgram, ExportEndsAtTheTimeout) {
  PgPrivateServer own;
  const PgTestServer* server = own.Server();
  ASSERT_NE(server, nullptr) << own.Error().toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  own.Freeze();
  QElapsedTimer clock;
  clock.start();
  const TRun run = Lxreport({"export", QStringLiteral(LXR_EXAMPLES_DIR "/customer_labels.lxr"),
                             "--db", server->Address(), "--dataset",
                             "Customers=SELECT 'x' AS name", "--timeout", "2", "-o",
                             dir.filePath("l.csv")},
                            TDisplay::None, {QStringLiteral("PGPASSWORD=") + server->password});
  EXPECT_LT(clock.elapsed(), (2 + 5) * 1000);
  EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
  EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("Cannot open database")) << run.Err.toStdString();
  EXPECT_FALSE(run.Err.contains(server->password));
}

}  // namespace
}  // namespace lxr::test
