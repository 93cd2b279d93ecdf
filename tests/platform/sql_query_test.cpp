// SQL connection and query over a real SQLite file.
#include "platform/data/sql_query.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

class SqlQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    conn.SetDatabaseName(NewDatabase(QStringLiteral("test.db")));
    query.SetConnection(&conn);
  }
  // An empty file is an empty SQLite database; a connection never makes one up itself.
  QString NewDatabase(const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    return path;
  }
  void Exec(const QString& sql) { conn.ExecuteDirect(sql); }
  void OpenSql(const QString& sql) {
    query.SQL()->SetText(sql);
    query.Open();
  }

  QTemporaryDir dir;
  TSQLConnection conn{nullptr};
  TSQLQuery query{nullptr};
};

TEST(SqlDeclaredTypes, MapToFieldTypes) {
  struct Case {
    const char* declared;
    TFieldType type;
    int size;
  };
  const Case cases[] = {
      {"INTEGER", ftInteger, 0},   {"int", ftInteger, 0},        {"SMALLINT", ftInteger, 0},
      {"BIGINT", ftInteger, 0},    {"REAL", ftFloat, 0},         {"DOUBLE", ftFloat, 0},
      {"FLOAT", ftFloat, 0},       {"NUMERIC", ftFloat, 0},      {"DECIMAL(10,2)", ftCurrency, 0},
      {"MONEY", ftCurrency, 0},    {"TEXT", ftString, 0},        {"VARCHAR(40)", ftString, 40},
      {"char( 3 )", ftString, 3},  {"DATE", ftDate, 0},          {"TIME", ftTime, 0},
      {"DATETIME", ftDateTime, 0}, {"TIMESTAMP", ftDateTime, 0}, {"BOOLEAN", ftBoolean, 0},
      {"BLOB", ftBlob, 0},         {"", ftUnknown, 0},           {"GEOMETRY", ftUnknown, 0},
  };
  for (const Case& c : cases) {
    int size = -1;
    EXPECT_EQ(FieldTypeFromDeclaredType(QString::fromLatin1(c.declared), size), c.type)
        << c.declared;
    EXPECT_EQ(size, c.size) << c.declared;
  }
}

TEST(SqlParams, NamesOutsideQuotesAndComments) {
  const QString sql = QStringLiteral(
      "SELECT ':no', \"a:b\", x::int FROM t -- :nor\n WHERE a = :A AND b = :b /* :nope */ OR c = "
      ":a");
  EXPECT_EQ(ParamNamesOf(sql), QStringList({"A", "b"}));
  QStringList order;
  EXPECT_EQ(PositionalSql(sql, order),
            QStringLiteral("SELECT ':no', \"a:b\", x::int FROM t -- :nor\n WHERE a = ? AND b = ? "
                           "/* :nope */ OR c = ?"));
  EXPECT_EQ(order, QStringList({"A", "b", "a"}));
}

