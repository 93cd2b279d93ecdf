/*
 * Keeps the language choice of a print component. It returns the chosen LanguageID, or with
 * AutoDetect the language read from the locale. Assign copies only the two settings, not the
 * detected value.
 */
#include "engine/language.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRLanguage, TPersistent)

void TLXRLanguage::DeclareProperties(TPropertyTable& table) {
  using C = TLXRLanguage;
  table.For<C>()
      .Boolean("AutoDetect", &C::AutoDetect, &C::SetAutoDetect, false)
      .Enum("LanguageID", &C::LanguageID, &C::SetLanguageID, lnEnglish);
}

void TLXRLanguage::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXRLanguage*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  FAutoDetect = s->FAutoDetect;
  FLanguageID = s->FLanguageID;
}

TLXRLangID TLXRLanguage::GetLangID() {
  if (!FAutoDetect) return FLanguageID;
  // Nothing records a detection, so the locale is read on every call.
  if (!FAutoDetected) AutoDetectLangID();
  return FLangIDByAutoDetect;
}

// Stores the locale's language only; FAutoDetected stays false.
void TLXRLanguage::AutoDetectLangID() {
  FLangIDByAutoDetect = LangIDFromLocale();
}

}  // namespace lxr
