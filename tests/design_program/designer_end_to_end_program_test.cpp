// The designer used as a person uses it, on a real X server driven by xdotool, from an empty
// folder: a new report built by the wizard, an object moved with the mouse, one copied into
// another band, the page turned to landscape, the template saved (and saved again, which keeps
// a backup) and printed by `lxreport export`; and objects copied from one designer process into
// another through the system clipboard. The pictures stay in build/tests/screenshots for a
// person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

const QString kCustomers = QStringLiteral("Customers=SELECT name, city, country FROM customers");

// Script helpers: the window of $pid that was not among the windows listed in $1 (the dialog
// a click opened), waited for until it has the keyboard, its place in DX and DY; the designer's
// window of $pid, waited for until it is drawn and still; and the place of the object named $2
// in the geometry file $1 as "x y w h".
const char* const kScriptHelpers = R"sh(
opened() {
  local d
  d=$(new_window "$1")
  focused "$d"
  eval "$(xdotool getwindowgeometry --shell "$d" | sed 's/^/D/')"
}
designer_shown() {
  local w
  w=$(main_window)
  still_geometry "$w" >/dev/null
}
place() { awk -F'\t' -v name="$2" '$1 == "object" && $3 == name {print $4, $5, $6, $7; exit}' "$1"; }
)sh";

// Per object of a dump with the display name Name (of a class whose name starts with Kind): the
// display name of its band, in order.
QStringList BandsOf(const QString& dump, const QString& name,
                    const QString& kind = QStringLiteral("TLXR")) {
  const QStringList lines = dump.split(QLatin1Char('\n'));
  QStringList bands;
  QString band;
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    const QString next = lines[i + 1].trimmed();
    if (line == QLatin1String("object TLXRBand")) band = next;
    else if (line.startsWith(QLatin1String("object ") + kind) &&
             next == QStringLiteral("DisplayName = '%1'").arg(name))
      bands << band.section(QLatin1Char('\''), 1, 1);
  }
  return bands;
}

// The value of Property (as "Name = value") in the block of the first object named Name.
QString PropertyOf(const QString& dump, const QString& name, const QString& property) {
  const qsizetype at = dump.indexOf(QStringLiteral("DisplayName = '%1'").arg(name));
  if (at < 0) return {};
  const QRegularExpression re(QStringLiteral("\n\\s*%1 = ([^\n]*)").arg(property));
  const auto m = re.match(dump, at);
  return m.hasMatch() ? m.captured(1) : QString();
}

class DesignerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import", "pdftotext", "pdfinfo"}))
        << "xvfb-run (xvfb), xdotool, import (imagemagick) or poppler-utils is missing";
  }
  QString File(const char* name) const { return Dir.filePath(QLatin1String(name)); }
  TRun Run(const QString& script) {
    return RunScriptUnderX(QStringLiteral("cd \"%1\"\n").arg(Dir.path()) +
                               QString::fromUtf8(kScriptHelpers) + script,
                           File("config"));
  }
  QString Dump(const QString& file) {
    const TRun run = Lxreport({"dump", file});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    return run.Out;
  }

  QTemporaryDir Dir;
};

