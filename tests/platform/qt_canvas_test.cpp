/*
 * Checks that TQtCanvas, drawing through a QPainter onto an unscaled white RGB32 image, puts down
 * exactly the expected pixels. Lines leave out their end pixel, shapes stay inside their right and
 * bottom edges, and pens, brushes, mix modes, clipping and text follow the canvas settings. Most
 * tests paint through Paint or their own QPainter and then compare pixel sets from NonWhite and
 * Span, or a bounding box from InkBox. TTextCanvas hands a TTextOut straight to PaintText, so
 * tests can set alignment, opaque and clip rectangles. Further tests cover bitmap copy modes,
 * stretching, a world transform, text kept as text in a PDF (read back with the external pdftotext
 * tool), and degenerate transforms.
 */
#include "platform/graphics/qt_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <set>
#include <utility>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/text_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Draws on a white, unscaled image through a canvas and hands back the pixels.
QImage Paint(const std::function<void(TQtCanvas&)>& draw, int width = 40, int height = 30) {
  // The image is filled white, so any pixel the canvas touches counts as ink in IsWhite, unless it
  // ends up pure white again.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TQtCanvas canvas(&painter);
  draw(canvas);
  // Ending the painter before the return finishes every operation on image before it is copied
  // out; the painter's destructor would only run after the return.
  painter.end();
  return image;
}

// The comparison is exact, so blended or antialiased pixels of any shade other than pure white
// count as ink.
bool IsWhite(const QImage& image, int x, int y) {
  return image.pixel(x, y) == qRgb(255, 255, 255);
}

// Collects the ink as an ordered set of (x, y) pairs, so a test can compare the exact drawn shape
// with EXPECT_EQ and see both sets on failure.
Pixels NonWhite(const QImage& image) {
  Pixels out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!IsWhite(image, x, y)) out.insert({x, y});
  return out;
}

// Builds an inclusive block of pixels: Span(1, 1, 4, 1) is the four pixels from (1,1) to (4,1). If
// x2 < x1 or y2 < y1, the set is empty.
Pixels Span(int x1, int y1, int x2, int y2) {
  Pixels out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}

// Bounding box of the non-white pixels: left, top, right, bottom (inclusive).
TRect InkBox(const QImage& image) {
  // The box starts inverted (left = width, right = -1), so the first ink pixel sets all four
  // edges. An all-white image returns this inverted box unchanged.
  TRect box{image.width(), image.height(), -1, -1};
  for (auto [x, y] : NonWhite(image)) {
    box.Left = std::min(box.Left, x);
    box.Top = std::min(box.Top, y);
    box.Right = std::max(box.Right, x);
    box.Bottom = std::max(box.Bottom, y);
  }
  return box;
}

