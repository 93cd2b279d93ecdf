// Qt Designer itself with the plugin, on a virtual X server: its widget box shows our three
// groups with every class, a form holding our widgets opens with their blocks drawn, a report
// block's context menu and double-click run its editor's commands. The pictures stay in
// build/tests/screenshots (qt-designer-*.png) for a person to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "designer_plugin/design_icons.h"
#include "designer_plugin/design_time.h"
#include "tests/outside_tools.h"
#include "tests/window_waits.h"

namespace lxr {
namespace {

using test::HaveTools;

// Where, within Area, Picture's opaque pixels appear in Shot exactly as drawn; (-1, -1) when
// nowhere.
QPoint FindPicture(const QImage& Shot, const QRect& Area, const QImage& Picture) {
  struct TPixel {
    int X, Y;
    QRgb Rgb;
  };
  std::vector<TPixel> opaque;
  for (int y = 0; y < Picture.height(); ++y)
    for (int x = 0; x < Picture.width(); ++x)
      if (qAlpha(Picture.pixel(x, y)) == 255) opaque.push_back({x, y, Picture.pixel(x, y) & 0xFFFFFF});
  if (opaque.empty()) return {-1, -1};
  const QRect area = Area.intersected(Shot.rect());
  for (int y = area.top(); y + Picture.height() <= area.bottom() + 1; ++y)
    for (int x = area.left(); x + Picture.width() <= area.right() + 1; ++x) {
      bool same = true;
      for (const TPixel& p : opaque)
        if ((Shot.pixel(x + p.X, y + p.Y) & 0xFFFFFF) != p.Rgb) {
          same = false;
          break;
        }
      if (same) return {x, y};
    }
  return {-1, -1};
}

// A form with a block, a real control and an export filter, as a user lays them out.
const char* const kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Orders</class>
<widget class="QWidget" name="Orders">
 <property name="geometry"><rect><x>0</x><y>0</y><width>420</width><height>160</height></rect></property>
 <widget class="TLXReport" name="LXReport1"><property name="geometry"><rect><x>10</x><y>10</y><width>130</width><height>30</height></rect></property></widget>
 <widget class="TLXPrintData" name="LXPrintData1"><property name="geometry"><rect><x>10</x><y>50</y><width>140</width><height>30</height></rect></property>
  <property name="componentText"><string>object LXPrintData1: TLXPrintData
  HighLights = &lt;
    item
      Expression = 'Amount &gt; 100'
    end&gt;
end
</string></property></widget>
 <widget class="TLXRExportToPDF" name="LXRExportToPDF1"><property name="geometry"><rect><x>10</x><y>90</y><width>170</width><height>30</height></rect></property></widget>
 <widget class="TLXRuler" name="LXRuler1"><property name="geometry"><rect><x>200</x><y>10</y><width>200</width><height>24</height></rect></property></widget>
 <widget class="TColorButton" name="ColorButton1"><property name="geometry"><rect><x>200</x><y>50</y><width>40</width><height>24</height></rect></property></widget>
 <widget class="TLXColorsCombo" name="LXColorsCombo1"><property name="geometry"><rect><x>250</x><y>50</y><width>150</width><height>24</height></rect></property></widget>
 <widget class="TLXNumberEdit" name="LXNumberEdit1"><property name="geometry"><rect><x>200</x><y>90</y><width>100</width><height>24</height></rect></property></widget>
</widget></ui>
)";

// Qt Designer on a virtual X server of its own, opened on Form with the plugin, driven step by
// step: each step is a line of bash (with shot FILE, names, named TEXT and the functions of
// WaitFunctions at hand) whose output comes back. Steps wait for what they need to see.
class TQtDesignerSession {
 public:
  TQtDesignerSession(const QString& Folder, const QString& Form) : FFolder(Folder) {
    const QString script = QString::fromUtf8(R"sh(
"$DESIGNER" "$FORM" &
pid=$!
wait_for "Qt Designer's window" xdotool search --onlyvisible --pid $pid
win=$(xdotool search --onlyvisible --pid $pid | head -n 1)
xdotool windowmove --sync "$win" 0 0
xdotool windowsize --sync "$win" 1580 1380
# A picture once the screen is drawn.
shot() { settled; import -window root "$1"; }
names() { for w in $(xdotool search --onlyvisible --pid $pid); do xdotool getwindowname "$w"; done; }
# Whether a window's name holds the text; waits until one does, or none does.
named() {
  local all
  all=$(names)
  grep -q "$1" <<<"$all"
}
not_named() { ! named "$1"; }
shows() { wait_for "a window named '$1'" named "$1"; }
hides() { wait_for "no window named '$1'" not_named "$1"; }
n=0
while :; do
  # The test writes the next step (or quit) when it is ready; a test that ended writes none.
  wait_for "step $n" test -f "$STEPS/step$n" || break
  step=$(cat "$STEPS/step$n")
  [ "$step" = quit ] && break
  eval "$step" > "$STEPS/out$n" 2>&1 || true
  touch "$STEPS/done$n"
  n=$((n + 1))
done
kill $pid
wait $pid || true
)sh");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_PLUGIN_PATH", LXR_PLUGIN_ROOT);
    env.insert("XDG_CONFIG_HOME", Folder + "/config");
    env.insert("DESIGNER", QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/designer");
    env.insert("FORM", Form);
    env.insert("STEPS", Folder);
    FProcess.setProcessEnvironment(env);
    FProcess.start("xvfb-run", test::VirtualXServerArgs("-screen 0 1600x1400x24") +
                                   QStringList{"bash", "-c",
                                               "set -uo pipefail\n" + test::WaitFunctions() +
                                                   script});
  }
  ~TQtDesignerSession() {
    Step("quit", false);
    if (!FProcess.waitForFinished(test::kScriptLimitMs)) FProcess.kill();
    FProcess.waitForFinished();
  }

