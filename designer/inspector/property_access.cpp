/*
 * Reads, writes and judges a persistent object's published properties by name, choosing the
 * behaviour by the property's type kind. Both GetPropertyDisplayValue and SetPropertyFromText
 * begin with PublishedProperty, so a null or non-persistent instance, or an unpublished name,
 * gives Null or no write. Text is converted through Variant, and conversion or range failures are
 * raised as EConvertError with a place built by PlaceOf. PropertyHasDefaultValue decides per kind
 * whether a value counts as the declared default, and SetValueToText turns a set's bits into
 * element names.
 */
#include "designer/inspector/property_access.h"

#include <climits>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/propaccess.h"

namespace lxr {

namespace {

// The published property PropName of a persistent Instance; null when there is none.
const TPropInfo* PublishedProperty(const TObject* Instance, const QString& PropName) {
  // A non-persistent object is treated as publishing nothing, so readers and writers quietly skip
  // it.
  if (!Instance || !Instance->InheritsFrom(TPersistent::StaticClass())) return nullptr;
  return GetPropInfo(*Instance, PropName);
}

// The object part is the name path of a persistent object; when that path is empty, or the object
// is not persistent, the class name is used instead. The field is always the property name.
TErrorPlace PlaceOf(const TObject& Instance, const TPropInfo& Prop) {
  const auto* persistent = dynamic_cast<const TPersistent*>(&Instance);
  QString object = persistent ? persistent->GetNamePath() : QString();
  if (object.isEmpty()) object = Instance.ClassName();
  return {.Object = object, .Field = Prop.Name};
}

// Always throws, and before any setter has run, so the property keeps its value. The message
// quotes the rejected text, the property, the object and the reason.
[[noreturn]] void NotAValue(const TObject& Instance, const TPropInfo& Prop, const QString& Text,
                            const QString& Why) {
  throw EConvertError(QStringLiteral("'%1' is not a valid value for %2 of %3: %4")
                          .arg(Text, Prop.Name, PlaceOf(Instance, Prop).Object, Why),
                      PlaceOf(Instance, Prop));
}

// Text through the variant conversions (the user's locale); a text that does not convert
// raises EConvertError naming the property.
template <class Convert>
auto Converted(const TObject& Instance, const TPropInfo& Prop, const QString& Text,
               Convert&& convert) {
  // Only variant conversion errors are turned into EConvertError; any other exception from convert
  // passes through unchanged.
  try {
    return convert(Variant(Text));
  } catch (const EVariantError& e) {
    NotAValue(Instance, Prop, Text, e.Message());
  }
}

// Whether Value lies in the property's range: the bounds for integers and enumerations, the
// element bits for sets.
bool InRange(const TPropInfo& Prop, int64_t Value) {
  // For a set, MaxValue serves as the mask of allowed element bits. With MaxValue 7, the value 5
  // passes, while 8 fails because bit 3 lies outside the mask; negative values always fail.
  if (Prop.Kind == tkSet) return Value >= 0 && (Value & ~Prop.MaxValue) == 0;
  // Integers and enumerations must lie within inclusive bounds: with MinValue 0 and MaxValue 2,
  // the value 2 is accepted and 3 is rejected.
  return Value >= Prop.MinValue && Value <= Prop.MaxValue;
}

// The range check comes before SetOrd, so an out-of-range value never reaches the object.
void WriteOrdinal(TObject& Instance, const TPropInfo& Prop, const QString& Text, int64_t Value) {
  if (!InRange(Prop, Value))
    NotAValue(Instance, Prop, Text,
              QStringLiteral("out of range (%1 to %2)").arg(Prop.MinValue).arg(Prop.MaxValue));
  Prop.SetOrd(Instance, Value);
}

// The object a class-kind property holds is a component.
bool HoldsComponent(const TObject& Instance, const TPropInfo& Prop) {
  // A property without a getter counts as holding nothing.
  const TObject* held = Prop.GetObj ? Prop.GetObj(Instance) : nullptr;
  return held && held->InheritsFrom(TComponent::StaticClass());
}

}  // namespace

Variant GetPropertyDisplayValue(const TObject* Instance, const QString& PropName, bool AsText,
                                TObject** SubObject) {
  // SubObject is cleared first, so callers see null for every kind except a class property that
  // holds an object.
  if (SubObject) *SubObject = nullptr;
  const TPropInfo* prop = PublishedProperty(Instance, PropName);
  // Write-only properties read as Null instead of throwing.
  if (!prop || !prop->CanRead()) return Variant::Null();
  const TObject& obj = *Instance;
  switch (prop->Kind) {
    case tkInteger:
      // The ordinal is narrowed to int here; tkInt64 below keeps all 64 bits.
      return Variant(int(prop->GetOrd(obj)));
    case tkInt64:
      return Variant::FromInt64(prop->GetOrd(obj));
    case tkEnumeration: {
      const int64_t ord = prop->GetOrd(obj);
      // Without AsText, Booleans read as true or false and other enumerations as their ordinal.
      if (!AsText) return prop->IsBoolean() ? Variant(ord != 0) : Variant(int(ord));
      // A missing enumeration type or an ordinal without a name falls back to the number: ordinal
      // 7 beyond the last name shows as "7".
      const QString name = prop->EnumType ? prop->EnumType->ValueName(int(ord)) : QString();
      // A value without a name still shows what it is.
      return Variant(name.isEmpty() ? QString::number(ord) : name);
    }
    case tkFloat:
      return Variant(prop->GetFloat(obj));
    case tkUString:
      return Variant(prop->GetStr(obj));
    case tkSet: {
      if (AsText) return Variant(SetValueToText(obj, *prop, true));
      const int64_t bits = prop->GetOrd(obj);
      // Sets whose bits fit in int read as int; wider ones read as a 64-bit variant.
      return bits <= INT_MAX ? Variant(int(bits)) : Variant::FromInt64(bits);
    }
    case tkClass: {
      TObject* held = prop->GetObj(obj);
      if (SubObject) *SubObject = held;
      if (!held) return Variant::Null();
      // A held object reads as the declared type in parentheses, such as "(TFont)", whatever class
      // the held object actually has.
      return Variant(QLatin1Char('(') + prop->TypeName + QLatin1Char(')'));
    }
    case tkMethod:
      // An event shows its declared type name, not the assigned handler.
      return Variant(prop->TypeName);
    case tkVariant:
      return prop->GetVar(obj);
    default:
      return Variant::Null();
  }
}

void SetPropertyFromText(TObject* Instance, const QString& PropName, const QString& Text) {
  const TPropInfo* found = PublishedProperty(Instance, PropName);
  if (!found) return;
  const TPropInfo& prop = *found;
  TObject& obj = *Instance;
  // Class properties are rejected before the read-only check, so even a read-only object property
  // reports a conversion error.
  if (prop.Kind == tkClass)
    NotAValue(obj, prop, Text, QStringLiteral("an object property takes no text"));
  // Events and unknown kinds are ignored without an error.
  if (prop.Kind == tkMethod || prop.Kind == tkUnknown) return;
  if (!prop.CanWrite())
    throw EPropertyError(
        QStringLiteral("Property %1 of %2 is read-only").arg(prop.Name, PlaceOf(obj, prop).Object),
        PlaceOf(obj, prop));
  switch (prop.Kind) {
    case tkInteger:
    case tkInt64:
    case tkSet:
      // A set arrives as the decimal text of its bits, such as "5" for elements 0 and 2, and is
      // checked against the mask.
      WriteOrdinal(obj, prop, Text,
                   Converted(obj, prop, Text, [](const Variant& v) { return v.AsInt64(); }));
      return;
    case tkEnumeration:
      if (prop.IsBoolean()) {
        // Whatever Variant converts to a Boolean is accepted, and it is stored as ordinal 1 or 0.
        const bool value =
            Converted(obj, prop, Text, [](const Variant& v) { return v.AsBoolean(); });
        WriteOrdinal(obj, prop, Text, value ? 1 : 0);
      } else {
        WriteOrdinal(obj, prop, Text,
                     Converted(obj, prop, Text, [](const Variant& v) { return v.AsInt64(); }));
      }
      return;
    case tkFloat:
      // Floats are converted without any range check.
      prop.SetFloat(obj, Converted(obj, prop, Text, [](const Variant& v) { return v.AsDouble(); }));
      return;
    case tkUString:
      // Strings are stored verbatim, so no conversion can fail here.
      prop.SetStr(obj, Text);
      return;
    case tkVariant:
      // A variant property receives the text itself as a string variant.
      prop.SetVar(obj, Variant(Text));
      return;
    default:
      return;
  }
}

QString SetValueToText(const TObject& Instance, const TPropInfo& Prop, bool Brackets) {
  // The property must be a set with an enumeration type and a getter; anything else raises
  // EPropertyError.
  if (Prop.Kind != tkSet || !Prop.EnumType || !Prop.GetOrd)
    throw EPropertyError(QStringLiteral("Property %1 of %2 is not a set")
                             .arg(Prop.Name, PlaceOf(Instance, Prop).Object),
                         PlaceOf(Instance, Prop));
  // The ordinal is cut to 32 bits before conversion, so only elements 0 to 31 can appear.
  return SetToString(*Prop.EnumType, uint32_t(Prop.GetOrd(Instance)), Brackets);
}

bool PropertyHasDefaultValue(const TObject& Instance, const TPropInfo& Prop) {
  if (!Prop.CanRead()) return true;
  // Read-only properties count as default, except object properties holding a component, which are
  // judged by name below.
  if (!Prop.CanWrite() && !(Prop.Kind == tkClass && HoldsComponent(Instance, Prop))) return true;
  switch (Prop.Kind) {
    case tkUString:
      try {
        // The declared-default comparison may throw for strings; such a string is treated as
        // default.
        return IsDeclaredDefaultValue(Instance, Prop);
      } catch (const Exception&) {
        return true;  // a text that cannot be read counts as empty
      }
    case tkClass: {
      const TObject* held = Prop.GetObj(Instance);
      if (!held) return true;
      // A held component counts as default only when it is unnamed.
      if (const auto* component = ObjectAs<const TComponent>(held))
        return component->Name().isEmpty();
      // Persistent objects that are not components never count as default; any other held object
      // does.
      return !held->InheritsFrom(TPersistent::StaticClass());
    }
    case tkMethod:
      // An event is default exactly when no handler is assigned.
      return !Prop.MethodAssigned(Instance);
    default:
      return IsDeclaredDefaultValue(Instance, Prop);
  }
}

}  // namespace lxr
