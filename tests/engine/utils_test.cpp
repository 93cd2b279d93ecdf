/*
 * Tests the engine's utility functions in groups: text helpers, number parsing and formatting,
 * page-range parsing, file naming and escaping, border drawing, and dialog helpers. Most tests run
 * a table of inputs and expected results through one function, and the failure message names the
 * input. Cases that depend on the locale set a TFormatSettings through TFormatSettingsGuard for
 * the rest of the test. RecordingCanvas takes the place of a drawing back end, so a test can check
 * which primitives were asked for and which pen was in force. Two escaping tests hand the output
 * to outside tools (xmllint, python3) and fail when those are missing.
 */
#include "engine/utils.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <vector>

#include "engine/ui/widget_utils.h"
#include "platform/core/strings.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// --- Text ----------------------------------------------------------------------------------

TEST(Utils, GetFieldName) {
  // GetFieldName keeps what follows the first dot. "A.B.C" gives "B.C", so later dots stay in the
  // field name, and text with no dot gives an empty name.
  const struct {
    const char* s;
    const char* expected;
  } cases[] = {{"Orders.Amount", "Amount"},
               {"A.B.C", "B.C"},
               {"NoDot", ""},
               {"", ""},
               {".x", "x"},
               {"x.", ""}};
  for (const auto& c : cases) EXPECT_EQ(GetFieldName(c.s), c.expected) << c.s;
}

// The dot is placed only when both parts are non-empty, so an empty data set or an empty field
// leaves the other part as it is.
TEST(Utils, SetDSExpression) {
  const struct {
    const char *ds, *field, *expected;
  } cases[] = {{"Orders", "Amount", "Orders.Amount"},
               {"", "Amount", "Amount"},
               {"Orders", "", "Orders"},
               {"", "", ""}};
  for (const auto& c : cases) EXPECT_EQ(SetDSExpression(c.ds, c.field), c.expected) << c.expected;
}

// Padding only ever lengthens: text already at or over the width is returned whole, never cut
// ("abcd" at 2 stays "abcd"). A zero or negative width changes nothing.
TEST(Utils, PadSpaces) {
  const struct {
    const char* s;
    int n;
    const char *left, *right;
  } cases[] = {{"ab", 5, "   ab", "ab   "}, {"abc", 3, "abc", "abc"}, {"abcd", 2, "abcd", "abcd"},
               {"", 2, "  ", "  "},         {"ab", 0, "ab", "ab"},    {"ab", -4, "ab", "ab"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PadLSpace(c.s, c.n), c.left) << c.s << ' ' << c.n;
    EXPECT_EQ(PadRSpace(c.s, c.n), c.right) << c.s << ' ' << c.n;
  }
}

// Every occurrence is replaced, including adjacent ones such as ",,".
TEST(Utils, ReplaceChr) {
  EXPECT_EQ(ReplaceChr("a,b,,c", u',', u';'), "a;b;;c");
  EXPECT_EQ(ReplaceChr("abc", u'x', u'y'), "abc");
  EXPECT_EQ(ReplaceChr("", u'x', u'y'), "");
  // Case matters: only the very character is replaced.
  EXPECT_EQ(ReplaceChr("aAa", u'a', u'b'), "bAb");
}

// Only a blank starts a new word. A tab does not, so "a\tb" keeps its lower-case "b", and every
// other letter of a word is lowered.
TEST(Utils, Proper) {
  const struct {
    QString s, expected;
  } cases[] = {
      {"hELLO wORLD", "Hello World"},
      {"a  b", "A  B"},  // two blanks: the character after them is still capitalised
      {" x", " X"},
      {"", ""},
      {"o'neil-SMITH", "O'neil-smith"},  // only blanks start a word
      {"a\tb", "A\tb"},
      {QString::fromUtf8("éLAN éTÉ"), QString::fromUtf8("Élan Été")},
      // A character outside the BMP is cased as one character, not as two halves.
      {QString::fromUtf8("\U00010428\U00010400 x"), QString::fromUtf8("\U00010400\U00010428 X")},
  };
  for (const auto& c : cases) EXPECT_EQ(Proper(c.s), c.expected) << c.s.toStdString();
}