TEST_F(SqlQueryTest, ColumnTypesValuesAndNulls) {
  Exec(QStringLiteral(
      "CREATE TABLE t (i INTEGER, big BIGINT, r REAL, n NUMERIC, m DECIMAL(10,2), s TEXT, "
      "v VARCHAR(12), c CHAR(3), d DATE, tm TIME, dt DATETIME, ts TIMESTAMP, b BOOLEAN, bl BLOB)"));
  Exec(QStringLiteral(
      "INSERT INTO t VALUES (1, 5000000000, 1.5, 2.25, 12.34, 'hello there', 'abc', 'xyz', "
      "'2024-01-31', '12:30:00', '2024-01-31 12:30:00', '2024-01-31T08:15:00', 1, x'00ff10')"));
  Exec(
      QStringLiteral("INSERT INTO t VALUES (NULL, 7, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "NULL, NULL, NULL, NULL, 0, NULL)"));
  OpenSql(QStringLiteral("SELECT * FROM t"));
  struct Expect {
    const char* name;
    TFieldType type;
    int size;
  };
  const Expect expected[] = {
      {"i", ftInteger, 0},  {"big", ftLargeint, 0}, {"r", ftFloat, 0},     {"n", ftFloat, 0},
      {"m", ftCurrency, 0}, {"s", ftString, 11},    {"v", ftString, 12},   {"c", ftString, 3},
      {"d", ftDate, 0},     {"tm", ftTime, 0},      {"dt", ftDateTime, 0}, {"ts", ftDateTime, 0},
      {"b", ftBoolean, 0},  {"bl", ftBlob, 0},
  };
  ASSERT_EQ(query.FieldCount(), int(std::size(expected)));
  for (int i = 0; i < query.FieldCount(); ++i) {
    TField* f = query.Fields(i);
    EXPECT_EQ(f->FieldName(), QString::fromLatin1(expected[i].name));
    EXPECT_EQ(f->DataType(), expected[i].type) << expected[i].name;
    if (f->DataType() == ftString) {
      EXPECT_EQ(f->Size(), expected[i].size) << expected[i].name;
    }
  }
  EXPECT_EQ(query.RecordCount(), 2);
  auto F = [&](const char* n) { return query.FieldByName(QString::fromLatin1(n)); };
  EXPECT_EQ(F("i")->Value().VarType(), varInteger);
  EXPECT_EQ(F("i")->AsInteger(), 1);
  EXPECT_EQ(F("big")->AsLargeInt(), 5000000000LL);
  EXPECT_DOUBLE_EQ(F("r")->AsFloat(), 1.5);
  EXPECT_EQ(F("m")->Value().VarType(), varCurrency);
  EXPECT_EQ(F("m")->AsCurrency(), Currency::FromScaled(123400));
  EXPECT_EQ(F("s")->AsString(), QStringLiteral("hello there"));
  EXPECT_EQ(F("d")->Value().VarType(), varDate);
  EXPECT_EQ(F("d")->AsDateTime(), EncodeDate(2024, 1, 31));
  EXPECT_DOUBLE_EQ(F("tm")->AsDateTime(), EncodeTime(12, 30, 0, 0));
  EXPECT_DOUBLE_EQ(F("dt")->AsDateTime(), EncodeDateTime(2024, 1, 31, 12, 30, 0, 0));
  EXPECT_DOUBLE_EQ(F("ts")->AsDateTime(), EncodeDateTime(2024, 1, 31, 8, 15, 0, 0));
  EXPECT_EQ(F("b")->Value().VarType(), varBoolean);
  EXPECT_TRUE(F("b")->AsBoolean());
  EXPECT_EQ(F("bl")->AsBytes(), QByteArray("\x00\xff\x10", 3));
  query.Next();
  for (const char* n : {"i", "r", "n", "m", "s", "v", "c", "d", "tm", "dt", "ts", "bl"})
    EXPECT_TRUE(F(n)->Value().IsNull()) << n;
  EXPECT_EQ(F("big")->AsLargeInt(), 7);
  EXPECT_FALSE(F("b")->AsBoolean());
  // Default fields go away on closing.
  query.Close();
  EXPECT_EQ(query.FieldCount(), 0);
}

TEST_F(SqlQueryTest, ExpressionsAreTypedByTheirValues) {
  OpenSql(QStringLiteral("SELECT 1 + 2 AS a, 1.5 * 2 AS b, 'x' || 'y' AS c, NULL AS d"));
  EXPECT_EQ(query.FieldByName(QStringLiteral("a"))->DataType(), ftInteger);
  EXPECT_EQ(query.FieldByName(QStringLiteral("b"))->DataType(), ftFloat);
  EXPECT_EQ(query.FieldByName(QStringLiteral("c"))->DataType(), ftString);
  EXPECT_TRUE(query.FieldByName(QStringLiteral("d"))->IsNull());
}

// Text that some programs leave in a column for "no value" reads as no value wherever the
// column holds dates, times or numbers; in a text column it stays the text it is.
TEST_F(SqlQueryTest, BlankTextInDateTimeAndNumberColumnsReadsAsNull) {
  Exec(
      QStringLiteral("CREATE TABLE t (id INTEGER, d DATE, tm TIME, dt DATETIME, i INTEGER, r REAL, "
                     "m DECIMAL(10,2), s TEXT)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (1, '', '', '', '', '', '', '')"));
  Exec(QStringLiteral("INSERT INTO t VALUES (2, '  ', ' ', ' ', '   ', ' ', ' ', ' ')"));
  Exec(
      QStringLiteral("INSERT INTO t VALUES (3, '2024-01-31', '12:30:00', "
                     "'2024-01-31 12:30:00', 5, 1.5, 2.5, 'x')"));
  OpenSql(QStringLiteral("SELECT * FROM t ORDER BY id"));
  const char* const typed[] = {"d", "tm", "dt", "i", "r", "m"};
  const TFieldType types[] = {ftDate, ftTime, ftDateTime, ftInteger, ftFloat, ftCurrency};
  for (size_t i = 0; i < std::size(typed); ++i)
    EXPECT_EQ(query.FieldByName(QString::fromLatin1(typed[i]))->DataType(), types[i]) << typed[i];
  for (const QString& blank : {QString(), QStringLiteral(" ")}) {
    for (const char* n : typed)
      EXPECT_TRUE(query.FieldByName(QString::fromLatin1(n))->IsNull())
          << n << " row " << query.RecNo();
    EXPECT_FALSE(query.FieldByName(QStringLiteral("s"))->IsNull());
    EXPECT_EQ(query.FieldByName(QStringLiteral("s"))->AsString(), blank);
    query.Next();
  }
  EXPECT_EQ(query.FieldByName(QStringLiteral("d"))->AsDateTime(), EncodeDate(2024, 1, 31));
  EXPECT_EQ(query.FieldByName(QStringLiteral("i"))->AsInteger(), 5);
  EXPECT_EQ(query.FieldByName(QStringLiteral("m"))->AsCurrency(), Currency::FromScaled(25000));

  // A number field defined beforehand reads a blank text column the same way.
  query.Close();
  query.AddField(QStringLiteral("S"), ftFloat);
  OpenSql(QStringLiteral("SELECT s FROM t WHERE id < 3"));
  EXPECT_TRUE(query.Fields(0)->IsNull());
  query.Next();
  EXPECT_TRUE(query.Fields(0)->IsNull());
}

// Any other value that does not fit its column's type still fails the query, naming it.
TEST_F(SqlQueryTest, ValuesThatDoNotFitTheirColumnAreErrors) {
  struct Case {
    const char* type;
    const char* value;
  };
  const Case cases[] = {
      {"DATE", "yesterday"}, {"DATETIME", "2024-13-45 10:00"},
      {"TIME", "noon"},      {"INTEGER", "12abc"},
      {"REAL", "1.5.2"},     {"DECIMAL(10,2)", "ten"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString table = QStringLiteral("t%1").arg(++n);
    Exec(QStringLiteral("CREATE TABLE %1 (id INTEGER, v %2)").arg(table, QLatin1String(c.type)));
    Exec(QStringLiteral("INSERT INTO %1 VALUES (1, '%2')").arg(table, QLatin1String(c.value)));
    try {
      OpenSql(QStringLiteral("SELECT * FROM %1").arg(table));
      ADD_FAILURE() << c.type << " read '" << c.value << "'";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.value))) << e.what();
      EXPECT_TRUE(e.Message().contains(QLatin1String("field 'v'"))) << e.what();
    }
    EXPECT_FALSE(query.Active()) << c.type;
  }
}

