/*
 * Checks TMetafile's header building, the conversion between pixels and hundredths of a
 * millimetre, load and save round trips, and that a failed load or recording keeps the old
 * picture. The second half drives TEmfEnumerator over short record streams built with the
 * EmfAppend builders and wrapped by Recorded into a complete metafile. Those tests follow the
 * enumerator's state through object creation, selection and deletion, stock objects, SaveDC and
 * RestoreDC pairs and the current position. They also check how the callback's return value and
 * auto-play decide which records are played.
 */
#include "platform/graphics/metafile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/graphics/emf_builders.h"
#include "platform/graphics/emf_enumerator.h"
#include "tests/platform/emf_sample.h"

namespace lxr {
namespace {

// Offsets 4 and 48 read the header's record size and its nBytes field.
quint32 GetU32(const QByteArray& data, qint64 at) {
  return EmfU32(data.constData() + at);
}

TEST(Metafile, PixelSizeSurvivesTheFrameForEverySize) {
  // Every pixel size from 1 to 5000 must come back unchanged after a round trip through hundredths
  // of a millimetre, and negative sizes convert symmetrically.
  for (int px = 1; px <= 5000; ++px) {
    const int mm = TMetafile::PixelsToMM100(px);
    ASSERT_EQ(TMetafile::MM100ToPixels(mm), px) << px;
    ASSERT_EQ(TMetafile::PixelsToMM100(-px), -mm) << px;
  }
  // At 96 pixels per inch, 96 px is one inch, 2540; 1 px is 2540 / 96 = 26.46, giving 26; 794 px
  // is 21008.3, giving 21008; and 21000 is 793.7 px, giving 794.
  EXPECT_EQ(TMetafile::PixelsToMM100(96), 2540);
  EXPECT_EQ(TMetafile::PixelsToMM100(1), 26);
  EXPECT_EQ(TMetafile::PixelsToMM100(794), 21008);  // an A4 page width
  EXPECT_EQ(TMetafile::MM100ToPixels(21000), 794);
}

TEST(Metafile, OddSizesComeBackFromTheSavedHeader) {
  QTemporaryDir dir;
  for (int w : {1, 3, 397, 795, 4999}) {
    TMetafile m;
    m.SetWidth(w);
    m.SetHeight(w + 2);
    // Empty records still produce a full header, whose frame must hold the odd sizes exactly.
    m.SetRecords({}, {});
    const QString file = dir.filePath(QStringLiteral("m.emf"));
    m.SaveToFile(file);
    TMetafile back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Width(), w);
    EXPECT_EQ(back.Height(), w + 2);
    EXPECT_EQ(back.MMWidth(), TMetafile::PixelsToMM100(w));
    EXPECT_EQ(back.Header().Frame, (TEmfRectL{0, 0, back.MMWidth(), back.MMHeight()}));
  }
}

TEST(Metafile, RecordsGetACompleteHeader) {
  TMetafile m;
  test::MakeSample(m);
  const QByteArray& d = m.Data();
  EXPECT_FALSE(m.Empty());
  EXPECT_EQ(GetU32(d, 0), EMR_HEADER);
  // nBytes at offset 48 must equal the whole data size.
  EXPECT_EQ(GetU32(d, 48), quint32(d.size()));  // nBytes
  EXPECT_EQ(m.HandleCount(), 4);                // fonts, pens, brushes 1..3, plus entry 0
  int records = 0;
  quint32 last = 0;
  ForEachEmfRecord(d, [&](const TEmfRecordView& r) {
    ++records;
    last = r.Type();
    // Every record size is a multiple of four.
    EXPECT_EQ(r.Size() % 4, 0u);
    return true;
  });
  EXPECT_EQ(m.RecordCount(), records);
  EXPECT_EQ(last, EMR_EOF);
  EXPECT_EQ(m.CreatedBy(), QStringLiteral("lxr tests"));
  EXPECT_EQ(m.Description(), QStringLiteral("sample page"));
  EXPECT_EQ(m.Width(), 400);
  EXPECT_EQ(m.Height(), 300);
  EXPECT_EQ(m.Header().Device, TMetafile::kReferencePixels);
  // The bounds are inclusive: a 400 by 300 page gives 0..399 and 0..299.
  EXPECT_EQ(m.Header().Bounds, (TEmfRectL{0, 0, 399, 299}));

  // Records that already end with EOF get no second one.
  TMetafile again;
  // Skipping the header keeps the records with their EOF; SetRecords must then build a new header
  // without appending a second EOF.
  again.SetRecords({}, QByteArray(d.mid(GetU32(d, 4))));
  EXPECT_EQ(again.RecordCount(), m.RecordCount());
}

TEST(Metafile, LoadThenSaveIsByteIdentical) {
  TMetafile m;
  test::MakeSample(m);
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.emf")),
                b = dir.filePath(QStringLiteral("b.emf"));
  m.SaveToFile(a);
  TMetafile loaded;
  loaded.LoadFromFile(a);
  loaded.SaveToFile(b);
  QFile fa(a), fb(b);
  ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
  EXPECT_EQ(fa.readAll(), fb.readAll());

  // A file of another writer: a bare 88-byte header, an unknown record type, a comment.
  QByteArray other;
  {
    // The fields make an 88-byte header without the extension fields: type and size 8, bounds 16,
    // frame 16, then signature, version, nBytes, a record count of 4, the handle count and a
    // reserved word, 12 zero bytes, device and millimetres.
    TEmfRecordWriter w(other, EMR_HEADER);
    w.RectL({0, 0, 9, 9});
    w.RectL({0, 0, 264, 264});
    w.U32(kEmfSignature);
    w.U32(kEmfVersion);
    w.U32(0);  // nBytes, patched
    w.U32(4);
    w.U16(1);
    w.U16(0);
    w.Zeros(12);
    w.SizeL({1024, 768});
    w.SizeL({320, 240});
  }
  {
    TEmfRecordWriter w(other, EMR_RESERVED_69);
    w.U32(0xDEADBEEF);
  }
  EmfAppendGdiComment(other, "free text");
  EmfAppendEof(other);
  // nBytes is patched only after all four records are appended, so it covers the whole stream.
  qToLittleEndian<quint32>(quint32(other.size()), other.data() + 48);
  TMetafile foreign;
  foreign.LoadFromBytes(other);
  EXPECT_FALSE(foreign.Header().HasExt1);
  TMemoryStream out;
  foreign.SaveToStream(out);
  // The unknown record and the comment must survive saving byte for byte.
  EXPECT_EQ(out.Bytes(), other);
  // The frame's right edge, 264, is taken as the width.
  EXPECT_EQ(foreign.MMWidth(), 264);
}

// A bare 88-byte header and EOF: the frame, the bounds and the reference device as given.
QByteArray BareHeader(const TEmfRectL& bounds, const TEmfRectL& frame, TEmfSizeL device,
                      TEmfSizeL millimeters) {
  QByteArray bytes;
  {
    TEmfRecordWriter w(bytes, EMR_HEADER);
    w.RectL(bounds);
    w.RectL(frame);
    w.U32(kEmfSignature);
    w.U32(kEmfVersion);
    w.U32(0);  // nBytes, patched
    // A record count of two: this header and the EOF.
    w.U32(2);
    w.U16(1);
    w.U16(0);
    w.Zeros(12);
    w.SizeL(device);
    w.SizeL(millimeters);
  }
  EmfAppendEof(bytes);
  qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + 48);
  return bytes;
}

