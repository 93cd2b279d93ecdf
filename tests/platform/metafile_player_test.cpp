/*
 * Checks the metafile player against drawing the same page directly, and the recorder against its
 * own output. RecordPage records the shared test page through a metafile canvas. Direct draws that
 * page through a Qt canvas onto a white image. Played replays a metafile with PlayMetafile into a
 * destination rectangle on another white image. Most tests compare such images pixel by pixel or
 * sample chosen pixels. The rest build record streams by hand with the EmfAppend builders to reach
 * mapping modes, clip restores and current-position text, feed damaged bytes, or check format
 * registration and round trips through TPicture.
 */
#include "platform/graphics/metafile_player.h"

#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/emf_builders.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/qt_canvas.h"
#include "tests/platform/metafile_page.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// The size is set before the canvas is made, and the canvas lives until the function returns;
// other tests close a canvas's scope before they read its metafile.
void RecordPage(TMetafile& m) {
  m.SetWidth(test::kPageWidth);
  m.SetHeight(test::kPageHeight);
  TMetafileCanvas canvas(&m, QStringLiteral("Player test"), {});
  test::DrawEveryOperation(canvas);
}

QImage Direct() {
  return test::DirectRendering([](QPainter& p) {
    TQtCanvas canvas(&p);
    test::DrawEveryOperation(canvas);
  });
}

