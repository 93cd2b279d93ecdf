/*
 * Tests TMetafileCanvas, which records canvas calls as EMF records into a TMetafile. A shared page
 * drawn by test::DrawEveryOperation must validate, carry its header fields and survive a save,
 * load and save unchanged to the byte. Helpers list the record types between header and EOF, so
 * tests can compare which state and drawing records each call writes. They also check how pens,
 * brushes and fonts are reused or replaced, how a clip saves and restores device state, and what
 * text and bitmap records hold. A fixture writes the page and a text sample as EMF and WMF files
 * for outside converters to read back.
 */
#include "platform/graphics/metafile_canvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/stream.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/font.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_player.h"
#include "tests/outside_tools.h"
#include "tests/platform/metafile_page.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Sets the page size before recording so the header keeps the given width and height; Finish
// completes the recording into m.
void RecordPage(TMetafile& m) {
  m.SetWidth(test::kPageWidth);
  m.SetHeight(test::kPageHeight);
  TMetafileCanvas canvas(&m, QStringLiteral("Recorder test"), QStringLiteral("Every call"));
  test::DrawEveryOperation(canvas);
  canvas.Finish();
}

// Record types after the header and before EOF.
std::vector<quint32> Types(QByteArrayView records) {
  std::vector<quint32> out;
  // Returning true keeps the enumeration going through every record.
  ForEachEmfRecord(records, [&](const TEmfRecordView& r) {
    if (r.Type() != EMR_HEADER && r.Type() != EMR_EOF) out.push_back(r.Type());
    return true;
  });
  return out;
}

// Reads the records from the canvas while it is still alive, before anything is finished into the
// metafile.
std::vector<quint32> Recorded(const std::function<void(TCanvas&)>& draw) {
  TMetafile m;
  TMetafileCanvas canvas(&m, {}, {});
  draw(canvas);
  return Types(canvas.Records());
}

TEST(MetafileCanvas, PageIsValidAndLoadsAndSavesByteIdentically) {
  TMetafile m;
  RecordPage(m);
  EXPECT_NO_THROW(ValidateEmf(m.Data()));
  EXPECT_EQ(m.Width(), test::kPageWidth);
  EXPECT_EQ(m.Height(), test::kPageHeight);
  EXPECT_EQ(m.CreatedBy(), QStringLiteral("Recorder test"));
  EXPECT_EQ(m.Description(), QStringLiteral("Every call"));
  EXPECT_EQ(m.Header().Device, TMetafile::kReferencePixels);
  // The bounds hold everything drawn: from the first line to the opaque text at the bottom.
  const TEmfRectL b = m.Header().Bounds;
  // The lower limits come from the page's drawing, from its first line at 10,10 down to the text
  // reaching 280; the upper ones keep the bounds inside the page.
  EXPECT_LE(b.left, 10);
  EXPECT_LE(b.top, 10);
  EXPECT_GE(b.right, 389);
  EXPECT_GE(b.bottom, 280);
  EXPECT_LT(b.right, test::kPageWidth);
  EXPECT_LT(b.bottom, test::kPageHeight);

  // Save, load, save again: the second save must equal the first metafile's data, so loading keeps
  // every byte.
  TMemoryStream out;
  m.SaveToStream(out);
  out.SetPosition(0);
  TMetafile loaded;
  loaded.LoadFromStream(out);
  TMemoryStream again;
  loaded.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), m.Data());

  const std::vector<quint32> types = Types(m.Data());
  // None of these record types may appear anywhere on the page.
  for (quint32 banned : {EMR_SMALLTEXTOUT, EMR_BITBLT, EMR_POLYLINE16, EMR_EXTTEXTOUTA})
    EXPECT_EQ(std::count(types.begin(), types.end(), banned), 0) << EmfRecordName(banned);
  // One text record per drawn line: two TextOuts, the rotated one and the paragraph's lines.
  EXPECT_GE(std::count(types.begin(), types.end(), EMR_EXTTEXTOUTW), 5);
}

