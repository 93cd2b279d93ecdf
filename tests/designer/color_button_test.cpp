// The split colour button and its palette window: what they draw, and which events a press,
// a choice and a leaving mouse fire.
#include "designer/widgets/color_button.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QTest>
#include <memory>

#include "platform/graphics/qt_canvas.h"

namespace lxr {
namespace {

QRgb Pixel(QWidget& Widget, int X, int Y) {
  return Widget.grab().toImage().pixel(X, Y);
}

// Converts through ToQColor, so expectations for system colours such as clBtnFace follow whatever
// ToQColor maps them to rather than fixed RGB values, and compare equal to pixels read back from a
// grabbed image.
QRgb Rgb(TColor Color) {
  return ToQColor(Color).rgb();
}

class ColorButtonTest : public ::testing::Test {
 protected:
  // The host is a top-level window moved onto the screen, so the mapToGlobal and QCursor positions
  // used by the palette tests are real screen points; the button is its Qt child, so deleting host
  // in the unique_ptr also deletes the button.
  void SetUp() override {
    host = std::make_unique<QWidget>();
    host->resize(200, 200);
    host->move(100, 100);
    button = new TColorButton(host.get());
    button->move(20, 20);
    // Both callbacks capture this; the fixture outlives the button, which host destroys first.
    button->OnClick = [this](QWidget*) { ++clicks; };
    button->OnChange = [this](QWidget*) { ++changes; };
    host->show();
    // Grabs, cursor moves and the palette's placement need a shown window; ASSERT here stops the
    // test rather than letting it run against an unexposed one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }

  // The top left of the colour strip under the type glyph.
  QPoint StripOrigin(bool Pressed) const {
    // A press moves the glyph and strip one pixel right and down; for the 33x25 button, y = (25 -
    // 16) / 2 + 16 = 20 released, 21 pressed, while x also depends on the width of the drop part.
    int shift = Pressed ? 1 : 0;
    int x = (button->width() - button->DropWidth() - 16) / 2 + shift;
    int y = (button->height() - 16) / 2 + 16 + shift;
    return {x, y};
  }
  // (4, 4) lies in the colour part at the left; ArrowPart is three pixels in from the right edge
  // at half height, inside the drop part.
  QPoint ColorPart() const { return {4, 4}; }
  QPoint ArrowPart() const { return {button->width() - 3, button->height() / 2}; }

  std::unique_ptr<QWidget> host;
  TColorButton* button;
  int clicks = 0;
  int changes = 0;
};

TEST_F(ColorButtonTest, ShowsItsColourAsAStripUnderTheGlyph) {
  // The loop below checks the four corners of a 16x4 strip, at x offsets 0 and 15 and y offsets 0
  // and 3.
  EXPECT_EQ(button->size(), QSize(33, 25));
  button->SetColor(clRed);
  QImage image = button->grab().toImage();
  QPoint strip = StripOrigin(false);
  for (int dx : {0, 15})
    for (int dy : {0, 3}) EXPECT_EQ(image.pixel(strip + QPoint(dx, dy)), Rgb(clRed));
  // The strip is four pixels high and as wide as the glyph.
  EXPECT_EQ(image.pixel(strip + QPoint(0, 4)), Rgb(clBtnFace));
  // One pixel right of the strip is button face, so the strip is exactly sixteen wide.
  EXPECT_EQ(image.pixel(strip + QPoint(16, 0)), Rgb(clBtnFace));
  // The tooltip carries the colour's name.
  EXPECT_EQ(button->toolTip(), "Red");
}

TEST_F(ColorButtonTest, ColourPartFiresClickPerPressAndShiftsTheGlyphOnlyWhileHeld) {
  button->SetColor(clBlue);
  QTest::mousePress(button, Qt::LeftButton, {}, ColorPart());
  // The press alone records which part is down and redraws shifted, but OnClick waits for the
  // release.
  EXPECT_EQ(button->DownButton(), dbColor);
  QPoint pressed = StripOrigin(true);
  EXPECT_EQ(Pixel(*button, pressed.x() + 15, pressed.y() + 3), Rgb(clBlue));
  EXPECT_EQ(clicks, 0);
  QTest::mouseRelease(button, Qt::LeftButton, {}, ColorPart());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->DownButton(), dbNone);
  QPoint released = StripOrigin(false);
  QImage image = button->grab().toImage();
  EXPECT_EQ(image.pixel(released.x(), released.y()), Rgb(clBlue));
  // The pressed strip's corner (pressed + 15, + 3) equals released + (16, 4), just outside the
  // unshifted strip, so it must have lost the blue once the shift is undone.
  EXPECT_NE(image.pixel(pressed.x() + 15, pressed.y() + 3), Rgb(clBlue));

