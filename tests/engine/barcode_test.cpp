// Barcodes: the element sequence of each symbology (guards, check digits, rejected text), the
// bars drawn for it horizontally and vertically, the designer keeping bars inside the object,
// the text taken from a field, streaming and registration; and an outside decoder reading what
// a bitmap shows.
#include "engine/barcode.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "engine/report.h"
#include "platform/core/filer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/emf_enumerator.h"
#include "tests/engine/control_fixture.h"
#include "tests/engine/report_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

// The filled rectangles of a metafile, in order.
std::vector<TEmfRectL> Bars(const TMetafile& metafile) {
  std::vector<TEmfRectL> out;
  TEmfEnumerator e(metafile);
  e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& en) {
    if (r.Type() == EMR_RECTANGLE && en.State().Brush.Brush.Style != BS_NULL)
      out.push_back(r.View.RectL(8));
    return true;
  });
  return out;
}

class BarCode : public ControlFixture {
 protected:
  TLXBarCode* Code(TBarCodeType type, const QString& value, int width = 300, int height = 40) {
    auto* code = Add<TLXBarCode>();
    code->SetBounds(0, 0, width, height);
    code->Frame()->SetFrameType(TLXFrameType{});
    code->SetBarCodeType(type);
    code->SetValue(value);
    return code;
  }
  std::vector<TEmfRectL> Drawn(TLXBarCode* code) {
    TMetafile m;
    RecordInto(m, 1000, 1000, [&](TCanvas& canvas) {
      TRect r = code->BoundsRect();
      code->Draw(canvas, r, 0, 0);
    });
    return Bars(m);
  }
};

int CountOf(const QString& s, QChar c) {
  return int(s.count(c));
}

