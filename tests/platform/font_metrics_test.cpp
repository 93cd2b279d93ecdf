#include "platform/graphics/font_metrics.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/propaccess.h"
#include "platform/graphics/font.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// More fonts than the recently used ones kept aside, asked for in turn: each request answers the
// metrics of its own font, the same object every time.
TEST(FontMetricsCache, FontsAskedForInTurnKeepTheirOwnMetrics) {
  struct Request {
    const char* name;
    int height;
    TFontStyles style;
    const char* face;
  };
  const Request requests[] = {
      {"Arial", -12, {}, "Liberation Sans"},
      {"Arial", -12, {fsBold}, "Liberation Sans"},
      {"Arial", -12, {fsItalic}, "Liberation Sans"},
      {"Arial", -13, {}, "Liberation Sans"},
      {"arial", -12, {}, "Liberation Sans"},
      {"Times New Roman", -12, {}, "Liberation Serif"},
      {"Courier New", -12, {}, "Liberation Mono"},
      {"Verdana", -12, {}, "DejaVu Sans"},
      {"Arial", 16, {}, "Liberation Sans"},
      {"Tahoma", -12, {fsBold}, "DejaVu Sans Condensed"},
      {"Arial", 0, {}, "Liberation Sans"},
  };
  std::vector<std::shared_ptr<const TFontMetrics>> first;
  for (const Request& r : requests)
    first.push_back(TFontMetrics::Get(QString::fromLatin1(r.name), r.height, r.style));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < std::size(requests); ++i) {
      const Request& r = requests[i];
      const auto m = TFontMetrics::Get(QString::fromLatin1(r.name), r.height, r.style);
      EXPECT_EQ(m, first[i]) << r.name << " " << r.height;
      EXPECT_EQ(m->Face(), QString::fromLatin1(r.face));
      EXPECT_EQ(m->Bold(), r.style.Contains(fsBold));
      EXPECT_EQ(m->Italic(), r.style.Contains(fsItalic));
    }
  }
  EXPECT_NE(first[0], first[3]);  // another height
  EXPECT_EQ(first[0], first[4]);  // the same face under another spelling
  EXPECT_EQ(first[10], TFontMetrics::Get(QStringLiteral("Arial"), -11, {}));  // the default
}

// Like the setters, assigning an equal font tells nobody; any difference does.
TEST(Font, AnAssignThatChangesNothingNotifiesNobody) {
  TFont source;
  source.SetName(QStringLiteral("Arial"));
  source.SetSize(9);
  TFont font;
  font.Assign(&source);
  int changes = 0;
  font.OnChange = [&](TObject*) { ++changes; };
  font.Assign(&source);
  EXPECT_EQ(changes, 0);
  const std::function<void(TFont&)> edits[] = {
      [](TFont& f) { f.SetName(QStringLiteral("Courier New")); },
      [](TFont& f) { f.SetSize(10); },
      [](TFont& f) { f.SetStyle(TFontStyles{fsBold}); },
      [](TFont& f) { f.SetColor(clRed); },
      [](TFont& f) { f.SetEscapement(900); },
  };
  for (const auto& edit : edits) {
    TFont other;
    other.Assign(&source);
    edit(other);
    changes = 0;
    font.Assign(&other);
    EXPECT_EQ(changes, 1);
    font.Assign(&source);
    EXPECT_EQ(font.Height(), source.Height());
    EXPECT_EQ(font.Name(), source.Name());
  }
}

TEST(FontSubstitution, MapsFamiliesToInstalledFaces) {
  const struct {
    const char* Name;
    const char* Face;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {" Arial ", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Small Fonts", "Liberation Sans"},
      {"Tahoma", "DejaVu Sans Condensed"},
      {"Verdana", "DejaVu Sans"},
      {"DejaVu Serif", "DejaVu Serif"},
      {"Liberation Mono", "Liberation Mono"},
      {"Wingdings", "Liberation Sans"},
      {"", "Liberation Sans"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SubstituteFontFamily(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Face)) << c.Name;
}

TEST(FontSubstitution, EveryStandInFaceIsInstalledInEveryStyle) {
  for (const char* name : {"Arial", "Times New Roman", "Courier New", "Tahoma", "Verdana"}) {
    for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsItalic},
                              TFontStyles{fsBold, fsItalic}}) {
      auto m = TFontMetrics::Get(QString::fromLatin1(name), -13, style);
      // The file fontconfig found is really the face, not a fallback.
      EXPECT_TRUE(m->File().FamilyName().startsWith(m->Face())) << name;
      EXPECT_EQ(m->File().WeightClass() >= 600, style.Contains(fsBold)) << name;
      EXPECT_EQ(m->File().ItalicAngle() != 0, style.Contains(fsItalic)) << name;
    }
  }
}