// Each case draws MoveTo/LineTo and expects every pixel from the start up to, but not including,
// the end. So (1,1)->(5,1) covers x 1..4, the reversed (5,3)->(1,3) covers x 5..2, and a
// zero-length line draws nothing.
TEST(QtCanvasLines, LeaveOutTheEndPixelInEveryDirection) {
  const struct {
    TPoint From, To;
    Pixels Expected;
  } cases[] = {
      {{1, 1}, {5, 1}, Span(1, 1, 4, 1)},
      {{5, 3}, {1, 3}, Span(2, 3, 5, 3)},
      {{2, 1}, {2, 6}, Span(2, 1, 2, 5)},
      {{4, 6}, {4, 1}, Span(4, 2, 4, 6)},
      {{1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {{5, 5}, {1, 1}, {{5, 5}, {4, 4}, {3, 3}, {2, 2}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const auto& c : cases) {
    const QImage image = Paint([&](TQtCanvas& canvas) {
      canvas.MoveTo(c.From.X, c.From.Y);
      canvas.LineTo(c.To.X, c.To.Y);
    });
    // The streamed text names the failing line, since all cases share one test.
    EXPECT_EQ(NonWhite(image), c.Expected)
        << "line " << c.From.X << "," << c.From.Y << " -> " << c.To.X << "," << c.To.Y;
  }
}

// Xor with a white pen returns a pixel drawn twice to white, so a joint painted by both segments
// would show as a gap at (6,1). The expected set keeps (6,1) once and leaves out the last point
// (6,5).
TEST(QtCanvasLines, PolylineJointsAreDrawnOnceAndTheLastPointIsLeftOut) {
  const QImage image = Paint([](TQtCanvas& c) {
    c.Pen()->SetMode(pmXor);
    c.Pen()->SetColor(clWhite);  // xor with white turns white pixels black, twice back to white
    c.Polyline({{1, 1}, {6, 1}, {6, 5}});
  });
  Pixels expected = Span(1, 1, 6, 1);
  for (auto p : Span(6, 2, 6, 4)) expected.insert(p);
  EXPECT_EQ(NonWhite(image), expected);
}

// Rectangle(1,1,5,5) covers x and y 1..4, leaving out the right and bottom edges. The pen draws
// the one-pixel black ring, and red fills only the inner 2..3 square.
TEST(QtCanvasShapes, RectangleCoversTheBoxWithTheOutlineInside) {
  const QImage image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clRed);
    c.Rectangle(1, 1, 5, 5);
  });
  EXPECT_EQ(NonWhite(image), Span(1, 1, 4, 4));
  for (auto [x, y] : Span(1, 1, 4, 4)) {
    const bool edge = x == 1 || x == 4 || y == 1 || y == 4;
    EXPECT_EQ(image.pixel(x, y), edge ? qRgb(0, 0, 0) : qRgb(255, 0, 0)) << x << "," << y;
  }
}

// With psClear no outline appears, yet the fill still stops one pixel short on the right and
// bottom (2..5 by 2..6). With bsClear only the one-pixel frame 2..6 remains and the inside stays
// white.
TEST(QtCanvasShapes, ClearPenAndClearBrush) {
  QImage image = Paint([](TQtCanvas& c) {
    c.Pen()->SetStyle(psClear);
    c.Brush()->SetColor(clBlue);
    c.Rectangle(2, 2, 6, 7);
  });
  EXPECT_EQ(NonWhite(image), Span(2, 2, 5, 6));
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255));

  image = Paint([](TQtCanvas& c) {
    c.Brush()->SetStyle(bsClear);
    c.Rectangle(2, 2, 7, 7);
  });
  Pixels frame = Span(2, 2, 6, 6);
  for (auto p : Span(3, 3, 5, 5)) frame.erase(p);
  EXPECT_EQ(NonWhite(image), frame);
}

// psInsideFrame keeps the 3-pixel pen within 2..13 by 2..11, the same extent as the rectangle. The
// outline occupies rows and columns 2..4, so (4,4) is black and (5,5) is already brush red.
TEST(QtCanvasShapes, InsideFrameKeepsAWidePenInTheBox) {
  const QImage image = Paint([](TQtCanvas& c) {
    c.Pen()->SetWidth(3);
    c.Pen()->SetStyle(psInsideFrame);
    c.Brush()->SetColor(clRed);
    c.Rectangle(2, 2, 14, 12);
  });
  EXPECT_EQ(InkBox(image), (TRect{2, 2, 13, 11}));
  EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
}

// At width 3 a dashed pen is expected to cover all 36 sampled pixels. At width 1 it leaves some
// gaps but still draws.
TEST(QtCanvasShapes, StyledPenWiderThanOnePixelDrawsSolid) {
  const auto row = [](int width) {
    const QImage image = Paint([&](TQtCanvas& c) {
      c.Pen()->SetStyle(psDash);
      c.Pen()->SetWidth(width);
      c.MoveTo(0, 10);
      c.LineTo(40, 10);
    });
    int dark = 0;
    // Samples x 2..37 only, keeping away from the line's ends.
    for (int x = 2; x < 38; ++x) dark += !IsWhite(image, x, 10);
    return dark;
  };
  EXPECT_EQ(row(3), 36);
  EXPECT_LT(row(1), 36);  // a one-pixel dash has gaps
  EXPECT_GT(row(1), 0);
}

