#pragma once

#include <QString>

#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"

namespace lxr {

// Access to published properties by name, for the object inspector, the designer and scripts.
// Every function raises EPropertyError "Property X does not exist" when the object does not
// publish the name, and EConvertError when a value does not fit the property's kind.

const TPropInfo* GetPropInfo(const TObject& obj, const QString& name);
const TPropInfo& FindPropInfo(const TObject& obj, const QString& name);  // raises

int64_t GetOrdProp(const TObject& obj, const QString& name);
void SetOrdProp(TObject& obj, const QString& name, int64_t value);
QString GetEnumProp(const TObject& obj, const QString& name);
void SetEnumProp(TObject& obj, const QString& name, const QString& value);
// A set as element names: "fsBold,fsItalic", in brackets when asked.
QString GetSetProp(const TObject& obj, const QString& name, bool brackets = false);
void SetSetProp(TObject& obj, const QString& name, const QString& value);
double GetFloatProp(const TObject& obj, const QString& name);
void SetFloatProp(TObject& obj, const QString& name, double value);
QString GetStrProp(const TObject& obj, const QString& name);
void SetStrProp(TObject& obj, const QString& name, const QString& value);
Variant GetVariantProp(const TObject& obj, const QString& name);
void SetVariantProp(TObject& obj, const QString& name, const Variant& value);
TObject* GetObjectProp(const TObject& obj, const QString& name);
void SetObjectProp(TObject& obj, const QString& name, TObject* value);

// Any readable property as a Variant: enumerations and sets as their names when
// `preferStrings`, numbers otherwise; objects as Null.
Variant GetPropValue(const TObject& obj, const QString& name, bool preferStrings = true);
// Any writable non-object property from a Variant, converted by the Variant rules.
void SetPropValue(TObject& obj, const QString& name, const Variant& value);

// Set text <-> bits with the element names of an enumeration.
QString SetToString(const TEnumType& type, uint32_t bits, bool brackets);
uint32_t StringToSet(const TEnumType& type, const QString& text);

}  // namespace lxr
