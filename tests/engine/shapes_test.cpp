// Shapes: the line a line object draws for each of its types, the rectangle and ellipse
// geometry inside the frame (squares, circles, rounded corners, doubled outlines, pen widths),
// measuring against drawing, reaching the bottom of a band, streaming and registration.
#include "engine/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/report.h"
#include "platform/core/filer.h"
#include "platform/graphics/emf_enumerator.h"
#include "tests/engine/control_fixture.h"
#include "tests/engine/report_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

// One figure read back from a metafile: a line from its start to its end, or the box of a
// rectangle, rounded rectangle or ellipse with the pen and brush it was drawn with.
struct TFigure {
  quint32 Type = 0;
  TEmfRectL Box;  // a line's start in left/top and its end in right/bottom
  TEmfSizeL Corner;
  int PenWidth = 0;
  quint32 BrushStyle = 0;
  TColor BrushColor = 0;
};

std::vector<TFigure> Figures(const TMetafile& metafile) {
  std::vector<TFigure> out;
  TEmfEnumerator e(metafile);
  e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& en) {
    TFigure f;
    f.Type = r.Type();
    f.PenWidth = int(en.State().Pen.Pen.Width.x);
    f.BrushStyle = en.State().Brush.Brush.Style;
    f.BrushColor = en.State().Brush.Brush.Color;
    switch (r.Type()) {
      case EMR_LINETO: {
        const TEmfPointL to = r.View.PointL(8);
        f.Box = {r.PositionBefore.x, r.PositionBefore.y, to.x, to.y};
        break;
      }
      case EMR_ROUNDRECT:
        f.Corner = r.View.SizeL(24);
        [[fallthrough]];
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
        f.Box = r.View.RectL(8);
        break;
      default:
        return true;
    }
    out.push_back(f);
    return true;
  });
  return out;
}

std::vector<TFigure> Drawn(TLXRShape* shape, int* result = nullptr) {
  TMetafile m;
  RecordInto(m, 400, 400, [&](TCanvas& canvas) {
    TRect r = shape->BoundsRect();
    const int h = shape->Draw(canvas, r, 0, 0);
    if (result) *result = h;
  });
  return Figures(m);
}

class Shapes : public ControlFixture {
 protected:
  template <class T>
  T* Shape(int left, int top, int width, int height, int frameWidth = 1) {
    T* shape = Add<T>();
    shape->SetBounds(left, top, width, height);
    shape->Frame()->SetFrameType(TLXFrameType{});
    shape->Frame()->SetWidth(frameWidth);
    return shape;
  }
};

TEST_F(Shapes, EachLineTypeDrawsItsLineOnTheObjectsOwnEdges) {
  struct Case {
    TLineType type;
    int left, width;
    TEmfRectL single, doubled;  // from (left, top) to (right, bottom)
  };
  // Objects 40 high at y 40; a frame (and pen) of 2, so the second line is 4 inside.
  const Case cases[] = {
      {ltTop, 10, 100, {10, 40, 110, 40}, {14, 44, 106, 44}},
      {ltBottom, 10, 100, {10, 80, 110, 80}, {14, 76, 106, 76}},
      {ltLeft, 10, 100, {10, 40, 10, 80}, {14, 44, 14, 76}},
      {ltRight, 10, 100, {110, 40, 110, 80}, {106, 44, 106, 76}},
      {ltLeftDiagonal, 10, 100, {10, 40, 110, 80}, {14, 44, 106, 76}},
      {ltRightDiagonal, 10, 100, {10, 80, 110, 40}, {14, 76, 106, 44}},
      {ltHCenter, 10, 100, {60, 40, 60, 80}, {60, 44, 60, 76}},
      {ltVCenter, 10, 100, {10, 60, 110, 60}, {14, 60, 106, 60}},
      // Left of the page the centre is rounded toward zero: (-15 + -6) / 2 is -10.
      {ltHCenter, -15, 9, {-10, 40, -10, 80}, {-10, 44, -10, 76}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " at " << c.left);
    auto* line = Shape<TLXRLine>(c.left, 40, c.width, 40, 2);
    line->SetLineType(c.type);
    auto figures = Drawn(line);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].Type, quint32(EMR_LINETO));
    EXPECT_EQ(figures[0].Box, c.single);
    EXPECT_EQ(figures[0].PenWidth, 2);

    line->SetLineStyle(lsDouble);
    figures = Drawn(line);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].Box, c.single);
    EXPECT_EQ(figures[1].Box, c.doubled);
  }
}

