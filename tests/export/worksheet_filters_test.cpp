// The Excel, Lotus 1-2-3 and Quattro Pro filters: the record bytes of every cell type at the
// boundaries of each format, and tables read back by xlrd, wks2csv and LibreOffice.
#include "export/worksheet_filters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <tuple>

#include "tests/export/export_fixture.h"
#include "tests/export/program_run.h"
#include "tests/export/sheet_fixture.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// One cell to write beyond the table; the defaults put it at row 1, column 2, the position the
// byte tables in the record tests are written for.
struct TCellCall {
  TSpreadsheetCellType Type;
  QString Value;
  TAlignment Alignment = taLeftJustify;
  int Row = 1;
  int Column = 2;
};

// A program that writes cells of its own after the table, as the cell types beyond text and
// empty are meant to be used; the dimensions cover them.
template <class Filter>
class TCellWriter : public Filter {
 public:
  // Builds the filter with a null owner, as the tests do for plain filters.
  TCellWriter() : Filter(nullptr) {}
  std::vector<TCellCall> Cells;
  // Grows the dimensions so the extra cells lie inside them; for a cell at row 65534, column 255
  // the counts become at least 65535 and 256. Without this the file would declare a table smaller
  // than its cells.
  void WriteDimensions(int RowCount, int ColCount) override {
    for (const TCellCall& c : Cells) {
      RowCount = std::max(RowCount, c.Row + 1);
      ColCount = std::max(ColCount, c.Column + 1);
    }
    Filter::WriteDimensions(RowCount, ColCount);
  }
  // The extra cells are written just before the base class closes the file, so they come after the
  // table's cells and before the end record.
  void WriteFileEnd() override {
    for (const TCellCall& c : Cells)
      this->WriteData(c.Type, nullptr, c.Row, c.Column, c.Value, c.Alignment, clWhite);
    Filter::WriteFileEnd();
  }
};

// a1 b1 c1 / a2 (missing) c2, with c1 right-aligned; b1 holds a copyright sign unless the
// reader cannot be told the code page.
TPageBuilder GridPage(bool ascii = false) {
  // The texts at tops 10 and 40 form two rows; lefts 50, 150 and 250 form three columns.
  TPageBuilder page;
  page.Text(50, 10, "a1")
      .Text(150, 10, ascii ? QStringLiteral("b1") : QString::fromUtf8("b\u00a91"));
  page.Align(2).Text(250, 10, "c1").Align(0);  // TA_RIGHT
  // No text at left 150 on the second row, so b2 stays empty.
  page.Text(50, 40, "a2").Text(250, 40, "c2");
  return page;
}

// Each test exports into the fixture's temporary Dir; ExportPage answers the path it wrote.
class WorksheetFilter : public SheetFixture {
 protected:
  // The bytes the cell writes: the file without what an export of no cells writes around it.
  template <class Filter>
  QByteArray CellBytes(const TCellCall& call) {
    // An empty page, so the only cells in both files are the ones the writer adds.
    TPageBuilder empty;
    TCellWriter<Filter> none;
    // A blank at the same row and column gives the same dimensions as the cell under test, so both
    // files have equal headers.
    none.Cells.push_back({ctBlank, QString(), taLeftJustify, call.Row, call.Column});
    const QByteArray around = ReadAll(ExportPage(none, empty, "none.bin"));
    TCellWriter<Filter> one;
    one.Cells.push_back(call);
    const QByteArray all = ReadAll(ExportPage(one, empty, "one.bin"));
    // Both files share the records before the cells and the 4-byte end record.
    const QByteArray blank = BlankRecord<Filter>();
    // The header length is the reference file minus its end record and its blank cell; if the
    // reference file had 40 bytes and the Excel blank has 11, head is 40 - 4 - 11 = 25, and the
    // cell is everything in the second file from byte 25 up to its last 4 bytes.
    const qsizetype head = around.size() - 4 - blank.size();
    return all.mid(head, all.size() - head - 4);
  }
  template <class Filter>
  static QByteArray BlankRecord() {
    // The blank record each format writes at row 1, column 2; it must match what the filter writes
    // for the reference file, or the computed head is off.
    if constexpr (std::is_same_v<Filter, TLXRExportToExcel>)
      return QByteArray::fromHex(
          "01000700010002000000"
          "01");
    else if constexpr (std::is_same_v<Filter, TLXRExportToQuattroPro>)
      return QByteArray::fromHex(
          "0C00050000020001"
          "00");
    else
      return QByteArray::fromHex(
          "0C000500220200"
          "0100");
  }
};

