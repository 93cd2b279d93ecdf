// Shell functions for the scripts of the tests that drive windows on a virtual X server.
#pragma once

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

namespace lxr::test {

// The arguments of xvfb-run that start a virtual X server with Screen ("-screen 0 WxHxD") on a
// display of its own, kept up between programs:
// - xvfb-run -a looks for a free display upwards from its start and, after ten displays taken
//   under its hands, runs the command on the last one anyway, which is another run's server.
//   Runs started at once from one start keep taking each other's next display, so each starts
//   at a place of its own.
// - An X server resets when its last client leaves and refuses connections while it does: a
//   script that starts a program after another has ended would, on a loaded machine, find no
//   server (-noreset).
inline QStringList VirtualXServerArgs(const QString& Screen) {
  const int start = 100 + int(QRandomGenerator::global()->bounded(30000));
  return {QStringLiteral("-a"), QStringLiteral("-n"), QString::number(start), QStringLiteral("-s"),
          Screen + QStringLiteral(" -noreset")};
}

// For a program on a virtual X server: the window system's session bus library keeps a buffer to
// the end, which the leak checker of a sanitizer build would report as the program's; the checker
// then says nothing of it, so stderr stays the program's own.
inline void QuietWindowSystemLeaks(QProcessEnvironment& env) {
  env.insert(QStringLiteral("LSAN_OPTIONS"),
             QStringLiteral("suppressions=" LXR_TEST_DATA_DIR
                            "/lsan-window-system.supp:print_suppressions=0"));
}

// How long a script driving windows may take in all: generous, as a loaded machine is slow.
inline constexpr int kScriptLimitMs = 900000;

// How long a test waits for what another process is to do (the scripts' WAIT_LIMIT below).
inline constexpr int kWaitLimitMs = 300000;

// Asks Done every 50 ms until it holds or LimitMs have passed; answers whether it held. For a
// test waiting in its own code for another process, as the scripts' wait_for does.
inline bool WaitUntil(const std::function<bool()>& Done, int LimitMs = kWaitLimitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!Done()) {
    if (clock.elapsed() >= LimitMs) return false;
    QThread::msleep(50);
  }
  return true;
}

// Shell functions for scripts that drive windows: each waits for what the next step needs to
// see (a window, the keyboard on it, a process's end, the screen drawn) and gives up only
// after WAIT_LIMIT seconds (generous: a loaded machine is slow, not broken), saying what it
// waited for. A fixed pause would assume the machine's speed.
inline QString WaitFunctions() {
  return QString::fromUtf8(R"sh(
WAIT_LIMIT=${WAIT_LIMIT:-300}
# (A reader that stops early, as grep -q or head do, would end the writer of a pipe with SIGPIPE,
# which pipefail reports as a failure: lists are read whole into a variable first.)
# Runs the command (a shell function too) until it succeeds.
wait_for() {
  local what=$1 end=$((SECONDS + WAIT_LIMIT)); shift
  until "$@" >/dev/null 2>&1; do
    if [ $SECONDS -ge $end ]; then echo "gave up waiting for $what" >&2; return 1; fi
    sleep 0.1
  done
}
# The visible windows of the process $pid, one id a line, sorted.
windows() { { xdotool search --onlyvisible --pid $pid 2>/dev/null || true; } | sort; }
# Whether the command succeeds or the program $pid (when there is one) has ended.
shown_or_ended() { "$@" || { [ -n "${pid:-}" ] && ! kill -0 "$pid"; }; }
# wait_for, for what the program $pid is to show: gives up at once when it has ended.
wait_shown() {
  local what=$1; shift
  wait_for "$what" shown_or_ended "$@"
  "$@" >/dev/null 2>&1 || { echo "the program ended before showing $what" >&2; return 1; }
}
# Echoes the first visible window named exactly $1, once there is one.
window_named() {
  local all
  wait_shown "a window named '$1'" xdotool search --onlyvisible --name "^$1\$"
  all=$(xdotool search --onlyvisible --name "^$1\$")
  echo "${all%%$'\n'*}"
}
no_window_named() { ! xdotool search --onlyvisible --name "^$1\$"; }
# Waits until no visible window is named exactly $1.
window_gone() { wait_for "the window '$1' to close" no_window_named "$1"; }
first_new_window() {
  local all
  all=$(comm -13 <(echo "$1") <(windows))
  [ -n "$all" ] && echo "${all%%$'\n'*}"
}
# Echoes the first window of $pid that is not among $1 (an earlier `windows`), once there is one.
new_window() {
  wait_shown "a new window" first_new_window "$1"
  first_new_window "$1"
}
no_new_window() { [ -z "$(comm -13 <(echo "$1") <(windows))" ]; }
# Waits until $pid shows no window beyond those of $1 (an earlier `windows`).
new_windows_gone() { wait_for "the new windows to close" no_new_window "$1"; }
wide_window() {
  local w
  for w in $(windows); do
    [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" -ge 1000 ] &&
      { echo "$w"; return 0; }
  done
  return 1
}
# Echoes the main window of $pid (the one at least 1000 pixels wide, beside its tool windows)
# once it is shown.
main_window() {
  wait_shown "the program's main window" wide_window
  wide_window
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# Waits until the keyboard goes to the window $1 (the program gives a window it shows the
# keyboard as it maps it).
focused() { wait_shown "the keyboard on window $1" has_focus "$1"; }
process_gone() { ! kill -0 "$1"; }
# Waits until the process $1 has ended.
process_ended() { wait_for "process $1 to end" process_gone "$1"; }
screen_sum() { { import -window root -depth 8 rgb:- 2>/dev/null || true; } | md5sum; }
# Waits until the screen stays the same over a fifth of a second: what was asked is drawn.
settled() {
  local a b end=$((SECONDS + WAIT_LIMIT))
  a=$(screen_sum)
  while :; do
    sleep 0.2
    b=$(screen_sum)
    [ "$a" = "$b" ] && return 0
    if [ $SECONDS -ge $end ]; then echo "gave up waiting for the screen to settle" >&2; return 1; fi
    a=$b
  done
}
changed_from() { [ "$(screen_sum)" != "$1" ]; }
# Waits until the screen differs from $1 (a screen_sum taken before some input), then settles.
drawn_since() {
  wait_for "the screen to show the input" changed_from "$1"
  settled
}
# Runs the command (an input), then waits until the screen shows its effect and settles.
drawn_after() {
  local before
  before=$(screen_sum)
  "$@"
  drawn_since "$before"
}
# Clicks (x, y), a Save button: takes the name the file dialog offers and answers Yes to the
# question whether to replace the file, each once it has the keyboard; returns once both closed.
save_confirmed() {
  local w0 w1 asked
  w0=$(windows)
  xdotool mousemove --sync "$1" "$2" click 1
  asked=$(new_window "$w0")
  focused "$asked"
  w1=$(windows)
  xdotool key Return
  asked=$(new_window "$w1")
  focused "$asked"
  xdotool key y
  new_windows_gone "$w0"
}
# Two clicks at one place are two clicks, not a double click, when the second comes later than
# the double-click interval (400 ms) after the first: a lower bound of time, not a wait.
apart() { sleep 0.5; }
# Echoes the geometry of window $1 once it keeps still (as --shell gives it).
still_geometry() {
  local a b
  a=$(xdotool getwindowgeometry --shell "$1")
  while :; do
    settled
    b=$(xdotool getwindowgeometry --shell "$1")
    [ "$a" = "$b" ] && break
    a=$b
  done
  echo "$b"
}
)sh");
}

}  // namespace lxr::test
