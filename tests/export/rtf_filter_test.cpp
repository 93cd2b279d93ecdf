// The RTF filter: a small table pinned byte for byte, the escaping of every text, the temporary
// body file beside the output, and LibreOffice Writer and unrtf reading what we write.
#include "export/rtf_filter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtEndian>

#include "engine/print_base.h"
#include "platform/core/datetime.h"
#include "platform/core/strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/richtext/rtf_reader.h"
#include "tests/export/export_fixture.h"
#include "tests/export/program_run.h"
#include "tests/export/sheet_fixture.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

// Empty when every group of the file closes and nothing closes that was not opened; otherwise
// where it goes wrong. Escaped braces and backslashes are no group marks.
std::string BraceProblem(const QByteArray& rtf) {
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf.at(i);
    if (c == '\\') {
      ++i;  // the escaped character or the first letter of a control word
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth < 0) {
      return "a group closes at byte " + std::to_string(i) + " that was never opened";
    }
  }
  if (depth != 0) return std::to_string(depth) + " groups are left open";
  return {};
}

// Every byte is 7-bit: characters beyond ASCII are escapes.
bool IsAscii(const QByteArray& bytes) {
  for (const char c : bytes)
    if (uchar(c) > 0x7F) return false;
  return true;
}

class RtfFilter : public SheetFixture {
 protected:
  // The page's file, with its braces and its bytes checked as every file of these tests is.
  QByteArray Export(TLXRExportToRTF& filter, const TPageBuilder& page, const char* name) {
    const QByteArray rtf = ReadAll(ExportPage(filter, page, name));
    EXPECT_EQ(BraceProblem(rtf), "") << name;
    EXPECT_TRUE(IsAscii(rtf)) << name;
    return rtf;
  }
  QStringList TemporaryFiles() const {
    return QDir(Dir.path()).entryList({QStringLiteral("*.$$$")}, QDir::Files | QDir::Hidden);
  }
};

TLogFontW LogFont(const char* face, int height, bool bold = false, bool underline = false) {
  TLogFontW f;
  f.Height = height;
  f.Weight = bold ? 700 : 400;
  f.Underline = underline ? 1 : 0;
  f.SetFaceName(QLatin1String(face));
  return f;
}

TEST_F(RtfFilter, TableWithFontsColoursAndDocumentInformation) {
  const TClockOverride clock(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 30)));
  TPageBuilder page;
  page.Font(1, LogFont("Arial", -16, true, true)).Font(2, LogFont("Times New Roman", -13));
  page.Select(1).Text(20, 10, "a1", 40).Align(TA_RIGHT).Text(200, 10, "b1", 40).Align(TA_LEFT);
  page.Select(2).TextColor(clRed).Text(20, 40, "a2", 40);
  page.TextColor(clWhite).Text(200, 40, "unbreakable", 40);
  TLXRExportToRTF filter(nullptr);
  // Two report pages one under the other: the paper is one page high, as the table flows.
  filter.intTotalWidth = 800;
  filter.intPageHeight = 1100;
  filter.intTotalHeight = 2200;
  TLXProperty properties;
  properties.SetTitle(QStringLiteral("Sales {Q1}"));
  properties.SetAuthor(QStringLiteral("Ann"));
  filter.SetProperties(&properties);
  const QByteArray rtf = Export(filter, page, "table.rtf");
  const QByteArray expected =
      "{\\rtf1\\ansi\\ansicpg1252\\uc1\r\n"
      "{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\r\n"
      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
      "{\\*\\generator LXReport Designer;}{\\info{\\operator Varnholt Metafile export engine "
      "1.96}{\\*\\company Varnholt Software}{\\creatim\\yr2026\\mo12\\dy14\\hr14\\min5}"
      "{\\title Sales \\{Q1\\}}{\\author Ann}}\r\n"
      "{\\header \\pard\\plain {Sales \\{Q1\\} \\par }}\r\n"
      "\\par\r\n\\paperw12000\\paperh16500\\margl0\\margr0\\margt0\\margb0\r\n"
      // The table begins where the first column does, at 20 pixels.
      "\\trowd\\irow\\trautofit1\\trql\\trgaph0\\trleft300\r\n"
      // The first cell ends where the second column begins (200 pixels); the second is wider than
      // its texts were drawn, as "unbreakable" in its font needs more, and readers do not break
      // words.
      "\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth \\cellx3000\r\n"
      "\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth \\cellx4155\r\n"
      "\\pard\\intbl\\li30\\ri30{\\f0\\fs24\\b\\ul\\cf1 a1}\\cell "
      "\\pard\\intbl\\li30\\ri30\\qr{\\f0\\fs24\\b\\ul\\cf1 b1}\\cell \\row\r\n"
      "\\pard\\intbl\\li30\\ri30{\\f1\\fs20\\cf2 a2}\\cell "
      "\\pard\\intbl\\li30\\ri30{\\f1\\fs20 unbreakable}\\cell \\row\r\n"
      "\\pard\\par}";
  EXPECT_EQ(rtf, expected) << rtf.toStdString();
  EXPECT_EQ(TemporaryFiles(), QStringList());
}

