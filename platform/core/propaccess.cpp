/*
 * Gets and sets published properties of an object by name, through the accessor functions in the
 * TPropInfo found by the object's metaclass. Each call looks the property up, raising
 * EPropertyError when it is absent. It then checks that the kind, and for setters the writer, fit
 * the call, raising EConvertError "Invalid property type" otherwise, and only then calls the
 * accessor. Integer writes are range-checked against the property's bounds, and enumerations and
 * sets convert to and from their value names. GetPropValue and SetPropValue dispatch on the kind,
 * so callers can move values as Variant without knowing the type.
 */
#include "platform/core/propaccess.h"

#include "platform/core/exceptions.h"

namespace lxr {

namespace {
[[noreturn]] void KindError(const TPropInfo& p) {
  throw EConvertError(QStringLiteral("Invalid property type for %1").arg(p.Name));
}

// With `ordinal` set, non-ordinal properties are refused before any accessor is called.
const TPropInfo& Require(const TObject& obj, const QString& name, bool ordinal) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (ordinal && !p.IsOrdinal()) KindError(p);
  return p;
}

void CheckRange(const TPropInfo& p, int64_t value) {
  // Bounds are inclusive: with MinValue 0 and MaxValue 255, 255 passes and 256 raises ERangeError.
  if (value < p.MinValue || value > p.MaxValue)
    throw ERangeError(QStringLiteral("Value %1 out of range for %2").arg(value).arg(p.Name));
}
}  // namespace

const TPropInfo* GetPropInfo(const TObject& obj, const QString& name) {
  return obj.ClassType().FindProperty(name);
}

const TPropInfo& FindPropInfo(const TObject& obj, const QString& name) {
  const TPropInfo* p = GetPropInfo(obj, name);
  if (!p) throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(name));
  return *p;
}

int64_t GetOrdProp(const TObject& obj, const QString& name) {
  return Require(obj, name, true).GetOrd(obj);
}

void SetOrdProp(TObject& obj, const QString& name, int64_t value) {
  const TPropInfo& p = Require(obj, name, true);
  if (!p.SetOrd) KindError(p);
  CheckRange(p, value);
  p.SetOrd(obj, value);
}

QString GetEnumProp(const TObject& obj, const QString& name) {
  const TPropInfo& p = Require(obj, name, true);
  if (p.Kind != tkEnumeration) KindError(p);
  // An ordinal outside the type's names gives an empty string rather than raising.
  return p.EnumType->ValueName(int(p.GetOrd(obj)));
}

void SetEnumProp(TObject& obj, const QString& name, const QString& value) {
  const TPropInfo& p = Require(obj, name, true);
  if (p.Kind != tkEnumeration || !p.SetOrd) KindError(p);
  // The name is trimmed and matched case-insensitively. Its ordinal comes from the type's own
  // list, so no range check is needed.
  const int ord = p.EnumType->ValueOf(value.trimmed());
  if (ord < 0)
    throw EConvertError(QStringLiteral("Invalid enumeration value %1 for %2").arg(value, p.Name));
  p.SetOrd(obj, ord);
}

// Int64 counts as default when it equals the declared default or, without one, zero. The 32-bit
// ordinal kinds count only with a declared default, so a tkInteger at 0 without one is not
// default. Floats, strings, variants and objects are compared with 0.0, empty, Empty/Null and
// null; other kinds always count as default.
bool IsDeclaredDefaultValue(const TObject& obj, const TPropInfo& p) {
  switch (p.Kind) {
    case tkInt64:
      return p.GetOrd(obj) == (p.HasDefault ? p.Default : 0);
    case tkInteger:
    case tkEnumeration:
    case tkSet:
      return p.HasDefault && p.GetOrd(obj) == p.Default;
    case tkFloat:
      return p.GetFloat(obj) == 0.0;
    case tkUString:
      return p.GetStr(obj).isEmpty();
    case tkVariant: {
      const Variant v = p.GetVar(obj);
      return v.IsEmpty() || v.IsNull();
    }
    case tkClass:
      return p.GetObj(obj) == nullptr;
    default:
      return true;
  }
}

QString SetToString(const TEnumType& type, uint32_t bits, bool brackets) {
  QStringList names;
  // Only the first 32 ordinals can be represented, and bits past the type's count are ignored.
  // Bits 5 over names {a, b, c} give "a,c", or "[a,c]" with brackets.
  for (int i = 0; i < 32 && i < type.Count(); ++i)
    if (bits & (uint32_t(1) << i)) names << type.ValueName(i);
  const QString joined = names.join(QLatin1Char(','));
  return brackets ? QLatin1Char('[') + joined + QLatin1Char(']') : joined;
}

uint32_t StringToSet(const TEnumType& type, const QString& text) {
  QString t = text.trimmed();
  // Brackets are optional but must pair: "[a, c]" and "a, c" both give 5, while "[a" raises.
  if (t.startsWith(QLatin1Char('['))) {
    if (!t.endsWith(QLatin1Char(']')))
      throw EConvertError(QStringLiteral("Invalid set value %1").arg(text));
    t = t.mid(1, t.size() - 2);
  }
  uint32_t bits = 0;
  // Empty parts are skipped, so "[]" and "" give 0 and a trailing comma is harmless. Repeated
  // names just set the same bit again.
  for (const QString& part : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int ord = type.ValueOf(part.trimmed());
    // A name whose ordinal is 32 or more can't be stored in the 32-bit mask.
    if (ord < 0 || ord >= 32)
      throw EConvertError(QStringLiteral("Invalid set element %1").arg(part.trimmed()));
    bits |= uint32_t(1) << ord;
  }
  return bits;
}

