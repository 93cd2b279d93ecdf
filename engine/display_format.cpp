#include "engine/display_format.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/utils.h"

namespace lxr {

namespace {

// ---- Reading the codes --------------------------------------------------------------------

// clang-format off
enum Code {
  cdC, cdU, cdL, cdP, cdT, cdM,                                // text
  cdN, cdNB, cdND, cdNS, cdNT, cdNR, cdNL, cdNN,               // number
  cdCT, cdCS, cdCP, cdCN,                                      // currency
  cdD, cdDL, cdDS, cdDR, cdDD, cdDM, cdDY, cdDO, cdDW, cdDV,   // date
  cdTL, cdTS, cdTD, cdTA, cdTP, cdTH, cdTM, cdT12, cdT24, cdTI, // time ("@T " is cdT)
  cdCount
};
// clang-format on

struct CodeName {
  const char16_t* letters;
  Code code;
  bool argument;  // takes an argument; the others stand alone before their blank
};

// "@NS" and "@TS" take an argument and mean something else without one.
constexpr CodeName kCodes[] = {
    {u"C", cdC, false},     {u"U", cdU, false},  {u"L", cdL, false},   {u"P", cdP, false},
    {u"T", cdT, false},     {u"M", cdM, false},  {u"N", cdN, false},   {u"NB", cdNB, false},
    {u"ND", cdND, true},    {u"NS", cdNS, true}, {u"NT", cdNT, true},  {u"NR", cdNR, true},
    {u"NL", cdNL, false},   {u"NN", cdNN, true}, {u"CT", cdCT, false}, {u"CS", cdCS, true},
    {u"CP", cdCP, true},    {u"CN", cdCN, true}, {u"D", cdD, false},   {u"DL", cdDL, false},
    {u"DS", cdDS, false},   {u"DR", cdDR, true}, {u"DD", cdDD, true},  {u"DM", cdDM, true},
    {u"DY", cdDY, true},    {u"DO", cdDO, true}, {u"DW", cdDW, true},  {u"DV", cdDV, true},
    {u"TL", cdTL, false},   {u"TS", cdTS, true}, {u"TD", cdTD, true},  {u"TA", cdTA, true},
    {u"TP", cdTP, true},    {u"TH", cdTH, true}, {u"TM", cdTM, true},  {u"T12", cdT12, false},
    {u"T24", cdT24, false}, {u"TI", cdTI, true},
};

// The codes of one format: the argument of the first occurrence of each.
struct Codes {
  std::array<std::optional<QStringView>, cdCount> arg;
  std::optional<QStringView> separator;  // the first "@NS" with an argument
  bool scientific = false;               // an "@NS" without one
  QStringView mask;                      // what follows "@M"

  bool Has(Code c) const { return arg[c].has_value(); }
  // The argument's first character; the blank for an empty argument.
  QChar Char(Code c) const { return arg[c]->isEmpty() ? QChar(u' ') : arg[c]->front(); }
  // The argument as an integer, saturating far outside every code's range.
  std::optional<int> Int(Code c) const {
    if (!Has(c)) return std::nullopt;
    QStringView s = *arg[c];
    bool negative = false;
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
      negative = s[0] == u'-';
      s = s.mid(1);
    }
    if (s.isEmpty()) return std::nullopt;
    int value = 0;
    for (QChar ch : s) {
      if (ch < u'0' || ch > u'9') return std::nullopt;
      value = std::min(value * 10 + (ch.unicode() - u'0'), 1000000);
    }
    return negative ? -value : value;
  }
  // The integer argument when it is one of the choices lo..hi, else the default.
  int Choice(Code c, int lo, int hi, int def) const {
    const std::optional<int> v = Int(c);
    return v && *v >= lo && *v <= hi ? *v : def;
  }
};

// The longest code name at s[i], or null.
const CodeName* CodeAt(QStringView s, qsizetype i) {
  const CodeName* best = nullptr;
  qsizetype bestLength = 0;
  for (const CodeName& name : kCodes) {
    const QStringView letters(name.letters);
    if (letters.size() > bestLength && s.mid(i).startsWith(letters)) {
      best = &name;
      bestLength = letters.size();
    }
  }
  return best;
}

Codes ReadCodes(QStringView format) {
  Codes codes;
  const qsizetype n = format.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (format[i] != u'@') continue;
    const CodeName* name = CodeAt(format, i + 1);
    if (!name) continue;
    const qsizetype start = i + 1 + QStringView(name->letters).size();
    if (name->code == cdM) {
      codes.arg[cdM] = QStringView();
      codes.mask = format.mid(start);
      break;
    }
    qsizetype end = format.indexOf(u' ', start);
    if (end < 0) end = n;
    const QStringView argument = format.mid(start, end - start);
    if (!name->argument && !argument.isEmpty()) continue;  // not this code: "@Cx"
    if (name->code == cdNS) {
      if (argument.isEmpty())
        codes.scientific = true;
      else if (!codes.separator)
        codes.separator = argument;
    }
    if (!codes.Has(name->code)) codes.arg[name->code] = argument;
    i = end;
  }
  return codes;
}