TEST_F(RtfFilter, WithoutTitleNeitherTitleNorPageHeader) {
  const TClockOverride clock(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
  TPageBuilder page;
  page.Text(20, 10, "only");
  TLXRExportToRTF filter(nullptr);
  const QByteArray rtf = Export(filter, page, "plain.rtf");
  EXPECT_TRUE(rtf.contains("{\\creatim\\yr2026\\mo3\\dy1}}\r\n\\par\r\n\\margl0"))
      << rtf.toStdString();
  EXPECT_FALSE(rtf.contains("\\title"));
  EXPECT_FALSE(rtf.contains("\\header"));
  EXPECT_FALSE(rtf.contains("\\author"));
}

TEST_F(RtfFilter, HelpersOfTheFormat) {
  // 1,440 twips an inch at 96 pixels an inch: an A4 page of 794 pixels is 210 mm wide.
  EXPECT_EQ(TLXRExportToRTF::PixelsToTwips(20), 300);
  EXPECT_EQ(TLXRExportToRTF::PixelsToTwips(1), 15);
  EXPECT_EQ(TLXRExportToRTF::PixelsToTwips(794), 11910);
  EXPECT_EQ(TLXRExportToRTF::GetFontStyle({fsBold, fsUnderline}), "\\b\\ul");
  EXPECT_EQ(TLXRExportToRTF::GetFontStyle({fsUnderline, fsItalic, fsBold, fsStrikeOut}),
            "\\i\\b\\ul");
  EXPECT_EQ(TLXRExportToRTF::GetFontStyle({fsStrikeOut}), "");
  EXPECT_EQ(TLXRExportToRTF::GetAlignment(taRightJustify), "\\qr");
  EXPECT_EQ(TLXRExportToRTF::GetAlignment(taCenter), "\\qc");
  EXPECT_EQ(TLXRExportToRTF::GetAlignment(taLeftJustify), "");
  EXPECT_EQ(TLXRExportToRTF::DateTimeToRTF(EncodeDateTime(2026, 1, 2, 14, 5, 0, 0)),
            "yr2026\\mo1\\dy2\\hr14\\min5");
  EXPECT_EQ(TLXRExportToRTF::DateTimeToRTF(EncodeDate(2026, 1, 2)), "yr2026\\mo1\\dy2");
  QStringList fonts;
  EXPECT_EQ(TLXRExportToRTF::GetFromTable(fonts, 0, "Arial"), "0");
  EXPECT_EQ(TLXRExportToRTF::GetFromTable(fonts, 0, "Times New Roman"), "1");
  EXPECT_EQ(TLXRExportToRTF::GetFromTable(fonts, 0, "ARIAL"), "0");
  EXPECT_EQ(TLXRExportToRTF::GetFromTable(fonts, 1, "times new roman"), "2");
  EXPECT_EQ(fonts, QStringList({"Arial", "Times New Roman"}));
}

TEST_F(RtfFilter, EveryTextIsEscaped) {
  const struct {
    QString text;
    QByteArray rtf;
  } cases[] = {
      {"C:\\temp", "C:\\\\temp"},
      {"{x}", "\\{x\\}"},
      {"}", "\\}"},
      {"\\par", "\\\\par"},
      {"a\tb", "a\\tab b"},
      {"a\r\nb\nc\rd", "a\\line b\\line c\\line d"},
      {QString::fromUtf8("caf\u00e9 \u20ac"), "caf\\'e9 \\'80"},
      {QString::fromUtf8("\u0416"), "\\u1046\\'3f"},
      {QString::fromUtf8("\uFB01"), "\\u-1279\\'3f"},
      {QString::fromUtf8("\U0001F600"), "\\u-10179\\'3f\\u-8704\\'3f"},
      {QString::fromUtf8("a\x01"
                         "b\x7F"),
       "a\\u-3\\'3fb\\u-3\\'3f"},
      {QString(QChar(0xD800)) + QLatin1Char('x'), "\\u-3\\'3fx"},
      {QString(QChar(0xDC00)), "\\u-3\\'3f"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeRtfText(c.text), c.rtf) << c.text.toStdString();
}

TEST_F(RtfFilter, NamesAndPropertiesCannotBreakTheFile) {
  TPageBuilder page;
  page.Font(1, LogFont("Odd}{\\Face;x", -13)).Select(1).Text(20, 10, "}{");
  TLXRExportToRTF filter(nullptr);
  TLXProperty properties;
  properties.SetTitle(QStringLiteral("}\\title{"));
  properties.SetAuthor(QString::fromUtf8("\u0416}"));
  filter.SetProperties(&properties);
  const QByteArray rtf = Export(filter, page, "odd.rtf");
  EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0 Odd\\}\\{\\\\Face\\'3bx;}}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("{\\title \\}\\\\title\\{}{\\author \\u1046\\'3f\\}}"));
  EXPECT_TRUE(rtf.contains("{\\f0\\fs20\\cf1 \\}\\{}\\cell ")) << rtf.toStdString();
}