TEST_F(Shapes, RectanglesAndEllipsesFitInsideTheFrame) {
  struct Case {
    const char* what;
    TShapeType shape;
    int kind;  // the rectangle or ellipse type
    int frameWidth;
    TLineStyle style;
    quint32 record;
    std::vector<TEmfRectL> boxes;
    int corner;
  };
  // A 100 x 40 object at the origin. With a frame of 1 the inside is (1, 1, 99, 39): the body
  // is 98 x 38, and a square or circle of 38 starts (98 - 38) / 2 = 30 right of it.
  const Case cases[] = {
      {"rectangle", stRectangle, rtRectangle, 1, lsSingle, EMR_RECTANGLE, {{1, 1, 99, 39}}, 0},
      {"square", stRectangle, rtSquare, 1, lsSingle, EMR_RECTANGLE, {{31, 1, 69, 39}}, 0},
      {"round", stRectangle, rtRoundRect, 1, lsSingle, EMR_ROUNDRECT, {{1, 1, 99, 39}}, 9},
      {"round square",
       stRectangle,
       rtRoundSquare,
       1,
       lsSingle,
       EMR_ROUNDRECT,
       {{31, 1, 69, 39}},
       9},
      {"ellipse", stEllipse, etEllipse, 1, lsSingle, EMR_ELLIPSE, {{1, 1, 99, 39}}, 0},
      {"circle", stEllipse, etCircle, 1, lsSingle, EMR_ELLIPSE, {{31, 1, 69, 39}}, 0},
      // Doubled: the second outline 2 * pen width inside, corners kept.
      {"double rectangle",
       stRectangle,
       rtRectangle,
       1,
       lsDouble,
       EMR_RECTANGLE,
       {{1, 1, 99, 39}, {3, 3, 97, 37}},
       0},
      {"double round square",
       stRectangle,
       rtRoundSquare,
       1,
       lsDouble,
       EMR_ROUNDRECT,
       {{31, 1, 69, 39}, {33, 3, 67, 37}},
       9},
      {"double circle",
       stEllipse,
       etCircle,
       1,
       lsDouble,
       EMR_ELLIPSE,
       {{31, 1, 69, 39}, {33, 3, 67, 37}},
       0},
      // No pen: the whole object, one pixel less each way than the pen-width rule gives.
      {"no pen", stRectangle, rtRectangle, 0, lsSingle, EMR_RECTANGLE, {{0, 0, 100, 40}}, 0},
      // A wide pen: its middle runs half its width inside the frame.
      {"wide pen", stEllipse, etEllipse, 3, lsSingle, EMR_ELLIPSE, {{4, 4, 96, 36}}, 0},
      {"wide pen square",
       stRectangle,
       rtSquare,
       3,
       lsDouble,
       EMR_RECTANGLE,
       {{34, 4, 66, 36}, {40, 10, 60, 30}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLXRShape* shape = nullptr;
    if (c.shape == stRectangle) {
      auto* r = Shape<TLXRRectangle>(0, 0, 100, 40, c.frameWidth);
      r->SetRectangleType(TRectangleType(c.kind));
      shape = r;
    } else {
      auto* e = Shape<TLXREllipse>(0, 0, 100, 40, c.frameWidth);
      e->SetEllipseType(TEllipseType(c.kind));
      shape = e;
    }
    shape->SetLineStyle(c.style);
    int result = 0;
    const auto figures = Drawn(shape, &result);
    EXPECT_EQ(result, 40 + 2 * c.frameWidth);
    ASSERT_EQ(figures.size(), c.boxes.size());
    for (size_t i = 0; i < figures.size(); ++i) {
      EXPECT_EQ(figures[i].Type, c.record);
      EXPECT_EQ(figures[i].Box, c.boxes[i]) << i;
      // A pen of width 0 is recorded as the thinnest line, one pixel wide.
      EXPECT_EQ(figures[i].PenWidth, std::max(c.frameWidth, 1));
      if (c.record == EMR_ROUNDRECT) {
        EXPECT_EQ(figures[i].Corner, (TEmfSizeL{c.corner, c.corner}));
      }
    }
  }
}

TEST_F(Shapes, OnlyAnOpaqueShapeIsFilledWithItsBackColour) {
  auto* shape = Shape<TLXREllipse>(0, 0, 60, 30);
  shape->SetBackColor(clWhite);
  auto figures = Drawn(shape);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].BrushStyle, quint32(BS_NULL));

  // White is also the colour the brush is left with: the shape must still fill.
  for (TColor colour : {clWhite, clYellow}) {
    shape->SetTransparent(false);
    shape->SetBackColor(colour);
    figures = Drawn(shape);
    // The background fill of the object first, then the shape.
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[1].Type, quint32(EMR_ELLIPSE));
    EXPECT_EQ(figures[1].BrushStyle, quint32(BS_SOLID));
    EXPECT_EQ(figures[1].BrushColor, colour);
  }
}

