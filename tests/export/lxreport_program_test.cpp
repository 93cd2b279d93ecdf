// The lxreport program as a user runs it: exports of the demo templates, prepared-report files
// in and out, the format list, and one clear line with a non-zero status for every error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

QString Example(const char* name) {
  return QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QLatin1String(name));
}

const QString kLabels = QStringLiteral(
    "Customers=SELECT name AS Name, street AS Street, city AS City, "
    "country AS Country FROM customers ORDER BY name, id");

// Stderr without Qt's own notes about the runtime folder.
QStringList ErrorLines(const TRun& run) {
  QStringList lines;
  for (const QString& l : run.Err.split('\n', Qt::SkipEmptyParts))
    if (!l.startsWith(QStringLiteral("QStandardPaths:"))) lines << l;
  return lines;
}

class LxreportProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  QString Out(const char* name) const { return Dir.filePath(QLatin1String(name)); }
  QTemporaryDir Dir;
};

TEST_F(LxreportProgram, ErrorsAreOneClearLineAndANonZeroStatus) {
  QFile bad(Out("bad.lxr"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is not a report template\n");
  bad.close();
  const QString db = QStringLiteral(LXR_DEMO_DB);
  struct Case {
    const char* name;
    QStringList args;
    const char* says;  // part of the message
    int status;
  } cases[] = {
      {"missing database",
       {"export", Example("customer_labels.lxr"), "-o", Out("a.txt"), "--db", Out("none.db"),
        "--dataset", kLabels},
       "does not exist",
       1},
      {"bad template",
       {"export", Out("bad.lxr"), "-o", Out("a.txt"), "--db", db, "--dataset", kLabels},
       "",
       1},
      {"missing template",
       {"export", Out("none.lxr"), "-o", Out("a.txt"), "--db", db, "--dataset", kLabels},
       "none.lxr",
       1},
      {"bad SQL",
       {"export", Example("customer_labels.lxr"), "-o", Out("a.txt"), "--db", db, "--dataset",
        "Customers=SELECT nothing FROM nowhere"},
       "Customers",
       1},
      {"unknown format",
       {"export", Example("customer_labels.lxr"), "-o", Out("a.xyz"), "--db", db, "--dataset",
        kLabels},
       "xyz",
       1},
      {"dataset without the template's fields",
       {"export", Example("customer_labels.lxr"), "-o", Out("a.txt"), "--db", db, "--dataset",
        "Customers=SELECT 1 AS One"},
       "Name",
       1},
      {"dataset the template does not have",
       {"export", Example("customer_labels.lxr"), "-o", Out("a.txt"), "--db", db, "--dataset",
        "Others=SELECT 1 AS One"},
       "no dataset 'Others'",
       2},
      {"no database for the template's query",
       {"export", Example("customer_labels.lxr"), "-o", Out("a.txt")},
       "--db",
       1},
      {"no output", {"export", Example("customer_labels.lxr")}, "output", 2},
      {"unknown command", {"frobnicate"}, "usage", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun run = Lxreport(c.args);
    EXPECT_EQ(run.Status, c.status);
    const QStringList lines = ErrorLines(run);
    ASSERT_FALSE(lines.isEmpty());
    if (c.status == 1) {
      EXPECT_EQ(lines.size(), 1) << run.Err.toStdString();
    }
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("lxreport: ")) ||
                lines[0].startsWith(QStringLiteral("usage:")))
        << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String(c.says), Qt::CaseInsensitive))
        << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Out("a.txt")));
  }
}

