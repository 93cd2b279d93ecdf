#pragma once

#include <QString>

#include "platform/core/export_macro.h"
#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"

namespace lxr {

// Access to published properties by name, for the object inspector, the designer and scripts.
// Every function raises EPropertyError "Property X does not exist" when the object does not
// publish the name, and EConvertError when a value does not fit the property's kind.

LXR_EXPORT const TPropInfo* GetPropInfo(const TObject& obj, const QString& name);
LXR_EXPORT const TPropInfo& FindPropInfo(const TObject& obj, const QString& name);  // raises

LXR_EXPORT int64_t GetOrdProp(const TObject& obj, const QString& name);
LXR_EXPORT void SetOrdProp(TObject& obj, const QString& name, int64_t value);
LXR_EXPORT QString GetEnumProp(const TObject& obj, const QString& name);
LXR_EXPORT void SetEnumProp(TObject& obj, const QString& name, const QString& value);
// A set as element names: "fsBold,fsItalic", in brackets when asked.
LXR_EXPORT QString GetSetProp(const TObject& obj, const QString& name, bool brackets = false);
LXR_EXPORT void SetSetProp(TObject& obj, const QString& name, const QString& value);
LXR_EXPORT double GetFloatProp(const TObject& obj, const QString& name);
LXR_EXPORT void SetFloatProp(TObject& obj, const QString& name, double value);
LXR_EXPORT QString GetStrProp(const TObject& obj, const QString& name);
LXR_EXPORT void SetStrProp(TObject& obj, const QString& name, const QString& value);
LXR_EXPORT Variant GetVariantProp(const TObject& obj, const QString& name);
LXR_EXPORT void SetVariantProp(TObject& obj, const QString& name, const Variant& value);
LXR_EXPORT TObject* GetObjectProp(const TObject& obj, const QString& name);
LXR_EXPORT void SetObjectProp(TObject& obj, const QString& name, TObject* value);

// Any readable property as a Variant: enumerations and sets as their names when
// `preferStrings`, numbers otherwise; objects as Null.
LXR_EXPORT Variant GetPropValue(const TObject& obj, const QString& name, bool preferStrings = true);
// Any writable non-object property from a Variant, converted by the Variant rules.
LXR_EXPORT void SetPropValue(TObject& obj, const QString& name, const Variant& value);

// True when the property holds the value streaming leaves out without an ancestor: an ordinal
// its declared default (an Int64 without one: 0; an integer without one is never default), a
// float 0, a string empty, a variant Null or unassigned, an object nil; other kinds count as
// default. Shared by the writer of component streams and the object inspector.
LXR_EXPORT bool IsDeclaredDefaultValue(const TObject& obj, const TPropInfo& p);

// Set text <-> bits with the element names of an enumeration.
LXR_EXPORT QString SetToString(const TEnumType& type, uint32_t bits, bool brackets);
LXR_EXPORT uint32_t StringToSet(const TEnumType& type, const QString& text);

}  // namespace lxr
