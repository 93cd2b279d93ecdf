// `lxreport table` without a file: the table opens in the preview window, pictured offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "tests/export/program_run.h"

namespace lxr::test {
namespace {

// Each test gets a fresh SQLite file in its own temporary folder: a table of 60 parts, 'part 0' to
// 'part 59', each with qty equal to its number.
class TablePreviewProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Db = Dir.filePath(QStringLiteral("parts.db"));
    {
      // The named connection "p" keeps this setup apart from the default connection. The inner
      // braces end db and q before removeDatabase runs, so Qt finds no handle still in use when
      // the connection is removed.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("p"));
      db.setDatabaseName(Db);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE parts (name TEXT, qty INTEGER)")));
      for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO parts VALUES ('part %1', %1)").arg(i)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("p"));
  }
  QStringList Args() const {
    // qty=sum adds a total of the qty column, 0 + 1 + ... + 59 = 1770, so the table ends in a
    // total row as well as its 60 data rows.
    return {"table", "--db", Db, "--sql", "SELECT name, qty FROM parts", "--totals", "qty=sum"};
  }
  QTemporaryDir Dir;
  QString Db;
};

TEST_F(TablePreviewProgram, PreviewShowsThePrintedTable) {
  // --preview, or no output file at all: both open the window.
  for (const QStringList& extra : {QStringList{"--preview", "--screenshot", Dir.filePath("a.png")},
                                   QStringList{"--screenshot", Dir.filePath("b.png")}}) {
    const TRun run = Lxreport(Args() + extra);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // Both lists end in the screenshot path, so each run's picture is read back from the path that
    // run was given.
    const QImage shot(extra.last());
    ASSERT_FALSE(shot.isNull());
    // A white page with the dark rows of the table on it.
    EXPECT_GT(shot.pixelColor(shot.width() / 2, shot.height() / 2).lightness(), 150);
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) dark += shot.pixelColor(x, y).lightness() < 80;
    // Sampling every second pixel in each direction looks at a quarter of the picture, and more
    // than 500 dark samples means the rows were really drawn.
    EXPECT_GT(dark, 500);
  }
}

TEST_F(TablePreviewProgram, PreviewAndAFileExcludeEachOther) {
  const QString pdf = Dir.filePath(QStringLiteral("x.pdf"));
  TRun run = Lxreport(Args() + QStringList{"--preview", "-o", pdf});
  // Status 2 is the refusal of a bad command line, given before any query runs.
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("give one of them"))) << run.Err.toStdString();
  // Without --preview, -o still rules out --screenshot, and the message names the option.
  run = Lxreport(Args() + QStringList{"-o", pdf, "--screenshot", Dir.filePath("c.png")});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("--screenshot"))) << run.Err.toStdString();
}

}  // namespace
}  // namespace lxr::test
