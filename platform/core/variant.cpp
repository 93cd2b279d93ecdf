/*
 * Implements the Variant's conversions, arithmetic, logic and comparison, with the public members
 * and free operators all forwarding to VariantOps, which reads the type tag, the value union and
 * the string directly. Integer results are first computed in 128-bit Wide values, so overflow is
 * detected before a result type is chosen. Null propagates through arithmetic and logic, Empty
 * stands for zero or empty text, and text operands are parsed into numbers, dates or Booleans as
 * the other operand needs. Failed conversions raise type-cast or overflow errors that name both
 * variant types.
 */
#include "platform/core/variant.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

namespace {

using Wide = __int128;

// The limits are held as Wide so that comparing them against 128-bit intermediates cannot wrap.
constexpr Wide kInt32Min = std::numeric_limits<qint32>::min();
constexpr Wide kInt32Max = std::numeric_limits<qint32>::max();
constexpr Wide kInt64Min = std::numeric_limits<qint64>::min();
constexpr Wide kInt64Max = std::numeric_limits<qint64>::max();
constexpr Wide kUInt64Max = std::numeric_limits<quint64>::max();

bool IsSignedOrdinal(TVarType t) {
  return t == varSmallint || t == varInteger || t == varShortInt || t == varInt64;
}
bool IsUnsignedOrdinal(TVarType t) {
  return t == varByte || t == varWord || t == varLongWord || t == varUInt64;
}
bool IsInteger(TVarType t) {
  return IsSignedOrdinal(t) || IsUnsignedOrdinal(t);
}
bool IsOrdinalType(TVarType t) {
  return IsInteger(t) || t == varBoolean;
}
bool IsFloatType(TVarType t) {
  return t == varSingle || t == varDouble || t == varCurrency || t == varDate;
}
bool IsStringType(TVarType t) {
  return t == varUString || t == varString || t == varOleStr;
}

// Range of each integer type.
bool FitsType(Wide v, TVarType t) {
  // Types that are not integers return false, so a non-integer target passed to ToIntegerOfType
  // always raises an overflow error.
  switch (t) {
    case varSmallint:
      return v >= -32768 && v <= 32767;
    case varShortInt:
      return v >= -128 && v <= 127;
    case varInteger:
      return v >= kInt32Min && v <= kInt32Max;
    case varInt64:
      return v >= kInt64Min && v <= kInt64Max;
    case varByte:
      return v >= 0 && v <= 255;
    case varWord:
      return v >= 0 && v <= 65535;
    case varLongWord:
      return v >= 0 && v <= 0xFFFFFFFFLL;
    case varUInt64:
      return v >= 0 && v <= kUInt64Max;
    default:
      return false;
  }
}

[[noreturn]] void RaiseCast(TVarType from, TVarType to) {
  throw EVariantTypeCastError(
      QStringLiteral("Could not convert variant of type (%1) into type (%2)")
          .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

[[noreturn]] void RaiseConvertOverflow(TVarType from, TVarType to) {
  throw EVariantOverflowError(
      QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
          .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

[[noreturn]] void RaiseOverflow() {
  throw EVariantOverflowError(QStringLiteral("Variant overflow"));
}

[[noreturn]] void RaiseFloatOverflow() {
  throw EOverflow(QStringLiteral("Floating point overflow"));
}

// Nearest integer, halves to the even neighbour (the variant type's rounding).
double RoundHalfEven(double d) {
  // For example, 2.5 becomes 2 * round(1.25) = 2, 3.5 becomes 2 * round(1.75) = 4, and -2.5
  // becomes -2.
  double r = std::round(d);
  if (std::fabs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
  return r;
}

// A float rounded into a 128-bit integer; false when it cannot be held exactly as a 64-bit
// signed or unsigned value.
bool FloatToWide(double d, Wide& out) {
  // NaN and infinities are rejected before rounding.
  if (!std::isfinite(d)) return false;
  const double r = RoundHalfEven(d);
  // The accepted span runs from -2^63 to just below 2^64. Negative values go through qint64 and
  // the rest through quint64, so 1e19 is accepted here; only the later FitsType check decides
  // whether it suits the target.
  if (r < -9223372036854775808.0 || r >= 18446744073709551616.0) return false;
  out = r < 0 ? Wide(static_cast<qint64>(r)) : Wide(static_cast<quint64>(r));
  return true;
}

// Truncating division by kScale, followed by half-to-even rounding on the remainder. A value of
// 2.5 has quotient 2 and twice the remainder equal to the scale, so it stays 2 because 2 is even;
// 3.5 becomes 4; and -3.5 has quotient -3, which is odd, so it moves to -4.
Wide CurrencyToWide(Currency c) {
  const qint64 s = c.Scaled();
  qint64 q = s / Currency::kScale;
  const qint64 rem = s % Currency::kScale;
  const qint64 twice = 2 * (rem < 0 ? -rem : rem);
  if (twice > Currency::kScale || (twice == Currency::kScale && (q & 1))) q += s < 0 ? -1 : 1;
  return q;
}

// Accepts "True" or "False" in any letter case, with surrounding blanks ignored.
bool IsBoolText(const QString& s, bool& out) {
  return detail::IsBoolWord(s, out);
}

}  // namespace

// Arithmetic and conversion internals with access to the representation.
class VariantOps {
 public:
  static TVarType Type(const Variant& v) { return v.FType; }

  // Integer value of an ordinal variant (Booleans as -1 / 0).
  static Wide OrdinalValue(const Variant& v) {
    // A true Boolean counts as -1, so arithmetic with True behaves like -1. Unsigned types are
    // read through the unsigned field, so a UInt64 above 2^63 stays positive.
    if (v.FType == varBoolean) return v.FValue.b ? -1 : 0;
    if (IsUnsignedOrdinal(v.FType)) return Wide(v.FValue.u);
    return Wide(v.FValue.i);
  }

  // The value as an integer for a conversion into `target`; raises naming the target.
  static Wide ToWide(const Variant& v, TVarType target) {
    // Empty gives 0 and Null raises a cast error. Floats are rounded half to even, and Currency is
    // rounded the same way. RaiseCast never returns, so no case falls through into the next one.
    switch (v.FType) {
      case varEmpty:
        return 0;
      case varNull:
        RaiseCast(varNull, target);
      case varSingle:
      case varDouble:
      case varDate: {
        Wide w;
        if (!FloatToWide(v.FType == varSingle ? double(v.FValue.f) : v.FValue.d, w))
          RaiseConvertOverflow(v.FType, target);
        return w;
      }
      case varCurrency:
        return CurrencyToWide(Currency::FromScaled(v.FValue.i));
      case varUString: {
        qint64 i;
        // Integer parsing is tried first, so 64-bit text beyond a double's precision stays exact.
        // Text such as "2.5" only parses as a float, and rounds to 2.
        if (TryStrToInt64(v.FString, i)) return i;
        double d;
        if (TryStrToFloat(v.FString, d)) {
          Wide w;
          if (!FloatToWide(d, w)) RaiseConvertOverflow(varUString, target);
          return w;
        }
        RaiseCast(varUString, target);
      }
      default:
        return OrdinalValue(v);
    }
  }

  static Wide ToIntegerOfType(const Variant& v, TVarType target) {
    const Wide w = ToWide(v, target);
    // Range-checks against the target: Integer 300 converted to varByte raises an overflow error
    // naming Integer and Byte.
    if (!FitsType(w, target)) RaiseConvertOverflow(v.FType, target);
    return w;
  }

  // `target` serves only to name the requested type in the error raised for Null or for unreadable
  // text.
  static double ToDouble(const Variant& v, TVarType target = varDouble) {
    switch (v.FType) {
      case varEmpty:
        return 0;
      case varNull:
        RaiseCast(varNull, target);
      case varSingle:
        return v.FValue.f;
      case varDouble:
      case varDate:
        return v.FValue.d;
      case varCurrency:
        return Currency::FromScaled(v.FValue.i).ToDouble();
      case varUString: {
        double d;
        if (!TryStrToFloat(v.FString, d)) RaiseCast(varUString, target);
        return d;
      }
      default:
        return static_cast<double>(OrdinalValue(v));
    }
  }

  // Empty gives a zero Currency, and Null raises a cast error.
  static Currency ToCurrency(const Variant& v) {
    switch (v.FType) {
      case varEmpty:
        return Currency();
      case varNull:
        RaiseCast(varNull, varCurrency);
      case varCurrency:
        return Currency::FromScaled(v.FValue.i);
      case varSingle:
      case varDouble:
      case varDate: {
        Currency c;
        if (!Currency::TryFromDouble(ToDouble(v), c)) RaiseConvertOverflow(v.FType, varCurrency);
        return c;
      }
      case varUString: {
        Currency c;
        if (TryStrToCurr(v.FString, c)) return c;
        double d;
        // Text that reads as a number but not as a currency amount is reported as an overflow
        // rather than a cast error.
        if (TryStrToFloat(v.FString, d)) RaiseConvertOverflow(varUString, varCurrency);
        RaiseCast(varUString, varCurrency);
      }
      default: {
        const Wide w = OrdinalValue(v);
        // The bounds are the Int64 limits divided by kScale, so the multiplication below cannot
        // overflow.
        if (w > kInt64Max / Currency::kScale || w < kInt64Min / Currency::kScale)
          RaiseConvertOverflow(v.FType, varCurrency);
        return Currency::FromScaled(static_cast<qint64>(w) * Currency::kScale);
      }
    }
  }

  static TDateTime ToDate(const Variant& v) {
    switch (v.FType) {
      case varDate:
        return v.FValue.d;
      case varUString: {
        TDateTime d;
        if (!TryStrToDateTime(v.FString, d)) RaiseCast(varUString, varDate);
        return d;
      }
      default: {
        const double d = ToDouble(v, varDate);
        // The test is written as a negation so that NaN also fails it and raises an overflow
        // error.
        if (!(d > MinDateTime - 1 && d < MaxDateTime + 1)) RaiseConvertOverflow(v.FType, varDate);
        return d;
      }
    }
  }

  // Numbers are true when nonzero, Currency when its scaled value is nonzero, and text only
  // through TryStrToBool; anything else raises a cast error.
  static bool ToBoolean(const Variant& v) {
    switch (v.FType) {
      case varEmpty:
        return false;
      case varNull:
        RaiseCast(varNull, varBoolean);
      case varBoolean:
        return v.FValue.b;
      case varSingle:
        return v.FValue.f != 0;
      case varDouble:
      case varDate:
        return v.FValue.d != 0;
      case varCurrency:
        return v.FValue.i != 0;
      case varUString: {
        bool b;
        if (!TryStrToBool(v.FString, b)) RaiseCast(varUString, varBoolean);
        return b;
      }
      default:
        return OrdinalValue(v) != 0;
    }
  }

  // Empty gives empty text and Null raises a cast error. UInt64 is printed on its own path so that
  // values above the Int64 maximum never appear negative.
  static QString ToString(const Variant& v) {
    switch (v.FType) {
      case varEmpty:
        return QString();
      case varNull:
        RaiseCast(varNull, varUString);
      case varUString:
        return v.FString;
      case varBoolean:
        return BoolToStr(v.FValue.b, true);
      // A single shows the digits it holds, not those of its double widening.
      case varSingle:
        return FloatToStrF(v.FValue.f, ffGeneral, 7, 0);
      case varDouble:
        return FloatToStr(v.FValue.d);
      case varDate:
        return DateTimeToStr(v.FValue.d);
      case varCurrency:
        return CurrToStr(Currency::FromScaled(v.FValue.i));
      case varUInt64:
        return UIntToStr(v.FValue.u);
      default:
        return IntToStr(static_cast<qint64>(OrdinalValue(v)));
    }
  }

  // The caller must already have checked that the value fits `type`; the casts here do not check
  // range.
  static Variant MakeOrdinal(TVarType type, Wide value) {
    if (IsUnsignedOrdinal(type)) return Variant::FromUnsigned(type, static_cast<quint64>(value));
    return Variant(type, static_cast<qint64>(value));
  }

  // Builds a Double variant and then relabels it as a Date, keeping the same value.
  static Variant MakeDate(double d) {
    Variant r(d);
    r.FType = varDate;
    return r;
  }

  static Variant MakeSingle(double d) {
    // Finite values beyond the float range raise EOverflow, while infinities and NaN are narrowed
    // unchanged.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) RaiseFloatOverflow();
    return Variant(static_cast<float>(d));
  }

  // Type of an integer result: small operands give Integer, widening to Int64 on overflow;
  // Int64 and LongWord operands give Int64; UInt64 stays unsigned while both operands are.
  static Variant IntegerResult(Wide r, TVarType ta, TVarType tb) {
    // For example, Integer 2147483647 + 1 gives r = 2^31, which exceeds kInt32Max, so the result
    // is Int64. UInt64 plus Integer gives Int64 when it fits, and UInt64 max plus UInt64 1 raises
    // an overflow error.
    if (ta == varUInt64 || tb == varUInt64) {
      if (IsUnsignedOrdinal(ta) && IsUnsignedOrdinal(tb) && r >= 0 && r <= kUInt64Max)
        return MakeOrdinal(varUInt64, r);
      if (r >= kInt64Min && r <= kInt64Max) return MakeOrdinal(varInt64, r);
      RaiseOverflow();
    }
    if (r < kInt64Min || r > kInt64Max) RaiseOverflow();
    if (ta == varInt64 || tb == varInt64 || ta == varLongWord || tb == varLongWord ||
        r < kInt32Min || r > kInt32Max)
      return MakeOrdinal(varInt64, r);
    return MakeOrdinal(varInteger, r);
  }

  enum class Op { Add, Sub, Mul, Div };

  // The order of the cases matters: Null first, then text concatenation, then normalising, then
  // division, Date, Single only, any Double or Single, Currency, and finally integers. For
  // example, "1" + 2 reads "1" as a Double and gives Double 3.
  static Variant Arith(Op op, const Variant& a0, const Variant& b0) {
    if (a0.IsNull() || b0.IsNull()) return Variant::Null();
    TVarType ta = a0.FType, tb = b0.FType;
    // Concatenation happens only for Add when both operands are text or Empty and at least one is
    // text, so "a" + Empty gives "a".
    if (op == Op::Add && (ta == varUString || tb == varUString) &&
        (ta == varUString || ta == varEmpty) && (tb == varUString || tb == varEmpty))
      return Variant(a0.FString + b0.FString);

    // Empty counts as Integer 0; text is read as a Double.
    auto normalize = [](const Variant& v) -> Variant {
      if (v.FType == varEmpty) return Variant(0);
      if (v.FType == varUString) return Variant(ToDouble(v));
      return v;
    };
    const Variant a = normalize(a0), b = normalize(b0);
    ta = a.FType;
    tb = b.FType;

    if (op == Op::Div) {
      const double x = ToDouble(a), y = ToDouble(b);
      // Any zero divisor raises, including in 0 / 0, before the quotient is computed.
      if (y == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
      return CheckedDouble(x / y, x, y);
    }
    // A date plus or minus a number stays a Date, a Date minus a Date gives a plain Double, and a
    // product gives a Double.
    if (ta == varDate || tb == varDate) {
      const double x = ToDouble(a), y = ToDouble(b);
      switch (op) {
        case Op::Add:
          return MakeDate(CheckedDouble(x + y, x, y).FValue.d);
        case Op::Sub:
          if (ta == varDate && tb == varDate) return CheckedDouble(x - y, x, y);
          return MakeDate(CheckedDouble(x - y, x, y).FValue.d);
        default:
          return CheckedDouble(x * y, x, y);
      }
    }
    // Two Singles are combined in double precision and narrowed back; a finite result beyond the
    // float range raises.
    if (ta == varSingle && tb == varSingle) {
      const double x = a.FValue.f, y = b.FValue.f;
      return MakeSingle(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    }
    if (ta == varDouble || tb == varDouble || ta == varSingle || tb == varSingle) {
      const double x = ToDouble(a), y = ToDouble(b);
      return CheckedDouble(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y, x, y);
    }
    // Any EOverflow from the Currency conversions or operators is reported as a variant overflow
    // instead.
    if (ta == varCurrency || tb == varCurrency) {
      try {
        // By this point the other operand is an ordinal or a Boolean, since text and Empty were
        // normalised and floats and dates were handled above.
        if (op == Op::Mul && ta != tb) {
          // Currency times an integer is exact without the detour through four decimals.
          const Currency c = ToCurrency(ta == varCurrency ? a : b);
          const Wide n = OrdinalValue(ta == varCurrency ? b : a);
          if (n < kInt64Min || n > kInt64Max) RaiseOverflow();
          return Variant(c * static_cast<qint64>(n));
        }
        const Currency x = ToCurrency(a), y = ToCurrency(b);
        return Variant(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
      } catch (const EOverflow&) {
        RaiseOverflow();
      }
    }
    // Sums and products of two 64-bit values always fit in 128 bits, so IntegerResult sees the
    // true result and can detect overflow.
    const Wide x = OrdinalValue(a), y = OrdinalValue(b);
    return IntegerResult(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y, ta, tb);
  }

  static Variant CheckedDouble(double r, double x, double y) {
    // Raises only when finite operands produce a non-finite result; an infinite or NaN operand
    // passes its result through.
    if (!std::isfinite(r) && std::isfinite(x) && std::isfinite(y)) RaiseFloatOverflow();
    return Variant(r);
  }

  // Operand of div, mod and the bitwise operators: its integer value and the type it counts as.
  static TVarType IntegerOperand(const Variant& v, Wide& value) {
    // A Boolean counts as Integer. Any other type is converted as for Int64 and counted as Integer
    // or Int64 by magnitude, so Double 3.5 becomes Integer 4.
    if (IsOrdinalType(v.FType)) {
      value = OrdinalValue(v);
      return v.FType == varBoolean ? varInteger : v.FType;
    }
    value = ToWide(v, varInt64);
    if (value < kInt64Min || value > kInt64Max) RaiseConvertOverflow(v.FType, varInt64);
    return value >= kInt32Min && value <= kInt32Max ? varInteger : varInt64;
  }

  static Variant DivMod(bool mod, const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    Wide x, y;
    const TVarType ta = IntegerOperand(a, x), tb = IntegerOperand(b, y);
    // Integer division by zero raises EDivByZero, which differs from the EZeroDivide raised by
    // `/`. Division truncates toward zero and the remainder takes the dividend's sign: -7 mod 2 is
    // -1.
    if (y == 0) throw EDivByZero(QStringLiteral("Division by zero"));
    return IntegerResult(mod ? x % y : x / y, ta, tb);
  }

  static Variant Negate(const Variant& a) {
    // Null stays Null, Empty gives Integer 0, and text is read as a Double and negated. Ordinals
    // pass through IntegerResult with Integer as the first type, so Byte 5 gives Integer -5 and
    // Integer -2^31 gives Int64 2^31.
    switch (a.FType) {
      case varNull:
        return a;
      case varEmpty:
        return Variant(0);
      case varSingle:
        return Variant(-a.FValue.f);
      case varDouble:
        return Variant(-a.FValue.d);
      case varDate:
        return MakeDate(-a.FValue.d);
      case varCurrency:
        // The negation of the smallest scaled value cannot be represented, so it raises instead.
        if (a.FValue.i == std::numeric_limits<qint64>::min()) RaiseOverflow();
        return Variant(Currency::FromScaled(-a.FValue.i));
      case varUString:
        return Variant(-ToDouble(a));
      default:
        return IntegerResult(-OrdinalValue(a), varInteger,
                             a.FType == varBoolean ? varInteger : a.FType);
    }
  }

  enum class Logic { And, Or, Xor };

  static bool AsLogical(const Variant& v, bool& out) {
    if (v.FType == varBoolean) {
      out = v.FValue.b;
      return true;
    }
    // Only a Boolean, or text reading "True" or "False", counts as logical here.
    return v.FType == varUString && IsBoolText(v.FString, out);
  }

  static Variant Logical(Logic op, const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    bool p, q;
    // Boolean logic applies only when both operands are logical; otherwise both go through
    // IntegerOperand, so True and 6 gives 6 (True counts as -1), and "True" with 1 raises a cast
    // error.
    if (AsLogical(a, p) && AsLogical(b, q)) {
      return Variant(op == Logic::And ? (p && q) : op == Logic::Or ? (p || q) : (p != q));
    }
    Wide x, y;
    const TVarType ta = IntegerOperand(a, x), tb = IntegerOperand(b, y);
    // Bit patterns of the 64-bit two's complement; the result type follows the operands.
    const quint64 ux = static_cast<quint64>(x), uy = static_cast<quint64>(y);
    const quint64 r = op == Logic::And ? (ux & uy) : op == Logic::Or ? (ux | uy) : (ux ^ uy);
    if (ta == varUInt64 || tb == varUInt64) {
      if (IsUnsignedOrdinal(ta) && IsUnsignedOrdinal(tb)) return MakeOrdinal(varUInt64, r);
    }
    // When a UInt64 meets a signed operand, the bit pattern is read as signed, so a result with
    // the top bit set comes out as a negative Int64.
    const Wide sr = static_cast<qint64>(r);
    if (ta == varInt64 || tb == varInt64 || ta == varLongWord || tb == varLongWord ||
        ta == varUInt64 || tb == varUInt64 || sr < kInt32Min || sr > kInt32Max)
      return MakeOrdinal(varInt64, sr);
    return MakeOrdinal(varInteger, sr);
  }

  static Variant Not(const Variant& a) {
    // Null stays Null, and Booleans and Boolean text are negated logically. Other text goes
    // through IntegerOperand, so "7" gives Integer -8 and "abc" raises a cast error.
    switch (a.FType) {
      case varNull:
        return a;
      case varBoolean:
        return Variant(!a.FValue.b);
      case varUString: {
        bool b;
        if (IsBoolText(a.FString, b)) return Variant(!b);
        break;
      }
      default:
        break;
    }
    if (IsInteger(a.FType)) {
      // Complement within the width of the type.
      const quint64 r = ~a.FValue.u;
      switch (a.FType) {
        case varByte:
          // For example, Byte 0x0F becomes 0xF0, which is 240, while signed Integer 5 becomes -6.
          return MakeOrdinal(varByte, r & 0xFF);
        case varWord:
          return MakeOrdinal(varWord, r & 0xFFFF);
        case varLongWord:
          return MakeOrdinal(varLongWord, r & 0xFFFFFFFFu);
        case varUInt64:
          return MakeOrdinal(varUInt64, r);
        default:
          return MakeOrdinal(a.FType, ~a.FValue.i);
      }
    }
    // Non-integer operands are converted first: Double 2.0 gives Integer -3, and Empty gives
    // Integer -1.
    Wide x;
    const TVarType t = IntegerOperand(a, x);
    return MakeOrdinal(t, ~static_cast<qint64>(x));
  }

  static TVariantRelationship CompareNumbers(double x, double y) {
    // A NaN makes every ordering operator false and makes `!=` true.
    if (std::isnan(x) || std::isnan(y)) return vrNotEqual;
    return x < y ? vrLessThan : x > y ? vrGreaterThan : vrEqual;
  }

  template <class T>
  static TVariantRelationship Order(const T& x, const T& y) {
    return x < y ? vrLessThan : y < x ? vrGreaterThan : vrEqual;
  }

  // Null is equal only to Null and ranks below everything else. Empty is compared as a zero of the
  // other operand's kind. Two texts are compared by locale collation, and text against another
  // type is converted to that type. Booleans order false before true, integers and Currency are
  // compared exactly, and all remaining cases are compared as doubles.
  static TVariantRelationship Compare(const Variant& a, const Variant& b) {
    const TVarType ta = a.FType, tb = b.FType;
    // Fast path for the common case of two integers.
    if (IsOrdinalType(ta) && IsOrdinalType(tb) && !(ta == varBoolean && tb == varBoolean))
      return Order(OrdinalValue(a), OrdinalValue(b));
    if (ta == varNull || tb == varNull) {
      if (ta == tb) return vrEqual;
      return ta == varNull ? vrLessThan : vrGreaterThan;
    }
    if (ta == varEmpty || tb == varEmpty) {
      if (ta == tb) return vrEqual;
      const Variant& other = ta == varEmpty ? b : a;
      Variant zero;
      switch (other.FType) {
        case varUString:
          zero = Variant(QString());
          break;
        case varBoolean:
          zero = Variant(false);
          break;
        default:
          zero = Variant(0);
          break;
      }
      // So Empty equals "", False and 0.
      return ta == varEmpty ? Compare(zero, b) : Compare(a, zero);
    }
    if (ta == varUString && tb == varUString) {
      const int c = AnsiCompareStr(a.FString, b.FString);
      return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
    }
    if (ta == varUString || tb == varUString) {
      const bool textFirst = ta == varUString;
      const Variant& text = textFirst ? a : b;
      const Variant& other = textFirst ? b : a;
      Variant converted;
      switch (other.FType) {
        case varDate:
          converted = MakeDate(ToDate(text));
          break;
        case varBoolean:
          converted = Variant(ToBoolean(text));
          break;
        case varCurrency:
          converted = Variant(ToCurrency(text));
          break;
        default:
          converted = Variant(ToDouble(text));
          break;
      }
      // The conversion can raise: comparing "abc" with 1 raises a cast error instead of returning
      // a relationship.
      return textFirst ? Compare(converted, other) : Compare(other, converted);
    }
    if (ta == varBoolean && tb == varBoolean) return Order(int(a.FValue.b), int(b.FValue.b));
    const bool exactA = IsOrdinalType(ta) || ta == varCurrency;
    const bool exactB = IsOrdinalType(tb) || tb == varCurrency;
    if (exactA && exactB) {
      auto scaled = [](const Variant& v) {
        // Integers are scaled into Currency units so that Currency 1.5 and Integer 1 compare
        // exactly in Wide without rounding through doubles.
        return v.FType == varCurrency ? Wide(v.FValue.i) : OrdinalValue(v) * Currency::kScale;
      };
      return Order(scaled(a), scaled(b));
    }
    return CompareNumbers(ToDouble(a), ToDouble(b));
  }

  static bool Identical(const Variant& a, const Variant& b) {
    // Requires the same type and the same bits, so Integer 1 and Int64 1 are not identical
    // although they compare equal, and 0.0 and -0.0 differ.
    if (a.FType != b.FType) return false;
    switch (a.FType) {
      case varEmpty:
      case varNull:
        return true;
      case varBoolean:
        return a.FValue.b == b.FValue.b;
      case varSingle: {
        quint32 x, y;
        std::memcpy(&x, &a.FValue.f, sizeof x);
        std::memcpy(&y, &b.FValue.f, sizeof y);
        return x == y;
      }
      case varDouble:
      case varDate: {
        quint64 x, y;
        std::memcpy(&x, &a.FValue.d, sizeof x);
        std::memcpy(&y, &b.FValue.d, sizeof y);
        return x == y;
      }
      case varUString:
        return a.FString == b.FString;
      default:
        return a.FValue.u == b.FValue.u;
    }
  }
};

Variant Variant::Null() {
  Variant v;
  v.FType = varNull;
  return v;
}

Variant Variant::FromDate(TDateTime value) {
  return VariantOps::MakeDate(value);
}

int Variant::AsInteger() const {
  // Any other type is converted with a range check: Double 2.5 gives 2, and "3e9" raises an
  // overflow error.
  if (FType == varInteger) return static_cast<int>(FValue.i);
  return static_cast<int>(VariantOps::ToIntegerOfType(*this, varInteger));
}

qint64 Variant::AsInt64() const {
  // Every signed ordinal is stored as a 64-bit signed value, so it can be returned without
  // conversion.
  if (IsSignedOrdinal(FType)) return FValue.i;
  return static_cast<qint64>(VariantOps::ToIntegerOfType(*this, varInt64));
}

quint64 Variant::AsUInt64() const {
  if (IsUnsignedOrdinal(FType)) return FValue.u;
  return static_cast<quint64>(VariantOps::ToIntegerOfType(*this, varUInt64));
}

double Variant::AsDouble() const {
  return VariantOps::ToDouble(*this);
}

Currency Variant::AsCurrency() const {
  return VariantOps::ToCurrency(*this);
}

TDateTime Variant::AsDateTime() const {
  return VariantOps::ToDate(*this);
}

bool Variant::AsBoolean() const {
  return VariantOps::ToBoolean(*this);
}

QString Variant::AsString() const {
  return VariantOps::ToString(*this);
}

Variant Variant::AsType(TVarType type) const {
  // All three string types map to UString, and a variant already of the target type is returned as
  // a copy.
  if (IsStringType(type)) type = varUString;
  if (type == FType) return *this;
  switch (type) {
    case varEmpty:
      return Variant();
    case varNull:
      return Variant::Null();
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return VariantOps::MakeOrdinal(type, VariantOps::ToIntegerOfType(*this, type));
    case varSingle: {
      const double d = VariantOps::ToDouble(*this, varSingle);
      // A finite double beyond the float range raises a conversion overflow naming both types;
      // infinities and NaN narrow unchanged.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) RaiseConvertOverflow(FType, varSingle);
      return Variant(static_cast<float>(d));
    }
    case varDouble:
      return Variant(AsDouble());
    case varCurrency:
      return Variant(AsCurrency());
    case varDate:
      return VariantOps::MakeDate(AsDateTime());
    case varBoolean:
      return Variant(AsBoolean());
    case varUString:
      return Variant(AsString());
    default:
      // Type codes not handled above raise EVariantError.
      throw EVariantError(QStringLiteral("Invalid variant type"));
  }
}

bool Variant::Identical(const Variant& other) const {
  return VariantOps::Identical(*this, other);
}

Variant Null() {
  return Variant::Null();
}
Variant Unassigned() {
  return Variant();
}

TVarType VarType(const Variant& v) {
  return v.VarType();
}
bool VarIsNull(const Variant& v) {
  return v.IsNull();
}
bool VarIsEmpty(const Variant& v) {
  return v.IsEmpty();
}
bool VarIsClear(const Variant& v) {
  return v.IsEmpty();
}
bool VarIsNumeric(const Variant& v) {
  return IsOrdinalType(v.VarType()) || IsFloatType(v.VarType());
}
bool VarIsOrdinal(const Variant& v) {
  return IsOrdinalType(v.VarType());
}
bool VarIsFloat(const Variant& v) {
  return IsFloatType(v.VarType());
}
bool VarIsStr(const Variant& v) {
  return IsStringType(v.VarType());
}

QString VarToStr(const Variant& v) {
  // Null gives empty text instead of raising, and Empty also gives empty text through AsString.
  return v.IsNull() ? QString() : v.AsString();
}

QString VarToStrDef(const Variant& v, const QString& def) {
  // The default replaces Null and Empty only; an empty string is returned as it stands.
  return v.IsNull() || v.IsEmpty() ? def : v.AsString();
}

TDateTime VarToDateTime(const Variant& v) {
  return v.AsDateTime();
}

Variant VarAsType(const Variant& v, TVarType type) {
  return v.AsType(type);
}

QString VarTypeAsText(TVarType type) {
  switch (type) {
    case varEmpty:
      return QStringLiteral("Empty");
    case varNull:
      return QStringLiteral("Null");
    case varSmallint:
      return QStringLiteral("Smallint");
    case varInteger:
      return QStringLiteral("Integer");
    case varSingle:
      return QStringLiteral("Single");
    case varDouble:
      return QStringLiteral("Double");
    case varCurrency:
      return QStringLiteral("Currency");
    case varDate:
      return QStringLiteral("Date");
    case varOleStr:
      return QStringLiteral("OleStr");
    case varBoolean:
      return QStringLiteral("Boolean");
    case varShortInt:
      return QStringLiteral("ShortInt");
    case varByte:
      return QStringLiteral("Byte");
    case varWord:
      return QStringLiteral("Word");
    case varLongWord:
      return QStringLiteral("LongWord");
    case varInt64:
      return QStringLiteral("Int64");
    case varUInt64:
      return QStringLiteral("UInt64");
    case varString:
    case varUString:
      return QStringLiteral("String");
    default:
      // Any other code is shown as "$" followed by the code in four uppercase hexadecimal digits.
      return QStringLiteral("$%1").arg(type, 4, 16, QLatin1Char('0')).toUpper();
  }
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  return VariantOps::Compare(a, b);
}

bool operator==(const Variant& a, const Variant& b) {
  // Compare can return vrNotEqual for NaN, so these operators are not complements of each other:
  // for example, `<=` is false while `!=` is true.
  return VarCompareValue(a, b) == vrEqual;
}
bool operator!=(const Variant& a, const Variant& b) {
  return VarCompareValue(a, b) != vrEqual;
}
bool operator<(const Variant& a, const Variant& b) {
  return VarCompareValue(a, b) == vrLessThan;
}
bool operator>(const Variant& a, const Variant& b) {
  return VarCompareValue(a, b) == vrGreaterThan;
}
bool operator<=(const Variant& a, const Variant& b) {
  const auto r = VarCompareValue(a, b);
  return r == vrLessThan || r == vrEqual;
}
bool operator>=(const Variant& a, const Variant& b) {
  const auto r = VarCompareValue(a, b);
  return r == vrGreaterThan || r == vrEqual;
}

Variant operator+(const Variant& a, const Variant& b) {
  return VariantOps::Arith(VariantOps::Op::Add, a, b);
}
Variant operator-(const Variant& a, const Variant& b) {
  return VariantOps::Arith(VariantOps::Op::Sub, a, b);
}
Variant operator*(const Variant& a, const Variant& b) {
  return VariantOps::Arith(VariantOps::Op::Mul, a, b);
}
Variant operator/(const Variant& a, const Variant& b) {
  return VariantOps::Arith(VariantOps::Op::Div, a, b);
}
Variant operator-(const Variant& a) {
  return VariantOps::Negate(a);
}
Variant IntDiv(const Variant& a, const Variant& b) {
  // IntDiv and Mod share DivMod, and the flag picks the quotient or the remainder.
  return VariantOps::DivMod(false, a, b);
}
Variant Mod(const Variant& a, const Variant& b) {
  return VariantOps::DivMod(true, a, b);
}
Variant VarAnd(const Variant& a, const Variant& b) {
  return VariantOps::Logical(VariantOps::Logic::And, a, b);
}
Variant VarOr(const Variant& a, const Variant& b) {
  return VariantOps::Logical(VariantOps::Logic::Or, a, b);
}
Variant VarXor(const Variant& a, const Variant& b) {
  return VariantOps::Logical(VariantOps::Logic::Xor, a, b);
}
Variant VarNot(const Variant& a) {
  return VariantOps::Not(a);
}

QString VarDebugText(const Variant& v) {
  switch (v.VarType()) {
    case varEmpty:
    case varNull:
      return VarTypeAsText(v.VarType());
    case varUString:
      return QStringLiteral("String \"%1\"").arg(v.AsString());
    case varDouble:
      // Seventeen significant digits are enough to give distinct doubles distinct text.
      return QStringLiteral("Double %1").arg(QString::number(v.AsDouble(), 'g', 17));
    case varDate:
      return QStringLiteral("Date %1").arg(QString::number(v.AsDateTime(), 'g', 17));
    default:
      return VarTypeAsText(v.VarType()) + QLatin1Char(' ') + v.AsString();
  }
}

// Writes the VarDebugText form to the stream as UTF-8.
void PrintTo(const Variant& v, std::ostream* os) {
  *os << VarDebugText(v).toStdString();
}

}  // namespace lxr
