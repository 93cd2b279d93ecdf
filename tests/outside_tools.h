// The outside programs tests let judge what we write (pdftotext, LibreOffice, ...), run the same
// way by every test program.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace lxr::test {

// Whether every one of the programs is installed.
inline bool HaveTools(std::initializer_list<const char*> programs) {
  for (const char* program : programs)
    if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) return false;
  return true;
}

// Runs a program to its end and answers what it wrote to its standard output.
inline QString RunTool(const QString& program, const QStringList& args, int ms = 60000) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(ms)) << program.toStdString() << " did not finish";
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The python3 that carries Debian's xlrd: the system's, when another one comes first on the
// path. Empty when none has it.
inline QString PythonWithXlrd() {
  for (const char* candidate : {"python3", "/usr/bin/python3"})
    if (HaveTools({candidate}) &&
        RunTool(QLatin1String(candidate), {"-c", "import xlrd; print('ok')"}) == "ok\n")
      return QLatin1String(candidate);
  return QString();
}

// Converts files with LibreOffice into `format` ("pdf", "csv", ...), headless and with a profile
// of its own under `profileDir`, into `outDir` (each file keeps its base name). One start
// converts them all, as LibreOffice starts slowly, the more so while other conversions run.
inline void ConvertWithLibreOffice(const QStringList& files, const QString& format,
                                   const QString& outDir, const QString& profileDir) {
  QStringList args = {QStringLiteral("-env:UserInstallation=file://") + profileDir,
                      QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"),
                      format,
                      QStringLiteral("--outdir"),
                      outDir};
  args << files;
  // One conversion at a time across the test programs CTest runs side by side: several
  // LibreOffice starts at once on a loaded machine take longer than any of them alone.
  QLockFile lock(QDir::temp().filePath(QStringLiteral("lxr-tests-libreoffice.lock")));
  lock.setStaleLockTime(0);
  lock.lock();
  RunTool(QStringLiteral("soffice"), args, 240000);
}

inline void ConvertToPdfWithLibreOffice(const QStringList& files, const QString& outDir,
                                        const QString& profileDir) {
  ConvertWithLibreOffice(files, QStringLiteral("pdf"), outDir, profileDir);
}

}  // namespace lxr::test
