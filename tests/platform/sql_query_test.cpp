// SQL connection and query over a real SQLite file.
#include "platform/data/sql_query.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/sysutils.h"
#include "platform/data/sql_scan.h"
#include "tests/platform/qstring_printer.h"
#include "tests/platform/sql_refusal.h"

namespace lxr {
namespace {

class SqlQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    conn.SetDatabaseName(NewDatabase(QStringLiteral("test.db")));
    conn.SetReadOnly(false);  // the tests fill their databases through it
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

TEST_F(SqlQueryTest, TextColumnsShowAsWideAsTheirLongestValueWithinTheirSize) {
  Exec(QStringLiteral("CREATE TABLE t (name VARCHAR(40), code CHAR(2), note TEXT, "
                      "description VARCHAR(5), empty VARCHAR(30), n INTEGER)"));
  Exec(QStringLiteral("INSERT INTO t VALUES ('Desk lamp', 'ab', 'a longer note here', 'x', NULL, "
                      "1)"));
  Exec(QStringLiteral("INSERT INTO t VALUES ('Chair', 'cd', 'short', 'yy', NULL, 2)"));
  OpenSql(QStringLiteral("SELECT * FROM t"));
  const struct {
    const char* Field;
    int Size, DisplayWidth;
  } cases[] = {
      {"name", 40, 9},          // the longest value, not the declared 40
      {"code", 2, 2},           // the name is longer than the size: the size holds
      {"note", 18, 18},         // TEXT: as wide as its longest value, as its size
      {"description", 5, 5},    // the name is longer than every value: up to the size
      {"empty", 30, 5},         // no values: the name's width
      {"n", 0, 10},             // numbers keep the width of their type
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    TField* f = query.FieldByName(QString::fromLatin1(c.Field));
    EXPECT_EQ(f->Size(), c.Size);
    EXPECT_EQ(f->DisplayWidth(), c.DisplayWidth);
  }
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
      EXPECT_EQ(e.Field(), QStringLiteral("v")) << e.what();
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.value))) << e.what();
    }
    EXPECT_FALSE(query.Active()) << c.type;
  }
}

// Dates and times kept as text read in the ISO forms, with any fraction of a second, and in the
// forms of the user's locale; no time zone takes part.
TEST_F(SqlQueryTest, StoredDateFormsRead) {
  TFormatSettingsGuard guard(TFormatSettings::Default());
  Exec(QStringLiteral("CREATE TABLE t (id INTEGER, d DATE, tm TIME, dt DATETIME)"));
  const struct {
    const char *d, *tm, *dt;
    TDateTime date, time, dateTime;
  } rows[] = {
      {"2024-01-31", "12:30", "2024-01-31T12:30:15", EncodeDate(2024, 1, 31),
       EncodeTime(12, 30, 0, 0), EncodeDateTime(2024, 1, 31, 12, 30, 15, 0)},
      {"2024-01-31 23:59", "12:30:00.5", "2024-03-31 02:30:00.123456", EncodeDate(2024, 1, 31),
       EncodeTime(12, 30, 0, 500), EncodeDateTime(2024, 3, 31, 2, 30, 0, 123)},
      {"1/31/2024", "3:45 PM", "12/24/2024 6:00 PM", EncodeDate(2024, 1, 31),
       EncodeTime(15, 45, 0, 0), EncodeDateTime(2024, 12, 24, 18, 0, 0, 0)},
      {" 0001-01-01 ", "00:00", "9999-12-31 23:59:59.999", EncodeDate(1, 1, 1), 0,
       EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)},
  };
  int id = 0;
  for (const auto& r : rows)
    Exec(QStringLiteral("INSERT INTO t VALUES (%1, '%2', '%3', '%4')")
             .arg(++id)
             .arg(QLatin1String(r.d), QLatin1String(r.tm), QLatin1String(r.dt)));
  Exec(QStringLiteral("INSERT INTO t VALUES (99, NULL, '', ' ')"));
  OpenSql(QStringLiteral("SELECT d, tm, dt FROM t ORDER BY id"));
  for (const auto& r : rows) {
    EXPECT_EQ(query.Fields(0)->AsDateTime(), r.date) << r.d;
    EXPECT_EQ(query.Fields(1)->AsDateTime(), r.time) << r.tm;
    EXPECT_EQ(query.Fields(2)->AsDateTime(), r.dateTime) << r.dt;
    query.Next();
  }
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(query.Fields(c)->IsNull()) << c;
}

