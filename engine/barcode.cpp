/*
 * Turns a text into a string of element codes for one of four barcode types, then draws those
 * elements as filled bars by moving a cursor across the object's rectangle. Element codes index
 * one of two tables that give each element's width, whether it is a bar and whether it is short.
 * When the canvas is a metafile page, the bars are first measured in a dry pass through the same
 * drawing path. The drawing is then wrapped in a pair of begin and end comment records, built and
 * recognised by the helpers here, so exports can treat the bars as one picture.
 */
#include "engine/barcode.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/report.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/data/dataset.h"
#include "platform/graphics/metafile_canvas.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXBarCode, TLXRControl)

namespace {

// Code 39: the first eight of the nine elements, most significant bit first (1 = wide); the
// ninth is wide when the eight hold only two wide elements.
constexpr char kCode39Chars[] = " $%*+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr quint8 kCode39Codes[] = {
    0x62, 0x54, 0x15, 0x4A, 0x45, 0x42, 0xC2, 0x51, 0x1A, 0x90, 0x30, 0xB0, 0x18, 0x98, 0x38,
    0x12, 0x92, 0x32, 0x84, 0x24, 0xA4, 0x0C, 0x8C, 0x2C, 0x06, 0x86, 0x26, 0x0E, 0x81, 0x21,
    0xA1, 0x09, 0x89, 0x29, 0x03, 0x83, 0x23, 0x0B, 0xC0, 0x60, 0xE0, 0x48, 0xC8, 0x68};
constexpr char kDigits[] = "0123456789";
// Interleaved 2 of 5: five elements in bits 7 to 3 (1 = wide).
constexpr quint8 kI25Codes[] = {0x30, 0x88, 0x48, 0xC0, 0x28, 0xA0, 0x60, 0x18, 0x90, 0x50};
// POSTNET: five bars in bits 0 to 4, bit 0 first (1 = full bar).
constexpr quint8 kPostnetCodes[] = {0x03, 0x18, 0x14, 0x0C, 0x12, 0x0A, 0x06, 0x11, 0x09, 0x05};
// UPC-A: the seven modules of the left-hand code in bits 6 to 0 (1 = bar).
constexpr quint8 kUpcCodes[] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};

// Counts the set bits by shifting right until nothing is left; for example 0b1010 gives 2.
int CountBits(quint8 b) {
  int n = 0;
  for (; b; b >>= 1) n += b & 1;
  return n;
}

// The public comments of the metafile format: an identifier, then the kind of comment.
constexpr quint32 kPublicComment = 0x43494447;  // "GDIC"
constexpr quint32 kBeginGroup = 2;
constexpr quint32 kEndGroup = 3;
constexpr qsizetype kNameChars = std::size(LXRPictureGroupName);  // with the closing zero

}  // namespace

// Record layout: identifier, kind, bounds with right and bottom made inclusive, name length in
// UTF-16 units counting the closing zero, then the name; bounds {10,20,50,80} are stored as
// {10,20,49,79}.
QByteArray PictureGroupBegin(const TRect& Bounds) {
  QByteArray data;
  TEmfWriter w(data);
  w.U32(kPublicComment);
  w.U32(kBeginGroup);
  w.RectL({Bounds.Left, Bounds.Top, Bounds.Right - 1, Bounds.Bottom - 1});
  w.U32(quint32(kNameChars));
  for (char16_t c : LXRPictureGroupName) w.U16(c);
  return data;
}

QByteArray PictureGroupEnd() {
  QByteArray data;
  TEmfWriter w(data);
  w.U32(kPublicComment);
  w.U32(kEndGroup);
  return data;
}