// The default destination is the whole page at scale 1, so the result lines up with Direct() pixel
// for pixel.
QImage Played(const TMetafile& m, QRectF dest = QRectF(0, 0, test::kPageWidth, test::kPageHeight)) {
  QImage image(test::kPageWidth, test::kPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PlayMetafile(m, painter, dest);
  painter.end();
  return image;
}

// Zero differing pixels is required: playing the records must match the direct drawing exactly,
// with no tolerance.
TEST(MetafilePlayer, PlaysThePageAsTheCanvasDrawsIt) {
  TMetafile m;
  RecordPage(m);
  const QImage direct = Direct();
  const QImage played = Played(m);
  EXPECT_EQ(test::DifferentPixels(direct, played), 0);
}

// The pen is made red before Draw so the check afterwards shows the player puts the canvas pen
// back; the painter's transform and clip must also be back to what they were.
TEST(MetafilePlayer, DrawOnACanvasUsesThePlayerAndKeepsThePainterState) {
  TMetafile m;
  RecordPage(m);
  QImage image(test::kPageWidth, test::kPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TQtCanvas canvas(&painter);
  canvas.Pen()->SetColor(clRed);
  canvas.Draw(0, 0, &m);
  EXPECT_EQ(canvas.Pen()->Color(), clRed);
  EXPECT_TRUE(painter.worldTransform().isIdentity());
  EXPECT_FALSE(painter.hasClipping());
  painter.end();
  EXPECT_EQ(test::DifferentPixels(Direct(), image), 0);
}

TEST(MetafilePlayer, DrawOnABitmapCanvas) {
  TMetafile m;
  RecordPage(m);
  TBitmap bitmap;
  bitmap.SetSize(test::kPageWidth, test::kPageHeight);
  bitmap.Canvas()->Draw(0, 0, &m);
  // The bitmap image is converted to RGB32 because DifferentPixels compares raw pixel values, and
  // Direct() is RGB32.
  EXPECT_EQ(test::DifferentPixels(Direct(), bitmap.Image().convertToFormat(QImage::Format_RGB32)),
            0);
}

TEST(MetafilePlayer, StretchesIntoTheDestination) {
  TMetafile m;
  RecordPage(m);
  // Half size, moved right and down: the aqua rectangle (10,70)-(90,120) lands at
  // (105,85)-(145,110).
  const QImage image = Played(m, QRectF(100, 50, 200, 150));
  // (125,97) lies inside the moved aqua rectangle, (25,95) inside where it was at full size, and
  // (99,49) just above and to the left of the destination's corner.
  EXPECT_EQ(image.pixelColor(125, 97), QColor(0, 255, 255));
  EXPECT_EQ(image.pixelColor(25, 95), QColor(Qt::white));  // where it was before
  EXPECT_EQ(image.pixelColor(99, 49), QColor(Qt::white));
}

// The painter's own clip keeps x below 50; the page's clip calls, including ClearClip, must narrow
// that clip and never widen it, so every pixel from x = 50 on stays white.
TEST(MetafilePlayer, OuterClipStaysInForce) {
  TMetafile m;
  RecordPage(m);
  QImage image(test::kPageWidth, test::kPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(0, 0, 50, 300);
  PlayMetafile(m, painter, QRectF(0, 0, test::kPageWidth, test::kPageHeight));
  painter.end();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 50; x < image.width(); ++x)
      ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(MetafilePlayer, PdfKeepsTheTextsAsText) {
  // A missing pdftotext makes the test fail rather than be skipped.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    FAIL() << "pdftotext is not installed";
  TMetafile m;
  RecordPage(m);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
  {
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    QPainter painter(&writer);
    // The destination is three times the page size to match the 300 dpi writer; the painter and
    // writer close at the end of the block, so the PDF is complete before pdftotext reads it.
    PlayMetafile(m, painter, QRectF(0, 0, test::kPageWidth * 3, test::kPageHeight * 3));
  }
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  // Spaces are removed so a word still matches however the extracted glyphs are spaced; only
  // pieces of the wrapped paragraph that stay on one line are looked for.
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QChar(u' '));
  for (const char* s : {"HelloRecorder", "Rotated", "Opaque", "Wordwrapped", "paragraph"})
    EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
}

TEST(MetafilePlayer, DrawingOntoAMetafileCanvasRecordsAgain) {
  TMetafile m;
  RecordPage(m);
  // At the same place and size: the same picture.
  TMetafile same;
  same.SetWidth(test::kPageWidth);
  same.SetHeight(test::kPageHeight);
  {
    TMetafileCanvas canvas(&same, {}, {});
    canvas.Brush()->SetColor(clRed);
    canvas.Draw(0, 0, &m);
    // Drawing a metafile must not leave the recording canvas's brush changed.
    EXPECT_EQ(canvas.Brush()->Color(), clRed);
  }
  EXPECT_EQ(test::DifferentPixels(Played(m), Played(same)), 0);

  // Into a quarter of the page: every record lies inside it.
  TMetafile small;
  small.SetWidth(test::kPageWidth);
  small.SetHeight(test::kPageHeight);
  {
    TMetafileCanvas canvas(&small, {}, {});
    // (200,150)-(400,300) is half the page, so the copy is scaled by one half and moved into the
    // bottom-right quarter.
    canvas.StretchDraw({200, 150, 400, 300}, &m);
  }
  const TEmfRectL b = small.Header().Bounds;
  EXPECT_GE(b.left, 200);
  EXPECT_GE(b.top, 150);
  // Bounds are inclusive, so the right and bottom edges must stay strictly below 400 and 300.
  EXPECT_LT(b.right, 400);
  EXPECT_LT(b.bottom, 300);
  int texts = 0;
  TEmfEnumerator e(small);
  e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& en) {
    if (r.Type() == EMR_EXTTEXTOUTW) {
      ++texts;
      EXPECT_EQ(en.State().Font.Font.FaceNameString(), QStringLiteral("Arial"));
      EXPECT_EQ(en.State().Font.Font.Height, -8);  // 16 pixels at half size
    }
    return true;
  });
  // The three TextOut calls and the lines of the wrapped paragraph together must give at least
  // five text records.
  EXPECT_GE(texts, 5);
}

// Records from other writers: mapping modes, saved clips and text at the current position.
TEST(MetafilePlayer, MappingSavedClipsAndCurrentPositionText) {
  QByteArray r;
  // The window is 1000 units and the viewport 100 pixels, so each logical unit is a tenth of a
  // pixel: the clip 0..200 becomes 0..20 pixels, the first rectangle 0..50 and the second 60..80.
  EmfAppendSetMapMode(r, MM_ANISOTROPIC);
  EmfAppendSetWindowExtEx(r, {1000, 1000});
  EmfAppendSetViewportExtEx(r, {100, 100});
  TLogBrush red;
  // Colours are COLORREF values, 0x00BBGGRR, so 0x0000FF is red; with the null pen only the fill
  // shows.
  red.Color = 0x0000FF;
  EmfAppendCreateBrushIndirect(r, 1, red);
  EmfAppendSelectObject(r, 1);
  EmfAppendSelectObject(r, NULL_PEN);
  EmfAppendSaveDC(r);
  EmfAppendIntersectClipRect(r, {0, 0, 200, 1000});
  EmfAppendRectangle(r, {0, 0, 500, 500});  // clipped to 20 pixels wide
  EmfAppendRestoreDC(r, -1);
  EmfAppendRectangle(r, {600, 600, 800, 800});  // no clip any more
  TMetafile m;
  m.SetWidth(100);
  m.SetHeight(100);
  m.SetRecords({}, r);
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PlayMetafile(m, painter, QRectF(0, 0, 100, 100));
  painter.end();
  // (10,40) is inside both the clip and the first rectangle, (30,40) lies past the 20-pixel clip,
  // (70,70) is inside the second rectangle and (85,85) is outside it.
  EXPECT_EQ(image.pixel(10, 40), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(30, 40), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(70, 70), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(85, 85), qRgb(255, 255, 255));
}

