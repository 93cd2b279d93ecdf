// A new report reaches its data, as a person does it on a real X server driven by xdotool: the
// designer opened on a database for a template that does not exist yet, a table added as a
// dataset in the explorer, the wizard's columnar report grouped by one of its fields with a sum
// per group, Save; then `lxreport export` of the saved file alone, from another folder, read
// back with pdftotext: every group's sum is the database's. The pictures stay in
// build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "platform/data/field.h"
#include "platform/data/sql_query.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// Script helpers on the waits of tests/window_waits.h, each giving up after their limit and at
// once when the designer ended on the way: the designer's window (the first of its windows as
// wide as a screen), the id of the visible window titled $1, a window's place as X, Y, WIDTH and
// HEIGHT with the prefix $2, the end of the window titled $1 and the end of the designer.
const char* const kScriptHelpers = R"sh(
designer() { main_window; }
window() { window_named "$1"; }
place() { eval "$(xdotool getwindowgeometry --shell "$1" | sed "s/^/$2/")"; }
gone() { window_gone "$1"; }
ended() { process_ended $pid; wait $pid; }
)sh";

// The categories of the demo database's products in the order of the table, with the sum of
// their prices, as the database gives them.
std::vector<std::pair<QString, double>> CategorySums() {
  TSQLConnection connection(nullptr);
  connection.SetDatabaseName(QStringLiteral(LXR_DEMO_DB));
  TSQLQuery q(nullptr);
  q.SetConnection(&connection);
  q.SQL()->SetText(QStringLiteral(
      "SELECT category, SUM(price) FROM products GROUP BY category ORDER BY MIN(id)"));
  q.Open();
  std::vector<std::pair<QString, double>> sums;
  for (q.First(); !q.Eof(); q.Next())
    sums.emplace_back(q.Fields(0)->AsString(), q.Fields(1)->AsFloat());
  return sums;
}

