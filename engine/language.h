#pragma once

#include "engine/texts.h"
#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/typeinfo.h"

namespace lxr {

// The user-interface language of a print component: chosen, or detected from the user's locale.
// Detection is never remembered, so a change of locale shows at the next text lookup.
class LXR_EXPORT TLXRLanguage : public TPersistent {
  LXR_OBJECT(TLXRLanguage, TPersistent)
 public:
  TLXRLanguage() = default;
  static void DeclareProperties(TPropertyTable& table);
  // Copies AutoDetect and LanguageID.
  void Assign(const TPersistent* source) override;

  bool AutoDetect() const { return FAutoDetect; }
  void SetAutoDetect(bool v) { FAutoDetect = v; }
  TLXRLangID LanguageID() const { return FLanguageID; }
  void SetLanguageID(TLXRLangID v) { FLanguageID = v; }

  // LanguageID, or with AutoDetect the language of the user's locale.
  TLXRLangID GetLangID();
  // Reads the user's locale into the detected language.
  void AutoDetectLangID();

 private:
  bool FAutoDetect = false;
  TLXRLangID FLanguageID = lnEnglish;
  bool FAutoDetected = false;
  TLXRLangID FLangIDByAutoDetect = lnEnglish;
};

}  // namespace lxr