TEST_F(LxreportProgram, HelpIsTheUsageOnStandardOutput) {
  const struct {
    QStringList Args;
    const char* FirstLine;  // how the usage starts
    int Forms;              // the command lines it shows
  } cases[] = {
      {{"--help"}, "usage: lxreport export TEMPLATE.lxr|REPORT.lrp", 9},
      {{"-h"}, "usage: lxreport export TEMPLATE.lxr|REPORT.lrp", 9},
      {{"help", "table"}, "usage: lxreport table --db DATABASE", 2},
      {{"export", "--help"}, "usage: lxreport export TEMPLATE.lxr|REPORT.lrp", 1},
      {{"table", "--help"}, "usage: lxreport table --db DATABASE", 2},
      {{"preview", Example("customer_labels.lxr"), "--help"}, "usage: lxreport preview", 1},
      {{"dump", "-h"}, "usage: lxreport dump TEMPLATE.lxr", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun run = Lxreport(c.Args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(ErrorLines(run), QStringList());
    EXPECT_TRUE(run.Out.startsWith(QLatin1String(c.FirstLine))) << run.Out.toStdString();
    EXPECT_EQ(run.Out.count(QRegularExpression(QStringLiteral("^(usage:|      ) lxreport "),
                                               QRegularExpression::MultilineOption)),
              c.Forms)
        << run.Out.toStdString();
  }
  // Every command that takes a time limit says so.
  for (const char* command : {"export", "print", "table"})
    EXPECT_TRUE(Lxreport({command, "--help"}).Out.contains("[--timeout SECONDS]")) << command;
}

TEST_F(LxreportProgram, AnUnknownCommandIsNamedBeforeTheUsage) {
  const TRun run = Lxreport({"exprot", Example("customer_labels.lxr"), "-o", Out("a.pdf")});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Out.isEmpty());
  const QStringList lines = ErrorLines(run);
  ASSERT_GE(lines.size(), 2) << run.Err.toStdString();
  EXPECT_EQ(lines[0], "lxreport: unknown command 'exprot'");
  EXPECT_TRUE(lines[1].startsWith("usage: lxreport export")) << lines[1].toStdString();
  EXPECT_FALSE(QFile::exists(Out("a.pdf")));
}

// A window nobody can see could never be closed: without a display the commands that show one
// end at once, before any database work, unless they are told to write a file instead.
TEST_F(LxreportProgram, WindowsWithoutADisplayAreRefusedAtOnce) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const struct {
    QStringList Args;
    const char* Says;
  } cases[] = {
      {{"preview", Example("customer_labels.lxr"), "--db", db, "--dataset", kLabels},
       "lxreport: preview shows a window and there is no display to show it on (set DISPLAY, or "
       "give --screenshot OUT.png)"},
      {{"table", "--db", db, "--sql", "SELECT name FROM customers"},
       "lxreport: table shows a window and there is no display to show it on (set DISPLAY, or "
       "give -o OUT.ext, or --screenshot OUT.png)"},
      {{"table", "--csv", Example("demos.txt"), "--preview"},
       "lxreport: table shows a window and there is no display to show it on (set DISPLAY, or "
       "give -o OUT.ext, or --screenshot OUT.png)"},
      {{"design", Example("orders_by_category.lxr"), "--db", db},
       "lxreport: design shows a window and there is no display to show it on (set DISPLAY, or "
       "give --screenshot OUT.png)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun run = Lxreport(c.Args, TDisplay::None);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ErrorLines(run), QStringList{QLatin1String(c.Says)});
  }
}

TEST_F(LxreportProgram, FormatsListsThePreparedFileAndTheFilters) {
  const TRun run = Lxreport({"formats"});
  EXPECT_EQ(run.Status, 0);
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("lrp")) << run.Out.toStdString();
  EXPECT_TRUE(lines[1].startsWith("txt")) << run.Out.toStdString();
  EXPECT_TRUE(lines[2].startsWith("csv")) << run.Out.toStdString();
}

TEST_F(LxreportProgram, PreparedFileConvertsToTheSameExport) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const QStringList source{Example("customer_labels.lxr"), "--db", db, "--dataset", kLabels};
  ASSERT_EQ(Lxreport(QStringList{"export"} << source << "-o" << Out("direct.csv")).Status, 0);
  ASSERT_EQ(Lxreport(QStringList{"export"} << source << "-o" << Out("labels.lrp")).Status, 0);
  ASSERT_EQ(Lxreport({"export", Out("labels.lrp"), "-o", Out("converted.csv")}).Status, 0);
  QFile direct(Out("direct.csv")), converted(Out("converted.csv"));
  ASSERT_TRUE(direct.open(QIODevice::ReadOnly));
  ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
  const QByteArray bytes = direct.readAll();
  EXPECT_TRUE(bytes.startsWith("Ada Andersen;Ada Ivanova\r\n")) << bytes.left(200).toStdString();
  EXPECT_EQ(bytes, converted.readAll());
}

TEST_F(LxreportProgram, PagesAndSeparateFiles) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const TRun run = Lxreport({"export", Example("customer_labels.lxr"), "-o", Out("l.txt"), "--db",
                             db, "--dataset", kLabels, "--pages", "2-3", "--separate"});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Out("l0_0.txt")));
  EXPECT_TRUE(QFile::exists(Out("l1_0.txt")));
  EXPECT_TRUE(QFile::exists(Out("l2_0.txt")));
  EXPECT_FALSE(QFile::exists(Out("l3_0.txt")));
}