TEST(FontSubstitution, AFaceThatIsNotInstalledIsRefusedNotReplaced) {
  // fontconfig answers every query with some face; another face than the one asked for would
  // measure the report differently on each machine.
  try {
    TFontFile::ForFace(QStringLiteral("No Such Face Anywhere"), false, false);
    FAIL() << "a stand-in face was taken";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"No Such Face Anywhere\" is not installed")))
        << e.Message().toStdString();
  }
  // The faces asked for in another case are the same face, found once.
  EXPECT_EQ(TFontFile::ForFace(QStringLiteral("liberation serif"), true, false),
            TFontFile::ForFace(QStringLiteral("Liberation Serif"), true, false));
  EXPECT_NE(TFontFile::ForFace(QStringLiteral("Liberation Serif"), true, false),
            TFontFile::ForFace(QStringLiteral("Liberation Serif"), false, false));
}

// Liberation Sans: 2048 units per em, Windows ascent 1854 and descent 434, line gap 67,
// average width 1187, widest advance 2740.
TEST(FontMetrics, LiberationSansValuesAreFixed) {
  const struct {
    int Height, Ascent, Descent, CellHeight, Internal, External, Average, Max;
  } cases[] = {
      {-11, 10, 2, 12, 1, 0, 6, 15},   // 8 points
      {-13, 12, 3, 15, 2, 0, 8, 17},   // 10 points
      {-16, 14, 3, 17, 1, 1, 9, 21},   // 12 points
      {-21, 19, 4, 23, 2, 1, 12, 28},  // 16 points
      {-27, 24, 6, 30, 3, 1, 16, 36},  // 20 points
      {20, 16, 4, 20, 2, 1, 10, 24},   // a cell height is met exactly
  };
  for (const auto& c : cases) {
    auto m = TFontMetrics::Get(QStringLiteral("Arial"), c.Height, {});
    SCOPED_TRACE(c.Height);
    EXPECT_EQ(m->Face(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(m->Ascent(), c.Ascent);
    EXPECT_EQ(m->Descent(), c.Descent);
    EXPECT_EQ(m->Height(), c.CellHeight);
    EXPECT_EQ(m->InternalLeading(), c.Internal);
    EXPECT_EQ(m->ExternalLeading(), c.External);
    EXPECT_EQ(m->AveCharWidth(), c.Average);
    EXPECT_EQ(m->MaxCharWidth(), c.Max);
  }
}

TEST(FontMetrics, AdvancesAreRoundedDesignWidths) {
  auto m = TFontMetrics::Get(QStringLiteral("Arial"), -16, {});
  const TFontFile& f = m->File();
  EXPECT_EQ(f.GlyphAdvance(f.GlyphIndex(U'A')), 1366);
  EXPECT_EQ(m->CharWidth(U'A'), 11);  // 10.67
  EXPECT_EQ(m->CharWidth(U'i'), 4);   // 455 units: 3.55
  EXPECT_EQ(m->CharWidth(U' '), 4);   // 569 units: 4.45
  EXPECT_EQ(m->CharWidth(U'Ж'), m->Scale(f.GlyphAdvance(f.GlyphIndex(U'Ж'))));
  EXPECT_NE(f.GlyphIndex(U'Ж'), 0);
  EXPECT_EQ(m->TextWidth(QStringLiteral("Hello, World")), 88);
  EXPECT_EQ(m->CharWidth(U'\t'), 0);
  EXPECT_EQ(m->CharWidth(U'\r'), 0);
}

TEST(FontMetrics, TextWidthIsTheSumOfAdvances) {
  auto m = TFontMetrics::Get(QStringLiteral("Times New Roman"), -15, {fsItalic});
  const QString texts[] = {QStringLiteral("The quick brown fox"),
                           QStringLiteral("Größe: 1 234,50 €"),
                           QStringLiteral("Съешь ещё этих булок"), QString()};
  for (const QString& t : texts) {
    int sum = 0;
    for (char32_t c : t.toUcs4()) sum += m->CharWidth(c);
    EXPECT_EQ(m->TextWidth(t), sum) << t.toStdString();
  }
  // A character outside the basic plane is one advance, not two halves.
  QString emoji = QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(m->TextWidth(emoji), m->CharWidth(U'\U0001F600'));
  // One no installed face has is as wide as the face's missing-glyph box.
  EXPECT_EQ(m->CharWidth(U'\U0010FFFD'), m->Scale(m->File().GlyphAdvance(0)));
}

TEST(FontMetrics, TheWidthOfALongTextInAHugeFontSaturates) {
  // Such fonts come from damaged pictures: the width is as wide as an int holds, never wraps.
  auto m = TFontMetrics::Get(QStringLiteral("Arial"), -kMaxFontHeight, {});
  ASSERT_GT(m->CharWidth(U'W'), 10000);
  EXPECT_EQ(m->TextWidth(QString(1 << 18, QLatin1Char('W'))), std::numeric_limits<int>::max());
}

// Heights from templates, pictures and computations are cut back to the tallest font where
// fonts and metrics are made, so nothing derived from them overflows.
TEST(FontMetrics, HeightsAreBoundedWhereverTheyComeFrom) {
  constexpr int kMax = kMaxFontHeight, kMaxInt = std::numeric_limits<int>::max(),
                kMinInt = std::numeric_limits<int>::min();
  const struct {
    int height;
    int bounded;
  } cases[] = {{kMaxInt, kMax},  {kMinInt, -kMax},   {-1000000000, -kMax}, {1000000000, kMax},
               {kMax + 1, kMax}, {-kMax - 1, -kMax}, {-kMax, -kMax},       {-12, -12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    const auto m = TFontMetrics::Get(QStringLiteral("Arial"), c.height, {});
    EXPECT_EQ(m, TFontMetrics::Get(QStringLiteral("Arial"), c.bounded, {}));
    EXPECT_GT(m->Height(), 0);
    EXPECT_LE(m->EmPixels(), kMax);
    TFont font;
    font.SetHeight(c.height);
    EXPECT_EQ(font.Height(), c.bounded);
  }
  TFont font;
  font.SetSize(kMaxInt);
  EXPECT_EQ(font.Height(), -kMax);
  font.SetSize(kMinInt);
  EXPECT_EQ(font.Height(), kMax);
  // Read from a stream or set by name, a height past the bound is an error naming it.
  for (const char* name : {"Height", "Size"}) {
    EXPECT_THROW(SetOrdProp(font, QString::fromLatin1(name), kMinInt), ERangeError) << name;
    EXPECT_THROW(SetOrdProp(font, QString::fromLatin1(name), int64_t(kMax) + 1), ERangeError);
  }
  SetOrdProp(font, QStringLiteral("Size"), 12);
  EXPECT_EQ(font.Height(), -16);
}

// A page of ever new sizes does not grow the process without end; metrics handed out stay valid.
TEST(FontMetricsCache, ManySizesKeepTheCacheBounded) {
  const auto kept = TFontMetrics::Get(QStringLiteral("Arial"), -7, {});
  for (int h = 1; h <= int(2 * TFontMetrics::kMaxCachedMetrics); ++h) {
    TFontMetrics::Get(QStringLiteral("Times New Roman"), -h, {});
    ASSERT_LE(TFontMetrics::CachedCount(), TFontMetrics::kMaxCachedMetrics) << h;
  }
  EXPECT_EQ(kept->Ascent(), TFontMetrics::Get(QStringLiteral("Arial"), -7, {})->Ascent());
  EXPECT_GT(kept->TextWidth(QStringLiteral("Kept")), 0);
}

TEST(FontMetrics, FollowsTheFontAndIsCached) {
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(12);
  auto a = TFontMetrics::Of(font);
  EXPECT_EQ(a, TFontMetrics::Get(QStringLiteral("arial"), -16, {}));
  // Underline and strike-out do not change the measure.
  EXPECT_EQ(a, TFontMetrics::Get(QStringLiteral("Arial"), -16, {fsUnderline, fsStrikeOut}));
  auto bold = TFontMetrics::Get(QStringLiteral("Arial"), -16, {fsBold});
  EXPECT_NE(a, bold);
  EXPECT_GT(bold->TextWidth(QStringLiteral("Width")), a->TextWidth(QStringLiteral("Width")));
  EXPECT_TRUE(bold->File().Path().contains(QStringLiteral("Bold")));
  // Height 0 takes the default size.
  EXPECT_EQ(TFontMetrics::Get(QStringLiteral("Arial"), 0, {}),
            TFontMetrics::Get(QStringLiteral("Arial"), -11, {}));
}

TEST(FontFile, GivesTheProgramTablesAndGlyphWidths) {
  const TFontFile& f = TFontMetrics::Get(QStringLiteral("Arial"), -11, {})->File();
  ASSERT_GE(f.Data().size(), 12);
  EXPECT_EQ(f.Data().left(4), QByteArray("\x00\x01\x00\x00", 4));
  QByteArray head = f.Table("head");
  ASSERT_EQ(head.size(), 54);
  EXPECT_EQ(head.mid(12, 4), QByteArray("\x5F\x0F\x3C\xF5", 4));  // the table's magic number
  EXPECT_TRUE(f.HasTable("OS/2"));
  EXPECT_TRUE(f.HasTable("cvt"));
  EXPECT_FALSE(f.HasTable("CFF "));
  EXPECT_TRUE(f.Table("zzzz").isEmpty());
  EXPECT_EQ(f.UnitsPerEm(), 2048);
  EXPECT_EQ(f.PostScriptName(), QStringLiteral("LiberationSans"));
  std::vector<int> widths = f.GlyphAdvances();
  ASSERT_EQ(int(widths.size()), f.GlyphCount());
  EXPECT_EQ(widths[f.GlyphIndex(U'A')], 1366);
  EXPECT_TRUE(TFontMetrics::Get(QStringLiteral("Courier New"), -11, {})->File().IsFixedPitch());
  EXPECT_LT(TFontMetrics::Get(QStringLiteral("Arial"), -11, {fsItalic})->File().ItalicAngle(), 0);
}

TEST(FontFile, RejectsDamagedPrograms) {
  QByteArray good = TFontMetrics::Get(QStringLiteral("Arial"), -11, {})->File().Data();
  EXPECT_THROW(TFontFile::FromData(QByteArray()), EFOpenError);
  EXPECT_THROW(TFontFile::FromData(QByteArray("OTTO\0\0\0\0", 8)), EFOpenError);
  for (int size : {4, 11, 12, 100, 400, 5000, int(good.size()) / 2})
    EXPECT_THROW(TFontFile::FromData(good.left(size)), EFOpenError) << size;
  // A table offset pointing past the end.
  QByteArray bad = good;
  bad[12 + 8] = char(0x7F);
  EXPECT_THROW(TFontFile::FromData(bad), EFOpenError);
  EXPECT_THROW(TFontFile::Load(QStringLiteral("/nonexistent/font.ttf")), EFOpenError);
  EXPECT_NO_THROW(TFontFile::FromData(good));
}

// A font without an OS/2 table (or with no average width in it) takes the width of 'x', which
// the character map must already give when the fallback is read.
TEST(FontFile, AverageWidthWithoutOS2IsTheWidthOfX) {
  QByteArray data = TFontMetrics::Get(QStringLiteral("Arial"), -11, {})->File().Data();
  const int tables = (uchar(data[4]) << 8) | uchar(data[5]);
  for (int i = 0; i < tables; ++i)
    if (data.mid(12 + 16 * i, 4) == "OS/2") data.replace(12 + 16 * i, 4, "OS/x");
  const auto f = TFontFile::FromData(data);
  ASSERT_FALSE(f->HasTable("OS/2"));
  const int x = f->GlyphAdvance(f->GlyphIndex(U'x'));
  ASSERT_NE(x, f->GlyphAdvance(0));
  EXPECT_EQ(f->AvgCharWidth(), x);
}

TEST(FontMetrics, QtFontsDrawWithTheSameFaceAndSize) {
  auto m = TFontMetrics::Get(QStringLiteral("Arial"), -16, {});
  QFont font = m->ToQFont({fsUnderline});
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_FALSE(font.kerning());
  EXPECT_TRUE(font.underline());
  EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));

  QRawFont raw = m->RawFont();
  ASSERT_TRUE(raw.isValid());
  EXPECT_DOUBLE_EQ(raw.pixelSize(), 16.0);
  quint32 glyph = quint32(m->File().GlyphIndex(U'A'));
  QPointF advance = raw.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0);
  EXPECT_NEAR(advance.x(), 1366 * 16 / 2048.0, 0.02);
}

