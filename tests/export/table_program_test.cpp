// `lxreport table` over an SQLite query: every row, the group totals and the grand total land in
// the exported file with the right values.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <vector>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"
#include "tests/silent_listener.h"

namespace lxr::test {
namespace {

// Puts the "table" subcommand in front of the arguments, so the cases below list only what follows
// it.
TRun Table(const QStringList& args) {
  return Lxreport(QStringList{QStringLiteral("table")} + args);
}

// Sums and Grand are added up while the rows go in, so every test checks the program's totals
// against figures the fixture computed itself.
class TableProgram : public ::testing::Test {
 protected:
  // 1,000 sales in four regions; the amounts are whole numbers, so every total is exact.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Db = Dir.filePath(QStringLiteral("sales.db"));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
      db.setDatabaseName(Db);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral(
          "CREATE TABLE sales (id INTEGER PRIMARY KEY, region TEXT, amount INTEGER)")));
      // One transaction around the 1,000 inserts lets SQLite commit them once instead of once per
      // row.
      db.transaction();
      const char* regions[] = {"East", "North", "South", "West"};
      q.prepare(QStringLiteral("INSERT INTO sales (id, region, amount) VALUES (?, ?, ?)"));
      for (int i = 1; i <= 1000; ++i) {
        // (i * 7) % 4 cycles through all four indexes because 7 and 4 share no factor, so each
        // region gets 250 rows. For example, i = 1 gives 3 (West) and i = 2 gives 2 (South).
        const QString region = QString::fromLatin1(regions[(i * 7) % 4]);
        // Amounts run from 0 to 100. For example, i = 3 gives 111 % 101 = 10.
        const int amount = (i * 37) % 101;
        q.addBindValue(i);
        q.addBindValue(region);
        q.addBindValue(amount);
        ASSERT_TRUE(q.exec());
        // std::map keeps the regions sorted: East, North, South, West. That is the order ORDER BY
        // region prints the groups in, which the comparison of subtotals relies on.
        Sums[region] += amount;
        Grand += amount;
      }
      db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
  }
  QStringList Args(const QString& out) const {
    // ORDER BY region keeps each region's rows together, so --group Region finds four groups.
    // Amount=sum then gives one subtotal per group and a grand total.
    return {"--db",     Db,
            "--sql",    "SELECT region AS Region, amount AS Amount FROM sales ORDER BY region, id",
            "-o",       out,
            "--title",  "Sales by region, 100%",
            "--totals", "Amount=sum",
            "--group",  "Region"};
  }
  QTemporaryDir Dir;
  QString Db;
  std::map<QString, long> Sums;
  long Grand = 0;
};

TEST_F(TableProgram, CsvHoldsEveryRowAndTheRightTotals) {
  const QString out = Dir.filePath(QStringLiteral("sales.csv"));
  const TRun run = Table(Args(out));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  int rows = 0;
  QStringList subtotals;
  QString total;
  bool title = false;
  for (const QString& line : lines) {
    // The cells that hold text: where a text lands in the grid depends on its alignment.
    QStringList cells = line.split(QLatin1Char(';'));
    // Dropping the empty cells makes cells[0] the first text on the line, wherever alignment
    // placed it. For example, ";East;;42" becomes [East, 42].
    cells.removeAll(QString());
    // The title is looked for before the size check, because its line may hold a single cell.
    title = title || line.contains(QStringLiteral("Sales by region, 100%"));
    if (cells.size() < 2) continue;
    // Data rows are recognised by a first cell that is one of the four region names.
    if (Sums.count(cells[0])) ++rows;
    // Subtotals are collected in file order, so a group printed out of order fails the comparison.
    if (cells[0] == QStringLiteral("Subtotal")) subtotals << cells[1];
    if (cells[0] == QStringLiteral("Total")) total = cells[1];
  }
  EXPECT_TRUE(title);
  EXPECT_EQ(rows, 1000);
  QStringList expected;
  for (const auto& [region, sum] : Sums) expected << QStringLiteral("sum: %1").arg(sum);
  EXPECT_EQ(subtotals, expected);
  EXPECT_EQ(total, QStringLiteral("sum: %1").arg(Grand));
}

