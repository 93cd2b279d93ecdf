// Frame lines, background and picture placement, checked on the calls a canvas receives.
#include "engine/frame.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace lxr {
namespace {

// Records what reaches the back end.
class TRecordingCanvas : public TCanvas {
 public:
  // The target and source rectangles of one PaintImage call; the QImage itself is not kept.
  struct Image {
    TRect dest, source;
  };
  std::vector<std::pair<TPoint, TPoint>> lines;
  std::vector<std::pair<TRect, TColor>> fills;
  std::vector<Image> images;

 protected:
  // Only lines, fills and images are recorded. The other paint calls do nothing, so the tests see
  // just the output that the frame's lines, background and picture produce.
  void PaintLine(TPoint a, TPoint b) override { lines.emplace_back(a, b); }
  void PaintPolyline(const std::vector<TPoint>&) override {}
  void PaintPolygon(const std::vector<TPoint>&) override {}
  void PaintRectangle(const TRect&) override {}
  void PaintRoundRect(const TRect&, int, int) override {}
  void PaintEllipse(const TRect&) override {}
  void PaintFillRect(const TRect& r, const TBrush& b) override { fills.emplace_back(r, b.Color()); }
  void PaintText(const TTextOut&) override {}
  void PaintImage(const TRect& dest, const QImage&, const TRect& source, TCopyMode) override {
    images.push_back({dest, source});
  }
  void ApplyClip(const std::optional<TRect>&) override {}
};

// Gives the frame's picture a size without loading any file, which is all the placement rules look
// at.
void SetPictureSize(TLXRFrame& frame, int w, int h) {
  TBitmap* bitmap = frame.Picture()->Bitmap();
  bitmap->SetSize(w, h);
}

// A new frame has a black line of width 1, a white background, no sides and no picture.
TEST(Frame, DefaultsAndLines) {
  TLXRFrame frame;
  EXPECT_EQ(frame.Width(), 1);
  EXPECT_EQ(frame.Color(), clBlack);
  EXPECT_EQ(frame.BackColor(), clWhite);
  EXPECT_FALSE(frame.AnyFrame());
  EXPECT_EQ(frame.PicType(), TLXPicType::btNone);

  frame.SetFrameType({ftTop, ftRight});
  EXPECT_EQ(frame.FrameType(), TLXFrameType({ftTop, ftRight}));
  EXPECT_TRUE(frame.AnyFrame());
  TRecordingCanvas canvas;
  canvas.Brush()->SetColor(clRed);
  // The top side runs from (10,20) to (110,20) and the right side from (110,20) to (110,70),
  // recorded in that order.
  frame.DrawFrame(canvas, {10, 20, 110, 70});
  ASSERT_EQ(canvas.lines.size(), 2u);
  EXPECT_EQ(canvas.lines[0], std::make_pair(TPoint{10, 20}, TPoint{110, 20}));
  EXPECT_EQ(canvas.lines[1], std::make_pair(TPoint{110, 20}, TPoint{110, 70}));
  // A white background paints nothing; the brush colour comes back and the style is clear.
  EXPECT_TRUE(canvas.fills.empty());
  EXPECT_EQ(canvas.Brush()->Color(), clRed);
  EXPECT_EQ(canvas.Brush()->Style(), bsClear);

  // A non-white background gives one fill over the whole rectangle. The frame's pen width and
  // style stay on the canvas after drawing.
  frame.SetBackColor(clYellow);
  frame.SetWidth(3);
  frame.SetStyle(psDot);
  TRecordingCanvas second;
  frame.DrawFrame(second, {0, 0, 10, 10});
  ASSERT_EQ(second.fills.size(), 1u);
  EXPECT_EQ(second.fills[0], std::make_pair(TRect{0, 0, 10, 10}, clYellow));
  EXPECT_EQ(second.Pen()->Width(), 3);
  EXPECT_EQ(second.Pen()->Style(), psDot);
}

// Only the target rectangles, in drawing order, for comparing whole placements.
std::vector<TRect> Dests(const TRecordingCanvas& c) {
  std::vector<TRect> out;
  for (const auto& i : c.images) out.push_back(i.dest);
  return out;
}

TEST(Frame, TilesAreCountedByRoundingAndCutAtTheEdges) {
  TLXRFrame frame;
  SetPictureSize(frame, 30, 30);
  frame.SetPicType(TLXPicType::btTile);
  TRecordingCanvas canvas;
  frame.DrawFrame(canvas, {0, 0, 100, 50});
  // Round(100/30) = 3: columns at 0, 30, 60, 90 (cut to 10); Round(50/30) = 2: rows at 0 and
  // 30 (cut to 20), the third at 60 lies beyond the area.
  std::vector<TRect> expected;
  for (int y : {0, 30})
    for (int x : {0, 30, 60, 90})
      expected.push_back({x, y, std::min(x + 30, 100), std::min(y + 30, 50)});
  EXPECT_EQ(Dests(canvas), expected);
  // The last tile, cut to 10 x 20, takes the same 10 x 20 corner of the picture as its source, so
  // cut tiles are clipped rather than scaled.
  EXPECT_EQ(canvas.images.back().source, (TRect{0, 0, 10, 20}));
}

TEST(Frame, TilesAsFrameAndCorners) {
  TLXRFrame frame;
  SetPictureSize(frame, 40, 40);
  frame.SetPicType(TLXPicType::btTileAsFrame);
  TRecordingCanvas canvas;
  frame.DrawFrame(canvas, {0, 0, 100, 100});
  // Round(2.5) = 2: top and bottom rows of three tiles, left and right columns at j = 1, 2
  // (the j = 2 tiles start at y 80 and are cut to 20).
  const std::vector<TRect> expected = {{0, 0, 40, 40},    {0, 60, 40, 100},  {40, 0, 80, 40},
                                       {40, 60, 80, 100}, {80, 0, 100, 40},  {80, 60, 100, 100},
                                       {0, 40, 40, 80},   {60, 40, 100, 80}, {0, 80, 40, 100},
                                       {60, 80, 100, 100}};
  // The top and bottom tiles come first, column by column, then the left and right tiles, row by
  // row.
  EXPECT_EQ(Dests(canvas), expected);

  frame.SetPicType(TLXPicType::btCorners);
  SetPictureSize(frame, 16, 24);
  frame.SetWidth(2);
  // With a 16 x 24 corner picture and a line width of 2, the frame counts as 26 wide. A stretched
  // picture counts as only the line width of 2.
  EXPECT_EQ(frame.GetFrameWidth(), 26);
  TRecordingCanvas corners;
  frame.DrawFrame(corners, {10, 10, 110, 60});
  // Each corner picture keeps its natural 16 x 24 size and is pinned to a corner of 10,10 to
  // 110,60. The bottom ones start at 60 - 24 = 36 and the right ones at 110 - 16 = 94.
  const std::vector<TRect> cornerRects = {
      {10, 10, 26, 34}, {94, 10, 110, 34}, {10, 36, 26, 60}, {94, 36, 110, 60}};
  EXPECT_EQ(Dests(corners), cornerRects);
  frame.SetPicType(TLXPicType::btStretch);
  EXPECT_EQ(frame.GetFrameWidth(), 2);
}

TEST(Frame, CentredPictureMayOverhang) {
  TLXRFrame frame;
  SetPictureSize(frame, 50, 30);
  frame.SetPicType(TLXPicType::btCenter);
  TRecordingCanvas canvas;
  frame.DrawFrame(canvas, {0, 0, 20, 10});
  ASSERT_EQ(canvas.images.size(), 1u);
  // Centring 50 x 30 in 20 x 10 gives a left of (20 - 50) / 2 = -15 and a top of (10 - 30) / 2 =
  // -10. The picture is not clipped to the area.
  EXPECT_EQ(canvas.images[0].dest, (TRect{-15, -10, 35, 20}));
}

TEST(Frame, AssignCopiesEverythingButTheParentAndChangesReachTheParent) {
  TComponent parent(nullptr);
  TLXRFrame a, b;
  int changes = 0;
  b.SetParent(&parent);
  b.OnChange = [&](TObject*) { ++changes; };
  a.SetColor(clBlue);
  a.SetStyle(psDash);
  a.SetWidth(4);
  a.SetFrameType({ftBottom, ftLeft});
  a.SetBackColor(clAqua);
  SetPictureSize(a, 5, 6);
  a.SetPicType(TLXPicType::btTile);
  b.Assign(&a);
  EXPECT_EQ(b.Color(), clBlue);
  EXPECT_EQ(b.Style(), psDash);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.FrameType(), TLXFrameType({ftBottom, ftLeft}));
  EXPECT_EQ(b.BackColor(), clAqua);
  EXPECT_EQ(b.Picture()->Width(), 5);
  EXPECT_EQ(b.PicType(), TLXPicType::btTile);
  EXPECT_EQ(b.Parent(), &parent);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_GE(changes, 1);
  // Assign accepts only another frame; a picture given in its place raises a conversion error.
  EXPECT_THROW(b.Assign(a.Picture()), EConvertError);
}

}  // namespace
}  // namespace lxr
