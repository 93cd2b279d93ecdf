// Runs the lxreport program the build made, without a window system (or on a virtual X server),
// and keeps what it said.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

#include "tests/window_waits.h"

namespace lxr::test {

struct TRun {
  int Status = -1;
  QString Out, Err;
};

// SmallXServer: a 1024 x 768 screen, as a laptop or a projector has.
enum class TDisplay { None, VirtualXServer, SmallXServer };

// Environment holds NAME=VALUE settings added to the program's environment; childSetup runs
// in the child before the program starts (a file-size or address-space limit, say).
inline TRun Lxreport(const QStringList& args, TDisplay display = TDisplay::None,
                     const QStringList& environment = {},
                     const std::function<void()>& childSetup = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (display != TDisplay::None) {
    // A screen large enough for the preview window (or a small one), torn down with the program.
    const QString screen = display == TDisplay::SmallXServer
                               ? QStringLiteral("-screen 0 1024x768x24")
                               : QStringLiteral("-screen 0 1280x1400x24");
    p.setProgram(QStringLiteral("xvfb-run"));
    p.setArguments(VirtualXServerArgs(screen) + QStringList{LXR_TOOL_PATH} + args);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QuietWindowSystemLeaks(env);
  } else {
    p.setProgram(QStringLiteral(LXR_TOOL_PATH));
    p.setArguments(args);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  for (const QString& setting : environment)
    env.insert(setting.section('=', 0, 0), setting.section('=', 1));
  p.setProcessEnvironment(env);
  if (childSetup) p.setChildProcessModifier(childSetup);
  p.start();
  EXPECT_TRUE(p.waitForFinished(kScriptLimitMs));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Runs Script with bash on a virtual X server of its own (1280 x 1024), the variable LXREPORT
// naming the program and the user's settings under ConfigHome; answers what it said. The script
// has the functions of WaitFunctions.
inline TRun RunScriptUnderX(const QString& script, const QString& configHome) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("LXREPORT"), QStringLiteral(LXR_TOOL_PATH));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  QuietWindowSystemLeaks(env);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("xvfb-run"),
          VirtualXServerArgs(QStringLiteral("-screen 0 1280x1024x24")) +
              QStringList{"bash", "-c", "set -euo pipefail\n" + WaitFunctions() + script});
  EXPECT_TRUE(p.waitForFinished(kScriptLimitMs));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// The start of a script that runs a window manager (openbox) on the virtual X server, waited for
// and ended with the script. Under it windows get frames: places are given inside a window
// (xdotool's --window), never from the window's geometry.
inline QString WindowManagerScript() {
  return QString::fromUtf8(R"sh(
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for "the window manager" managed
)sh");
}

// A fresh name for a picture named Name in the tests' screenshot folder, for a person to look at.
inline QString Shot(const char* name) {
  QDir().mkpath(QStringLiteral(LXR_TEST_SCREENSHOT_DIR));
  const QString file = QStringLiteral(LXR_TEST_SCREENSHOT_DIR "/") + QLatin1String(name);
  QFile::remove(file);
  return file;
}

// The start of a script that drives `lxreport design`: the designer started on the template %1
// with the database %2 in the background as $pid, its window found, drawn and still, and its
// place in X and Y.
inline QString OpenDesignerScript() {
  return QString::fromUtf8(R"sh(
"$LXREPORT" design "%1" --db "%2" &
pid=$!
win=$(main_window)
eval "$(still_geometry "$win")"
)sh");
}

// The end of a script that drives `lxreport design` started in the background as $pid: Save
// (the fourth button of the standard bar, at (94, 15)) with the file dialog's name and the
// overwrite question confirmed, each once it has the keyboard, then Close (at (544, 15)); fails
// when the program does not end.
inline QString SaveAndCloseDesignerScript() {
  return QString::fromUtf8(R"sh(
save_confirmed 94 15
xdotool mousemove --sync 544 15 click 1
if ! process_ended $pid; then echo "the window did not close" >&2; kill $pid; exit 1; fi
wait $pid
)sh");
}

// The number of pixels in a rectangle of a screenshot that differ from the colour at its top
// left corner: what is drawn there.
inline int DrawnPixels(const QImage& image, const QRect& area) {
  const QRgb ground = image.pixel(area.topLeft());
  int drawn = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) drawn += image.pixel(x, y) != ground;
  return drawn;
}

}  // namespace lxr::test