// Offsets follow PictureGroupBegin: identifier at 0, kind at 4, rectangle at 8, name length at 24,
// name at 28. Any short record or mismatch answers nullopt, and the rectangle comes back with its
// inclusive corner as stored.
std::optional<TEmfRectL> ReadPictureGroupBegin(QByteArrayView Data) {
  const TEmfRecordView v(Data, -1);
  const qint64 nameAt = 28;
  if (!v.Has(0, nameAt) || v.U32(0) != kPublicComment || v.U32(4) != kBeginGroup ||
      v.U32(24) != quint32(kNameChars) || !v.Has(nameAt, 2 * kNameChars))
    return std::nullopt;
  for (qsizetype i = 0; i < kNameChars; ++i)
    if (v.U16(nameAt + 2 * i) != LXRPictureGroupName[i]) return std::nullopt;
  return v.RectL(8);
}

bool IsPictureGroupEnd(QByteArrayView Data) {
  const TEmfRecordView v(Data, -1);
  return v.Has(0, 8) && v.U32(0) == kPublicComment && v.U32(4) == kEndGroup;
}

// Code 39 searches its own alphabet and every other type searches the digits, taking the table
// that matches the type. Index is the position found, which for digits is the digit's value; a
// character not found gives Index -1 and code 0.
quint8 TLXBarCode::FindCode(QChar C, TBarCodeType Type, int& Index) {
  const char* chars = Type == bcCode39 ? kCode39Chars : kDigits;
  const quint8* codes = Type == bcCode39            ? kCode39Codes
                        : Type == bcInterleaved2of5 ? kI25Codes
                        : Type == bcPostnet         ? kPostnetCodes
                                                    : kUpcCodes;
  for (int i = 0; chars[i]; ++i) {
    if (C == QLatin1Char(chars[i])) {
      Index = i;
      return codes[i];
    }
  }
  Index = -1;
  return 0;
}

