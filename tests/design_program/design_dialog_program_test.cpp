// `lxreport design` on a real X server, a label's dialog driven by real mouse and keyboard input
// (xdotool): the label double-clicked in the page view, a highlight added with its font chosen
// in the real font dialog, word wrap turned off and the text typed, Enter for OK, the template
// saved by the designer's Save button and read back with `lxreport dump`. The pictures stay in
// build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include "tests/design_program/dumped_object.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// The lines of A that B does not have, counting repeated lines.
QStringList Without(const QStringList& a, const QStringList& b) {
  QMap<QString, int> left;
  for (const QString& line : b) ++left[line];
  QStringList rest;
  for (const QString& line : a)
    if (left.value(line) > 0)
      --left[line];
    else
      rest << line;
  rest.sort();
  return rest;
}

TEST(DesignDialogProgram, ALabelEditedInItsDialogIsSavedAndReadBack) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import"}))
      << "xvfb-run (xvfb), xdotool or import (imagemagick) is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("orders.lxr"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), copy));
  const QString before = Lxreport({"dump", copy}).Out;
  const QStringList label = DumpedObject(before, QStringLiteral("Orders by category")).Lines;
  ASSERT_FALSE(label.isEmpty()) << before.toStdString();

  const QString dialogShot = Shot("design-label-dialog.png");
  const QString fontShot = Shot("design-label-font.png");
  const QString pageShot = Shot("design-label-edited.png");
  // The label's place comes from a first start that draws the window and says where each object
  // is (the same screen, so the same place). The places inside the label dialog's client area:
  // the HighLights tab (109, 20), Add (55, 220), the highlight's expression (119, 253), Font...
  // (250, 279); the General tab (40, 20), Word wrap (65, 269), the display name (120, 58). In the
  // font dialog the size edit (454, 35). In the designer: Save, the fourth button of the standard
  // bar, at (94, 15); Close at (544, 15).
  const QString script =
      (QString::fromUtf8(R"sh(
geometry="%3/geometry.tsv"
LXR_DESIGN_GEOMETRY="$geometry" "$LXREPORT" design "%1" --db "%2" --screenshot "%3/probe.png"
read -r lx ly lw lh < <(awk -F'\t' '$1 == "object" && $3 == "Orders by category" \
  { print $4, $5, $6, $7; exit }' "$geometry")
"$LXREPORT" design "%1" --db "%2" &
pid=$!
win=$(main_window)
eval "$(still_geometry "$win")"
xdotool mousemove --sync $((X + lx + 60)) $((Y + ly + lh / 2)) click --repeat 2 --delay 80 1
dlg=$(window_named "Text properties")
eval "$(xdotool getwindowgeometry --shell "$dlg")"
# No window manager gives the dialog the keyboard: it is given it here. The clicks and keys
# inside one window reach it in their order, so a page's fields follow its tab's click.
xdotool windowfocus --sync "$dlg"
xdotool mousemove --sync $((X + 109)) $((Y + 20)) click 1
xdotool mousemove --sync $((X + 55)) $((Y + 220)) click 1
xdotool mousemove --sync $((X + 119)) $((Y + 253)) click 1
xdotool type --delay 30 "[Orders.Amount] > 100"
xdotool mousemove --sync $((X + 250)) $((Y + 279)) click 1
fd=$(window_named "Select Font")
eval "$(xdotool getwindowgeometry --shell "$fd")"
xdotool windowfocus --sync "$fd"
xdotool mousemove --sync $((X + 454)) $((Y + 35)) click 1
xdotool key ctrl+a
xdotool type --delay 30 "14"
settled
import -window "$fd" "%5"
xdotool key Return
window_gone "Select Font"
eval "$(xdotool getwindowgeometry --shell "$dlg")"
xdotool windowfocus --sync "$dlg"
xdotool mousemove --sync $((X + 40)) $((Y + 20)) click 1
xdotool mousemove --sync $((X + 65)) $((Y + 269)) click 1
xdotool mousemove --sync $((X + 120)) $((Y + 58)) click 1
xdotool key ctrl+a
xdotool type --delay 30 "Orders by region"
settled
import -window "$dlg" "%4"
xdotool key Return
if ! wait_for "Enter to close the dialog" no_window_named "Text properties"; then
  echo "Enter did not close the dialog" >&2; kill $pid; exit 1
fi
settled
import -window root "%6"
xdotool windowfocus --sync "$win"
)sh") + SaveAndCloseDesignerScript())
          .arg(copy, QStringLiteral(LXR_DEMO_DB), dir.path(), dialogShot, fontShot, pageShot);
  const TRun run = RunScriptUnderX(script, dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");

  // The label has the typed text (and the hint that showed the old one follows it), word wrap
  // off, and the highlight with its expression and the chosen size; nothing else of it changed.
  const TRun dumped = Lxreport({"dump", copy});
  ASSERT_EQ(dumped.Status, 0) << dumped.Err.toStdString();
  const QStringList edited = DumpedObject(dumped.Out, QStringLiteral("Orders by region")).Lines;
  ASSERT_FALSE(edited.isEmpty()) << dumped.Out.toStdString();
  EXPECT_EQ(Without(label, edited),
            (QStringList{"DisplayName = 'Orders by category'", "Hint = 'Orders by category'"}));
  QStringList added = Without(edited, label);
  // The face is the one the font dialog started with, whatever the system calls it.
  added.removeIf([](const QString& line) { return line.startsWith("Font.Name = "); });
  EXPECT_EQ(added, (QStringList{"Color = clWhite", "DisplayName = 'Orders by region'",
                                "Expression = '[Orders.Amount] > 100'",
                                "Font.Charset = DEFAULT_CHARSET", "Font.Color = clWindowText",
                                "Font.Height = -19", "Font.Style = []", "HighLights = <",
                                "Hint = 'Orders by region'", "WordWrap = False", "end>", "item"}));

  // The pictures: the dialog as the user left it, the font dialog, the window after OK.
  EXPECT_EQ(QImage(dialogShot).size(), QSize(406, 303));
  EXPECT_FALSE(QImage(fontShot).isNull());
  EXPECT_FALSE(QImage(pageShot).isNull());
}

}  // namespace
}  // namespace lxr::test
