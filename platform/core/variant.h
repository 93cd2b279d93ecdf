#pragma once

#include <QString>
#include <cstddef>
#include <iosfwd>

#include "platform/core/currency.h"
#include "platform/core/datetime.h"
#include "platform/core/export_macro.h"

namespace lxr {

// Variant type codes, numerically those of the classic variant type.
using TVarType = quint16;
inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varUString = 0x0102;

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// A value of one of the variant types above. Text is always held as varUString (varString and
// varOleStr are accepted by AsType and give varUString). Unassigned (varEmpty, the default) and
// Null are distinct: Empty converts to 0, "" or False; Null converts to nothing (conversions
// raise EVariantTypeCastError) and propagates through arithmetic.
class LXR_EXPORT Variant {
 public:
  Variant() noexcept { FValue.i = 0; }
  Variant(int value) : FType(varInteger) { FValue.i = value; }
  Variant(long value) : FType(varInt64) { FValue.i = value; }
  Variant(long long value) : FType(varInt64) { FValue.i = value; }
  Variant(unsigned value) : FType(varLongWord) { FValue.u = value; }
  Variant(unsigned long value) : FType(varUInt64) { FValue.u = value; }
  Variant(unsigned long long value) : FType(varUInt64) { FValue.u = value; }
  Variant(float value) : FType(varSingle) { FValue.f = value; }
  Variant(double value) : FType(varDouble) { FValue.d = value; }
  Variant(bool value) : FType(varBoolean) { FValue.b = value; }
  Variant(Currency value) : FType(varCurrency) { FValue.i = value.Scaled(); }
  Variant(const QString& value) : FType(varUString), FString(value) { FValue.i = 0; }
  Variant(QString&& value) : FType(varUString), FString(std::move(value)) { FValue.i = 0; }
  Variant(QStringView value) : Variant(value.toString()) {}
  Variant(QLatin1String value) : Variant(QString(value)) {}
  Variant(QChar value) : Variant(QString(value)) {}
  Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}
  Variant(const char16_t* text) : Variant(QString::fromUtf16(text)) {}
  // A pointer must not silently become a Boolean.
  Variant(const void*) = delete;
  Variant(std::nullptr_t) = delete;

  static Variant Null();
  static Variant FromSmallint(qint16 value) { return Variant(varSmallint, value); }
  static Variant FromInteger(qint32 value) { return Variant(value); }
  static Variant FromShortInt(qint8 value) { return Variant(varShortInt, value); }
  static Variant FromByte(quint8 value) { return FromUnsigned(varByte, value); }
  static Variant FromWord(quint16 value) { return FromUnsigned(varWord, value); }
  static Variant FromLongWord(quint32 value) { return FromUnsigned(varLongWord, value); }
  static Variant FromInt64(qint64 value) { return Variant(varInt64, value); }
  static Variant FromUInt64(quint64 value) { return FromUnsigned(varUInt64, value); }
  static Variant FromSingle(float value) { return Variant(value); }
  static Variant FromDouble(double value) { return Variant(value); }
  static Variant FromCurrency(Currency value) { return Variant(value); }
  static Variant FromDate(TDateTime value);
  static Variant FromBoolean(bool value) { return Variant(value); }
  static Variant FromString(const QString& value) { return Variant(value); }

  TVarType VarType() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }

  // Conversions by the variant rules; the value of a variant of the target's own type comes
  // back exactly. Failures raise EVariantTypeCastError (no conversion) or
  // EVariantOverflowError (out of range). Booleans count -1 for True; floats round to the
  // nearest integer, halves to even; text is read with FormatSettings().
  int AsInteger() const;
  qint64 AsInt64() const;
  quint64 AsUInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  QString AsString() const;
  // A variant of the given type holding this value converted.
  Variant AsType(TVarType type) const;

  // Same type and exactly the same value (floats bit for bit, text code unit for code unit).
  bool Identical(const Variant& other) const;
  // A text variant holding exactly `text`; found without a copy, and without comparing the
  // characters when it shares them.
  bool HoldsText(const QString& text) const noexcept {
    if (FType != varUString || FString.size() != text.size()) return false;
    return FString.constData() == text.constData() || FString == text;
  }

  Variant& operator+=(const Variant& other);
  Variant& operator-=(const Variant& other);
  Variant& operator*=(const Variant& other);
  Variant& operator/=(const Variant& other);

 private:
  Variant(TVarType type, qint64 value) : FType(type) { FValue.i = value; }
  static Variant FromUnsigned(TVarType type, quint64 value) {
    Variant v;
    v.FType = type;
    v.FValue.u = value;
    return v;
  }

  friend class VariantOps;

  TVarType FType = varEmpty;
  union {
    qint64 i;   // signed ordinals, currency (scaled)
    quint64 u;  // unsigned ordinals
    double d;   // double, date
    float f;
    bool b;
  } FValue;
  QString FString;
};