QString GetSetProp(const TObject& obj, const QString& name, bool brackets) {
  const TPropInfo& p = Require(obj, name, true);
  if (p.Kind != tkSet) KindError(p);
  return SetToString(*p.EnumType, uint32_t(p.GetOrd(obj)), brackets);
}

void SetSetProp(TObject& obj, const QString& name, const QString& value) {
  const TPropInfo& p = Require(obj, name, true);
  if (p.Kind != tkSet || !p.SetOrd) KindError(p);
  // The mask is written without CheckRange.
  p.SetOrd(obj, StringToSet(*p.EnumType, value));
}

double GetFloatProp(const TObject& obj, const QString& name) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkFloat) KindError(p);
  return p.GetFloat(obj);
}

void SetFloatProp(TObject& obj, const QString& name, double value) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkFloat || !p.SetFloat) KindError(p);
  p.SetFloat(obj, value);
}

QString GetStrProp(const TObject& obj, const QString& name) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkUString) KindError(p);
  return p.GetStr(obj);
}

void SetStrProp(TObject& obj, const QString& name, const QString& value) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkUString || !p.SetStr) KindError(p);
  p.SetStr(obj, value);
}

Variant GetVariantProp(const TObject& obj, const QString& name) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkVariant) KindError(p);
  return p.GetVar(obj);
}

void SetVariantProp(TObject& obj, const QString& name, const Variant& value) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkVariant || !p.SetVar) KindError(p);
  p.SetVar(obj, value);
}

TObject* GetObjectProp(const TObject& obj, const QString& name) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkClass) KindError(p);
  return p.GetObj(obj);
}

void SetObjectProp(TObject& obj, const QString& name, TObject* value) {
  const TPropInfo& p = FindPropInfo(obj, name);
  if (p.Kind != tkClass || !p.SetObj) KindError(p);
  // A null object is accepted; any other object's class must descend from the property's class.
  if (value && !value->InheritsFrom(*p.PropClass))
    throw EConvertError(QStringLiteral("Cannot assign a %1 to %2").arg(value->ClassName(), p.Name));
  p.SetObj(obj, value);
}

Variant GetPropValue(const TObject& obj, const QString& name, bool preferStrings) {
  const TPropInfo& p = FindPropInfo(obj, name);
  switch (p.Kind) {
    case tkInteger:
      return Variant(int(p.GetOrd(obj)));
    case tkInt64:
      return Variant(qint64(p.GetOrd(obj)));
    case tkEnumeration:
      if (preferStrings) return Variant(p.EnumType->ValueName(int(p.GetOrd(obj))));
      // Boolean enumerations come back as bool unless names are asked for. Sets come back as
      // unbracketed names or as the raw mask.
      if (p.IsBoolean()) return Variant(p.GetOrd(obj) != 0);
      return Variant(int(p.GetOrd(obj)));
    case tkSet:
      if (preferStrings) return Variant(SetToString(*p.EnumType, uint32_t(p.GetOrd(obj)), false));
      return Variant(int(p.GetOrd(obj)));
    case tkFloat:
      return Variant(p.GetFloat(obj));
    case tkUString:
      return Variant(p.GetStr(obj));
    case tkVariant:
      return p.GetVar(obj);
    default:
      // Class, method and other kinds have no Variant form here and give Null.
      return Variant::Null();
  }
}

void SetPropValue(TObject& obj, const QString& name, const Variant& value) {
  const TPropInfo& p = FindPropInfo(obj, name);
  // CanWrite is checked first, so each branch below may call its setter without testing it.
  if (!p.CanWrite()) KindError(p);
  switch (p.Kind) {
    case tkInteger:
    case tkInt64: {
      const int64_t v = value.AsInt64();
      CheckRange(p, v);
      p.SetOrd(obj, v);
      return;
    }
    case tkEnumeration:
      // Text goes through SetEnumProp, which looks the property up again and converts the name.
      // Boolean properties take any value through AsBoolean instead, so for them text is converted
      // by the Variant rather than by the name list.
      if (VarIsStr(value) && !p.IsBoolean()) {
        SetEnumProp(obj, name, value.AsString());
      } else if (p.IsBoolean()) {
        p.SetOrd(obj, value.AsBoolean() ? 1 : 0);
      } else {
        const int64_t v = value.AsInt64();
        CheckRange(p, v);
        p.SetOrd(obj, v);
      }
      return;
    case tkSet:
      if (VarIsStr(value))
        p.SetOrd(obj, StringToSet(*p.EnumType, value.AsString()));
      else
        p.SetOrd(obj, uint32_t(value.AsInt64()));
      return;
    case tkFloat:
      p.SetFloat(obj, value.AsDouble());
      return;
    case tkUString:
      p.SetStr(obj, value.AsString());
      return;
    case tkVariant:
      p.SetVar(obj, value);
      return;
    default:
      // Class and method properties can pass CanWrite but have no case here, so they raise too.
      KindError(p);
  }
}

}  // namespace lxr