// A recorded page holds no more memory than its bytes, small or grown past the room reserved
// at the start.
TEST(MetafileCanvas, ARecordedPageKeepsLittleSpareRoom) {
  // The inner scope destroys the canvas without a Finish call, and the metafile must still come
  // out valid.
  for (int lines : {1, 2000}) {
    TMetafile m;
    {
      TMetafileCanvas canvas(&m, {}, {});
      for (int i = 0; i < lines; ++i)
        canvas.TextOut(10, i % 1000, QStringLiteral("line %1").arg(i));
    }
    EXPECT_NO_THROW(ValidateEmf(m.Data()));
    // Over 40 bytes a line shows each line was recorded; spare capacity may be at most an eighth
    // of the data size.
    EXPECT_GT(m.Data().size(), lines * 40) << lines;
    EXPECT_LE(m.Data().capacity() - m.Data().size(), m.Data().size() / 8) << lines;
  }
}

// The drawing records each call writes are the ones the table names.
TEST(MetafileCanvas, RecordTableIsWhatCallsWrite) {
  // Strips the state records (object creation, selection and deletion, text and background
  // settings) so only the drawing records are compared.
  auto drawn = [](const std::vector<quint32>& all) {
    std::vector<quint32> out;
    for (quint32 t : all)
      if (t != EMR_SELECTOBJECT && t != EMR_CREATEPEN && t != EMR_CREATEBRUSHINDIRECT &&
          t != EMR_EXTCREATEFONTINDIRECTW && t != EMR_DELETEOBJECT && t != EMR_SETTEXTALIGN &&
          t != EMR_SETTEXTCOLOR && t != EMR_SETBKMODE && t != EMR_SETBKCOLOR && t != EMR_SETROP2)
        out.push_back(t);
    return out;
  };
  const QImage picture = test::PagePicture();
  // Keys are the call names used in kMetafileRecordTable; calls.at throws if the table names a
  // call missing here.
  const std::map<std::string, std::function<void(TCanvas&)>> calls = {
      {"LineTo", [](TCanvas& c) { c.LineTo(5, 5); }},
      {"Polyline",
       [](TCanvas& c) {
         c.Polyline({{0, 0}, {5, 5}});
       }},
      {"Polygon",
       [](TCanvas& c) {
         c.Polygon({{0, 0}, {5, 5}, {0, 5}});
       }},
      {"Rectangle", [](TCanvas& c) { c.Rectangle(0, 0, 5, 5); }},
      {"RoundRect", [](TCanvas& c) { c.RoundRect(0, 0, 5, 5, 2, 2); }},
      {"Ellipse", [](TCanvas& c) { c.Ellipse(0, 0, 5, 5); }},
      {"FillRect",
       [](TCanvas& c) {
         c.FillRect({0, 0, 5, 5});
       }},
      {"TextOut", [](TCanvas& c) { c.TextOut(0, 0, QStringLiteral("A")); }},
      {"StretchDraw",
       [&](TCanvas& c) {
         c.StretchImage({0, 0, 8, 4}, picture, {0, 0, 4, 2});
       }},
      {"IntersectClipRect",
       [](TCanvas& c) {
         c.IntersectClipRect({0, 0, 5, 5});
       }},
  };
  for (const TMetafileRecordPlan& plan : kMetafileRecordTable) {
    std::vector<quint32> expected;
    for (quint32 t : plan.Records)
      if (t) expected.push_back(t);
    EXPECT_EQ(drawn(Recorded(calls.at(plan.Call))), expected) << plan.Call;
  }
}