TEST_F(LxreportProgram, PrintWritesTheChosenPagesAndCopiesThroughTheVirtualPrinter) {
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const QStringList source{
      Example("customer_labels.lxr"), "--db",    db,    "--dataset", kLabels, "--printer",
      "LXReport PDF Printer",         "--pages", "2,3", "--copies",  "2"};
  auto sheets = [](const QString& pdf) {
    QStringList pages = RunTool("pdftotext", {"-layout", pdf, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
  };
  TRun run = Lxreport(QStringList{"print"} << source << "--collate"
                                           << "-o" << Out("c.pdf"));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.startsWith("printed 2 of ")) << run.Out.toStdString();
  const QStringList collated = sheets(Out("c.pdf"));
  ASSERT_EQ(collated.size(), 4);
  EXPECT_NE(collated[0], collated[1]);
  EXPECT_EQ(collated[0], collated[2]);
  EXPECT_EQ(collated[1], collated[3]);

  run = Lxreport(QStringList{"print"} << source << "-o" << Out("u.pdf"));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  // More copies than a print makes are refused before a page is printed.
  QStringList many = source;
  many[many.indexOf("--copies") + 1] = "2000000000";
  run = Lxreport(QStringList{"print"} << many << "-o" << Out("many.pdf"));
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.contains("2000000000 copies are more than the 9999")) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Out("many.pdf")));
  EXPECT_EQ(sheets(Out("u.pdf")),
            QStringList({collated[0], collated[0], collated[1], collated[1]}));

  // The printed page 2 is the exported page 2.
  ASSERT_EQ(Lxreport({"export", Example("customer_labels.lxr"), "--db", db, "--dataset", kLabels,
                      "--pages", "2", "-o", Out("p2.txt")})
                .Status,
            0);
  QFile text(Out("p2.txt"));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QString first = QString::fromUtf8(text.readAll()).simplified().section(' ', 0, 1);
  EXPECT_TRUE(collated[0].simplified().startsWith(first)) << first.toStdString();

  run = Lxreport(QStringList{"print"} << Example("customer_labels.lxr") << "--printer"
                                      << "No Such Printer");
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(ErrorLines(run).value(0).contains("no printer named 'No Such Printer'"))
      << run.Err.toStdString();
}

TEST_F(LxreportProgram, PreviewScreenshotShowsTheFirstPage) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const TRun run = Lxreport({"preview", Example("customer_labels.lxr"), "--db", db, "--dataset",
                             kLabels, "--screenshot", Out("shot.png")});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QImage shot(Out("shot.png"));
  ASSERT_FALSE(shot.isNull());
  // The page is white with dark text, in the middle of the window.
  const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
  EXPECT_GT(middle.lightness(), 200);
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) dark += shot.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 500);
  EXPECT_EQ(Lxreport({"preview", Example("customer_labels.lxr"), "-o", Out("x.pdf")}).Status, 2);
}

// The text of each page of a PDF file.
// A screenshot without a window system says nothing on the side: the offscreen platform's note
// that it passes no window's size limits on is no concern of the user's.
TEST_F(LxreportProgram, ScreenshotsWithoutAWindowSystemPrintNothing) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const QStringList runs[] = {
      {"preview", Example("customer_labels.lxr"), "--db", db, "--dataset", kLabels},
      {"design", Example("customer_labels.lxr"), "--db", db},
      {"table", "--db", db, "--sql", "SELECT * FROM customers"},
  };
  for (const QStringList& args : runs) {
    SCOPED_TRACE(args.first().toStdString());
    QFile::remove(Out("quiet.png"));
    const TRun run = Lxreport(QStringList(args) << "--screenshot" << Out("quiet.png"));
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, QString());
    EXPECT_FALSE(QImage(Out("quiet.png")).isNull());
  }
}

