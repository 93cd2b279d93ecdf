// `lxreport table --text` and `--csv`: a text file and a CSV file printed without a template and
// exported through the registry, read back from the files written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

class TableFileProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = Dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  static TRun Table(const QStringList& args) {
    return Lxreport(QStringList{QStringLiteral("table")} + args);
  }

  QTemporaryDir Dir;
};

TEST_F(TableFileProgram, TextFilePrintsEveryLineIntoThePdf) {
  ASSERT_TRUE(HaveTools({"pdftotext"})) << "pdftotext is not installed (scripts/install-deps)";
  QByteArray text;
  for (int i = 1; i <= 120; ++i)
    text += "row " + QByteArray::number(i) + " Smith & Sons\tdue " + QByteArray::number(i * 3) +
            (i % 2 ? "\r\n" : "\n");
  text += "the end";
  const QString out = Dir.filePath(QStringLiteral("text.pdf"));
  const TRun run = Table({"--text", Write("in.txt", text), "-o", out, "--title", "Ledger 50%"});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString raw =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
  // The tab became blanks up to its stop; the reader gives blanks as it sees fit.
  const QString pdf = raw.simplified();
  qsizetype from = 0;
  for (int i = 1; i <= 120; ++i) {
    const QString line = QStringLiteral("row %1 Smith & Sons due %2").arg(i).arg(i * 3);
    const qsizetype at = pdf.indexOf(line, from);
    ASSERT_GE(at, 0) << line.toStdString();
    from = at;
  }
  EXPECT_GT(pdf.indexOf(QStringLiteral("the end"), from), from);
  // The title heads every page.
  EXPECT_EQ(raw.count(QStringLiteral("Ledger 50%")), raw.count(QLatin1Char('\f')));
  EXPECT_GT(raw.count(QLatin1Char('\f')), 1);
}

TEST_F(TableFileProgram, CsvFilePrintsAsATableWithItsTitleRow) {
  QByteArray csv = "Name;Amount;Note\r\n";
  for (int i = 1; i <= 200; ++i)
    csv += "item" + QByteArray::number(i) + ";" + QByteArray::number(i * 5) + ";\"a; b \"\"" +
           QByteArray::number(i) + "\"\"\"\r\n";
  const QString out = Dir.filePath(QStringLiteral("table.csv"));
  const TRun run = Table({"--csv", Write("in.csv", csv), "-o", out});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  int rows = 0, titles = 0;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
    titles += line.contains(QStringLiteral("Name;Amount;Note"));
    const int n = rows + 1;
    if (line.contains(QStringLiteral("item%1;%2;\"a; b \"\"%1\"\"\"").arg(n).arg(n * 5))) ++rows;
  }
  EXPECT_EQ(rows, 200);
  EXPECT_GT(titles, 1);  // the title row repeats on every page
}

TEST_F(TableFileProgram, WithoutAnOutputFileThePreviewShowsTheFile) {
  const QString shot = Dir.filePath(QStringLiteral("shot.png"));
  const TRun run = Table({"--csv", Write("in.csv", "Name,Amount\nitem,5\n"), "--screenshot", shot});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QImage image(shot);
  ASSERT_FALSE(image.isNull());
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) dark += image.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 20);  // the page's title row and the one row of the table
}

TEST_F(TableFileProgram, FilesThatCannotBeReadAndBadCommandLinesAreRefused) {
  const QString out = Dir.filePath(QStringLiteral("x.pdf"));
  const QString missing = Dir.filePath(QStringLiteral("missing.txt"));
  const QString text = Write("a.txt", "a\n");
  // A pipe nobody writes to would hold the program; a device without end would fill the memory.
  const QString fifo = Dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  struct Case {
    QStringList Args;
    QString Says;
    int Status;
  } cases[] = {
      {{"--text", missing, "-o", out}, missing, 1},
      {{"--csv", Dir.path(), "-o", out}, Dir.path() + "\": it is a directory", 1},
      {{"--text", Dir.path(), "-o", out}, "it is a directory, not a regular file", 1},
      {{"--text", fifo, "-o", out}, fifo + "\": it is a named pipe", 1},
      {{"--csv", fifo, "-o", out}, "it is a named pipe, not a regular file", 1},
      {{"--text", "/dev/zero", "-o", out}, "it is a character device", 1},
      {{"--csv", Write("empty.csv", ""), "-o", out}, "holds no records", 1},
      {{"--text", text, "--csv", text, "-o", out}, "one file at a time", 2},
      {{"--text", text, "--preview", "-o", out}, "give one of them", 2},
      {{"--csv", text, "--oem", "-o", out}, "--oem is for text files", 2},
      {{"--text", text, "-o", Dir.filePath("x.nope")}, "No export format", 1},
  };
  for (const Case& c : cases) {
    const TRun run = Table(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Says.toStdString();
    EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
  }
}

// 31 million one-cell records, under the size limit of a file read: more cells than a grid
// holds, refused after a count, before any record is held (reading them all took a minute and a
// half and about 5 GB before).
TEST_F(TableFileProgram, ACsvFileOfTooManyCellsIsRefusedSoonAndSmall) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
  const QString csv = Dir.filePath(QStringLiteral("many.csv"));
  {
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block = QByteArray("1\n").repeated(1 << 20);
    for (int i = 0; i < 31; ++i) ASSERT_EQ(f.write(block), block.size());
  }
  QElapsedTimer clock;
  clock.start();
  const TRun run = Lxreport({"table", "--csv", csv, "-o", Dir.filePath(QStringLiteral("x.pdf"))},
                            TDisplay::None, {}, [] {
                              // The file's bytes, its text and the program: well under 1 GB.
                              rlimit limit{};
                              limit.rlim_cur = limit.rlim_max = rlim_t(1) << 30;
                              ::setrlimit(RLIMIT_AS, &limit);
                            });
  EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(QStringLiteral("more than a grid holds"))) << run.Err.toStdString();
  EXPECT_LT(clock.elapsed(), 30000);
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("x.pdf"))));
}

}  // namespace
}  // namespace lxr::test