TEST(MetafileCanvas, StateRecordsOfFillRectTextOutAndLineTo) {
  // FillRect: a shape with the null pen and the brush, never a blit.
  EXPECT_EQ(Recorded([](TCanvas& c) {
              c.FillRect({1, 2, 30, 40});
            }),
            (std::vector<quint32>{EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
                                  EMR_RECTANGLE}));
  // TextOut with a clear brush: font, alignment, colour, transparent background, one record.
  EXPECT_EQ(Recorded([](TCanvas& c) {
              c.Brush()->SetStyle(bsClear);
              c.TextOut(0, 0, QStringLiteral("Hi"));
            }),
            (std::vector<quint32>{EMR_EXTCREATEFONTINDIRECTW, EMR_SELECTOBJECT, EMR_SETTEXTALIGN,
                                  EMR_SETTEXTCOLOR, EMR_SETBKMODE, EMR_EXTTEXTOUTW}));
  // LineTo: the pen once, then position and line for every segment.
  EXPECT_EQ(Recorded([](TCanvas& c) {
              c.LineTo(5, 5);
              c.LineTo(9, 5);
            }),
            (std::vector<quint32>{EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_MOVETOEX, EMR_LINETO,
                                  EMR_MOVETOEX, EMR_LINETO}));
  // Unchanged state writes nothing again; a changed pen replaces and deletes the old one.
  EXPECT_EQ(Recorded([](TCanvas& c) {
              c.FillRect({0, 0, 5, 5});
              c.FillRect({5, 5, 9, 9});
              // The first Rectangle's null pen was a stock object, so the red pen replaces it with
              // no deletion; the blue pen then deletes the red one after selecting itself.
              c.Pen()->SetColor(clRed);
              c.Rectangle(0, 0, 5, 5);
              c.Pen()->SetColor(clBlue);
              c.Rectangle(0, 0, 5, 5);
            }),
            (std::vector<quint32>{EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
                                  EMR_RECTANGLE, EMR_RECTANGLE, EMR_CREATEPEN, EMR_SELECTOBJECT,
                                  EMR_RECTANGLE, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_DELETEOBJECT,
                                  EMR_RECTANGLE}));
}

TEST(MetafileCanvas, ClearObjectsAreStockObjects) {
  TMetafile m;
  TMetafileCanvas c(&m, {}, {});
  c.Pen()->SetStyle(psClear);
  c.Brush()->SetStyle(bsClear);
  c.Rectangle(0, 0, 10, 10);
  std::vector<quint32> selected;
  ForEachEmfRecord(c.Records(), [&](const TEmfRecordView& r) {
    // U32(8) reads the object index after the 8-byte type and size fields; stock objects are
    // selected without any create record.
    if (r.Type() == EMR_SELECTOBJECT) selected.push_back(r.U32(8));
    return true;
  });
  EXPECT_EQ(selected, (std::vector<quint32>{NULL_PEN, NULL_BRUSH}));
}

TEST(MetafileCanvas, TextRecordCarriesAdvancesBoundsAndRotation) {
  TMetafile m;
  TMetafileCanvas c(&m, {}, {});
  c.Font()->SetName(QStringLiteral("Arial"));
  c.Font()->SetSize(12);
  c.Brush()->SetStyle(bsClear);
  c.TextOut(20, 30, QStringLiteral("Wide"));
  c.Font()->SetEscapement(900);
  c.TextOut(100, 100, QStringLiteral("Up"));
  std::vector<TEmrExtTextOut> texts;
  std::vector<TLogFontW> fonts;
  ForEachEmfRecord(c.Records(), [&](const TEmfRecordView& r) {
    if (r.Type() == EMR_EXTTEXTOUTW) texts.push_back(TEmrExtTextOut::Read(r));
    // Offset 12 skips the record's type, size and object index to reach the LOGFONTW.
    if (r.Type() == EMR_EXTCREATEFONTINDIRECTW) fonts.push_back(TLogFontW::Read(r, 12));
    return true;
  });
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(fonts.size(), 2u);
  const auto metrics = TFontMetrics::Of(*c.Font());
  const int width = c.TextWidth(QStringLiteral("Wide"));
  EXPECT_EQ(texts[0].Text, QStringLiteral("Wide"));
  ASSERT_EQ(texts[0].Dx.size(), 4);
  // The four advances must add up to the width the canvas measures for the same text.
  EXPECT_EQ(texts[0].Dx[0] + texts[0].Dx[1] + texts[0].Dx[2] + texts[0].Dx[3], width);
  // Bounds are inclusive, hence the -1 on right and bottom.
  EXPECT_EQ(texts[0].Bounds, (TEmfRectL{20, 30, 20 + width - 1, 30 + metrics->Height() - 1}));
  EXPECT_EQ(fonts[0].FaceNameString(), QStringLiteral("Arial"));
  EXPECT_EQ(fonts[0].Height, c.Font()->Height());
  EXPECT_EQ(fonts[1].Escapement, 900);
  // Rotated upward: the box stands above the reference point, one line height to its right.
  const TEmfRectL up = texts[1].Bounds;
  EXPECT_EQ(up.left, 100);
  // Escapement is in tenths of a degree, so 900 runs the text upward from 100,100: the box ends
  // one pixel above the point and is as tall as the text is wide.
  EXPECT_EQ(up.bottom, 99);
  EXPECT_EQ(up.top, 100 - c.TextWidth(QStringLiteral("Up")));
}