  QTest::mouseClick(button, Qt::LeftButton, {}, ColorPart());
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(changes, 1);  // the SetColor above; clicking changes no colour
  EXPECT_EQ(button->DropPanel(), nullptr);
}

TEST_F(ColorButtonTest, ReleaseOutsideTheButtonIsNoClick) {
  QTest::mousePress(button, Qt::LeftButton, {}, ColorPart());
  // Both releases land one pixel past an edge (y = height, then x = width), so the button's own
  // rectangle is exclusive at its bottom and right, and a release there drops the down state
  // without a click.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(4, button->height()));
  QTest::mousePress(button, Qt::LeftButton, {}, ColorPart());
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width(), 4));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->DownButton(), dbNone);
}

TEST_F(ColorButtonTest, ArrowOpensPaletteBelowWithCurrentColourMarked) {
  button->SetColor(clGreen);
  // A click on the arrow opens the palette and fires no OnClick.
  QTest::mouseClick(button, Qt::LeftButton, {}, ArrowPart());
  EXPECT_EQ(clicks, 0);
  TLXColorWin* palette = button->DropPanel();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->isVisible());
  // The palette opens at the button's bottom-left corner in screen coordinates.
  EXPECT_EQ(palette->pos(), button->mapToGlobal(QPoint(0, button->height())));
  EXPECT_EQ(palette->size(), QSize(91, 106));
  // The mouse is moved into the palette, so it does not close at once.
  EXPECT_TRUE(palette->rect().contains(palette->mapFromGlobal(QCursor::pos())));

  int selected = 0;
  // Sixteen swatches in a 4x4 grid on a 19-pixel pitch with a 5-pixel margin; for example i = 6
  // gives (2 * 19 + 5, 1 * 19 + 5) = (43, 24).
  for (int i = 0; i < 16; ++i) {
    TDropColorBtn* swatch = palette->Swatches()[i];
    EXPECT_EQ(swatch->Color(), PaletteColors()[i]);
    EXPECT_EQ(swatch->pos(), QPoint(i % 4 * 19 + 5, i / 4 * 19 + 5)) << i;
    QImage image = swatch->grab().toImage();
    EXPECT_EQ(image.pixel(9, 9), Rgb(PaletteColors()[i])) << i;
    // Only the swatch matching the button's colour draws white at (2, 2); the count below requires
    // exactly one.
    if (swatch->Selected()) {
      ++selected;
      EXPECT_EQ(swatch->Color(), clGreen);
      EXPECT_EQ(image.pixel(2, 2), Rgb(clWhite));
    } else {
      EXPECT_NE(image.pixel(2, 2), Rgb(clWhite));
    }
  }
  EXPECT_EQ(selected, 1);
}

TEST_F(ColorButtonTest, ChoosingASwatchSetsTheColourOnceAndHidesThePalette) {
  QTest::mouseClick(button, Qt::LeftButton, {}, ArrowPart());
  TLXColorWin* palette = button->DropPanel();
  ASSERT_NE(palette, nullptr);
  // Reset after opening so that only the swatch choice is counted.
  changes = 0;
  // The test relies on PaletteColors holding clTeal at index 6.
  TDropColorBtn* teal = palette->Swatches()[6];
  QTest::mouseClick(teal, Qt::LeftButton, {}, QPoint(9, 9));
  EXPECT_EQ(button->Color(), clTeal);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(palette->isVisible());
  EXPECT_TRUE(teal->Selected());
  EXPECT_FALSE(palette->Swatches()[0]->Selected());

  // The palette is kept and shown again on the next drop-down.
  QTest::mouseClick(button, Qt::LeftButton, {}, ArrowPart());
  EXPECT_EQ(button->DropPanel(), palette);
  EXPECT_TRUE(palette->isVisible());
}

TEST_F(ColorButtonTest, MouseLeavingThePaletteHidesItWithoutAChange) {
  QTest::mouseClick(button, Qt::LeftButton, {}, ArrowPart());
  TLXColorWin* palette = button->DropPanel();
  ASSERT_NE(palette, nullptr);
  changes = 0;
  // The Leave event is sent by hand; the palette decides from the cursor's real position, which
  // the drop-down put inside it.
  QEvent leave(QEvent::Leave);
  // Leaving towards a swatch, the cursor still inside, keeps it open.
  QCoreApplication::sendEvent(palette, &leave);
  EXPECT_TRUE(palette->isVisible());
  // Twenty pixels right of the palette, so the next Leave finds the cursor outside.
  QCursor::setPos(palette->mapToGlobal(QPoint(palette->width() + 20, 0)));
  QCoreApplication::sendEvent(palette, &leave);
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(changes, 0);
  // clBlack is the button's starting colour, untouched by the closing.
  EXPECT_EQ(button->Color(), clBlack);
}

