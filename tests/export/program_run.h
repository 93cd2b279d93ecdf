// Runs the lxreport program the build made, without a window system, and keeps what it said.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace lxr::test {

struct TRun {
  int Status = -1;
  QString Out, Err;
};

inline TRun Lxreport(const QStringList& args) {
  QProcess p;
  p.setProgram(QStringLiteral(LXR_TOOL_PATH));
  p.setArguments(args);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start();
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace lxr::test