// Without a frame the size comes from the bounds on the reference device; absurd headers give
// the largest size instead of a wrapped one.
TEST(Metafile, SizeFromTheBoundsWhenTheFrameIsEmpty) {
  struct Case {
    const char* name;
    TEmfRectL bounds;
    TEmfSizeL device, millimeters;
    int mm100;
  };
  // One inch: the bounds 0..95 cover 96 pixels, and 1920 pixels over 508 mm (and 1440 over 381 mm)
  // is 96 per inch, so 2540 either way; empty bounds, negative millimetres or a zero device give
  // 0.
  const Case cases[] = {
      {"one inch on a 96 dpi device", {0, 0, 95, 95}, {1920, 1440}, {508, 381}, 2540},
      {"no bounds", {0, 0, -1, -1}, {1920, 1440}, {508, 381}, 0},
      {"negative millimetres", {0, 0, 95, 95}, {1920, 1440}, {-508, -381}, 0},
      {"zero device", {0, 0, 95, 95}, {0, 0}, {508, 381}, 0},
      {"huge bounds and millimetres",
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       {1, 1},
       {INT32_MAX, INT32_MAX},
       INT_MAX},
      {"huge bounds on a small device",
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       {1920, 1440},
       {508, 381},
       INT_MAX},
  };
  for (const Case& c : cases) {
    TMetafile m;
    m.LoadFromBytes(BareHeader(c.bounds, {0, 0, 0, 0}, c.device, c.millimeters));
    EXPECT_EQ(m.MMWidth(), c.mm100) << c.name;
    EXPECT_EQ(m.MMHeight(), c.mm100) << c.name;
  }
}