TEST(DesignDataProgram, ADatasetAddedInTheExplorerIsGroupedSummedSavedAndExportedAlone) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import", "pdftotext"}))
      << "xvfb-run (xvfb), xdotool, import (imagemagick) or poppler-utils is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The database below the template's folder: the template names it relative to itself.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_DEMO_DB), dir.filePath(QStringLiteral("data/demo.db"))));
  const QString addedShot = Shot("design-data-dataset-added.png");
  const QString grid = Shot("design-data-wizard-sum.png");
  const QString built = Shot("design-data-built.png");

  // The standard bar's buttons are 15 pixels from the top: the wizard at 48, Save at 94, the
  // explorer at 469, Close at 544. The explorer's Data sources tab is its second (at 120, 12),
  // Add the first button of the page's right-hand panel. The dataset dialog starts on the
  // report's database with its first table (customers); its name is at (112, 8), and the wheel
  // turned twice over the table list at (88, 134) chooses products, the third; OK at (238, 278).
  // The wizard's Columnar button is at (164, 121), its first group box at (20, 83) with its field
  // list next in the focus chain (the fields in list order: id, name, category, price), the
  // calculation grid's first row of cells 98 from its top (columns at 124, 234 and 344, the
  // expression's list on the first when the page opens), Next at (314, 273) and Create at
  // (400, 273). End chooses a list's last entry: the price, and the group as reset.
  const QString script = QString::fromUtf8(R"sh(
"$LXREPORT" design new.lxr --db data/demo.db &
pid=$!
designer >/dev/null
explorer="LXR Object Explorer: report bands and controls"
if ! xdotool search --onlyvisible --name "^$explorer\$" >/dev/null 2>&1; then
  xdotool mousemove --sync 469 15 click 1
fi
e=$(window "$explorer")
place "$e" E
xdotool mousemove --sync $((EX + 120)) $((EY + 12)) click 1
xdotool mousemove --sync $((EX + EWIDTH - 42)) $((EY + 44)) click 1
d=$(window "DataSet properties:")
place "$d" D
xdotool windowfocus --sync "$d"
xdotool mousemove --sync $((DX + 200)) $((DY + 18)) click 1
xdotool type "Products"
xdotool mousemove --sync $((DX + 200)) $((DY + 144)) click 5 click 5
xdotool mousemove --sync $((DX + 275)) $((DY + 290)) click 1
gone "DataSet properties:"
import -window root "%1"

xdotool mousemove --sync 48 15 click 1
w=$(window "LXReport Wizard")
place "$w" W
xdotool windowfocus --sync "$w"
xdotool mousemove --sync $((WX + 164)) $((WY + 121)) click 1
xdotool mousemove --sync $((WX + 314)) $((WY + 273)) click 1 click 1
xdotool mousemove --sync $((WX + 30)) $((WY + 91)) click 1
xdotool key Tab Home Down Down
xdotool mousemove --sync $((WX + 314)) $((WY + 273)) click 1
xdotool key End
xdotool mousemove --sync $((WX + 234)) $((WY + 98)) click 1
xdotool key Home Down Down
xdotool mousemove --sync $((WX + 344)) $((WY + 98)) click 1
xdotool key End
xdotool mousemove --sync $((WX + 124)) $((WY + 98)) click 1
import -window root "%2"
xdotool mousemove --sync $((WX + 314)) $((WY + 273)) click 1
xdotool mousemove --sync $((WX + 400)) $((WY + 273)) click 1
gone "LXReport Wizard"
import -window root "%3"

xdotool mousemove --sync 94 15 click 1
s=$(window "Input report file name")
xdotool windowfocus --sync "$s"
xdotool key Return
gone "Input report file name"
wait_shown "the saved template" test -s new.lxr
xdotool mousemove --sync 544 15 click 1
ended
)sh")
                             .arg(addedShot, grid, built);
  const TRun run = RunScriptUnderX(QStringLiteral("cd \"%1\"\n").arg(dir.path()) +
                                       QString::fromUtf8(kScriptHelpers) + script,
                                   dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");
  for (const QString& shot : {addedShot, grid, built})
    EXPECT_FALSE(QImage(shot).isNull()) << shot.toStdString();

  // The template carries the database, named from its own folder, and the dataset it walks.
  const QString file = dir.filePath(QStringLiteral("new.lxr"));
  const TRun dump = Lxreport({"dump", file});
  ASSERT_EQ(dump.Status, 0) << dump.Err.toStdString();
  EXPECT_TRUE(dump.Out.contains("DataSet = Products")) << dump.Out.toStdString();
  EXPECT_TRUE(dump.Out.contains("DatabaseName = 'data/demo.db'")) << dump.Out.toStdString();
  EXPECT_TRUE(dump.Out.contains("object Products: TSQLQuery"));
  EXPECT_TRUE(dump.Out.contains("Expression = 'Products.category'"));

  // Exported alone, from a working folder that is not the template's.
  const QString pdf = dir.filePath(QStringLiteral("new.pdf"));
  const TRun exported = Lxreport({"export", file, "-o", pdf});
  ASSERT_EQ(exported.Status, 0) << exported.Err.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
  // Each group: a header with its category, its products, then a line holding just its sum.
  static const QRegularExpression header(QStringLiteral("^\\s*Expression:\\s+(\\S.*?)\\s*$"));
  static const QRegularExpression sum(QStringLiteral("^\\s*(-?\\d+(?:\\.\\d+)?)\\s*$"));
  std::vector<std::pair<QString, double>> printed;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (const auto m = header.match(line); m.hasMatch()) printed.emplace_back(m.captured(1), -1);
    else if (const auto n = sum.match(line); n.hasMatch() && !printed.empty() && printed.back().second < 0)
      printed.back().second = n.captured(1).toDouble();
  }
  const auto sums = CategorySums();
  ASSERT_EQ(sums.size(), 4u);
  ASSERT_EQ(printed.size(), sums.size()) << text.toStdString();
  for (size_t i = 0; i < sums.size(); ++i) {
    EXPECT_EQ(printed[i].first, sums[i].first) << text.toStdString();
    EXPECT_NEAR(printed[i].second, sums[i].second, 0.005) << sums[i].first.toStdString();
  }
}

}  // namespace
}  // namespace lxr::test