TEST_F(RtfFilter, LongFontTablesAreBrokenIntoLines) {
  TPageBuilder page;
  for (int i = 0; i < 30; ++i) {
    page.Font(quint32(i % 7 + 1),
              LogFont(QStringLiteral("Font number %1").arg(i).toLatin1().constData(), -13));
    page.Select(quint32(i % 7 + 1)).Text(20, 10 + 30 * i, QStringLiteral("t%1").arg(i));
  }
  TLXRExportToRTF filter(nullptr);
  const QByteArray rtf = Export(filter, page, "fonts.rtf");
  const qsizetype start = rtf.indexOf("{\\fonttbl");
  const qsizetype end = rtf.indexOf("{\\*\\generator");
  ASSERT_GE(start, 0);
  const QList<QByteArray> lines = rtf.mid(start, end - start).split('\n');
  EXPECT_GT(lines.size(), 3);
  QByteArray joined;
  for (const QByteArray& line : lines) {
    EXPECT_LE(line.size(), 255) << line.toStdString();
    joined += line.trimmed();
  }
  for (int i = 0; i < 30; ++i)
    EXPECT_TRUE(joined.contains(QStringLiteral("{\\f%1 Font number %1;}").arg(i).toLatin1()));
  EXPECT_TRUE(rtf.contains("{\\f29\\fs20\\cf1 t29}")) << rtf.toStdString();
}

TEST_F(RtfFilter, PicturesSitInTheirCellsAsDeviceIndependentBitmaps) {
  TPageBuilder page;
  page.Text(20, 10, "picture").Text(200, 10, "next");
  page.Picture(20, 40, 3, 2);
  TLXRExportToRTF filter(nullptr);
  const QByteArray rtf = Export(filter, page, "picture.rtf");
  const qsizetype at = rtf.indexOf("\\pard\\intbl\\li30\\ri30{\\pict\\dibitmap0\\picw3\\pich2");
  ASSERT_GE(at, 0) << rtf.toStdString();
  const qsizetype digits = rtf.indexOf("\r\n", at) + 2;
  const qsizetype close = rtf.indexOf(" }", digits);
  const QByteArray dib = QByteArray::fromHex(rtf.mid(digits, close - digits));
  // A 40-byte header of 3 x 2 at 24 bits, then two rows of 9 bytes padded to 12: red pixels.
  ASSERT_EQ(dib.size(), 40 + 24);
  EXPECT_EQ(qFromLittleEndian<qint32>(dib.constData() + 4), 3);
  EXPECT_EQ(qFromLittleEndian<qint32>(dib.constData() + 8), 2);
  EXPECT_EQ(qFromLittleEndian<quint16>(dib.constData() + 14), 24);
  EXPECT_EQ(dib.mid(40, 3), QByteArray("\x00\x00\xff", 3));
  EXPECT_TRUE(rtf.mid(close).startsWith(" }\\cell \\pard\\intbl\\li30\\ri30\\cell \\row"));
  // LibreOffice Writer places it: its PDF holds a picture of 3 x 2 pixels.
  if (!HaveTools({"soffice", "pdfimages"})) FAIL() << "LibreOffice or pdfimages is missing";
  ConvertToPdfWithLibreOffice({Dir.filePath("picture.rtf")}, Dir.path(), Dir.filePath("profile"));
  const QString images =
      RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Dir.filePath("picture.pdf")});
  EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral("image +3 +2 +rgb"))))
      << images.toStdString();
}