TEST_F(ColorButtonTest, OnDropClickReplacesThePalette) {
  int drops = 0;
  // With OnDropClick set, the arrow calls it with the button as sender and no palette is created.
  button->OnDropClick = [&](QWidget* sender) {
    EXPECT_EQ(sender, button);
    ++drops;
  };
  QTest::mouseClick(button, Qt::LeftButton, {}, ArrowPart());
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->DropPanel(), nullptr);
}

TEST_F(ColorButtonTest, ColourOutsideThePaletteMarksNoSwatch) {
  // RGBColor(1, 2, 3) is not among the sixteen palette colours.
  button->SetColor(RGBColor(1, 2, 3));
  QTest::mouseClick(button, Qt::LeftButton, {}, ArrowPart());
  ASSERT_NE(button->DropPanel(), nullptr);
  for (auto* swatch : button->DropPanel()->Swatches()) EXPECT_FALSE(swatch->Selected());
}

TEST(ColorButton, SettingTheSameColourFiresNoChange) {
  TLXCustomColorBtn button;
  int changes = 0;
  button.OnChange = [&](QWidget*) { ++changes; };
  // This button starts flat at 18x18, unlike TColorButton.
  EXPECT_TRUE(button.Flat());
  EXPECT_EQ(button.size(), QSize(18, 18));
  button.SetColor(clWhite);
  button.SetColor(clWhite);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(button.toolTip(), "White");
  button.SetColor(clBtnFace);
  EXPECT_EQ(button.toolTip(), "BtnFace");
  // A colour without a name keeps its whole hexadecimal form.
  button.SetColor(RGBColor(1, 2, 3));
  // The hex form shows all eight digits with red in the lowest byte: red 1, green 2, blue 3 give
  // $00030201.
  EXPECT_EQ(button.toolTip(), "$00030201");
}

TEST(ColorButton, FlatButtonShowsItsEdgeOnlyWhileHoveredOrPressed) {
  TLXCustomColorBtn button;
  int enters = 0, leaves = 0;
  button.OnMouseEnter = [&](QWidget*) { ++enters; };
  button.OnMouseLeave = [&](QWidget*) { ++leaves; };
  QImage plain = button.grab().toImage();
  // A flat button draws no highlight edge until hovered.
  EXPECT_NE(plain.pixel(0, 0), Rgb(clBtnHighlight));

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(button.MouseInControl());
  QImage raised = button.grab().toImage();
  EXPECT_EQ(raised.pixel(0, 0), Rgb(clBtnHighlight));
  // (17, 17) is the last pixel of the 18x18 button; raised means highlight at top-left and shadow
  // at bottom-right.
  EXPECT_EQ(raised.pixel(17, 17), Rgb(clBtnShadow));

  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  QImage sunken = button.grab().toImage();
  // Pressed swaps the two edges.
  EXPECT_EQ(sunken.pixel(0, 0), Rgb(clBtnShadow));
  EXPECT_EQ(sunken.pixel(17, 17), Rgb(clBtnHighlight));
  // Leaving while the button is held keeps the hover until the release.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &leave);
  EXPECT_TRUE(button.MouseInControl());
  // (30, 30) is outside the 18x18 button, so the release ends the hover and fires the single
  // OnMouseLeave.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_FALSE(button.MouseInControl());
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1);

  // A raised button always shows its frame, pressed in while down.
  button.SetFlat(false);
  EXPECT_EQ(button.grab().toImage().pixel(0, 0), Rgb(clBtnHighlight));
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  // A raised button, pressed, shows cl3DDkShadow at its top-left corner.
  EXPECT_EQ(button.grab().toImage().pixel(0, 0), Rgb(cl3DDkShadow));
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(ColorButton, DisabledButtonIgnoresPresses) {
  TColorButton button;
  int clicks = 0;
  button.OnClick = [&](QWidget*) { ++clicks; };
  button.setEnabled(false);
  // (4, 4) is in the colour part; a disabled button neither fires OnClick nor records a down part.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.DownButton(), dbNone);
}

}  // namespace
}  // namespace lxr