// Answers one character per element: "0" narrow bar, "1" narrow space, "2" wide bar, "3" wide
// space; for POSTNET "0" short bar, "1" full bar, "2" space. Input that a type cannot take gives
// an empty string, so nothing is drawn.
QString TLXBarCode::Elements(TBarCodeType Type, const QString& Text) {
  QString s;
  int index = 0;
  auto digitsOnly = [&](const QString& t, const QString& extra) {
    for (QChar c : t)
      if (!(c >= u'0' && c <= u'9') && !extra.contains(c)) return false;
    return true;
  };
  switch (Type) {
    case bcCode39: {
      if (Text.isEmpty()) return s;
      // Text is framed by '*' start and stop characters, and characters outside the alphabet are
      // dropped. Each character gives nine elements alternating from a bar, then a narrow space
      // separates characters.
      for (QChar c : u'*' + Text + u'*') {
        const quint8 code = FindCode(c, Type, index);
        if (index < 0) continue;
        for (int e = 0; e < 9; ++e) {
          const bool wide = e < 8 ? (code >> (7 - e)) & 1 : CountBits(code) == 2;
          const bool bar = e % 2 == 0;
          s += QLatin1Char(bar ? (wide ? '2' : '0') : (wide ? '3' : '1'));
        }
        s += u'1';
      }
      break;
    }
    case bcInterleaved2of5: {
      if (Text.isEmpty() || !digitsOnly(Text, QString())) return s;
      // An odd count gets a leading zero, because digits are taken in pairs: "123" becomes "0123".
      const QString t = Text.size() % 2 ? u'0' + Text : Text;
      s = QStringLiteral("0101");
      // The first digit of each pair supplies the five bars and the second the five spaces,
      // interleaved bar, space, bar, space.
      for (int i = 0; i + 1 < t.size(); i += 2) {
        const quint8 a = FindCode(t[i], Type, index);
        const quint8 b = FindCode(t[i + 1], Type, index);
        for (int e = 0; e < 5; ++e) {
          s += QLatin1Char((a >> (7 - e)) & 1 ? '2' : '0');
          s += QLatin1Char((b >> (7 - e)) & 1 ? '3' : '1');
        }
      }
      // Stop pattern: wide bar, narrow space, narrow bar.
      s += QStringLiteral("210");
      break;
    }
    case bcPostnet: {
      if (Text.isEmpty() || !digitsOnly(Text, QStringLiteral("-/"))) return s;
      // Starts with a full bar and a space; each digit then adds five bars, full or short by its
      // bits, each followed by a space.
      s = QStringLiteral("12");
      int sum = 0;
      auto addDigit = [&](int d) {
        const quint8 code = kPostnetCodes[d];
        for (int e = 0; e < 5; ++e) {
          s += QLatin1Char((code >> e) & 1 ? '1' : '0');
          s += u'2';
        }
      };
      for (QChar c : Text) {
        // Separators are skipped and do not count towards the check sum.
        if (c == u'-' || c == u'/') continue;
        const int d = c.unicode() - u'0';
        sum += d;
        addDigit(d);
      }
      // The check digit brings the digit sum to a multiple of ten: digits 1 to 5 sum to 15 and
      // give 5, while a sum of 20 gives 0.
      addDigit((10 - sum % 10) % 10);
      // Closing full bar.
      s += u'1';
      break;
    }
    case bcUPCA: {
      // Only exactly eleven characters are encoded; the twelfth is the computed check digit.
      if (Text.size() != 11) return s;
      int a = 0, b = 0;
      // a sums the digits at even positions (six of them) and b those at odd positions (five),
      // since Index is the digit's value.
      for (int i = 0; i < 11; ++i) {
        FindCode(Text[i], Type, index);
        (i % 2 == 0 ? a : b) += index;
      }
      const int sum = 3 * a + b;
      const int check = sum % 10 == 0 ? 0 : 10 - ((sum % 10) + 10) % 10;
      const QString t = Text + QChar(u'0' + (check % 10 + 10) % 10);
      // Bars are "0", spaces "1", all narrow.
      s = QStringLiteral("010");
      // Before the seventh digit the centre guard goes in; the right-hand six digits use the
      // left-hand modules inverted.
      for (int i = 0; i < 12; ++i) {
        if (i == 6) s += QStringLiteral("10101");
        const quint8 code = FindCode(t[i], Type, index);
        for (int e = 6; e >= 0; --e) {
          const bool set = (code >> e) & 1;
          s += QLatin1Char((i < 6 ? set : !set) ? '0' : '1');
        }
      }
      s += QStringLiteral("010");
      break;
    }
  }
  return s;
}

void TLXBarCode::DeclareProperties(TPropertyTable& table) {
  using C = TLXBarCode;
  table.For<C>()
      .Enum("BarCodeType", &C::BarCodeType, &C::SetBarCodeType)
      .String("Value", &C::Value, &C::SetValue)
      .String("Expression", &C::Expression, &C::SetExpression)
      .Boolean("Vertical", &C::Vertical, &C::SetVertical)
      .Integer("NarrowWidth", &C::NarrowWidth, &C::SetNarrowWidth)
      .Integer("WideWidth", &C::WideWidth, &C::SetWideWidth);
}

// The display name comes from the report's string table in the current language.
TLXBarCode::TLXBarCode(TComponent* AOwner) : TLXRControl(AOwner) {
  SetDisplayName(GetString(LanguageShift(), 1020));
  FValue = QStringLiteral("00000-0000");
}

// This and the other setters below ignore an unchanged value and invalidate the object so it is
// redrawn.
void TLXBarCode::SetBarCodeType(TBarCodeType Value) {
  if (FBarCodeType == Value) return;
  FBarCodeType = Value;
  Invalidate();
}

void TLXBarCode::SetNarrowWidth(int Value) {
  if (FNarrowWidth == Value) return;
  FNarrowWidth = Value;
  Invalidate();
}

void TLXBarCode::SetWideWidth(int Value) {
  if (FWideWidth == Value) return;
  FWideWidth = Value;
  Invalidate();
}

void TLXBarCode::SetVertical(bool Value) {
  if (FVertical == Value) return;
  FVertical = Value;
  Invalidate();
}

