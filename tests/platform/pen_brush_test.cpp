/*
 * Giving a clear brush a colour, even the white it already has, turns it solid with a single
 * change notice; setting that colour again sends none.
 */
#include "platform/graphics/pen_brush.h"

#include <gtest/gtest.h>

namespace lxr {
namespace {

TEST(Brush, AColourMakesAClearBrushSolidEvenItsOwnColour) {
  for (const TColor colour : {TColor(clWhite), TColor(clRed)}) {
    TBrush brush;  // white and solid
    brush.SetStyle(bsClear);
    int changes = 0;
    brush.OnChange = [&](TObject*) { ++changes; };
    brush.SetColor(colour);
    EXPECT_EQ(brush.Style(), bsSolid) << colour;
    EXPECT_EQ(brush.Color(), colour);
    EXPECT_EQ(changes, 1);
    brush.SetColor(colour);  // nothing to change any more
    EXPECT_EQ(changes, 1);
  }
}

}  // namespace
}  // namespace lxr
