// `lxreport design` on a real X server, the band dialog driven by real mouse and keyboard input
// (xdotool): a double click on the report title band, its type changed in the dialog, OK by
// Enter, the template saved by the designer's Save button and read back with `lxreport dump`.
// The pictures stay in build/tests/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// The report's bands in list order, each as "name type", from a dump.
QStringList Bands(const QString& dump) {
  static const QRegularExpression name(QStringLiteral("^    DisplayName = '(.*)'$"));
  static const QRegularExpression type(QStringLiteral("^    BandType = (\\w+)$"));
  QStringList bands;
  bool inBand = false;
  for (const QString& line : dump.split(QLatin1Char('\n'))) {
    if (line == QLatin1String("  object TLXRBand")) {
      inBand = true;
      bands << QString();
    } else if (line.startsWith(QLatin1String("  object "))) {
      inBand = false;
    }
    if (!inBand) continue;
    if (const auto m = name.match(line); m.hasMatch()) bands.back() = m.captured(1);
    if (const auto m = type.match(line); m.hasMatch()) bands.back() += ' ' + m.captured(1);
  }
  return bands;
}

TEST(BandDialogProgram, ATypeChosenInTheBandDialogIsSavedInItsNewPlace) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import"}))
      << "xvfb-run (xvfb), xdotool or import (imagemagick) is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("orders.lxr"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"), copy));
  const TRun before = Lxreport({"dump", copy});
  ASSERT_EQ(before.Status, 0) << before.Err.toStdString();
  ASSERT_EQ(Bands(before.Out),
            (QStringList{"BandReportTitle btReportTitle", "BandPageHeader btPageHeader",
                         "BandGroupHeader btGroupHeader", "BandDetail btDetail",
                         "BandGroupFooter btGroupFooter", "BandPageFooter btPageFooter",
                         "BandReportSummary btReportSummary"}));

  const QString opened = Shot("band-dialog-program.png");
  const QString changed = Shot("band-dialog-program-changed.png");
  const QString rebuilt = Shot("band-dialog-program-rebuilt.png");
  // In the window: the title band's empty area at (700, 120). In the dialog: the type list at
  // (130, 153). Then Save and Close.
  const QString script = (OpenDesignerScript() + QString::fromUtf8(R"sh(
xdotool mousemove --sync $((X + 700)) $((Y + 120)) click --repeat 2 --delay 60 1
dlg=$(window_named "Band properties")
settled
import -window root "%3"
# No window manager gives the dialog the keyboard: it is given it here.
xdotool windowfocus --sync "$dlg"
eval "$(xdotool getwindowgeometry --shell "$dlg")"
# The type list opens as a window of its own and takes the keys until Return closes it.
listed=$(windows)
xdotool mousemove --sync $((X + 130)) $((Y + 153)) click 1
new_window "$listed" >/dev/null
xdotool key Down Down Down Down Down Down Down Down Return
new_windows_gone "$listed"
settled
import -window root "%4"
xdotool key Return
window_gone "Band properties"
settled
import -window root "%5"
)sh") + SaveAndCloseDesignerScript())
                             .arg(copy, QStringLiteral(LXR_DEMO_DB), opened, changed, rebuilt);
  const TRun run = RunScriptUnderX(script, dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  EXPECT_EQ(run.Err, "");

  // The title band became a summary band under a new name, after the other bands of its old
  // place and before the summary that was there already, whose place it kept.
  const TRun after = Lxreport({"dump", copy});
  ASSERT_EQ(after.Status, 0) << after.Err.toStdString();
  EXPECT_EQ(Bands(after.Out),
            (QStringList{"BandPageHeader btPageHeader", "BandGroupHeader btGroupHeader",
                         "BandDetail btDetail", "BandGroupFooter btGroupFooter",
                         "BandPageFooter btPageFooter", "BandReportSummary1 btReportSummary",
                         "BandReportSummary btReportSummary"}));
  // Its objects went with it.
  const qsizetype moved = after.Out.indexOf(QLatin1String("DisplayName = 'BandReportSummary1'"));
  const qsizetype title = after.Out.indexOf(QLatin1String("DisplayName = 'Orders by category'"));
  EXPECT_GT(moved, 0);
  EXPECT_GT(title, moved);

  // The page view was rebuilt in the new order: where the title band's big title stood, at the
  // top, the page header's strip stands now.
  const QImage first = QImage(opened).convertToFormat(QImage::Format_RGB32);
  const QImage last = QImage(rebuilt).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(last.isNull());
  int differing = 0;
  for (int y = 103; y < 143; ++y)
    for (int x = 56; x < 756; ++x) differing += first.pixel(x, y) != last.pixel(x, y);
  EXPECT_GT(differing, 1000);
}

}  // namespace
}  // namespace lxr::test