// The index counts from 1: in "@ND2 @N " index 4 is the "2", and the result runs from there up to
// the next blank. A blank at the index is returned alone. An index past the end gives a single
// blank, and an index of 0 or below reads as 1.
TEST(Utils, GetNextSpace) {
  const struct {
    const char* s;
    int index;
    const char* expected;
  } cases[] = {
      {"@ND2 @N ", 4, "2"},
      {"@NS, @N ", 4, ","},
      {"@ND @N ", 4, " "},  // code directly followed
                            // by its blank: the
                            // argument is a blank
      {"a b", 2, " "},
      {"word", 1, "word"},  // a word running to the end of the text keeps its
                            // last character
      {"@ND12", 4, "12"},
      {"abc", 3, "c"},
      {"abc", 4, " "},
      {"abc", 99, " "},
      {"", 1, " "},
      {"abc def", 0, "abc"},
      {"abc def", -5, "abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetNextSpace(c.s, c.index), c.expected) << c.s << ' ' << c.index;
}

// Zeros go in front up to the width, and a minus sign counts as an ordinary character, so "-5" at
// width 4 becomes "00-5".
TEST(Utils, AddLeadingZeros) {
  const struct {
    const char* s;
    int n;
    const char* expected;
  } cases[] = {{"7", 3, "007"},          {"1234", 3, "1234"}, {"123", 3, "123"}, {"", 2, "00"},
               {"42", 10, "0000000042"}, {"-5", 4, "00-5"},   {"9", 0, "9"},     {"9", -1, "9"}};
  for (const auto& c : cases) EXPECT_EQ(AddLeadingZeros(c.s, c.n), c.expected) << c.s;
}

// --- Numbers -------------------------------------------------------------------------------

TEST(Utils, StrToFloatDef) {
  // Any text that is not wholly one number gives the default. Surrounding blanks are allowed, but
  // a thousands separator or trailing letters are not, and an overflow such as "1e999" gives the
  // default rather than infinity.
  const struct {
    const char* s;
    double expected;
  } cases[] = {{"1.5", 1.5}, {"  2  ", 2}, {"-0.25", -0.25}, {"1e3", 1000},
               {"", -1},     {"   ", -1},  {"\t", -1},       {"abc", -1},
               {"1,5", -1},  {"1.5x", -1}, {"1e999", -1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloatDef(c.s, -1), c.expected) << c.s;

  // With a comma as decimal separator, "1,5" parses and "1.5" falls back to the default of 7.
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  comma.ThousandSeparator = u'.';
  TFormatSettingsGuard guard(comma);
  EXPECT_DOUBLE_EQ(StrToFloatDef("1,5", 0), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef("1.5", 7), 7);
}

// GetIDigits reads CurrencyDecimals at each call: changing FormatSettings() directly after the
// guard is set changes the next answer.
TEST(Utils, GetIDigitsFollowsTheLocale) {
  TFormatSettings settings;
  settings.CurrencyDecimals = 3;
  TFormatSettingsGuard guard(settings);
  EXPECT_EQ(GetIDigits(), 3);
  FormatSettings().CurrencyDecimals = 0;
  EXPECT_EQ(GetIDigits(), 0);
}

// Records the polylines a back end is asked for, with the pen in force at the time.
class RecordingCanvas : public TCanvas {
 public:
  // One recorded polyline, with the pen colour, width and style copied at the moment it was
  // painted.
  struct Line {
    std::vector<TPoint> points;
    TColor color;
    int width;
    TPenStyle style;
  };
  std::vector<Line> lines;
  // Counts every primitive other than a polyline, so a test can prove that only polylines were
  // drawn.
  int otherPaints = 0;

 protected:
  void PaintLine(TPoint, TPoint) override { ++otherPaints; }
  // The pen is read here, during painting, so the recorded line shows the pen the caller had set,
  // not the pen left after the call.
  void PaintPolyline(const std::vector<TPoint>& points) override {
    lines.push_back({points, Pen()->Color(), Pen()->Width(), Pen()->Style()});
  }
  void PaintPolygon(const std::vector<TPoint>&) override { ++otherPaints; }
  void PaintRectangle(const TRect&) override { ++otherPaints; }
  void PaintRoundRect(const TRect&, int, int) override { ++otherPaints; }
  void PaintEllipse(const TRect&) override { ++otherPaints; }
  void PaintFillRect(const TRect&, const TBrush&) override { ++otherPaints; }
  void PaintText(const TTextOut&) override { ++otherPaints; }
  void PaintImage(const TRect&, const QImage&, const TRect&, TCopyMode) override { ++otherPaints; }
  // Clipping is ignored because no test checks it.
  void ApplyClip(const std::optional<TRect>&) override {}
};

// GetCharWidth divides a pixel width by the width of the digit "0" and rounds halves to even. With
// a 10-pixel digit, 25 gives 2, 35 gives 4 and 15 gives 2. Negative widths mirror the positive
// ones, and INT_MAX gives 214748365 without overflowing.
TEST(Utils, GetCharWidthRoundsHalvesToEven) {
  RecordingCanvas canvas;
  canvas.Font()->SetName(QStringLiteral("Arial"));
  // A size at which the digit is exactly ten pixels wide.
  int height = -1;
  // Heights 8 to 39 are tried until the digit measures exactly 10 pixels, so each expected value
  // is the width divided by 10.
  for (int h = 8; h < 40 && height < 0; ++h) {
    canvas.Font()->SetHeight(-h);
    if (canvas.TextWidth(QStringLiteral("0")) == 10) height = h;
  }
  ASSERT_GT(height, 0) << "no size with a 10-pixel digit";

  const struct {
    int width, expected;
  } cases[] = {{25, 2}, {35, 4}, {15, 2}, {5, 0},    {26, 3},   {24, 2},   {0, 0},
               {10, 1}, {9, 1},  {4, 0},  {-25, -2}, {-15, -2}, {-26, -3}, {2147483647, 214748365}};
  for (const auto& c : cases) EXPECT_EQ(GetCharWidth(canvas, c.width), c.expected) << c.width;
}

// The digit width is measured at height 20, so seven digits give 7. At height 40 the digit is
// wider, and the same pixel width holds fewer characters.
TEST(Utils, GetCharWidthFollowsTheCanvasFont) {
  RecordingCanvas canvas;
  canvas.Font()->SetName(QStringLiteral("Courier New"));
  canvas.Font()->SetHeight(-20);
  const int digit = canvas.TextWidth(QStringLiteral("0"));
  ASSERT_GT(digit, 0);
  EXPECT_EQ(GetCharWidth(canvas, digit * 7), 7);
  canvas.Font()->SetHeight(-40);
  EXPECT_LT(GetCharWidth(canvas, digit * 7), 7);
}

// With the "@N " format, numbers of every kind come out in plain decimal, a currency is unscaled
// (12500 scaled gives "1.25") and a date gives its serial number. Null and Unassigned give empty
// text; strings and booleans keep their usual text.
TEST(Utils, GetValueStr) {
  const QString fmt = QStringLiteral("@N ");
  const struct {
    Variant value;
    QString format, expected;
  } cases[] = {
      {Variant(5), fmt, "5"},
      {Variant(5), "", "5"},
      {Variant(2.5), fmt, "2.5"},
      {Variant(1.0 / 3), fmt, "0.333333333333333"},
      {Variant(0.5f), fmt, "0.5"},
      {Variant(Currency::FromScaled(12500)), fmt, "1.25"},
      {Variant::FromDate(TDateTime(25978.5)), fmt, "25978.5"},
      {Variant::FromDate(TDateTime(25978.5)), "", VarToStr(Variant::FromDate(TDateTime(25978.5)))},
      {Null(), fmt, ""},
      {Null(), "", ""},
      {Unassigned(), fmt, ""},
      {Variant("abc"), fmt, "abc"},
      {Variant(true), fmt, VarToStr(Variant(true))},
      // Integers other than the 32-bit kind keep their own text, all digits.
      {Variant::FromInt64(1234567890123456789LL), fmt, "1234567890123456789"},
      {Variant::FromSmallint(7), fmt, "7"},
      {Variant(1e20), fmt, "1E20"},
  };
  // VarDebugText names the variant's type in the failure message, because several cases share the
  // same printed value.
  for (const auto& c : cases)
    EXPECT_EQ(GetValueStr(c.value, c.format), c.expected) << VarDebugText(c.value).toStdString();
  // Without a format a date is a date; with one it is a number.
  EXPECT_NE(GetValueStr(Variant::FromDate(TDateTime(25978.5)), ""), "25978.5");

  // The decimal separator of the current settings is used in the number's text: 2.5 becomes "2,5".
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  TFormatSettingsGuard guard(comma);
  EXPECT_EQ(GetValueStr(Variant(2.5), fmt), "2,5");
}

// --- Page ranges ---------------------------------------------------------------------------

QStringList Pages(const QString& text) {
  // The "stale" entry shows that GetValidPages empties the list before filling it.
  TStringList list;
  list.Add(QStringLiteral("stale"));
  GetValidPages(text, &list);
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out << list[i];
  return out;
}

// The result is sorted, with no duplicates, one entry per page. A reversed range is put in order,
// a dash with no end keeps only its start, any non-digit separates numbers, and leading zeros are
// dropped.
TEST(Utils, GetValidPages) {
  const struct {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"1-3,5", {"1", "2", "3", "5"}},
      {"5-3", {"3", "5"}},
      {"3-", {"3"}},
      {"1,1,2,1", {"1", "2"}},
      {"10,9,1-2", {"1", "2", "9", "10"}},
      {"2-4,3-6", {"2", "3", "4", "5", "6"}},
      {"1-3-5", {"1", "2", "3", "5"}},
      {"8 - 10", {"8", "9", "10"}},
      {"1;2 3", {"1", "2", "3"}},
      {"-5", {"5"}},
      {"1,-3", {"1", "2", "3"}},  // the "-" still sees the range start left by 1
      {"0", {"0"}},
      {"007", {"7"}},
      {"", {}},
      {"abc", {}},
      {"-", {}},
      {"1a2", {"1", "2"}},
      {"\u0663", {}},  // only ASCII digits count
  };
  for (const auto& c : cases) EXPECT_EQ(Pages(c.text), c.expected) << c.text;
}

// Numbers above LXRMaxPageNumber (100000 here) are dropped, not wrapped. A range is cut at the
// maximum, so "99998-4000000000" gives three pages, and a start that is too large drops out,
// leaving "3" alone.
TEST(Utils, GetValidPagesHugeNumbersNeitherRaiseNorExhaustMemory) {
  EXPECT_EQ(Pages("99999999999999999999"), QStringList());
  EXPECT_EQ(Pages("4,99999999999"), QStringList({"4"}));
  EXPECT_EQ(Pages("999999999-3"), QStringList({"3"}));
  const QStringList tail = Pages("99998-4000000000");
  EXPECT_EQ(tail, QStringList({"99998", "99999", "100000"}));
  const QStringList all = Pages("1-100000");
  ASSERT_EQ(all.size(), LXRMaxPageNumber);
  EXPECT_EQ(all.front(), "1");
  EXPECT_EQ(all.back(), "100000");
  EXPECT_EQ(Pages("100000"), QStringList({"100000"}));
  EXPECT_EQ(Pages("100001"), QStringList());
}

// A null list must be tolerated without a crash; there is nothing else to check.
TEST(Utils, GetValidPagesNullListIsIgnored) {
  GetValidPages(QStringLiteral("1-2"), nullptr);
}

// --- Files ---------------------------------------------------------------------------------

TEST(Utils, ReplaceSystemChars) {
  // The five XML special characters become named entities, and an existing entity is escaped again
  // ("&amp;" becomes "&amp;amp;"). Some characters become numeric references while others, such as
  // 166 and 174, pass through unchanged.
  const struct {
    QString s, expected;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
      {"a&amp;", "a&amp;amp;"},
      {"a|b", "a|b"},  // a vertical bar stays a vertical bar
      {QString(QChar(169)) + QChar(176) + QChar(177) + QChar(182) + QChar(8482),
       "&#169;&#176;&#177;&#182;&#8482;"},
      {QString(QChar(166)) + QChar(174), QString(QChar(166)) + QChar(174)},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceSystemChars(c.s), c.expected) << c.s.toStdString();
}

// The text mixes every escaped kind with plain text; both round-trip tests expect it back
// unchanged.
const QString kAwkward =
    QString::fromUtf8("5 < 6 & \"q\" 'a' > | \u00a9 \u00b0 \u00b1 \u00b6 \u2122 end");

// The escaped text is written both as an attribute and as element content, so xmllint must parse
// both.
TEST(Utils, ReplaceSystemCharsIsWellFormedXml) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (xmllint.isEmpty()) FAIL() << "xmllint not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("t.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QString escaped = ReplaceSystemChars(kAwkward);
  file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R><ROW Column1=\"" + escaped + "\">" +
              escaped + "</ROW></R>\n")
                 .toUtf8());
  file.close();
  QProcess proc;
  proc.start(xmllint, {QStringLiteral("--xpath"), QStringLiteral("string(/R/ROW/@Column1)"), path});
  ASSERT_TRUE(proc.waitForFinished(10000));
  EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
  QString value = QString::fromUtf8(proc.readAllStandardOutput());
  if (value.endsWith(u'\n')) value.chop(1);
  EXPECT_EQ(value.toStdString(), kAwkward.toStdString());
}