QStringList PdfPageTexts(const QString& file) {
  const QString text = RunTool("pdftotext", {"-layout", file, "-"});
  QStringList pages = text.split('\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

TEST_F(LxreportProgram, PrintsOnASystemPrinterAsOnTheVirtualOne) {
  if (!HaveTools({"cupsd", "lpadmin", "pdftotext"})) FAIL() << "CUPS is not installed";
  // A scheduler of our own with one printer that keeps each job as a file.
  const QString cups = Out("cups");
  // The printer's back end runs as another user, which must reach the job folder.
  QFile::setPermissions(Dir.path(), QFile::permissions(Dir.path()) | QFileDevice::ExeOther);
  QProcess server;
  server.start(QStringLiteral(LXR_TEST_CUPS_SCRIPT), {"start", cups});
  ASSERT_TRUE(server.waitForFinished(60000));
  ASSERT_EQ(server.exitCode(), 0) << server.readAllStandardError().toStdString();
  const QString socket = QString::fromUtf8(server.readAllStandardOutput()).trimmed();
  struct TStop {
    QString Dir;
    ~TStop() { QProcess::execute(QStringLiteral(LXR_TEST_CUPS_SCRIPT), {"stop", Dir}); }
  } stop{cups};

  const QString db = QStringLiteral(LXR_DEMO_DB);
  const QStringList job = QStringList{"print",     Example("customer_labels.lxr"),
                                      "--db",      db,
                                      "--dataset", kLabels,
                                      "--pages",   "1,3",
                                      "--copies",  "2",
                                      "--collate"};
  // The tests see only the virtual printer unless told otherwise.
  const QStringList system{"CUPS_SERVER=" + socket, "LXR_PRINTER_BACKEND=system,virtual"};
  TRun run = Lxreport(job + QStringList{"--printer", "LXR-Test"}, TDisplay::None, system);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.startsWith("printed 2 of 11 pages on LXR-Test")) << run.Out.toStdString();
  run = Lxreport(job + QStringList{"-o", Out("virtual.pdf")}, TDisplay::None, system);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();

  // The scheduler hands the job to the printer a moment later.
  QString printed;
  WaitUntil([&] {
    const QStringList jobs = QDir(cups + "/out").entryList({"job-*.prn"});
    if (!jobs.isEmpty()) printed = cups + "/out/" + jobs.first();
    return !printed.isEmpty();
  });
  ASSERT_FALSE(printed.isEmpty()) << "no job reached the printer";
  const QStringList onPaper = PdfPageTexts(printed);
  const QStringList onVirtual = PdfPageTexts(Out("virtual.pdf"));
  ASSERT_EQ(onPaper.size(), 4);
  EXPECT_EQ(onPaper, onVirtual);
  // Collated: pages 1 and 3, then again.
  EXPECT_EQ(onPaper[0], onPaper[2]);
  EXPECT_NE(onPaper[0], onPaper[1]);
}

// A line of print: the rows from Top to Bottom holding ink, and its first and last inked column.
struct TInkLine {
  int Top, Bottom, Left, Right;
  double Middle() const { return (Top + Bottom) / 2.0; }
};

// The lines of print in the part of the picture from (X, Y), Width x Height; positions are
// relative to (X, Y).
QVector<TInkLine> InkLines(const QImage& image, int x0, int y0, int width, int height) {
  QVector<TInkLine> lines;
  TInkLine line{-1, -1, width, -1};
  for (int y = 0; y <= height; ++y) {
    int first = -1, last = -1;
    for (int x = 0; y < height && x < width; ++x)
      if (image.pixelColor(x0 + x, y0 + y).lightness() < 128) {
        if (first < 0) first = x;
        last = x;
      }
    if (first >= 0) {
      if (line.Top < 0) line.Top = y;
      line.Bottom = y;
      line.Left = std::min(line.Left, first);
      line.Right = std::max(line.Right, last);
    } else if (line.Top >= 0) {
      lines << line;
      line = TInkLine{-1, -1, width, -1};
    }
  }
  return lines;
}

TEST_F(LxreportProgram, OnAnXServerThePreviewShowsThePageAsItIsExported) {
  if (!HaveTools({"xvfb-run", "pdftoppm"})) FAIL() << "xvfb-run or pdftoppm is missing";
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const QStringList source{Example("orders_by_category.lxr"), "--db", db};
  // What the X server shows of the window.
  TRun run = Lxreport(QStringList{"preview"} << source << "--screenshot" << Out("shot.png"),
                      TDisplay::VirtualXServer);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QImage shot = QImage(Out("shot.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  run = Lxreport(QStringList{"export"} << source << "--pages"
                                       << "1"
                                       << "-o" << Out("p.pdf"));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();

  // The page is the white area across the middle of the window, below the tool bar.
  auto white = [&](int x, int y) { return shot.pixelColor(x, y).lightness() >= 250; };
  const int middle = shot.height() / 2;
  int left = 0;
  while (left < shot.width() && !white(left, middle)) ++left;
  int top = 40;
  while (top < middle && !white(left + 2, top)) ++top;
  // The top margin is blank across the page.
  int right = left;
  while (right + 1 < shot.width() && white(right + 1, top + 2)) ++right;
  const int width = right - left + 1;

  // The exported page drawn at the size the window shows it.
  RunTool("pdftoppm", {"-scale-to-x", QString::number(width), "-scale-to-y", "-1", "-png",
                       "-singlefile", Out("p.pdf"), Out("paper")});
  const QImage paper = QImage(Out("paper.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(paper.width(), width);
  // Fitted to the width, the page fills the window but for the frame and the scroll bar.
  EXPECT_GT(width, shot.width() * 9 / 10);
  int bottom = top;
  while (bottom + 1 < shot.height() && white(left + 2, bottom + 1)) ++bottom;
  const int shown = std::min(bottom - top, paper.height());

  // The same lines of print, each where the exported page has it: the window may scale the page
  // by a pixel or two more than its white area tells, so the scale is taken from the lines.
  const QVector<TInkLine> onScreen = InkLines(shot, left, top, width, shown);
  const QVector<TInkLine> printed = InkLines(paper, 0, 0, width, shown);
  ASSERT_GT(printed.size(), 40);
  ASSERT_EQ(onScreen.size(), printed.size());
  const double scale = (onScreen.last().Middle() - onScreen.first().Middle()) /
                       (printed.last().Middle() - printed.first().Middle());
  EXPECT_NEAR(scale, 1.0, 0.01);
  const double dy = onScreen.first().Middle() - printed.first().Middle() * scale;
  const double dx = onScreen.first().Left - printed.first().Left * scale;
  for (int i = 0; i < printed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(onScreen[i].Middle(), printed[i].Middle() * scale + dy, 2);
    EXPECT_NEAR(onScreen[i].Left, printed[i].Left * scale + dx, 3);
    EXPECT_NEAR(onScreen[i].Right, printed[i].Right * scale + dx, 3);
  }
}

TEST_F(LxreportProgram, ParametersComeFromTheCommandLineNeverFromADialog) {
  // The label sheet with a parameter that is always asked, printed before each name.
  QFile source(Example("customer_labels.lxr"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  QByteArray text = source.readAll();
  ASSERT_TRUE(text.contains("  DataSet = Customers\n"));
  ASSERT_TRUE(text.contains("Expression = 'Name'"));
  text.replace("  DataSet = Customers\n",
               "  DataSet = Customers\n  Parameters = <\n    item\n      Name = 'Heading'\n"
               "      ParameterMode = pmAskAlways\n    end>\n");
  text.replace("Expression = 'Name'", "Expression = 'Heading + Name'");
  QFile withParameter(Out("heading.lxr"));
  ASSERT_TRUE(withParameter.open(QIODevice::WriteOnly));
  withParameter.write(text);
  withParameter.close();
  const QStringList base{"export", Out("heading.lxr"),          "-o",        Out("h.csv"),
                         "--db",   QStringLiteral(LXR_DEMO_DB), "--dataset", kLabels};

  TRun run = Lxreport(base);
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.contains("--param Heading=")) << run.Err.toStdString();
  run = Lxreport(QStringList(base) << "--param"
                                   << "Other=1");
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.contains("no parameter 'Other'")) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Out("h.csv")));

  run = Lxreport(QStringList(base) << "--param"
                                   << "Heading=Dear ");
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile csv(Out("h.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_TRUE(csv.readAll().startsWith("Dear Ada Andersen;Dear Ada Ivanova\r\n"));
}

TEST_F(LxreportProgram, TableFormatsOfTheLabelSheet) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  for (const char* name : {"l.html", "l.xml", "l.xls", "l.wk1", "l.wq1"}) {
    const TRun run = Lxreport({"export", Example("customer_labels.lxr"), "-o", Out(name), "--db",
                               db, "--dataset", kLabels, "--pages", "1"});
    ASSERT_EQ(run.Status, 0) << name << ": " << run.Err.toStdString();
  }
  QFile html(Out("l.html"));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  EXPECT_TRUE(html.readAll().contains("><b>Ada Andersen</b></font></TD>"));
  if (HaveTools({"xmllint"})) {
    EXPECT_EQ(RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Out("l.xml")}), "");
  }
  if (HaveTools({"wks2csv"})) {
    for (const char* name : {"l.wk1", "l.wq1"})
      EXPECT_TRUE(RunTool(QStringLiteral("wks2csv"), {Out(name)})
                      .contains("\n\"Ada Andersen\",\"Ada Ivanova\"\n"))
          << name;
  }
  if (!HaveTools({"chromium"})) FAIL() << "Chromium is not installed";
  // The page in a browser: the table's borders and text darken a good part of the top left.
  const QString shot = Out("l.png");
  RunTool(QStringLiteral("chromium"),
          {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
           "--user-data-dir=" + Out("chromium"), "--screenshot=" + shot, "--window-size=800,600",
           "file://" + Out("l.html")},
          120000);
  QImage image(shot);
  ASSERT_FALSE(image.isNull());
  int dark = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 2000);
}