// Spaces in the hex strings are skipped by fromHex, so the tables can be grouped by field; fill
// repeats a character count times between the leading and trailing hex.
QByteArray Hex(const char* hex, char fill = 0, int count = 0, const char* tail = "") {
  return QByteArray::fromHex(hex) + QByteArray(count, fill) + QByteArray::fromHex(tail);
}

// Strings at the length limit of a label and one character on either side of it.
const QString k254 = QString(254, QLatin1Char('x'));
const QString k255 = QString(255, QLatin1Char('x'));
const QString k256 = QString(256, QLatin1Char('x'));

// Each case compares the bytes of a single cell, found by CellBytes, with the expected record.
TEST_F(WorksheetFilter, ExcelCellRecords) {
  // Cell start: row 1, column 2, attributes 0 0 and the alignment.
  const struct {
    TCellCall call;
    QByteArray bytes;
  } cases[] = {
      {{ctBlank, ""}, Hex("01000700 0100 0200 000001")},
      {{ctInteger, "0"}, Hex("02000900 0100 0200 000001 0000")},
      // A right-aligned or centred cell names the format of its alignment as well.
      {{ctInteger, "255", taRightJustify}, Hex("02000900 0100 0200 010003 FF00")},
      {{ctInteger, "256"}, Hex("03000F00 0100 0200 000001 0000000000007040")},
      {{ctInteger, "-5"}, Hex("03000F00 0100 0200 000001 00000000000014C0")},
      {{ctDouble, "1.5", taCenter}, Hex("03000F00 0100 0200 020002 000000000000F83F")},
      {{ctCurrency, "-2"}, Hex("03000F00 0100 0200 000001 00000000000000C0")},
      {{ctString, "abc"}, Hex("04000B00 0100 0200 000001 03 616263")},
      {{ctDateTime, "1.2."}, Hex("04000C00 0100 0200 000001 04 312E322E")},
      {{ctString, QString::fromUtf8("\u00a9")}, Hex("04000900 0100 0200 000001 01 A9")},
      {{ctString, k255}, Hex("04000701 0100 0200 000001 FF", 'x', 255)},
      {{ctString, k256}, Hex("04000701 0100 0200 000001 FF", 'x', 255)},
      {{ctInteger, "65535", taLeftJustify, 65534, 255},
       Hex("03000F00 FEFF FF00 000001 00000000E0FFEF40")},
  };
  // The trace shows at most 20 characters of the value, so the long string cases stay readable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.Value.left(20).toStdString());
    EXPECT_EQ(CellBytes<TLXRExportToExcel>(c.call).toHex(' '), c.bytes.toHex(' '));
  }
}

// A double whose text does not parse must throw EConvertError instead of writing a zero.
TEST_F(WorksheetFilter, ExcelNumbersThatAreNoNumbersAreRefused) {
  TCellWriter<TLXRExportToExcel> filter;
  filter.Cells.push_back({ctDouble, "many"});
  TPageBuilder empty;
  EXPECT_THROW(ExportPage(filter, empty, "bad.xls"), EConvertError);
  // The failed export leaves no file behind.
  EXPECT_FALSE(QFile::exists(Dir.filePath("bad.xls")));
}

