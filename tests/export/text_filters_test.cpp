// The text and CSV filters: placement of texts on a character page, pages and bars, a real
// report exported as text, and CSV files read back by python3's csv module.
#include "export/text_filters.h"

#include <QFile>
#include <QTemporaryDir>

#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/core/strings.h"
#include "platform/data/mem_dataset.h"
#include "tests/export/export_fixture.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// Lines of a file written with CR LF, without the line ends.
QStringList FileLines(const QString& path) {
  QString text = QString::fromUtf8(ReadAll(path));
  EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
  QStringList lines = text.split(QStringLiteral("\r\n"));
  lines.removeLast();
  return lines;
}

class TextFilter : public ExportFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  // The pages through the filter as the driver runs it (one file, page under page, or one
  // file per page); answers the file name of the last save.
  QString Export(TLXRExport& filter, const std::vector<const TPageBuilder*>& pages,
                 bool separate = false, int bars = 1) {
    filter.StartExport();
    QString name = Dir.filePath(QStringLiteral("out.txt"));
    QString last;
    int k = 0;
    for (const TPageBuilder* p : pages) {
      for (int bar = 0; bar < bars; ++bar) {
        const auto mf = p->Metafile();
        filter.NewPage(k, bar);
        if (!separate) {
          filter.SetOffsetX(mf->Width() * bar);
          filter.SetOffsetY(mf->Height() * k);
        }
        EnumerateForExport(filter, *mf);
        if (separate) filter.SaveToFile(last = LXRSeparatePageFileName(name, k, bar));
      }
      ++k;
    }
    if (!separate) filter.SaveToFile(last = name);
    filter.EndExport();
    return last;
  }
  QTemporaryDir Dir;
};

TEST_F(TextFilter, TextsLandOnTheirLineAndColumn) {
  // Builder positions are the boxes the filter sees.
  struct Case {
    int left, top;
    int line;      // from 0
    int position;  // 0-based index of the first character
  } cases[] = {
      {51, 32, 2, 9},    // 51 / 5.1 = 10 (character position 10), 32 / 16 = 2
      {51, 24, 2, 9},    // 1.5 rounds to the even 2
      {51, 40, 2, 9},    // 2.5 as well
      {102, 80, 5, 19},  // a page whose only text is on line 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
    TLXRExportToText filter(nullptr);
    TPageBuilder page;
    page.Text(c.left, c.top, "Total");
    const QStringList lines = FileLines(Export(filter, {&page}));
    ASSERT_EQ(lines.size(), c.line + 1);
    for (int i = 0; i < c.line; ++i) EXPECT_EQ(lines[i], "");
    EXPECT_EQ(lines[c.line], QString(c.position, ' ') + "Total");
  }
}

TEST_F(TextFilter, RowsOfABandLeaveNoBlankLines) {
  // Ten rows 18 pixels apart (each top rounded on its own skipped a line every few rows), a
  // second text of each row 2 pixels lower, then a row 60 pixels further down.
  TLXRExportToText filter(nullptr);
  TPageBuilder page;
  for (int i = 0; i < 10; ++i)
    page.Text(0, 100 + 18 * i, QStringLiteral("r%1").arg(i)).Text(102, 102 + 18 * i, "x");
  page.Text(0, 100 + 18 * 9 + 60, "total");
  const QStringList lines = FileLines(Export(filter, {&page}));
  const int first = 6;  // 100 / 16 rounds to 6
  ASSERT_EQ(lines.size(), first + 10 + 4);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(lines[first + i], QStringLiteral("r%1").arg(i).leftJustified(19) + "x") << i;
  // A gap of more than two lines keeps its distance: 60 pixels are four lines on.
  for (int i = 10; i < 13; ++i) EXPECT_EQ(lines[first + i], "");
  EXPECT_EQ(lines.last(), "total");
}

TEST_F(TextFilter, LaterTextsOverwriteAndTextAtZeroIsInserted) {
  TLXRExportToText filter(nullptr);
  TPageBuilder page;
  page.Text(51, 0, "abcdef").Text(61, 0, "XY").Text(0, 0, "<<");
  EXPECT_EQ(FileLines(Export(filter, {&page})), QStringList({"<<" + QString(9, ' ') + "abXYef"}));
}

