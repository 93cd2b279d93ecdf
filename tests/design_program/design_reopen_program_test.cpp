// Templates opened in a designer session reach its data: `lxreport design` on one demo template
// with --db, another opened by File > Open on a real X server driven by xdotool previews its
// records as it would opened first, under a window manager as a user has it. A template whose own
// database file is missing opens all the same, with one line naming the file. The pictures stay in
// build/tests/screenshots for a person to look at.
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

TEST(DesignReopenProgram, ATemplateOpenedLaterPreviewsTheSessionsData) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "xprop", "openbox", "import", "comm"}))
      << "xvfb-run (xvfb), xdotool, xprop (x11-utils), openbox, import (imagemagick) or comm is "
         "missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Neither carries a connection: both run on the one the session was given.
  for (const char* name : {"customer_labels.lxr", "orders_by_category.lxr"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_EXAMPLES_DIR "/") + QLatin1String(name),
                            dir.filePath(QLatin1String(name))));
  const QString opened = Shot("design-reopen-opened.png");
  const QString preview = Shot("design-reopen-preview.png");
  // Under a window manager. The standard bar's Open is at (71, 15) in the window, Preview at
  // (146, 15). The open dialog offers the session's template: its name is replaced by the other
  // one's.
  const QString script =
      WindowManagerScript() + QString::fromUtf8(R"sh(
cd "%1"
"$LXREPORT" design customer_labels.lxr --db "%2" &
pid=$!
win=$(main_window)
settled
before=$(windows)
xdotool mousemove --window "$win" --sync 71 15 click 1
dlg=$(new_window "$before")
focused "$dlg"
xdotool key ctrl+a
xdotool type --delay 20 "$PWD/orders_by_category.lxr"
xdotool key Return
new_windows_gone "$before"
settled
import -window root "%3"
xdotool mousemove --window "$win" --sync 146 15 click 1
if ! WAIT_LIMIT=120 wait_shown "the preview of the opened template" \
    xdotool search --onlyvisible --name " / Orders by category\$"; then
  import -window root "%4"
  for w in $(windows); do xdotool getwindowname "$w" >&2; done
  exit 1
fi
settled
import -window root "%4"
kill $pid
wait $pid || true
)sh")
                                  .arg(dir.path(), QStringLiteral(LXR_DEMO_DB), opened, preview);
  const TRun run = RunScriptUnderX(script, dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString() << run.Out.toStdString();
  for (const QString& shot : {opened, preview})
    EXPECT_FALSE(QImage(shot).isNull()) << shot.toStdString();
}

TEST(DesignReopenProgram, ATemplateWhoseDatabaseIsMissingOpensWithAWarning) {
  ASSERT_TRUE(HaveTools({"xvfb-run", "xdotool", "xprop", "openbox", "import"}))
      << "xvfb-run (xvfb), xdotool, xprop (x11-utils), openbox or import (imagemagick) is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The labels with a connection of their own, to a file that is not there.
  QByteArray text = Contents(QStringLiteral(LXR_EXAMPLES_DIR "/customer_labels.lxr"));
  ASSERT_TRUE(text.contains("  object Customers: TSQLQuery\n"));
  text.replace("  object Customers: TSQLQuery\n",
               "  object Connection1: TSQLConnection\n"
               "    DatabaseName = 'gone.db'\n"
               "  end\n"
               "  object Customers: TSQLQuery\n"
               "    Connection = Connection1\n");
  const QString file = dir.filePath(QStringLiteral("labels.lxr"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // For a picture the warning is the one line on stderr.
  const QString shot = Shot("design-reopen-missing-database.png");
  const TRun run = Lxreport({"design", file, "--screenshot", shot});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QStringList lines = run.Err.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 1) << run.Err.toStdString();
  EXPECT_TRUE(lines[0].contains(dir.filePath(QStringLiteral("gone.db")))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("Connection1")) << lines[0].toStdString();
  EXPECT_FALSE(QImage(shot).isNull());

  // On a screen, under a window manager as a user has it, the warning is a message box that
  // has the keyboard; once it is answered the designer's window opens on the template.
  const QString warned = Shot("design-reopen-missing-database-warning.png");
  const QString opened = Shot("design-reopen-missing-database-opened.png");
  const QString script = WindowManagerScript() + QString::fromUtf8(R"sh(
"$LXREPORT" design "%1" &
pid=$!
box=$(new_window "")
focused "$box"
settled
import -window root "%2"
xdotool key Return
win=$(main_window)
wait_shown "the template's title" xdotool search --onlyvisible --name "^labels.lxr - "
settled
import -window root "%3"
kill $pid
wait $pid || true
)sh")
                                                     .arg(file, warned, opened);
  const TRun shown = RunScriptUnderX(script, dir.filePath(QStringLiteral("config")));
  ASSERT_EQ(shown.Status, 0) << shown.Err.toStdString() << shown.Out.toStdString();
  for (const QString& picture : {warned, opened})
    EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.db"))));
}

}  // namespace
}  // namespace lxr::test