TEST_F(BarCode, Code39FramesTheTextInStarsWithAGapAfterEachCharacter) {
  const QString s = TLXBarCode::Elements(bcCode39, QStringLiteral("A"));
  ASSERT_EQ(s.size(), 30);
  // "*": narrow, wide, narrow, narrow, wide, narrow, wide, narrow, narrow, then the gap.
  EXPECT_EQ(s.left(10), QStringLiteral("0301212101"));
  EXPECT_EQ(s.mid(20), s.left(10));
  // "A": wide bar, narrow space, narrow, narrow, narrow, wide space, narrow, narrow, wide bar.
  EXPECT_EQ(s.mid(10, 10), QStringLiteral("2101030121"));
  // Every character has three wide elements.
  for (QChar c : QStringLiteral(" $%*+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    const QString one = TLXBarCode::Elements(bcCode39, QString(c)).mid(10, 9);
    EXPECT_EQ(CountOf(one, u'2') + CountOf(one, u'3'), 3) << QString(c).toStdString();
  }
  // A character outside the table leaves nothing, not even its gap; empty text draws nothing.
  EXPECT_EQ(TLXBarCode::Elements(bcCode39, QStringLiteral("A#")), s);
  EXPECT_TRUE(TLXBarCode::Elements(bcCode39, QString()).isEmpty());
}

TEST_F(BarCode, CodeBytesAndPositionsOfTheTables) {
  struct Case {
    TBarCodeType type;
    char c;
    int code, index;
  } cases[] = {
      {bcCode39, ' ', 0x62, 0},
      {bcCode39, '0', 0x1A, 8},
      {bcCode39, 'A', 0x84, 18},
      {bcCode39, '*', 0x4A, 3},
      {bcCode39, 'a', 0, -1},
      {bcInterleaved2of5, '0', 0x30, 0},
      {bcInterleaved2of5, '1', 0x88, 1},
      {bcInterleaved2of5, '9', 0x50, 9},
      {bcPostnet, '0', 0x03, 0},
      {bcPostnet, '1', 0x18, 1},
      {bcPostnet, '9', 0x05, 9},
      {bcUPCA, '0', 0x0D, 0},
      {bcUPCA, '1', 0x19, 1},
      {bcUPCA, '9', 0x0B, 9},
      {bcUPCA, 'X', 0, -1},
  };
  for (const Case& c : cases) {
    int index = 99;
    EXPECT_EQ(TLXBarCode::FindCode(QLatin1Char(c.c), c.type, index), c.code) << c.c;
    EXPECT_EQ(index, c.index) << c.c;
  }
}

TEST_F(BarCode, Interleaved2of5PadsAnOddCountAndRejectsOtherCharacters) {
  const QString s = TLXBarCode::Elements(bcInterleaved2of5, QStringLiteral("123"));
  EXPECT_EQ(s, TLXBarCode::Elements(bcInterleaved2of5, QStringLiteral("0123")));
  // Start, two pairs of ten elements, stop; 0 (nnwwn) bars interleaved with 1 (wnnnw) spaces.
  ASSERT_EQ(s.size(), 4 + 20 + 3);
  EXPECT_EQ(s.left(14), QStringLiteral("0101") + QStringLiteral("0301212103"));
  EXPECT_TRUE(s.endsWith(QStringLiteral("210")));
  EXPECT_TRUE(TLXBarCode::Elements(bcInterleaved2of5, QStringLiteral("12A")).isEmpty());
  EXPECT_TRUE(TLXBarCode::Elements(bcInterleaved2of5, QString()).isEmpty());
}

TEST_F(BarCode, PostnetAddsFrameBarsAndTheCheckDigit) {
  const QString s = TLXBarCode::Elements(bcPostnet, QStringLiteral("00000-0000"));
  // Frame and space, ten digits (nine and the check digit 0) of five bars and spaces, frame.
  ASSERT_EQ(s.size(), 2 + 10 * 10 + 1);
  EXPECT_EQ(CountOf(s, u'0') + CountOf(s, u'1'), 52);
  EXPECT_EQ(s.left(12), QStringLiteral("12") + QStringLiteral("1212020202"));
  // 1 + 2 + 3 = 6: the check digit is 4 (01001: half, full, half, half, full).
  const QString t = TLXBarCode::Elements(bcPostnet, QStringLiteral("1/2-3"));
  EXPECT_EQ(t.mid(2 + 30, 10), QStringLiteral("0212020212"));
  EXPECT_TRUE(TLXBarCode::Elements(bcPostnet, QStringLiteral("12 3")).isEmpty());
}

TEST_F(BarCode, UpcaAppendsTheCheckDigitAndNeedsElevenCharacters) {
  // 03600029145: 3 * (0+6+0+2+1+5) + (3+0+0+9+4) = 58, check digit 2.
  const QString s = TLXBarCode::Elements(bcUPCA, QStringLiteral("03600029145"));
  ASSERT_EQ(s.size(), 3 + 6 * 7 + 5 + 6 * 7 + 3);
  QString right;  // the right half holds the complement of the left-hand codes, "2" last
  for (int e = 6; e >= 0; --e) right += QLatin1Char((0x13 >> e) & 1 ? '1' : '0');
  EXPECT_EQ(s.mid(s.size() - 3 - 7, 7), right);
  EXPECT_EQ(s.mid(3 + 42, 5), QStringLiteral("10101"));
  EXPECT_TRUE(TLXBarCode::Elements(bcUPCA, QStringLiteral("0360002914")).isEmpty());
  // A character that is no digit: seven spaces on the left, seven bars on the right.
  const QString x = TLXBarCode::Elements(bcUPCA, QStringLiteral("X3600029145"));
  EXPECT_EQ(x.mid(3, 7), QStringLiteral("1111111"));
}

TEST_F(BarCode, DrawsBarsFromTheTopLeftAndShortPostnetBarsAtTheBottom) {
  // The object at (10, 20), 300 x 50, inside a frame of 1: the bars are 48 long.
  auto* code = Code(bcPostnet, QStringLiteral("0"), 300, 50);
  code->SetLeft(10);
  code->SetTop(20);
  auto bars = Drawn(code);
  // Frame, 0 (full, full, half, half, half), check digit 0, frame; a half bar is 19 of 48 at
  // the bottom.
  ASSERT_EQ(bars.size(), 12u);
  EXPECT_EQ(bars[0], (TEmfRectL{11, 21, 12, 69}));
  EXPECT_EQ(bars[1], (TEmfRectL{13, 21, 14, 69}));
  EXPECT_EQ(bars[3], (TEmfRectL{17, 50, 18, 69}));
  EXPECT_EQ(bars[11], (TEmfRectL{33, 21, 34, 69}));

  code->SetVertical(true);
  bars = Drawn(code);
  ASSERT_EQ(bars.size(), 12u);
  EXPECT_EQ(bars[0], (TEmfRectL{11, 21, 309, 22}));
  // A short bar runs 60 percent (179 of 298) of the width from the left edge.
  EXPECT_EQ(bars[3], (TEmfRectL{11, 27, 190, 28}));
}

TEST_F(BarCode, WideAndNarrowWidthsAndTheBarColourOfTheFrame) {
  auto* code = Code(bcCode39, QStringLiteral("a"));
  code->SetNarrowWidth(2);
  code->SetWideWidth(5);
  code->Frame()->SetColor(clRed);
  TMetafile m;
  RecordInto(m, 1000, 1000, [&](TCanvas& canvas) {
    TRect r = code->BoundsRect();
    code->Draw(canvas, r, 0, 0);
  });
  const auto bars = Bars(m);
  // Three characters of five bars; "*" starts narrow bar, wide space, narrow bar.
  ASSERT_EQ(bars.size(), 15u);
  EXPECT_EQ(bars[0], (TEmfRectL{1, 1, 3, 39}));
  EXPECT_EQ(bars[1], (TEmfRectL{8, 1, 10, 39}));
  // Lower case is drawn as upper case: "A" starts with a wide bar after the first gap.
  const int start = 1 + 2 * 6 + 5 * 3 + 2;  // "*" is six narrow and three wide, then a gap
  EXPECT_EQ(bars[5], (TEmfRectL{start, 1, start + 5, 39}));
  for (TColor colour : FillColours(m)) EXPECT_EQ(colour, clRed);
}

TEST_F(BarCode, TheDesignerKeepsBarsInsideTheObjectAndAPageDoesNot) {
  auto* code = Code(bcInterleaved2of5, QStringLiteral("1234567890"), 60, 30);
  const size_t all = Drawn(code).size();
  EXPECT_EQ(all, size_t(2 + 25 + 2));
  // The same object drawn on pixels: bars past the right edge are left out.
  TBitmap bitmap;
  bitmap.SetSize(200, 60);
  TRect r = code->BoundsRect();
  code->Draw(*bitmap.Canvas(), r, 0, 0);
  const QImage& image = bitmap.Image();
  EXPECT_EQ(QColor(image.pixel(1, 10)), QColor(Qt::black));
  for (int x = 60; x < 200; ++x) EXPECT_NE(QColor(image.pixel(x, 10)), QColor(Qt::black)) << x;
}

TEST_F(BarCode, TheTextComesFromTheFieldTheExpressionNames) {
  auto* code = Code(bcCode39, QStringLiteral("X1"));
  code->SetExpression(QStringLiteral("Orders.Name"));
  EXPECT_EQ(code->GetBarCode(), QStringLiteral("ANNA"));
  code->SetExpression(QStringLiteral("Orders.Missing"));
  EXPECT_EQ(code->GetBarCode(), QString());
  EXPECT_TRUE(Drawn(code).empty());
  code->SetExpression(QStringLiteral("Nowhere.Name"));
  EXPECT_EQ(code->GetBarCode(), QString());
  code->SetExpression(QString());
  EXPECT_EQ(code->GetBarCode(), QStringLiteral("X1"));
}

TEST_F(BarCode, DefaultsAndTheDisplayNameFollowingValueAndExpression) {
  TLXBarCode code(nullptr);
  EXPECT_EQ(code.BarCodeType(), bcPostnet);
  EXPECT_EQ(code.NarrowWidth(), 1);
  EXPECT_EQ(code.WideWidth(), 3);
  EXPECT_FALSE(code.Vertical());
  EXPECT_EQ(code.Value(), QStringLiteral("00000-0000"));
  EXPECT_EQ(code.DisplayName(), QStringLiteral("BarCode"));
  code.SetDisplayName(QStringLiteral("00000-0000"));
  code.SetValue(QStringLiteral("12345"));
  EXPECT_EQ(code.DisplayName(), QStringLiteral("12345"));
  code.SetDisplayName(QStringLiteral("Zip"));
  code.SetValue(QStringLiteral("6"));
  EXPECT_EQ(code.DisplayName(), QStringLiteral("Zip"));
  code.SetExpression(QStringLiteral("Orders.Name"));
  EXPECT_EQ(code.DisplayName(), QStringLiteral("Zip"));
}

TEST_F(BarCode, IsWrittenWithItsPropertiesAndReadBack) {
  auto* code = Code(bcUPCA, QStringLiteral("03600029145"));
  code->SetName(QStringLiteral("BarCode1"));
  code->SetVertical(true);
  code->SetWideWidth(4);
  const QByteArray text = ComponentToText(code);
  for (const char* expected : {"BarCodeType = bcUPCA", "Value = '03600029145'", "Vertical = True",
                               "NarrowWidth = 1", "WideWidth = 4"})
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  TLXBarCode copy(nullptr);
  ReadComponentText(text, &copy);
  EXPECT_EQ(copy.BarCodeType(), bcUPCA);
  EXPECT_EQ(copy.Value(), QStringLiteral("03600029145"));
  EXPECT_TRUE(copy.Vertical());
  EXPECT_EQ(copy.WideWidth(), 4);
  EXPECT_EQ(ComponentToText(&copy), text);
  // The defaults are stored too.
  TLXBarCode fresh(nullptr);
  fresh.SetName(QStringLiteral("BarCode2"));
  const QByteArray freshText = ComponentToText(&fresh);
  EXPECT_TRUE(freshText.contains("BarCodeType = bcPostnet")) << freshText.toStdString();
  EXPECT_TRUE(freshText.contains("Vertical = False"));
  EXPECT_TRUE(freshText.contains("NarrowWidth = 1"));
}

TEST(BarCodeClass, IsRegisteredAfterTheShapes) {
  const std::vector<TLXRRegisterControl>* list = LXRControls();
  ASSERT_NE(list, nullptr);
  const auto barcode = std::find_if(list->begin(), list->end(), [](const TLXRRegisterControl& e) {
    return e.ControlClassName == QStringLiteral("TLXBarCode");
  });
  ASSERT_NE(barcode, list->end());
  ASSERT_NE(barcode, list->begin());
  EXPECT_EQ(barcode->HintIndex, 1918);
  EXPECT_EQ(std::prev(barcode)->ControlClassName, QStringLiteral("TLXREllipse"));
  EXPECT_NE(GetClass(QStringLiteral("TLXBarCode")), nullptr);
}

// What an outside decoder reads from the bars drawn on a white bitmap with quiet zones.
QString Decoded(TLXBarCode* code) {
  TBitmap bitmap;
  bitmap.SetSize(code->Left() + code->Width() + 40, code->Top() + code->Height() + 40);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
  TRect r = code->BoundsRect();
  code->Draw(*bitmap.Canvas(), r, 0, 0);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  EXPECT_TRUE(bitmap.Image().save(file));
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  zbar.waitForFinished(30000);
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST_F(BarCode, AnOutsideDecoderReadsWhatIsDrawn) {
  if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
    FAIL() << "zbarimg is not installed";
  struct Case {
    TBarCodeType type;
    const char* value;
    QStringList accepted;
  } cases[] = {
      {bcCode39, "lxr-42 $/.+%", {QStringLiteral("LXR-42 $/.+%")}},
      {bcInterleaved2of5, "1234567890", {QStringLiteral("1234567890")}},
      {bcInterleaved2of5, "12345", {QStringLiteral("012345")}},
      // Decoders report UPC-A with its check digit, some as EAN-13 with a leading zero.
      {bcUPCA, "03600029145", {QStringLiteral("036000291452"), QStringLiteral("0036000291452")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto* code = Code(c.type, QString::fromLatin1(c.value), 900, 80);
    code->SetBounds(40, 40, 900, 80);
    code->SetNarrowWidth(3);
    code->SetWideWidth(8);
    const QString read = Decoded(code);
    EXPECT_TRUE(c.accepted.contains(read)) << read.toStdString();
  }
}

// On a page the bars are framed by a picture group whose bounds are theirs, horizontal and
// vertical; the bars themselves are the same records as before, so every reader that skips
// comments draws the page unchanged.
TEST_F(BarCode, APageMarksTheBarsAsOnePicture) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    auto* code = Code(bcInterleaved2of5, QStringLiteral("1234567890"), 60, 30);
    code->SetBounds(10, 20, 60, 30);
    code->SetVertical(vertical);
    TMetafile m;
    RecordInto(m, 1000, 1000, [&](TCanvas& canvas) {
      TRect r = code->BoundsRect();
      code->Draw(canvas, r, 0, 0);
    });
    std::vector<quint32> kinds;
    std::optional<TEmfRectL> group;
    int ends = 0;
    TEmfEnumerator e(m);
    e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
      if (r.Type() == EMR_GDICOMMENT) {
        const QByteArrayView data = r.View.Slice(12, r.View.U32(8));
        if (const auto bounds = ReadPictureGroupBegin(data)) {
          EXPECT_FALSE(group.has_value());
          group = bounds;
        }
        ends += IsPictureGroupEnd(data);
      }
      if (r.Type() == EMR_GDICOMMENT || r.Type() == EMR_RECTANGLE) kinds.push_back(r.Type());
      return true;
    });
    const std::vector<TEmfRectL> bars = Bars(m);
    ASSERT_EQ(bars.size(), size_t(2 + 25 + 2));
    // Begin, the bars, end.
    ASSERT_EQ(kinds.size(), bars.size() + 2);
    EXPECT_EQ(kinds.front(), EMR_GDICOMMENT);
    EXPECT_EQ(kinds.back(), EMR_GDICOMMENT);
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(group.has_value());
    TEmfRectL all = bars.front();
    for (const TEmfRectL& b : bars)
      all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
             std::max(all.bottom, b.bottom)};
    EXPECT_EQ(*group, (TEmfRectL{all.left, all.top, all.right - 1, all.bottom - 1}));
  }
  // Foreign comments are no groups.
  EXPECT_FALSE(ReadPictureGroupBegin(QByteArrayView("GDIC\x02\0\0\0", 8)).has_value());
  EXPECT_FALSE(IsPictureGroupEnd(QByteArrayView("free", 4)));
  QByteArray other = PictureGroupBegin(Rect(0, 0, 10, 10));
  other[other.size() - 4] = 'X';  // another name
  EXPECT_FALSE(ReadPictureGroupBegin(other).has_value());
  EXPECT_EQ(ReadPictureGroupBegin(PictureGroupBegin(Rect(1, 2, 10, 20))),
            (std::optional<TEmfRectL>(TEmfRectL{1, 2, 9, 19})));
}

// On a page every bar prints, also those past the object's right edge.
class BarCodeInABand : public ReportFixture {};

TEST_F(BarCodeInABand, PrintsEveryBarOnThePage) {
  Report->DeleteAllBands();
  TLXRBand* detail = Band(btDetail, 60);
  OpenPage();
  auto* code = Add<TLXBarCode>(detail);
  code->SetBounds(10, 5, 40, 20);
  code->Frame()->SetFrameType(TLXFrameType{});
  code->SetBarCodeType(bcInterleaved2of5);
  code->SetValue(QStringLiteral("1234567890"));
  detail->PrintBand(100, 160, 0);
  Report->EndDoc();
  const auto bars = Bars(*Report->GetPage(0, 0)->Data());
  // Start, five pairs of five bars, stop; the last ends far right of the 40 wide object.
  ASSERT_EQ(bars.size(), size_t(2 + 25 + 2));
  EXPECT_GT(bars.back().right, 10 + 40 + 7);
  EXPECT_EQ(bars.front().top, 106);
}

}  // namespace
}  // namespace lxr::test