TEST_F(DesignerEndToEnd, AWizardReportEditedSavedAndPrintedAsDesigned) {
  ASSERT_TRUE(QDir(Dir.path()).isEmpty());
  const QString wizardShot = Shot("designer-e2e-wizard.png");
  const QString createdShot = Shot("designer-e2e-created.png");
  // The wizard (448 x 293): the report types' group at (136, 71) in it, Columnar its second
  // button; Next at (274, 262), the closing button (Create on the last step) at (362, 262).
  // Save asks for the name (Return takes new.lxr); a new file has nothing to overwrite.
  const QString first = QString::fromUtf8(R"sh(
"$LXREPORT" design new.lxr --db "%1" --dataset "%2" &
pid=$!
designer_shown
before=$(windows)
xdotool mousemove --sync 48 15 click 1
opened "$before"
xdotool mousemove --sync $((DX + 164)) $((DY + 121)) click 1
# Next four times, each a click of its own.
for n in 1 2 3 4; do apart; xdotool mousemove --sync $((DX + 314)) $((DY + 273)) click 1; done
settled
import -window root "%3"
xdotool mousemove --sync $((DX + 400)) $((DY + 273)) click 1
new_windows_gone "$before"
settled
import -window root "%4"
xdotool mousemove --sync 94 15 click 1
opened "$before"
xdotool key Return
new_windows_gone "$before"
xdotool mousemove --sync 544 15 click 1
if ! process_ended $pid; then echo "the window did not close" >&2; kill $pid; exit 1; fi
wait $pid
)sh")
                            .arg(QStringLiteral(LXR_DEMO_DB), kCustomers, wizardShot, createdShot);
  TRun run = Run(first);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");
  const QString created = Dump(File("new.lxr"));
  ASSERT_EQ(BandsOf(created, "name"), QStringList{"BandPageHeader"}) << created.toStdString();
  ASSERT_EQ(BandsOf(created, "Customers.name"), QStringList{"BandDetail"});
  ASSERT_EQ(BandsOf(created, "<Report title>"), QStringList{"BandReportTitle"});
  EXPECT_FALSE(QFile::exists(File("new.~lxr"))) << "nothing was there to keep";

  // The second session: where the wizard's objects are, from a run that only writes that; the
  // city caption dragged 24 pixels right; the name field copied into the title band (pasted
  // onto the title's label: it goes to the band of the object selected); the report settings'
  // Page Setup page (Ctrl+Tab twice from the pages' tabs, which have the focus), its Paper Size
  // tab at (110, 48) of the dialog and Landscape at (287, 151); OK.
  const QString draggedShot = Shot("designer-e2e-dragged-pasted.png");
  const QString settingsShot = Shot("designer-e2e-landscape.png");
  const QString landscapeShot = Shot("designer-e2e-saved.png");
  const QString second =
      (QString::fromUtf8(R"sh(
LXR_DESIGN_GEOMETRY=geometry.tsv "$LXREPORT" design new.lxr --db "%1" --dataset "%2" --screenshot geometry.png
read -r cx cy cw ch < <(place geometry.tsv city)
read -r nx ny nw nh < <(place geometry.tsv Customers.name)
read -r tx ty tw th < <(place geometry.tsv "<Report title>")
"$LXREPORT" design new.lxr --db "%1" --dataset "%2" &
pid=$!
designer_shown
x=$((cx + cw / 2)); y=$((cy + ch / 2))
drawn_after xdotool mousemove --sync $x $y click 1
apart
shown=$(screen_sum)
xdotool mousedown 1
for d in $(seq 3 3 24); do xdotool mousemove --sync $((x + d)) $y; done
xdotool mouseup 1
drawn_since "$shown"
drawn_after xdotool mousemove --sync $((nx + nw / 2)) $((ny + nh / 2)) click 1
xdotool key ctrl+c
drawn_after xdotool mousemove --sync $((tx + tw / 2)) $((ty + th / 2)) click 1
drawn_after xdotool key ctrl+v
import -window root "%3"
before=$(windows)
xdotool mousemove --sync 423 15 click 1
opened "$before"
xdotool key ctrl+Tab ctrl+Tab
xdotool mousemove --sync $((DX + 110)) $((DY + 48)) click 1
xdotool mousemove --sync $((DX + 287)) $((DY + 151)) click 1
settled
import -window root "%4"
xdotool key Return
new_windows_gone "$before"
settled
import -window root "%5"
)sh") + SaveAndCloseDesignerScript())
          .arg(QStringLiteral(LXR_DEMO_DB), kCustomers, draggedShot, settingsShot, landscapeShot);
  run = Run(second);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");

  // The save kept the first session's template whole beside the new one.
  QFile backup(File("new.~lxr"));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(Dump(backup.fileName()), created);
  const QString edited = Dump(File("new.lxr"));
  // City moved right by the 24 pixels dragged, give or take the grid; nothing else moved.
  const int cityLeft = PropertyOf(created, "city", "Left").toInt();
  const int movedLeft = PropertyOf(edited, "city", "Left").toInt();
  EXPECT_GE(movedLeft, cityLeft + 16) << edited.toStdString();
  EXPECT_LE(movedLeft, cityLeft + 32);
  EXPECT_EQ(PropertyOf(edited, "country", "Left"), PropertyOf(created, "country", "Left"));
  EXPECT_EQ(BandsOf(edited, "city"), QStringList{"BandPageHeader"});
  // The field is in the detail band and, pasted, in the title band.
  QStringList bands = BandsOf(edited, "Customers.name");
  bands.sort();
  EXPECT_EQ(bands, (QStringList{"BandDetail", "BandReportTitle"})) << edited.toStdString();

  // Printed: the customers' names under the captions, on landscape A4 pages.
  const QString pdf = File("new.pdf");
  run = Lxreport({"export", File("new.lxr"), "-o", pdf, "--db", QStringLiteral(LXR_DEMO_DB),
                  "--dataset", kCustomers});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
  for (const char* shown : {"name", "city", "country", "Ada Andersen", "Nils Lindqvist"})
    EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << '\n' << text.left(2000).toStdString();
  const QString info = RunTool(QStringLiteral("pdfinfo"), {"-l", "1000", pdf});
  static const QRegularExpression size(QStringLiteral(R"re(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)re"));
  int pages = 0;
  for (auto it = size.globalMatch(info); it.hasNext(); ++pages) {
    const auto m = it.next();
    EXPECT_NEAR(m.captured(1).toDouble(), 842, 1) << info.toStdString();
    EXPECT_NEAR(m.captured(2).toDouble(), 595, 1);
  }
  EXPECT_GT(pages, 1) << info.toStdString();

  for (const QString& shot : {wizardShot, createdShot, draggedShot, settingsShot, landscapeShot})
    EXPECT_FALSE(QImage(shot).isNull()) << shot.toStdString();
}

TEST_F(DesignerEndToEnd, AnObjectCopiedInOneDesignerIsPastedInAnother) {
  const QString from = File("from.lxr");
  const QString to = File("to.lxr");
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), from));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/customer_orders.lxr"), to));
  for (const QString& file : {from, to})
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  const QString before = Dump(to);
  ASSERT_EQ(BandsOf(before, "Customer", "TLXRLabel"), QStringList{}) << before.toStdString();
  ASSERT_EQ(BandsOf(Dump(from), "Customer", "TLXRLabel"), QStringList{"BandPageHeader"});

  // The Customer label copied in the first designer, which stays open: it owns what the
  // clipboard holds. The second one opens over it; its page header's title label clicked and
  // the clipboard pasted there; saved and closed; then the first one closed.
  const QString shot = Shot("designer-e2e-pasted-across.png");
  const QString script = (QString::fromUtf8(R"sh(
LXR_DESIGN_GEOMETRY=from.tsv "$LXREPORT" design from.lxr --db "%1" --screenshot from.png
LXR_DESIGN_GEOMETRY=to.tsv "$LXREPORT" design to.lxr --db "%1" --screenshot to.png
read -r cx cy cw ch < <(place from.tsv Customer)
read -r tx ty tw th < <(place to.tsv "Customers and their orders")
"$LXREPORT" design from.lxr --db "%1" &
pid=$!
first=$pid
designer_shown
drawn_after xdotool mousemove --sync $((cx + cw / 2)) $((cy + ch / 2)) click 1
xdotool key ctrl+c
"$LXREPORT" design to.lxr --db "%1" &
pid=$!
designer_shown
drawn_after xdotool mousemove --sync $((tx + tw / 2)) $((ty + th / 2)) click 1
drawn_after xdotool key ctrl+v
import -window root "%2"
)sh") + SaveAndCloseDesignerScript() +
                          QString::fromUtf8(R"sh(
pid=$first
xdotool mousemove --sync 544 15 click 1
if ! process_ended $pid; then echo "the first window did not close" >&2; kill $pid; exit 1; fi
wait $pid
)sh"))
                             .arg(QStringLiteral(LXR_DEMO_DB), shot);
  const TRun run = Run(script);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");

  // The label arrived in the band of the object clicked, with its text and width.
  const QString after = Dump(to);
  EXPECT_EQ(BandsOf(after, "Customer", "TLXRLabel"), QStringList{"BandPageHeader"}) << after.toStdString();
  EXPECT_EQ(PropertyOf(after, "Customer", "Width"), QStringLiteral("200"));
  EXPECT_EQ(BandsOf(Dump(from), "Customer", "TLXRLabel"), QStringList{"BandPageHeader"}) << "copying changes nothing";
  EXPECT_TRUE(QFile::exists(File("to.~lxr")));
  EXPECT_FALSE(QImage(shot).isNull());
}

}  // namespace
}  // namespace lxr::test