LXR_EXPORT Variant Null();
LXR_EXPORT Variant Unassigned();

LXR_EXPORT TVarType VarType(const Variant& v);
LXR_EXPORT bool VarIsNull(const Variant& v);
LXR_EXPORT bool VarIsEmpty(const Variant& v);
// Unassigned.
LXR_EXPORT bool VarIsClear(const Variant& v);
// Integers, Booleans, floats, currency and dates.
LXR_EXPORT bool VarIsNumeric(const Variant& v);
// Integers and Booleans.
LXR_EXPORT bool VarIsOrdinal(const Variant& v);
// Single, double, currency and date.
LXR_EXPORT bool VarIsFloat(const Variant& v);
LXR_EXPORT bool VarIsStr(const Variant& v);
// The value as text; Null and Empty give "".
LXR_EXPORT QString VarToStr(const Variant& v);
LXR_EXPORT QString VarToStrDef(const Variant& v, const QString& def);
LXR_EXPORT TDateTime VarToDateTime(const Variant& v);
LXR_EXPORT Variant VarAsType(const Variant& v, TVarType type);
// "Integer", "String", ... as used in conversion messages.
LXR_EXPORT QString VarTypeAsText(TVarType type);

// Null equals Null and is below every other value; Empty compares as 0, "" or False against
// the other operand; numbers compare by value across types; texts compare by AnsiCompareStr;
// a text against a number, date or Boolean is converted to that kind first (raising when it
// cannot be); two Booleans order False before True. vrNotEqual: unordered (a NaN).
LXR_EXPORT TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

LXR_EXPORT bool operator==(const Variant& a, const Variant& b);
LXR_EXPORT bool operator!=(const Variant& a, const Variant& b);
LXR_EXPORT bool operator<(const Variant& a, const Variant& b);
LXR_EXPORT bool operator<=(const Variant& a, const Variant& b);
LXR_EXPORT bool operator>(const Variant& a, const Variant& b);
LXR_EXPORT bool operator>=(const Variant& a, const Variant& b);

// Arithmetic: Null in gives Null out; text + text concatenates, otherwise text is read as a
// number; "/" always gives a double; small integers widen to Integer and on overflow to Int64,
// Int64 overflow raises EVariantOverflowError; currency stays currency, date +- number stays
// a date and date - date is a double. Division by zero raises EZeroDivide ("/") or EDivByZero
// (IntDiv, Mod).
LXR_EXPORT Variant operator+(const Variant& a, const Variant& b);
LXR_EXPORT Variant operator-(const Variant& a, const Variant& b);
LXR_EXPORT Variant operator*(const Variant& a, const Variant& b);
LXR_EXPORT Variant operator/(const Variant& a, const Variant& b);
LXR_EXPORT Variant operator-(const Variant& a);
LXR_EXPORT Variant IntDiv(const Variant& a, const Variant& b);
LXR_EXPORT Variant Mod(const Variant& a, const Variant& b);
// Logical on two Booleans (texts "True"/"False" count as Booleans), bitwise on integers.
LXR_EXPORT Variant VarAnd(const Variant& a, const Variant& b);
LXR_EXPORT Variant VarOr(const Variant& a, const Variant& b);
LXR_EXPORT Variant VarXor(const Variant& a, const Variant& b);
LXR_EXPORT Variant VarNot(const Variant& a);
inline Variant operator&(const Variant& a, const Variant& b) {
  return VarAnd(a, b);
}
inline Variant operator|(const Variant& a, const Variant& b) {
  return VarOr(a, b);
}
inline Variant operator^(const Variant& a, const Variant& b) {
  return VarXor(a, b);
}
inline Variant operator~(const Variant& a) {
  return VarNot(a);
}

inline Variant& Variant::operator+=(const Variant& other) {
  return *this = *this + other;
}
inline Variant& Variant::operator-=(const Variant& other) {
  return *this = *this - other;
}
inline Variant& Variant::operator*=(const Variant& other) {
  return *this = *this * other;
}
inline Variant& Variant::operator/=(const Variant& other) {
  return *this = *this / other;
}

// Test output: "Integer 5", "String \"abc\"", "Null".
LXR_EXPORT QString VarDebugText(const Variant& v);
LXR_EXPORT void PrintTo(const Variant& v, std::ostream* os);

}  // namespace lxr
