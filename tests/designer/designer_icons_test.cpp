// The designer's pictures: one for every button and registered object class, each its own, the
// desktop theme's where it has one, and a contact sheet of our drawings to look at.
#include "designer/widgets/designer_icons.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <vector>

#include "engine/report.h"
#include "tests/outside_tools.h"

namespace lxr {
namespace {

// The buttons of the designer window's tool bars and palette, by objectName.
const QStringList kButtonNames = {
    "btnNewReport", "btnWizardReport", "btnOpenReport", "btnSaveToFile", "btnPrint",
    "btnPreview", "btnCut", "btnCopy", "btnPaste", "btnClear", "btnFront", "btnBack", "btnGroup",
    "btnUnGroup", "btnInvertGroup", "btnLayout", "btnReportSet", "btnGroups", "btnLXRExplorer",
    "btnLXRObjectInspector", "btnAbout", "btnClose",
    "btnBold", "btnItalic", "btnUnderline", "btnLeftJustify", "btnCenterJustify",
    "btnRightJustify", "btnBackColor", "btnFrameColor", "btnFontColor",
    "btnUpLine", "btnLeftLine", "btnDownLine", "btnRightLine", "btnTypeLine",
    "btnAlignLeft", "btnAlignHCenter", "btnAlignHWinCenter", "btnAlignHSpace", "btnAlignRight",
    "btnAlignTop", "btnAlignVCenter", "btnAlignVWinCenter", "btnAlignVSpace", "btnAlignBottom",
    "btnArrow", "btnBand"};

// Brings every picture to one pixel format, so that the equality checks and the alpha reads below
// compare the same layout whichever format an icon, pixmap or drawing came in.
QImage Argb(const QImage& Image) {
  return Image.convertToFormat(QImage::Format_ARGB32);
}

// Renders the icon at the 16 x 16 button size and normalises it, so that a QIcon can be compared
// pixel for pixel with a raw drawing from DesignerButtonDrawing.
QImage Picture(const QIcon& Icon) {
  return Argb(Icon.pixmap(16, 16).toImage());
}

// Lists the class name of each entry of the LXRControls() registry, in registry order; the first
// test asserts the registry pointer is not null before relying on it.
QStringList RegisteredClasses() {
  QStringList names;
  for (const TLXRRegisterControl& entry : *LXRControls()) names << entry.ControlClassName;
  return names;
}

// Counts the pixels of Area, both edges included, whose alpha is above 128; QRect(0, 12, 16, 4),
// for example, covers rows 12 to 15, that is 64 pixels.
int OpaquePixels(const QImage& Image, const QRect& Area) {
  int opaque = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) opaque += qAlpha(Image.pixel(x, y)) > 128;
  return opaque;
}

// Every drawing by the name a user meets it under.
std::vector<std::pair<QString, QImage>> AllDrawings() {
  // Buttons first, then registered classes, the fallback glyph, the two tree glyphs and the logo;
  // the names are what failure messages and the contact sheet print.
  std::vector<std::pair<QString, QImage>> drawings;
  for (const QString& name : kButtonNames) drawings.emplace_back(name, Argb(DesignerButtonDrawing(name)));
  for (const QString& name : RegisteredClasses())
    drawings.emplace_back(name, Picture(PaletteGlyph(name)));
  // An unregistered name yields the fallback glyph, so including it makes the uniqueness test
  // require that no class glyph looks like the fallback.
  drawings.emplace_back("generic object", Picture(PaletteGlyph("LXRControl")));
  // True gives the minus glyph and false the plus glyph, as the band title test checks.
  drawings.emplace_back("expanded", Argb(TreeGlyph(true).toImage()));
  drawings.emplace_back("collapsed", Argb(TreeGlyph(false).toImage()));
  drawings.emplace_back("logo", Argb(DesignerLogo().toImage()));
  return drawings;
}

// A theme of one 16 x 16 action icon, in force while the object lives.
class TOneIconTheme {
 public:
  // Writes an index.theme declaring one fixed 16 px Actions folder plus one solid PNG named
  // IconName, then points QIcon's process-wide theme lookup at the temporary folder.
  TOneIconTheme(const char* IconName, QRgb Colour) {
    const QString theme = dir.filePath("lxrtest");
    EXPECT_TRUE(QDir().mkpath(theme + "/16x16/actions"));
    QFile index(theme + "/index.theme");
    EXPECT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=lxrtest\nDirectories=16x16/actions\n\n"
        "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Colour);
    EXPECT_TRUE(image.save(theme + "/16x16/actions/" + IconName + ".png"));
    // Set only after the files exist, so the first lookup already finds the icon.
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setThemeName("lxrtest");
  }
  // Puts back the name and paths captured at construction; the temporary folder is removed only
  // after this body, once the theme is no longer in force.
  ~TOneIconTheme() {
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);
  }