TEST_F(LxreportProgram, DemoWritesEveryTemplateInEveryFormat) {
  const TRun run =
      Lxreport({"demo", QStringLiteral(LXR_EXAMPLES_DIR), QStringLiteral(LXR_DEMO_DB), Dir.path()});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  for (const char* name : {"orders_by_category", "customer_labels", "customer_orders"})
    for (const char* ext : {"lrp", "txt", "csv", "html", "xml", "xls", "wk1", "wq1"}) {
      const QString file = Dir.filePath(QStringLiteral("%1.%2").arg(name, ext));
      EXPECT_GT(QFile(file).size(), 0) << file.toStdString();
    }
  QFile text(Dir.filePath("orders_by_category.txt"));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QString all = QString::fromUtf8(text.readAll());
  EXPECT_TRUE(all.contains("Page 1 of ")) << "page numbers";
  EXPECT_TRUE(all.contains("Total Accessories")) << "group sums";
  EXPECT_TRUE(all.contains("Grand total"));
}

TEST_F(LxreportProgram, TemplatesCarryTheirQueriesAndADatasetOptionOverridesThem) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  TRun run =
      Lxreport({"export", Example("orders_by_category.lxr"), "--db", db, "-o", Out("o.txt")});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile all(Out("o.txt"));
  ASSERT_TRUE(all.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(all.readAll());
  EXPECT_TRUE(text.contains("Total Accessories")) << text.left(400).toStdString();
  EXPECT_TRUE(text.contains("Grand total"));

  // The same dataset name on the command line replaces the template's SQL.
  run = Lxreport({"export", Example("orders_by_category.lxr"), "--db", db, "-o", Out("b.txt"),
                  "--dataset",
                  "Orders=SELECT p.category AS Category, o.id AS OrderId, c.name AS Customer, "
                  "p.name AS Product, o.quantity AS Quantity, o.quantity * p.price AS Amount "
                  "FROM orders o JOIN customers c ON c.id = o.customer_id JOIN products p ON "
                  "p.id = o.product_id WHERE p.category = 'Lighting' ORDER BY o.id"});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile lighting(Out("b.txt"));
  ASSERT_TRUE(lighting.open(QIODevice::ReadOnly));
  const QString lightingText = QString::fromUtf8(lighting.readAll());
  EXPECT_TRUE(lightingText.contains("Total Lighting")) << lightingText.left(400).toStdString();
  EXPECT_FALSE(lightingText.contains("Total Accessories"));

  // Without a database the template's query has nothing to run on: one line that says so.
  run = Lxreport({"export", Example("orders_by_category.lxr"), "-o", Out("n.txt")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err.split('\n', Qt::SkipEmptyParts).size(), 1) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("Orders") && run.Err.contains("--db")) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Out("n.txt")));
}

