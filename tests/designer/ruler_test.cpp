// The ruler: ticks and labels at the pixels of each unit, margins, the position line and the
// edge each direction keeps to.
#include "designer/widgets/ruler.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <memory>

#include "platform/graphics/qt_canvas.h"

namespace lxr {
namespace {

QRgb Rgb(TColor Color) {
  return ToQColor(Color).rgb();
}

constexpr QRgb kBlack = 0xFF000000;

// Whether any pixel of Area differs from Background.
bool Inked(const QImage& Image, const QRect& Area, QRgb Background) {
  for (int x = Area.left(); x <= Area.right(); ++x)
    for (int y = Area.top(); y <= Area.bottom(); ++y)
      if (Image.rect().contains(x, y) && Image.pixel(x, y) != Background) return true;
  return false;
}

// The positions along the ruler where a tick crosses Line (a row or a column).
std::vector<int> TickPositions(const QImage& Image, bool Horizontal, int Line) {
  std::vector<int> ticks;
  int n = Horizontal ? Image.width() : Image.height();
  for (int p = 0; p < n; ++p)
    if ((Horizontal ? Image.pixel(p, Line) : Image.pixel(Line, p)) == kBlack) ticks.push_back(p);
  return ticks;
}

std::vector<int> Every(int Step, int From, int Below) {
  std::vector<int> positions;
  for (int p = From; p < Below; p += Step) positions.push_back(p);
  return positions;
}

struct RulerTest : ::testing::Test {
  RulerTest() {
    ruler.resize(200, 25);
    TH = QFontMetrics(ruler.font()).height();
  }
  TLXRuler ruler;
  int TH;
};

TEST(RulerScale, StepsAreWholePixels) {
  struct Case {
    TLXMeasure Measure;
    int Ppi, Step, Ticks, Label;
  };
  const Case cases[] = {{lxmCentimetre, 96, 18, 2, 1}, {lxmCentimetre, 120, 23, 2, 1},
                        {lxmInch, 96, 32, 3, 1},       {lxmInch, 100, 33, 3, 1},
                        {lxmPixels, 96, 25, 2, 50},    {lxmPixels, 300, 25, 2, 50}};
  for (const Case& c : cases) {
    TLXRulerScale scale = RulerScale(c.Measure, c.Ppi);
    EXPECT_EQ(scale.Step, c.Step) << c.Measure << " " << c.Ppi;
    EXPECT_EQ(scale.TicksPerLabel, c.Ticks);
    EXPECT_EQ(scale.LabelValue, c.Label);
  }
}

TEST_F(RulerTest, CentimetresTickEveryEighteenPixelsAndLabelEveryThirtySix) {
  EXPECT_EQ(ruler.Direction(), lxdHorizontalUp);
  QImage image = ruler.PaintScale();
  QRgb face = Rgb(clBtnFace);
  // Every tick reaches the bottom edge; only the major ones reach up to the labels.
  EXPECT_EQ(TickPositions(image, true, 24), Every(18, 0, 200));
  EXPECT_EQ(TickPositions(image, true, TH + 2), Every(36, 0, 200));
  EXPECT_EQ(TickPositions(image, true, TH + 1), std::vector<int>{});
  // Labels above the major ticks, none at the first.
  EXPECT_FALSE(Inked(image, QRect(0, 0, 8, TH), face));
  for (int x : {36, 72, 108, 144, 180}) EXPECT_TRUE(Inked(image, QRect(x - 2, 0, 5, TH), face));
  EXPECT_FALSE(Inked(image, QRect(50, 0, 8, TH), face));
}

TEST_F(RulerTest, InchesAndPixels) {
  ruler.SetMeasure(lxmInch);
  QImage image = ruler.PaintScale();
  EXPECT_EQ(TickPositions(image, true, 24), Every(32, 0, 200));
  EXPECT_EQ(TickPositions(image, true, TH + 2), Every(96, 0, 200));

  ruler.SetMeasure(lxmPixels);
  ruler.resize(400, 25);
  image = ruler.PaintScale();
  EXPECT_EQ(TickPositions(image, true, 24), Every(25, 0, 400));
  EXPECT_EQ(TickPositions(image, true, TH + 2), Every(50, 0, 400));
  // "100" is wider than "50": the labels are centred on their ticks.
  QFontMetrics metrics(ruler.font());
  int w = metrics.horizontalAdvance("100");
  QRgb face = Rgb(clBtnFace);
  EXPECT_TRUE(Inked(image, QRect(100 - w / 2, 0, 3, TH), face));
  EXPECT_FALSE(Inked(image, QRect(100 - w / 2 - 4, 0, 3, TH), face));
}

TEST_F(RulerTest, OffsetsBoundTheScale) {
  ruler.SetOffsetStart(25);
  ruler.SetOffsetEnd(20);
  QImage image = ruler.PaintScale();
  // Nothing at or beyond Width - OffsetEnd: 25 + 9 x 18 = 187 is past 180.
  EXPECT_EQ(TickPositions(image, true, 24), Every(18, 25, 180));
  EXPECT_EQ(TickPositions(image, true, TH + 2), Every(36, 25, 180));
  EXPECT_FALSE(Inked(image, QRect(20, 0, 10, TH), Rgb(clBtnFace)));
}

TEST_F(RulerTest, OnlyTheEndMarginIsShaded) {
  ruler.SetMarginEnd(30);
  ruler.SetOffsetEnd(10);
  QImage image = ruler.PaintScale();
  int row = TH + 1;  // between the labels and the ticks
  for (int x = 0; x < 200; ++x) {
    TColor expected = x >= 160 && x < 190 ? clBtnShadow : clBtnFace;
    EXPECT_EQ(image.pixel(x, row), Rgb(expected)) << x;
  }
  ruler.SetMarginStart(15);
  ruler.SetOffsetStart(5);
  ruler.SetMarginColor(clYellow);
  image = ruler.PaintScale();
  EXPECT_EQ(image.pixel(4, row), Rgb(clBtnFace));
  EXPECT_EQ(image.pixel(5, row), Rgb(clYellow));
  EXPECT_EQ(image.pixel(19, row), Rgb(clYellow));
  EXPECT_EQ(image.pixel(20, row), Rgb(clBtnFace));
}

TEST_F(RulerTest, PositionLineMovesByAtLeastTheStep) {
  ruler.SetPosition(10);
  ruler.SetPositionStep(5);
  ruler.SetPosition(14);
  EXPECT_EQ(ruler.Position(), 10);
  QImage image = ruler.grab().toImage();
  int row = TH + 1;
  EXPECT_EQ(image.pixel(10, row), Rgb(clWhite));
  EXPECT_EQ(image.pixel(14, row), Rgb(clBtnFace));
  ruler.SetPosition(15);
  EXPECT_EQ(ruler.Position(), 15);
  image = ruler.grab().toImage();
  EXPECT_EQ(image.pixel(15, row), Rgb(clWhite));
  EXPECT_EQ(image.pixel(15, 0), Rgb(clWhite));
  EXPECT_EQ(image.pixel(15, 24), Rgb(clWhite));
  EXPECT_EQ(image.pixel(10, row), Rgb(clBtnFace));
  ruler.SetPosition(10);
  EXPECT_EQ(ruler.Position(), 10);
}

TEST(Ruler, DirectionsAlignAndPlaceTicksAndLabels) {
  QWidget parent;
  parent.resize(300, 200);
  parent.show();
  auto* ruler = new TLXRuler(&parent);
  // A narrow ruler's labels need a small font, as the designer's have.
  QFont font = ruler->font();
  font.setPixelSize(8);
  ruler->setFont(font);
  EXPECT_EQ(ruler->geometry(), QRect(0, 0, 300, 25));
  ruler->SetDirection(lxdHorizontalDown);
  EXPECT_EQ(ruler->geometry(), QRect(0, 175, 300, 25));

  ruler->resize(25, 200);
  ruler->SetDirection(lxdVerticalRight);
  EXPECT_EQ(ruler->Align(), lxaRight);
  EXPECT_EQ(ruler->geometry(), QRect(275, 0, 25, 200));
  parent.resize(320, 240);
  EXPECT_EQ(ruler->geometry(), QRect(295, 0, 25, 240));

  QImage image = ruler->PaintScale();
  QFontMetrics metrics(ruler->font());
  int TW = metrics.horizontalAdvance("999"), TH = metrics.height();
  // Ticks grow from the left edge; majors reach W - TW - 2, minors half as far.
  EXPECT_EQ(TickPositions(image, false, 0), Every(18, 0, 240));
  EXPECT_EQ(TickPositions(image, false, 25 - TW - 3), Every(36, 0, 240));
  // Labels at the right, centred on their ticks.
  QRgb face = Rgb(clBtnFace);
  EXPECT_TRUE(Inked(image, QRect(25 - TW, 36 - TH / 2, TW, TH), face));
  EXPECT_FALSE(Inked(image, QRect(25 - TW, 0, TW, 8), face));

  ruler->SetDirection(lxdVerticalLeft);
  EXPECT_EQ(ruler->geometry(), QRect(0, 0, 25, 240));
  image = ruler->PaintScale();
  EXPECT_EQ(TickPositions(image, false, 24), Every(18, 0, 240));
  EXPECT_EQ(TickPositions(image, false, TW + 2), Every(36, 0, 240));
  EXPECT_TRUE(Inked(image, QRect(0, 72 - TH / 2, TW, TH), face));
}

}  // namespace
}  // namespace lxr