TEST(Metafile, FailedLoadKeepsThePicture) {
  TMetafile m;
  test::MakeSample(m);
  const QByteArray before = m.Data();
  QByteArray bad = before;
  // Offset 40 lies in the signature, right after type, size, bounds and frame, so the error is
  // reported at record 0, offset 0.
  bad[40] = 'X';
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bad.emf"));
  TBytesStream(bad).SaveToFile(file);
  try {
    m.LoadFromFile(file);
    FAIL() << "accepted";
  } catch (const EMetafileError& e) {
    EXPECT_EQ(e.FileName(), file);
    EXPECT_EQ(e.Offset(), 0);
    EXPECT_EQ(e.RecordIndex(), 0);
    EXPECT_EQ(e.RecordType(), qint64(EMR_HEADER));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("signature"))) << e.what();
  }
  EXPECT_EQ(m.Data(), before);
  EXPECT_EQ(m.Width(), 400);

  // A bad recording changes nothing either.
  QByteArray records;
  // An object index of 70000 makes SetRecords throw, and the data already held must be kept.
  EmfAppendCreatePen(records, 70000, TLogPen{});
  EXPECT_THROW(m.SetRecords({}, records), EMetafileError);
  EXPECT_EQ(m.Data(), before);
}

TEST(Metafile, LoadReadsTheRestOfTheStream) {
  TMetafile m;
  test::MakeSample(m);
  TMemoryStream s;
  s.WriteBytes("prefix");
  m.SaveToStream(s);
  // "prefix" is six bytes, so loading starts at the saved metafile and must read to the end of the
  // stream.
  s.SetPosition(6);
  TMetafile back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.Data(), m.Data());
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(Metafile, AssignClearAndDescription) {
  TMetafile m;
  test::MakeSample(m);
  TMetafile copy;
  copy.Assign(&m);
  EXPECT_EQ(copy.Data(), m.Data());
  EXPECT_EQ(copy.Width(), 400);

  copy.SetDescription(QStringLiteral("another maker"), QStringLiteral("renamed"));
  EXPECT_EQ(copy.CreatedBy(), QStringLiteral("another maker"));
  EXPECT_EQ(copy.Description(), QStringLiteral("renamed"));
  // Rewriting the description changes the header length, so nBytes must be updated to the new
  // size.
  EXPECT_EQ(GetU32(copy.Data(), 48), quint32(copy.Data().size()));
  // The records after the header are untouched.
  EXPECT_EQ(copy.Data().mid(GetU32(copy.Data(), 4)), m.Data().mid(GetU32(m.Data(), 4)));
  TMetafile reread;
  reread.LoadFromBytes(copy.Data());
  EXPECT_EQ(reread.Description(), QStringLiteral("renamed"));

  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  copy.Clear();
  EXPECT_TRUE(copy.Empty());
  // Clear empties the records but keeps the size, and fires OnChange exactly once.
  EXPECT_EQ(copy.Width(), 400);  // the size stays for the next recording
  EXPECT_EQ(changes, 1);
  TMemoryStream s;
  copy.SaveToStream(s);
  // An empty metafile saves no bytes at all.
  EXPECT_EQ(s.Size(), 0);

  copy.SetWidth(120);
  EXPECT_EQ(copy.Width(), 120);
  m.SetWidth(123);  // patches the frame of a recorded picture
  TMetafile m2;
  m2.LoadFromBytes(m.Data());
  EXPECT_EQ(m2.Width(), 123);

  // The Windows-metafile form goes through the converter: a placeable file.
  m.SetEnhanced(false);
  TMemoryStream wmf;
  m.SaveToStream(wmf);
  ASSERT_GE(wmf.Size(), 22);
  // A placeable Windows metafile starts with the 0x9AC6CDD7 key and has a 22-byte header, so the
  // file is at least that long.
  EXPECT_EQ(qFromLittleEndian<quint32>(wmf.Bytes().constData()), 0x9AC6CDD7u);
}

