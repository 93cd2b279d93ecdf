/*
 * Checks LayoutText, which turns a string, a rectangle and DT_ flags into lines with positions,
 * widths, tab runs, underline data and a total height. It also checks that TCanvas::DrawText draws
 * exactly that layout. Most cases use a fixture whose fixed-pitch font makes every character 10
 * pixels wide, so expected coordinates are plain arithmetic. Proportional cases compare against
 * the metrics' own TextWidth instead. The canvas tests subclass TCanvas to record each painted
 * text line and filled strip, then compare those records with LayoutText for the same text, box
 * and flags, and with drawings at another place or size.
 */
#include "platform/graphics/text_layout.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdint>
#include <limits>

#include "platform/graphics/canvas.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Line texts in order, so a whole layout can be compared with one Split string.
QStringList Texts(const TTextLayout& layout) {
  QStringList out;
  for (const auto& line : layout.Lines) out << line.Text;
  return out;
}

// Splits on '|' keeping empty parts, so "a||b" expects three lines with an empty middle one, and
// "" expects a single empty line.
QStringList Split(const char* lines) {
  return QString::fromUtf8(lines).split(u'|', Qt::KeepEmptyParts);
}

// A fixed-pitch face makes expected positions easy to state: every character is 10 pixels
// wide at this size, and tab stops fall every 80 pixels.
class TextLayoutTest : public ::testing::Test {
 protected:
  // These assertions stop the test when the face is not fixed-pitch at 10 pixels, since every
  // expected X, width and wrap point below is a multiple of 10.
  void SetUp() override {
    mono = TFontMetrics::Get(QStringLiteral("Courier New"), -16, {});
    ASSERT_EQ(mono->CharWidth(U'a'), 10);
    ASSERT_EQ(mono->CharWidth(U' '), 10);
    ASSERT_EQ(mono->AveCharWidth(), 10);
    // Line height of the font; the tests only use it in arithmetic, never as a literal.
    lh = mono->Height();
  }
  // Every fixture layout uses the fixed-pitch face; tests needing another face call LayoutText
  // directly.
  TTextLayout Lay(const char* text, TRect rect, unsigned flags) {
    return LayoutText(QString::fromUtf8(text), rect, flags, *mono);
  }
  std::shared_ptr<const TFontMetrics> mono;
  int lh = 0;
};

// Bounds collapse to the rectangle's top-left corner whatever the flags, measuring or drawing, so
// an empty text covers zero area.
TEST_F(TextLayoutTest, EmptyTextHasNoLinesAndNoHeight) {
  for (unsigned flags : {0u, DT_CALCRECT, DT_CALCRECT | DT_WORDBREAK, DT_SINGLELINE | DT_VCENTER}) {
    TTextLayout l = Lay("", {10, 20, 110, 220}, flags);
    EXPECT_TRUE(l.Lines.empty()) << flags;
    EXPECT_EQ(l.Height, 0) << flags;
    EXPECT_EQ(l.Bounds, (TRect{10, 20, 10, 20})) << flags;
  }
  // A single blank, which callers print in place of empty text, is one line high.
  EXPECT_EQ(Lay(" ", {0, 0, 100, 100}, DT_CALCRECT).Height, lh);
}

// CR, LF and CR LF each end one line, while LF followed by CR counts as two breaks. A break at the
// very end adds no empty line, so "a\n" gives one line but "a\n\n" gives two.
TEST_F(TextLayoutTest, BreaksLinesAtCrLfAndCrLf) {
  const struct {
    const char* Text;
    const char* Lines;
  } cases[] = {
      {"a\rb\nc\r\nd", "a|b|c|d"},
      {"a\n", "a"},
      {"\n", ""},
      {"a\n\nb", "a||b"},
      {"a\r\n\r\nb", "a||b"},
      {"a\n\rb", "a||b"},  // LF then CR are two breaks
      {"\r\nb", "|b"},
      {"a\n\n", "a|"},
  };
  for (const auto& c : cases) {
    TTextLayout l = Lay(c.Text, {0, 0, 500, 500}, DT_CALCRECT);
    EXPECT_EQ(Texts(l), Split(c.Lines)) << c.Text;
    // Height is the line count times the font height, also for a text made only of a break, which
    // yields one empty line.
    EXPECT_EQ(l.Height, int(l.Lines.size()) * lh) << c.Text;
  }
}

