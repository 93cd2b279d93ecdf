#pragma once

// Reading, writing and judging published properties by name for the object inspector and its
// property editors. The behaviour follows the property's type kind; values go through the
// variant conversions, which follow the user's locale. Plain functions without state.

#include <QString>

#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"

namespace lxr {

// The value of Instance's published property PropName. Null for a null instance or a name the
// object does not publish. With AsText, enumerations read as their value names and sets as
// "[a,b]"; otherwise Booleans as Booleans, other enumerations as ordinals and sets as bits. An
// object property reads as "(" + its declared type name + ")" (Null when it holds nothing) and
// hands the object it holds out through SubObject.
Variant GetPropertyDisplayValue(const TObject* Instance, const QString& PropName, bool AsText,
                                TObject** SubObject = nullptr);

// Writes Text to Instance's published property PropName, converted by the property's kind:
// integers, enumerations (Booleans also from "True"/"False") and sets (their bits) as
// numbers, floats by the locale's decimal separator, strings unchanged, variants as text.
// Nothing happens for a null instance, a name the object does not publish or an event. Text
// that does not convert, or a value outside the property's range (MinValue to MaxValue, a set's
// elements), raises EConvertError naming the property, which keeps its value. Object properties
// are never written from text (EConvertError); a property without a setter raises
// EPropertyError.
void SetPropertyFromText(TObject* Instance, const QString& PropName, const QString& Text);

// The names of the set's elements that Instance's set property holds, ascending, joined by ","
// without blanks; in "[" and "]" with Brackets. EPropertyError for a property that is no set.
QString SetValueToText(const TObject& Instance, const TPropInfo& Prop, bool Brackets);

// True when Instance's property holds its default value, by the rules of streaming (without an
// ancestor): the inspector draws other values in bold. A property that cannot be read or
// written counts as default (but an object property holding a component is judged); an
// object property is default when empty or holding an unnamed component, never when holding a
// persistent object such as a font; an event when no handler is assigned.
bool PropertyHasDefaultValue(const TObject& Instance, const TPropInfo& Prop);

}  // namespace lxr