// The same escaped text must also decode back exactly through Python's html.unescape, read from
// standard input.
TEST(Utils, ReplaceSystemCharsReadsBackAsHtml) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) FAIL() << "python3 not installed";
  QProcess proc;
  proc.start(python, {QStringLiteral("-c"),
                      QStringLiteral("import html,sys; sys.stdout.buffer.write("
                                     "html.unescape(sys.stdin.buffer.read().decode()).encode())")});
  ASSERT_TRUE(proc.waitForStarted(10000));
  proc.write(ReplaceSystemChars(kAwkward).toUtf8());
  proc.closeWriteChannel();
  ASSERT_TRUE(proc.waitForFinished(10000));
  EXPECT_EQ(QString::fromUtf8(proc.readAllStandardOutput()).toStdString(), kAwkward.toStdString());
}

// Each name lies in the temporary folder, starts with "LXR", ends with the given extension, is
// distinct, and names a file that does not exist yet.
TEST(Utils, GetUniqueFileName) {
  const QString temp = QDir::tempPath();
  // Only what the function makes: other programs (a test run's own lock files) share the folder.
  const auto made = [&temp] {
    return QDir(temp).entryList({QStringLiteral("LXR*.bmp")}, QDir::Files | QDir::CaseSensitive);
  };
  const QStringList before = made();
  const QString a = GetUniqueFileName(QStringLiteral(".bmp"));
  const QString b = GetUniqueFileName(QStringLiteral(".bmp"));
  for (const QString& name : {a, b}) {
    const QFileInfo info(name);
    EXPECT_EQ(info.absolutePath(), QFileInfo(temp).absoluteFilePath()) << name.toStdString();
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("LXR"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QLatin1String(".bmp"))) << name.toStdString();
    // Exactly one dot shows that the extension is appended once, with no second dot added in front
    // of ".bmp".
    EXPECT_EQ(info.fileName().count(u'.'), 1) << name.toStdString();
    EXPECT_FALSE(info.exists()) << name.toStdString();
  }
  EXPECT_NE(a, b);
  // Nothing is left behind in the temporary directory.
  EXPECT_EQ(made(), before);

  // An empty extension leaves the name without any dot.
  const QString bare = GetUniqueFileName(QString());
  EXPECT_FALSE(QFileInfo(bare).fileName().contains(u'.')) << bare.toStdString();
}