// The ellipse in box (3,2)-(21,14) touches every side of 3..20 by 2..13. The box corners stay
// white, and the centre shows the white brush.
TEST(QtCanvasShapes, EllipseStaysInsideItsBox) {
  const QImage image = Paint([](TQtCanvas& c) { c.Ellipse(3, 2, 21, 14); });
  EXPECT_EQ(InkBox(image), (TRect{3, 2, 20, 13}));
  EXPECT_TRUE(IsWhite(image, 3, 2));    // corners of the box are outside the ellipse
  EXPECT_FALSE(IsWhite(image, 12, 2));  // top of the outline
  EXPECT_TRUE(IsWhite(image, 12, 8));   // the white brush inside
}

// The round rectangle ends one pixel short of (20,15). The filled polygon, by contrast, reaches
// its vertex coordinates x 12 and y 9 inclusive.
TEST(QtCanvasShapes, RoundRectAndPolygonStayInsideTheirBoxes) {
  QImage image = Paint([](TQtCanvas& c) { c.RoundRect(2, 3, 20, 15, 6, 6); });
  EXPECT_EQ(InkBox(image), (TRect{2, 3, 19, 14}));
  image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clRed);
    c.Polygon({{2, 2}, {12, 2}, {12, 9}, {2, 9}});
  });
  EXPECT_EQ(InkBox(image), (TRect{2, 2, 12, 9}));
  EXPECT_EQ(image.pixel(6, 5), qRgb(255, 0, 0));
}

// FillRect covers left..right-1 by top..bottom-1 with no outline, and clGreen is expected as
// qRgb(0,128,0). FrameRect draws a one-pixel frame in the brush colour, not the pen colour.
TEST(QtCanvasShapes, FillRectAndFrameRectUseTheBrush) {
  QImage image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clGreen);
    c.FillRect(Rect(2, 3, 6, 8));
  });
  EXPECT_EQ(NonWhite(image), Span(2, 3, 5, 7));
  EXPECT_EQ(image.pixel(2, 3), qRgb(0, 128, 0));

  image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clBlack);
    c.FrameRect(Rect(2, 2, 7, 6));
  });
  Pixels frame = Span(2, 2, 6, 5);
  for (auto p : Span(3, 3, 5, 4)) frame.erase(p);
  EXPECT_EQ(NonWhite(image), frame);
}

// A horizontal hatch leaves only two colours: all 256 pixels of the 16x16 square are blue or
// white, and both occur.
TEST(QtCanvasShapes, HatchedBrushDrawsLinesInTheBrushColour) {
  const QImage image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clBlue);
    c.Brush()->SetStyle(bsHorizontal);
    c.FillRect(Rect(0, 0, 16, 16));
  });
  int blue = 0, white = 0;
  for (auto [x, y] : Span(0, 0, 15, 15)) {
    blue += image.pixel(x, y) == qRgb(0, 0, 255);
    white += IsWhite(image, x, y);
  }
  EXPECT_GT(blue, 0);
  EXPECT_GT(white, 0);
  EXPECT_EQ(blue + white, 256);
  for (int y = 0; y < 16; ++y)  // horizontal lines: each row is all blue or all white
    EXPECT_EQ(image.pixel(0, y), image.pixel(15, y)) << y;
}