// ---- Enumerator --------------------------------------------------------------------------------

QByteArray Recorded(const QByteArray& records) {
  TMetafile m;
  m.SetWidth(100);
  m.SetHeight(100);
  m.SetRecords({}, records);
  return m.Data();
}

TEST(EmfEnumerator, FollowsTheSelectedFontThroughCreatedAndStockObjects) {
  QByteArray r;
  const TLogFontW arial = test::SampleFont(QStringLiteral("Arial"), -13, 700);
  EmfAppendExtCreateFontIndirectW(r, 1, arial);
  EmfAppendSelectObject(r, 1);
  EmfAppendSetTextColor(r, clRed);
  EmfAppendSelectObject(r, DEFAULT_GUI_FONT);
  TEmfEnumerator e(Recorded(r));
  QVector<QString> faces;
  QVector<quint32> indexes;
  e.Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator& en) {
    if (rec.Type() == EMR_SELECTOBJECT) {
      faces.append(en.State().Font.Font.FaceNameString());
      indexes.append(en.State().FontIndex);
      if (en.State().FontIndex == 1) {
        EXPECT_EQ(en.State().Font.Font, arial);
        EXPECT_EQ(en.SelectedFontBytes(), arial.Bytes());
        // 92 bytes is the size of a LOGFONTW.
        EXPECT_EQ(en.SelectedFontBytes().size(), 92);
      }
    }
    return true;
  });
  EXPECT_EQ(faces, (QVector<QString>{QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")}));
  EXPECT_EQ(indexes, (QVector<quint32>{1, DEFAULT_GUI_FONT}));
  // After the stock DEFAULT_GUI_FONT is selected, its height of -11 is in force and the text
  // colour is kept.
  EXPECT_EQ(e.State().Font.Font.Height, -11);
  EXPECT_EQ(e.State().TextColor, clRed);
}

TEST(EmfEnumerator, SaveAndRestoreBringBackTheState) {
  QByteArray r;
  EmfAppendCreatePen(r, 1, TLogPen{PS_DASH, {3, 0}, clBlue});
  EmfAppendSetTextColor(r, clRed);
  EmfAppendSaveDC(r);  // depth 1: red, black pen
  EmfAppendSetTextColor(r, clGreen);
  EmfAppendSelectObject(r, 1);
  EmfAppendMoveToEx(r, {5, 6});
  EmfAppendSaveDC(r);  // depth 2: green, blue pen
  EmfAppendSetTextColor(r, clYellow);
  EmfAppendSetBkMode(r, TRANSPARENT);
  EmfAppendRestoreDC(r, -1);
  EmfAppendGdiComment(r, "after first restore");
  EmfAppendSetTextColor(r, clAqua);
  EmfAppendSaveDC(r);
  // The save after the first restore brings the depth back to 2, so -2 returns to depth 0: red
  // text and the black pen.
  EmfAppendRestoreDC(r, -2);  // back past both saves to depth 0
  EmfAppendRestoreDC(r, -1);  // nothing left: ignored
  TEmfEnumerator e(Recorded(r));
  bool checked = false;
  e.Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator& en) {
    if (rec.Type() == EMR_GDICOMMENT) {
      // The first restore has returned to the second save: green, pen 1 with its blue colour, the
      // position (5,6), and the opaque mode, because TRANSPARENT was set only after that save.
      EXPECT_EQ(en.State().TextColor, clGreen);
      EXPECT_EQ(en.State().BkMode, OPAQUE);
      EXPECT_EQ(en.State().PenIndex, 1u);
      EXPECT_EQ(en.State().Pen.Pen.Color, clBlue);
      EXPECT_EQ(en.State().CurrentPosition, (TEmfPointL{5, 6}));
      EXPECT_EQ(en.SaveDepth(), 1);
      checked = true;
    }
    return true;
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(e.State().TextColor, clRed);
  EXPECT_EQ(e.State().PenIndex, BLACK_PEN);
  EXPECT_EQ(e.SaveDepth(), 0);
}

TEST(EmfEnumerator, DeepSavesStillPairWithTheirRestores) {
  QByteArray r;
  EmfAppendSetTextColor(r, clRed);
  EmfAppendSaveDC(r);
  EmfAppendSetTextColor(r, clBlue);
  // Saves past kMaxSaveDepth must still be counted, or the restores would pop the early saves too
  // soon and the comment would not see blue.
  for (int i = 0; i < TEmfEnumerator::kMaxSaveDepth + 10; ++i) EmfAppendSaveDC(r);
  for (int i = 0; i < TEmfEnumerator::kMaxSaveDepth + 10; ++i) EmfAppendRestoreDC(r);
  EmfAppendGdiComment(r, "x");
  EmfAppendRestoreDC(r);
  TEmfEnumerator e(Recorded(r));
  e.Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator& en) {
    if (rec.Type() == EMR_GDICOMMENT) {
      EXPECT_EQ(en.State().TextColor, clBlue);
    }
    return true;
  });
  EXPECT_EQ(e.State().TextColor, clRed);
}

