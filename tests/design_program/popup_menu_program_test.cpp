// The context menu of `lxreport design` on a real X server: a right click on an object opens it
// there, the keyboard picks an item, and the change reaches the saved template.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

TEST(PopupMenuProgram, ARightClickOpensTheMenuAndItsItemChangesTheObject) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import"}))
      << "xvfb-run (xvfb), xdotool or import (imagemagick) is missing";
  const QString copy = dir.filePath(QStringLiteral("orders.lxr"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  const TRun before = Lxreport({"dump", copy});
  ASSERT_EQ(before.Status, 0) << before.Err.toStdString();
  ASSERT_FALSE(before.Out.contains(QStringLiteral("Transparent = False")));

  const QString geometry = dir.filePath(QStringLiteral("geometry.tsv"));
  const QString shot = Shot("popup-menu-program.png");
  // The object's place from a first run that only writes it; then a right click on it, and Up
  // with Return: the last item, "Transparent".
  const QString script = (QString::fromUtf8(R"sh(
LXR_DESIGN_GEOMETRY="%3" "$LXREPORT" design "%1" --db "%2" --screenshot "%3.png"
read -r ox oy ow oh < <(awk -F'\t' '$1 == "object" && $3 == "Customer" {print $4, $5, $6, $7; exit}' "%3")
)sh") + OpenDesignerScript() +
                          QString::fromUtf8(R"sh(
listed=$(windows)
xdotool mousemove --sync $((X + ox + ow / 2)) $((Y + oy + oh / 2)) click 3
new_window "$listed" >/dev/null
settled
import -window root "%4"
# The open menu takes the keys.
xdotool key Up Return
new_windows_gone "$listed"
)sh"))
                             .arg(copy, QStringLiteral(LXR_DEMO_DB), geometry, shot) +
                         SaveAndCloseDesignerScript();
  const TRun run = RunScriptUnderX(script, dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();

  // The open menu, for a person to look at.
  EXPECT_FALSE(QImage(shot).isNull());

  // Only the object clicked became opaque.
  const TRun after = Lxreport({"dump", copy});
  ASSERT_EQ(after.Status, 0) << after.Err.toStdString();
  EXPECT_EQ(after.Out.count(QStringLiteral("Transparent = False")), 1) << after.Out.toStdString();
  const qsizetype customer = after.Out.indexOf(QStringLiteral("DisplayName = 'Customer'"));
  const qsizetype opaque = after.Out.indexOf(QStringLiteral("Transparent = False"));
  ASSERT_GT(customer, 0);
  EXPECT_GT(opaque, customer);
  EXPECT_GT(after.Out.indexOf(QStringLiteral("  end"), customer), opaque) << "in its own block";
}

}  // namespace
}  // namespace lxr::test