// ---- Settings -----------------------------------------------------------------------------

// The settings one call works with: the ones given, copied only when a code changes one.
class LocalSettings {
 public:
  explicit LocalSettings(const TFormatSettings& base) : FBase(&base) {}
  const TFormatSettings& operator*() const { return FCopy ? *FCopy : *FBase; }
  template <class T>
  void Set(T TFormatSettings::*field, const T& value) {
    if ((**this).*field == value) return;
    if (!FCopy) FCopy = *FBase;
    *FCopy.*field = value;
  }

 private:
  const TFormatSettings* FBase;
  std::optional<TFormatSettings> FCopy;
};

// ---- Numbers ------------------------------------------------------------------------------

constexpr int kMaxDecimals = 18;
constexpr int kMaxWidth = 1000;

// A rounding step: "." or "," as the decimal point (stored formats carry either).
double ReadStep(QStringView argument) {
  std::string text;
  text.reserve(argument.size());
  for (QChar c : argument) {
    if (c.unicode() > 127) return 1;
    text += c == u',' ? '.' : char(c.unicode());
  }
  double step = 1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), step);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(step)) return 1;
  return step > 0 ? step : 0;
}

// Rounds to the nearest whole number, halves to the even one. The quotient of two decimal
// texts may miss an exact half by a hair (0.15 / 0.1); read back at the fifteen significant
// digits the value was written with, it is the half it stands for.
double RoundHalfEven(double q) {
  double whole = std::floor(q);
  double rest = q - whole;
  if (std::fabs(rest - 0.5) < 1e-6) {
    char buffer[40];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, q, std::chars_format::general, 15);
    std::from_chars(buffer, written.ptr, q);
    whole = std::floor(q);
    rest = q - whole;
  }
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2) != 0)) whole += 1;
  return whole;
}

// The float picture of a custom number: "0." and the decimals, "," in front for grouping,
// "E+0" behind for an exponent.
QString NumberPicture(bool grouping, int decimals, bool scientific) {
  QString picture;
  picture.reserve(decimals + 6);
  if (grouping) picture += u',';
  picture += QStringLiteral("0.");
  picture += QString(decimals, u'0');
  if (scientific) picture += QStringLiteral("E+0");
  return picture;
}

// The digits "0.00" (with `decimals` places) gives for v, without the general conversion, when
// v lies so close to a number of that many places that no rounding on the way can end elsewhere:
// the whole product stays below 10^12, so rounding to fifteen digits moves it by at most 0.0005
// of the last place. None for a value that shows as zero, whose sign the picture decides.
constexpr int kMaxPlainDecimals = 9;
std::optional<QString> PlainFixedText(double v, int decimals, QChar separator) {
  static constexpr double kScale[kMaxPlainDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                           1e5, 1e6, 1e7, 1e8, 1e9};
  const double scaled = std::fabs(v) * kScale[decimals];
  if (!(scaled >= 0.5 && scaled < 1e12)) return std::nullopt;
  const double whole = std::nearbyint(scaled);
  if (std::fabs(scaled - whole) > 1e-3) return std::nullopt;
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, std::uint64_t(whole)).ptr;
  const int count = int(written - digits);
  const int integerDigits = std::max(count - decimals, 1);
  QString text(integerDigits + 1 + decimals, Qt::Uninitialized);
  QChar* out = text.data();
  // Places the number does not reach are zeros on both sides of the separator.
  int from = count - decimals - integerDigits;  // index into digits; negative means a zero
  for (int i = 0; i < integerDigits; ++i, ++from)
    *out++ = QLatin1Char(from < 0 ? '0' : digits[from]);
  *out++ = separator;
  for (int i = 0; i < decimals; ++i, ++from) *out++ = QLatin1Char(from < 0 ? '0' : digits[from]);
  return text;
}