TEST(EmfEnumerator, LineStartsAtThePositionBeforeIt) {
  QByteArray r;
  EmfAppendMoveToEx(r, {10, 20});
  EmfAppendLineTo(r, {30, 40});
  EmfAppendLineTo(r, {50, 60});
  TEmfEnumerator e(Recorded(r));
  QVector<TEmfPointL> starts;
  e.Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator& en) {
    if (rec.Type() == EMR_LINETO) {
      starts.append(rec.PositionBefore);
      // PositionBefore holds where each line starts, while the state already has its end point,
      // the point stored at offset 8 of the record.
      EXPECT_EQ(en.State().CurrentPosition, rec.View.PointL(8));
    }
    return true;
  });
  EXPECT_EQ(starts, (QVector<TEmfPointL>{{10, 20}, {30, 40}}));
}

TEST(EmfEnumerator, CallbackCanStopAndChooseWhatToPlay) {
  QByteArray r;
  EmfAppendExtCreateFontIndirectW(r, 1, test::SampleFont(QStringLiteral("Arial"), -13, 400));
  EmfAppendSelectObject(r, 1);
  EmfAppendSetTextColor(r, clRed);
  EmfAppendSetBkColor(r, clBlue);
  TEmfEnumerator e(Recorded(r));
  int seen = 0;
  // Returning false stops the walk, and Enumerate then returns false.
  EXPECT_FALSE(e.Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator&) {
    ++seen;
    return rec.Type() != EMR_SETTEXTCOLOR;
  }));
  EXPECT_EQ(seen, 4);  // header, create, select, text colour
  // With auto-play on, the record that stopped the walk has still been played.
  EXPECT_EQ(e.State().TextColor, clRed);

  // Without auto-play the callback sees the state before the record and plays what it wants:
  // here object records only, as the export interpreter does.
  e.SetAutoPlay(false);
  EXPECT_TRUE(e.Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator& en) {
    if (rec.Type() == EMR_SELECTOBJECT) {
      EXPECT_EQ(en.State().FontIndex, SYSTEM_FONT);
      // Without auto-play a record changes the state only once it is played; playing it again
      // leaves the state as it is.
      en.PlayRecord(rec);
      en.PlayRecord(rec);  // a second play does nothing
      EXPECT_EQ(en.State().FontIndex, 1u);
    }
    if (rec.Type() == EMR_EXTCREATEFONTINDIRECTW) en.PlayRecord(rec);
    return true;
  }));
  EXPECT_EQ(e.State().FontIndex, 1u);
  // A new Enumerate starts from the default state, so the red from the first walk is gone and the
  // unplayed text colour stays 0.
  EXPECT_EQ(e.State().TextColor, 0);  // never played
}