// --- Drawing -------------------------------------------------------------------------------

TEST(Utils, DrawBorder) {
  RecordingCanvas canvas;
  canvas.Pen()->SetWidth(5);
  canvas.Pen()->SetStyle(psDash);
  canvas.Pen()->SetColor(clRed);
  // The border is drawn as two polylines. The first, in the highlight colour, runs from the
  // bottom-left corner to the top-left and on to the top-right; the second, in the shadow colour,
  // runs from the top-right down to the bottom-right and back to the bottom-left.
  DrawBorder(canvas, Rect(10, 20, 110, 70), clBtnHighlight, clBtnShadow);

  ASSERT_EQ(canvas.lines.size(), 2u);
  EXPECT_EQ(canvas.otherPaints, 0);
  EXPECT_EQ(canvas.lines[0].points, (std::vector<TPoint>{{10, 70}, {10, 20}, {110, 20}}));
  EXPECT_EQ(canvas.lines[0].color, clBtnHighlight);
  EXPECT_EQ(canvas.lines[1].points, (std::vector<TPoint>{{110, 20}, {110, 70}, {10, 70}}));
  EXPECT_EQ(canvas.lines[1].color, clBtnShadow);
  for (const auto& line : canvas.lines) {
    EXPECT_EQ(line.width, 1);
    EXPECT_EQ(line.style, psSolid);
  }
  // The dashed width-5 pen set earlier is not restored: it stays solid, width 1, in the shadow
  // colour.
  EXPECT_EQ(canvas.Pen()->Width(), 1);
  EXPECT_EQ(canvas.Pen()->Style(), psSolid);
  EXPECT_EQ(canvas.Pen()->Color(), clBtnShadow);
}