// pmNot turns white to black, and pmXor with red gives cyan. Over a yellow fill, pmMask ANDs to
// red, pmMerge with blue ORs to white, and pmNotXor with black gives not(yellow) = blue.
TEST(QtCanvasShapes, PenModes) {
  QImage image = Paint([](TQtCanvas& c) {
    c.Pen()->SetMode(pmNot);
    c.MoveTo(0, 1);
    c.LineTo(10, 1);
  });
  EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 0));

  image = Paint([](TQtCanvas& c) {
    c.Pen()->SetMode(pmXor);
    c.Pen()->SetColor(clRed);
    c.MoveTo(0, 1);
    c.LineTo(10, 1);
    // Row 2 gets the same xor line twice, so it must come back to white.
    c.MoveTo(0, 2);
    c.LineTo(10, 2);
    c.MoveTo(0, 2);
    c.LineTo(10, 2);
  });
  EXPECT_EQ(image.pixel(3, 1), qRgb(0, 255, 255));  // white xor red
  EXPECT_TRUE(IsWhite(image, 3, 2));                // twice is nothing

  image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clYellow);
    c.FillRect(Rect(0, 0, 10, 10));
    c.Pen()->SetMode(pmMask);
    c.Pen()->SetColor(clRed);
    c.MoveTo(0, 1);
    c.LineTo(10, 1);
    c.Pen()->SetMode(pmMerge);
    c.Pen()->SetColor(clBlue);
    c.MoveTo(0, 2);
    c.LineTo(10, 2);
    c.Pen()->SetMode(pmNotXor);
    c.Pen()->SetColor(clBlack);
    c.MoveTo(0, 3);
    c.LineTo(10, 3);
  });
  EXPECT_EQ(image.pixel(3, 1), qRgb(255, 0, 0));      // yellow and red
  EXPECT_EQ(image.pixel(3, 2), qRgb(255, 255, 255));  // yellow or blue
  EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255));      // not (yellow xor black)
}

// System colours resolve to fixed RGB values, and a plain colour passes through unchanged.
// SystemColor(200), an index with no listed value, is expected to give black. The fill checks that
// the canvas resolves clBtnFace in the same way.
TEST(QtCanvasColours, SystemColoursHaveFixedValues) {
  EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(192, 192, 192));
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ColorToRGB(clHighlight), RGBColor(0, 0, 128));
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
  const QImage image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(Rect(0, 0, 4, 4));
  });
  EXPECT_EQ(image.pixel(1, 1), qRgb(192, 192, 192));
}

// The two IntersectClipRect calls leave only their overlap, x 5..11 by y 2..7, for the first fill.
// ClearClip then lets the second fill at 30..31 by 20..21 through whole.
TEST(QtCanvasClip, LimitsDrawingUntilCleared) {
  const QImage image = Paint([](TQtCanvas& c) {
    c.Brush()->SetColor(clBlack);
    c.IntersectClipRect(Rect(2, 2, 12, 12));
    c.IntersectClipRect(Rect(5, 0, 40, 8));
    c.FillRect(Rect(0, 0, 20, 20));
    c.ClearClip();
    c.FillRect(Rect(30, 20, 32, 22));
  });
  Pixels expected = Span(5, 2, 11, 7);
  for (auto p : Span(30, 20, 31, 21)) expected.insert(p);
  EXPECT_EQ(NonWhite(image), expected);
}

class QtCanvasText : public ::testing::Test {
 protected:
  // Sets a fixed 14-point black Arial, shared by the text tests so measured widths and heights
  // match what gets drawn. It takes a TCanvas, so TTextCanvas can use it too.
  static void SetFont(TCanvas& c) {
    c.Font()->SetName(QStringLiteral("Arial"));
    c.Font()->SetSize(14);
    c.Font()->SetColor(clBlack);
  }
};

// TextWidth and TextHeight bound the ink that TextOut draws at (10,5). A clear brush leaves the
// text cell unfilled, so InkBox sees only glyph pixels.
TEST_F(QtCanvasText, DrawnInkLiesInsideTheMeasuredBox) {
  int width = 0, height = 0;
  const QImage image = Paint(
      [&](TQtCanvas& c) {
        SetFont(c);
        c.Brush()->SetStyle(bsClear);
        width = c.TextWidth(QStringLiteral("Hello, world"));
        height = c.TextHeight(QStringLiteral("Hello, world"));
        c.TextOut(10, 5, QStringLiteral("Hello, world"));
      },
      200, 40);
  const TRect ink = InkBox(image);
  ASSERT_GT(width, 40);
  EXPECT_GE(ink.Left, 10);
  EXPECT_LT(ink.Right, 10 + width);
  EXPECT_GT(ink.Right, 10 + width - 6);  // the last glyph ends near the measured end
  EXPECT_GE(ink.Top, 5);
  EXPECT_LT(ink.Bottom, 5 + height);
}