 private:
  QTemporaryDir dir;
  // Default member initialisers run before the constructor body, so these capture the theme that
  // was in force before this object replaced it.
  QStringList oldPaths = QIcon::themeSearchPaths();
  QString oldTheme = QIcon::themeName();
};

TEST(DesignerIcons, EveryButtonAndRegisteredClassHasAPictureOfSixteenPixels) {
  ASSERT_NE(LXRControls(), nullptr);
  // At least nine registered classes are required, so the class loop cannot pass on a near-empty
  // registry.
  ASSERT_GE(RegisteredClasses().size(), 9);
  // The upper-case spelling is the reference; comparing each class against it, and against its
  // lower-cased name, shows that class lookup ignores case.
  const QImage generic = Picture(PaletteGlyph("LXRCONTROL"));
  for (const QString& name : kButtonNames) {
    SCOPED_TRACE(name.toStdString());
    const QIcon icon = DesignerButtonIcon(name);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
    EXPECT_EQ(DesignerButtonDrawing(name).size(), QSize(16, 16));
    // More than 20 of the 256 pixels must be over half opaque, which rules out blank or almost
    // blank drawings.
    EXPECT_GT(OpaquePixels(Argb(DesignerButtonDrawing(name)), QRect(0, 0, 16, 16)), 20);
  }
  for (const QString& name : RegisteredClasses()) {
    SCOPED_TRACE(name.toStdString());
    const QIcon icon = PaletteGlyph(name);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    // Each class of ours has a glyph of its own, whatever the case of the name.
    EXPECT_NE(Picture(icon), generic);
    EXPECT_EQ(Picture(PaletteGlyph(name.toLower())), Picture(icon));
  }
}

TEST(DesignerIcons, NamesWithoutAPictureOfTheirOwn) {
  const QImage generic = Picture(PaletteGlyph("LXRCONTROL"));
  ASSERT_FALSE(generic.isNull());
  // Unregistered names, the empty one included, all fall back to the same generic glyph.
  for (const char* name : {"TMyGauge", "", "TLXRLabelX", "TLXR"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Picture(PaletteGlyph(name)), generic);
  }
  // A button name the designer does not have is a caller's slip: nothing to show.
  for (const char* name : {"btnNoSuchButton", "", "btnnewreport"}) {
    EXPECT_TRUE(DesignerButtonIcon(name).isNull()) << name;
    EXPECT_TRUE(DesignerButtonDrawing(name).isNull()) << name;
  }
}

// Compares every pair once, roughly n squared over two comparisons, so any two identical drawings
// fail with both of their names.
TEST(DesignerIcons, NoTwoThingsShareAPicture) {
  const auto drawings = AllDrawings();
  for (size_t a = 0; a < drawings.size(); ++a) {
    // Checked first so that a null picture is reported by its own name rather than as equal to
    // some other null.
    ASSERT_FALSE(drawings[a].second.isNull()) << drawings[a].first.toStdString();
    for (size_t b = a + 1; b < drawings.size(); ++b)
      EXPECT_NE(drawings[a].second, drawings[b].second)
          << drawings[a].first.toStdString() << " and " << drawings[b].first.toStdString();
  }
}

TEST(DesignerIcons, TheColourButtonsGlyphsLeaveRoomForTheColourBar) {
  for (const char* name : {"btnBackColor", "btnFrameColor", "btnFontColor"}) {
    const QImage glyph = Argb(DesignerButtonDrawing(name));
    // The bottom four rows, 12 to 15, must be fully below half opacity in each colour button's
    // drawing.
    EXPECT_EQ(OpaquePixels(glyph, QRect(0, 12, 16, 4)), 0) << name;
  }
}

TEST(DesignerIcons, TheBandTitlesGlyphsAndTheLogo) {
  const QImage minus = Argb(TreeGlyph(true).toImage());
  const QImage plus = Argb(TreeGlyph(false).toImage());
  EXPECT_EQ(minus.size(), QSize(9, 9));
  EXPECT_EQ(plus.size(), QSize(9, 9));
  // Boxed: the border all round, a bar across the middle; the plus adds the upright.
  for (const QImage& glyph : {minus, plus}) {
    // For n from 0 to 8 this covers row 0, row 8, column 0 and column 8, the whole one-pixel
    // border of the 9 x 9 box.
    for (int n = 0; n < 9; ++n)
      for (QPoint p : {QPoint(n, 0), QPoint(n, 8), QPoint(0, n), QPoint(8, n)})
        EXPECT_EQ(qAlpha(glyph.pixel(p)), 255);
    // Row 4, columns 2 to 6: the five-pixel horizontal bar both glyphs share.
    EXPECT_EQ(OpaquePixels(glyph, QRect(2, 4, 5, 1)), 5);
  }
  // In the minus, (4,2) on the centre column matches (2,2), which is off any bar; in the plus it
  // differs from the minus and matches the centre (4,4), so the plus has an upright.
  EXPECT_EQ(minus.pixel(4, 2), minus.pixel(2, 2));
  EXPECT_NE(minus.pixel(4, 2), plus.pixel(4, 2));
  EXPECT_EQ(plus.pixel(4, 2), plus.pixel(4, 4));
  EXPECT_EQ(DesignerLogo().size(), QSize(16, 16));
}