// A report reads data: a database file that is not there is an error naming it, and no empty
// database appears in its place.
TEST_F(SqlQueryTest, MissingDatabaseFileIsAnError) {
  const QString missing = dir.filePath(QStringLiteral("absent.db"));
  const QString addresses[] = {missing, QStringLiteral("sqlite://") + missing,
                               QStringLiteral("file://") + missing, dir.path()};
  for (const QString& address : addresses) {
    TSQLConnection c(nullptr);
    c.SetDatabaseName(address);
    TSQLQuery q(nullptr);
    q.SetConnection(&c);
    q.SQL()->SetText(QStringLiteral("SELECT 1"));
    try {
      q.Open();
      ADD_FAILURE() << "opened " << address.toStdString();
    } catch (const EDatabaseError& e) {
      const QString path = address == dir.path() ? dir.path() : missing;
      EXPECT_TRUE(e.Message().contains(path)) << e.what();
    }
    EXPECT_FALSE(c.Connected());
  }
  EXPECT_FALSE(QFileInfo::exists(missing));

  // An existing database opens as before, and so does SQLite's in-memory one.
  Exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
  TSQLConnection memory(nullptr);
  memory.SetDatabaseName(QStringLiteral(":memory:"));
  memory.Open();
  EXPECT_TRUE(memory.Connected());
}