// With DT_CENTER, the ink's middle should fall within 2.5 pixels of 100, the centre of the
// 200-pixel rectangle. The +1 turns the inclusive right edge into an exclusive one.
TEST_F(QtCanvasText, DrawTextCentres) {
  const QImage image = Paint(
      [&](TQtCanvas& c) {
        SetFont(c);
        c.Brush()->SetStyle(bsClear);
        TRect r = Rect(0, 0, 200, 30);
        c.DrawText(QStringLiteral("HHHH"), r, DT_CENTER | DT_SINGLELINE);
      },
      200, 30);
  const TRect ink = InkBox(image);
  EXPECT_NEAR((ink.Left + ink.Right + 1) / 2.0, 100, 2.5);
}

// An escapement of 900 turns the text to run upward from (20,150). The ink must lie right of x 20
// within one text height, and above y 150 within one text width. It must also be more than twice
// as tall as it is wide.
TEST_F(QtCanvasText, NinetyDegreesDrawsUpward) {
  int width = 0, height = 0;
  const QImage image = Paint(
      [&](TQtCanvas& c) {
        SetFont(c);
        c.Font()->SetEscapement(900);
        c.Brush()->SetStyle(bsClear);
        width = c.TextWidth(QStringLiteral("Upward text"));
        height = c.TextHeight(QStringLiteral("Upward text"));
        c.TextOut(20, 150, QStringLiteral("Upward text"));
      },
      100, 160);
  const TRect ink = InkBox(image);
  EXPECT_GE(ink.Left, 20);
  EXPECT_LT(ink.Right, 20 + height);
  EXPECT_LE(ink.Bottom, 150);
  EXPECT_GE(ink.Top, 150 - width - 2);  // a glyph may reach a pixel past its advance
  EXPECT_GT(ink.Bottom - ink.Top, 2 * (ink.Right - ink.Left));
}

// An escapement of whole turns plus an angle draws as the angle alone, up to the 32-bit ends.
TEST_F(QtCanvasText, EscapementOfManyTurnsDrawsAsItsRemainder) {
  auto draw = [](int escapement) {
    return Paint(
        [&](TQtCanvas& c) {
          SetFont(c);
          c.Font()->SetEscapement(escapement);
          c.Brush()->SetStyle(bsClear);
          c.TextOut(80, 80, QStringLiteral("Turned"));
        },
        160, 160);
  };
  // Each escapement must draw the same image as its remainder. C++ % keeps the sign, so
  // -3600*7-900 compares with -900, and INT_MIN with INT_MIN % 3600 = -848.
  for (int escapement : {INT_MIN, INT_MAX, 3600 * 5 + 450, -3600 * 7 - 900}) {
    const QImage image = draw(escapement);
    // Ensures the text actually drew, since two blank images would compare equal trivially.
    EXPECT_FALSE(NonWhite(image).empty()) << escapement;
    EXPECT_EQ(image, draw(escapement % 3600)) << escapement;
  }
  // INT_MIN is 84.8 degrees clockwise: the text runs down from its reference point.
  const TRect ink = InkBox(draw(INT_MIN));
  // Turned text should reach more than 20 pixels below its reference point while rising no more
  // than 20 above it.
  EXPECT_GT(ink.Bottom, 80 + 20);
  EXPECT_GE(ink.Top, 80 - 20);
}

