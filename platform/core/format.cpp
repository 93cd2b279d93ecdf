// Format: the printf-like formatting of the run-time library.

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

using namespace detail;

// ============================================================================================
// Format
// ============================================================================================

namespace {

// Formatter makes a single pass over FFormat. It copies literal characters and expands each %
// specifier. FPos is the read position and FArg is the next argument to use. A malformed
// specifier, a missing argument or an argument of the wrong kind throws EConvertError through
// Fail.
class Formatter {
 public:
  Formatter(const QString& format, std::span<const FormatArg> args, const TFormatSettings& fs)
      : FFormat(format), FArgs(args), FSettings(fs) {}

  // "%%" emits one percent sign, and a lone % at the end fails. For example, "50%% of %d" with 7
  // gives "50% of 7".
  QString Run() {
    QString out;
    out.reserve(FFormat.size() + 16);
    const qsizetype n = FFormat.size();
    while (FPos < n) {
      const QChar c = FFormat[FPos++];
      if (c != u'%') {
        out += c;
        continue;
      }
      if (FPos >= n) Fail();
      if (FFormat[FPos] == u'%') {
        out += u'%';
        ++FPos;
        continue;
      }
      out += Specifier();
    }
    return out;
  }

 private:
  [[noreturn]] void Fail() const {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(FFormat));
  }

  bool AtNumber() const {
    return FPos < FFormat.size() && (FFormat[FPos].isDigit() || FFormat[FPos] == u'*');
  }

  // The caller must have checked AtNumber first. "*" takes the next argument as the number; it
  // must be Int or Int64 and is clamped to ±1000000. Digit runs are capped at 1000000 as they are
  // read, so a long run cannot overflow.
  int ReadNumber() {
    if (FFormat[FPos] == u'*') {
      ++FPos;
      const FormatArg& a = NextArg();
      if (a.ArgKind() == FormatArg::Kind::Int || a.ArgKind() == FormatArg::Kind::Int64)
        return static_cast<int>(std::clamp<qint64>(a.IntValue(), -1000000, 1000000));
      Fail();
    }
    qint64 v = 0;
    while (FPos < FFormat.size() && FFormat[FPos] >= u'0' && FFormat[FPos] <= u'9') {
      v = std::min<qint64>(v * 10 + (FFormat[FPos].unicode() - u'0'), 1000000);
      ++FPos;
    }
    return static_cast<int>(v);
  }

  // A negative index, or one past the end, fails. A negative index can arrive through an "*:"
  // prefix whose argument is negative.
  const FormatArg& NextArg() {
    if (FArg < 0 || FArg >= static_cast<qsizetype>(FArgs.size())) Fail();
    return FArgs[FArg++];
  }