TEST(EmfEnumerator, DeletingTheSelectedObjectKeepsTheSelection) {
  QByteArray r;
  EmfAppendCreateBrushIndirect(r, 1, TLogBrush{BS_HATCHED, clRed, HS_CROSS});
  EmfAppendSelectObject(r, 1);
  EmfAppendDeleteObject(r, 1);
  // Selecting an empty entry is ignored, so the brush copied at the first selection stays in force
  // after the object is deleted.
  EmfAppendSelectObject(r, 1);  // an empty entry selects nothing
  TEmfEnumerator e(Recorded(r));
  e.Enumerate({});
  EXPECT_EQ(e.Object(1), nullptr);
  EXPECT_EQ(e.State().Brush.Brush, (TLogBrush{BS_HATCHED, clRed, HS_CROSS}));
}

TEST(EmfEnumerator, StockObjects) {
  ASSERT_NE(TEmfEnumerator::StockObject(WHITE_BRUSH), nullptr);
  EXPECT_EQ(TEmfEnumerator::StockObject(WHITE_BRUSH)->Brush.Color, clWhite);
  EXPECT_EQ(TEmfEnumerator::StockObject(NULL_BRUSH)->Brush.Style, BS_NULL);
  EXPECT_EQ(TEmfEnumerator::StockObject(NULL_PEN)->Pen.Style, PS_NULL);
  EXPECT_EQ(TEmfEnumerator::StockObject(BLACK_PEN)->Kind, TEmfObject::okPen);
  EXPECT_EQ(TEmfEnumerator::StockObject(SYSTEM_FONT)->Kind, TEmfObject::okFont);
  EXPECT_EQ(TEmfEnumerator::StockObject(DEFAULT_PALETTE)->Kind, TEmfObject::okPalette);
  // Indexes outside the stock table, and any index without the high bit such as 1, give null.
  EXPECT_EQ(TEmfEnumerator::StockObject(0x80000009), nullptr);
  EXPECT_EQ(TEmfEnumerator::StockObject(0x80000014), nullptr);
  EXPECT_EQ(TEmfEnumerator::StockObject(1), nullptr);
}

TEST(EmfEnumerator, WalksTheSamplePage) {
  TMetafile m;
  test::MakeSample(m);
  TEmfEnumerator e(m);
  QStringList texts;
  int pictures = 0;
  e.Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator& en) {
    if (rec.Type() == EMR_EXTTEXTOUTW) {
      texts.append(TEmrExtTextOut::Read(rec.View).Text);
      EXPECT_EQ(en.State().Font.Font.Weight, 700);
      EXPECT_EQ(en.State().TextColor, 0x0000C0);
      EXPECT_EQ(en.State().BkMode, TRANSPARENT);
    }
    if (rec.Type() == EMR_RECTANGLE) {
      EXPECT_EQ(en.State().Brush.Brush.Color, 0x00FFFF);
    }
    if (rec.Type() == EMR_STRETCHDIBITS) ++pictures;
    return true;
  });
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Hello EMF"), QStringLiteral("Second line")}));
  EXPECT_EQ(pictures, 1);
  // The sample deletes every object it created, so entry 1 is empty after the walk.
  EXPECT_EQ(e.Object(1), nullptr);  // all deleted at the end
}

}  // namespace
}  // namespace lxr
