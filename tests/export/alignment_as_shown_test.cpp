// Every table format shows a text aligned as the page shows it: amounts drawn left-aligned at a
// computed left, sharing their right edge, come out right-aligned, judged by the readers of each
// format (xlrd and LibreOffice for Excel, libwps for Lotus 1-2-3 and Quattro Pro) and, for the
// program, on the demo report.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "export/markup_filters.h"
#include "export/worksheet_filters.h"
#include "tests/export/program_run.h"
#include "tests/export/sheet_fixture.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// Names left-aligned at 50; amounts right-aligned at 300, drawn as objects draw them: left-
// aligned at the left their width gives; a heading of each kind above.
TPageBuilder AmountsPage() {
  TPageBuilder page;
  page.Text(50, 10, "Product", 60).Text(300 - 48, 10, "Amount", 48);
  const struct {
    const char* Name;
    const char* Amount;
  } rows[] = {{"Desk lamp", "34.90"}, {"Chair", "1,179.00"}, {"Cable", "7.50"}};
  int top = 30;
  for (const auto& r : rows) {
    const int width = 8 * int(qstrlen(r.Amount));
    page.Text(50, top, r.Name, 8 * int(qstrlen(r.Name))).Text(300 - width, top, r.Amount, width);
    top += 20;
  }
  return page;
}

const QString kExpected = QStringLiteral(
    "Product:left|Amount:right\nDesk lamp:left|34.90:right\nChair:left|1,179.00:right\n"
    "Cable:left|7.50:right\n");

// "text:alignment" per cell, "|" between cells, a line per row, from xlrd's cell formats.
QString XlrdAlignments(const QString& python, const QString& file) {
  const QString script = QStringLiteral(
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "s = b.sheet_by_index(0)\n"
      "names = {1: 'left', 2: 'center', 3: 'right'}\n"
      "for r in range(s.nrows):\n"
      "    print('|'.join('%s:%s' % (s.cell_value(r, c),\n"
      "          names.get(b.xf_list[s.cell_xf_index(r, c)].alignment.hor_align, '?'))\n"
      "          for c in range(s.ncols)))\n");
  return RunTool(python, {"-c", script, file});
}

// The same from libwps's reading of a Lotus 1-2-3 or Quattro Pro file.
QString WpsAlignments(const QString& file) {
  const QString raw = RunTool(QStringLiteral("wks2raw"), {file});
  static const QRegularExpression cell(
      QStringLiteral("openSheetCell\\(([^\\n]*)\\)\\n(?:(?!closeSheetCell)[^\\n]*\\n)*?"
                     "\\s*insertText\\(text: ([^\\n]*)\\)\\n"));
  static const QRegularExpression row(QStringLiteral("librevenge:row: (\\d+)"));
  QString out;
  int lastRow = -1;
  for (auto it = cell.globalMatch(raw); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const int r = row.match(m.captured(1)).captured(1).toInt();
    if (lastRow >= 0) out += r == lastRow ? QStringLiteral("|") : QStringLiteral("\n");
    lastRow = r;
    const QString props = m.captured(1);
    const QString align = props.contains(QStringLiteral("fo:text-align: end"))      ? "right"
                          : props.contains(QStringLiteral("fo:text-align: center")) ? "center"
                                                                                     : "left";
    out += m.captured(2) + QLatin1Char(':') + align;
  }
  return out.isEmpty() ? out : out + QLatin1Char('\n');
}