// A text record has one advance a character whatever the caller gave: missing advances are
// zero, extra ones are dropped, and a surrogate pair advances on its first unit only.
TEST(MetafileCanvas, TextRecordHasOneAdvanceACharacter) {
  TMetafile m;
  TMetafileCanvas c(&m, {}, {});
  c.Font()->SetName(QStringLiteral("Arial"));
  c.Brush()->SetStyle(bsClear);
  TTextOut shorter;
  shorter.Text = QStringLiteral("abcd");
  // Four characters but two advances: the last two become 0.
  shorter.Dx = {5, 6};
  c.ExtTextOut(shorter);
  TTextOut longer;
  longer.Text = QStringLiteral("ab");
  longer.Dx = {5, 6, 7, 8};
  c.ExtTextOut(longer);
  // x, one character outside the Basic Multilingual Plane taking two UTF-16 units, then y: four
  // units, so four advances, with 0 for the pair's second unit.
  const QString pair = QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("y");
  c.TextOut(0, 0, pair);
  std::vector<TEmrExtTextOut> texts;
  ForEachEmfRecord(c.Records(), [&](const TEmfRecordView& r) {
    if (r.Type() == EMR_EXTTEXTOUTW) texts.push_back(TEmrExtTextOut::Read(r));
    return true;
  });
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Dx, (QVector<qint32>{5, 6, 0, 0}));
  EXPECT_EQ(texts[1].Dx, (QVector<qint32>{5, 6}));
  const auto metrics = TFontMetrics::Of(*c.Font());
  EXPECT_EQ(texts[2].Dx,
            (QVector<qint32>{metrics->CharWidth(U'x'), metrics->CharWidth(U'\U0001F600'), 0,
                             metrics->CharWidth(U'y')}));
}

