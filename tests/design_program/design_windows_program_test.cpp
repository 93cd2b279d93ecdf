// `lxreport design` under a real window manager (openbox on a virtual X server): the tool
// windows whose buttons are on at the start stand above the designer window, stay there when the
// page is clicked, take the keyboard when clicked, and are remembered as shown when the window
// closes. The pictures stay in build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// After WindowManagerScript: the designer started on %1 with the database %2 as
// $pid with its window $win and its two tool windows $oi and $ex, the screen settled. order
// prints the places of the three in the window manager's stacking list, bottom first, as
// "designer=N inspector=N explorer=N" (-1 for a window the list lacks).
const char* const kStart = R"sh(
"$LXREPORT" design "%1" --db "%2" &
pid=$!
win=$(main_window)
oi=$(window_named "LXR Object Inspector.*")
ex=$(window_named "LXR Object Explorer.*")
settled
place() {
  local i=0 id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
    [ $((id)) -eq "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
  echo -1
}
order() { echo "designer=$(place $win) inspector=$(place $oi) explorer=$(place $ex)"; }
)sh";

// The places that order printed under Label (a line "Label designer=N inspector=N explorer=N").
struct TOrder {
  int Designer = -2, Inspector = -2, Explorer = -2;
};
TOrder OrderOf(const QString& out, const QString& label) {
  const QRegularExpression line(QStringLiteral("^%1 designer=(-?\\d+) inspector=(-?\\d+) "
                                               "explorer=(-?\\d+)$")
                                    .arg(label),
                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = line.match(out);
  if (!m.hasMatch()) return {};
  return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

// Pixels of Area about as dark as text.
int DarkPixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += image.rect().contains(x, y) && QColor(image.pixel(x, y)).lightness() < 60;
  return n;
}

TEST(DesignWindowsProgram, ToolWindowsShownAtTheStartStandAboveTheDesignerAndAreRemembered) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "xprop", "openbox", "import"}))
      << "xvfb-run (xvfb), xdotool, xprop (x11-utils), openbox or import (imagemagick) is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Both tool windows' buttons on, as a user who left them open has them.
  const QString config = dir.filePath(QStringLiteral("config"));
  const QString ini = config + QStringLiteral("/lxreport/settings.ini");
  QDir().mkpath(config + QStringLiteral("/lxreport"));
  {
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
    settings.setValue(QStringLiteral("ShowExplorer"), 1);
    settings.setValue(QStringLiteral("ShowInspector"), 1);
  }
  const QString start = Shot("design-windows-start.png");
  const QString clicked = Shot("design-windows-page-clicked.png");
  // The page is clicked in the designer's middle, clear of both tool windows; then the
  // inspector's tab, which must give it the keyboard. Close is the standard bar's last button,
  // at (544, 15). Places are given inside each window: the window manager's frames move them.
  const QString copy = dir.filePath(QStringLiteral("orders.lxr"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  const QString script = WindowManagerScript() +
                         QString::fromUtf8(kStart).arg(copy, QStringLiteral(LXR_DEMO_DB)) +
                         QString::fromUtf8(R"sh(
import -window root "%1"
echo "start $(order)"
drawn_after xdotool mousemove --window "$win" --sync 400 400 click 1
import -window root "%2"
echo "clicked $(order)"
# A click on a window under the designer would reach the designer instead.
above() { [ "$(place $oi)" -gt "$(place $win)" ]; }
above || { kill $pid; exit 0; }
xdotool mousemove --window "$oi" --sync 130 45 click 1
focused "$oi"
echo "inspector focused"
xdotool mousemove --window "$win" --sync 544 15 click 1
if ! process_ended $pid; then echo "the window did not close" >&2; kill $pid; exit 1; fi
wait $pid
)sh")
                             .arg(start, clicked);
  const TRun run = RunScriptUnderX(script, config);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();

  // Both tool windows above the designer window, at the start and after a click on its page.
  for (const char* when : {"start", "clicked"}) {
    SCOPED_TRACE(when);
    const TOrder order = OrderOf(run.Out, QLatin1String(when));
    ASSERT_GE(order.Designer, 0) << run.Out.toStdString();
    EXPECT_GT(order.Inspector, order.Designer) << run.Out.toStdString();
    EXPECT_GT(order.Explorer, order.Designer) << run.Out.toStdString();
  }
  EXPECT_TRUE(run.Out.contains(QStringLiteral("inspector focused")));

  // What the user saw: the explorer's tree at the upper right and the inspector's rows at the
  // lower right, dark text over the designer's grey.
  const QImage shot = QImage(start).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  const int right = shot.width() - 40;
  EXPECT_GT(DarkPixels(shot, QRect(right - 267, 100, 267, 230)), 300) << "the explorer";
  EXPECT_GT(DarkPixels(shot, QRect(right - 267, shot.height() - 40 - 331, 267, 331)), 300)
      << "the inspector";

  // Closed with both shown, both are remembered as shown.
  QSettings settings(ini, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
  EXPECT_EQ(settings.value(QStringLiteral("ShowExplorer")).toInt(), 1);
  EXPECT_EQ(settings.value(QStringLiteral("ShowInspector")).toInt(), 1);
}

}  // namespace
}  // namespace lxr::test
