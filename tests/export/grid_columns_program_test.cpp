// One report column is one column of the exported table: the demo reports' amounts exported as
// CSV sum to their total, and a table printed from a query reads back as its records, both as
// python3's csv module reads them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <vector>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// The rows of a ";"-separated file as python3's csv module reads them, one JSON list a line.
QStringList CsvRows(const QString& path) {
  const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in csv.reader(f, delimiter=';'):\n"
      "        print(json.dumps(row))\n");
  return RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path})
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The sum of the "Amount" column over the rows that begin with a whole number (an order
// number) and hold at least four cells: the detail rows, not the totals. A ".csv" file is read
// by python3's csv module, an ".xls" worksheet by xlrd (numbers there are numbers).
QString AmountOfDetailRows(const QString& path) {
  const QString script = QStringLiteral(
      "import csv, re, sys\n"
      "def rows():\n"
      "    if sys.argv[1].endswith('.xls'):\n"
      "        import xlrd\n"
      "        sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "        return [sheet.row_values(i) for i in range(sheet.nrows)]\n"
      "    return list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), "
      "delimiter=';'))\n"
      "def text(c):\n"
      "    return ('%d' % c if c == int(c) else repr(c)) if isinstance(c, float) else c.strip()\n"
      "def number(c):\n"
      "    return c if isinstance(c, float) else float(c.replace(',', ''))\n"
      "rows = rows()\n"
      "col = next(r.index(c) for r in rows for c in r if text(c).lower() == 'amount')\n"
      "total = 0\n"
      "for r in rows:\n"
      "    cells = [text(c) for c in r if text(c)]\n"
      "    if len(cells) >= 4 and re.fullmatch(r'\\d+', cells[0]) and col < len(r):\n"
      "        total += round(number(r[col]) * 100)\n"
      "print('%d.%02d' % divmod(total, 100))\n");
  const QString python =
      path.endsWith(QLatin1String(".xls")) ? PythonWithXlrd() : QStringLiteral("python3");
  EXPECT_FALSE(python.isEmpty()) << "no python3 with xlrd";
  return RunTool(python, {QStringLiteral("-c"), script, path}).trimmed();
}

// The demo database's total of a demo's query, in cents as text.
QString SqlTotal(const QString& sql) {
  QString result;
  {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid_total"));
    db.setDatabaseName(QStringLiteral(LXR_DEMO_DB));
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT CAST(ROUND(SUM(Amount) * 100) AS INTEGER) FROM (") +
                       sql + QLatin1Char(')')));
    EXPECT_TRUE(q.next());
    const qint64 cents = q.value(0).toLongLong();
    result = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("grid_total"));
  return result;
}

// The SQL of the query a template carries: the lines of its "SQL.Strings" list, joined by
// blanks, as the component text quotes them.
QString TemplateSql(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  const qsizetype from = text.indexOf(QStringLiteral("SQL.Strings = ("));
  if (from < 0) return QString();
  QStringList lines;
  static const QRegularExpression quoted(QStringLiteral("'((?:[^']|'')*)'(\\))?"));
  auto match = quoted.globalMatch(text, from);
  while (match.hasNext()) {
    const QRegularExpressionMatch m = match.next();
    lines << m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (m.capturedLength(2) > 0) break;  // the list's closing parenthesis
  }
  return lines.join(QLatin1Char(' '));
}

class GridColumnsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(HaveTools({"python3"}));
  }
  QTemporaryDir Dir;
};

TEST_F(GridColumnsProgram, DemoAmountsSumToTheReportTotal) {
  // Every demo with amounts, run on its own queries as `lxreport demo` runs it, and the
  // benchmark's template, which carries none, on the query the benchmark gives it.
  QFile list(QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QStringLiteral("demos.txt")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  struct TDemo {
    QString Name;
    QString Sql;
    bool Given;  // the query goes on the command line
  };
  std::vector<TDemo> demos;
  for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
    const QString name = line.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('#'))) continue;
    demos.push_back(
        {name, TemplateSql(QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(name)), false});
  }
  demos.push_back({QStringLiteral("orders.lxr"),
                   QStringLiteral("SELECT o.id AS id, c.name AS customer, o.order_date AS ordered, "
                                  "p.name AS item, o.quantity AS qty, o.quantity * p.price AS "
                                  "amount FROM orders o JOIN customers c ON c.id = o.customer_id "
                                  "JOIN products p ON p.id = o.product_id ORDER BY customer, id"),
                   true});
  int checked = 0;
  for (const TDemo& demo : demos) {
    if (!demo.Sql.contains(QStringLiteral(" AS Amount"), Qt::CaseInsensitive)) continue;
    SCOPED_TRACE(demo.Name.toStdString());
    for (const char* format : {".csv", ".xls"}) {
      SCOPED_TRACE(format);
      const QString out = Dir.filePath(demo.Name + QLatin1String(format));
      QStringList args{"export", QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(demo.Name),
                       "--db",   LXR_DEMO_DB,
                       "-o",     out};
      if (demo.Given) args << "--dataset" << QStringLiteral("Orders=") + demo.Sql;
      const TRun run = Lxreport(args);
      ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
      EXPECT_EQ(AmountOfDetailRows(out), SqlTotal(demo.Sql));
    }
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST_F(GridColumnsProgram, TableOfAThousandRowsReadsBackAsItsRecords) {
  // Right-aligned ids of one to four digits beside codes that start right after them: each
  // record is its four cells, with nothing glued and nothing moved.
  const QString out = Dir.filePath(QStringLiteral("t.csv"));
  const TRun run = Lxreport(
      {"table", "--db", LXR_DEMO_DB, "--sql",
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
       "SELECT i AS id, printf('G%d', i % 7) AS code, 'Name ' || i AS name, i * 1.25 AS amount "
       "FROM n",
       "-o", out});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QStringList rows = CsvRows(out);
  int records = 0;
  for (const QString& row : rows) {
    if (!row.startsWith(QStringLiteral("[\"")) || row.startsWith(QStringLiteral("[\"\""))) continue;
    const QString first = row.section(QLatin1Char('"'), 1, 1);
    bool number = false;
    const int id = first.toInt(&number);
    if (!number) continue;
    ++records;
    const QString expected = QStringLiteral("[\"%1\", \"G%2\", \"Name %1\", \"%3\"]")
                                 .arg(id)
                                 .arg(id % 7)
                                 .arg(QString::number(id * 1.25));
    EXPECT_EQ(row, expected);
  }
  EXPECT_EQ(records, 1000);
  EXPECT_TRUE(rows.contains(QStringLiteral("[\"id\", \"code\", \"name\", \"amount\"]")))
      << rows.mid(0, 3).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace lxr::test
