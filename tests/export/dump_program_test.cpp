// `lxreport dump`: the example templates in their text form, every band and object named, and
// the failures (no such file, a damaged template, a full output, a bad command line) each one
// line naming the file with a non-zero status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/band.h"
#include "engine/report.h"
#include "platform/core/filer.h"
#include "tests/export/program_run.h"

namespace lxr::test {
namespace {

QStringList ExampleTemplates() {
  const QDir examples(QStringLiteral(LXR_EXAMPLES_DIR));
  QStringList files;
  for (const QString& name : examples.entryList({QStringLiteral("*.lxr")}, QDir::Files))
    files << examples.filePath(name);
  return files;
}

TEST(DumpProgram, EveryExampleIsPrintedWithEveryBandAndObject) {
  const QStringList templates = ExampleTemplates();
  ASSERT_GE(templates.size(), 5);
  for (const QString& file : templates) {
    const TRun run = Lxreport({QStringLiteral("dump"), file});
    ASSERT_EQ(run.Status, 0) << file.toStdString() << "\n" << run.Err.toStdString();
    // The bands and objects the report reads from the file, each by its class and name.
    TLXReport report(nullptr);
    report.LoadReport(file);
    report.SetFileName(QString());
    ASSERT_GT(report.BandCount(), 0);
    qsizetype from = 0;
    for (TLXRBand* band : report.Bands()) {
      std::vector<TLXRControl*> controls{band};
      for (int i = 0; i < band->Objects.Count(); ++i) controls.push_back(band->Object(i));
      for (TLXRControl* c : controls) {
        const QString line = QStringLiteral("object %1").arg(c->ClassName());
        // (A quote inside the name is written twice, as an expression's text may hold one.)
        QString quoted = c->DisplayName();
        quoted.replace(QLatin1String("'"), QLatin1String("''"));
        const QString name = QStringLiteral("DisplayName = '%1'").arg(quoted);
        from = run.Out.indexOf(line, from);
        ASSERT_GE(from, 0) << file.toStdString() << ": " << line.toStdString();
        from = run.Out.indexOf(name, from);
        ASSERT_GE(from, 0) << file.toStdString() << ": " << name.toStdString();
      }
    }
    // Exactly what the library writes of the report, with nothing else on the output.
    EXPECT_EQ(run.Out.toUtf8(), ComponentToText(&report)) << file.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
  }
}

TEST(DumpProgram, FailuresAreOneLineNamingTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString damaged = dir.filePath(QStringLiteral("damaged.lxr"));
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("object TLXReport\n  NoSuchProperty = 1\nend\n");
  }
  const QString missing = dir.filePath(QStringLiteral("missing.lxr"));
  const QString example = ExampleTemplates().value(0);
  struct Case {
    QStringList args;
    int status;
    QString named;  // what the error line names
  };
  const std::vector<Case> cases = {
      {{"dump", missing}, 1, missing},
      {{"dump", damaged}, 1, damaged},
      {{"dump", dir.path()}, 1, dir.path()},
      {{"dump"}, 2, "no template given"},
      {{"dump", example, example}, 2, "one template"},
      {{"dump", "--pages"}, 2, "--pages"},
  };
  for (const Case& c : cases) {
    const TRun run = Lxreport(c.args);
    EXPECT_EQ(run.Status, c.status) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    const QString first = run.Err.section('\n', 0, 0);
    EXPECT_TRUE(first.startsWith(QLatin1String("lxreport: ")) && first.contains(c.named))
        << run.Err.toStdString();
  }
}

TEST(DumpProgram, AnOutputThatCannotBeWrittenIsAFailure) {
  // The shell's `lxreport dump x.lxr > /dev/full`.
  QProcess p;
  p.setProgram(QStringLiteral(LXR_TOOL_PATH));
  p.setArguments({QStringLiteral("dump"), ExampleTemplates().value(0)});
  p.setStandardOutputFile(QStringLiteral("/dev/full"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start();
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(err.contains(QLatin1String("Cannot write")) &&
              err.contains(ExampleTemplates().value(0)))
      << err.toStdString();
}

}  // namespace
}  // namespace lxr::test