TEST_F(Shapes, MeasuringDrawsNothingAndAnswersWhatDrawingAnswers) {
  for (int frameWidth : {0, 1, 4}) {
    SCOPED_TRACE(frameWidth);
    auto* shape = Shape<TLXRRectangle>(5, 7, 80, 33, frameWidth);
    shape->SetStretch(ssHeight);
    shape->SetLineStyle(lsDouble);
    TMetafile m;
    int measured = 0;
    RecordInto(m, 400, 400, [&](TCanvas& canvas) {
      TRect r{5, 7, 85, 300};
      measured = shape->Draw(canvas, r, 0, LXRMeasureOnly);
      EXPECT_EQ(r, (TRect{5, 7, 85, 300}));
    });
    EXPECT_TRUE(Figures(m).empty());
    EXPECT_EQ(measured, 33 + 2 * frameWidth);
    int drawn = 0;
    Drawn(shape, &drawn);
    EXPECT_EQ(drawn, measured);
  }
}

TEST_F(Shapes, DefaultsAndNames) {
  TLXRLine line(nullptr);
  TLXRRectangle rectangle(nullptr);
  TLXREllipse ellipse(nullptr);
  EXPECT_EQ(line.ShapeType, stLine);
  EXPECT_EQ(rectangle.ShapeType, stRectangle);
  EXPECT_EQ(ellipse.ShapeType, stEllipse);
  EXPECT_EQ(line.DisplayName(), QStringLiteral("Line"));
  EXPECT_EQ(rectangle.DisplayName(), QStringLiteral("Rectangle"));
  EXPECT_EQ(ellipse.DisplayName(), QStringLiteral("Ellipse"));
  for (const TLXRShape* s : {static_cast<TLXRShape*>(&line), static_cast<TLXRShape*>(&rectangle),
                             static_cast<TLXRShape*>(&ellipse)}) {
    EXPECT_EQ(s->Stretch(), ssNoStretch);
    EXPECT_EQ(s->LineStyle(), lsSingle);
    EXPECT_EQ(s->LineType(), ltTop);
    EXPECT_EQ(s->RectangleType(), rtRectangle);
    EXPECT_EQ(s->EllipseType(), etEllipse);
  }
}

TEST_F(Shapes, EachClassIsWrittenAndReadBackWithItsOwnTypeOnly) {
  auto* line = Add<TLXRLine>();
  line->SetName(QStringLiteral("Line1"));
  line->SetLineType(ltRightDiagonal);
  line->SetLineStyle(lsDouble);
  line->SetStretch(ssHeight);
  auto* rectangle = Add<TLXRRectangle>();
  rectangle->SetName(QStringLiteral("Rectangle1"));
  rectangle->SetRectangleType(rtRoundSquare);
  rectangle->SetStretch(ssTallest);
  auto* ellipse = Add<TLXREllipse>();
  ellipse->SetName(QStringLiteral("Ellipse1"));
  ellipse->SetEllipseType(etCircle);
  ellipse->SetLineStyle(lsDouble);

  const QByteArray lineText = ComponentToText(line);
  EXPECT_TRUE(lineText.contains("LineStyle = lsDouble")) << lineText.toStdString();
  EXPECT_TRUE(lineText.contains("LineType = ltRightDiagonal"));
  EXPECT_FALSE(lineText.contains("RectangleType"));
  const QByteArray rectangleText = ComponentToText(rectangle);
  // A single line stores no line style; the stretch is stored whatever it is.
  EXPECT_FALSE(rectangleText.contains("LineStyle")) << rectangleText.toStdString();
  EXPECT_TRUE(rectangleText.contains("Stretch = ssTallest"));
  EXPECT_FALSE(rectangleText.contains("LineType"));
  EXPECT_FALSE(rectangleText.contains("EllipseType"));
  EXPECT_TRUE(ComponentToText(ellipse).contains("Stretch = ssNoStretch"));

  for (TLXRShape* shape : std::vector<TLXRShape*>{line, rectangle, ellipse}) {
    const QByteArray text = ComponentToText(shape);
    std::unique_ptr<TComponent> copy(shape->ClassType().CreateComponent(nullptr));
    ReadComponentText(text, copy.get());
    EXPECT_EQ(ComponentToText(copy.get()), text) << text.toStdString();
  }
  TLXRLine lineCopy(nullptr);
  ReadComponentText(lineText, &lineCopy);
  EXPECT_EQ(lineCopy.LineStyle(), lsDouble);
  EXPECT_EQ(lineCopy.LineType(), ltRightDiagonal);
  EXPECT_EQ(lineCopy.Stretch(), ssHeight);
  EXPECT_EQ(lineCopy.ShapeType, stLine);
  TLXREllipse ellipseCopy(nullptr);
  ReadComponentText(ComponentToText(ellipse), &ellipseCopy);
  EXPECT_EQ(ellipseCopy.EllipseType(), etCircle);
  EXPECT_EQ(ellipseCopy.LineStyle(), lsDouble);

  // A band brings its shapes back in order and of their classes.
  const QByteArray bandText = ComponentToText(Band);
  TTestBand* target = AddBand();
  ReadComponentText(bandText, target);
  ASSERT_EQ(target->Objects.Count(), 3);
  EXPECT_EQ(target->Object(0)->ClassName(), QStringLiteral("TLXRLine"));
  EXPECT_EQ(target->Object(1)->ClassName(), QStringLiteral("TLXRRectangle"));
  EXPECT_EQ(target->Object(2)->ClassName(), QStringLiteral("TLXREllipse"));
  EXPECT_EQ(ComponentToText(target), bandText);
}