bool IsBlank(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

bool ShowsZero(QStringView number) {
  return std::none_of(number.begin(), number.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

// "0" characters in front of the digits until the number is `width` long; with grouping the
// new digits are grouped too, and a group separator never comes first.
void PadWithZeros(QString& number, int width, QChar groupSeparator, int decimals) {
  qsizetype missing = width - number.size();
  if (missing <= 0) return;
  if (groupSeparator.isNull()) {
    number.prepend(QString(missing, u'0'));
    return;
  }
  const qsizetype wholeEnd = number.size() - (decimals > 0 ? decimals + 1 : 0);
  qsizetype digits = 0;
  for (qsizetype i = 0; i < wholeEnd; ++i)
    if (number[i].isDigit()) ++digits;
  QString front;
  for (qsizetype position = digits; missing > 0; ++position) {
    if (position % 3 == 0) {
      if (missing < 2) break;
      front.prepend(groupSeparator);
      --missing;
    }
    front.prepend(u'0');
    --missing;
  }
  number.prepend(front);
}

// ---- Dates and times ----------------------------------------------------------------------

void AppendLiteral(QString& picture, QChar c) {
  if (c == u'"')
    picture += QStringLiteral("'\"'");
  else
    picture += u'"' + QString(c) + u'"';
}

QString DatePicture(const Codes& codes) {
  if (codes.Has(cdDL)) return QStringLiteral("dddddd");
  if (codes.Has(cdDS)) return QStringLiteral("ddddd");
  static const char16_t* const kDay[] = {u"d", u"dd", u""};
  static const char16_t* const kMonth[] = {u"m", u"mm", u"mmm", u"mmmm", u""};
  static const char16_t* const kYear[] = {u"yy", u"yyyy", u""};
  static const char kOrders[6][4] = {"DMY", "DYM", "MDY", "MYD", "YMD", "YDM"};
  const QStringView day = kDay[codes.Choice(cdDD, 0, 2, 1)];
  const QStringView month = kMonth[codes.Choice(cdDM, 0, 4, 1)];
  const QStringView year = kYear[codes.Choice(cdDY, 0, 2, 1)];
  QString date;
  for (const char part : kOrders[codes.Choice(cdDO, 0, 5, 0)]) {
    const QStringView text = part == 'D' ? day : part == 'M' ? month : part == 'Y' ? year : u"";
    if (text.isEmpty()) continue;
    if (!date.isEmpty()) date += u'/';
    date += text;
  }
  QString picture;
  switch (codes.Choice(cdDW, 0, 2, 2)) {
    case 0:
      picture = QStringLiteral("ddd");
      break;
    case 1:
      picture = QStringLiteral("dddd");
      break;
    default:
      return date;
  }
  AppendLiteral(picture, codes.Has(cdDV) ? codes.Char(cdDV) : QChar(u' '));
  return picture + date;
}

QString TimePicture(const Codes& codes) {
  if (codes.Has(cdTL)) return QStringLiteral("tt");
  if (codes.Has(cdTS) && codes.arg[cdTS]->isEmpty()) return QStringLiteral("t");
  static const char16_t* const kHour[] = {u"h", u"hh", u""};
  static const char16_t* const kMinute[] = {u"n", u"nn", u""};
  static const char16_t* const kSecond[] = {u"s", u"ss", u""};
  QString time;
  for (const QStringView part : {QStringView(kHour[codes.Choice(cdTH, 0, 2, 1)]),
                                 QStringView(kMinute[codes.Choice(cdTM, 0, 2, 1)]),
                                 QStringView(kSecond[codes.Choice(cdTS, 0, 2, 1)])}) {
    if (part.isEmpty()) continue;
    if (!time.isEmpty()) time += u':';
    time += part;
  }
  if (!codes.Has(cdT12)) return time;
  return codes.Choice(cdTI, 0, 1, 1) == 0 ? QStringLiteral("ampm ") + time
                                          : time + QStringLiteral(" ampm");
}

}  // namespace

// ---- TDisplayFormat -----------------------------------------------------------------------

TDisplayFormat::TDisplayFormat(QStringView format) {
  const Codes codes = ReadCodes(format);
  if (codes.Has(cdC)) {
    FFamily = Family::Text;
    FCase = codes.Has(cdU)   ? TextCase::Upper
            : codes.Has(cdL) ? TextCase::Lower
            : codes.Has(cdP) ? TextCase::Proper
                             : TextCase::Keep;
    FTrim = codes.Has(cdT);
    FHasMask = codes.Has(cdM);
    if (FHasMask) FMask = TEditMask(codes.mask);
    return;
  }

  if (codes.Has(cdN)) {
    FFamily = Family::Number;
    FBlankZero = codes.Has(cdNB);
    // "@N " alone is the general number format, "@N @CT " the currency format.
    bool onlyGeneral = true;
    for (int c = 0; c < cdCount; ++c)
      if (codes.Has(Code(c)) && c != cdN && c != cdNB && c != cdCT) onlyGeneral = false;
    if (onlyGeneral) {
      FNumberKind = codes.Has(cdCT) ? NumberKind::Currency : NumberKind::General;
      return;
    }
    FNumberKind = NumberKind::Custom;
    if (const std::optional<int> d = codes.Int(cdND)) FDecimals = std::clamp(*d, 0, kMaxDecimals);
    if (codes.separator) FDecimalSeparator = codes.separator->front();
    if (codes.Has(cdNT)) FThousandSeparator = codes.Char(cdNT);
    FScientific = codes.scientific;
    if (FDecimals >= 0)
      FPicture = NumberPicture(!FThousandSeparator.isNull(), FDecimals, FScientific);
    // Without a step only the decimals round: the default number format with a currency
    // symbol or an exponent must not lose its fraction.
    FStep = codes.Has(cdNR) ? ReadStep(*codes.arg[cdNR]) : 0;
    FLeadingZeros = codes.Has(cdNL);
    // The style "None" (0) keeps the minus: a negative number never prints as a positive one.
    FNegativeStyle = codes.Choice(cdNN, 1, 3, 1);
    FCurrency = codes.Has(cdCT);
    FHasSymbol = codes.Has(cdCS);
    if (FHasSymbol) FSymbol = codes.arg[cdCS]->toString();
    if (const std::optional<int> p = codes.Int(cdCP))
      FSymbolPosition = *p >= 0 && *p <= 3 ? *p : -2;
    FNegCurrencyStyle = codes.Choice(cdCN, 0, 15, -1);
    FPlainFixed = FDecimals >= 1 && FDecimals <= kMaxPlainDecimals && FThousandSeparator.isNull() &&
                  !FScientific && !FLeadingZeros && !FCurrency;
    return;
  }

  const bool date = codes.Has(cdD);
  const bool time = codes.Has(cdT);
  if (!date && !time) return;
  FFamily = Family::DateTime;
  if (date) {
    FPicture = DatePicture(codes);
    if (!codes.Has(cdDL) && !codes.Has(cdDS) && codes.Has(cdDR)) FDateSeparator = codes.Char(cdDR);
  }
  if (time) {
    if (!FPicture.isEmpty()) FPicture += u' ';
    FPicture += TimePicture(codes);
    const bool custom = !codes.Has(cdTL) && !(codes.Has(cdTS) && codes.arg[cdTS]->isEmpty());
    if (custom) {
      if (codes.Has(cdTD)) FTimeSeparator = codes.Char(cdTD);
      if (codes.Has(cdTA)) FAMString = codes.arg[cdTA]->toString();
      if (codes.Has(cdTP)) FPMString = codes.arg[cdTP]->toString();
    }
  }
}

QString TDisplayFormat::Apply(const QString& value, int len,
                              const TFormatSettings& settings) const {
  switch (FFamily) {
    case Family::Text:
      return ApplyText(value, settings);
    case Family::Number:
      return ApplyNumber(value, len, settings);
    case Family::DateTime:
      return ApplyDateTime(value, settings);
    default:
      return value;
  }
}

QString TDisplayFormat::ApplyText(const QString& value, const TFormatSettings& settings) const {
  QString text;
  switch (FCase) {
    case TextCase::Upper:
      text = AnsiUpperCase(value);
      break;
    case TextCase::Lower:
      text = AnsiLowerCase(value);
      break;
    case TextCase::Proper:
      text = Proper(value);
      break;
    default:
      text = value;
      break;
  }
  if (FTrim) text = Trim(text);
  if (FHasMask) text = FMask.Format(text, settings);
  return text;
}

QString TDisplayFormat::Apply(double value, int len, const TFormatSettings& settings) const {
  double number;
  if ((FFamily == Family::Number || FFamily == Family::DateTime) &&
      TryFloatTextValue(value, number))
    return FFamily == Family::Number ? NumberText(number, len, settings)
                                     : DateTimeText(number, settings);
  return Apply(FloatToStr(value, settings), len, settings);
}

QString TDisplayFormat::ApplyNumber(const QString& value, int len,
                                    const TFormatSettings& settings) const {
  double v = 0;
  // A text that is no number is shown as it is: printing it as 0 would show a value that
  // is not there.
  if (!IsBlank(value) && !TryStrToFloat(value, v, settings)) return value;
  return NumberText(v, len, settings);
}

QString TDisplayFormat::NumberText(double v, int len, const TFormatSettings& settings) const {
  if (FNumberKind != NumberKind::Custom) {
    const bool currency = FNumberKind == NumberKind::Currency;
    const int decimals = currency ? settings.CurrencyDecimals : 2;
    if (FBlankZero && ShowsZero(FloatToStrF(v, ffFixed, 15, decimals, settings))) return QString();
    return FloatToStrF(v, currency ? ffCurrency : ffNumber, 15, decimals, settings);
  }

  LocalSettings fs(settings);
  if (!FDecimalSeparator.isNull()) fs.Set(&TFormatSettings::DecimalSeparator, FDecimalSeparator);
  if (!FThousandSeparator.isNull()) fs.Set(&TFormatSettings::ThousandSeparator, FThousandSeparator);
  const int decimals =
      FDecimals >= 0 ? FDecimals : std::clamp(settings.CurrencyDecimals, 0, kMaxDecimals);
  const QString picture = FDecimals >= 0
                              ? FPicture
                              : NumberPicture(!FThousandSeparator.isNull(), decimals, FScientific);

  if (FStep > 0) {
    const double rounded = RoundHalfEven(v / FStep) * FStep;
    if (std::isfinite(rounded)) v = rounded;
  }

  if (FPlainFixed) {
    if (std::optional<QString> fixed = PlainFixedText(v, FDecimals, (*fs).DecimalSeparator))
      return WithSign(*fixed, v < 0);
  }
  QString number = FormatFloat(picture, v, *fs);
  const bool negative = number.startsWith(u'-');
  if (negative) number.remove(0, 1);
  if (FBlankZero && ShowsZero(number)) return QString();
  if (FLeadingZeros && len > 0)
    PadWithZeros(number, std::min(len, kMaxWidth), FScientific ? QChar() : FThousandSeparator,
                 decimals);

  if (FCurrency) {
    const int position = FSymbolPosition == -1 ? settings.CurrencyFormat : FSymbolPosition;
    if (position >= 0) {
      if (FHasSymbol) fs.Set(&TFormatSettings::CurrencyString, FSymbol);
      if (negative && FNegCurrencyStyle >= 0) {
        fs.Set(&TFormatSettings::NegCurrFormat, FNegCurrencyStyle);
        return ApplyCurrencyFormat(number, true, *fs);
      }
      fs.Set(&TFormatSettings::CurrencyFormat, position);
      return ApplyCurrencyFormat(WithSign(number, negative), false, *fs);
    }
  }
  return WithSign(number, negative);
}

QString TDisplayFormat::WithSign(const QString& number, bool negative) const {
  if (!negative) return number;
  switch (FNegativeStyle) {
    case 2:
      return number + u'-';
    case 3:
      return u'(' + number + u')';
    default:
      return u'-' + number;
  }
}

QString TDisplayFormat::ApplyDateTime(const QString& value, const TFormatSettings& settings) const {
  if (value.isEmpty()) return value;
  double v = 0;
  if (!TryStrToFloat(value, v, settings)) return value;
  return DateTimeText(v, settings);
}

QString TDisplayFormat::DateTimeText(double v, const TFormatSettings& settings) const {
  if (FPicture.isEmpty()) return QString();
  LocalSettings fs(settings);
  if (!FDateSeparator.isNull()) fs.Set(&TFormatSettings::DateSeparator, FDateSeparator);
  if (!FTimeSeparator.isNull()) fs.Set(&TFormatSettings::TimeSeparator, FTimeSeparator);
  if (FAMString) fs.Set(&TFormatSettings::TimeAMString, *FAMString);
  if (FPMString) fs.Set(&TFormatSettings::TimePMString, *FPMString);
  return FormatDateTime(FPicture, v, *fs);
}

// ---- GetTextByFormat ----------------------------------------------------------------------

namespace {

// A report prints the same few formats over and over: each is read once. The formats of the
// last few calls are found by the identity of their text, without hashing it: an object hands
// in its own format text every time, and characters shared with the text kept here are never
// changed in place. Texts over characters they do not own (literals, raw data) are looked up
// by their contents.
class TFormatCache {
 public:
  const TDisplayFormat& Get(const QString& format) {
    for (Recent& recent : FRecent)
      if (recent.format && recent.text.data_ptr().isSharedWith(format.data_ptr()) &&
          recent.text.constData() == format.constData() && recent.text.size() == format.size())
        return *recent.format;
    auto it = FFormats.constFind(format);
    if (it == FFormats.constEnd()) {
      if (FFormats.size() >= 256) FFormats.clear();
      it = FFormats.insert(format, std::make_shared<const TDisplayFormat>(format));
    }
    if (format.data_ptr().isMutable()) {
      Recent& slot = FRecent[FNext];
      FNext = (FNext + 1) % kRecent;
      slot.text = format;
      slot.format = *it;
    }
    return **it;
  }

 private:
  static constexpr int kRecent = 8;
  struct Recent {
    QString text;
    std::shared_ptr<const TDisplayFormat> format;
  };
  QHash<QString, std::shared_ptr<const TDisplayFormat>> FFormats;
  std::array<Recent, kRecent> FRecent;
  int FNext = 0;
};

const TDisplayFormat& ReadFormat(const QString& Format) {
  thread_local TFormatCache formats;
  return formats.Get(Format);
}

}  // namespace

QString GetTextByFormat(const QString& Value, const QString& Format, int Len) {
  if (Format.isEmpty()) return Value;
  try {
    return ReadFormat(Format).Apply(Value, Len, FormatSettings());
  } catch (const std::exception&) {
    return Value;
  }
}

QString GetTextByFormat(const Variant& Value, const QString& Format, int Len) {
  if (Format.isEmpty() || Value.VarType() != varDouble)
    return GetTextByFormat(VarToStr(Value), Format, Len);
  try {
    return ReadFormat(Format).Apply(Value.AsDouble(), Len, FormatSettings());
  } catch (const std::exception&) {
    return VarToStr(Value);
  }
}

bool FormatUsesWidth(const QString& Format) {
  if (Format.isEmpty()) return false;
  try {
    return ReadFormat(Format).UsesWidth();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace lxr