TEST_F(LxreportProgram, DemoTemplatesRepeatCaptionsAndOpenGroupHeadersOnEveryPage) {
  ASSERT_TRUE(HaveTools({"pdftotext"})) << "pdftotext (poppler-utils) is missing";
  const QString db = QStringLiteral(LXR_DEMO_DB);
  // The captions of each template; in the grouped list they stand in the page header, in the
  // customers' report in the group header, above the customer's orders.
  const struct {
    const char* name;
    QStringList captions;
    bool captionsInPageHeader;
  } cases[] = {
      {"orders_by_category.lxr", {"Order", "Customer", "Product", "Qty", "Amount"}, true},
      {"customer_orders.lxr", {"Order", "Date", "Product", "Qty", "Amount"}, false},
  };
  // A row: its order number first, its amount last.
  static const QRegularExpression detail(QStringLiteral("^\\s*\\d+\\s.*\\d\\.\\d\\d\\s*$"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = Out("captions.pdf");
    const TRun run = Lxreport({"export", Example(c.name), "--db", db, "-o", pdf});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_GE(pages.size(), 3);
    for (int page : {1, 2}) {
      SCOPED_TRACE(page + 1);
      const QStringList lines = pages[page].split('\n', Qt::SkipEmptyParts);
      const qsizetype captions =
          std::find_if(lines.begin(), lines.end(),
                       [&](const QString& l) {
                         return std::all_of(c.captions.begin(), c.captions.end(),
                                            [&](const QString& w) { return l.contains(w); });
                       }) -
          lines.begin();
      const qsizetype firstDetail =
          std::find_if(lines.begin(), lines.end(),
                       [&](const QString& l) { return detail.match(l).hasMatch(); }) -
          lines.begin();
      ASSERT_LT(firstDetail, lines.size()) << pages[page].left(600).toStdString();
      // The captions come before the first row; so does the header of the row's group: the
      // group that went on from the page before is announced again.
      EXPECT_LT(captions, firstDetail) << pages[page].left(600).toStdString();
      if (c.captionsInPageHeader)
        EXPECT_LT(captions + 1, firstDetail) << pages[page].left(600).toStdString();
      else
        EXPECT_GE(captions, 2) << pages[page].left(600).toStdString();
    }
  }
}

TEST_F(LxreportProgram, DemoWritesTheDemoReportsAndNothingElse) {
  const TRun run =
      Lxreport({"demo", QStringLiteral(LXR_EXAMPLES_DIR), QStringLiteral(LXR_DEMO_DB), Dir.path()});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Err, "");
  // Every file is a demo template's report in one format, or a picture of its HTML page
  // (a barcode), named after the page with its number.
  QStringList bases;
  QFile list(Example("demos.txt"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  for (const QString& line : QString::fromUtf8(list.readAll()).split('\n'))
    if (line.trimmed().endsWith(".lxr")) bases << line.trimmed().chopped(4);
  ASSERT_GE(bases.size(), 4);
  const QStringList written = QDir(Dir.path()).entryList(QDir::Files);
  EXPECT_GE(written.size(), bases.size() * 14);
  static const QRegularExpression htmlPicture(QStringLiteral("^(.+)_\\d+\\.bmp$"));
  for (const QString& file : written) {
    const QRegularExpressionMatch picture = htmlPicture.match(file);
    const QString base = picture.hasMatch() ? picture.captured(1) : file.section('.', 0, 0);
    EXPECT_TRUE(bases.contains(base)) << file.toStdString();
  }
  // What it says is the files it wrote, one line a template, and where they are.
  const QStringList said = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(said.size(), bases.size() + 1) << run.Out.toStdString();
  for (int i = 0; i < bases.size(); ++i)
    EXPECT_TRUE(said[i].startsWith(bases[i] + ".lrp ")) << said[i].toStdString();
}

TEST_F(LxreportProgram, AnErrorIsOneLineWhateverTheRuntimeFolder) {
  // No runtime folder, one that others may read, and one that is no folder at all: Qt would
  // note each on stderr before the error.
  QFile notAFolder(Out("file"));
  ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
  notAFolder.close();
  for (const QString& setting :
       {QStringLiteral("XDG_RUNTIME_DIR="), QStringLiteral("XDG_RUNTIME_DIR=/tmp"),
        "XDG_RUNTIME_DIR=" + Out("file")}) {
    SCOPED_TRACE(setting.toStdString());
    const TRun run =
        Lxreport({"export", Out("none.lxr"), "-o", Out("a.txt")}, TDisplay::None, {setting});
    EXPECT_EQ(run.Status, 1);
    const QStringList lines = run.Err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.Err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("lxreport: ") && lines[0].contains("none.lxr"))
        << run.Err.toStdString();
  }
}

TEST_F(LxreportProgram, OnASmallScreenThePreviewFitsWithItsIconsAndPageNavigator) {
  ASSERT_TRUE(HaveTools({"xvfb-run"})) << "xvfb-run (xvfb) is missing";
  const QString shotFile = QStringLiteral(LXR_TEST_SCREENSHOT_DIR "/preview-1024x768.png");
  QDir().mkpath(QStringLiteral(LXR_TEST_SCREENSHOT_DIR));
  QFile::remove(shotFile);
  const TRun run = Lxreport({"preview", Example("orders_by_category.lxr"), "--db",
                             QStringLiteral(LXR_DEMO_DB), "--screenshot", shotFile},
                            TDisplay::SmallXServer);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Err, "");
  const QImage shot = QImage(shotFile).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  // The whole window is on the screen.
  EXPECT_LE(shot.width(), 1024);
  EXPECT_LE(shot.height(), 768);
  EXPECT_GT(shot.height(), 600);

  // The tool bar along the top: a picture on every button (25 pixels apart from x = 3).
  for (int x :
       {3, 28, 53, 78, 109, 141, 166, 191, 394, 419, 451, 476, 501, 532, 557, 588, 613, 638}) {
    SCOPED_TRACE(x);
    EXPECT_GT(DrawnPixels(shot, QRect(x + 2, 5, 21, 21)), 20);
  }
  // The page navigator along the bottom: its four buttons and the page number box.
  const int navigator = shot.height() - 24;
  for (int x : {2, 24, 238, 260}) {
    SCOPED_TRACE(x);
    EXPECT_GT(DrawnPixels(shot, QRect(x + 1, navigator + 2, 20, 20)), 15);
  }
  const QRect numberBox(104, navigator + 4, 46, 16);
  int light = 0, dark = 0;
  for (int y = numberBox.top(); y <= numberBox.bottom(); ++y)
    for (int x = numberBox.left(); x <= numberBox.right(); ++x) {
      const int l = QColor(shot.pixel(x, y)).lightness();
      light += l > 230;
      dark += l < 100;
    }
  EXPECT_GT(light, numberBox.width() * numberBox.height() / 2) << "the page number box";
  EXPECT_GT(dark, 5) << "the page number in it";
}