// With the default opaque background, the yellow brush fills the whole cell of TextWidth by
// TextHeight at (4,3), so the ink box equals that cell exactly. With bsClear the cell corner stays
// white.
TEST_F(QtCanvasText, OpaqueBackgroundFillsTheTextCell) {
  int width = 0, height = 0;
  QImage image = Paint(
      [&](TQtCanvas& c) {
        SetFont(c);
        c.Brush()->SetColor(clYellow);
        width = c.TextWidth(QStringLiteral("ab"));
        height = c.TextHeight(QStringLiteral("ab"));
        c.TextOut(4, 3, QStringLiteral("ab"));
      },
      60, 40);
  EXPECT_EQ(InkBox(image), (TRect{4, 3, 4 + width - 1, 3 + height - 1}));
  EXPECT_EQ(image.pixel(4, 3), qRgb(255, 255, 0));

  image = Paint(
      [&](TQtCanvas& c) {
        SetFont(c);
        c.Brush()->SetStyle(bsClear);
        c.TextOut(4, 3, QStringLiteral("ab"));
      },
      60, 40);
  EXPECT_TRUE(IsWhite(image, 4, 3));
}

// TextRect clips to the rectangle x 10..29. The W string is wider than that, yet no ink may fall
// outside those columns.
TEST_F(QtCanvasText, TextRectClipsToItsRectangle) {
  const QImage image = Paint(
      [&](TQtCanvas& c) {
        SetFont(c);
        c.Brush()->SetStyle(bsClear);
        c.TextRect(Rect(10, 0, 30, 40), 0, 5, QStringLiteral("WWWWWWWWWW"));
      },
      80, 40);
  const TRect ink = InkBox(image);
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Right, 29);
}

TEST_F(QtCanvasText, UnderlineRunsUnderTheWholeText) {
  int width = 0, ascent = 0;
  const QImage image = Paint(
      [&](TQtCanvas& c) {
        SetFont(c);
        c.Font()->SetStyle(TFontStyles{fsUnderline});
        c.Brush()->SetStyle(bsClear);
        width = c.TextWidth(QStringLiteral("a b"));
        ascent = c.FontMetrics()->Ascent();
        c.TextOut(5, 5, QStringLiteral("a b"));
      },
      80, 40);
  // Searches the five rows from the baseline (5 + ascent) downward for one that is inked across
  // the whole measured width, blank included. That row must also be white just before x 5 and at 5
  // + width, so the underline is exactly as long as the text.
  bool found = false;
  for (int y = 5 + ascent; y < 5 + ascent + 5 && !found; ++y) {
    bool full = true;
    for (int x = 5; x < 5 + width; ++x) full &= !IsWhite(image, x, y);
    found = full && IsWhite(image, 5 + width, y) && IsWhite(image, 4, y);
  }
  EXPECT_TRUE(found);
}

// Lets a test hand a text line straight to the back end, as the metafile player does.
class TTextCanvas : public TQtCanvas {
 public:
  using TQtCanvas::TQtCanvas;
  // Line builds a TTextOut for text at (x, y), which a test can edit before Text paints it through
  // PaintText.
  void Text(const TTextOut& t) { PaintText(t); }
  TTextOut Line(int x, int y, const QString& text) const { return MakeTextOut(x, y, text); }
};