// The canvas's one font object changed in any way between two texts gives the second text a
// font of its own; unchanged, the font made for the first is used again.
TEST(MetafileCanvas, AChangedFontIsCreatedAgainAnUnchangedOneIsNot) {
  const struct {
    const char* name;
    std::function<void(TFont&)> change;
  } cases[] = {
      {"unchanged", [](TFont&) {}},
      {"name", [](TFont& f) { f.SetName(QStringLiteral("Courier New")); }},
      {"name of the same length",
       [](TFont& f) {
         // Only the first letter changes, so the name differs while its length stays the same.
         QString name = f.Name();
         name[0] = u'B';
         f.SetName(name);
       }},
      {"height", [](TFont& f) { f.SetHeight(f.Height() - 1); }},
      {"bold", [](TFont& f) { f.SetStyle(TFontStyles{fsBold}); }},
      {"underline", [](TFont& f) { f.SetStyle(TFontStyles{fsUnderline}); }},
      {"charset", [](TFont& f) { f.SetCharset(SYMBOL_CHARSET); }},
      {"pitch", [](TFont& f) { f.SetPitch(fpFixed); }},
      {"escapement", [](TFont& f) { f.SetEscapement(450); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMetafile m;
    TMetafileCanvas canvas(&m, {}, {});
    canvas.Font()->SetName(QStringLiteral("Arial"));
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(0, 0, QStringLiteral("one"));
    // The font record written for the first text; the expected record for the second text is built
    // from it.
    const TLogFontW before = [&] {
      std::optional<TLogFontW> f;
      ForEachEmfRecord(canvas.Records(), [&](const TEmfRecordView& r) {
        if (r.Type() == EMR_EXTCREATEFONTINDIRECTW) f = TLogFontW::Read(r, 12);
        return true;
      });
      return *f;
    }();
    c.change(*canvas.Font());
    canvas.TextOut(0, 20, QStringLiteral("two"));
    std::vector<TLogFontW> fonts;
    ForEachEmfRecord(canvas.Records(), [&](const TEmfRecordView& r) {
      if (r.Type() == EMR_EXTCREATEFONTINDIRECTW) fonts.push_back(TLogFontW::Read(r, 12));
      return true;
    });
    // Every case except "unchanged" alters the font.
    const bool changed = std::string(c.name) != "unchanged";
    ASSERT_EQ(fonts.size(), changed ? 2u : 1u);
    if (changed) {
      EXPECT_FALSE(fonts[1] == before);
      // The expected record is the first one with each field set again from the font as it now is.
      // PitchAndFamily maps fixed to 1, variable to 2 and anything else to 0.
      TLogFontW want = before;
      const TFont& f = *canvas.Font();
      want.Height = f.Height();
      want.Escapement = want.Orientation = f.Escapement();
      want.Weight = f.Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
      want.Underline = f.Style().Contains(fsUnderline);
      want.CharSet = quint8(f.Charset());
      want.PitchAndFamily = f.Pitch() == fpFixed ? 1 : f.Pitch() == fpVariable ? 2 : 0;
      want.SetFaceName(f.Name());
      EXPECT_TRUE(fonts[1] == want);
    }
  }
}

// The text's bounds turn by the escapement's remainder of whole turns, up to the 32-bit ends;
// the font record keeps the escapement as given.
TEST(MetafileCanvas, EscapementOfManyTurnsBoundsAsItsRemainder) {
  // Records one rotated text at 200,200 and returns its bounds together with the escapement stored
  // in its font record.
  auto recorded = [](int escapement) {
    TMetafile m;
    TMetafileCanvas c(&m, {}, {});
    c.Font()->SetName(QStringLiteral("Arial"));
    c.Font()->SetEscapement(escapement);
    c.Brush()->SetStyle(bsClear);
    c.TextOut(200, 200, QStringLiteral("Turned"));
    std::pair<TEmfRectL, qint32> out;
    ForEachEmfRecord(c.Records(), [&](const TEmfRecordView& r) {
      if (r.Type() == EMR_EXTTEXTOUTW) out.first = TEmrExtTextOut::Read(r).Bounds;
      if (r.Type() == EMR_EXTCREATEFONTINDIRECTW) out.second = TLogFontW::Read(r, 12).Escapement;
      return true;
    });
    return out;
  };
  // INT_MIN and INT_MAX probe the 32-bit ends. 3600*5+450 leaves 450 and -3600*7-900 leaves -900,
  // since C++ % keeps the sign of the dividend.
  for (int escapement : {INT_MIN, INT_MAX, 3600 * 5 + 450, -3600 * 7 - 900}) {
    const auto [bounds, recordedEscapement] = recorded(escapement);
    EXPECT_EQ(recordedEscapement, escapement);
    EXPECT_EQ(bounds, recorded(escapement % 3600).first) << escapement;
  }
  // INT_MIN is 84.8 degrees clockwise: the box hangs below the reference point.
  const TEmfRectL down = recorded(INT_MIN).first;
  // The box's bottom is more than 20 below the reference point, and its top is not more than 20
  // above it.
  EXPECT_GT(down.bottom, 200 + 20);
  EXPECT_GE(down.top, 200 - 20);
}

TEST(MetafileCanvas, ClipIsSavedAndRestoredAndStateIsWrittenAgainAfterIt) {
  const std::vector<quint32> types = Recorded([](TCanvas& c) {
    c.Brush()->SetColor(clRed);
    c.FillRect({0, 0, 5, 5});
    c.IntersectClipRect({0, 0, 50, 50});
    c.Brush()->SetColor(clBlue);
    c.FillRect({0, 0, 5, 5});
    c.ClearClip();
    c.Brush()->SetColor(clRed);
    c.FillRect({0, 0, 5, 5});
  });
  EXPECT_EQ(types,
            (std::vector<quint32>{EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
                                  EMR_RECTANGLE, EMR_SAVEDC, EMR_INTERSECTCLIPRECT,
                                  // The red brush stays alive for the RESTOREDC.
                                  EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_RECTANGLE,
                                  // The blue one goes after it; the red one is selected again.
                                  EMR_RESTOREDC, EMR_DELETEOBJECT, EMR_SELECTOBJECT,
                                  EMR_SELECTOBJECT, EMR_RECTANGLE}));
  // A clip still set at the end is closed, and the metafile is valid.
  TMetafile m;
  {
    // The canvas is destroyed with its clip still set.
    TMetafileCanvas c(&m, {}, {});
    c.IntersectClipRect({0, 0, 5, 5});
    c.FillRect({0, 0, 9, 9});
  }
  EXPECT_NO_THROW(ValidateEmf(m.Data()));
  EXPECT_EQ(m.Width(), 5);  // no size given: what was drawn, clipped
}

// A bitmap played onto the recorder from a source beyond the picture (as a hostile page may
// hold) records the part inside it, on the matching part of the destination; a source of negative
// width mirrors the picture as the screen shows it; a source near the limits of its numbers
// neither wraps nor records more than the picture.
TEST(MetafileCanvas, ABitmapSourceBeyondThePictureRecordsThePartInside) {
  // 4 x 1: red, green, blue, white (BGR).
  const QByteArray px("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF", 12);
  // Each case sets the source span in picture pixels and the destination span expected on the
  // 400-wide target. With a 12-pixel source starting at -4, the 4-pixel picture covers 4/12 to
  // 8/12 of 400, about 133.3 to 266.7, recorded as 133 with width 134. In the last two cases the 4
  // pixels are a tiny part of a source over two billion wide, and no record is expected.
  const struct {
    const char* name;
    qint32 xSrc, cxSrc;
    bool recorded;
    qint32 xDest, cxDest;
    QRgb first;
  } cases[] = {
      {"the picture a third of the source", -4, 12, true, 133, 134, qRgb(255, 0, 0)},
      {"mirrored", 8, -12, true, 133, 134, qRgb(255, 255, 255)},
      {"reaching far on both sides", -(1 << 30), INT32_MAX, false, 0, 0, 0},
      {"far and mirrored", 1 << 30, -INT32_MAX, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TEmrStretchDIBits s;
    s.cxDest = 400;
    s.cyDest = 100;
    s.xSrc = c.xSrc;
    s.cxSrc = c.cxSrc;
    s.cySrc = 1;
    s.Bounds = {0, 0, 399, 99};
    s.Dib = TEmfDib::FromBgrRows(4, 1, px);
    QByteArray records;
    s.Append(records);
    TMetafile source;
    source.SetWidth(400);
    source.SetHeight(100);
    TEmfRecordingInfo info;
    info.Bounds = {0, 0, 399, 99};
    // The hand-built StretchDIBits record is the source metafile's only record; it is played onto
    // the canvas at the source's own size.
    source.SetRecords(info, records);

    TMetafile m;
    TMetafileCanvas canvas(&m, {}, {});
    PlayMetafile(source, canvas, {0, 0, 400, 100});
    std::optional<TEmrStretchDIBits> got;
    ForEachEmfRecord(canvas.Records(), [&](const TEmfRecordView& r) {
      if (r.Type() == EMR_STRETCHDIBITS) got = TEmrStretchDIBits::Read(r);
      return true;
    });
    ASSERT_EQ(got.has_value(), c.recorded) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->xDest, c.xDest) << c.name;
    EXPECT_EQ(got->cxDest, c.cxDest) << c.name;
    // The recorded source is cut down to the picture's 4 pixels.
    EXPECT_EQ(got->cxSrc, 4) << c.name;
    const QImage image = got->Dib.ToImage();
    ASSERT_EQ(image.width(), 4) << c.name;
    // OR-ing in a full alpha byte lets the pixel compare with qRgb whatever alpha the image holds.
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000u, c.first) << c.name;
  }
}

TEST(MetafileCanvas, SystemColoursAreRecordedAsFixedColours) {
  TMetafile m;
  TMetafileCanvas c(&m, {}, {});
  c.Brush()->SetColor(clBtnFace);
  c.FillRect({0, 0, 5, 5});
  TLogBrush brush;
  ForEachEmfRecord(c.Records(), [&](const TEmfRecordView& r) {
    if (r.Type() == EMR_CREATEBRUSHINDIRECT) brush = TLogBrush::Read(r, 12);
    return true;
  });
  // The system colour is recorded as its RGB value, with a zero high byte.
  EXPECT_EQ(brush.Color, ColorToRGB(clBtnFace));
  EXPECT_EQ(brush.Color & 0xFF000000u, 0u);
}

// ---- Outside readers --------------------------------------------------------------------------

class MetafileCanvasOutside : public ::testing::Test {
 protected:
  // Writes the page and a two-charset text sample as EMF, then as WMF after SetEnhanced(false).
  // The WMF names start with "wmf" so the PDFs made from them get names apart from those of the
  // EMFs.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TMetafile m;
    RecordPage(m);
    emf = dir.filePath(QStringLiteral("page.emf"));
    m.SaveToFile(emf);
    m.SetEnhanced(false);
    wmf = dir.filePath(QStringLiteral("wmfpage.wmf"));
    m.SaveToFile(wmf);

    // Texts in fonts of the Cyrillic and the Central European character sets.
    TMetafile scripts;
    scripts.SetWidth(300);
    scripts.SetHeight(80);
    {
      TMetafileCanvas c(&scripts, {}, {});
      c.Font()->SetName(QStringLiteral("Arial"));
      c.Font()->SetSize(14);
      c.Font()->SetCharset(RUSSIAN_CHARSET);
      c.TextOut(10, 10, QStringLiteral("Привет, мир"));
      c.Font()->SetCharset(EASTEUROPE_CHARSET);
      c.TextOut(10, 40, QStringLiteral("Příliš žluťoučký kůň"));
    }
    scriptsEmf = dir.filePath(QStringLiteral("scripts.emf"));
    scripts.SaveToFile(scriptsEmf);
    scripts.SetEnhanced(false);
    scriptsWmf = dir.filePath(QStringLiteral("wmfscripts.wmf"));
    scripts.SaveToFile(scriptsWmf);
  }
  QTemporaryDir dir;
  QString emf, wmf, scriptsEmf, scriptsWmf;
};

