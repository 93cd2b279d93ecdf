// What an SQLite connection bounds and refuses: a statement's time, the functions that reveal or
// take addresses, writes to the schema, a memory map of the file; and the one-line messages of
// statements that fail.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

class SqlLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Path = Dir.filePath(QStringLiteral("limits.db"));
    {
      QFile file(Path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TSQLConnection writer(nullptr);
    writer.SetReadOnly(false);
    writer.SetDatabaseName(Path);
    writer.ExecuteDirect(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"));
    writer.ExecuteDirect(QStringLiteral("INSERT INTO t VALUES (1, 'one'), (2, 'two')"));
    Conn.SetDatabaseName(Path);
    Query.SetName(QStringLiteral("Data"));
    Query.SetConnection(&Conn);
  }
  // The error opening the query with `sql` raises; empty when it opens.
  QString Failure(const QString& sql) {
    Query.Close();
    Query.SQL()->SetText(sql);
    try {
      Query.Open();
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Object(), QStringLiteral("Data")) << e.what();
      return e.Message();
    }
    return QString();
  }

  QTemporaryDir Dir;
  QString Path;
  TSQLConnection Conn{nullptr};
  TSQLQuery Query{nullptr};
};

// A recursive query that never ends is interrupted at the connection's timeout; the connection
// serves the next statement as before.
TEST_F(SqlLimits, AStatementEndsAtTheTimeout) {
  Conn.SetTimeout(1);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(Failure(QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) "
                                   "SELECT i FROM r WHERE i < 0")),
            QStringLiteral("the statement did not finish within the timeout of 1 s"));
  EXPECT_LT(clock.elapsed(), (1 + 5) * 1000);
  EXPECT_EQ(Failure(QStringLiteral("SELECT count(*) AS n FROM t")), QString());
  EXPECT_EQ(Query.Fields(0)->AsInteger(), 2);
}

// A template's SQL learns nothing of the program's memory and cannot corrupt the file.
TEST_F(SqlLimits, ConnectionsRunInDefensiveMode) {
  // The one-argument fts3_tokenizer() gives no tokenizer's address.
  const QString failure = Failure(QStringLiteral("SELECT hex(fts3_tokenizer('simple')) AS p"));
  if (failure.isEmpty()) {
    EXPECT_EQ(Query.Fields(0)->AsString(), QString());
  } else {
    EXPECT_FALSE(failure.contains(QLatin1String("0x"))) << failure.toStdString();
  }
  // The two-argument form, which would make SQLite call any address, is refused.
  EXPECT_FALSE(Failure(QStringLiteral("SELECT fts3_tokenizer('mine', x'0000000000000000') AS p"))
                   .isEmpty());
  // Even a connection that writes cannot edit the schema's text.
  TSQLConnection writer(nullptr);
  writer.SetReadOnly(false);
  writer.SetDatabaseName(Path);
  writer.ExecuteDirect(QStringLiteral("PRAGMA writable_schema = ON"));
  EXPECT_THROW(writer.ExecuteDirect(QStringLiteral("UPDATE sqlite_master SET sql = 'junk'")),
               EDatabaseError);
  EXPECT_EQ(Failure(QStringLiteral("SELECT name FROM t ORDER BY id")), QString());
  EXPECT_EQ(Query.Fields(0)->AsString(), QStringLiteral("one"));
}

// A file is read through read calls, never through a memory map (a mapped page another program
// cuts off would end the program with a signal), and a statement cannot map it either.
TEST_F(SqlLimits, TheFileIsNeverMapped) {
  EXPECT_EQ(Failure(QStringLiteral("PRAGMA mmap_size")), QString());
  EXPECT_EQ(Query.Fields(0)->AsLargeInt(), 0);
  EXPECT_EQ(Failure(QStringLiteral("PRAGMA mmap_size = 268435456")),
            QStringLiteral("not authorized"));
  EXPECT_EQ(Failure(QStringLiteral("PRAGMA mmap_size")), QString());
  EXPECT_EQ(Query.Fields(0)->AsLargeInt(), 0);
}

// Each failing statement says in one line what went wrong, without the driver's generic words.
TEST_F(SqlLimits, FailuresSayTheCauseInOneLine) {
  struct Case {
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"-- only a comment", "The SQL holds only comments, no statement"},
      {"/* a comment */ -- and another\n", "The SQL holds only comments, no statement"},
      {"   ", "SQL statement is empty"},
      {"SELEC 1", "near \"SELEC\": syntax error"},
      {"SELECT absent FROM t", "no such column: absent"},
      {"SELECT * FROM missing", "no such table: missing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Failure(QString::fromUtf8(c.sql)), QString::fromUtf8(c.message)) << c.sql;
}

}  // namespace
}  // namespace lxr