TEST_F(SqlQueryTest, ParametersStayData) {
  Exec(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, day DATE)"));
  const QStringList texts = {QStringLiteral("x'); DROP TABLE t; --"), QStringLiteral("O'Brien"),
                             QStringLiteral("a;b;c"), QStringLiteral("\"quoted\" :colon"),
                             QStringLiteral("")};
  query.SQL()->SetText(QStringLiteral("INSERT INTO t (id, name, day) VALUES (:id, :name, :day)"));
  ASSERT_EQ(query.ParamCount(), 3);
  for (int i = 0; i < texts.size(); ++i) {
    query.ParamByName(QStringLiteral("ID"))->SetAsInteger(i);
    query.ParamByName(QStringLiteral("name"))->SetAsString(texts[i]);
    query.ParamByName(QStringLiteral("day"))->SetAsDate(EncodeDate(2024, 2, 1 + i));
    EXPECT_EQ(query.ExecSQL(), 1);
  }
  query.ParamByName(QStringLiteral("id"))->SetAsInteger(99);
  query.ParamByName(QStringLiteral("name"))->Clear();
  query.ExecSQL();

  OpenSql(QStringLiteral("SELECT id, name, day FROM t WHERE id < :limit ORDER BY id"));
  query.Close();
  query.ParamByName(QStringLiteral("limit"))->SetAsInteger(100);
  query.Open();
  ASSERT_EQ(query.RecordCount(), texts.size() + 1);
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(query.Fields(1)->AsString(), texts[i]);
    EXPECT_EQ(query.Fields(2)->AsDateTime(), EncodeDate(2024, 2, 1 + i));
    query.Next();
  }
  EXPECT_TRUE(query.Fields(1)->IsNull());
  // The parameter text also finds its row back.
  query.SQL()->SetText(QStringLiteral("SELECT count(*) AS n FROM t WHERE name = :n"));
  query.ParamByName(QStringLiteral("n"))->SetAsString(texts[0]);
  query.Open();
  EXPECT_EQ(query.Fields(0)->AsInteger(), 1);
}

TEST_F(SqlQueryTest, ParamsFollowTheText) {
  query.SQL()->SetText(QStringLiteral("SELECT :a, :b"));
  query.ParamByName(QStringLiteral("a"))->SetAsInteger(5);
  query.SQL()->SetText(QStringLiteral("SELECT :a, :c"));
  EXPECT_EQ(query.ParamByName(QStringLiteral("a"))->Value(), Variant(5));
  EXPECT_EQ(query.Params()->FindParam(QStringLiteral("b")), nullptr);
  try {
    query.ParamByName(QStringLiteral("b"));
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Parameter 'b' not found"));
  }
}

TEST_F(SqlQueryTest, Errors) {
  EXPECT_THROW(OpenSql(QStringLiteral("SELEKT nonsense")), EDatabaseError);
  EXPECT_FALSE(query.Active());
  EXPECT_THROW(OpenSql(QStringLiteral("SELECT * FROM missing_table")), EDatabaseError);
  query.SQL()->Clear();
  EXPECT_THROW(query.Open(), EDatabaseError);

  TSQLConnection bad(nullptr);
  bad.SetDatabaseName(dir.filePath(QStringLiteral("no/such/folder/x.db")));
  EXPECT_THROW(bad.Open(), EDatabaseError);
  EXPECT_FALSE(bad.Connected());

  TSQLQuery loose(nullptr);
  loose.SQL()->SetText(QStringLiteral("SELECT 1"));
  EXPECT_THROW(loose.Open(), EDatabaseError);
}

TEST_F(SqlQueryTest, PasswordStaysSecret) {
  TSQLConnection pg(nullptr);
  pg.SetDatabaseName(QStringLiteral("postgresql://scott:tiger123@127.0.0.1:1/db"));
  EXPECT_EQ(pg.DriverName(), QStringLiteral("QPSQL"));
  EXPECT_EQ(pg.DisplayDatabaseName(), QStringLiteral("postgresql://scott@127.0.0.1:1/db"));
  pg.SetPassword(QStringLiteral("s3cret-pw"));
  try {
    pg.Open();
    ADD_FAILURE() << "connected to nothing";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Message().contains(QStringLiteral("tiger123"))) << e.what();
    EXPECT_FALSE(e.Message().contains(QStringLiteral("s3cret-pw"))) << e.what();
  }
  pg.SetName(QStringLiteral("Pg"));
  const QByteArray text = ComponentToText(&pg);
  EXPECT_FALSE(text.contains("s3cret-pw"));

  TSQLConnection odbc(nullptr);
  odbc.SetDatabaseName(QStringLiteral("odbc://MyDsn"));
  EXPECT_EQ(odbc.DriverName(), QStringLiteral("QODBC"));
  TSQLConnection my(nullptr);
  my.SetDatabaseName(QStringLiteral("mysql://u@h/db"));
  EXPECT_EQ(my.DriverName(), QStringLiteral("QMYSQL"));
  TSQLConnection odd(nullptr);
  odd.SetDatabaseName(QStringLiteral("gopher://h/db"));
  EXPECT_THROW(odd.Open(), EDatabaseError);
}

TEST_F(SqlQueryTest, ConnectionsAreSeparate) {
  TSQLConnection other(nullptr);
  other.SetDatabaseName(NewDatabase(QStringLiteral("other.db")));
  conn.Open();
  other.Open();
  EXPECT_NE(conn.ConnectionName(), other.ConnectionName());
  conn.Close();
  EXPECT_TRUE(QSqlDatabase::contains(other.ConnectionName()));
  EXPECT_FALSE(conn.Connected());
  other.Close();
  EXPECT_TRUE(other.ConnectionName().isEmpty());
}

