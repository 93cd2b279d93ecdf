/*
 * Answers property queries with fixed results: a null display value with no sub-object, ignored
 * text writes, an empty set's text, and every property at its default.
 */
#include "designer/property_access.h"

namespace lxr {

Variant GetPropertyDisplayValue(const TObject*, const QString&, bool, TObject** SubObject) {
  if (SubObject) *SubObject = nullptr;
  return Variant::Null();
}

void SetPropertyFromText(TObject*, const QString&, const QString&) {}

QString SetValueToText(const TObject&, const TPropInfo&, bool Brackets) {
  return Brackets ? QStringLiteral("[]") : QString();
}

bool PropertyHasDefaultValue(const TObject&, const TPropInfo&) { return true; }

}  // namespace lxr