TEST(FontMetrics, GlyphRunsSitAtTheIntegerAdvances) {
  auto m = TFontMetrics::Get(QStringLiteral("Arial"), -16, {});
  QRawFont raw = m->RawFont();
  QString text = QStringLiteral("Wi\tll");
  QGlyphRun run = m->GlyphRun(raw, text, 10, 30, {fsUnderline});
  // The tab has no glyph and no advance; the others follow each other by CharWidth.
  ASSERT_EQ(run.glyphIndexes().size(), 4);
  EXPECT_EQ(run.glyphIndexes()[0], quint32(m->File().GlyphIndex(U'W')));
  const QList<QPointF> pos = run.positions();
  EXPECT_EQ(pos[0], QPointF(10, 30));
  EXPECT_EQ(pos[1], QPointF(10 + m->CharWidth(U'W'), 30));
  EXPECT_EQ(pos[2], QPointF(10 + m->TextWidth(QStringLiteral("Wi")), 30));
  EXPECT_EQ(pos[3], QPointF(10 + m->TextWidth(QStringLiteral("Wil")), 30));
  EXPECT_TRUE(run.underline());

  // Drawn, the ink stays within the measured box.
  QImage image(200, 50, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.drawGlyphRun(QPointF(0, 0), m->GlyphRun(raw, QStringLiteral("Wall"), 10, 30));
  }
  int inkLeft = 200, inkRight = -1, inkTop = 50, inkBottom = -1;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 200; ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
      }
  ASSERT_GE(inkRight, 0);
  EXPECT_GE(inkLeft, 10);
  EXPECT_LT(inkRight, 10 + m->TextWidth(QStringLiteral("Wall")));
  EXPECT_GE(inkTop, 30 - m->Ascent());
  EXPECT_LT(inkBottom, 30 + m->Descent());
}

