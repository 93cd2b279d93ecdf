// Writing a report to a file needs no printer: `lxreport export` lays the pages out on the
// built-in printer and never loads the system's print support, so a machine without a print
// server (or with a slow one) exports as any other. Printing still looks at the system's printers.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

TEST(ExportWithoutPrinters, NeverLoadsThePrintSupportYetPrintingDoes) {
  if (!HaveTools({"pdfinfo"})) FAIL() << "pdfinfo is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList report{
      QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QStringLiteral("customer_labels.lxr")),
      "--db", QStringLiteral(LXR_DEMO_DB), "--dataset",
      "Customers=SELECT name AS Name, street AS Street, city AS City, country AS Country "
      "FROM customers ORDER BY name, id"};
  // The back ends a user gets (the tests otherwise see only the virtual printer), a print
  // server address that leads nowhere, and Qt naming every plugin it loads.
  const QStringList machine{"LXR_PRINTER_BACKEND=",
                            "CUPS_SERVER=" + dir.filePath(QStringLiteral("no-server.sock")),
                            "QT_DEBUG_PLUGINS=1"};

  const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
  TRun run = Lxreport(QStringList{"export"} << report << "-o" << pdf, TDisplay::None, machine);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_FALSE(run.Err.contains(QStringLiteral("printsupport"))) << run.Err.toStdString();
  // Laid out on the built-in printer: A4.
  EXPECT_TRUE(RunTool("pdfinfo", {pdf}).contains(QStringLiteral("(A4)")));

  // Printing asks the system for its printers; without any, the built-in one prints.
  run = Lxreport(QStringList{"print"} << report << "--pages" << "1" << "-o"
                                      << dir.filePath(QStringLiteral("printed.pdf")),
                 TDisplay::None, machine);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(QStringLiteral("printsupport"))) << run.Err.toStdString();
}

}  // namespace
}  // namespace lxr::test