TEST(DesignerIcons, TheDesktopThemesPictureComesFirstWhereAStandardNameFits) {
  // Only document-new exists in this theme, painted solid red, so the centre pixel shows whether
  // btnNewReport took the theme icon.
  TOneIconTheme theme("document-new", qRgb(200, 0, 0));
  EXPECT_EQ(Picture(DesignerButtonIcon("btnNewReport")).pixel(8, 8), qRgb(200, 0, 0));
  // Ours where the theme has none, and where no standard name fits.
  EXPECT_EQ(Picture(DesignerButtonIcon("btnOpenReport")), Argb(DesignerButtonDrawing("btnOpenReport")));
  EXPECT_EQ(Picture(DesignerButtonIcon("btnWizardReport")),
            Argb(DesignerButtonDrawing("btnWizardReport")));
}

TEST(DesignerIcons, TheCompiledInPicturesAreWhatTheDrawingScriptDraws) {
  // Asserts rather than skips when python3 is missing.
  ASSERT_TRUE(test::HaveTools({"python3"}));
  const QString folder = QStringLiteral(LXR_EXAMPLES_DIR "/../resources/icons");
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  test::RunTool("python3", {folder + "/draw_designer_icons.py", out.path()});
  const QStringList drawn = QDir(out.path()).entryList({"*.xpm"}, QDir::Files);
  // The output folder is read for every .xpm while the resources are filtered to designer_*.xpm,
  // so the script must write only designer_ files for the lists to match.
  const QStringList stored = QDir(folder).entryList({"designer_*.xpm"}, QDir::Files);
  EXPECT_EQ(drawn, stored);
  for (const QString& file : drawn) {
    QFile a(out.filePath(file)), b(folder + "/" + file);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The whole file contents must match byte for byte; EXPECT_TRUE keeps the failure message to
    // the file name instead of dumping both buffers.
    EXPECT_TRUE(a.readAll() == b.readAll()) << file.toStdString() << " differs: run the script";
  }
}

// Not a check: the drawings side by side, four times their size, to look at.
TEST(DesignerIcons, ContactSheet) {
  const auto drawings = AllDrawings();
  constexpr int kScale = 4, kColumns = 8, kCellW = 150, kCellH = 92;
  // Rounds up: 60 drawings, for example, give (60 + 7) / 8 = 7 rows, a sheet of 1200 x 644 pixels.
  const int rows = int(drawings.size() + kColumns - 1) / kColumns;
  QImage sheet(kColumns * kCellW, rows * kCellH, QImage::Format_ARGB32);
  sheet.fill(qRgb(236, 236, 236));
  QPainter p(&sheet);
  QFont font = p.font();
  font.setPixelSize(10);
  p.setFont(font);
  for (size_t n = 0; n < drawings.size(); ++n) {
    const QRect cell(int(n % kColumns) * kCellW, int(n / kColumns) * kCellH, kCellW, kCellH);
    const QImage& picture = drawings[n].second;
    // Centred at (150 - 64) / 2 = 43 pixels into the cell, but scaled from the picture's own size,
    // so a 9 x 9 tree glyph covers 36 x 36 of the grey square.
    const QRect target(cell.left() + (kCellW - 16 * kScale) / 2, cell.top() + 4,
                       picture.width() * kScale, picture.height() * kScale);
    // The grey square is always 64 x 64, whatever the picture's size.
    p.fillRect(target.left(), target.top(), 16 * kScale, 16 * kScale, qRgb(212, 208, 200));
    p.drawImage(target, picture);
    // And at the size a user sees it, on a button face.
    p.drawImage(cell.left() + 6, cell.top() + 4, picture);
    p.drawText(QRect(cell.left(), cell.top() + 70, kCellW, 18), Qt::AlignCenter,
               drawings[n].first);
  }
  // The painter is ended before the image is saved.
  p.end();
  // Written beside the test executable, under a screenshots folder created if it is missing.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(sheet.save(folder + "/designer-icons.png"));
}

}  // namespace
}  // namespace lxr
