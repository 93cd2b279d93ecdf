// The owner-drawn combo boxes: their lists in each mode, the values they choose and report, and
// the swatches and samples they draw.
#include "designer/widgets/combo_boxes.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>

#include "platform/core/strings.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/ui/dialog_recorder.h"

namespace lxr {
namespace {

QRgb Rgb(TColor Color) {
  return ToQColor(Color).rgb();
}

// Item Index of Combo drawn unselected into an image of the item's size.
QImage DrawnItem(TLXOwnerDrawCombo& Combo, int Index, QSize Size = QSize(150, 18)) {
  QImage image(Size, QImage::Format_RGB32);
  // Magenta fill shows any pixel the item leaves unpainted, so the clWindow checks at (0, 0) prove
  // the item paints its own background; false draws it with unselected colours.
  image.fill(Qt::magenta);
  QPainter painter(&image);
  Combo.DrawItem(painter, Index, QRect(QPoint(0, 0), Size), false);
  return image;
}

struct ColorsComboTest : ::testing::Test {
  ColorsComboTest() {
    // Callbacks are set in the constructor so every test starts counting from the default mode
    // with no events yet.
    combo.OnChange = [this](QWidget*) { ++changes; };
    combo.OnClick = [this](QWidget*) { ++clicks; };
  }
  TLXColorsCombo combo;
  int changes = 0;
  int clicks = 0;
};

TEST_F(ColorsComboTest, AllModesListStandardSystemAndCustomColours) {
  // The default mode lists 16 standard colours (0 to 15), 25 system colours (16 to 40) and the
  // custom item, 42 items in all.
  ASSERT_EQ(combo.count(), 42);
  EXPECT_EQ(combo.itemText(0), "Black");
  EXPECT_EQ(combo.ItemColor(9), clRed);
  EXPECT_EQ(combo.itemText(15), "White");
  EXPECT_EQ(combo.itemText(16), "ScrollBar");
  EXPECT_EQ(combo.ItemColor(16), clScrollBar);
  EXPECT_EQ(combo.itemText(40), "InfoBk");
  EXPECT_EQ(combo.itemText(41), "Custom...");
  EXPECT_TRUE(combo.IsCustomItem(41));
  EXPECT_EQ(combo.ColorValue(), clBlack);
  EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(ColorsComboTest, ModesChooseTheGroups) {
  // Each case gives a mode set, the item count it must produce and the colour of item 0.
  struct Case {
    TColorMode Mode;
    int Count;
    TColor First;
  };
  // Standard or system colours plus the custom item give 16 + 1 = 17 and 25 + 1 = 26; with no
  // colour group and no custom item the list is empty.
  const Case cases[] = {
      {{cmColor, cmName, cmStandardColors, cmCustomItem}, 17, clBlack},
      {{cmColor, cmStandardColors}, 16, clBlack},
      {{cmName, cmSystemColors}, 25, clScrollBar},
      {{cmColor, cmSystemColors, cmCustomItem}, 26, clScrollBar},
      {{cmColor, cmName}, 0, clBlack},
  };
  for (const Case& c : cases) {
    combo.SetColorMode(c.Mode);
    ASSERT_EQ(combo.count(), c.Count) << c.Mode.Bits();
    // item 0 is only read when the list has items.
    if (c.Count) {
      EXPECT_EQ(combo.ItemColor(0), c.First);
    }
  }
  combo.SetColorMode({cmColor, cmName, cmStandardColors, cmCustomItem});
  // With standard colours alone the custom item moves to index 16, and it shows the colour held in
  // the custom slot.
  EXPECT_EQ(combo.itemText(16), "Custom...");
  EXPECT_EQ(combo.ItemColor(16), combo.ColorSlot(kCustomColorSlot));
  // Changing the mode fires no OnChange.
  EXPECT_EQ(changes, 0);
}

TEST_F(ColorsComboTest, ColourOutsideTheListGoesIntoTheCustomItem) {
  combo.SetColorValue(clBlue);
  // clBlue is item 12 of the standard colours; setting it again fires nothing.
  EXPECT_EQ(combo.currentIndex(), 12);
  EXPECT_EQ(changes, 1);
  combo.SetColorValue(clBlue);
  EXPECT_EQ(changes, 1);
  TColor odd = RGBColor(10, 20, 30);
  // A colour missing from the list is written into the custom item and its slot, and selects item
  // 41.
  combo.SetColorValue(odd);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(combo.currentIndex(), 41);
  EXPECT_EQ(combo.ItemColor(41), odd);
  EXPECT_EQ(combo.ColorSlot(kCustomColorSlot), odd);
  EXPECT_EQ(combo.ColorValue(), odd);
}

TEST_F(ColorsComboTest, ColourOutsideAListWithoutCustomItemChangesNothing) {
  combo.SetColorMode({cmColor, cmName, cmStandardColors});
  combo.SetColorValue(clNavy);
  changes = 0;
  // Without a custom item, a colour that is not listed is ignored: value, index and change count
  // stay as they were.
  combo.SetColorValue(RGBColor(10, 20, 30));
  EXPECT_EQ(combo.ColorValue(), clNavy);
  EXPECT_EQ(combo.currentIndex(), 4);
  EXPECT_EQ(changes, 0);
  // A system colour is not in a standard-only list either.
  combo.SetColorValue(clBtnFace);
  EXPECT_EQ(combo.ColorValue(), clNavy);
}

TEST_F(ColorsComboTest, ChoosingTheCustomItemAsksForTheColour) {
  combo.SetColorValue(clGreen);
  changes = 0;
  TColor chosen = RGBColor(1, 2, 3);
  TDialogRecorder dialogs;
  // TDialogRecorder answers the colour dialog with the queued colours and records each call.
  dialogs.Colors = {chosen};
  // End selects the last item, the custom one, which opens the dialog seeded with the current
  // colour and takes its answer.
  QTest::keyClick(&combo, Qt::Key_End);
  ASSERT_EQ(dialogs.CallsOf(dkColor).size(), 1);
  EXPECT_EQ(dialogs.Calls[0].Color, clGreen);
  EXPECT_EQ(combo.ColorValue(), chosen);
  EXPECT_EQ(combo.currentIndex(), 41);
  EXPECT_EQ(combo.ItemColor(41), chosen);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);

  // Choosing an ordinary item asks nothing.
  QTest::keyClick(&combo, Qt::Key_Home);
  EXPECT_EQ(dialogs.Calls.size(), 1);
  EXPECT_EQ(combo.ColorValue(), clBlack);
  EXPECT_EQ(changes, 2);
}

TEST_F(ColorsComboTest, DoubleClickAsksForTheColourOnlyWithACustomItem) {
  // With nothing queued the recorder cancels, so the double-click asks but changes nothing.
  TDialogRecorder dialogs;  // cancels
  QTest::mouseDClick(&combo, Qt::LeftButton);
  EXPECT_EQ(dialogs.CallsOf(dkColor).size(), 1);
  EXPECT_EQ(changes, 0);
  combo.SetColorMode({cmColor, cmStandardColors});
  // Without a custom item a double-click opens no dialog, so the call count stays one.
  QTest::mouseDClick(&combo, Qt::LeftButton);
  EXPECT_EQ(dialogs.Calls.size(), 1);
}

TEST_F(ColorsComboTest, ColourNamesReplaceThePlatformNames) {
  TStringList names;
  names.Add("Schwarz");
  // An empty name keeps the platform name for its index, as do indices past the end of the list.
  names.Add("");
  names.Add("Grün");
  combo.SetColorNames(&names);
  EXPECT_EQ(combo.itemText(0), "Schwarz");
  EXPECT_EQ(combo.itemText(1), "Maroon");
  EXPECT_EQ(combo.itemText(2), "Grün");
  EXPECT_EQ(combo.itemText(3), "Olive");
  // Renaming items keeps the chosen colour and fires no change.
  EXPECT_EQ(combo.ColorValue(), clBlack);
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(ColorsComboTest, ItemsDrawASwatchOfTheirColour) {
  QImage image = DrawnItem(combo, 9);
  // Swatch from x 2 to 24 (outline included), y 2 to 16.
  EXPECT_EQ(image.pixel(2, 9), Rgb(clWindowText));
  // Item 9 is red; the fill runs inside an outline in clWindowText at x 2 and 23 and at y 15, with
  // clWindow beyond.
  EXPECT_EQ(image.pixel(10, 9), Rgb(clRed));
  EXPECT_EQ(image.pixel(22, 14), Rgb(clRed));
  EXPECT_EQ(image.pixel(22, 15), Rgb(clWindowText));
  EXPECT_EQ(image.pixel(23, 9), Rgb(clWindowText));
  EXPECT_EQ(image.pixel(25, 9), Rgb(clWindow));
  EXPECT_EQ(image.pixel(0, 0), Rgb(clWindow));

  // Without names the swatch runs to three pixels before the right edge.
  combo.SetColorMode({cmColor, cmStandardColors});
  image = DrawnItem(combo, 9);
  // 147 is 150 - 3, the first pixel past the swatch.
  EXPECT_EQ(image.pixel(140, 9), Rgb(clRed));
  EXPECT_EQ(image.pixel(147, 9), Rgb(clWindow));

  // Names alone are written in the item's colour.
  combo.SetColorMode({cmName, cmStandardColors});
  image = DrawnItem(combo, 12);
  // With names only, no swatch: column 3 stays background from top to bottom.
  for (int y = 0; y < 18; ++y) EXPECT_EQ(image.pixel(3, y), Rgb(clWindow)) << y;
  bool blue = false;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) blue |= image.pixel(x, y) == Rgb(clBlue);
  EXPECT_TRUE(blue);
}

TEST_F(ColorsComboTest, ItemHeightFollowsTheFont) {
  QFont font = combo.font();
  font.setPixelSize(30);
  combo.setFont(font);
  // The item height is the font's height plus one, but never below 9, which a 2-pixel font would
  // undercut.
  EXPECT_EQ(combo.ItemHeight(), QFontMetrics(font).height() + 1);
  font.setPixelSize(2);
  combo.setFont(font);
  EXPECT_EQ(combo.ItemHeight(), std::max(QFontMetrics(font).height() + 1, 9));
}

TEST_F(ColorsComboTest, FaceShowsTheChosenColour) {
  combo.resize(150, 24);
  combo.SetColorValue(clLime);
  QImage image = combo.grab().toImage();
  bool lime = false;
  // Only the first 40 pixels of the middle row are searched for the swatch on the closed face.
  for (int x = 0; x < 40; ++x) lime |= image.pixel(x, 12) == Rgb(clLime);
  EXPECT_TRUE(lime);
}

TEST(FontSizesCombo, ScalableFacesOfferTheFixedSizes) {
  TLXFontSizesCombo combo;
  EXPECT_TRUE(combo.isEditable());
  int changes = 0;
  combo.OnChange = [&](QWidget*) { ++changes; };
  combo.SetFontName("Arial");
  QStringList sizes;
  for (int i = 0; i < combo.count(); ++i) sizes << combo.itemText(i);
  // Sixteen fixed sizes for a scalable face; an empty name clears the list.
  EXPECT_EQ(sizes.join(' '), "8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72");
  combo.SetFontName("");
  EXPECT_EQ(combo.count(), 0);
  combo.SetFontName("DejaVu Sans Mono");
  EXPECT_EQ(combo.count(), 16);
  // Down moves from the current size to the next and fires one change.
  QTest::keyClick(&combo, Qt::Key_Down);
  EXPECT_EQ(changes, 1);
}

TEST(FontNamesCombo, ListsInstalledFacesWithTheirTypes) {
  TLXFontNamesCombo combo;
  ASSERT_GT(combo.count(), 0);
  EXPECT_GE(combo.findText("Liberation Sans"), 0);
  EXPECT_GE(combo.findText("DejaVu Sans Mono"), 0);
  // Faces are listed sorted without regard to case, and none is chosen at first.
  EXPECT_EQ(combo.currentIndex(), -1);
  for (int i = 1; i < combo.count(); ++i)
    EXPECT_LE(combo.itemText(i - 1).compare(combo.itemText(i), Qt::CaseInsensitive), 0);
  EXPECT_EQ(combo.ItemFontType(combo.findText("Liberation Sans")), kTrueTypeFontType);

  combo.SetOptions({foTrueTypeOnly});
  for (int i = 0; i < combo.count(); ++i)
    EXPECT_TRUE(combo.ItemFontType(i) & kTrueTypeFontType) << combo.itemText(i).toStdString();
  combo.SetOptions({foFixedPitchOnly});
  EXPECT_GE(combo.findText("Liberation Mono"), 0);
  EXPECT_LT(combo.findText("Liberation Sans"), 0);
  // No face here has an OEM character set.
  combo.SetOptions({foOEMFontsOnly});
  EXPECT_EQ(combo.count(), 0);
}

TEST(FontNamesCombo, FaceChangesRefreshTheLinkedSizes) {
  TLXFontNamesCombo names;
  auto sizes = std::make_unique<TLXFontSizesCombo>();
  names.SetFontSizesCombo(sizes.get());
  int changes = 0;
  names.OnChange = [&](QWidget*) { ++changes; };
  // The name matches case-insensitively and is stored in the listed spelling, which is also pushed
  // to the linked sizes combo and fills it with its 16 sizes.
  names.SetFontName("liberation serif");
  EXPECT_EQ(names.FontName(), "Liberation Serif");
  EXPECT_EQ(sizes->FontName(), "Liberation Serif");
  EXPECT_EQ(sizes->count(), 16);
  EXPECT_EQ(changes, 1);
  names.SetFontName("Liberation Serif");
  EXPECT_EQ(changes, 1);
  QTest::keyClick(&names, Qt::Key_Down);
  EXPECT_EQ(sizes->FontName(), names.FontName());
  EXPECT_EQ(changes, 2);
  // An unknown face leaves nothing chosen and empties the linked sizes.
  names.SetFontName("No Such Face");
  EXPECT_EQ(names.currentIndex(), -1);
  EXPECT_EQ(sizes->count(), 0);

  // A face that the new options drop is reported as a change; one that stays is not.
  names.SetFontName("Liberation Mono");
  changes = 0;
  // Liberation Mono survives the fixed-pitch filter, so no change fires; the OEM filter drops it,
  // leaving index -1 and one change.
  names.SetOptions({foFixedPitchOnly});
  EXPECT_EQ(names.FontName(), "Liberation Mono");
  EXPECT_EQ(changes, 0);
  names.SetOptions({foOEMFontsOnly});
  EXPECT_EQ(names.currentIndex(), -1);
  EXPECT_EQ(changes, 1);

  // The sizes combo going leaves no dangling link.
  names.SetOptions({});
  // Destroying the sizes combo clears the link, so later face changes have nothing to update.
  sizes.reset();
  EXPECT_EQ(names.FontSizesCombo(), nullptr);
  names.SetFontName("Liberation Sans");
  EXPECT_EQ(names.FontName(), "Liberation Sans");
}

TEST(FontNamesCombo, OutlineFacesShowTheirGlyph) {
  TLXFontNamesCombo combo;
  int index = combo.findText("Liberation Sans");
  ASSERT_GE(index, 0);
  QImage image = DrawnItem(combo, index);
  bool glyph = false;
  for (int x = 2; x < 14; ++x)
    for (int y = 0; y < 18; ++y) glyph |= image.pixel(x, y) == qRgb(0, 0, 0);
  EXPECT_TRUE(glyph);
  EXPECT_EQ(image.pixel(0, 0), Rgb(clWindow));
}

struct BrushPenComboTest : ::testing::Test {
  BrushPenComboTest() {
    combo.OnChange = [this](QWidget*) { ++changes; };
  }
  // Joins the item texts in list order for comparing whole lists.
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
  }
  TLXBrushPenStyleCombo combo;
  int changes = 0;
};

TEST_F(BrushPenComboTest, ListsSevenBrushOrSixPenStyles) {
  EXPECT_EQ(Items().join(' '), "Solid Clear Horizontal Vertical FDiagonal BDiagonal Cross");
  combo.SetBrushPenMode(bpmPen);
  EXPECT_EQ(Items().join(' '), "Solid Dash Dot DashDot DashDotDot Clear");
  // The empty first name keeps "Solid", the second replaces "Dash"; adding names fires no change.
  combo.PenNames()->Add("");
  combo.PenNames()->Add("Gestrichelt");
  EXPECT_EQ(combo.itemText(0), "Solid");
  EXPECT_EQ(combo.itemText(1), "Gestrichelt");
  EXPECT_EQ(changes, 0);
}

TEST_F(BrushPenComboTest, SettingAStyleSelectsItsItem) {
  combo.SetBrushStyle(bsCross);
  // bsCross is item 6 of the brush list; a repeat fires nothing, and bsDiagCross, not listed, is
  // ignored.
  EXPECT_EQ(combo.currentIndex(), 6);
  EXPECT_EQ(changes, 1);
  combo.SetBrushStyle(bsCross);
  EXPECT_EQ(changes, 1);
  // Not offered: nothing changes.
  combo.SetBrushStyle(bsDiagCross);
  EXPECT_EQ(combo.BrushStyle(), bsCross);
  EXPECT_EQ(changes, 1);
  // The pen style waits for the pen list; the brush list keeps its choice.
  combo.SetPenStyle(psDot);
  EXPECT_EQ(combo.currentIndex(), 6);
  EXPECT_EQ(combo.PenStyle(), psDot);
  combo.SetBrushPenMode(bpmPen);
  EXPECT_EQ(combo.currentIndex(), 2);
  combo.SetBrushPenMode(bpmBrush);
  EXPECT_EQ(combo.currentIndex(), 6);
}

TEST_F(BrushPenComboTest, ChoosingAnItemSetsTheStyle) {
  int clicks = 0;
  combo.OnClick = [&](QWidget*) { ++clicks; };
  // Down from Solid selects Clear and fires one change and one click; in pen mode End selects
  // psClear and leaves the brush style alone.
  QTest::keyClick(&combo, Qt::Key_Down);
  EXPECT_EQ(combo.BrushStyle(), bsClear);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);
  combo.SetBrushPenMode(bpmPen);
  QTest::keyClick(&combo, Qt::Key_End);
  EXPECT_EQ(combo.PenStyle(), psClear);
  EXPECT_EQ(combo.BrushStyle(), bsClear);
}

