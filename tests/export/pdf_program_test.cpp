// PDFs of the demo reports as the lxreport program writes them, judged by what outside readers
// make of them: barcodes scanned from the rendered pages, names of every script read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// Resolves a bare template or list name against the examples directory fixed at build time.
QString Example(const char* name) {
  return QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QLatin1String(name));
}

// Each test gets its own temporary directory, so files written by one test never reach another.
class PdfProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // A missing tool fails the test through this assertion rather than skipping it.
    ASSERT_TRUE(HaveTools({"pdftoppm", "pdftotext", "qpdf", "zbarimg"}))
        << "poppler-utils, qpdf or zbar-tools are not installed";
  }
  // Every output path lives inside the temporary directory, which is removed together with the
  // fixture.
  QString Out(const QString& name) const { return Dir.filePath(name); }
  // Exports the template with one dataset into a PDF that qpdf finds sound.
  QString Export(const char* templateName, const QString& dataset) {
    // The output name is fixed, so a second Export in the same test overwrites the first PDF.
    const QString pdf = Out(QStringLiteral("report.pdf"));
    const TRun run = Lxreport({"export", Example(templateName), "-o", pdf, "--db",
                               QStringLiteral(LXR_DEMO_DB), "--dataset", dataset});
    // EXPECT rather than ASSERT lets the qpdf check still run and report on whatever file the
    // export left behind.
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    // qpdf gets up to 60 seconds; a timeout counts as a failure here.
    EXPECT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    return pdf;
  }
  QTemporaryDir Dir;
};

