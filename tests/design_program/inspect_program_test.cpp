// `lxreport design` on a real X server, the object inspector driven by real keyboard and mouse
// input (xdotool): a label chosen in the inspector's list, its Left typed into the grid, the
// template saved by the designer's Save button, read back with `lxreport dump`. The pictures stay
// in build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "engine/text_objects.h"
#include "tests/design_program/dumped_object.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// The place of a label's property among the rows the inspector shows at first: sorted by name,
// events left out, sub-objects closed.
int LabelRow(const QString& Property) {
  QStringList names;
  for (const TPropInfo* p : TLXRLabel::StaticClass().Properties())
    if (p->Kind != tkMethod) names << p->Name;
  names.sort(Qt::CaseInsensitive);
  return int(names.indexOf(Property));
}

// The lines of a dump that belong to the object whose display name is Name.
QString ObjectDump(const QString& dump, const QString& name) {
  return DumpedObject(dump, name).Lines.join(QLatin1Char('\n'));
}

TEST(InspectProgram, ALabelsLeftTypedIntoTheInspectorIsSavedAndReadBack) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import"}))
      << "xvfb-run (xvfb), xdotool or import (imagemagick) is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("orders.lxr"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), copy));
  const QString before = Lxreport({"dump", copy}).Out;
  ASSERT_TRUE(ObjectDump(before, "Orders by category").contains("Left = 0"))
      << before.toStdString();

  const QString chosen = Shot("inspect-label.png");
  const QString edited = Shot("inspect-edited.png");
  const int downs = LabelRow(QStringLiteral("Left")) - LabelRow(QStringLiteral("Alignment"));
  ASSERT_GT(downs, 0);
  // In the inspector: its list at (40, 12); the list's popup searches what is typed. In the
  // designer: Save, the fourth button of the standard bar, at (94, 15); Close at (544, 15).
  const QString script = (QString::fromUtf8(R"sh(
"$LXREPORT" design "%1" --db "%2" &
pid=$!
win=$(main_window)
still_geometry "$win" >/dev/null
oi=$(window_named "LXR Object Inspector.*")
eval "$(xdotool getwindowgeometry --shell "$oi")"
# The list opens as a window of its own and takes the keys until Return closes it.
listed=$(windows)
xdotool mousemove --sync $((X + 40)) $((Y + 12)) click 1
new_window "$listed" >/dev/null
xdotool type --delay 30 "Orders by"
xdotool key Return
new_windows_gone "$listed"
settled
import -window root "%3"
# No window manager gives the inspector the keyboard: it is given it here.
xdotool windowfocus --sync "$oi"
for i in $(seq 1 %5); do xdotool key Down; done
xdotool key ctrl+a
xdotool type --delay 30 "321"
drawn_after xdotool key Return
import -window root "%4"
)sh") + SaveAndCloseDesignerScript())
                             .arg(copy, QStringLiteral(LXR_DEMO_DB), chosen, edited)
                             .arg(downs);
  const TRun run = RunScriptUnderX(script, dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");

  // The saved template has the new Left and nothing else of the label changed; the file it
  // replaced is the backup.
  const TRun dumped = Lxreport({"dump", copy});
  const QString after = dumped.Out;
  ASSERT_EQ(dumped.Status, 0) << dumped.Err.toStdString();
  const QString label = ObjectDump(after, "Orders by category");
  EXPECT_TRUE(label.contains("Left = 321")) << label.toStdString();
  QString expected = ObjectDump(before, "Orders by category");
  expected.replace(QStringLiteral("Left = 0"), QStringLiteral("Left = 321"));
  EXPECT_EQ(label, expected);
  EXPECT_EQ(Lxreport({"dump", dir.filePath(QStringLiteral("orders.~lxr"))}).Out, before);

  // The pictures: the title label (its grips and its text) stands 321 pixels further right once
  // the new Left was entered. The band's strip starts at x 60; a grip at the band's very edge is
  // cut there, so two pixels of slack.
  auto inkLeft = [](const QString& file) {
    const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(shot.isNull()) << file.toStdString();
    for (int x = 60; x < std::min(shot.width(), 900); ++x)
      for (int y = 110; y < 135; ++y)
        if (QColor(shot.pixel(x, y)).lightness() < 80) return x;
    return -1;
  };
  const int from = inkLeft(chosen), to = inkLeft(edited);
  ASSERT_GT(from, 0);
  EXPECT_NEAR(to - from, 321, 3);
}

}  // namespace
}  // namespace lxr::test
