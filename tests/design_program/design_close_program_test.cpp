// `lxreport design` on a real X server with real input (xdotool), on a template given with a
// folder relative to the current one: a caption changed in the label's dialog and the close
// button clicked asks "Save changes to NAME?"; No closes with the file as it was. Save offers
// the template itself, Enter writes it there with its backup, and Yes to the question saves
// as Save does. The pictures stay in build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

QByteArray Contents(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The start of every session, run in the folder above the template's: the label's place from a
// first start that only draws the window, the designer started on examples/orders.lxr as $pid
// with its window $win at X, Y (drawn and still), and helpers that wait for what they need:
// - wins: the visible windows of the program; newwin OLD: the one of them not in OLD, waited for;
// - gone WIN: waits until that window is no longer shown; ended: waits for the program's end;
// - saved: waits until the template is written beside the backup of the one it replaced;
// - caption TEXT: the label double-clicked once the window is drawn, its dialog waited for, TEXT
//   typed as its display name (the field at (120, 58) of the dialog), Enter for OK.
// The standard bar's Save is at (94, 15) and Close at (544, 15).
const char* const kSession = R"sh(
cd "%1"
export LXR_DESIGN_GEOMETRY="$PWD/geometry.tsv"
"$LXREPORT" design examples/orders.lxr --db "%2" --screenshot "$PWD/probe.png"
unset LXR_DESIGN_GEOMETRY
read -r lx ly lw lh < <(awk -F'\t' '$1 == "object" && $3 == "Orders by category" \
  { print $4, $5, $6, $7; exit }' geometry.tsv)
"$LXREPORT" design examples/orders.lxr --db "%2" &
pid=$!
win=$(main_window)
eval "$(still_geometry "$win")"
wx=$X; wy=$Y
fail() { echo "$1" >&2; kill $pid 2>/dev/null; exit 1; }
wins() { windows; }
newwin() {
  local w
  w=$(new_window "$1") || fail "no new window: $2"
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  echo "$w"
}
not_shown() {
  local all
  all=$(wins)
  ! grep -qx "$1" <<<"$all"
}
gone() { wait_for "$2 to close" not_shown "$1" || fail "the window stayed: $2"; }
ended() { process_ended $pid || fail "the designer did not end"; wait $pid; }
replaced() {
  [ -s examples/orders.~lxr ] && [ -s examples/orders.lxr ] &&
    ! cmp -s examples/orders.lxr examples/orders.~lxr
}
saved() { wait_for "the template saved" replaced || fail "the template was not saved"; }
caption() {
  settled
  before=$(wins)
  xdotool mousemove --sync $((wx + lx + 20)) $((wy + ly + lh / 2)) click --repeat 2 --delay 80 1
  dlg=$(newwin "$before" "the label's dialog")
  eval "$(xdotool getwindowgeometry --shell "$dlg")"
  xdotool mousemove --sync $((X + 120)) $((Y + 58)) click 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  gone "$dlg" "the label's dialog"
  xdotool windowfocus --sync "$win"
}
)sh";

class DesignCloseProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import", "comm"}))
        << "xvfb-run (xvfb), xdotool, import (imagemagick) or comm is missing";
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("examples")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), File()));
    QFile::setPermissions(File(), QFile::ReadOwner | QFile::WriteOwner);
    Original = Contents(File());
  }
  QString File() const { return Dir.filePath(QStringLiteral("examples/orders.lxr")); }
  QString Backup() const { return Dir.filePath(QStringLiteral("examples/orders.~lxr")); }
  TRun Run(const QString& steps) {
    const QString script =
        QString::fromUtf8(kSession).arg(Dir.path(), QStringLiteral(LXR_DEMO_DB)) + steps;
    return RunScriptUnderX(script, Dir.filePath(QStringLiteral("config")));
  }
  // The label's caption as the template stores it; empty when no label has either caption.
  QString Caption(const QString& file) {
    const QString dump = Lxreport({"dump", file}).Out;
    for (const char* caption : {"Orders by category", "Orders by region", "Orders by month"})
      if (dump.contains(QStringLiteral("DisplayName = '%1'").arg(QLatin1String(caption))))
        return QLatin1String(caption);
    return {};
  }

  QTemporaryDir Dir;
  QByteArray Original;
};

TEST_F(DesignCloseProgram, NoToTheCloseQuestionLeavesTheTemplateAsItWas) {
  const QString question = Shot("design-close-question.png");
  const TRun run = Run(QString::fromUtf8(R"sh(
caption "Orders by region"
before=$(wins)
xdotool mousemove --sync $((wx + 544)) $((wy + 15)) click 1
box=$(newwin "$before" "the close question")
settled
import -window "$box" "%1"
xdotool key n
ended
)sh")
                           .arg(question));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Contents(File()), Original);
  EXPECT_FALSE(QFile::exists(Backup()));
  EXPECT_EQ(QDir(Dir.path()).entryList({"*.lxr"}, QDir::Files), QStringList());
  // The question, as the user saw it: a box with its three buttons.
  const QImage box(question);
  ASSERT_FALSE(box.isNull());
  EXPECT_GT(box.width(), 150);
  EXPECT_LT(box.width(), 800);
}

TEST_F(DesignCloseProgram, SaveWritesTheOpenedTemplateAndYesToTheCloseQuestionSavesAgain) {
  const QString saveDialog = Shot("design-close-save-dialog.png");
  // Save: the dialog offers examples/orders.lxr; Enter takes it and the replace question is
  // answered Yes. Then another change, and Yes to the close question saves the same way.
  const TRun run = Run(QString::fromUtf8(R"sh(
caption "Orders by region"
before=$(wins)
xdotool mousemove --sync $((wx + 94)) $((wy + 15)) click 1
dlg=$(newwin "$before" "the save dialog")
settled
import -window "$dlg" "%1"
inDialog=$(wins)
xdotool key Return
box=$(newwin "$inDialog" "the replace question")
xdotool key y
gone "$dlg" "the save dialog"
saved
cp examples/orders.lxr first-save.lxr
cp examples/orders.~lxr first-backup.lxr
caption "Orders by month"
before=$(wins)
xdotool mousemove --sync $((wx + 544)) $((wy + 15)) click 1
box=$(newwin "$before" "the close question")
xdotool key y
dlg=$(newwin "$before
$box" "the save dialog after Yes")
inDialog=$(wins)
xdotool key Return
box=$(newwin "$inDialog" "the replace question")
xdotool key y
ended
)sh")
                           .arg(saveDialog));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");
  // The first save wrote the opened template (nothing went to the current folder) and kept the
  // template it replaced as the backup; the second replaced the first, which is the backup now.
  EXPECT_EQ(Caption(Dir.filePath(QStringLiteral("first-save.lxr"))), "Orders by region");
  EXPECT_EQ(Contents(Dir.filePath(QStringLiteral("first-backup.lxr"))), Original);
  EXPECT_EQ(Caption(File()), "Orders by month");
  EXPECT_EQ(Contents(Backup()), Contents(Dir.filePath(QStringLiteral("first-save.lxr"))));
  EXPECT_EQ(QDir(Dir.path()).entryList({"orders*"}, QDir::Files), QStringList());
  EXPECT_FALSE(QImage(saveDialog).isNull());
}

}  // namespace
}  // namespace lxr::test