TEST(FontFile, DamagedBytesNeverReadOutsideTheProgram) {
  const QByteArray good = TFontMetrics::Get(QStringLiteral("Arial"), -11, {})->File().Data();
  const TFontFile& reference = TFontMetrics::Get(QStringLiteral("Arial"), -11, {})->File();
  // Damage the table directory and the tables the parser reads, at fixed places.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  int accepted = 0;
  for (int round = 0; round < 300; ++round) {
    QByteArray bad = good;
    for (int k = 0; k < 8; ++k) {
      int at = round % 2 ? int(next() % 400) : int(next() % bad.size());
      bad[at] = char(next() >> 16);
    }
    try {
      auto f = TFontFile::FromData(bad);
      ++accepted;
      for (char32_t c : {U'A', U'z', U' ', U'\u0416', U'\u20AC', U'\U0001F600'})
        EXPECT_LT(f->GlyphIndex(c), f->GlyphCount());
      for (int g : {0, 1, 36, f->GlyphCount() - 1, f->GlyphCount() + 5})
        EXPECT_GE(f->GlyphAdvance(g), 0);
    } catch (const EFOpenError&) {
    }
  }
  EXPECT_GT(accepted, 0);
  EXPECT_EQ(reference.GlyphIndex(U'A'), 36);
}

}  // namespace
}  // namespace lxr
