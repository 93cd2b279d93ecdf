#include "engine/text_objects.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "engine/display_format.h"
#include "engine/expr_eval.h"
#include "engine/print_base.h"
#include "engine/utils.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/text_layout.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRLabel, TLXRControl)
LXR_IMPLEMENT_CLASS(TLXRExpression, TLXRLabel)
LXR_IMPLEMENT_CLASS(TLXRSysData, TLXRLabel)

namespace {

// The text of an expression or system-data value while preparing: through its display format,
// fitted into the characters of the canvas font that fit inside the object.
QString FormattedText(const TLXRLabel& object, TCanvas& canvas, const Variant& value,
                      const QString& format) {
  const int len = FormatUsesWidth(format)
                      ? GetCharWidth(canvas, object.Width() - object.Frame()->Width() - 2)
                      : 0;
  return GetTextByFormat(value, format, len);
}

// Sets the canvas font's escapement for its lifetime.
class TRotation {
 public:
  TRotation(TCanvas& canvas, int angle) : FCanvas(canvas), FOld(canvas.Font()->Escapement()) {
    if (angle > 0) FCanvas.Font()->SetEscapement(angle * 10);
  }
  ~TRotation() { FCanvas.Font()->SetEscapement(FOld); }
  TRotation(const TRotation&) = delete;
  TRotation& operator=(const TRotation&) = delete;