  // The grammar is [index ":"] ["-"] [width] ["." precision] type. A leading number followed by
  // ':' resets FArg, so the specifiers after it continue from index+1; otherwise that number is
  // the width. For example, "%1:-5d" with (9, 42) gives "42   ". The type letter is
  // case-insensitive. Width only pads and never truncates, and a "." with no number means
  // precision 0.
  QString Specifier() {
    bool left = false;
    int width = -1, precision = -1;
    if (AtNumber()) {
      const int n = ReadNumber();
      if (FPos < FFormat.size() && FFormat[FPos] == u':') {
        ++FPos;
        FArg = n;
        if (FPos < FFormat.size() && FFormat[FPos] == u'-') {
          left = true;
          ++FPos;
        }
        if (AtNumber()) width = ReadNumber();
      } else {
        width = n;
      }
    } else {
      if (FPos < FFormat.size() && FFormat[FPos] == u'-') {
        left = true;
        ++FPos;
      }
      if (AtNumber()) width = ReadNumber();
    }
    if (FPos < FFormat.size() && FFormat[FPos] == u'.') {
      ++FPos;
      precision = AtNumber() ? ReadNumber() : 0;
    }
    if (FPos >= FFormat.size()) Fail();
    const char16_t type = FFormat[FPos++].toLower().unicode();
    QString text = Convert(type, NextArg(), precision);
    if (width > text.size()) {
      const QString pad(width - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    return text;
  }

  // Precision here is a minimum digit count, so "7" with precision 3 becomes "007". Longer strings
  // are left alone.
  static QString PadDigits(QString digits, int precision) {
    if (precision > digits.size()) digits.prepend(QString(precision - digits.size(), u'0'));
    return digits;
  }

  // Integer argument: its value and whether it is a 32-bit one.
  bool IntegerOf(const FormatArg& a, __int128& value, bool& narrow) const {
    // narrow marks 32-bit values, which 'u' and 'x' reinterpret at 32 bits. An ordinal Variant
    // counts as narrow unless it is Int64, UInt64 or LongWord.
    switch (a.ArgKind()) {
      case FormatArg::Kind::Int:
        value = a.IntValue();
        narrow = true;
        return true;
      case FormatArg::Kind::Int64:
        value = a.IntValue();
        narrow = false;
        return true;
      case FormatArg::Kind::UInt64:
        value = a.UIntValue();
        narrow = false;
        return true;
      case FormatArg::Kind::Var: {
        const Variant& v = a.VariantValue();
        if (!VarIsOrdinal(v)) return false;
        narrow = v.VarType() != varInt64 && v.VarType() != varUInt64 && v.VarType() != varLongWord;
        if (v.VarType() == varUInt64)
          value = v.AsUInt64();
        else
          value = v.AsInt64();
        return true;
      }
      default:
        return false;
    }
  }

  QString Convert(char16_t type, const FormatArg& a, int precision) const {
    switch (type) {
      case u'd':
      case u'u':
      case u'x': {
        __int128 v;
        bool narrow;
        if (!IntegerOf(a, v, narrow)) Fail();
        if (type == u'x') {
          // Hex drops the sign by showing the two's complement at the argument's width. -1 as Int
          // gives FFFFFFFF, and -1 as Int64 gives FFFFFFFFFFFFFFFF.
          const quint64 bits = narrow ? quint64(quint32(qint64(v))) : quint64(v);
          return PadDigits(QString::number(bits, 16).toUpper(), precision);
        }
        // For 'u', a negative value is read as unsigned at its width, so -1 as Int prints
        // 4294967295.
        if (type == u'u' && v < 0) v = narrow ? __int128(quint32(qint64(v))) : __int128(quint64(v));
        const bool negative = v < 0;
        // Negating in unsigned 128-bit keeps the minimum qint64 from overflowing, and the
        // magnitude always fits quint64. The sign goes outside the zero padding: -5 with precision
        // 3 gives "-005".
        const unsigned __int128 mag = negative ? -(unsigned __int128)v : (unsigned __int128)v;
        QString digits = QString::number(static_cast<quint64>(mag));
        digits = PadDigits(digits, precision);
        return negative ? u'-' + digits : digits;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        Decimal d;
        // The significant-digit limit is 15 for doubles and 19 for currency values.
        int sig = 15;
        if (a.ArgKind() == FormatArg::Kind::Float) {
          d = DecimalFromDouble(a.FloatValue());
        } else if (a.ArgKind() == FormatArg::Kind::Curr) {
          d = DecimalFromCurrency(a.CurrValue());
          sig = 19;
        } else if (a.ArgKind() == FormatArg::Kind::Var && VarIsNumeric(a.VariantValue())) {
          const Variant& v = a.VariantValue();
          if (v.VarType() == varCurrency) {
            d = DecimalFromCurrency(v.AsCurrency());
            sig = 19;
          } else {
            d = DecimalFromDouble(v.AsDouble());
          }
        } else {
          Fail();
        }
        // For 'e' and 'g', precision is a significant-digit count: it defaults to 15 and is
        // clamped to 1..18. For 'f' and 'n' it is a decimal count that defaults to 2. For 'm' it
        // defaults to CurrencyDecimals.
        switch (type) {
          case u'e':
            return DecimalToStrF(d, ffExponent, precision < 0 ? 15 : std::clamp(precision, 1, 18),
                                 3, FSettings);
          case u'g':
            return DecimalToStrF(d, ffGeneral, precision < 0 ? 15 : std::clamp(precision, 1, 18), 0,
                                 FSettings);
          case u'f':
            return DecimalToStrF(d, ffFixed, sig, precision < 0 ? 2 : precision, FSettings);
          case u'n':
            return DecimalToStrF(d, ffNumber, sig, precision < 0 ? 2 : precision, FSettings);
          default:
            return DecimalToStrF(d, ffCurrency, sig,
                                 precision < 0 ? FSettings.CurrencyDecimals : precision, FSettings);
        }
      }
      case u's': {
        QString s;
        switch (a.ArgKind()) {
          case FormatArg::Kind::String:
          case FormatArg::Kind::Char:
            s = a.StringValue();
            break;
          case FormatArg::Kind::Bool:
            s = BoolToStr(a.IntValue() != 0, true);
            break;
          case FormatArg::Kind::Var:
            s = VarToStr(a.VariantValue());
            break;
          default:
            Fail();
        }
        // Precision truncates strings, so "%.3s" with "abcdef" gives "abc".
        if (precision >= 0 && precision < s.size()) s.truncate(precision);
        return s;
      }
      // A pointer prints in uppercase hex, zero-padded to two digits per pointer byte.
      case u'p':
        if (a.ArgKind() != FormatArg::Kind::Pointer) Fail();
        return PadDigits(QString::number(a.UIntValue(), 16).toUpper(),
                         static_cast<int>(2 * sizeof(void*)));
      default:
        Fail();
    }
  }

  // These three members are references and a non-owning span, so a Formatter must not outlive the
  // format string, the arguments or the settings.
  const QString& FFormat;
  std::span<const FormatArg> FArgs;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
  qsizetype FArg = 0;
};

}  // namespace

// This overload uses the process-wide FormatSettings().
QString Format(const QString& format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), FormatSettings());
}

QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const TFormatSettings& settings) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), settings);
}

QString Format(const QString& format, std::span<const FormatArg> args,
               const TFormatSettings& settings) {
  return Formatter(format, args, settings).Run();
}

}  // namespace lxr