TEST_F(RtfFilter, BodyFileIsNewAndRemovedAndAFailedSaveKeepsTheOldFile) {
  // Files of these names belong to someone else: neither is touched.
  for (const char* name : {"out.$$$", "out.rtf"}) {
    QFile f(Dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
  }
  TPageBuilder page;
  page.Text(20, 10, "one");
  // A failure in the middle of the table.
  class TFailing : public TLXRExportToRTF {
   public:
    TFailing() : TLXRExportToRTF(nullptr) {}
    void WriteRowEnd() override { throw EWriteError("disk full"); }
  } failing;
  EXPECT_THROW(ExportPage(failing, page, "out.rtf"), EWriteError);
  EXPECT_EQ(ReadAll(Dir.filePath("out.rtf")), "keep me");
  EXPECT_EQ(ReadAll(Dir.filePath("out.$$$")), "keep me");
  EXPECT_EQ(TemporaryFiles(), QStringList({"out.$$$"}));
  EXPECT_EQ(QDir(Dir.path()).count(), 2u + 2u);  // with "." and ".."

  TLXRExportToRTF filter(nullptr);
  const QByteArray rtf = Export(filter, page, "out.rtf");
  EXPECT_TRUE(rtf.contains("{\\f0\\fs"));
  EXPECT_EQ(ReadAll(Dir.filePath("out.$$$")), "keep me");
  EXPECT_EQ(TemporaryFiles(), QStringList({"out.$$$"}));
  // Fonts are numbered afresh for every file.
  const QByteArray again = Export(filter, page, "again.rtf");
  EXPECT_EQ(again.count("{\\f0 "), 1);
  EXPECT_FALSE(again.contains("{\\f1"));
}

TEST_F(RtfFilter, FolderThatCannotBeWrittenIsAClearErrorAndWritesNothing) {
  TPageBuilder page;
  page.Text(20, 10, "one");
  TLXRExportToRTF filter(nullptr);
  try {
    ExportPage(filter, page, "missing/out.rtf");
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_TRUE(e.FileName().endsWith(QStringLiteral("missing/out.rtf"))) << e.what();
  }
  EXPECT_FALSE(QFile::exists(Dir.filePath("missing")));
}

TEST_F(RtfFilter, EmptyPageIsAnEmptyButWholeDocument) {
  TPageBuilder page;
  TLXRExportToRTF filter(nullptr);
  const QByteArray rtf = Export(filter, page, "empty.rtf");
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\uc1\r\n{\\*\\generator"));
  EXPECT_TRUE(
      rtf.endsWith("\\margl0\\margr0\\margt0\\margb0\r\n\\trowd\\irow\\trautofit1\\trql\\trgaph0\\t"
                   "rleft0\r\n\\pard\\par}"))
      << rtf.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Outside readers

const QStringList kTrickyCells = {"C:\\temp",
                                  "{x}",
                                  "}",
                                  QString::fromUtf8("caf\u00e9 \u20ac5"),
                                  QString::fromUtf8("\u0416\u0416 \U0001F600"),
                                  "a\\par b",
                                  "last"};

TPageBuilder TrickyPage() {
  TPageBuilder page;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < int(kTrickyCells.size()); ++col)
      page.Text(20 + 110 * col, 10 + 30 * row,
                QStringLiteral("%1%2").arg(kTrickyCells[col]).arg(row == 0 ? "" : "r"), 60);
  return page;
}

QStringList ExpectedCells() {
  QStringList cells;
  for (int row = 0; row < 3; ++row)
    for (const QString& c : kTrickyCells) cells << c + (row == 0 ? "" : "r");
  return cells;
}

// What unrtf reads from the file, as plain text. Its HTML form keeps every character (its text
// form knows Latin-1 only).
QString UnrtfText(const QString& file) {
  QTextDocument document;
  document.setHtml(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), file}));
  return document.toPlainText();
}

// Each expected text in the reader's text in order, each a whole line or table cell of its own.
void ExpectInOrder(const QString& said, const QStringList& expected, const char* reader) {
  QStringList lines;
  for (const QString& l : said.split(QRegularExpression(QStringLiteral("[\r\n\t|]+"))))
    if (!l.trimmed().isEmpty()) lines << l.trimmed();
  qsizetype at = 0;
  for (const QString& e : expected) {
    const qsizetype found = lines.indexOf(e, at);
    EXPECT_GE(found, 0) << reader << ": \"" << e.toStdString() << "\" missing or out of order in\n"
                        << said.toStdString();
    if (found < 0) return;
    at = found + 1;
  }
}