 private:
  TCanvas& FCanvas;
  int FOld;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Label

void TLXRLabel::DeclareProperties(TPropertyTable& table) {
  using C = TLXRLabel;
  table.For<C>()
      .Boolean("WordWrap", &C::WordWrap, &C::SetWordWrap, true)
      .Integer("Angle", &C::Angle, &C::SetAngle, 0)
      .Boolean("Stretch", &C::Stretch, &C::SetStretch, true);
}

TLXRLabel::TLXRLabel(TComponent* AOwner) : TLXRControl(AOwner) {
  Font()->SetName(QStringLiteral("Arial"));
  SetDisplayName(GetString(LanguageShift(), 1014));
}

void TLXRLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TLXRLabel::SetAngle(int Value) {
  if (Value == FAngle) return;
  FAngle = Value < 0 || Value >= 360 ? 0 : Value;
  Invalidate();
}

void TLXRLabel::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TLXRLabel::UpdateCurValue() {
  // A label's text stays from record to record: its value is set again only when it changed.
  if (CurValue().HoldsText(DisplayName())) return;
  SetCurValue(Variant(DisplayName()));
}

QString TLXRLabel::GetValueForShow(TCanvas& ACanvas, const Variant& Value) {
  (void)ACanvas;
  return GetValueStr(Value, QString());
}

bool TLXRLabel::CanPassUndrawn() const {
  return IsExactly({&TLXRLabel::StaticClass(), &TLXRExpression::StaticClass(),
                    &TLXRSysData::StaticClass()}) &&
         HighLights()->Count() == 0;
}

int TLXRLabel::Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) {
  int result = TLXRControl::Draw(ACanvas, ARect, intBandHeight, Flags);
  Flags |= DT_EXPANDTABS | DT_NOPREFIX | (FWordWrap ? DT_WORDBREAK : 0u);
  const bool measuring = Flags & LXRMeasureOnly;
  const int frameWidth = Frame()->Width();
  try {
    const bool design = Designing(ReportState());
    const Variant value = design ? Variant(DisplayName()) : CurValue();
    int height = -2 * frameWidth;
    // An object that does not stretch measures as high as it is, whatever its text.
    const bool textCounts = !measuring || FStretch;
    if (textCounts && DrawDue()) {
      const QString text = GetValueForShow(ACanvas, value);
      // Measuring lays the text out where drawing will: inside the frame, so a wrapped text
      // measures the lines it draws.
      const TRect textRect = measuring ? ARect.Inflated(-frameWidth, -frameWidth) : ARect;
      height = DoDrawText(ACanvas, textRect, Flags, text);
    }
    if (FStretch) result = 2 * frameWidth + height;
    if (!measuring) SetPrevValue(CurValue());
  } catch (const std::exception&) {
    // One faulty object must not stop the page; it keeps the height found so far.
  }
  return result;
}

int TLXRLabel::DoDrawText(TCanvas& ACanvas, const TRect& ARect, unsigned Flags,
                          const QString& Text) {
  ACanvas.Brush()->SetStyle(bsClear);
  if (FAngle == 0) return DoDrawUnrotatedText(ACanvas, ARect, Flags, Text);
  const double radians = FAngle * 0.017453292519943295;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // Offsets are worked out with the unrotated font and the whole text on one line.
  const int w = ACanvas.TextWidth(Text);
  const int h = ACanvas.TextHeight(Text);
  const int innerWidth = Width() - 2 * Frame()->Width();
  const int innerHeight = Height() - 2 * Frame()->Width();
  const int a = FAngle;

  int x = 0;
  switch (Alignment()) {
    case taLeftJustify:
      if (a >= 91 && a <= 180) {
        x -= Trunc(w * c);
      } else if (a >= 181 && a <= 270) {
        x -= Trunc(w * c);
        x -= Trunc(h * s);
      } else if (a >= 271) {
        x -= Trunc(h * s);
      }
      x = std::min(x, innerWidth);
      break;
    case taRightJustify:
      x = innerWidth;
      if (a <= 90) {
        x -= Trunc(w * c);
        x -= Trunc(h * s);
      } else if (a <= 180) {
        x -= Trunc(h * s);
      } else if (a >= 271) {
        x -= Trunc(w * c);
      }
      x = std::max(x, 0);
      break;
    case taCenter:
      x = innerWidth / 2 - Trunc(w / 2.0 * c) - Trunc(h / 2.0 * s);
      break;
  }
  // A wrapped text wider than the object is aligned line by line inside the frame: moving the
  // whole block by the unwrapped width would leave right-aligned lines at the left edge and
  // push centred ones out of the object to the left.
  if (a == 0 && (Flags & DT_WORDBREAK) && w > innerWidth && Alignment() != taLeftJustify) {
    x = 0;
    Flags |= Alignment() == taCenter ? DT_CENTER : DT_RIGHT;
  }

  int y = 0;
  if (a <= 90) {
    y += Trunc(w * s);
  } else if (a <= 180) {
    y += Trunc(w * s);
    y -= Trunc(h * c);
  } else if (a <= 270) {
    y -= Trunc(h * c);
  }
  y = std::min(y, innerHeight);

  const TRect r{ARect.Left + x, ARect.Top + y, ARect.Right, ARect.Bottom};
  TRotation rotation(ACanvas, a);
  return DrawWrapText(ACanvas, Text, r, Flags, a);
}

int TLXRLabel::DoDrawUnrotatedText(TCanvas& ACanvas, const TRect& ARect, unsigned Flags,
                                   const QString& Text) {
  // As the rotated case at angle 0, where the cosine is 1 and the sine 0: only the alignment
  // needs the text's width, and a left-aligned text not even that.
  const int innerWidth = Width() - 2 * Frame()->Width();
  int x = std::min(0, innerWidth);
  if (Alignment() != taLeftJustify) {
    const int w = ACanvas.TextWidth(Text);
    x = Alignment() == taCenter ? innerWidth / 2 - w / 2 : std::max(innerWidth - w, 0);
    // A wrapped text wider than the object is aligned line by line inside the frame.
    if ((Flags & DT_WORDBREAK) && w > innerWidth) {
      x = 0;
      Flags |= Alignment() == taCenter ? DT_CENTER : DT_RIGHT;
    }
  }
  const TRect r{ARect.Left + x, ARect.Top + std::min(0, Height() - 2 * Frame()->Width()),
                ARect.Right, ARect.Bottom};
  return DrawWrapText(ACanvas, Text, r, Flags, 0);
}

// ---------------------------------------------------------------------------------------------
// Expression

void TLXRExpression::DeclareProperties(TPropertyTable& table) {
  using C = TLXRExpression;
  table.For<C>()
      .String("Expression", &C::Expression, &C::SetExpression)
      .String("Format", &C::Format, &C::SetFormat)
      .Object<TLXRCalculation>("Calculation", &C::Calculation, &C::SetCalculation);
}

TLXRExpression::TLXRExpression(TComponent* AOwner)
    : TLXRLabel(AOwner), FCalculation(std::make_unique<TLXRCalculation>()) {
  SetStretch(true);
  SetWordWrap(true);
  SetDisplayName(GetString(LanguageShift(), 1015));
}

TLXRExpression::~TLXRExpression() = default;

void TLXRExpression::SetExpression(const QString& Value) {
  FExpression = Value;
  // A stream brings its own display name.
  if (DisplayName().isEmpty() && !ComponentState().Contains(csReading)) SetDisplayName(Value);
}

void TLXRExpression::UpdateCurValue() {
  TExprParser& parser = FTree.Get(DataManager(), FExpression, VariableResolver());
  const TCalcType calcType = FCalculation->CalcType();
  if (FFormat.isEmpty() && calcType == ctNothing && ValueIsField(parser)) {
    // A plain field prints its own text, without the expression engine's conversions.
    const TField* field = parser.Root()->FField;
    SetCurValue(Variant(field ? field->AsString() : QString()));
    return;
  }
  // A running value starts again only when it was reset: an object that has not printed yet
  // (a footer total, say) still counts every record before it.
  const Variant& current = CurValue();
  const Variant previous = current.IsEmpty() || current.IsNull() ? Variant::Null() : current;
  SetCurValue(GetCalculatedNumber(parser, FFormat, calcType, previous, current, &FValueCount));
}

bool TLXRExpression::NamesPagePosition() const {
  // Asked on every page: the answer is kept while the text stays.
  if (!FPositionKnown || FExpression != FPositionText) {
    static const QRegularExpression names(QStringLiteral("\\b(PageNo|BarNo|ColumnNo)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    FPositionText = FExpression;
    FNamesPosition = names.match(FExpression).hasMatch();
    FPositionKnown = true;
  }
  return FNamesPosition;
}

QString TLXRExpression::GetValueForShow(TCanvas& ACanvas, const Variant& Value) {
  if (Designing(ReportState())) return TLXRLabel::GetValueForShow(ACanvas, Value);
  return FormattedText(*this, ACanvas, Value, FFormat);
}

// ---------------------------------------------------------------------------------------------
// System data

void TLXRSysData::DeclareProperties(TPropertyTable& table) {
  using C = TLXRSysData;
  table.For<C>()
      .Enum("SysData", &C::SysData, &C::SetSysData, sdDateTime)
      .String("Format", &C::Format, &C::SetFormat);
}

TLXRSysData::TLXRSysData(TComponent* AOwner) : TLXRLabel(AOwner) {
  SetSysData(sdDateTime);
  SetStretch(true);
  SetWordWrap(true);
}

void TLXRSysData::SetSysData(TLXRSysDataType Value) {
  if (Value == FSysData) return;
  if (FFormat.isEmpty() || FFormat == arrSysDataFormat[FSysData]) FFormat = arrSysDataFormat[Value];
  FSysData = Value;
  // While a stream is read, the display name and format stored with the object follow.
  if (ComponentState().Contains(csReading)) return;
  const QString name = GetSysDataName(LanguageShift(), Value);
  SetDisplayName(LXReport() ? LXReport()->GetUniqueName(name) : name);
}

void TLXRSysData::UpdateCurValue() {
  TLXRReportLink* report = LXReport();
  TLXPrintComponent* printer = report ? report->PrintComponent() : nullptr;
  Variant value;
  switch (FSysData) {
    case sdDetailNo:
      value = Variant(report ? report->GetBandLineNo(btDetail) : -1);
      break;
    case sdBandLineNo:
      value = Variant(ParentBand() ? ParentBand()->LineNo() : -1);
      break;
    default:
      if (!printer) return;  // without a report there is no value to show
      value = printer->GetSysDataValue(FSysData);
  }
  if (FSysData <= sdDateTime)
    SetCurValue(Variant(FloatToStr(value.AsDouble())));
  else if (FSysData >= sdPageNo)
    SetCurValue(Variant(IntToStr(value.AsInt64())));
  else
    SetCurValue(value);
}

QString TLXRSysData::GetValueForShow(TCanvas& ACanvas, const Variant& Value) {
  if (Designing(ReportState())) return TLXRLabel::GetValueForShow(ACanvas, Value);
  return FormattedText(*this, ACanvas, Value, FFormat);
}

void RegisterTextObjectClasses() {
  RegisterClasses(
      {&TLXRLabel::StaticClass(), &TLXRExpression::StaticClass(), &TLXRSysData::StaticClass()});
}

}  // namespace lxr