// While the display name still shows the old value it follows the new one; a name the user changed
// is kept.
void TLXBarCode::SetValue(const QString& Value) {
  if (FValue == Value) return;
  if (FValue == DisplayName()) SetDisplayName(Value);
  FValue = Value;
  Invalidate();
}

void TLXBarCode::SetExpression(const QString& Value) {
  if (FExpression == Value) return;
  if (FExpression == DisplayName()) SetDisplayName(Value);
  FExpression = Value;
  Invalidate();
}

// Without an expression the fixed value is used; otherwise the expression names a dataset and
// field. A missing dataset or field, or an exception, gives an empty string and so no bars. Upper
// case matters because the Code 39 alphabet has no lower-case letters.
QString TLXBarCode::GetBarCode() const {
  if (FExpression.isEmpty()) return FValue.toUpper();
  try {
    TDataSet* dataset = GetDatasetByName(FExpression);
    if (!dataset) return QString();
    const TField* field = dataset->FindField(GetFieldName(FExpression));
    return field ? field->AsString().toUpper() : QString();
  } catch (const std::exception&) {
    return QString();
  }
}

// Fills the element's rectangle at the cursor, or in measuring mode adds it to the measured
// bounds. A horizontal short bar takes the lower 40% of the height: with height 50 it spans top+30
// to top+50. A vertical short bar takes 60% of the width from the left.
void TLXBarCode::DrawBarLine(TCanvas& ACanvas, TBarType BarType, bool IsBar, bool IsShort) {
  const int w = BarType == btWide ? FWideWidth : FNarrowWidth;
  if (IsBar) {
    TRect r;
    if (FVertical) {
      const int len = IsShort ? int(std::lround(0.6 * intRecWidth)) : intRecWidth;
      r = {intRecLeft, intRecTop, intRecLeft + len, intRecTop + w};
    } else if (IsShort) {
      r = {intRecLeft, intRecTop + int(std::lround(0.6 * intRecHeight)), intRecLeft + w,
           intRecTop + int(std::lround(0.6 * intRecHeight)) + int(std::lround(0.4 * intRecHeight))};
    } else {
      r = {intRecLeft, intRecTop, intRecLeft + w, intRecTop + intRecHeight};
    }
    // In the designer the bars stay inside the object; on a page they all print.
    if (FOnPage || (r.Right <= Left() + Width() && r.Bottom <= Top() + Height())) {
      if (!FMeasure) {
        ACanvas.FillRect(r);
      } else {
        // Widths set below zero draw the bars the other way.
        const TRect n = Rect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                             std::max(r.Left, r.Right), std::max(r.Top, r.Bottom));
        // Empty rectangles are skipped so a zero width does not seed or widen the bounds.
        if (!n.IsEmpty())
          *FMeasure = FMeasure->IsEmpty()
                          ? n
                          : Rect(std::min(FMeasure->Left, n.Left), std::min(FMeasure->Top, n.Top),
                                 std::max(FMeasure->Right, n.Right),
                                 std::max(FMeasure->Bottom, n.Bottom));
      }
    }
  }
  // The cursor advances by the element's width for spaces as well as bars.
  if (FVertical)
    intRecTop += w;
  else
    intRecLeft += w;
}

namespace {

// What one element code draws: its width, whether it is a bar and whether the bar is short.
struct TElement {
  TBarType Type;
  bool IsBar;
  bool IsShort;
};
// Indexed by the element code digit from Elements: 0 to 3.
constexpr TElement kBarElements[] = {{btNarrow, true, false},
                                     {btNarrow, false, false},
                                     {btWide, true, false},
                                     {btWide, false, false}};
// POSTNET codes 0 to 2: short bar, full bar, space, all narrow.
constexpr TElement kPostnetElements[] = {
    {btNarrow, true, true}, {btNarrow, true, false}, {btNarrow, false, false}};

}  // namespace