TEST_F(RtfFilter, ReadersFindEveryCellUnchangedAndInOrder) {
  TLXRExportToRTF filter(nullptr);
  const QByteArray rtf = Export(filter, TrickyPage(), "tricky.rtf");
  ASSERT_FALSE(rtf.isEmpty());
  const QString file = Dir.filePath("tricky.rtf");
  // Our own reader, which the rich-text objects print with, reads it as well.
  QTextDocument ours;
  ReadRtf(rtf, ours);
  ExpectInOrder(ours.toPlainText(), ExpectedCells(), "ReadRtf");
  if (HaveTools({"unrtf"})) {
    ExpectInOrder(UnrtfText(file), ExpectedCells(), "unrtf");
  }
  if (!HaveTools({"soffice"})) FAIL() << "LibreOffice is not installed";
  ConvertWithLibreOffice({file}, QStringLiteral("txt:Text (encoded):UTF8"), Dir.path(),
                         Dir.filePath("profile"));
  QFile text(Dir.filePath("tricky.txt"));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << "LibreOffice wrote no text";
  ExpectInOrder(QString::fromUtf8(text.readAll()), ExpectedCells(), "LibreOffice");
}

// The demo report through the program: every cell of its CSV export of two pages appears, in
// order, in LibreOffice Writer's and unrtf's text of its RTF export.
TEST_F(RtfFilter, DemoReportOpensInLibreOfficeAndUnrtf) {
  const QString db = QStringLiteral(LXR_DEMO_DB);
  const QString report =
      QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QStringLiteral("customer_labels.lxr"));
  const QStringList source{report,
                           "--db",
                           db,
                           "--dataset",
                           "Customers=SELECT name AS Name, street AS Street, city AS City, "
                           "country AS Country FROM customers ORDER BY name, id",
                           "--pages",
                           "1-2"};
  const QString rtfFile = Dir.filePath("labels.rtf");
  const QString csvFile = Dir.filePath("labels.csv");
  TRun run = Lxreport(QStringList{"export"} << source << "-o" << rtfFile);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  run = Lxreport(QStringList{"export"} << source << "-o" << csvFile);
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  // And one file per page.
  run =
      Lxreport(QStringList{"export"} << source << "-o" << Dir.filePath("page.rtf") << "--separate");
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  for (const char* page : {"page0_0.rtf", "page1_0.rtf", "labels.rtf"}) {
    const QByteArray rtf = ReadAll(Dir.filePath(page));
    EXPECT_EQ(BraceProblem(rtf), "") << page;
    EXPECT_TRUE(rtf.contains("\\row\r\n\\pard\\par}")) << page;
  }
  EXPECT_EQ(TemporaryFiles(), QStringList());
  QStringList cells;
  for (const QString& line : QString::fromUtf8(ReadAll(csvFile)).split(QStringLiteral("\r\n")))
    for (const QString& cell : line.split(QLatin1Char(';')))
      if (!cell.trimmed().isEmpty()) cells << cell.trimmed();
  ASSERT_GT(cells.size(), 10);
  if (HaveTools({"unrtf"})) {
    ExpectInOrder(UnrtfText(rtfFile), cells, "unrtf");
  }
  if (!HaveTools({"soffice"})) FAIL() << "LibreOffice is not installed";
  ConvertWithLibreOffice({rtfFile}, QStringLiteral("txt:Text (encoded):UTF8"), Dir.path(),
                         Dir.filePath("profile"));
  QFile text(Dir.filePath("labels.txt"));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << "LibreOffice wrote no text";
  ExpectInOrder(QString::fromUtf8(text.readAll()), cells, "LibreOffice");
}

}  // namespace
}  // namespace lxr::test