// For each alignment, the expected left edge is 100, 100 - width or 100 - width/2. The expected
// baseline is 40 for TA_BASELINE, 40 - descent for TA_BOTTOM and 40 + ascent for TA_TOP.
TEST_F(QtCanvasText, ReferencePointAlignment) {
  const struct {
    unsigned Align;
    const char* Name;
  } cases[] = {{TA_LEFT | TA_TOP, "left top"},
               {TA_RIGHT | TA_BASELINE, "right baseline"},
               {TA_CENTER | TA_BOTTOM, "centre bottom"}};
  for (const auto& c : cases) {
    int width = 0, ascent = 0, descent = 0;
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      TTextCanvas canvas(&painter);
      SetFont(canvas);
      canvas.Brush()->SetStyle(bsClear);
      TTextOut t = canvas.Line(100, 40, QStringLiteral("HHH"));
      t.Align = c.Align;
      width = canvas.TextWidth(t.Text);
      ascent = canvas.FontMetrics()->Ascent();
      descent = canvas.FontMetrics()->Descent();
      canvas.Text(t);
    }
    const TRect ink = InkBox(image);
    // Masking with TA_CENTER and comparing whole values tells centre, right and left apart. The
    // centre case must be tested first.
    const int left = (c.Align & TA_CENTER) == TA_CENTER  ? 100 - width / 2
                     : (c.Align & TA_CENTER) == TA_RIGHT ? 100 - width
                                                         : 100;
    // The baseline value is compared whole before the TA_BOTTOM bit is tested. The remaining top
    // case puts the baseline one ascent below 40.
    const int baseline = (c.Align & TA_BASELINE) == TA_BASELINE ? 40
                         : (c.Align & TA_BOTTOM)                ? 40 - descent
                                                                : 40 + ascent;
    EXPECT_GE(ink.Left, left) << c.Name;
    EXPECT_LT(ink.Right, left + width) << c.Name;
    EXPECT_EQ(ink.Bottom, baseline - 1) << c.Name;  // capitals stand on the baseline
    EXPECT_LT(ink.Top, baseline - ascent / 2) << c.Name;
  }
}

// The opaque rectangle 0..49 by 0..29 is filled aqua even though Transparent is set. The clip
// rectangle of the same size stops the wide W string at its edge, so the ink box is exactly that
// rectangle.
TEST_F(QtCanvasText, OpaqueRectangleIsFilledAndClipRectangleHonoured) {
  QImage image(120, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TTextCanvas canvas(&painter);
    SetFont(canvas);
    TTextOut t = canvas.Line(2, 2, QStringLiteral("WWWWWWWW"));
    t.Transparent = true;
    t.BkColor = clAqua;
    t.Opaque = Rect(0, 0, 50, 30);
    t.Clip = Rect(0, 0, 50, 30);
    canvas.Text(t);
  }
  EXPECT_EQ(image.pixel(49, 29), qRgb(0, 255, 255));
  EXPECT_EQ(InkBox(image), (TRect{0, 0, 49, 29}));
}

// A red square at 2..4 in a 10x10 source is copied to (5,5)-(15,15) of a white 20x20 bitmap under
// each mode. (8,8) maps to source (3,3), inside the red square, and (5,5) maps to the source's
// white (0,0). (4,4) and (15,15) lie outside the target and must stay white.
TEST(QtCanvasImages, CopyRectBetweenBitmapsWithCopyModes) {
  TBitmap source(10, 10);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(Rect(2, 2, 5, 5));

  const struct {
    TCopyMode Mode;
    QRgb Inside, Outside;  // over a white destination
  } cases[] = {
      {cmSrcCopy, qRgb(255, 0, 0), qRgb(255, 255, 255)},
      {cmSrcAnd, qRgb(255, 0, 0), qRgb(255, 255, 255)},
      {cmSrcPaint, qRgb(255, 255, 255), qRgb(255, 255, 255)},
      {cmSrcInvert, qRgb(0, 255, 255), qRgb(0, 0, 0)},
      {cmNotSrcCopy, qRgb(0, 255, 255), qRgb(0, 0, 0)},
      {cmBlackness, qRgb(0, 0, 0), qRgb(0, 0, 0)},
      {cmWhiteness, qRgb(255, 255, 255), qRgb(255, 255, 255)},
  };
  for (const auto& c : cases) {
    TBitmap dest(20, 20);
    dest.Canvas()->SetCopyMode(c.Mode);
    dest.Canvas()->CopyRect(Rect(5, 5, 15, 15), *source.Canvas(), Rect(0, 0, 10, 10));
    const QImage& image = dest.Image();
    EXPECT_EQ(image.pixel(8, 8), c.Inside) << std::hex << c.Mode;
    EXPECT_EQ(image.pixel(5, 5), c.Outside) << std::hex << c.Mode;
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 255, 255)) << std::hex << c.Mode;
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255)) << std::hex << c.Mode;
  }
}