TEST_F(TableProgram, PdfShowsTheGroupTotalsAndTheGrandTotal) {
  // A missing tool fails the test. A build without a PDF filter is skipped further down instead,
  // recognised by its "No export format" message.
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  const QString out = Dir.filePath(QStringLiteral("sales.pdf"));
  const TRun run = Table(Args(out));
  if (run.Status != 0 && run.Err.contains(QStringLiteral("No export format")))
    GTEST_SKIP() << "no PDF export filter in this build";
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString text =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
  for (const auto& [region, sum] : Sums)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Subtotal\\s+sum: %1\\b").arg(sum))
                    .match(text)
                    .hasMatch())
        << region.toStdString() << " " << sum;
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("Total\\s+sum: %1\\b").arg(Grand)).match(text).hasMatch());
}

// Without an output file the table opens in the preview window, pictured here offscreen.
TEST_F(TableProgram, PreviewShowsThePrintedTable) {
  QStringList args = Args(QString());
  // Args(QString()) still holds "-o" and an empty path, so both are removed to leave no output
  // file.
  args.remove(args.indexOf(QStringLiteral("-o")), 2);
  for (const QStringList& extra : {QStringList{"--preview", "--screenshot", Dir.filePath("a.png")},
                                   QStringList{"--screenshot", Dir.filePath("b.png")}}) {
    const TRun run = Table(args + extra);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QImage shot(extra.last());
    ASSERT_FALSE(shot.isNull());
    // A white page with the dark rows of the table on it.
    EXPECT_GT(shot.pixelColor(shot.width() / 2, shot.height() / 2).lightness(), 150);
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) dark += shot.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(dark, 500);
  }
  const QString pdf = Dir.filePath(QStringLiteral("x.pdf"));
  // A file and the preview are exclusive: either combination is refused with status 2.
  TRun run = Table(Args(pdf) + QStringList{"--preview"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("give one of them"))) << run.Err.toStdString();
  run = Table(Args(pdf) + QStringList{"--screenshot", Dir.filePath("c.png")});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("--screenshot"))) << run.Err.toStdString();
}

TEST_F(TableProgram, BadCommandLinesAreRefused) {
  const QString out = Dir.filePath(QStringLiteral("x.csv"));
  struct Case {
    QStringList Args;
    const char* Says;
    int Status;
  } cases[] = {
      {{"--db", Db, "-o", out}, "no query", 2},
      {{"--db", Db, "--sql", "SELECT * FROM sales", "-o", out, "--totals", "amount=median"},
       "unknown total",
       2},
      {{"--db", Db, "--sql", "SELECT * FROM sales", "-o", out, "--totals", "a+b=sum"},
       "not a plain column name",
       2},
      {{"--db", Db, "--sql", "SELECT * FROM sales", "-o", out, "--group", "nothere"},
       "no printable column 'nothere'",
       1},
      {{"--db", Db, "--sql", "SELECT * FROM nothere", "-o", out}, "Query:", 1},
      {{"--db", Db, "--sql", "SELECT * FROM sales", "-o", Dir.filePath("x.nope")},
       "No export format",
       1},
  };
  // Status 2 marks errors in the arguments themselves. Status 1 marks those found only after the
  // database is opened, such as an unknown group column, a failing query or an unknown export
  // format.
  for (const Case& c : cases) {
    const TRun run = Table(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Says;
    EXPECT_TRUE(run.Err.contains(QLatin1String(c.Says))) << run.Err.toStdString();
  }
}

// A word pdftotext finds and its box on the page.
struct TWordBox {
  // Pages count from 1, because the counter is raised at each page tag before that page's words
  // are read.
  int Page = 0;
  QString Text;
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

std::vector<TWordBox> PdfWords(const QString& pdf) {
  const QString html =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // The alternation matches either a page start or a whole word element. Groups 1 to 4 are xMin,
  // yMin, xMax and yMax, and group 5 is the word's text.
  static const QRegularExpression item(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  std::vector<TWordBox> words;
  int page = 0;
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // A page match captures only "<page ", so its coordinate groups are empty and it only advances
    // the page count.
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return words;
}

// Every pair of words on a page whose boxes overlap (by more than a rounding error).
QStringList OverlappingWords(const std::vector<TWordBox>& words) {
  QStringList found;
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = i + 1; j < words.size(); ++j) {
      const TWordBox& a = words[i];
      const TWordBox& b = words[j];
      // dx and dy are the lengths the two boxes share along each axis, positive only when the
      // spans intersect. For example, x spans 10 to 20 and 19.8 to 30 give dx = 0.2, under 0.5, so
      // they are not reported.
      const double dx = std::min(a.X1, b.X1) - std::max(a.X0, b.X0);
      const double dy = std::min(a.Y1, b.Y1) - std::max(a.Y0, b.Y0);
      if (a.Page == b.Page && dx > 0.5 && dy > 0.5)
        found << a.Text + QStringLiteral(" / ") + b.Text;
    }
  return found;
}

// The cells of a CSV file that hold text, line by line.
std::vector<QStringList> CsvCells(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<QStringList> lines;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
    QStringList cells = line.split(QLatin1Char(';'));
    // Empty cells are dropped, and lines with no text at all are left out of the result.
    cells.removeAll(QString());
    if (!cells.isEmpty()) lines.push_back(cells);
  }
  return lines;
}

// A total's cell: the word of its kind, then its value.
bool IsTotal(const QString& cell) {
  // The match is anchored at the start, so only a cell that begins with a kind followed by ": "
  // counts as a total.
  static const QRegularExpression total(QStringLiteral("^(count|sum|avg|min|max): "));
  return total.match(cell).hasMatch();
}

// Short values under long column names, a Null among the amounts, and several totals of one
// column: nothing prints over anything else, and every total stands on a line of its own that
// names its kind.
class TableLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Db = Dir.filePath(QStringLiteral("t.db"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("l"));
    db.setDatabaseName(Db);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (a TEXT, b TEXT, c REAL, g TEXT)")));
    // Group x holds Al 1 and Bo NULL. Group y holds Cy -3, Di 2.5 and Ed 10.
    ASSERT_TRUE(q.exec(
        QStringLiteral("INSERT INTO t VALUES ('Al', 'Ro', 1, 'x'), ('Bo', 'Ba', NULL, 'x'), "
                       "('Cy', 'Ka', -3, 'y'), ('Di', 'Li', 2.5, 'y'), ('Ed', 'Ul', 10, 'y')")));
    db.close();
    // Replacing db releases the last handle, so removeDatabase finds the connection unused.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("l"));
  }
  TRun Run(const QString& out, const QString& totals, const QString& group = QString()) {
    QStringList args = {"--db",
                        Db,
                        "--sql",
                        "SELECT g AS Grp, a AS CustomerName, b AS CustomerCity, c AS Amount "
                        "FROM t ORDER BY g, a",
                        "-o",
                        out,
                        "--totals",
                        totals};
    // An empty group means no --group at all, so the totals cover the whole table.
    if (!group.isEmpty()) args << "--group" << group;
    return Table(args);
  }
  QTemporaryDir Dir;
  QString Db;
};

