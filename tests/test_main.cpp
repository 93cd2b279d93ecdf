// Test entry point: a headless application object, the library's start-up (with its windows) and
// shut-down around the whole run, and a fixed locale so formatting tests do not depend on the
// machine. A process started with LXR_CHILD_ROLE runs that role (tests/child_role.h) instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "engine/ui/ui_startup.h"
#include "tests/child_role.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C");
  // Only the built-in virtual printer, so results do not depend on the machine's printers.
  qputenv("LXR_PRINTER_BACKEND", "virtual");
  // The designer's saved layout goes to a folder of the run, never the user's own settings.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  lxr::TEngineUiScope engine;
  const QByteArray role = qgetenv(lxr::test::kChildRoleVariable);
  if (role.isEmpty()) return RUN_ALL_TESTS();
  const auto found = lxr::test::ChildRoles().find(role.toStdString());
  if (found == lxr::test::ChildRoles().end()) {
    std::fprintf(stderr, "%s: no child role '%s'\n", argv[0], role.constData());
    return 2;
  }
  return found->second();
}