TEST_F(TextFilter, FormFeedBetweenPagesNotBetweenBars) {
  TPageBuilder one, two;
  one.Text(0, 0, "first");
  two.Text(0, 0, "second");
  {
    TLXRExportToText filter(nullptr);
    const QStringList lines = FileLines(Export(filter, {&one, &two}));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "first\f");  // even a page of one line ends with a form feed
    EXPECT_EQ(lines.last(), "second");
    EXPECT_GT(lines.size(), 60);  // the second page starts a page height lower
  }
  {
    TLXRExportToText filter(nullptr);
    const QStringList lines = FileLines(Export(filter, {&one}, false, 2));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].count(QChar(12)), 0);
    EXPECT_TRUE(lines[0].startsWith("first"));
    EXPECT_TRUE(lines[0].endsWith("first"));  // the second bar lies to the right
  }
}

TEST_F(TextFilter, SeparateFilesHoldOnlyTheirPage) {
  TPageBuilder one, two;
  one.Text(0, 0, "first");
  two.Text(0, 16, "second");
  TLXRExportToText filter(nullptr);
  Export(filter, {&one, &two}, true);
  EXPECT_EQ(FileLines(Dir.filePath("out0_0.txt")), QStringList({"first"}));
  EXPECT_EQ(FileLines(Dir.filePath("out1_0.txt")), QStringList({"", "second"}));
}

TEST_F(TextFilter, FarAwayTextsAreDroppedNotAllocated) {
  TLXRExportToText filter(nullptr);
  TPageBuilder page;
  page.Text(0, 0, "kept").Text(2000000000, 0, "far right").Text(0, 2000000000, "far down");
  EXPECT_EQ(FileLines(Export(filter, {&page})), QStringList({"kept"}));
}

// A report over three orders: a title, a header line and one line per order.
TEST_F(TextFilter, ReportExportShowsEveryLineInPlace) {
  TMemDataSet orders(nullptr);
  orders.SetName(QStringLiteral("Orders"));
  orders.AddField(QStringLiteral("Customer"), ftString, 20);
  orders.AddField(QStringLiteral("Amount"), ftFloat);
  orders.AppendRow({"Ada Lovelace", 12.5});
  orders.AppendRow({"Bo Li", 7.0});
  orders.AppendRow({"Chen Wu", 1234.0});
  orders.Open();
  TLXRDataManager manager(nullptr);
  manager.Datasets()->Add()->SetDataset(&orders);
  TLXReport report(nullptr);
  report.SetAnimatedStatus(false);
  report.SetDataSet(&orders);
  report.SetDataManager(&manager);
  report.DeleteAllBands();
  TLXRBand* header = report.GetBand(report.AddBand(btPageHeader, true));
  header->SetHeight(48);
  auto label = [](TLXRBand* band, int left, int top, const QString& text) {
    auto* l = new TLXRLabel(band);
    band->Objects.Add(l);
    l->SetBounds(left, top, 200, 16);
    l->SetDisplayName(text);
  };
  label(header, 0, 0, QStringLiteral("Orders by customer"));
  label(header, 0, 24, QStringLiteral("Customer"));
  label(header, 300, 24, QStringLiteral("Amount"));
  TLXRBand* detail = report.GetBand(report.AddBand(btDetail, true));
  detail->SetHeight(16);
  for (auto [left, field] : {std::pair{0, "Customer"}, std::pair{300, "Amount"}}) {
    auto* e = new TLXRExpression(detail);
    detail->Objects.Add(e);
    e->SetBounds(left, 0, 200, 16);
    e->SetExpression(QLatin1String(field));
  }
  report.Prepare();
  ASSERT_EQ(report.NumPages(), 1);
  TStringList pages;
  pages.Add(QStringLiteral("1"));
  const QString out = Dir.filePath(QStringLiteral("report.txt"));
  report.ExportTo(out, false, &pages, &TLXRExportToText::StaticClass());

  QStringList lines = FileLines(out);
  lines.removeAll(QString());
  ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].trimmed() == "Orders by customer") << lines[0].toStdString();
  const QStringList expected[] = {
      {"Customer", "Amount"}, {"Ada Lovelace", "12.5"}, {"Bo Li", "7"}, {"Chen Wu", "1234"}};
  // The second column starts at the same character in every line.
  const qsizetype amountAt = lines[1].indexOf(QStringLiteral("Amount"));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i + 1].toStdString());
    EXPECT_EQ(lines[i + 1].left(amountAt).trimmed(), expected[i][0]);
    EXPECT_EQ(lines[i + 1].mid(amountAt).trimmed(), expected[i][1]);
  }
}