// The texts and alignments of the cells LibreOffice shows, from its HTML of the file.
QString LibreOfficeAlignments(const QString& file, const QString& dir) {
  ConvertWithLibreOffice({file}, QStringLiteral("html"), dir + QStringLiteral("/lo"),
                         dir + QStringLiteral("/profile"));
  QFile html(dir + QStringLiteral("/lo/") + QFileInfo(file).completeBaseName() +
             QStringLiteral(".html"));
  if (!html.open(QIODevice::ReadOnly)) return QStringLiteral("no HTML from LibreOffice");
  static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                      QRegularExpression::DotMatchesEverythingOption |
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression cell(QStringLiteral("<td[^>]*align=\"(\\w+)\"[^>]*>(.*?)</td>"),
                                       QRegularExpression::DotMatchesEverythingOption |
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QString out;
  const QString text = QString::fromUtf8(html.readAll());
  for (auto r = row.globalMatch(text); r.hasNext();) {
    QStringList cells;
    const QString inside = r.next().captured(1);
    for (auto c = cell.globalMatch(inside); c.hasNext();) {
      const QRegularExpressionMatch m = c.next();
      cells << QString(m.captured(2)).remove(tag).trimmed() + QLatin1Char(':') +
                   m.captured(1).toLower();
    }
    out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
  }
  return out;
}

class AlignmentAsShown : public SheetFixture {};

TEST_F(AlignmentAsShown, ExcelCellsCarryTheAlignmentOfThePage) {
  const QString python = PythonWithXlrd();
  if (python.isEmpty()) FAIL() << "no python3 with xlrd is installed";
  if (!HaveTools({"soffice"})) FAIL() << "LibreOffice is not installed";
  TLXRExportToExcel excel(nullptr);
  const QString out = ExportPage(excel, AmountsPage(), "amounts.xls");
  EXPECT_EQ(XlrdAlignments(python, out).toStdString(), kExpected.toStdString());
  EXPECT_EQ(LibreOfficeAlignments(out, Dir.path()).toStdString(), kExpected.toStdString());
}

TEST_F(AlignmentAsShown, LotusAndQuattroProLabelsCarryTheAlignmentOfThePage) {
  if (!HaveTools({"wks2raw"})) FAIL() << "wks2raw (libwps-tools) is not installed";
  TLXRExportToLotus lotus(nullptr);
  TLXRExportToQuattroPro quattro(nullptr);
  for (auto [filter, name] : {std::pair<TLXRExport*, const char*>{&lotus, "amounts.wk1"},
                              std::pair<TLXRExport*, const char*>{&quattro, "amounts.wq1"}}) {
    SCOPED_TRACE(name);
    const QString out = ExportPage(*filter, AmountsPage(), name);
    EXPECT_EQ(WpsAlignments(out).toStdString(), kExpected.toStdString());
    // The label prefix of a right-aligned text (Quattro Pro's length byte follows it).
    const QByteArray label = std::string_view(name).ends_with(".wk1")
                                 ? QByteArray("\"1,179.00")
                                 : QByteArray("\"\x08" "1,179.00");
    EXPECT_TRUE(ReadAll(out).contains(label));
  }
}

TEST_F(AlignmentAsShown, HtmlCellsCarryTheAlignmentOfThePage) {
  TLXRExportToHTML html(nullptr);
  const QByteArray page = ReadAll(ExportPage(html, AmountsPage(), "amounts.html"));
  for (const char* amount : {"Amount", "34.90", "1,179.00", "7.50"})
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<TD align=\"right\"><font[^>]*>%1</font></TD>")
                                       .arg(QRegularExpression::escape(QLatin1String(amount))))
                    .match(QString::fromUtf8(page))
                    .hasMatch())
        << amount << "\n"
        << page.toStdString();
  EXPECT_EQ(page.count("align="), 4) << page.toStdString();
}

// The demo report as the program writes it: the amounts right-aligned in the worksheet, in
// LibreOffice's view of it and in the HTML page.
TEST(AlignmentAsShownProgram, TheDemoReportsAmountsAreRightAligned) {
  const QString python = PythonWithXlrd();
  if (python.isEmpty()) FAIL() << "no python3 with xlrd is installed";
  if (!HaveTools({"soffice"})) FAIL() << "LibreOffice is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString report =
      QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QStringLiteral("orders_by_category.lxr"));
  for (const char* ext : {"xls", "html"}) {
    const TRun run = Lxreport({"export", report, "--db", QStringLiteral(LXR_DEMO_DB), "-o",
                               dir.filePath(QStringLiteral("orders.") + QLatin1String(ext))});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  }
  // Each view's cells of the Amount column, as "text:alignment".
  auto amounts = [](const QString& view) {
    QStringList cells;
    int column = -1;
    for (const QString& line : view.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QStringList row = line.split(QLatin1Char('|'));
      if (column < 0) {
        for (int c = 0; c < row.size(); ++c)
          if (row[c].startsWith(QStringLiteral("Amount:"))) column = c;
        continue;
      }
      if (column < row.size() && !row[column].startsWith(QLatin1Char(':')))
        cells << row[column];
    }
    return cells;
  };
  const QString xls = dir.filePath(QStringLiteral("orders.xls"));
  for (const QString& view :
       {XlrdAlignments(python, xls), LibreOfficeAlignments(xls, dir.path())}) {
    const QStringList cells = amounts(view);
    EXPECT_GT(cells.size(), 20) << view.toStdString();
    for (const QString& c : cells) EXPECT_TRUE(c.endsWith(QStringLiteral(":right"))) << c.toStdString();
  }
  // The HTML page's cells of amounts: every one right-aligned.
  const QString html = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("orders.html"))));
  static const QRegularExpression amountCell(
      QStringLiteral("<TD([^>]*)><font[^>]*>(?:<b>)?(\\d+\\.\\d\\d)(?:</b>)?</font></TD>"));
  int seen = 0;
  for (auto it = amountCell.globalMatch(html); it.hasNext(); ++seen) {
    const QRegularExpressionMatch m = it.next();
    EXPECT_EQ(m.captured(1), QStringLiteral(" align=\"right\"")) << m.captured(0).toStdString();
  }
  EXPECT_GT(seen, 20);
}

// The products of the demo database as a table: four short columns side by side on one page.
TEST(AlignmentAsShownProgram, AShortTextTableIsOnePageWide) {
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath(QStringLiteral("products.pdf"));
  const TRun run = Lxreport({"table", "--db", QStringLiteral(LXR_DEMO_DB), "--sql",
                             "SELECT * FROM products", "-o", out});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString first = RunTool(QStringLiteral("pdftotext"),
                                {"-layout", "-f", "1", "-l", "1", out, QStringLiteral("-")});
  EXPECT_TRUE(first.simplified().contains(QStringLiteral("id name category price")))
      << first.toStdString();
}

}  // namespace
}  // namespace lxr::test