// Plays records onto a white 100 x 100 image, directly and after recording them again through
// a metafile canvas (the player's canvas form).
std::vector<QImage> PlayedBothWays(const QByteArray& records) {
  TMetafile m;
  m.SetWidth(100);
  m.SetHeight(100);
  m.SetRecords({}, records);
  TMetafile again;
  again.SetWidth(100);
  again.SetHeight(100);
  {
    TMetafileCanvas canvas(&again, {}, {});
    // The second image goes through the recorder, so every expectation on the returned images
    // holds for both the player and the metafile canvas.
    canvas.Draw(0, 0, &m);
  }
  std::vector<QImage> images;
  for (const TMetafile* played : {&m, &again}) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlayMetafile(*played, painter, QRectF(0, 0, 100, 100));
    painter.end();
    images.push_back(image);
  }
  return images;
}

// The red columns of row 50: first and last x, or -1, -1.
std::pair<int, int> RedSpan(const QImage& image) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, 50) == qRgb(255, 0, 0)) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

// Brush object 1 is selected with the null pen so that the red span in a row is exactly the fill's
// extent.
void SelectRedFill(QByteArray& r) {
  TLogBrush red;
  red.Color = 0x0000FF;
  EmfAppendCreateBrushIndirect(r, 1, red);
  EmfAppendSelectObject(r, 1);
  EmfAppendSelectObject(r, NULL_PEN);
}

// RESTOREDC pops the clips the record restores the state by: none for level 0 or levels
// beyond the saves, whatever 32-bit value the level has.
TEST(MetafilePlayer, RestoreTakesBackTheClipsOfTheLevelsItRestores) {
  // With clips of 50 and 25 saved at levels 1 and 2: -1 goes back to the 50 clip (span to 49), -2
  // and 1 go back to before any clip (the 0..101 rectangle is cut by the 100-pixel image at 99), 2
  // goes back to the 50 clip, and every other level is ignored so the 25 clip stays (span to 24).
  const std::pair<qint32, int> cases[] = {{-1, 49}, {-2, 99},        {1, 99},
                                          {2, 49},  {0, 24},         {-3, 24},
                                          {3, 24},  {INT32_MIN, 24}, {INT32_MAX, 24}};
  for (auto [level, right] : cases) {
    QByteArray r;
    SelectRedFill(r);
    EmfAppendSaveDC(r);
    EmfAppendIntersectClipRect(r, {0, 0, 50, 100});
    EmfAppendSaveDC(r);
    EmfAppendIntersectClipRect(r, {0, 0, 25, 100});
    EmfAppendRestoreDC(r, level);
    EmfAppendRectangle(r, {0, 0, 101, 101});
    for (const QImage& image : PlayedBothWays(r))
      EXPECT_EQ(RedSpan(image), std::make_pair(0, right)) << "level " << level;
  }
}