void TLXBarCode::DrawElements(TCanvas& ACanvas, const QString& S, bool Postnet) {
  const TElement* table = Postnet ? kPostnetElements : kBarElements;
  const unsigned count = Postnet ? std::size(kPostnetElements) : std::size(kBarElements);
  for (QChar c : S) {
    // Unsigned, so characters below '0' wrap to a large index and are skipped like those past the
    // table.
    const unsigned i = unsigned(c.unicode()) - u'0';
    if (i < count) DrawBarLine(ACanvas, table[i].Type, table[i].IsBar, table[i].IsShort);
  }
}

// Runs the drawing path with FMeasure set, so rectangles are collected instead of filled. The
// guard restores the cursor and clears FMeasure even if drawing throws, so the real pass starts
// from the same corner.
TRect TLXBarCode::BarsBounds(TCanvas& ACanvas, const QString& S, bool Postnet) {
  TRect bounds;
  const int left = intRecLeft, top = intRecTop;
  FMeasure = &bounds;
  struct TDone {
    TLXBarCode* Self;
    int Left, Top;
    ~TDone() {
      Self->FMeasure = nullptr;
      Self->intRecLeft = Left;
      Self->intRecTop = Top;
    }
  } done{this, left, top};
  DrawElements(ACanvas, S, Postnet);  // nothing is drawn while measuring
  return bounds;
}

void TLXBarCode::DrawBarString(TCanvas& ACanvas, const QString& S) {
  DrawElements(ACanvas, S, false);
}

void TLXBarCode::DrawPostnetString(TCanvas& ACanvas, const QString& S) {
  DrawElements(ACanvas, S, true);
}

// The base draw supplies the answer; a measuring call stops there without touching the bars.
int TLXBarCode::Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) {
  const int result = TLXRControl::Draw(ACanvas, ARect, intBandHeight, Flags);
  if (Flags & LXRMeasureOnly) return result;
  intRecLeft = ARect.Left;
  intRecTop = ARect.Top;
  // Only the dimension across the bars is kept, since DrawBarLine reads the height when horizontal
  // and the width when vertical.
  intRecHeight = FVertical ? 0 : ARect.Height();
  intRecWidth = FVertical ? ARect.Width() : 0;
  // Drawing onto a metafile page both sets FOnPage, which lets bars extend past the object, and
  // enables the picture group.
  auto* page = ObjectAs<TMetafileCanvas>(&ACanvas);
  FOnPage = page != nullptr;
  bool grouped = false;
  try {
    // Bars are filled in the pen's colour.
    ACanvas.Brush()->SetStyle(bsSolid);
    ACanvas.Brush()->SetColor(ACanvas.Pen()->Color());
    const QString elements = Elements(FBarCodeType, GetBarCode());
    const bool postnet = FBarCodeType == bcPostnet;
    // The bars as one picture for the exports that show no rectangles.
    if (page) {
      // Bounds are measured before drawing because the begin record must carry them.
      const TRect bounds = BarsBounds(ACanvas, elements, postnet);
      if (!bounds.IsEmpty()) {
        page->Comment(PictureGroupBegin(bounds));
        grouped = true;
      }
    }
    if (postnet)
      DrawPostnetString(ACanvas, elements);
    else
      DrawBarString(ACanvas, elements);
    SetPrevValue(CurValue());
  } catch (const std::exception&) {
    // A failure while drawing keeps the bars drawn so far and does not stop the page.
  }
  // Closed however the drawing ended, so the group never takes in what follows.
  if (grouped) page->Comment(PictureGroupEnd());
  return result;
}

// Adds the barcode class to the registry of printable objects; UnRegisterBarCodeClasses takes it
// out again.
void RegisterBarCodeClasses() {
  RegisterLXRControl(&TLXBarCode::StaticClass(), 1918, QString(), 0);
}

void UnRegisterBarCodeClasses() {
  UnRegisterLXRControl(&TLXBarCode::StaticClass());
}

}  // namespace lxr
