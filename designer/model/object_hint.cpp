#include "designer/model/object_hint.h"

#include "engine/control.h"
#include "engine/text_objects.h"
#include "engine/texts.h"

namespace lxr {

namespace {

// The texts of the names new objects start with: "NewLXRControl", then one per object class.
constexpr int kFirstDefaultName = 1013;
constexpr int kLastDefaultName = 1021;

bool IsDefaultObjectName(const QString& Text) {
  for (int lang = 0; lang < LXRLanguageCount; ++lang)
    for (int id = kFirstDefaultName; id <= kLastDefaultName; ++id)
      if (Text == GetString(lang, id)) return true;
  return false;
}

}  // namespace

QString DesignerHint(const TLXRControl& Control) {
  const QString& hint = Control.Hint();
  if (!hint.isEmpty() && !IsDefaultObjectName(hint)) return hint;
  if (const auto* expression = dynamic_cast<const TLXRExpression*>(&Control);
      expression && !expression->Expression().isEmpty())
    return expression->Expression();
  return Control.DisplayName().isEmpty() ? hint : Control.DisplayName();
}

}  // namespace lxr