// Window and viewport origins at the ends of the 32-bit range map like any others.
TEST(MetafilePlayer, OriginsAtTheEndsOfTheRangeMapLikeOthers) {
  struct Case {
    const char* name;
    quint32 mapMode;
    TEmfPointL windowOrg;
    TEmfSizeL windowExt;
    TEmfPointL viewportOrg;
    TEmfRectL box;
    std::pair<int, int> red;
  };
  // The right edge 75 is exclusive, so the span ends at 74.
  const Case cases[] = {
      // (x - INT_MIN) * 100 / INT_MAX: -2^30 lands at 50 and -2^29 at 75.
      {"window origin",
       MM_ANISOTROPIC,
       {INT32_MIN, 0},
       {INT32_MAX, 100},
       {0, 0},
       {-(1 << 30), 0, -(1 << 29), 100},
       {50, 74}},
      {"window and viewport origins",
       MM_TEXT,
       {INT32_MIN, 0},
       {1, 1},
       {INT32_MIN, 0},
       {10, 0, 20, 100},
       {10, 19}},
  };
  for (const Case& c : cases) {
    QByteArray r;
    SelectRedFill(r);
    EmfAppendSetMapMode(r, c.mapMode);
    EmfAppendSetWindowOrgEx(r, c.windowOrg);
    EmfAppendSetWindowExtEx(r, c.windowExt);
    EmfAppendSetViewportOrgEx(r, c.viewportOrg);
    EmfAppendSetViewportExtEx(r, {100, 100});
    EmfAppendRectangle(r, c.box);
    TMetafile m;
    m.SetWidth(100);
    m.SetHeight(100);
    m.SetRecords({}, r);
    EXPECT_EQ(RedSpan(Played(m, QRectF(0, 0, 100, 100))), c.red) << c.name;
  }
}

// A page whose y axis points up still shows upright text, where its reference point maps to.
TEST(MetafilePlayer, TextStaysUprightWhenTheMappingTurnsTheAxis) {
  auto setFont = [](TCanvas& c) {
    c.Font()->SetName(QStringLiteral("Arial"));
    c.Font()->SetHeight(-16);
    c.Brush()->SetStyle(bsClear);
  };
  TMetafile recorded;
  {
    TMetafileCanvas c(&recorded, {}, {});
    setFont(c);
    c.TextOut(10, 80, QStringLiteral("Upright"));
  }
  QByteArray records;
  EmfAppendSetMapMode(records, MM_ANISOTROPIC);
  EmfAppendSetWindowOrgEx(records, {0, 100});
  // The negative y extent turns the axis: y maps to (y - 100) * 100 / -100 = 100 - y, so the text
  // recorded at y = 80 must appear where direct text at y = 20 does.
  EmfAppendSetWindowExtEx(records, {100, -100});
  EmfAppendSetViewportExtEx(records, {100, 100});
  ForEachEmfRecord(recorded.Data(), [&](const TEmfRecordView& r) {
    // Header and EOF are left out because SetRecords adds a header of its own, and the mapping
    // records written above must come before the recorded ones.
    if (r.Type() != EMR_HEADER && r.Type() != EMR_EOF) records.append(r.Bytes().toByteArray());
    return true;
  });
  TMetafile m;
  m.SetWidth(100);
  m.SetHeight(100);
  m.SetRecords({}, records);
  QImage played(100, 100, QImage::Format_RGB32);
  played.fill(Qt::white);
  QPainter painter(&played);
  PlayMetafile(m, painter, QRectF(0, 0, 100, 100));
  painter.end();
  QImage direct(100, 100, QImage::Format_RGB32);
  direct.fill(Qt::white);
  QPainter p2(&direct);
  TQtCanvas c(&p2);
  setFont(c);
  c.TextOut(10, 20, QStringLiteral("Upright"));
  p2.end();
  EXPECT_EQ(test::DifferentPixels(direct, played), 0);
}

TEST(MetafilePlayer, TextAtTheCurrentPositionContinuesTheLine) {
  auto draw = [](bool updateCP) {
    TMetafile m;
    m.SetWidth(200);
    m.SetHeight(40);
    {
      TMetafileCanvas c(&m, {}, {});
      c.Font()->SetName(QStringLiteral("Arial"));
      c.Font()->SetSize(12);
      c.Brush()->SetStyle(bsClear);
      c.TextOut(10, 10, QStringLiteral("AB"));
      // The second text starts where the first one ends, which is where the current position
      // stands after the first text under TA_UPDATECP.
      c.TextOut(10 + c.TextWidth(QStringLiteral("AB")), 10, QStringLiteral("CD"));
    }
    if (!updateCP) return Played(m, QRectF(0, 0, 200, 40));
    // The same texts with TA_UPDATECP: the second one's own reference point is ignored.
    QByteArray records;
    TEmfEnumerator e(m);
    int text = 0;
    e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
      if (r.Type() == EMR_HEADER || r.Type() == EMR_EOF) return true;
      if (r.Type() == EMR_SETTEXTALIGN) {
        // Each text-align record becomes TA_UPDATECP plus a move to (10,10), the first text's own
        // reference point.
        EmfAppendSetTextAlign(records, TA_UPDATECP);
        EmfAppendMoveToEx(records, {10, 10});
        return true;
      }
      // text++ == 1 picks the second text record only; its reference point is zeroed so only the
      // current position can place it correctly.
      if (r.Type() == EMR_EXTTEXTOUTW && text++ == 1) {
        TEmrExtTextOut t = TEmrExtTextOut::Read(r.View);
        t.Reference = {0, 0};
        t.AppendW(records);
        return true;
      }
      records.append(r.View.Bytes().toByteArray());
      return true;
    });
    TMetafile cp;
    cp.SetWidth(200);
    cp.SetHeight(40);
    cp.SetRecords({}, records);
    return Played(cp, QRectF(0, 0, 200, 40));
  };
  EXPECT_EQ(test::DifferentPixels(draw(false), draw(true)), 0);
}