// Unlike Excel, these two filters write 0 for an integer or double that does not parse, as the
// "seven" and empty cases show.
TEST_F(WorksheetFilter, LotusAndQuattroProCellRecords) {
  // Lotus cell position: column 2, then row 1. Quattro Pro cell start: 0, column byte, 0, row.
  const struct {
    TCellCall call;
    QByteArray lotus, quattro;
  } cases[] = {
      {{ctBlank, ""}, Hex("0C000500 22 0200 0100"), Hex("0C000500 00 02 00 0100")},
      {{ctInteger, "32767"}, Hex("0D000700 82 0200 0100 FF7F"), Hex("0D000700 00020001 00 FF7F")},
      {{ctInteger, "-32767"}, Hex("0D000700 82 0200 0100 0180"), Hex("0D000700 00020001 00 0180")},
      {{ctInteger, "32768"},
       Hex("0E000D00 F1 0200 0100 000000000000E040"),
       Hex("0E000D00 00020001 00 000000000000E040")},
      {{ctInteger, "-32768"},
       Hex("0E000D00 F1 0200 0100 000000000000E0C0"),
       Hex("0E000D00 00020001 00 000000000000E0C0")},
      {{ctInteger, "seven"}, Hex("0D000700 82 0200 0100 0000"), Hex("0D000700 00020001 00 0000")},
      {{ctDouble, ""},
       Hex("0E000D00 F1 0200 0100 0000000000000000"),
       Hex("0E000D00 00020001 00 0000000000000000")},
      {{ctCurrency, "1.5"},
       Hex("0E000D00 F1 0200 0100 000000000000F83F"),
       Hex("0E000D00 00020001 00 000000000000F83F")},
      {{ctString, "abc"},
       Hex("0F000A00 F1 0200 0100 27 616263 00"),
       Hex("0F000A00 00020001 00 27 03 616263")},
      {{ctString, "abc", taRightJustify},
       Hex("0F000A00 F1 0200 0100 22 616263 00"),
       Hex("0F000A00 00020001 00 22 03 616263")},
      {{ctString, "abc", taCenter},
       Hex("0F000A00 F1 0200 0100 5E 616263 00"),
       Hex("0F000A00 00020001 00 5E 03 616263")},
      // The Lotus prefix and text together hold at most 255 characters.
      {{ctString, k254},
       Hex("0F000501 F1 0200 0100 27", 'x', 254, "00"),
       Hex("0F000501 00020001 00 27 FE", 'x', 254)},
      {{ctString, k255},
       Hex("0F000501 F1 0200 0100 27", 'x', 254, "00"),
       Hex("0F000601 00020001 00 27 FF", 'x', 255)},
      {{ctString, k256},
       Hex("0F000501 F1 0200 0100 27", 'x', 254, "00"),
       Hex("0F000601 00020001 00 27 FF", 'x', 255)},
  };
  // Every case runs through both filters, so each row of the table holds the same call twice.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.Value.left(20).toStdString());
    EXPECT_EQ(CellBytes<TLXRExportToLotus>(c.call).toHex(' '), c.lotus.toHex(' '));
    EXPECT_EQ(CellBytes<TLXRExportToQuattroPro>(c.call).toHex(' '), c.quattro.toHex(' '));
  }
}

// Checks the records before the cells and the end record of each format for the 2 x 3 grid page.
TEST_F(WorksheetFilter, FileBeginAndDimensionsOfATwoByThreeGrid) {
  const TPageBuilder page = GridPage();
  TLXRExportToExcel excel(nullptr);
  // The Excel header is compared up to the dimensions record; the three cell formats precede the
  // cells that refer to them.
  EXPECT_TRUE(ReadAll(ExportPage(excel, page, "grid.xls"))
                  .startsWith(Hex("09080600 0002 1000 0000 42000200 E404"
                                  // the cell formats: left, right, centre
                                  "43000400 00000001 43000400 00000003 43000400 00000002"
                                  "00020A00 0000 0200 0000 0300 0000")));
  EXPECT_TRUE(ReadAll(Dir.filePath("grid.xls")).endsWith(Hex("0A000000")));
  TLXRExportToLotus lotus(nullptr);
  const QByteArray wk1 = ReadAll(ExportPage(lotus, page, "grid.wk1"));
  EXPECT_TRUE(wk1.startsWith(Hex("00000200 0404 06000800 0000 0000 0200 0100")));
  EXPECT_TRUE(wk1.endsWith(Hex("01000000")));
  TLXRExportToQuattroPro quattro(nullptr);
  const QByteArray wq1 = ReadAll(ExportPage(quattro, page, "grid.wq1"));
  EXPECT_TRUE(wq1.startsWith(Hex("00000200 2051 06000800 0000 0000 02 00 0100")));
  EXPECT_TRUE(wq1.endsWith(Hex("01000000")));
}

// One row of 257 texts 40 pixels apart, more columns than any of the three formats accepts.
TEST_F(WorksheetFilter, TablesBeyondTheFormatAreRefusedAndTheOldFileKept) {
  TPageBuilder page;
  for (int c = 0; c < 257; ++c) page.Text(c * 40, 10, QStringLiteral("c%1").arg(c));
  // The message names the format with its own article.
  const auto refused = [&](TLXRExport& filter, const char* name, const char* says) {
    QFile old(Dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // ASSERT_TRUE above returns only from the lambda, so the other formats are still tried.
    try {
      ExportPage(filter, page, name);
      ADD_FAILURE() << name << " was written";
    } catch (const ELXRExportError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(says))) << e.what();
    }
    EXPECT_EQ(ReadAll(Dir.filePath(QLatin1String(name))), "old");
  };
  TLXRExportToExcel excel(nullptr);
  refused(excel, "wide.xls", "; an Excel worksheet holds at most");
  TLXRExportToLotus lotus(nullptr);
  refused(lotus, "wide.wk1", "; a Lotus 1-2-3 worksheet holds at most");
  TLXRExportToQuattroPro quattro(nullptr);
  refused(quattro, "wide.wq1", "; a Quattro Pro worksheet holds at most");
}