  // Runs Bash in the session and answers its output.
  QString Step(const QString& Bash, bool Wait = true) {
    const QString n = QString::number(FSteps++);
    {
      QFile step(FFolder + "/next");
      step.open(QIODevice::WriteOnly);
      step.write(Bash.toUtf8());
    }
    QFile::rename(FFolder + "/next", FFolder + "/step" + n);
    if (!Wait) return {};
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(FFolder + "/done" + n) && timer.elapsed() < test::kScriptLimitMs) {
      if (FProcess.state() == QProcess::NotRunning) break;
      FProcess.waitForFinished(100);
    }
    EXPECT_TRUE(QFile::exists(FFolder + "/done" + n))
        << "the step did not end: " << Bash.toStdString() << "\n"
        << FProcess.readAllStandardError().toStdString();
    QFile out(FFolder + "/out" + n);
    out.open(QIODevice::ReadOnly);
    return QString::fromUtf8(out.readAll());
  }
  // Takes a picture of the screen into the screenshot folder as Name.
  QImage Shot(const QString& Name) {
    const QString file = QStringLiteral(LXR_TEST_SCREENSHOT_DIR "/") + Name;
    QFile::remove(file);
    Step("shot '" + file + "'");
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }

 private:
  QString FFolder;
  QProcess FProcess;
  int FSteps = 0;
};

class QtDesignerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef LXR_SANITIZED_BUILD
    GTEST_SKIP() << "Qt Designer cannot load a plugin built for the sanitizers";
#endif
    ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "import"}))
        << "xvfb-run (xvfb), xdotool or import (imagemagick) is missing";
    ASSERT_TRUE(
        QFileInfo(QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/designer").isExecutable())
        << "Qt Designer (designer-qt6) is missing";
    ASSERT_TRUE(Dir.isValid());
    // Qt Designer's own settings belong to the run: its standard groups closed, so that ours
    // are in view.
    {
      QSettings settings(Dir.filePath("config/QtProject/Designer.conf"), QSettings::IniFormat);
      settings.setValue("WidgetBox/Closed categories",
                        QStringList{"Layouts", "Spacers", "Buttons", "Item Views (Model-Based)",
                                    "Item Widgets (Item-Based)", "Containers", "Input Widgets",
                                    "Display Widgets"});
    }
    QFile form(Dir.filePath("orders.ui"));
    ASSERT_TRUE(form.open(QIODevice::WriteOnly));
    form.write(kForm);
    QDir().mkpath(LXR_TEST_SCREENSHOT_DIR);
  }
  QTemporaryDir Dir;
};