// Damaged bytes either are refused on loading or play (onto a painter and onto a recorder)
// without reading outside the records.
TEST(MetafilePlayer, DamagedMetafilesLoadAndPlayOrAreRefused) {
  TMetafile m;
  RecordPage(m);
  const QByteArray good = m.Data();
  quint32 seed = 777;
  // A fixed seed and a linear congruential step make the damage the same on every run; the shift
  // drops the weakest low bits.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  QImage image(60, 60, QImage::Format_RGB32);
  QPainter painter(&image);
  int played = 0;
  for (int i = 0; i < 200; ++i) {
    QByteArray bad = good;
    // Three bytes per copy are changed, each at an offset from 108 to the end; the modulo keeps
    // every write inside the array.
    for (int k = 0; k < 3; ++k) bad[108 + next() % (bad.size() - 108)] = char(next());
    TMetafile t;
    try {
      t.LoadFromBytes(bad);
    } catch (const EMetafileError&) {
      continue;
    }
    ++played;
    // The image is not filled because only reading inside the records matters here, not the
    // picture drawn.
    PlayMetafile(t, painter, QRectF(0, 0, 60, 60));
    TMetafile again;
    TMetafileCanvas canvas(&again, {}, {});
    canvas.StretchDraw({0, 0, 30, 30}, &t);
  }
  painter.end();
  // At least one damaged copy must load, so the playing path is exercised as well as refusal.
  EXPECT_GT(played, 0);
}

TEST(MetafileFormats, RegisteredAfterTheRasterFormatsAndLoadedByPictures) {
  const std::vector<TGraphicFormat> formats = GraphicFormats();
  std::vector<QString> order;
  for (const TGraphicFormat& f : formats) order.push_back(f.Extension);
  const auto emf = std::find(order.begin(), order.end(), QStringLiteral("emf"));
  const auto wmf = std::find(order.begin(), order.end(), QStringLiteral("wmf"));
  const auto png = std::find(order.begin(), order.end(), QStringLiteral("png"));
  ASSERT_NE(emf, order.end());
  ASSERT_NE(wmf, order.end());
  // The metafile formats come after png, and wmf directly follows emf.
  EXPECT_LT(png, emf);
  EXPECT_EQ(wmf, emf + 1);
  // The extension is looked up with its dot and in upper case, and must still give a TMetafile.
  auto graphic = CreateGraphicForExtension(QStringLiteral(".EMF"));
  ASSERT_NE(dynamic_cast<TMetafile*>(graphic.get()), nullptr);

  TMetafile m;
  RecordPage(m);
  QTemporaryDir dir;
  for (bool enhanced : {true, false}) {
    m.SetEnhanced(enhanced);
    const QString file = dir.filePath(enhanced ? QStringLiteral("p.emf") : QStringLiteral("p.wmf"));
    m.SaveToFile(file);
    TPicture picture;
    picture.LoadFromFile(file);
    auto* loaded = dynamic_cast<TMetafile*>(picture.Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Enhanced(), enhanced);
    EXPECT_EQ(picture.Width(), test::kPageWidth);
    EXPECT_EQ(picture.Height(), test::kPageHeight);
    // The picture keeps its form through the streamed "Data" property.
    TPicture copy;
    // Copying through Data must keep the metafile form, not turn it into another graphic, with the
    // same bytes as the loaded one.
    copy.SetData(picture.Data());
    ASSERT_NE(dynamic_cast<TMetafile*>(copy.Graphic()), nullptr);
    EXPECT_EQ(dynamic_cast<TMetafile*>(copy.Graphic())->Data(), loaded->Data());
  }
}

}  // namespace
}  // namespace lxr