TEST_F(PdfProgram, BarcodesScanFromThePagesAt300Dpi) {
  const QString pdf = Export(
      "product_barcodes.lxr",
      QStringLiteral("Products=SELECT name AS Name, printf('P%04d', id) AS Code, "
                     "printf('%06d', id * 7919) AS Digits, printf('%05d', 10000 + id * 37) AS Zip, "
                     "printf('0%010d', 4006381 + id) AS Upc FROM products ORDER BY id"));
  // Each page is rendered as a 300 dpi grayscale PNG whose name starts with "page", with a limit
  // of 240000 ms (four minutes).
  RunTool(QStringLiteral("pdftoppm"), {"-r", "300", "-gray", "-png", pdf, Out("page")}, 240000);
  QStringList pages = QDir(Dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
  ASSERT_FALSE(pages.isEmpty());
  // The names from entryList are relative, so they are turned into full paths inside the directory
  // before zbarimg sees them.
  for (QString& page : pages) page = Out(page);
  // With -q, zbarimg prints only one "TYPE:data" line for each symbol it finds.
  const QString scanned = RunTool(QStringLiteral("zbarimg"), QStringList{"-q"} + pages, 240000);
  QStringList code39, interleaved, upc;
  for (const QString& line : scanned.split('\n', Qt::SkipEmptyParts)) {
    // Each mid() strips exactly the prefix it tested, e.g. "CODE-39:P0003" gives "P0003".
    if (line.startsWith(QStringLiteral("CODE-39:"))) code39 << line.mid(8);
    if (line.startsWith(QStringLiteral("I2/5:"))) interleaved << line.mid(5);
    if (line.startsWith(QStringLiteral("UPC-A:"))) upc << line.mid(6);
    // Unless told otherwise, zbar reports UPC-A as the EAN-13 it is a part of.
    if (line.startsWith(QStringLiteral("EAN-13:0"))) upc << line.mid(8);
  }
  // Twelve products, each with the three kinds a scanner reads.
  QStringList expected39, expected25, expectedUpc;
  // For id 3 this gives P0003, 023757 (3 × 7919 padded to six digits) and 00004006384 (4006384
  // padded to ten digits after a leading 0).
  for (int id = 1; id <= 12; ++id) {
    expected39 << QStringLiteral("P%1").arg(id, 4, 10, QLatin1Char('0'));
    expected25 << QStringLiteral("%1").arg(id * 7919, 6, 10, QLatin1Char('0'));
    expectedUpc << QStringLiteral("0%1").arg(4006381 + id, 10, 10, QLatin1Char('0'));
  }
  // Scan order follows the page layout, not the ids, so both sides are compared sorted;
  // fixed-width padding makes lexical order match id order.
  code39.sort();
  interleaved.sort();
  EXPECT_EQ(code39, expected39) << scanned.toStdString();
  EXPECT_EQ(interleaved, expected25) << scanned.toStdString();
  // ASSERT because the loop below indexes all twelve entries of upc.
  ASSERT_EQ(upc.size(), 12) << scanned.toStdString();
  upc.sort();
  // The scanner adds the check digit.
  for (int k = 0; k < 12; ++k)
    EXPECT_TRUE(upc[k].startsWith(expectedUpc[k])) << upc[k].toStdString();
}

TEST_F(PdfProgram, NamesOfEveryScriptReadBack) {
  // Sixteen values, four per customer in the order name, street, city, country.
  const QStringList values = {QStringLiteral("Олександр Коваленко"),
                              QStringLiteral("вул. Хрещатик 1"),
                              QStringLiteral("Київ"),
                              QStringLiteral("Україна"),
                              QStringLiteral("Łukasz Żółkiewski"),
                              QStringLiteral("ul. Floriańska 3"),
                              QStringLiteral("Kraków"),
                              QStringLiteral("Polska"),
                              QStringLiteral("Γιώργος Παππάς"),
                              QStringLiteral("Οδός Ερμού 5"),
                              QStringLiteral("Αθήνα"),
                              QStringLiteral("Ελλάδα"),
                              QStringLiteral("王秀英"),
                              QStringLiteral("长安街 8 号"),
                              QStringLiteral("北京"),
                              QStringLiteral("中国")};
  QStringList rows;
  // Each group of four becomes a one-row SELECT; values go into SQL literals unescaped, so none
  // may contain a single quote.
  for (int k = 0; k < values.size(); k += 4)
    rows << QStringLiteral("SELECT '%1' AS Name, '%2' AS Street, '%3' AS City, '%4' AS Country")
                .arg(values[k], values[k + 1], values[k + 2], values[k + 3]);
  const QString pdf =
      Export("customer_labels.lxr", QStringLiteral("Customers=") + rows.join(" UNION ALL "));
  // With "-", pdftotext writes the extracted text to standard output, which RunTool returns.
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // The template prints the country in capitals.
  for (const QString& value : values)
    EXPECT_TRUE(text.contains(value, Qt::CaseInsensitive)) << value.toStdString() << " in\n"
                                                           << text.toStdString();
  // None of the values contains a question mark, so one in the text would mean a character was
  // replaced on the way through the PDF.
  EXPECT_FALSE(text.contains(u'?')) << text.toStdString();
}

// `export` of a whole template writes its pages while preparing and drops each once written;
// the PDF reads back as the one its prepared-report file (every page kept) exports.
TEST_F(PdfProgram, EveryDemoReportReadsAsItsPreparedFileExported) {
  QFile list(Example("demos.txt"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  int reports = 0;
  // Only trimmed lines ending in .lxr count as reports; blank or other lines are skipped.
  for (const QString& line : QString::fromUtf8(list.readAll()).split('\n')) {
    const QString name = line.trimmed();
    if (!name.endsWith(QLatin1String(".lxr"))) continue;
    SCOPED_TRACE(name.toStdString());
    ++reports;
    const QString source = Example(name.toUtf8().constData()), db = QStringLiteral(LXR_DEMO_DB);
    // The same three output files are reused for every report, each run overwriting the previous
    // one.
    const TRun direct = Lxreport({"export", source, "--db", db, "-o", Out("direct.pdf")});
    ASSERT_EQ(direct.Status, 0) << direct.Err.toStdString();
    const TRun saved = Lxreport({"export", source, "--db", db, "-o", Out("kept.lrp")});
    ASSERT_EQ(saved.Status, 0) << saved.Err.toStdString();
    const TRun converted = Lxreport({"export", Out("kept.lrp"), "-o", Out("converted.pdf")});
    ASSERT_EQ(converted.Status, 0) << converted.Err.toStdString();
    const QString expected =
        RunTool(QStringLiteral("pdftotext"), {"-layout", Out("converted.pdf"), "-"});
    // pdftotext ends each page with a form feed, so this requires at least one page of output.
    ASSERT_GT(expected.count(QChar(u'\f')), 0);
    // -layout keeps text positions, so the comparison also covers where text sits on each page,
    // not only the words.
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), {"-layout", Out("direct.pdf"), "-"}), expected);
  }
  // Makes sure the loop ran over real reports instead of passing on an empty or shortened list.
  EXPECT_GE(reports, 4);
}

}  // namespace
}  // namespace lxr::test