TEST_F(MetafileCanvasOutside, Emf2SvgShowsTheTextsAndShapes) {
  // A missing converter fails the test rather than skipping it.
  if (QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv")).isEmpty())
    FAIL() << "emf2svg-conv is not installed";
  const QString svg = dir.filePath(QStringLiteral("page.svg"));
  QProcess p;
  p.start(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  for (const char* s : {"Hello Recorder", "Rotated", "Opaque", "paragraph"})
    EXPECT_TRUE(text.contains(QLatin1String(s))) << s;
  // The page's first line as an SVG path, and the rectangle at 10,70 of 80 by 50 with any number
  // of decimal zeros.
  EXPECT_TRUE(text.contains(QStringLiteral("M 10.0000,10.0000 L 200.0000,10.0000")));
  EXPECT_TRUE(text.contains(QRegularExpression(
      QStringLiteral("<rect x=\"10\\.0+\" y=\"70\\.0+\" width=\"80\\.0+\" height=\"50\\.0+\""))));
  EXPECT_TRUE(text.contains(QStringLiteral("<ellipse")));
  EXPECT_TRUE(text.contains(QStringLiteral("fill=\"#00FFFF\"")));  // the aqua rectangle
  EXPECT_TRUE(text.contains(QStringLiteral("fill=\"#C0C0C0\"")));  // the filled rectangle
  EXPECT_TRUE(text.contains(QStringLiteral("data:image/png;base64,")));
  EXPECT_TRUE(text.contains(QStringLiteral("font-family=\"Arial\"")));
}

TEST_F(MetafileCanvasOutside, LibreOfficeReadsTheTextsOfTheEmfAndTheWmf) {
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    FAIL() << "LibreOffice or pdftotext is not installed";
  test::ConvertToPdfWithLibreOffice({emf, wmf, scriptsEmf, scriptsWmf},
                                    dir.filePath(QStringLiteral("out")),
                                    dir.filePath(QStringLiteral("profile")));
  for (const char* pdf : {"out/page.pdf", "out/wmfpage.pdf"}) {
    // Spaces are removed so the words are found however the extracted text spaces the letters.
    const QString text = test::RunTool(QStringLiteral("pdftotext"),
                                       {dir.filePath(QLatin1String(pdf)), QStringLiteral("-")})
                             .remove(QChar(u' '));
    EXPECT_TRUE(text.contains(QStringLiteral("HelloRecorder"))) << pdf << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Opaque"))) << pdf;
    EXPECT_TRUE(text.contains(QStringLiteral("paragraph"))) << pdf;
  }
  // Both forms show the same letters: the Windows form's 8-bit text is in each font's code page.
  for (const char* pdf : {"out/scripts.pdf", "out/wmfscripts.pdf"}) {
    const QString text = test::RunTool(QStringLiteral("pdftotext"),
                                       {dir.filePath(QLatin1String(pdf)), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Привет, мир"))) << pdf << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Příliš žluťoučký kůň"))) << pdf << text.toStdString();
  }

  // The shapes and the picture: every fill colour of the page is there, and the filled
  // rectangle keeps its proportions (110 x 50).
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) return;
  for (const char* name : {"page", "wmfpage"}) {
    const QString pdf = dir.filePath(QStringLiteral("out/%1.pdf").arg(QLatin1String(name)));
    const QString png = dir.filePath(QStringLiteral("out/%1").arg(QLatin1String(name)));
    // Renders each PDF at 96 dpi into one PNG; with -singlefile the file is the given path plus
    // .png, with no page suffix.
    test::RunTool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, png});
    const QImage image = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull()) << name;
    const std::vector<std::pair<const char*, QRgb>> colours = {
        {"aqua", qRgb(0, 255, 255)},   {"fuchsia", qRgb(255, 0, 255)},
        {"yellow", qRgb(255, 255, 0)}, {"silver", qRgb(192, 192, 192)},
        {"teal", qRgb(0, 128, 128)},   {"olive", qRgb(128, 128, 0)},
        {"lime", qRgb(0, 255, 0)},     {"picture orange", qRgb(255, 128, 0)}};
    for (const auto& [label, rgb] : colours) {
      // True for a pixel inside the image within 12 of the colour in each channel.
      auto is = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - qRed(rgb)) < 12 && std::abs(qGreen(p) - qGreen(rgb)) < 12 &&
               std::abs(qBlue(p) - qBlue(rgb)) < 12;
      };
      // Pixels inside an area of the colour (so smoothed edges of text do not count).
      int count = 0;
      // Starts inverted so the first match sets all four edges.
      TRect box{image.width(), image.height(), -1, -1};
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (is(x, y) && is(x - 1, y) && is(x + 1, y) && is(x, y - 1) && is(x, y + 1)) {
            ++count;
            box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x),
                   std::max(box.Bottom, y)};
          }
      // Each fill colour needs at least 20 such interior pixels.
      EXPECT_GE(count, 20) << name << ": " << label;
      if (std::string(label) == "silver" && count > 0) {
        // Width over height of the silver area's bounding box, compared with 110 / 50 = 2.2 within
        // 0.15.
        const double ratio = double(box.Right - box.Left + 1) / (box.Bottom - box.Top + 1);
        EXPECT_NEAR(ratio, 110.0 / 50.0, 0.15) << name;
      }
    }
  }
}

}  // namespace
}  // namespace lxr