// In "aaa bbb ccc" at width 70, "aaa bbb" is 7 characters, exactly 70, so it fits; at 69 it does
// not and each word gets its own line. A word longer than the box stays whole on its own line. A
// width of 0 puts every word on its own line.
TEST_F(TextLayoutTest, WordBreakFillsLinesGreedily) {
  const struct {
    const char* Text;
    int Width;
    const char* Lines;
    std::vector<int> Widths;
  } cases[] = {
      {"aaa bbb ccc", 70, "aaa bbb|ccc", {70, 30}},
      {"aaa bbb ccc", 69, "aaa|bbb|ccc", {30, 30, 30}},
      {"aaa   bbb", 50, "aaa|bbb", {30, 30}},             // blanks at the wrap vanish
      {"aaaaaaaaaa bb", 50, "aaaaaaaaaa|bb", {100, 20}},  // a long word overflows whole
      {"bb aaaaaaaaaa cc", 50, "bb|aaaaaaaaaa|cc", {20, 100, 20}},
      {"  aa bb", 40, "  aa|bb", {40, 20}},  // leading blanks of the text stay
      {"aa  ", 30, "aa", {20}},              // trailing blanks that do not fit
      {"aa  ", 40, "aa  ", {40}},
      {"aa\nbb cc", 50, "aa|bb cc", {20, 50}},
      {"a b", 0, "a|b", {10, 10}},
      {"a\xC2\xA0"
       "b c",
       30,
       "a\xC2\xA0"
       "b|c",
       {30, 10}},  // no break at a no-break space
  };
  for (const auto& c : cases) {
    // The 1000-pixel height leaves room, so only the width decides the breaks.
    TTextLayout l = Lay(c.Text, {0, 0, c.Width, 1000}, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(Texts(l), Split(c.Lines)) << c.Text << " in " << c.Width;
    std::vector<int> widths;
    for (const auto& line : l.Lines) widths.push_back(line.Width);
    EXPECT_EQ(widths, c.Widths) << c.Text << " in " << c.Width;
  }
  // Without the flag nothing wraps.
  EXPECT_EQ(Texts(Lay("aaa bbb ccc", {0, 0, 30, 100}, DT_CALCRECT)), Split("aaa bbb ccc"));
}

// Sweeps widths 20 to 393 in steps of 17 with a proportional font, where summed advances, not
// character counts, decide each break.
TEST_F(TextLayoutTest, WordBreakWithProportionalWidthsNeverOverfillsALine) {
  auto m = TFontMetrics::Get(QStringLiteral("Arial"), -13, {});
  QString text = QStringLiteral(
      "Pack my box with five dozen liquor jugs, then quickly wave goodbye to the quiet zebras.");
  for (int width = 20; width < 400; width += 17) {
    // The box height is 0; with DT_CALCRECT only the width matters here.
    TTextLayout l = LayoutText(text, {0, 0, width, 0}, DT_WORDBREAK | DT_CALCRECT, *m);
    // Joining the lines with single blanks gives back the text, so each wrap consumed exactly the
    // one blank between two words.
    EXPECT_EQ(Texts(l).join(u' '), text) << width;
    for (size_t k = 0; k < l.Lines.size(); ++k) {
      const TTextLine& line = l.Lines[k];
      // A line's reported width must equal a fresh measurement of its text.
      EXPECT_EQ(line.Width, m->TextWidth(line.Text));
      if (!line.Text.contains(u' ')) continue;  // a single word may overflow
      EXPECT_LE(line.Width, width);
      // Greedy: the next word would not have fitted.
      if (k + 1 < l.Lines.size()) {
        // Appending the next line's first word with its blank must overflow the width, which shows
        // no break was taken earlier than needed.
        QString next = line.Text + u' ' + l.Lines[k + 1].Text.section(u' ', 0, 0);
        EXPECT_GT(m->TextWidth(next), width);
      }
    }
  }
}

// Tab stops sit at multiples of 8 average widths, 80 pixels, from the rectangle's left. A tab
// always advances: "12345678" already ends at 80, so "x" goes to 160. DT_TABSTOP with 4 in the
// second byte makes stops 4 widths apart, so "b" lands at 40 and the line is 50 wide. Each tab
// starts a new run, and run X includes the box left of 5.
TEST_F(TextLayoutTest, TabsGoToStopsEveryEightAverageWidths) {
  const struct {
    const char* Text;
    unsigned Flags;
    int Width;
    std::vector<std::pair<const char*, int>> Runs;
  } cases[] = {
      {"a\tb", DT_EXPANDTABS, 90, {{"a", 0}, {"b", 80}}},
      {"\tb", DT_EXPANDTABS, 90, {{"b", 80}}},
      {"12345678\tx", DT_EXPANDTABS, 170, {{"12345678", 0}, {"x", 160}}},
      {"a\t\tb", DT_EXPANDTABS, 170, {{"a", 0}, {"b", 160}}},
      {"a\tb", 0, 20, {{"a", 0}, {"b", 10}}},  // not expanded: no advance
      {"a\tb", DT_EXPANDTABS | DT_TABSTOP | (4u << 8), 50, {{"a", 0}, {"b", 40}}},
  };
  for (const auto& c : cases) {
    TTextLayout l = Lay(c.Text, {5, 0, 500, 100}, c.Flags);
    ASSERT_EQ(l.Lines.size(), 1u) << c.Text;
    EXPECT_EQ(l.Lines[0].Width, c.Width) << c.Text;
    ASSERT_EQ(l.Lines[0].Runs.size(), c.Runs.size()) << c.Text;
    for (size_t k = 0; k < c.Runs.size(); ++k) {
      EXPECT_EQ(l.Lines[0].Runs[k].Text, QString::fromUtf8(c.Runs[k].first)) << c.Text;
      EXPECT_EQ(l.Lines[0].Runs[k].X, 5 + c.Runs[k].second) << c.Text;
    }
  }
  // A tab is a place to wrap, and the tab stop counts toward the width.
  TTextLayout l = Lay("aaaa\tbbbb", {0, 0, 100, 100}, DT_EXPANDTABS | DT_WORDBREAK);
  // "aaaa" is 40 wide, the tab takes it to 80, and "bbbb" ends at 120. A 100-wide box therefore
  // wraps at the tab, while a 120-wide box holds the whole line.
  EXPECT_EQ(Texts(l), Split("aaaa|bbbb"));
  l = Lay("aaaa\tbbbb", {0, 0, 120, 100}, DT_EXPANDTABS | DT_WORDBREAK);
  EXPECT_EQ(Texts(l), Split("aaaa\tbbbb"));
}

// A label whose font is as tall as fonts go: the tab stop is eight of its average widths.
TEST_F(TextLayoutTest, TabsOfTheTallestFontDoNotOverflow) {
  // The heights include both int extremes. The expected stop is computed in 64 bits so the
  // comparison itself cannot wrap, and the 2^30 box keeps the text on one line.
  for (int height :
       {-1000000000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    const auto huge = TFontMetrics::Get(QStringLiteral("Arial"), height, {});
    const int64_t stop = int64_t(8) * huge->AveCharWidth();
    const TTextLayout l = LayoutText(QStringLiteral("a\tb"), {0, 0, 1 << 30, 1 << 30},
                                     DT_EXPANDTABS | DT_TABSTOP | (8u << 8), *huge);
    ASSERT_EQ(l.Lines.size(), 1u) << height;
    ASSERT_EQ(l.Lines[0].Runs.size(), 2u) << height;
    EXPECT_EQ(l.Lines[0].Runs[1].X, stop) << height;
  }
}

// The box spans 10 to 110, 100 wide. "abc" is 30, so right alignment gives 110-30=80 and centring
// 10+(100-30)/2=45; with right edge 111 the 71 spare pixels halve to 35, still 45. A 120-wide line
// centres to 10-10=0 and right-aligns to -10. Each line aligns on its own: "a" centres to 55 and
// "abcde" to 35.
TEST_F(TextLayoutTest, AlignsEachLineHorizontally) {
  const struct {
    const char* Text;
    unsigned Flags;
    int Right;
    std::vector<int> Xs;
  } cases[] = {
      {"abc", DT_LEFT, 110, {10}},
      {"abc", DT_RIGHT, 110, {80}},
      {"abc", DT_CENTER, 110, {45}},
      {"abc", DT_CENTER, 111, {45}},          // half pixels are dropped
      {"aaaaaaaaaaaa", DT_CENTER, 110, {0}},  // wider than the box: left of it
      {"aaaaaaaaaaaa", DT_RIGHT, 110, {-10}},
      {"a\nabcde", DT_CENTER, 110, {55, 35}},
      {"aaa bb", DT_RIGHT | DT_WORDBREAK, 60, {30, 40}},
  };
  for (const auto& c : cases) {
    TTextLayout l = Lay(c.Text, {10, 20, c.Right, 220}, c.Flags);
    std::vector<int> xs;
    for (const auto& line : l.Lines) xs.push_back(line.X);
    EXPECT_EQ(xs, c.Xs) << c.Text << " flags " << c.Flags;
  }
}

TEST_F(TextLayoutTest, StacksLinesByTheFontHeight) {
  // The box is only 10 pixels high, yet all three lines are laid out, each lh below the last.
  TTextLayout l = Lay("a\nb\nc", {0, 20, 100, 30}, 0);
  ASSERT_EQ(l.Lines.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(l.Lines[k].Y, 20 + k * lh);
    // The baseline is the line top plus the font ascent.
    EXPECT_EQ(l.Lines[k].Baseline, 20 + k * lh + mono->Ascent());
  }
  EXPECT_EQ(l.Height, 3 * lh);
  // Vertical placement flags need a single line.
  EXPECT_EQ(Lay("a\nb", {0, 20, 100, 300}, DT_VCENTER).Lines[0].Y, 20);
  EXPECT_EQ(Lay("a\nb", {0, 20, 100, 300}, DT_BOTTOM).Lines[0].Y, 20);

  auto arial = TFontMetrics::Get(QStringLiteral("Arial"), -16, {});
  // The expected values need an external leading of exactly one pixel. DT_EXTERNALLEADING adds it
  // to every line, so the second line starts at Height()+1.
  ASSERT_EQ(arial->ExternalLeading(), 1);
  TTextLayout spaced = LayoutText(QStringLiteral("a\nb"), {0, 0, 100, 100},
                                  DT_EXTERNALLEADING | DT_CALCRECT, *arial);
  EXPECT_EQ(spaced.LineHeight, arial->Height() + 1);
  EXPECT_EQ(spaced.Lines[1].Y, arial->Height() + 1);
  EXPECT_EQ(spaced.Height, 2 * (arial->Height() + 1));
}

TEST_F(TextLayoutTest, SingleLineIgnoresBreaksAndPlacesVertically) {
  // DT_SINGLELINE drops the breaks without putting blanks in their place, and it overrides
  // DT_WORDBREAK, so the 20-pixel box does not wrap "abcde f".
  TTextLayout l = Lay("ab\r\ncd\ne f", {0, 0, 20, 100}, DT_SINGLELINE | DT_WORDBREAK);
  EXPECT_EQ(Texts(l), Split("abcde f"));

  const TRect box{0, 100, 200, 201};  // 101 pixels high
  TTextLayout centred = Lay("Total", box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  ASSERT_EQ(centred.Lines.size(), 1u);
  // Vertical centring uses integer division of the spare height, placing the line (101-lh)/2 below
  // the top. Horizontally, "Total" is 50 wide in 200, so X is 75.
  EXPECT_EQ(centred.Lines[0].Y, 100 + (101 - lh) / 2);
  EXPECT_EQ(centred.Lines[0].X, 75);
  EXPECT_EQ(centred.Lines[0].Baseline, centred.Lines[0].Y + mono->Ascent());
  // Drawing reports where the line ends below the top; measuring reports the line height.
  EXPECT_EQ(centred.Height, (101 - lh) / 2 + lh);
  EXPECT_EQ(Lay("Total", box, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT).Height, lh);

  TTextLayout bottom = Lay("Total", box, DT_SINGLELINE | DT_BOTTOM);
  // Bottom alignment puts the line's bottom on the box bottom. The reported height is then the
  // whole 101-pixel box.
  EXPECT_EQ(bottom.Lines[0].Y, 201 - lh);
  EXPECT_EQ(bottom.Height, 101);
}

// A single ampersand is removed and marks the next character; "&&" becomes one literal ampersand.
// In "Save &As" the mark falls on the A, index 5 of "Save As". A trailing ampersand shows and
// marks nothing. With two marks, as in "&a&b", the later one wins, at index 1. DT_NOPREFIX keeps
// the text as given.
TEST_F(TextLayoutTest, ResolvesPrefixes) {
  const struct {
    const char* Text;
    unsigned Flags;
    const char* Shown;
    int Underline;
  } cases[] = {
      {"&File", 0, "File", 0},
      {"Save &As", 0, "Save As", 5},
      {"a&&b", 0, "a&b", -1},
      {"x&", 0, "x", -1},
      {"&a&b", 0, "ab", 1},
      {"&&&x", 0, "&x", 1},
      {"a&&b", DT_NOPREFIX, "a&&b", -1},
      {"&File", DT_NOPREFIX, "&File", -1},
  };
  for (const auto& c : cases) {
    TTextLayout l = Lay(c.Text, {10, 0, 500, 100}, c.Flags);
    ASSERT_EQ(l.Lines.size(), 1u) << c.Text;
    const TTextLine& line = l.Lines[0];
    EXPECT_EQ(line.Text, QString::fromUtf8(c.Shown)) << c.Text;
    // The width counts only the shown characters, so removed ampersands take no space.
    EXPECT_EQ(line.Width, 10 * line.Text.size()) << c.Text;
    EXPECT_EQ(line.UnderlineIndex, c.Underline) << c.Text;
    if (c.Underline >= 0) {
      // UnderlineX is the box left of 10 plus 10 per preceding character, and the underline is one
      // character wide.
      EXPECT_EQ(line.UnderlineX, 10 + 10 * c.Underline) << c.Text;
      EXPECT_EQ(line.UnderlineWidth, 10) << c.Text;
    }
  }
  // The underline follows its character onto a wrapped line.
  TTextLayout l = Lay("aaa &bbb", {0, 0, 40, 100}, DT_WORDBREAK);
  ASSERT_EQ(Texts(l), Split("aaa|bbb"));
  // The index is per line: on the wrapped line "bbb" it is 0, not the character's place in the
  // whole text.
  EXPECT_EQ(l.Lines[0].UnderlineIndex, -1);
  EXPECT_EQ(l.Lines[1].UnderlineIndex, 0);
}

// Without DT_WORDBREAK, "abcdef" is 60 wide, so the right edge moves from 30 to 10+60=70 and the
// bottom drops to two line heights below the top. With word break, the 50-wide box is kept unless
// a word needs more: "aaaaaaaa" is 80, giving a right edge of 90.
TEST_F(TextLayoutTest, CalcRectGivesTheMeasuredRectangle) {
  // Without word break the width becomes that of the widest line.
  TTextLayout l = Lay("abc\nabcdef", {10, 20, 30, 25}, DT_CALCRECT);
  EXPECT_EQ(l.Bounds, (TRect{10, 20, 70, 20 + 2 * lh}));
  EXPECT_EQ(l.Height, 2 * lh);
  // With word break the width stays and the height grows, unless a word is wider.
  l = Lay("aaa bbb", {10, 20, 60, 25}, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(l.Bounds, (TRect{10, 20, 60, 20 + 2 * lh}));
  l = Lay("aaaaaaaa b", {10, 20, 60, 25}, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(l.Bounds, (TRect{10, 20, 90, 20 + 2 * lh}));
  // Measuring never clips; drawing clips unless told not to.
  EXPECT_FALSE(l.Clip);
  TTextLayout drawn = Lay("x", {1, 2, 3, 4}, 0);
  EXPECT_TRUE(drawn.Clip);
  EXPECT_EQ(drawn.ClipRect, (TRect{1, 2, 3, 4}));
  EXPECT_FALSE(Lay("x", {1, 2, 3, 4}, DT_NOCLIP).Clip);
}

// The box is only 10 pixels high, less than a line, so drawing into the measured bounds shows
// whether those bounds really hold the text.
TEST_F(TextLayoutTest, MeasureEqualsDraw) {
  auto arial = TFontMetrics::Get(QStringLiteral("Arial"), -13, {fsBold});
  const QString texts[] = {
      QStringLiteral("Invoice total\tEUR 1 234,50"),
      QStringLiteral("A long remark that certainly needs more than one line in a narrow box"),
      QStringLiteral("First line\r\nSecond  line with  double blanks\rThird &line"),
      QStringLiteral("Unbreakablewordthatiswiderthanthebox and more"),
  };
  const unsigned flagSets[] = {
      DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK,
      DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_RIGHT,
      DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER,
      DT_WORDBREAK,
      DT_SINGLELINE,
  };
  for (const QString& text : texts) {
    for (unsigned flags : flagSets) {
      const TRect box{30, 40, 30 + 120, 40 + 10};
      TTextLayout measured = LayoutText(text, box, flags | DT_CALCRECT, *arial);
      // Drawing into the measured rectangle shows the same lines, all inside it.
      TTextLayout drawn = LayoutText(text, measured.Bounds, flags, *arial);
      ASSERT_EQ(Texts(drawn), Texts(measured)) << text.toStdString() << " " << flags;
      EXPECT_EQ(drawn.Height, measured.Height);
      for (size_t k = 0; k < drawn.Lines.size(); ++k) {
        EXPECT_EQ(drawn.Lines[k].Width, measured.Lines[k].Width);
        EXPECT_EQ(drawn.Lines[k].Y, measured.Lines[k].Y);
        // Every drawn line must end on or above the measured bottom.
        EXPECT_LE(drawn.Lines[k].Y + drawn.LineHeight, measured.Bounds.Bottom);
      }
      // And drawing into the original box lays out exactly what was measured.
      TTextLayout same = LayoutText(text, box, flags, *arial);
      ASSERT_EQ(Texts(same), Texts(measured));
      for (size_t k = 0; k < same.Lines.size(); ++k) {
        EXPECT_EQ(same.Lines[k].X, measured.Lines[k].X);
        EXPECT_EQ(same.Lines[k].Runs.size(), measured.Lines[k].Runs.size());
      }
    }
  }
}

// What a canvas hands its back end for text: each line, and the underline strips.
class TTextRecorder : public TCanvas {
 public:
  // One PaintText call as recorded. Dx holds per-character advances whose sum is the line's width.
  struct TDrawn {
    int X, Y;
    QString Text;
    std::vector<int> Dx;
    std::optional<TRect> Clip;
    bool operator==(const TDrawn&) const = default;
  };
  // Strips collects every PaintFillRect call. Draw does not clear it, so tests that inspect it
  // clear it themselves.
  std::vector<TDrawn> Drawn;
  std::vector<TRect> Strips;
  // Text drawn into `rect`, what DrawText answered first.
  std::pair<int, std::vector<TDrawn>> Draw(const QString& text, TRect rect, unsigned flags) {
    // Cleared first so the answer holds only this call's lines.
    Drawn.clear();
    const int height = DrawText(text, rect, flags);
    return {height, Drawn};
  }

 protected:
  // Shapes, images and clip changes are ignored; only fills and text are recorded.
  void PaintLine(TPoint, TPoint) override {}
  void PaintPolyline(const std::vector<TPoint>&) override {}
  void PaintPolygon(const std::vector<TPoint>&) override {}
  void PaintRectangle(const TRect&) override {}
  void PaintRoundRect(const TRect&, int, int) override {}
  void PaintEllipse(const TRect&) override {}
  void PaintFillRect(const TRect& r, const TBrush&) override { Strips.push_back(r); }
  void PaintText(const TTextOut& t) override { Drawn.push_back({t.X, t.Y, t.Text, t.Dx, t.Clip}); }
  void PaintImage(const TRect&, const QImage&, const TRect&, TCopyMode) override {}
  void ApplyClip(const std::optional<TRect>&) override {}
};

// DrawText draws the lines LayoutText lays out, where it places them, one record a line, and
// answers its height; a one-line text goes a shorter way to the same result.
TEST(CanvasTextTest, DrawsWhatTheLayoutGives) {
  TTextRecorder canvas;
  canvas.Font()->SetName(QStringLiteral("Arial"));
  canvas.Font()->SetHeight(-13);
  const QString texts[] = {QStringLiteral("Customer total: 51234.50"), QStringLiteral("12"),
                           QStringLiteral("  blanks around  "), QStringLiteral(" "),
                           QStringLiteral("A&B one line"), QStringLiteral("wide wide wide wide"),
                           QStringLiteral("Zeile \u00fc \U0001F600 done"), QString()};
  // 0x400 with DT_TABSTOP puts 4 in the second byte, a tab of four average widths.
  const unsigned flagSets[] = {DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK,
                               DT_NOPREFIX | DT_WORDBREAK | DT_CENTER,
                               DT_NOPREFIX | DT_WORDBREAK | DT_RIGHT,
                               DT_NOPREFIX,
                               DT_NOPREFIX | DT_NOCLIP | DT_EXTERNALLEADING,
                               DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                               DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_NOPREFIX,
                               DT_WORDBREAK | DT_TABSTOP | 0x400u};
  // The third box has its right edge left of its left edge, so its width is negative.
  const TRect boxes[] = {{10, 20, 200, 70}, {10, 20, 60, 70}, {10, 20, 5, 70}};
  for (const QString& text : texts)
    for (unsigned flags : flagSets)
      for (const TRect& box : boxes) {
        // The layout uses the canvas's own metrics, so any difference comes from DrawText rather
        // than from the font.
        const TTextLayout layout = LayoutText(text, box, flags, *canvas.FontMetrics());
        const auto [height, drawn] = canvas.Draw(text, box, flags);
        const std::string what = text.toStdString() + " " + std::to_string(flags) + " " +
                                 std::to_string(box.Right);
        EXPECT_EQ(height, layout.Height) << what;
        ASSERT_EQ(drawn.size(), layout.Lines.size()) << what;
        for (size_t k = 0; k < drawn.size(); ++k) {
          EXPECT_EQ(drawn[k].X, layout.Lines[k].X) << what;
          EXPECT_EQ(drawn[k].Y, layout.Lines[k].Y) << what;
          EXPECT_EQ(drawn[k].Text, layout.Lines[k].Text) << what;
          int width = 0;
          // The summed advances must equal the width the layout measured for that line.
          for (int d : drawn[k].Dx) width += d;
          EXPECT_EQ(width, layout.Lines[k].Width) << what;
          // Each record carries the box as its clip only when the layout clips.
          EXPECT_EQ(drawn[k].Clip, layout.Clip ? std::optional<TRect>(box) : std::nullopt)
              << what;
        }
      }
}

// A text drawn again, elsewhere, is drawn as when it was new; another width, font or flags lay
// it out anew, also when the same text was drawn the other way in between.
TEST(CanvasTextTest, ATextDrawnAgainIsLaidOutAsNewWhereverItIs) {
  TTextRecorder canvas;
  canvas.Font()->SetName(QStringLiteral("Arial"));
  canvas.Font()->SetHeight(-13);
  const QString texts[] = {QStringLiteral("Customer total: 51234.50"),
                           QStringLiteral("Two words\tand a tab, &underlined and wrapped"),
                           QStringLiteral("Lines\r\nof\rtheir own"), QStringLiteral(" "),
                           QString(), QString(300, u'w')};
  const unsigned flagSets[] = {DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK,
                               DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER, DT_RIGHT,
                               DT_SINGLELINE | DT_VCENTER, DT_WORDBREAK | DT_CALCRECT};
  for (const QString& text : texts) {
    for (unsigned flags : flagSets) {
      // The same text is drawn in one box, then in the box moved 500 right and 100 up. Moving each
      // record back must reproduce the first drawing exactly, clip included.
      const auto first = canvas.Draw(text, {10, 20, 130, 60}, flags);
      // Elsewhere: every line, clip and strip moved with the rectangle.
      canvas.Strips.clear();
      const auto moved = canvas.Draw(text, {510, -80, 630, -40}, flags);
      EXPECT_EQ(moved.first, first.first);
      ASSERT_EQ(moved.second.size(), first.second.size());
      for (size_t k = 0; k < moved.second.size(); ++k) {
        TTextRecorder::TDrawn back = moved.second[k];
        back.X -= 500;
        back.Y += 100;
        if (back.Clip) *back.Clip = {back.Clip->Left - 500, back.Clip->Top + 100,
                                     back.Clip->Right - 500, back.Clip->Bottom + 100};
        EXPECT_EQ(back, first.second[k]) << text.toStdString() << " " << flags << " " << k;
      }
      for (const TRect& strip : canvas.Strips) EXPECT_GE(strip.Left, 510);
      // Narrower, then as wide as at first again.
      const auto narrow = canvas.Draw(text, {10, 20, 50, 60}, flags);
      // Only long texts with blanks and word break are sure to need more lines in the 40-pixel
      // box; the check is skipped with DT_CALCRECT.
      if ((flags & DT_WORDBREAK) && text.contains(u' ') && text.size() > 20 &&
          !(flags & DT_CALCRECT)) {
        EXPECT_GT(narrow.second.size(), first.second.size()) << text.toStdString();
      }
      // Drawing into the first box again, after the narrow one, must give exactly the first
      // result, height and records.
      EXPECT_EQ(canvas.Draw(text, {10, 20, 130, 60}, flags), first) << text.toStdString();
      // Measuring gives the rectangle drawing fills.
      TRect measured{10, 20, 130, 60};
      // With DT_CALCRECT, DrawText writes the measured rectangle back into `measured`, which must
      // equal LayoutText's bounds.
      canvas.DrawText(text, measured, flags | DT_CALCRECT);
      const TTextLayout expected = LayoutText(text, {10, 20, 130, 60}, flags | DT_CALCRECT,
                                              *canvas.FontMetrics());
      EXPECT_EQ(measured, expected.Bounds) << text.toStdString() << " " << flags;
    }
  }
  // Another font: the same text with other advances.
  const auto regular = canvas.Draw(texts[0], {10, 20, 330, 60}, DT_NOPREFIX);
  canvas.Font()->SetStyle({fsBold});
  const auto bold = canvas.Draw(texts[0], {10, 20, 330, 60}, DT_NOPREFIX);
  ASSERT_EQ(regular.second.size(), 1u);
  ASSERT_EQ(bold.second.size(), 1u);
  // Bold must change the advances. There is one advance per UTF-16 unit of this ASCII text.
  EXPECT_NE(bold.second[0].Dx, regular.second[0].Dx);
  EXPECT_EQ(bold.second[0].Dx.size(), size_t(texts[0].size()));
  canvas.Font()->SetHeight(-20);
  // A taller font must give the one-line text a greater height.
  EXPECT_GT(canvas.Draw(texts[0], {10, 20, 330, 60}, DT_NOPREFIX).first, bold.first);
}

}  // namespace
}  // namespace lxr