// --- Dialog helpers ------------------------------------------------------------------------

TEST(Utils, ApplyEditStyle) {
  QLineEdit edit;
  // The edit becomes right-aligned and accepts only digits, so typing "1a2-3 ,4" leaves "1234"; a
  // null edit is ignored.
  ApplyEditStyle(&edit);
  EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  QTest::keyClicks(&edit, QStringLiteral("1a2-3 ,4"));
  EXPECT_EQ(edit.text(), "1234");
  ApplyEditStyle(nullptr);
}

TEST(Utils, SetPanelEnabled) {
  QWidget outer;
  auto* panel = new QWidget(&outer);
  auto* child = new QWidget(panel);
  auto* grandchild = new QLineEdit(child);
  auto* window = new QDialog(panel);
  const auto explicitlyDisabled = [](QWidget* w) { return w->testAttribute(Qt::WA_ForceDisabled); };

  panel->setEnabled(false);
  // With the panel disabled, its descendants are marked explicitly disabled at every depth, but a
  // child window such as the QDialog is left alone.
  SetPanelEnabled(panel);
  EXPECT_TRUE(explicitlyDisabled(child));
  EXPECT_TRUE(explicitlyDisabled(grandchild));
  EXPECT_FALSE(explicitlyDisabled(window));

  panel->setEnabled(true);
  // Enabling the panel enables its descendants again.
  SetPanelEnabled(panel);
  EXPECT_TRUE(child->isEnabled());
  EXPECT_TRUE(grandchild->isEnabled());

  // The panel's own state counts, not one inherited from a disabled parent.
  outer.setEnabled(false);
  child->setEnabled(false);
  // The outer widget is disabled, but the panel's own enabled flag is still set, so the child that
  // was disabled earlier loses its explicit disable, and so does its own child.
  SetPanelEnabled(panel);
  EXPECT_FALSE(explicitlyDisabled(child));
  EXPECT_FALSE(explicitlyDisabled(grandchild));

  SetPanelEnabled(nullptr);
}

}  // namespace
}  // namespace lxr
