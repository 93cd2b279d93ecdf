// SQL queries over a real PostgreSQL server: a throw-away one, started for the test run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"
#include "tests/platform/pg_test_server.h"
#include "tests/platform/qstring_printer.h"
#include "tests/platform/sql_refusal.h"
#include "tests/qt_messages.h"
#include "tests/silent_listener.h"

namespace lxr {
namespace {

// Each test works in temporary tables: they belong to its own connection, so tests running side
// by side on the one server never meet, and nothing needs clearing up.
class PgQueryTest : public ::testing::Test {
 protected:
  // TestPgServer gives the shared server, or null with the reason in error; a failed ASSERT in
  // SetUp stops gtest from running the test body, so no test touches a null server.
  void SetUp() override {
    QString error;
    server = TestPgServer(error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    conn.SetDatabaseName(server->Address());
    conn.SetPassword(server->password);
    conn.SetReadOnly(false);  // the tests make their tables through it
    // conn and query are only configured here; each test then works through query, or through Exec
    // on conn, with the address and password already set.
    query.SetConnection(&conn);
  }
  // Runs SQL that returns no rows, such as the tests' CREATE and INSERT; it can write because
  // SetUp cleared read-only.
  void Exec(const QString& sql) { conn.ExecuteDirect(sql); }
  // Only sets the text and opens; the tests close query themselves before reusing it, as the
  // read-only test does before its second count.
  void OpenSql(const QString& sql) {
    query.SQL()->SetText(sql);
    query.Open();
  }
  // Looks a field up by name on the current record of the open query.
  TField* F(const char* name) { return query.FieldByName(QString::fromLatin1(name)); }

  // One expected column: its name, its field type and, for ftString only, the size the driver
  // reports.
  struct Expect {
    const char* name;
    TFieldType type;
    int size;  // checked for text fields only
  };
  // Columns are checked in order. The count is an ASSERT, so a wrong count returns before
  // Fields(i) can go past the end; types are compared through FieldTypeName so a mismatch prints
  // readable names.
  void ExpectFields(std::initializer_list<Expect> expected) {
    ASSERT_EQ(query.FieldCount(), int(expected.size()));
    int i = 0;
    for (const Expect& e : expected) {
      TField* f = query.Fields(i++);
      EXPECT_EQ(f->FieldName(), QString::fromLatin1(e.name));
      EXPECT_EQ(FieldTypeName(f->DataType()), FieldTypeName(e.type)) << e.name;
      if (e.type == ftString) {
        EXPECT_EQ(f->Size(), e.size) << e.name;
      }
    }
  }

  // The server comes from TestPgServer and is never deleted here.
  const PgTestServer* server = nullptr;
  // Neither has an owner; query is declared after conn, so it is destroyed first while its
  // connection still exists.
  TSQLConnection conn{nullptr};
  TSQLQuery query{nullptr};
};

// One column of each type the mapping reads; two rows, one full and one with only big and b set.
TEST_F(PgQueryTest, ColumnTypesSizesAndValues) {
  Exec(QStringLiteral(
      "CREATE TEMP TABLE t (i integer, si smallint, big bigint, r real, dp double precision, "
      "n numeric(10,2), s text, v varchar(10), c char(3), d date, tm time, ts timestamp, "
      "b boolean, bl bytea)"));
  Exec(QStringLiteral(
      "INSERT INTO t VALUES (1, 2, 5000000000, 1.5, 2.25, 12.34, 'hello there', 'abc', 'xy', "
      "'2024-01-31', '12:30:05', '2024-01-31 08:15:00', true, '\\x00ff10')"));
  // The second row leaves every other column null; big is 7, so ORDER BY big DESC puts the full
  // row (5000000000) first.
  Exec(QStringLiteral("INSERT INTO t (big, b) VALUES (7, false)"));
  OpenSql(QStringLiteral("SELECT * FROM t ORDER BY big DESC"));
  ExpectFields({
      {"i", ftInteger, 0},
      {"si", ftInteger, 0},
      {"big", ftLargeint, 0},
      {"r", ftFloat, 0},
      {"dp", ftFloat, 0},
      {"n", ftFloat, 0},
      {"s", ftString, 11},  // no declared size: the longest value
      {"v", ftString, 10},
      {"c", ftString, 3},
      {"d", ftDate, 0},
      {"tm", ftTime, 0},
      {"ts", ftDateTime, 0},
      {"b", ftBoolean, 0},
      {"bl", ftBlob, 0},
  });
  // The first row, the full one, is current after opening.
  ASSERT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(F("i")->Value().VarType(), varInteger);
  EXPECT_EQ(F("si")->AsInteger(), 2);
  // 5000000000 is above 2147483647, so only a 64-bit field keeps it.
  EXPECT_EQ(F("big")->AsLargeInt(), 5000000000LL);
  EXPECT_DOUBLE_EQ(F("r")->AsFloat(), 1.5);
  // numeric(10,2) comes back as a float, so it is compared with EXPECT_DOUBLE_EQ rather than
  // exactly.
  EXPECT_DOUBLE_EQ(F("n")->AsFloat(), 12.34);
  EXPECT_EQ(F("s")->AsString(), QStringLiteral("hello there"));
  EXPECT_EQ(F("v")->AsString(), QStringLiteral("abc"));
  // char(3) is blank-padded by the server: 'xy' reads as "xy ".
  EXPECT_EQ(F("c")->AsString(), QStringLiteral("xy "));
  EXPECT_EQ(F("d")->Value().VarType(), varDate);
  // A date is compared exactly; the time and timestamp below allow for rounding in the last
  // places.
  EXPECT_EQ(F("d")->AsDateTime(), EncodeDate(2024, 1, 31));
  EXPECT_DOUBLE_EQ(F("tm")->AsDateTime(), EncodeTime(12, 30, 5, 0));
  EXPECT_DOUBLE_EQ(F("ts")->AsDateTime(), EncodeDateTime(2024, 1, 31, 8, 15, 0, 0));
  EXPECT_EQ(F("b")->Value().VarType(), varBoolean);
  EXPECT_TRUE(F("b")->AsBoolean());
  EXPECT_EQ(F("bl")->AsBytes(), QByteArray("\x00\xff\x10", 3));
  // On the second row every column except big and b must be null.
  query.Next();
  for (const char* n : {"i", "si", "r", "dp", "n", "s", "v", "c", "d", "tm", "ts", "bl"})
    EXPECT_TRUE(F(n)->IsNull()) << n;
  EXPECT_EQ(F("big")->AsLargeInt(), 7);
  // false must stay a value, not turn into null.
  EXPECT_FALSE(F("b")->IsNull());
  EXPECT_FALSE(F("b")->AsBoolean());
}

// Types come from the server's result, not from the literals' text: 1 + 2 is an integer, 'x' ||
// 'y' a two-character text.
TEST_F(PgQueryTest, ExpressionsKeepTheServersTypes) {
  OpenSql(QStringLiteral(
      "SELECT 1 + 2 AS a, 2.5::float8 * 2 AS f, 'x' || 'y' AS s, DATE '2024-02-29' AS d, "
      "TIME '08:15:00' AS tm, TIMESTAMP '2024-02-29 23:59:59' AS ts, 1 < 2 AS yes, "
      "CAST(NULL AS date) AS nd, CAST('abcd' AS varchar(6)) AS v, "
      "CAST('6f1c4b5e-0d7a-4c1e-9a53-2f0e8d6b7c10' AS uuid) AS id, INTERVAL '1 day' AS span"));
  ExpectFields({
      {"a", ftInteger, 0},
      {"f", ftFloat, 0},
      {"s", ftString, 2},
      {"d", ftDate, 0},
      {"tm", ftTime, 0},
      {"ts", ftDateTime, 0},
      {"yes", ftBoolean, 0},
      {"nd", ftDate, 0},
      {"v", ftString, 6},
      // No declared length: as wide as the longest value, not the server's storage size.
      {"id", ftString, 36},
      {"span", ftString, 5},
  });
  // 2024 is a leap year, so 29 February must survive the conversion.
  EXPECT_EQ(F("d")->AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(F("ts")->AsDateTime(), EncodeDateTime(2024, 2, 29, 23, 59, 59, 0));
  EXPECT_TRUE(F("yes")->AsBoolean());
  // A typed null keeps its type: nd is still ftDate in the list above.
  EXPECT_TRUE(F("nd")->IsNull());
}

// Values the driver cannot turn into a date or time fail the query with an error naming the
// field, never with a value made up.
TEST_F(PgQueryTest, UnreadableDatesAreErrorsNamingTheField) {
  // A time with a zone, an infinite date and a five-digit year: none has a date or time value in
  // the field.
  for (const char* value :
       {"TIMETZ '08:15:00+02'", "DATE 'infinity'", "TIMESTAMP '20000-01-01 10:00'"}) {
    // Closing first matters when an earlier value was wrongly read: Open succeeded, the query is
    // still active, and the next Open would act on it.
    query.Close();
    query.SQL()->SetText(QStringLiteral("SELECT 1 AS id, %1 AS due").arg(value));
    try {
      query.Open();
      ADD_FAILURE() << value << " read as " << query.Fields(1)->AsString().toStdString();
    } catch (const EDatabaseError& e) {
      // The error names the column that failed, due, not the query's first column id.
      EXPECT_EQ(e.Field(), QStringLiteral("due")) << e.what();
    }
    // A failed open leaves the query inactive rather than half open.
    EXPECT_FALSE(query.Active()) << value;
  }
}

// Each text would break the statement if pasted into it: a quote ending the literal with a DROP
// behind it, a lone quote, a backslash, a $1 and a :colon that look like parameters, and a null
// string.
TEST_F(PgQueryTest, ParametersStayData) {
  Exec(QStringLiteral("CREATE TEMP TABLE t (id integer, name text, day date, ok boolean)"));
  const QStringList texts = {QStringLiteral("x'); DROP TABLE t; --"), QStringLiteral("O'Brien"),
                             QStringLiteral("back\\slash $1 :colon"), QString()};
  query.SQL()->SetText(
      QStringLiteral("INSERT INTO t (id, name, day, ok) VALUES (:id, :name, :day, :ok)"));
  // Row i gets day 1 + i of February and ok true on even i: ids 0 to 3, days 1 to 4.
  for (int i = 0; i < texts.size(); ++i) {
    query.ParamByName(QStringLiteral("id"))->SetAsInteger(i);
    query.ParamByName(QStringLiteral("name"))->SetAsString(texts[i]);
    query.ParamByName(QStringLiteral("day"))->SetAsDate(EncodeDate(2024, 2, 1 + i));
    query.ParamByName(QStringLiteral("ok"))->SetAsBoolean(i % 2 == 0);
    // ExecSQL returns the rows affected: one per INSERT.
    EXPECT_EQ(query.ExecSQL(), 1);
  }
  // From 2 February keeps rows 1 to 3; row 0, the DROP text, is left out, yet table t is still
  // there to be read.
  query.SQL()->SetText(QStringLiteral("SELECT * FROM t WHERE day >= :from ORDER BY id"));
  query.ParamByName(QStringLiteral("from"))->SetAsDate(EncodeDate(2024, 2, 2));
  query.Open();
  ASSERT_EQ(query.RecordCount(), texts.size() - 1);
  for (int i = 1; i < texts.size(); ++i) {
    EXPECT_EQ(F("name")->AsString(), texts[i]);
    EXPECT_EQ(F("day")->AsDateTime(), EncodeDate(2024, 2, 1 + i));
    EXPECT_EQ(F("ok")->AsBoolean(), i % 2 == 0);
    query.Next();
  }
}

// wrong contains the real password, so a message that shows wrong would show the password as well.
TEST_F(PgQueryTest, PasswordIsCheckedAndNeverShown) {
  const QString wrong = QStringLiteral("wrong-") + server->password;
  TSQLConnection bad(nullptr);
  bad.SetDatabaseName(server->Address());
  bad.SetPassword(wrong);
  try {
    bad.Open();
    ADD_FAILURE() << "connected with a wrong password";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Message().contains(wrong)) << "the password was shown";
  }
  // A refused open leaves the connection closed.
  EXPECT_FALSE(bad.Connected());

  // The password may also come in the address; it is left out wherever the address is shown.
  TSQLConnection inAddress(nullptr);
  // The same password, now only in the address's user:password part; the open must succeed with
  // it.
  inAddress.SetDatabaseName(QStringLiteral("postgresql://%1:%2@%3:%4/postgres")
                                .arg(server->user, server->password, server->host)
                                .arg(server->port));
  inAddress.Open();
  EXPECT_TRUE(inAddress.Connected());
  // Shown, the address is the server's own address, which carries no password.
  EXPECT_EQ(inAddress.DisplayDatabaseName(), server->Address());
}

// A connection left read-only cannot change the server's data, not even by changing its own
// session first; told to write, it can.
TEST_F(PgQueryTest, AReadOnlyConnectionChangesNothing) {
  // A real table, not a temporary one: the reader below is another session and could not see
  // conn's temporary tables. The pid keeps parallel runs apart, and the DROP first stops CREATE
  // failing on a table an earlier run left behind.
  const QString table = QStringLiteral("lxr_read_only_%1").arg(QCoreApplication::applicationPid());
  Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
  Exec(QStringLiteral("CREATE TABLE %1 (id integer)").arg(table));
  const PgCleanUp drop(conn, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
  Exec(QStringLiteral("INSERT INTO %1 VALUES (1), (2)").arg(table));

  TSQLConnection reader(nullptr);
  // A new connection is read-only until told otherwise.
  EXPECT_TRUE(reader.ReadOnly());
  reader.SetDatabaseName(server->Address());
  reader.SetPassword(server->password);
  TSQLQuery q(nullptr);
  q.SetConnection(&reader);
  // The last statement would end the read-only transaction and open a writing one; it is refused
  // because it holds several commands.
  ExpectRefused(
      q,
      {
          {QStringLiteral("DELETE FROM %1").arg(table), "read-only transaction"},
          {QStringLiteral("UPDATE %1 SET id = 5").arg(table), "read-only transaction"},
          {QStringLiteral("INSERT INTO %1 VALUES (3)").arg(table), "read-only transaction"},
          {QStringLiteral("SELECT 1; COMMIT; BEGIN READ WRITE; DELETE FROM %1; COMMIT").arg(table),
           "one command only"},
      });
  // A setting the session makes ends with its statement.
  q.SQL()->SetText(
      QStringLiteral("SELECT set_config('default_transaction_read_only', 'off', false) AS was"));
  // The setting is made for the session, not the transaction, and the open succeeds; the DELETE
  // hidden in a WITH below is still refused.
  q.Open();
  q.Close();
  q.SQL()->SetText(
      QStringLiteral("WITH gone AS (DELETE FROM %1 RETURNING id) SELECT * FROM gone").arg(table));
  EXPECT_THROW(q.Open(), EDatabaseError);
  // ExecuteDirect goes the same way as a query and is refused too.
  EXPECT_THROW(reader.ExecuteDirect(QStringLiteral("DELETE FROM %1").arg(table)), EDatabaseError);

  // Counted through the writing connection: both rows are still there.
  OpenSql(QStringLiteral("SELECT count(*) AS n FROM %1").arg(table));
  EXPECT_EQ(F("n")->AsInteger(), 2);
  query.Close();

  // Once read-only is cleared the same query deletes, and one row of the two is left.
  reader.SetReadOnly(false);
  q.SQL()->SetText(QStringLiteral("DELETE FROM %1 WHERE id = 1").arg(table));
  EXPECT_EQ(q.ExecSQL(), 1);
  OpenSql(QStringLiteral("SELECT count(*) AS n FROM %1").arg(table));
  EXPECT_EQ(F("n")->AsInteger(), 1);
}

TEST_F(PgQueryTest, AStatementStopsAtTheTimeout) {
  TSQLConnection c(nullptr);
  c.SetDatabaseName(server->Address());
  c.SetPassword(server->password);
  // The timeout is in seconds, as the frozen-server test's message shows; pg_sleep(30) must be
  // stopped by the server long before it ends.
  c.SetTimeout(1);
  TSQLQuery q(nullptr);
  q.SetConnection(&c);
  q.SQL()->SetText(QStringLiteral("SELECT pg_sleep(30) AS slept"));
  QElapsedTimer clock;
  clock.start();
  try {
    q.Open();
    ADD_FAILURE() << "slept through the timeout";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("statement timeout"))) << e.what();
  }
  // Well under the 30 s the statement would take if nothing stopped it.
  EXPECT_LT(clock.elapsed(), 15000);
}

// A server that takes the connection and never answers: a listening socket nobody accepts on.
TEST(PgTimeout, AServerThatNeverAnswersGivesAnErrorInTime) {
  const test::TSilentListener silent;
  TSQLConnection c(nullptr);
  // A port that takes the connection but never answers, so the open can only end through the
  // timeout.
  c.SetDatabaseName(QStringLiteral("postgresql://lxr@127.0.0.1:%1/postgres").arg(silent.Port()));
  c.SetTimeout(2);
  QElapsedTimer clock;
  clock.start();
  EXPECT_THROW(c.Open(), EDatabaseError);
  EXPECT_LT(clock.elapsed(), 15000);
  // The failed open leaves nothing connected.
  EXPECT_FALSE(c.Connected());
}

// A failing statement says the server's cause in one line, and Qt warns of nothing on the way
// (a statement freed inside the aborted transaction made it print "Unable to free statement").
TEST_F(PgQueryTest, AnErrorIsOneLineWithTheServersCause) {
  const test::TQtMessages warnings;
  TSQLConnection reader(nullptr);
  reader.SetDatabaseName(server->Address());
  reader.SetPassword(server->password);
  TSQLQuery q(nullptr);
  q.SetConnection(&reader);
  struct Case {
    const char* sql;
    const char* start;
  };
  // A statement that cannot be parsed, a missing column and an error raised while running: each
  // fails at a different stage on the server.
  const Case cases[] = {
      {"SELEC 1", "syntax error at or near \"SELEC\""},
      {"SELECT no_such_column", "column \"no_such_column\" does not exist"},
      {"SELECT 1 / 0 AS n", "division by zero"},
  };
  for (const Case& c : cases) {
    q.SQL()->SetText(QString::fromUtf8(c.sql));
    try {
      q.Open();
      ADD_FAILURE() << c.sql;
    } catch (const EDatabaseError& e) {
      // The message begins with the server's cause, with nothing before it.
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.start))) << e.what();
      EXPECT_FALSE(e.Message().contains(QLatin1Char('\n'))) << e.what();
      EXPECT_FALSE(e.Message().contains(QLatin1String("Unable"))) << e.what();
    }
  }
  EXPECT_TRUE(warnings.Lines().isEmpty()) << warnings.Text();
}