TEST(ShapeClasses, AreRegisteredAfterTheTextObjectsInTheirOrder) {
  const std::vector<TLXRRegisterControl>* list = LXRControls();
  ASSERT_NE(list, nullptr);
  std::vector<std::pair<QString, int>> shapes;
  for (const TLXRRegisterControl& entry : *list)
    if (entry.HintIndex >= 1915 && entry.HintIndex <= 1917)
      shapes.emplace_back(entry.ControlClassName, entry.HintIndex);
  EXPECT_EQ(shapes, (std::vector<std::pair<QString, int>>{{QStringLiteral("TLXRLine"), 1915},
                                                          {QStringLiteral("TLXRRectangle"), 1916},
                                                          {QStringLiteral("TLXREllipse"), 1917}}));
  for (const char* name : {"TLXRLine", "TLXRRectangle", "TLXREllipse"}) {
    const TClass* cls = GetClass(QLatin1String(name));
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_TRUE(cls->InheritsFrom(TLXRShape::StaticClass()));
  }
}

// ---- In a band ------------------------------------------------------------------------------

class ShapesInABand : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    Report->DeleteAllBands();
    Detail = Band(btDetail, 60);
    OpenPage();
  }
  // Prints the band from 100 to `bottom` and reads back what it drew.
  std::vector<TFigure> Print(int bottom) {
    Detail->PrintBand(100, bottom, 0);
    Report->EndDoc();
    return Figures(*Report->GetPage(0, 0)->Data());
  }
  template <class T>
  T* Shape(TShapeStretch stretch) {
    T* shape = Add<T>(Detail);
    shape->SetBounds(10, 5, 50, 20);
    shape->Frame()->SetFrameType(TLXFrameType{});
    shape->SetStretch(stretch);
    return shape;
  }
  TLXRBand* Detail = nullptr;
};

TEST_F(ShapesInABand, AShapeOfTheBandsHeightReachesItsBottom) {
  // The object starts at x 10 + column 7 = 17 and y 100 + 5; the frame is 1.
  struct Case {
    TShapeStretch stretch;
    bool bandStretches;
    int bottom;
  } cases[] = {
      {ssHeight, false, 159},   {ssHeight, true, 199},  {ssNoStretch, false, 124},
      {ssNoStretch, true, 124}, {ssTallest, true, 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.stretch) << " " << c.bandStretches);
    TearDown();
    SetUp();
    Detail->SetStretch(c.bandStretches);
    Shape<TLXRRectangle>(c.stretch);
    const auto figures = Print(c.bandStretches ? 200 : 160);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].Box, (TEmfRectL{18, 106, 66, c.bottom}));
  }
}

TEST_F(ShapesInABand, ALineOfTheBandsHeightRunsToItsBottom) {
  auto* line = Shape<TLXRLine>(ssHeight);
  line->SetLineType(ltLeft);
  line->SetLineStyle(lsDouble);
  Detail->SetStretch(true);
  const auto figures = Print(200);
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].Box, (TEmfRectL{17, 105, 17, 200}));
  EXPECT_EQ(figures[1].Box, (TEmfRectL{19, 107, 19, 198}));
}

}  // namespace
}  // namespace lxr::test