TEST_F(BrushPenComboTest, SamplesShowTheStyles) {
  // Brush sample: x 2..24 with its outline, y 2..16.
  QImage solid = DrawnItem(combo, bsSolid);
  EXPECT_EQ(solid.pixel(2, 9), qRgb(0, 0, 0));
  EXPECT_EQ(solid.pixel(12, 9), qRgb(0, 0, 0));
  QImage clear = DrawnItem(combo, bsClear);
  EXPECT_EQ(clear.pixel(2, 9), qRgb(0, 0, 0));
  // A clear brush leaves the sample's inside clInfoBk inside its black outline; a cross brush
  // mixes both colours.
  EXPECT_EQ(clear.pixel(12, 9), Rgb(clInfoBk));
  QImage cross = DrawnItem(combo, bsCross);
  int black = 0, info = 0;
  for (int x = 3; x < 23; ++x) {
    black += cross.pixel(x, 8) == qRgb(0, 0, 0);
    info += cross.pixel(x, 8) == Rgb(clInfoBk);
  }
  EXPECT_GT(black, 0);
  EXPECT_GT(info, 0);

  combo.SetBrushPenMode(bpmPen);
  QImage line = DrawnItem(combo, psSolid);
  // The pen line runs from x 2 to 61 with the names shown; a dash leaves a gap by x 22, and a
  // clear pen draws nothing.
  for (int x = 2; x < 62; ++x) EXPECT_EQ(line.pixel(x, 9), qRgb(0, 0, 0)) << x;
  EXPECT_EQ(line.pixel(62, 9), Rgb(clWindow));
  QImage dash = DrawnItem(combo, psDash);
  EXPECT_EQ(dash.pixel(2, 9), qRgb(0, 0, 0));
  EXPECT_EQ(dash.pixel(22, 9), Rgb(clWindow));
  QImage none = DrawnItem(combo, psClear);
  for (int x = 2; x < 62; ++x) EXPECT_EQ(none.pixel(x, 9), Rgb(clWindow)) << x;

  // Without names the sample fills the item.
  combo.SetShowNames(false);
  line = DrawnItem(combo, psSolid);
  // With names off the line reaches x 140 of the 150-pixel item.
  EXPECT_EQ(line.pixel(140, 9), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace lxr