// The cells of the first sheet as xlrd reads them, one row a line, cells by "|".
QString XlrdCells(const QString& python, const QString& file) {
  // str() prints number cells as floats, for example 255.0, and text cells without quotes.
  const QString script = QStringLiteral(
      "import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "for r in range(s.nrows):\n"
      "    print('|'.join(str(s.cell_value(r, c)) for c in range(s.ncols)))\n");
  QProcess p;
  p.start(python, {"-c", script, file});
  // EXPECT rather than ASSERT, so the output is still returned and compared when the process
  // fails.
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The page's grid fills rows 0 and 1; the three numbers go in row 2, so xlrd should see 3 rows and
// 3 columns.
TEST_F(WorksheetFilter, ExcelGridReadsBackThroughXlrd) {
  const QString python = PythonWithXlrd();
  if (python.isEmpty()) FAIL() << "no python3 with xlrd is installed";
  TCellWriter<TLXRExportToExcel> filter;
  // Numbers beside the grid, as a program writes them.
  filter.Cells = {{ctInteger, "-5", taLeftJustify, 2, 0},
                  {ctInteger, "255", taLeftJustify, 2, 1},
                  {ctDouble, "1.25", taLeftJustify, 2, 2}};
  const QString out = ExportPage(filter, GridPage(), "grid.xls");
  // repr() quotes text cells, which tells the empty b2 ('') apart from a missing cell, and shows
  // that numbers come back as floats.
  const QString script = QStringLiteral(
      "import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "print(s.nrows, s.ncols)\n"
      "for r in range(s.nrows):\n"
      "    print('|'.join(repr(s.cell_value(r, c)) for c in range(s.ncols)))\n");
  EXPECT_EQ(RunTool(python, {"-c", script, out}),
            QString::fromUtf8("3 3\n'a1'|'b\u00a91'|'c1'\n'a2'|''|'c2'\n-5.0|255.0|1.25\n"));
}

// -32767 fits the short integer record, 40000 needs the 8-byte number record, and 1.25 is a
// double, so both number records are read back.
TEST_F(WorksheetFilter, LotusAndQuattroProGridsReadBackThroughWks2csv) {
  if (!HaveTools({"wks2csv"})) FAIL() << "wks2csv (libwps-tools) is not installed";
  TCellWriter<TLXRExportToLotus> lotus;
  TCellWriter<TLXRExportToQuattroPro> quattro;
  // Both writers get the same cells, so one expected text serves for both files.
  for (auto* cells : {&lotus.Cells, &quattro.Cells})
    *cells = {{ctInteger, "-32767", taLeftJustify, 2, 0},
              {ctInteger, "40000", taLeftJustify, 2, 1},
              {ctDouble, "1.25", taLeftJustify, 2, 2}};
  // wks2csv names the columns Col1 to Col3, quotes every value and ends with an empty line.
  const QString expected = QString::fromUtf8(
      "Col1,Col2,Col3\n\"a1\",\"b\u00a91\",\"c1\"\n\"a2\",\"\",\"c2\"\n"
      "\"-32767\",\"40000\",\"1.25\"\n\n");
  for (auto [filter, name] : {std::pair<TLXRExport*, const char*>{&lotus, "grid.wk1"},
                              std::pair<TLXRExport*, const char*>{&quattro, "grid.wq1"}}) {
    const QString out = ExportPage(*filter, GridPage(), name);
    EXPECT_EQ(
        RunTool(QStringLiteral("wks2csv"), {QStringLiteral("-e"), "CP1252", out}).toStdString(),
        expected.toStdString())
        << name;
  }
}

TEST_F(WorksheetFilter, LotusGridOpensInLibreOffice) {
  if (!HaveTools({"soffice"})) FAIL() << "LibreOffice is not installed";
  TLXRExportToLotus lotus(nullptr);
  // LibreOffice reads the labels of this format in a DOS code page of its choosing.
  const QString out = ExportPage(lotus, GridPage(true), "grid.wk1");
  // Converts the sheet to CSV in Dir/csv, where the file keeps its base name grid.
  ConvertWithLibreOffice({out}, QStringLiteral("csv"), Dir.filePath("csv"), Dir.filePath("lo"));
  EXPECT_EQ(QString::fromLatin1(ReadAll(Dir.filePath("csv/grid.csv"))),
            QStringLiteral("a1,b1,c1\na2,,c2\n"));
}

}  // namespace
}  // namespace lxr::test