TEST_F(SqlQueryTest, CursorBookmarksAndFreedConnection) {
  Exec(QStringLiteral("CREATE TABLE t (id INTEGER)"));
  for (int i = 1; i <= 4; ++i) Exec(QStringLiteral("INSERT INTO t VALUES (%1)").arg(i));
  OpenSql(QStringLiteral("SELECT id FROM t ORDER BY id"));
  query.Next();
  const TBookmark b = query.GetBookmark();
  query.Last();
  query.GotoBookmark(b);
  EXPECT_EQ(query.Fields(0)->AsInteger(), 2);
  EXPECT_THROW(query.Fields(0)->SetAsInteger(5), EDatabaseError);
  // Closing the connection closes its queries.
  conn.Close();
  EXPECT_FALSE(query.Active());
  {
    TSQLConnection temp(nullptr);
    temp.SetDatabaseName(dir.filePath(QStringLiteral("test.db")));
    query.SetConnection(&temp);
    query.Open();
  }
  EXPECT_EQ(query.Connection(), nullptr);
  EXPECT_FALSE(query.Active());
}

TEST_F(SqlQueryTest, DefinedFieldsBindByName) {
  Exec(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (3, '4.5')"));
  query.AddField(QStringLiteral("B"), ftFloat);
  OpenSql(QStringLiteral("SELECT a, b FROM t"));
  EXPECT_EQ(query.FieldCount(), 1);
  EXPECT_DOUBLE_EQ(query.Fields(0)->AsFloat(), 4.5);
  query.Close();
  query.AddField(QStringLiteral("Missing"), ftInteger);
  EXPECT_THROW(query.Open(), EDatabaseError);
}

TEST_F(SqlQueryTest, StreamsConnectionSqlAndParams) {
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form"));
  auto* c = new TSQLConnection(&form);
  c->SetName(QStringLiteral("Db"));
  c->SetDatabaseName(QStringLiteral("/data/x.db"));
  auto* q = new TSQLQuery(&form);
  q->SetName(QStringLiteral("Q"));
  q->SetConnection(c);
  q->SQL()->SetText(QStringLiteral("SELECT * FROM t WHERE a = :a"));
  q->ParamByName(QStringLiteral("a"))->SetAsInteger(3);
  const QByteArray text = ComponentToText(q);
  EXPECT_TRUE(text.contains("Connection = Form.Db")) << text.constData();
  EXPECT_TRUE(text.contains("Name = 'a'")) << text.constData();
  auto* back = new TSQLQuery(&form);
  back->SetName(QStringLiteral("Q2"));
  QByteArray renamed = text;
  renamed.replace("object Q:", "object Q2:");
  ReadComponentText(renamed, back);
  EXPECT_EQ(back->Connection(), c);
  EXPECT_EQ(back->SQL()->Text(), q->SQL()->Text());
  EXPECT_EQ(back->ParamByName(QStringLiteral("a"))->Value(), Variant(3));
}

QStringList gMessages;
void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
  gMessages << text;
}

TEST_F(SqlQueryTest, QtSqlStaysQuiet) {
  gMessages.clear();
  QtMessageHandler previous = qInstallMessageHandler(Collect);
  try {
    Exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    OpenSql(QStringLiteral("SELECT a FROM t"));
    EXPECT_THROW(OpenSql(QStringLiteral("SELECT nope FROM t")), EDatabaseError);
    query.SQL()->SetText(QStringLiteral("INSERT INTO t VALUES (:a)"));
    query.ExecSQL();
    conn.Close();
    TSQLConnection bad(nullptr);
    bad.SetDatabaseName(dir.filePath(QStringLiteral("missing/x.db")));
    EXPECT_THROW(bad.Open(), EDatabaseError);
  } catch (...) {
    qInstallMessageHandler(previous);
    throw;
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(gMessages.isEmpty()) << gMessages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SqlQueryTest, OpensOnlyInTheApplicationThread) {
  bool refused = false;
  std::thread worker([&] {
    try {
      conn.Open();
    } catch (const EDatabaseError&) {
      refused = true;
    }
  });
  worker.join();
  EXPECT_TRUE(refused);
  EXPECT_FALSE(conn.Connected());
  conn.Open();
  EXPECT_TRUE(conn.Connected());
}

}  // namespace
}  // namespace lxr