// A server that stops answering altogether (its processes stopped, as on a machine that hangs):
// the statement, and a connection attempt, end at the timeout with one line saying so.
TEST(PgFrozenServer, AStatementAndAConnectionEndInTime) {
  // A server of its own: Freeze stops its processes and would stall every other test on a shared
  // one.
  PgPrivateServer own;
  const PgTestServer* server = own.Server();
  ASSERT_NE(server, nullptr) << own.Error().toStdString();
  TSQLConnection c(nullptr);
  c.SetDatabaseName(server->Address());
  c.SetPassword(server->password);
  c.SetTimeout(2);
  // Opened before the freeze, so the statement below runs into the timeout on the query path, not
  // at connecting.
  c.Open();
  TSQLQuery q(nullptr);
  q.SetName(QStringLiteral("Totals"));
  q.SetConnection(&c);
  q.SQL()->SetText(QStringLiteral("SELECT 1 AS n"));
  own.Freeze();
  QElapsedTimer clock;
  clock.start();
  try {
    q.Open();
    ADD_FAILURE() << "a stopped server answered";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("the statement did not finish within the timeout of 2 s"));
    EXPECT_EQ(e.Object(), QStringLiteral("Totals"));
  }
  // The 2 s timeout plus 5 s of margin: 7000 ms.
  EXPECT_LT(clock.elapsed(), (2 + 5) * 1000);

  // A fresh connection while the server is still frozen checks the connect path: it must end in
  // time and say it could not open.
  TSQLConnection late(nullptr);
  late.SetDatabaseName(server->Address());
  late.SetPassword(server->password);
  late.SetTimeout(2);
  clock.restart();
  try {
    late.Open();
    ADD_FAILURE() << "connected to a stopped server";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith(QLatin1String("Cannot open database"))) << e.what();
    EXPECT_FALSE(e.Message().contains(QLatin1Char('\n'))) << e.what();
  }
  EXPECT_LT(clock.elapsed(), (2 + 5) * 1000);

  // Once it answers again, a new connection works.
  own.Thaw();
  // A new connection, not c, shows that a thawed server takes work again.
  TSQLConnection again(nullptr);
  again.SetDatabaseName(server->Address());
  again.SetPassword(server->password);
  TSQLQuery one(nullptr);
  one.SetConnection(&again);
  one.SQL()->SetText(QStringLiteral("SELECT 1 AS n"));
  one.Open();
  EXPECT_EQ(one.Fields(0)->AsInteger(), 1);
}

}  // namespace
}  // namespace lxr