TEST_F(LxreportProgram, ATemplatesQueriesOnlyRead) {
  // A copy of the demo database, which a template from elsewhere tries to change.
  const QString db = Out("copy.db");
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_DEMO_DB), db));
  QFile source(Example("customer_labels.lxr"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray original = source.readAll();
  const qsizetype from = original.indexOf("    SQL.Strings = (");
  const qsizetype to = original.indexOf("  end\n", from);
  ASSERT_GT(from, 0);
  ASSERT_GT(to, from);
  const struct {
    const char* name;
    QByteArray query;
  } cases[] = {
      {"another statement", "    SQL.Strings = (\n      'DELETE FROM customers')\n"},
      {"a second statement",
       "    SQL.Strings = (\n      'SELECT name AS Name FROM customers; DELETE FROM customers')\n"},
      {"opened while read",
       "    Active = True\n    Connection = Database\n"
       "    SQL.Strings = (\n      'DELETE FROM customers')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray text = original;
    text.replace(from, to - from, c.query);
    QFile changed(Out("changed.lxr"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(text);
    changed.close();
    const TRun run = Lxreport({"export", Out("changed.lxr"), "--db", db, "-o", Out("c.txt")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err.split('\n', Qt::SkipEmptyParts).size(), 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("Customers")) << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Out("c.txt")));
    // The designer opens it with that query closed, so that it can be mended, and says why once.
    const TRun designed =
        Lxreport({"design", Out("changed.lxr"), "--db", db, "--screenshot", Out("d.png")},
                 TDisplay::None, {QStringLiteral("XDG_CONFIG_HOME=") + Out("config")});
    EXPECT_EQ(designed.Status, 0) << designed.Err.toStdString();
    EXPECT_EQ(designed.Err.split('\n', Qt::SkipEmptyParts).size(), 1) << designed.Err.toStdString();
    EXPECT_TRUE(designed.Err.contains("Customers") && designed.Err.contains("stays closed"))
        << designed.Err.toStdString();
    EXPECT_FALSE(QImage(Out("d.png")).isNull());
  }
  // Every customer is still there: the labels come out as from the untouched database.
  TRun run = Lxreport({"export", Example("customer_labels.lxr"), "--db", db, "-o", Out("l.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile labels(Out("l.csv"));
  ASSERT_TRUE(labels.open(QIODevice::ReadOnly));
  EXPECT_TRUE(labels.readAll().startsWith("Ada Andersen;Ada Ivanova\r\n"));
  // The command line's own SQL is the user's to choose.
  run = Lxreport({"export", Example("customer_labels.lxr"), "--db", db, "-o", Out("w.csv"),
                  "--dataset",
                  "Customers=WITH c AS (SELECT name AS Name, street AS Street, city AS City, "
                  "country AS Country FROM customers) SELECT * FROM c ORDER BY Name"});
  EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
}

}  // namespace
}  // namespace lxr::test