TEST_F(QtDesignerProgram, TheWidgetBoxShowsOurGroupsAndTheBlocksOfferTheirCommands) {
  TQtDesignerSession designer(Dir.path(), Dir.filePath("orders.ui"));
  // The widget box lists the plugin's groups once the window is drawn.
  designer.Step("settled");
  const QImage shot = designer.Shot("qt-designer-widget-box.png");
  ASSERT_FALSE(shot.isNull()) << "no screenshot";
  // The widget box is docked at the left, the form's window right of it.
  const QRect widgetBox(0, 0, 200, shot.height());
  const QRect forms(200, 0, 700, 400);
  // Every class of the three groups shows its picture in the widget box, the classes one below
  // the other in the order of their groups.
  int lastRow = -1;
  for (const TDesignPaletteGroup& group : DesignPaletteGroups())
    for (const QString& name : group.ClassNames) {
      SCOPED_TRACE(name.toStdString());
      const QPoint at = FindPicture(shot, widgetBox, DesignClassPicture(name, 22));
      ASSERT_NE(at, QPoint(-1, -1)) << "not in the widget box";
      EXPECT_GT(at.y(), lastRow);
      lastRow = at.y();
    }
  // The form's component blocks draw their pictures.
  EXPECT_NE(FindPicture(shot, forms, DesignClassPicture("TLXRExportToPDF", 22)), QPoint(-1, -1));
  const QPoint printData = FindPicture(shot, forms, DesignClassPicture("TLXPrintData", 22));
  ASSERT_NE(printData, QPoint(-1, -1));
  const QPoint report = FindPicture(shot, forms, DesignClassPicture("TLXReport", 22));
  ASSERT_NE(report, QPoint(-1, -1));
  const QString block = QStringLiteral("%1 %2").arg(report.x() + 40).arg(report.y() + 11);

  // The block's context menu starts with the editor's four commands; the first is the about box.
  designer.Step("listed=$(windows); xdotool mousemove --sync " + block +
                " click 3; new_window \"$listed\" >/dev/null");
  designer.Shot("qt-designer-context-menu.png");
  EXPECT_TRUE(designer.Step("xdotool key Down Return; shows About; names").contains("About"));
  EXPECT_FALSE(designer.Step("xdotool key Escape; hides About; names").contains("About"));

  // A double-click designs the report in our designer window ...
  const QString windows = designer.Step("xdotool mousemove --sync " + block +
                                        " click --repeat 2 --delay 100 1; "
                                        "shows LXReport; names");
  EXPECT_TRUE(windows.contains("LXReport")) << windows.toStdString();
  designer.Shot("qt-designer-design-report.png");
  // ... and once it is closed (its last tool button) the form is modified: closing the form
  // asks whether to save it.
  designer.Step(
      "eval \"$(xdotool getwindowgeometry --shell $(xdotool search --onlyvisible --name LXReport "
      "| head -n 1))\"; settled; xdotool mousemove --sync $((X + 544)) $((Y + 15)) click 1; "
      "hides LXReport");
  EXPECT_FALSE(designer.Step("names").contains("LXReport")) << "the designer did not close";
  const QString closing =
      designer.Step("xdotool windowfocus --sync \"$win\"; xdotool key ctrl+w; shows Save; names");
  EXPECT_TRUE(closing.contains("Save")) << closing.toStdString();
  designer.Step("xdotool key Escape; hides Save");
  // Saved, the form holds the designed report's text form with the block.
  designer.Step(
      "xdotool windowfocus --sync \"$win\"; xdotool key ctrl+s; "
      "wait_for 'the form saved' grep -q 'object LXReport1: TLXReport' \"$FORM\"");
  QFile saved(Dir.filePath("orders.ui"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString ui = QString::fromUtf8(saved.readAll());
  const qsizetype reportAt = ui.indexOf(QLatin1String("name=\"LXReport1\""));
  ASSERT_GE(reportAt, 0) << ui.toStdString();
  EXPECT_GT(ui.indexOf(QLatin1String("object LXReport1: TLXReport"), reportAt), reportAt)
      << ui.toStdString();

  // The table printer's menu edits its highlight's expression in the expression builder (the
  // entry after the three commands), which starts with the stored expression.
  designer.Step(QStringLiteral("listed=$(windows); xdotool mousemove --sync %1 %2 click 3; "
                               "new_window \"$listed\" >/dev/null")
                    .arg(printData.x() + 40)
                    .arg(printData.y() + 11));
  const QString builder =
      designer.Step("xdotool key Down Down Down Down Return; shows 'Expression Builder'; names");
  EXPECT_TRUE(builder.contains("Expression Builder")) << builder.toStdString();
  designer.Shot("qt-designer-expression-builder.png");
  designer.Step("xdotool key Escape; hides 'Expression Builder'");
}

}  // namespace
}  // namespace lxr
