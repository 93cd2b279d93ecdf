// `lxreport design` on a real X server, a template edited with the mouse (xdotool): a label
// dragged out of its band into the band above it, another label made larger by its right-bottom
// grip, the template saved by the designer's Save button and read back with `lxreport dump`.
// The pictures stay in build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QTemporaryDir>

#include "tests/design_program/dumped_object.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// The places the program wrote for LXR_DESIGN_GEOMETRY: per object's display name its rectangle
// in the window (of the first object of that name, as the script takes it: a field's caption
// and its value may share a name).
QMap<QString, QRect> ObjectPlaces(const QString& file) {
  QFile in(file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
  QMap<QString, QRect> places;
  for (const QByteArray& line : in.readAll().split('\n')) {
    const QList<QByteArray> f = line.split('\t');
    if (f.size() == 7 && f[0] == "object" && !places.contains(QString::fromUtf8(f[2])))
      places.insert(QString::fromUtf8(f[2]),
                    QRect(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt()));
  }
  return places;
}

TEST(DesignEditProgram, ALabelDraggedIntoTheBandAboveAndOneResizedAreSaved) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import"}))
      << "xvfb-run (xvfb), xdotool or import (imagemagick) is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("orders.lxr"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  const QString before = Lxreport({"dump", copy}).Out;
  ASSERT_EQ(DumpedObject(before, "Qty").Band, "DisplayName = 'BandPageHeader'")
      << before.toStdString();
  ASSERT_FALSE(DumpedObject(before, "Amount").Lines.isEmpty());

  const QString geometry = dir.filePath(QStringLiteral("geometry.tsv"));
  const QString dragShot = Shot("design-edit-dragged.png");
  const QString resizeShot = Shot("design-edit-resized.png");
  // A first start that draws the window says where each object is (the same screen, so the
  // same place). Each object is clicked once to select it; the next press on it moves it, or on
  // its right-bottom grip (inside its last pixel) resizes it. The mouse moves in steps, as a
  // hand does.
  const QString script =
      (QString::fromUtf8(R"sh(
LXR_DESIGN_GEOMETRY="%3" "$LXREPORT" design "%1" --db "%2" --screenshot "%3.png"
read -r qx qy qw qh < <(awk -F'\t' '$1 == "object" && $3 == "Qty" {print $4, $5, $6, $7; exit}' "%3")
read -r ax ay aw ah < <(awk -F'\t' '$1 == "object" && $3 == "Amount" {print $4, $5, $6, $7; exit}' "%3")
"$LXREPORT" design "%1" --db "%2" &
pid=$!
win=$(main_window)
eval "$(still_geometry "$win")"
# Qty selected by a click, then dragged 16 pixels up (a second press, not a double click).
cx=$((X + qx + qw / 2)); cy=$((Y + qy + qh / 2))
shown=$(screen_sum)
xdotool mousemove --sync $cx $cy click 1
drawn_since "$shown"
apart
shown=$(screen_sum)
xdotool mousedown 1
for d in $(seq 2 2 16); do xdotool mousemove --sync $cx $((cy - d)); done
xdotool mouseup 1
drawn_since "$shown"
import -window root "%4"
# Amount selected, then its bottom right grip dragged to widen it.
shown=$(screen_sum)
xdotool mousemove --sync $((X + ax + aw / 2)) $((Y + ay + ah / 2)) click 1
drawn_since "$shown"
shown=$(screen_sum)
xdotool mousemove --sync $((X + ax + aw - 1)) $((Y + ay + ah - 1))
xdotool mousedown 1
for d in $(seq 5 5 40); do xdotool mousemove --sync $((X + ax + aw - 1 + d)) $((Y + ay + ah - 1 + d / 10)); done
xdotool mousemove --sync $((X + ax + 160)) $((Y + ay + ah + 4))
xdotool mouseup 1
drawn_since "$shown"
import -window root "%5"
)sh") + SaveAndCloseDesignerScript())
          .arg(copy, QStringLiteral(LXR_DEMO_DB), geometry, dragShot, resizeShot);
  const TRun run = RunScriptUnderX(script, dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");
  const QMap<QString, QRect> places = ObjectPlaces(geometry);
  ASSERT_TRUE(places.contains("Qty") && places.contains("Amount"));

  const TRun dumped = Lxreport({"dump", copy});
  ASSERT_EQ(dumped.Status, 0) << dumped.Err.toStdString();
  // Qty left the page header upward: it sits in the report title (50 high), its bottom on the
  // title's bottom, its left where it was.
  const TDumped qty = DumpedObject(dumped.Out, "Qty");
  EXPECT_EQ(qty.Band, "DisplayName = 'BandReportTitle'") << dumped.Out.toStdString();
  const int qtyHeight = places["Qty"].height();
  EXPECT_TRUE(qty.Lines.contains(QStringLiteral("Top = %1").arg(50 - qtyHeight)))
      << qty.Lines.join('\n').toStdString();
  EXPECT_TRUE(qty.Lines.contains(QStringLiteral("Left = 460")));
  // Amount took the size the grip was dragged to: 160 wide, 4 pixels higher.
  const TDumped amount = DumpedObject(dumped.Out, "Amount");
  EXPECT_EQ(amount.Band, "DisplayName = 'BandPageHeader'");
  EXPECT_TRUE(amount.Lines.contains(QStringLiteral("Width = 160")))
      << amount.Lines.join('\n').toStdString();
  EXPECT_TRUE(
      amount.Lines.contains(QStringLiteral("Height = %1").arg(places["Amount"].height() + 4)))
      << amount.Lines.join('\n').toStdString();
  EXPECT_TRUE(amount.Lines.contains(QStringLiteral("Left = 540")));
  // Nothing else moved: the other header labels are where they were.
  for (const char* name : {"Order", "Customer", "Product"})
    EXPECT_EQ(DumpedObject(dumped.Out, name).Lines, DumpedObject(before, name).Lines) << name;

  for (const QString& file : {dragShot, resizeShot})
    EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
}

}  // namespace
}  // namespace lxr::test