// ---------------------------------------------------------------------------------------------
// CSV

// Rows as python3's csv module reads the file (";" separated), one JSON-ish line per row.
QStringList PythonCsvRows(const QString& path) {
  const QString script = QStringLiteral(
      "import csv, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in csv.reader(f, delimiter=';'):\n"
      "        print('|'.join(row).replace('\\n', '\\\\n'))\n");
  QStringList rows =
      RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path}).split('\n');
  rows.removeLast();
  return rows;
}

TEST_F(TextFilter, CsvGridWithAGapReadsBackWithAnEmptyField) {
  if (!HaveTools({"python3"})) FAIL() << "python3 is not installed";
  TPageBuilder page;
  page.Text(50, 10, "a1").Text(150, 10, "b1").Text(250, 10, "c1");
  page.Text(50, 40, "a2").Text(250, 40, "c2");  // no b2
  TLXRExportToCSV filter(nullptr);
  const QString out = Export(filter, {&page});
  EXPECT_EQ(ReadAll(out), "a1;b1;c1\r\na2;;c2");
  EXPECT_EQ(PythonCsvRows(out), QStringList({"a1|b1|c1", "a2||c2"}));
}

TEST_F(TextFilter, CsvQuotesCellsThatWouldSplit) {
  if (!HaveTools({"python3"})) FAIL() << "python3 is not installed";
  TPageBuilder page;
  page.Text(50, 0, "x;y").Text(150, 0, "say \"hi\"").Text(250, 0, "two\nlines");
  page.Text(50, 30, "plain").Text(150, 30, "  spaced ").Text(250, 30, "Größe");
  TLXRExportToCSV filter(nullptr);
  const QString out = Export(filter, {&page});
  EXPECT_EQ(PythonCsvRows(out),
            QStringList({"x;y|say \"hi\"|two\\nlines", "plain|  spaced |Größe"}));
}

TEST_F(TextFilter, CsvRowAtTheTopOfThePageIsNotMergedIntoTheNext) {
  TPageBuilder page;
  page.Text(0, 0, "top").Text(0, 30, "next");
  TLXRExportToCSV filter(nullptr);
  EXPECT_EQ(ReadAll(Export(filter, {&page})), "top\r\nnext");
}

TEST_F(TextFilter, CsvSeparateFilesHoldOnlyTheirPage) {
  TPageBuilder one, two;
  one.Text(0, 0, "first");
  two.Text(0, 0, "second");
  TLXRExportToCSV filter(nullptr);
  Export(filter, {&one, &two}, true);
  EXPECT_EQ(ReadAll(Dir.filePath("out0_0.txt")), "first");
  EXPECT_EQ(ReadAll(Dir.filePath("out1_0.txt")), "second");
}

TEST_F(TextFilter, BothFiltersAreRegisteredInOrder) {
  const std::vector<TLXRRegisterExport>* exports = LXRExports();
  ASSERT_NE(exports, nullptr);
  ASSERT_GE(exports->size(), 2u);
  EXPECT_EQ((*exports)[0].ExportClassName, "TLXRExportToText");
  EXPECT_EQ((*exports)[0].FileExtension, "TXT");
  EXPECT_EQ((*exports)[1].ExportClassName, "TLXRExportToCSV");
  EXPECT_EQ(GetLXRExportClass("TLXRExportToCSV"), &TLXRExportToCSV::StaticClass());
}

}  // namespace
}  // namespace lxr::test