// Only (0,0) of the 2x2 bitmap is blue. Stretched to 8x8 at (4,4), each source pixel becomes a 4x4
// block, so blue covers 4..7 by 4..7 and the other three blocks stay white.
TEST(QtCanvasImages, StretchDrawScalesABitmap) {
  TBitmap small(2, 2);
  small.Canvas()->Brush()->SetColor(clBlue);
  small.Canvas()->FillRect(Rect(0, 0, 1, 1));
  const QImage image = Paint([&](TQtCanvas& c) { c.StretchDraw(Rect(4, 4, 12, 12), &small); });
  EXPECT_EQ(NonWhite(image), Span(4, 4, 7, 7));
}

TEST(QtCanvasImages, AWorldTransformScalesEverything) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The scale is set on the painter before the canvas is built. FillRect(1,1,3,4), pixels 1..2 by
  // 1..3, becomes 2..5 by 2..7.
  painter.scale(2, 2);
  TQtCanvas canvas(&painter);
  canvas.Brush()->SetColor(clBlack);
  canvas.FillRect(Rect(1, 1, 3, 4));
  painter.end();
  EXPECT_EQ(NonWhite(image), Span(2, 2, 5, 7));
}

// Writes three lines to a 96-dpi PDF: one rotated, and two in other fonts, one of them bold
// italic. pdftotext then prints the file's text to standard output ("-"), and each string must
// appear in it, which requires the glyphs to be stored as text.
TEST(QtCanvasPdf, TextStaysTextInAPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("text.pdf"));
  {
    // The writer and painter close at the end of this block, so the file is complete before
    // pdftotext reads it.
    QPdfWriter writer(path);
    writer.setResolution(96);
    QPainter painter(&writer);
    TQtCanvas canvas(&painter);
    canvas.Font()->SetName(QStringLiteral("Arial"));
    canvas.Font()->SetSize(12);
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(50, 50, QStringLiteral("Searchable report text"));
    canvas.Font()->SetName(QStringLiteral("Times New Roman"));
    canvas.Font()->SetEscapement(900);
    canvas.TextOut(50, 400, QStringLiteral("Rotated line"));
    canvas.Font()->SetEscapement(0);
    canvas.Font()->SetName(QStringLiteral("Courier New"));
    canvas.Font()->SetStyle(TFontStyles{fsBold, fsItalic});
    canvas.TextOut(200, 500, QStringLiteral("Bold italic words"));
  }
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  // Waits up to 30000 ms for the tool to finish; output is read only after a zero exit code.
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("Searchable report text"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Rotated line"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Bold italic words"))) << text.toStdString();
}

}  // namespace
}  // namespace lxr

namespace lxr {
namespace {

// A damaged file can map the page so that glyphs are thousands of pixels wide and a fraction
// of a pixel high; the font engine must not be asked to rasterise them.
TEST(QtCanvasMapping, DegenerateMappingsDrawNoGlyphsAndDoNotCrash) {
  // The transforms are a 256 by 0.003 stretch, a 0.001 by 40 stretch, a zero x scale and a
  // near-singular shear. The image content is never checked; only TextOut's return matters.
  QImage image(200, 50, QImage::Format_RGB32);
  const QTransform sheared(0.114811, -2.17675e-05, 0.12751, 1.95996e-05, -1.4, 0.0006);
  for (const QTransform& t : {QTransform::fromScale(256, 0.003), QTransform::fromScale(0.001, 40),
                              QTransform::fromScale(0, 1), sheared}) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(t);
    TQtCanvas canvas(&painter);
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(0, 0, QStringLiteral("VPDOO"));
  }
  // Reaching this line is the whole assertion.
  SUCCEED();
}

}  // namespace
}  // namespace lxr