TEST_F(TableLayout, TitlesAndTotalsNeverPrintOverEachOther) {
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  struct Case {
    const char* Totals;
    const char* Group;
  } cases[] = {
      {"Amount=count,Amount=sum,Amount=avg,Amount=min,Amount=max", ""},
      {"Amount=sum,Amount=max", "Grp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Totals);
    const QString pdf = Dir.filePath(QStringLiteral("t.pdf"));
    const TRun run = Run(pdf, QLatin1String(c.Totals), QLatin1String(c.Group));
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const std::vector<TWordBox> words = PdfWords(pdf);
    QStringList texts;
    for (const TWordBox& w : words) texts << w.Text;
    // The column names are far longer than values such as 'Al', so they overlap their neighbours
    // if columns are sized by values alone.
    for (const char* title : {"CustomerName", "CustomerCity", "Amount"})
      EXPECT_TRUE(texts.contains(QLatin1String(title))) << title;
    // "max:" as a word of its own shows that the kind was printed before the value.
    EXPECT_TRUE(texts.contains(QStringLiteral("max:"))) << texts.join(' ').toStdString();
    EXPECT_EQ(OverlappingWords(words), QStringList());
  }
}

// count takes every record, Null too, as a running count does; the average, lowest and highest
// leave the Null out. Each value has its own line in the CSV file, after the word of its kind.
TEST_F(TableLayout, EveryTotalHasALineOfItsOwnNamingItsKind) {
  const QString csv = Dir.filePath(QStringLiteral("t.csv"));
  TRun run = Run(csv, QStringLiteral("Amount=count,Amount=sum,Amount=avg,Amount=min,Amount=max"));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QStringList totals;
  for (const QStringList& cells : CsvCells(csv))
    for (const QString& cell : cells)
      if (IsTotal(cell)) totals << cell;
  // count 5 includes Bo's Null. sum = 1 - 3 + 2.5 + 10 = 10.5, avg = 10.5 / 4 = 2.625 with the
  // Null left out, min -3 and max 10.
  EXPECT_EQ(totals, (QStringList{"count: 5", "sum: 10.5", "avg: 2.625", "min: -3", "max: 10"}));

  run = Run(csv, QStringLiteral("Amount=sum,Amount=max"), QStringLiteral("Grp"));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  totals.clear();
  for (const QStringList& cells : CsvCells(csv))
    for (const QString& cell : cells)
      if (IsTotal(cell)) totals << cell;
  // Group x gives sum 1 and max 1, with the Null ignored. Group y gives sum -3 + 2.5 + 10 = 9.5
  // and max 10. The grand totals follow: sum 10.5 and max 10.
  EXPECT_EQ(totals,
            (QStringList{"sum: 1", "max: 1", "sum: 9.5", "max: 10", "sum: 10.5", "max: 10"}));
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as an empty array, so a deleted database would differ from
  // the snapshot.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table only reads its database: statements that would change it, or make another file,
// fail with the cause and leave every byte as it was.
TEST_F(TableProgram, TheDatabaseIsOnlyRead) {
  // A byte-for-byte snapshot, compared after all the statements have run.
  const QByteArray before = FileBytes(Db);
  const QString out = Dir.filePath(QStringLiteral("x.csv"));
  const QString other = Dir.filePath(QStringLiteral("other.db"));
  struct Case {
    QString Sql;
    const char* Says;
  } cases[] = {
      {QStringLiteral("DELETE FROM sales"), "readonly"},
      {QStringLiteral("UPDATE sales SET amount = 0 RETURNING amount"), "readonly"},
      {QStringLiteral("DELETE FROM sales RETURNING *"), "readonly"},
      {QStringLiteral("ATTACH '%1' AS other").arg(other), "unable to open"},
      {QStringLiteral("VACUUM INTO '%1'").arg(other), "VACUUM writes"},
      {QStringLiteral("SELECT 1; DELETE FROM sales"), "one command only"},
  };
  for (const Case& c : cases) {
    const TRun run = Table({"--db", Db, "--sql", c.Sql, "-o", out});
    EXPECT_EQ(run.Status, 1) << c.Sql.toStdString();
    // Causes are matched regardless of case, since the messages may come from SQLite as well as
    // from the program.
    EXPECT_TRUE(run.Err.contains(QLatin1String(c.Says), Qt::CaseInsensitive))
        << run.Err.toStdString();
  }
  // Neither ATTACH nor VACUUM INTO may have created the other file.
  EXPECT_FALSE(QFileInfo::exists(other));
  EXPECT_EQ(FileBytes(Db), before);
}

// A query that never ends, or a server that never answers, ends the run in bounded time.
TEST_F(TableProgram, TheTimeoutBoundsTheRun) {
  const QString out = Dir.filePath(QStringLiteral("x.csv"));
  QElapsedTimer clock;
  clock.start();
  // The recursive query has no stopping condition, so only the one-second timeout can end it.
  TRun run = Table({"--db", Db, "--timeout", "1", "-o", out, "--sql",
                    "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) "
                    "SELECT count(*) AS n FROM r"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.contains(
      QLatin1String("Query: the statement did not finish within the timeout of 1 s")))
      << run.Err.toStdString();
  // The run may take 5 s beyond the 1 s timeout for starting and stopping the program.
  EXPECT_LT(clock.elapsed(), (1 + 5) * 1000);

  const TSilentListener silent;
  clock.restart();
  // The connection goes to the silent listener's port, and the run must end with "Cannot open
  // database" within 15 s under a 2 s timeout.
  run = Table({"--db", QStringLiteral("postgresql://lxr@127.0.0.1:%1/postgres").arg(silent.Port()),
               "--sql", "SELECT 1 AS n", "--timeout", "2", "-o", out});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.contains(QLatin1String("Cannot open database"))) << run.Err.toStdString();
  EXPECT_LT(clock.elapsed(), 15000);

  // Zero, a negative number and a non-number are refused, and so is 86401, one past the 86,400
  // seconds of a day.
  for (const char* bad : {"0", "-3", "ten", "86401"}) {
    run = Table({"--db", Db, "--sql", "SELECT 1", "--timeout", bad, "-o", out});
    EXPECT_EQ(run.Status, 2) << bad;
    EXPECT_TRUE(run.Err.contains(QLatin1String("--timeout expects seconds"))) << bad;
  }
}

}  // namespace
}  // namespace lxr::test