namespace lxr::test {
namespace {

QString Example(const char* name) {
  return QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QLatin1String(name));
}

// Each barcode of the demo is a picture in its cell, shown at its size on the page.
TEST_F(RtfFilter, BarcodesArePicturesInTheirCells) {
  const QString out = Dir.filePath("barcodes.rtf");
  const TRun run = Lxreport(
      {"export", Example("product_barcodes.lxr"), "-o", out, "--db", QStringLiteral(LXR_DEMO_DB)});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QByteArray rtf = ReadAll(out);
  EXPECT_EQ(BraceProblem(rtf), "");
  // Four barcodes for each of the twelve products.
  EXPECT_EQ(rtf.count("{\\pict"), 48);
  // The picture holds twice the pixels of its place on the page: 15 twips a page pixel.
  const QRegularExpression pict(
      QStringLiteral("\\\\picw(\\d+)\\\\pich(\\d+)\\\\picwgoal(\\d+)\\\\pichgoal(\\d+)"));
  int pictures = 0;
  for (auto m = pict.globalMatch(QString::fromLatin1(rtf)); m.hasNext(); ++pictures) {
    const auto match = m.next();
    EXPECT_EQ(match.captured(1).toInt() * 15, 2 * match.captured(3).toInt());
    EXPECT_EQ(match.captured(2).toInt() * 15, 2 * match.captured(4).toInt());
  }
  EXPECT_EQ(pictures, 48);
}

// LibreOffice Writer lays the file out on the report's paper (A4 here) with its margins.
TEST_F(RtfFilter, WriterOpensItOnTheReportsPaper) {
  const QString out = Dir.filePath("labels.rtf");
  const TRun run = Lxreport({"export", Example("customer_labels.lxr"), "-o", out, "--db",
                             QStringLiteral(LXR_DEMO_DB), "--pages", "1"});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QByteArray rtf = ReadAll(out);
  // The margins are the report's, not none.
  const QRegularExpression margins(
      QStringLiteral("\\\\margl(\\d+)\\\\margr(\\d+)\\\\margt(\\d+)\\\\margb(\\d+)"));
  const auto m = margins.match(QString::fromLatin1(rtf));
  ASSERT_TRUE(m.hasMatch());
  EXPECT_GT(m.captured(1).toInt(), 0);
  EXPECT_GT(m.captured(3).toInt(), 0);
  if (!HaveTools({"soffice", "pdfinfo"})) FAIL() << "LibreOffice or pdfinfo is missing";
  ConvertToPdfWithLibreOffice({out}, Dir.path(), Dir.filePath("profile"));
  const QString info = RunTool(QStringLiteral("pdfinfo"), {Dir.filePath("labels.pdf")});
  const QRegularExpression size(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts"));
  const auto s = size.match(info);
  ASSERT_TRUE(s.hasMatch()) << info.toStdString();
  // 210 x 297 mm within half a millimetre.
  EXPECT_NEAR(s.captured(1).toDouble(), 595.28, 1.5) << info.toStdString();
  EXPECT_NEAR(s.captured(2).toDouble(), 841.89, 1.5) << info.toStdString();
}

// The margins come from the pages of the print component the filter runs for, and every
// position counts from the left margin.
TEST_F(RtfFilter, PositionsCountFromTheReportsLeftMargin) {
  class TMarginPages : public TLXPrintComponent {
   public:
    TMarginPages() : TLXPrintComponent(nullptr) { SetAnimatedStatus(false); }
    void PrepareReport() override {
      TLXPrintComponent::PrepareReport();
      BeginDoc();
      NewPage(false);
      TPageInfo* page = GetPage(0, 0);
      page->OffsetLeft = 40;
      page->OffsetTop = 30;
      page->OffsetRight = 20;
      page->OffsetBottom = 10;
      MFCanvas()->TextOut(100, 60, QStringLiteral("left"));
      MFCanvas()->TextOut(300, 60, QStringLiteral("right"));
      EndDoc();
    }
  } pages;
  pages.Prepare();
  TStringList all;
  all.Add(QStringLiteral("1"));
  const QString out = Dir.filePath("margins.rtf");
  pages.ExportTo(out, false, &all, &TLXRExportToRTF::StaticClass());
  const QByteArray rtf = ReadAll(out);
  EXPECT_TRUE(rtf.contains("\\margl600\\margr300\\margt450\\margb150")) << rtf.toStdString();
  // The first column at 100 pixels is 60 pixels right of the margin, the second (where the first
  // cell ends) 260; the texts' boxes begin a pixel or two before them.
  const QRegularExpression row(QStringLiteral("\\\\trleft(-?\\d+)\r\n.*?\\\\cellx(\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption);
  const auto m = row.match(QString::fromLatin1(rtf));
  ASSERT_TRUE(m.hasMatch()) << rtf.toStdString();
  EXPECT_NEAR(m.captured(1).toInt(), 60 * 15, 2 * 15);
  EXPECT_NEAR(m.captured(2).toInt(), 260 * 15, 2 * 15);
}

}  // namespace
}  // namespace lxr::test