// An integer column is Integer unless a value needs 64 bits; a float past 32 bits in an Integer
// column is an error, as writing it into an Integer field would be.
TEST_F(SqlQueryTest, IntegerColumnsWidenOnlyForWideIntegers) {
  Exec(QStringLiteral("CREATE TABLE t (id INTEGER, small INTEGER, wide INTEGER, bad INTEGER)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (1, 5, 5, 5)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (2, '12', 5000000000, '7')"));
  Exec(QStringLiteral("INSERT INTO t VALUES (3, 2.5, '-6000000000', NULL)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (4, NULL, NULL, 99999999999.5)"));
  OpenSql(QStringLiteral("SELECT small, wide FROM t ORDER BY id"));
  EXPECT_EQ(query.Fields(0)->DataType(), ftInteger);
  EXPECT_EQ(query.Fields(1)->DataType(), ftLargeint);
  const Variant small[] = {Variant(5), Variant(12), Variant(2), Variant::Null()};
  const Variant wide[] = {Variant::FromInt64(5), Variant::FromInt64(5000000000LL),
                          Variant::FromInt64(-6000000000LL), Variant::Null()};
  for (int r = 0; r < 4; ++r) {
    EXPECT_TRUE(query.Fields(0)->Value().Identical(small[r])) << r;
    EXPECT_TRUE(query.Fields(1)->Value().Identical(wide[r])) << r;
    query.Next();
  }
  try {
    OpenSql(QStringLiteral("SELECT bad FROM t ORDER BY id"));
    ADD_FAILURE() << "read 99999999999.5 as an integer";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Field(), QStringLiteral("bad")) << e.what();
    EXPECT_TRUE(e.Message().startsWith(QLatin1String("'99999999999"))) << e.what();
  }
}

// Many records of every kind read back as they were written, Nulls included.
TEST_F(SqlQueryTest, ManyRecordsReadBackExactly) {
  Exec(QStringLiteral(
      "CREATE TABLE t (id INTEGER, name TEXT, day DATE, price DECIMAL(10,2), ok BOOLEAN)"));
  conn.ExecuteDirect(QStringLiteral("BEGIN"));
  for (int i = 0; i < 5000; ++i)
    Exec(QStringLiteral("INSERT INTO t VALUES (%1, %2, %3, %4, %5)")
             .arg(i)
             .arg(i % 7 == 0 ? QStringLiteral("NULL") : QStringLiteral("'name %1 ü'").arg(i % 300))
             .arg(i % 11 == 0 ? QStringLiteral("NULL")
                              : QStringLiteral("'%1'").arg(
                                    QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate)))
             .arg(i % 13 == 0 ? QStringLiteral("NULL") : QString::number(i / 100.0, 'f', 2))
             .arg(i % 2));
  conn.ExecuteDirect(QStringLiteral("COMMIT"));
  OpenSql(QStringLiteral("SELECT * FROM t ORDER BY id"));
  ASSERT_EQ(query.RecordCount(), 5000);
  EXPECT_EQ(query.Fields(1)->Size(), 10);
  for (int i = 0; !query.Eof(); ++i, query.Next()) {
    ASSERT_EQ(query.Fields(0)->AsInteger(), i);
    ASSERT_EQ(query.Fields(1)->IsNull(), i % 7 == 0) << i;
    if (i % 7 != 0) {
      ASSERT_EQ(query.Fields(1)->AsString(), QStringLiteral("name %1 ü").arg(i % 300));
    }
    ASSERT_EQ(query.Fields(2)->IsNull(), i % 11 == 0) << i;
    if (i % 11 != 0) {
      ASSERT_EQ(query.Fields(2)->AsDateTime(), EncodeDate(2020, 1, 1) + i);
    }
    ASSERT_EQ(query.Fields(3)->IsNull(), i % 13 == 0) << i;
    if (i % 13 != 0) {
      ASSERT_EQ(query.Fields(3)->AsCurrency(), Currency::FromScaled(i * 100));
    }
    ASSERT_EQ(query.Fields(4)->AsBoolean(), i % 2 == 1);
  }
  query.First();
  query.MoveBy(4321);
  const TBookmark mark = query.GetBookmark();
  query.Last();
  query.GotoBookmark(mark);
  EXPECT_EQ(query.RecNo(), 4322);
  EXPECT_EQ(query.Fields(0)->AsInteger(), 4321);
}