namespace lxr::test {
namespace {

// One Excel export per code page, each with a text that the page can hold entirely.
TEST_F(WorksheetFilter, LabelsGoInTheChosenCodePageAndReadBackThroughXlrd) {
  const QString python = PythonWithXlrd();
  if (python.isEmpty()) FAIL() << "no python3 with xlrd is installed";
  const struct {
    int CodePage;
    QString Text;
  } cases[] = {
      {1251, QString::fromUtf8("\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432")},
      {1250, QString::fromUtf8("Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144")},
      {1252, QString::fromUtf8("caf\u00e9 \u20ac")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CodePage);
    TLXRExportToExcel filter(nullptr);
    filter.SetCodePage(c.CodePage);
    std::vector<char32_t> missing;
    // Any character reported here would mean the text did not fit the page, which the test rules
    // out.
    filter.Labels.OnMissingCharacter = [&](TObject*, char32_t ch, int) { missing.push_back(ch); };
    TPageBuilder page;
    page.Text(50, 10, c.Text);
    const QString out = ExportPage(filter, page, "labels.xls");
    // The file names its code page, so readers need not guess it.
    const QByteArray bytes = ReadAll(out);
    // The record starting at byte 10, right after the 10-byte first record, carries the code page
    // low byte first; for 1251 (0x04E3) that is E3 then 04.
    EXPECT_EQ(bytes.mid(10, 6).toHex(),
              (QByteArray::fromHex("42000200") +
               QByteArray(1, char(c.CodePage & 0xFF)) + QByteArray(1, char(c.CodePage >> 8)))
                  .toHex());
    EXPECT_EQ(XlrdCells(python, out), c.Text + QLatin1Char('\n'));
    EXPECT_TRUE(missing.empty());
  }
}

// Ł occurs three times across the three texts and is reported only at its first occurrence; the
// Cyrillic а is in the page and is not reported.
TEST_F(WorksheetFilter, ACharacterThePageLacksIsReportedOnceARun) {
  // Polish letters in the Cyrillic page: each is reported the first time it comes, and "?" is
  // what the cell holds.
  TPageBuilder page;
  page.Text(50, 10, QString::fromUtf8("\u0141\u00f3d\u017a")).Text(250, 10, QString::fromUtf8("\u0141\u0430"));
  page.Text(50, 40, QString::fromUtf8("\u0141\U0001F600"));
  // U+1F600 is reported as one character, not as two UTF-16 halves.
  const std::vector<char32_t> expected{0x141, 0xF3, 0x17A, 0x1F600};
  TLXRExportToExcel excel(nullptr);
  TLXRExportToLotus lotus(nullptr);
  TLXRExportToQuattroPro quattro(nullptr);
  for (auto [filter, text, name] :
       {std::tuple<TLXRExport*, TLXR8BitText*, const char*>{&excel, &excel.Labels, "l.xls"},
        {&lotus, &lotus.Labels, "l.wk1"},
        {&quattro, &quattro.Labels, "l.wq1"}}) {
    SCOPED_TRACE(name);
    // The code page is set on each filter's Labels object, which also raises the missing-character
    // event.
    text->SetCodePage(1251);
    std::vector<char32_t> missing;
    std::vector<int> pages;
    text->OnMissingCharacter = [&](TObject* sender, char32_t c, int codePage) {
      // The event's sender is the filter, not the Labels object.
      EXPECT_EQ(sender, filter);
      missing.push_back(c);
      pages.push_back(codePage);
    };
    const QByteArray bytes = ReadAll(ExportPage(*filter, page, name));
    EXPECT_EQ(missing, expected);
    EXPECT_EQ(pages, std::vector<int>(4, 1251));
    EXPECT_TRUE(bytes.contains("??d?")) << bytes.toHex().toStdString();
    // Ła becomes '?' followed by the page's byte for а.
    EXPECT_TRUE(bytes.contains(QByteArray("?\xe0", 2)));
    // Another run reports again.
    missing.clear();
    ExportPage(*filter, page, name);
    EXPECT_EQ(missing, expected);
  }
  // A printable character is quoted and followed by its U+ number; a control character such as
  // U+0007 gets only its number.
  EXPECT_EQ(MissingCharacterMessage(0x141, 1251),
            QString::fromUtf8("code page 1251 has no character '\u0141' (U+0141); it is written "
                              "as '?'"));
  EXPECT_EQ(MissingCharacterMessage(0x7, 1250),
            QStringLiteral("code page 1250 has no character U+0007; it is written as '?'"));
}

// Each refusal throws ELXRExportError with a message that names the number asked for and mentions
// 1250 among the pages that work.
TEST_F(WorksheetFilter, CodePagesThatCannotWriteTheFormatsAreRefused) {
  TLXRExportToExcel filter(nullptr);
  for (int number : {0, 932, 65001, 1200}) {
    SCOPED_TRACE(number);
    try {
      filter.SetCodePage(number);
      ADD_FAILURE() << "not refused";
    } catch (const ELXRExportError& e) {
      EXPECT_TRUE(e.Message().contains(QString::number(number))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("1250"))) << e.Message().toStdString();
    }
    // The filter is reused across the loop, and after each refusal it still holds the default
    // 1252, so a refused call changes nothing.
    EXPECT_EQ(filter.CodePage(), 1252);
  }
  // These pages are accepted and read back unchanged.
  for (int number : {437, 874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 10000}) {
    filter.SetCodePage(number);
    EXPECT_EQ(filter.CodePage(), number);
  }
}

// The program: --codepage chooses the page, and each character it lacks is one line on stderr
// however often it occurs.
TEST_F(WorksheetFilter, TheProgramWritesTheCodePageAskedForAndNamesWhatItLacks) {
  const QString python = PythonWithXlrd();
  if (python.isEmpty()) FAIL() << "no python3 with xlrd is installed";
  const QString labels =
      QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QStringLiteral("customer_labels.lxr"));
  // The query returns three rows, and Street and City both hold Łódź, so each missing letter
  // occurs six times but must give a single warning.
  const QString dataset = QString::fromUtf8(
      "Customers=SELECT '\u0418\u0432\u0430\u043d' AS Name, '\u0141\u00f3d\u017a' AS Street, "
      "'\u0141\u00f3d\u017a' AS City, '\u0420\u043e\u0441\u0441\u0438\u044f' AS Country "
      "FROM customers LIMIT 3");
  const QString out = Dir.filePath("labels.xls");
  const TRun run = Lxreport({"export", labels, "-o", out, "--db", QStringLiteral(LXR_DEMO_DB),
                             "--dataset", dataset, "--codepage", "1251"});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QStringList warnings;
  // Lines starting with "QStandardPaths:" are left out, so only the program's own messages are
  // compared.
  for (const QString& line : run.Err.split('\n', Qt::SkipEmptyParts))
    if (!line.startsWith(QStringLiteral("QStandardPaths:"))) warnings << line;
  // The warnings follow the order in which the letters first occur in Łódź.
  EXPECT_EQ(warnings,
            QStringList({QString::fromUtf8("lxreport: warning: code page 1251 has no character "
                                           "'\u0141' (U+0141); it is written as '?'"),
                         QString::fromUtf8("lxreport: warning: code page 1251 has no character "
                                           "'\u00f3' (U+00F3); it is written as '?'"),
                         QString::fromUtf8("lxreport: warning: code page 1251 has no character "
                                           "'\u017a' (U+017A); it is written as '?'")}))
      << run.Err.toStdString();
  // The Cyrillic values must come back unchanged through xlrd.
  const QString cells = XlrdCells(python, out);
  EXPECT_TRUE(cells.contains(QString::fromUtf8("\u0418\u0432\u0430\u043d"))) << cells.toStdString();
  EXPECT_TRUE(cells.contains(QString::fromUtf8("\u0420\u043e\u0441\u0441\u0438\u044f")))
      << cells.toStdString();

  const struct {
    QString Output, CodePage;
    int Status;
    const char* Says;
  } refused[] = {{"labels.xls", "932", 1, "932"},
                 {"labels.pdf", "1251", 2, "8-bit"},
                 {"labels.xls", "cyrillic", 2, "--codepage"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.CodePage.toStdString());
    const TRun bad = Lxreport({"export", labels, "-o", Dir.filePath(r.Output), "--db",
                               QStringLiteral(LXR_DEMO_DB), "--dataset", dataset, "--codepage",
                               r.CodePage});
    EXPECT_EQ(bad.Status, r.Status);
    EXPECT_TRUE(bad.Err.contains(QLatin1String(r.Says))) << bad.Err.toStdString();
  }
}

}  // namespace
}  // namespace lxr::test