// Every text reads as Qt's own driver reads it, whether the file keeps UTF-8 or UTF-16 and
// whether the text is plain ASCII or not: into a text column, and as a date kept as text
// (padded past any short buffer).
TEST_F(SqlQueryTest, TextsReadAsTheDriverReadsThem) {
  TFormatSettingsGuard guard(TFormatSettings::Default());
  const QString padding(70, QLatin1Char(' '));
  const QString texts[] = {QStringLiteral("plain"), QString(), QStringLiteral("caf\u00e9"),
                           QStringLiteral("\u4e2d\u6587 \U0001F600"), QStringLiteral("x").repeated(300),
                           QStringLiteral("tab\tand\nnewline")};
  for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
    SCOPED_TRACE(encoding);
    conn.Close();
    conn.SetDatabaseName(NewDatabase(QStringLiteral("%1.db").arg(QLatin1String(encoding))));
    Exec(QStringLiteral("PRAGMA encoding = '%1'").arg(QLatin1String(encoding)));
    Exec(QStringLiteral("CREATE TABLE t (id INTEGER, s TEXT, d DATE)"));
    int id = 0;
    for (const QString& t : texts) {
      ++id;
      Exec(QStringLiteral("INSERT INTO t VALUES (%1, '%2', '%3')")
               .arg(id)
               .arg(t, padding + QStringLiteral("2024-02-%1").arg(id, 2, 10, QLatin1Char('0')) +
                           padding));
    }
    // Bytes that are no UTF-8, and a NUL inside a text.
    Exec(QStringLiteral("INSERT INTO t VALUES (%1, CAST(x'41ff42' AS TEXT), '2024-03-01'), "
                        "(%2, CAST(x'610062' AS TEXT), '2024-03-02')")
             .arg(id + 1)
             .arg(id + 2));
    id += 2;
    OpenSql(QStringLiteral("SELECT s, d FROM t ORDER BY id"));
    QSqlDatabase db = QSqlDatabase::database(conn.ConnectionName(), false);
    QSqlQuery driver(db);
    ASSERT_TRUE(driver.exec(QStringLiteral("SELECT s FROM t ORDER BY id")));
    int row = 0;
    for (; driver.next() && !query.Eof(); query.Next(), ++row) {
      EXPECT_EQ(query.Fields(0)->AsString(), driver.value(0).toString()) << row;
      EXPECT_EQ(query.Fields(1)->AsDateTime(),
                row < int(std::size(texts)) ? EncodeDate(2024, 2, row + 1)
                                            : EncodeDate(2024, 3, row - int(std::size(texts)) + 1))
          << row;
    }
    EXPECT_EQ(row, id);
    EXPECT_TRUE(query.Eof());
    query.First();
    EXPECT_EQ(query.Fields(0)->AsString(), QStringLiteral("plain"));
    query.Close();
  }
  // A long text that is no date names itself whole.
  Exec(QStringLiteral("INSERT INTO t VALUES (0, '', '%1')").arg(QStringLiteral("no date ").repeated(12)));
  try {
    OpenSql(QStringLiteral("SELECT d FROM t"));
    ADD_FAILURE() << "read " << query.RecordCount() << " rows";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'%1'").arg(QStringLiteral("no date ").repeated(12))))
        << e.Message().toStdString();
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
      EXPECT_EQ(e.FileName(), path) << e.what();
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
    EXPECT_EQ(e.Field(), QStringLiteral("b"));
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

// The rows come in whole: the first once, none of an empty result, every text as SQLite hands
// it out (characters beyond 16 bits, bytes that are no UTF-8), and a row that fails on the way
// fails the query instead of ending it early.
TEST_F(SqlQueryTest, EveryRowOnceEveryTextAsStoredAndAFailingRowFails) {
  Exec(QStringLiteral("CREATE TABLE t (id INTEGER, s TEXT, r REAL, v)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (1, 'Grüße 😀', 0.1, 7), (2, CAST(x'41ff42' AS TEXT), "
                      "-2.5e300, 'x'), (3, '', 3, x''), (-9223372036854775807 - 1, 'ok', NULL, "
                      "2.5)"));
  OpenSql(QStringLiteral("SELECT * FROM t WHERE id > 0 ORDER BY id"));
  ASSERT_EQ(query.RecordCount(), 3);
  QStringList texts;
  for (; !query.Eof(); query.Next()) texts << query.Fields(1)->AsString();
  EXPECT_EQ(texts, QStringList({QStringLiteral("Grüße 😀"), QStringLiteral("A\uFFFDB"), QString()}));
  query.First();
  EXPECT_EQ(query.Fields(0)->AsInteger(), 1);
  EXPECT_EQ(query.Fields(2)->AsFloat(), 0.1);
  query.Next();
  EXPECT_EQ(query.Fields(2)->AsFloat(), -2.5e300);
  EXPECT_EQ(query.Fields(3)->DataType(), ftBlob);  // an integer, a text and bytes
  query.Close();
  OpenSql(QStringLiteral("SELECT id FROM t WHERE id = 1"));
  EXPECT_EQ(query.RecordCount(), 1);
  query.Close();
  OpenSql(QStringLiteral("SELECT id FROM t WHERE id > 100"));
  EXPECT_EQ(query.RecordCount(), 0);
  query.Close();
  // abs() of the lowest integer overflows on the last row.
  try {
    OpenSql(QStringLiteral("SELECT abs(id) FROM t"));
    ADD_FAILURE() << "read " << query.RecordCount() << " rows";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("integer overflow"))) << e.Message().toStdString();
  }
  EXPECT_FALSE(query.Active());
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

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A connection reads only, unless told to write: no statement changes the file or makes another.
TEST_F(SqlQueryTest, ConnectionsOnlyReadUnlessToldToWrite) {
  Exec(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (1, 'one'), (2, 'two')"));
  conn.Close();
  const QString file = conn.DatabaseName();
  const QByteArray before = FileBytes(file);
  ASSERT_FALSE(before.isEmpty());

  TSQLConnection reader(nullptr);
  EXPECT_TRUE(reader.ReadOnly());
  reader.SetDatabaseName(file);
  TSQLQuery q(nullptr);
  q.SetConnection(&reader);
  const QString attached = dir.filePath(QStringLiteral("attached.db"));
  const QString copy = dir.filePath(QStringLiteral("copy.db"));
  const std::initializer_list<TRefusal> refusals = {
      {QStringLiteral("DELETE FROM t"), "readonly"},
      {QStringLiteral("UPDATE t SET a = 5"), "readonly"},
      {QStringLiteral("INSERT INTO t VALUES (3, 'three')"), "readonly"},
      {QStringLiteral("DROP TABLE t"), "readonly"},
      {QStringLiteral("CREATE TABLE u (x)"), "readonly"},
      {QStringLiteral("ATTACH DATABASE '%1' AS other").arg(attached), "unable to open"},
      {QStringLiteral("/* copy */ vacuum INTO '%1'").arg(copy), "VACUUM writes"},
      {QStringLiteral("SELECT 1; DELETE FROM t"), "one command only"},
  };
  ExpectRefused(q, refusals);
  for (const TRefusal& r : refusals)
    EXPECT_THROW(reader.ExecuteDirect(r.Sql), EDatabaseError) << r.Sql.toStdString();
  EXPECT_FALSE(QFileInfo::exists(attached));
  EXPECT_FALSE(QFileInfo::exists(copy));
  q.SQL()->SetText(QStringLiteral("SELECT a, b FROM t WHERE b LIKE '%;%' OR a > 0 ORDER BY a"));
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  q.Close();
  reader.Close();
  EXPECT_EQ(FileBytes(file), before);

  // Told to write, the same statements do.
  reader.SetReadOnly(false);
  reader.ExecuteDirect(QStringLiteral("DELETE FROM t WHERE a = 1"));
  q.SQL()->SetText(QStringLiteral("SELECT a FROM t"));
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_NE(FileBytes(file), before);
}

TEST(SqlStatements, OneCommandOrSeveral) {
  struct Case {
    const char* Sql;
    bool Several;
  } cases[] = {
      {"SELECT 1", false},
      {"SELECT 1;", false},
      {"SELECT 1 ; ;  \n", false},
      {"SELECT 1; -- done\n", false},
      {"SELECT 1; /* done */", false},
      {"SELECT ';' AS a, \"x;y\" FROM t", false},
      {"SELECT 'it''s; here' -- a; comment\n FROM t", false},
      {"SELECT 1; SELECT 2", true},
      {"SELECT 1;DELETE FROM t", true},
      {"SELECT 1 -- x\r; DELETE FROM t", true},  // a comment ends at a carriage return too
      {"SELECT 1 /* a */; DELETE FROM t /* b */", true},
      // Where dialects disagree about quotes and comments, every ';' counts.
      {"SELECT E'\\''; DELETE FROM t; SELECT ''", true},
      {"SELECT E'\\';'", true},
      {"SELECT $$;$$", true},
      {"SELECT 1 --x'\n; DELETE FROM t; --'", true},
      {"SELECT 1 # x'\n; DELETE FROM t; #'", true},
      {"SELECT 1 /*! ; DELETE FROM t */", true},
      {"SELECT 1 --x';'", true},
      {"SELECT 1 --\xA0x'\n; DELETE FROM t; --'", true},  // a blank only some read as one
  };
  for (const Case& c : cases)
    EXPECT_EQ(HoldsSeveralCommands(QString::fromLatin1(c.Sql)), c.Several) << c.Sql;
}

TEST(SqlConnectionSettings, TimeoutIsBoundedAndBothSettingsStream) {
  TSQLConnection c(nullptr);
  EXPECT_EQ(c.Timeout(), TSQLConnection::kDefaultTimeout);
  for (int bad : {0, -1, TSQLConnection::kMaxTimeout + 1}) {
    try {
      c.SetTimeout(bad);
      ADD_FAILURE() << bad;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Field(), QStringLiteral("Timeout"));
      EXPECT_TRUE(e.Message().contains(QString::number(bad))) << e.what();
    }
  }
  EXPECT_EQ(c.Timeout(), TSQLConnection::kDefaultTimeout);
  c.SetName(QStringLiteral("Db"));
  EXPECT_FALSE(ComponentToText(&c).contains("ReadOnly"));
  c.SetTimeout(5);
  c.SetReadOnly(false);
  const QByteArray text = ComponentToText(&c);
  EXPECT_TRUE(text.contains("ReadOnly = False")) << text.constData();
  EXPECT_TRUE(text.contains("Timeout = 5")) << text.constData();
  TSQLConnection back(nullptr);
  ReadComponentText(text, &back);
  EXPECT_FALSE(back.ReadOnly());
  EXPECT_EQ(back.Timeout(), 5);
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

TEST_F(SqlQueryTest, ReadingItsOwnTextBackOpensOnceThroughItsConnection) {
  // Every run of the statement leaves a row behind.
  Exec(QStringLiteral("CREATE TABLE runs (n INTEGER)"));
  auto runs = [&] {
    OpenSql(QStringLiteral("SELECT COUNT(*) AS c FROM runs"));
    const int n = query.Fields(0)->AsInteger();
    query.Close();
    return n;
  };
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form1"));
  auto* c = new TSQLConnection(&form);
  c->SetName(QStringLiteral("Conn1"));
  c->SetDatabaseName(dir.filePath(QStringLiteral("test.db")));
  c->SetReadOnly(false);  // its runs are counted by what they write
  auto* q = new TSQLQuery(&form);
  q->SetName(QStringLiteral("Q1"));
  q->SetConnection(c);
  q->SQL()->SetText(QStringLiteral("INSERT INTO runs VALUES (1) RETURNING n"));
  q->Open();
  ASSERT_EQ(runs(), 1);
  const QByteArray text = ComponentToText(q);
  EXPECT_TRUE(text.contains("Connection = Form1.Conn1")) << text.constData();
  EXPECT_TRUE(text.contains("Active = True")) << text.constData();

  q->Close();
  ReadComponentText(text, q);
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(q->Connection(), c);
  EXPECT_EQ(runs(), 2);
  // Also when the connection could be found elsewhere, nothing but the query itself runs.
  RegisterGlobalComponent(&form);
  q->Close();
  ReadComponentText(text, q);
  UnRegisterGlobalComponent(&form);
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(runs(), 3);
}

// A template saved while its query was open, read where the program binds the connection
// afterwards: the query loads closed instead of failing the read, and opens once bound.
TEST_F(SqlQueryTest, AQueryStoredOpenWithoutItsConnectionLoadsClosed) {
  Exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
  Exec(QStringLiteral("INSERT INTO t VALUES (7)"));
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form1"));
  auto* q = new TSQLQuery(&form);
  q->SetName(QStringLiteral("Orders"));
  ReadComponentText(QByteArrayLiteral("object Orders: TSQLQuery\n"
                                      "  SQL.Strings = (\n    'SELECT a FROM t')\n"
                                      "  Active = True\nend\n"),
                    q);
  EXPECT_FALSE(q->Active());
  q->SetConnection(query.Connection());
  q->Open();
  EXPECT_EQ(q->Fields(0)->AsInteger(), 7);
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
