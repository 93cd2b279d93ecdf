/*
 * Gives the property editors their base behaviour: the editor kind follows the attributes, while
 * the value, editing and registration functions change nothing. GetLXRPropertyEditor returns null,
 * so no editor is found for any property.
 */
#include "designer/property_editors.h"

#include "platform/core/strings.h"

namespace lxr {

TLXRPropertyEditorType TLXRPropertyEditor::GetEditorType() const {
  // A dialog outranks a value list, so attributes holding both give an edit button, and attributes
  // holding neither give a plain edit box.
  const TLXRPropertyAttributes a = GetAttributes();
  if (a.Contains(rpaDialog)) return petEditButton;
  if (a.Contains(rpaValueList)) return petCombobox;
  return petEditbox;
}

// The base list of choices is always emptied; TLXREnumEditor::GetValues defers to it, so enum
// choices come out empty as well.
void TLXRPropertyEditor::GetValues(TStrings& Values, const TPropInfo&) const { Values.Clear(); }
void TLXRPropertyEditor::Edit(TfrmLXROI*, TObject*, const TPropInfo&) {}
QString TLXRPropertyEditor::GetStrValue(const TObject*, const TPropInfo&) const { return {}; }
Variant TLXRPropertyEditor::GetValue(const TObject*, const TPropInfo&) const { return {}; }
void TLXRPropertyEditor::SetValue(TObject*, const TPropInfo&, const Variant&) {}

void TLXREnumEditor::GetValues(TStrings& Values, const TPropInfo& Prop) const {
  TLXRPropertyEditor::GetValues(Values, Prop);
}
void TLXRSetEditor::Edit(TfrmLXROI*, TObject*, const TPropInfo&) {}
void TLXRFontEditor::Edit(TfrmLXROI*, TObject*, const TPropInfo&) {}
void TLXRFileNameEditor::Edit(TfrmLXROI*, TObject*, const TPropInfo&) {}
void TLXRStringsEditor::Edit(TfrmLXROI*, TObject*, const TPropInfo&) {}
void TLXRExpressionEditor::Edit(TfrmLXROI*, TObject*, const TPropInfo&) {}

const std::vector<std::unique_ptr<TLXRPropertyEditor>>& LXRPropertyEditors() {
  // One shared empty list, built on first call; the registration functions below leave it
  // unchanged, so it stays empty.
  static const std::vector<std::unique_ptr<TLXRPropertyEditor>> none;
  return none;
}
void RegisterLXRPropertyEditor(const TClass*, const QString&, const TLXRPropertyEditorClass&) {}
void RegisterLXRKindPropertyEditor(const TClass*, const QString&, const TLXRPropertyEditorClass&,
                                   TTypeKind) {}
void UnRegisterLXRPropertyEditor(const TClass*, const QString&, const TLXRPropertyEditorClass&) {}
TLXRPropertyEditor* GetLXRPropertyEditor(const TObject*, const TPropInfo*) { return nullptr; }
void RegisterBuiltInPropertyEditors() {}
void UnRegisterBuiltInPropertyEditors() {}

}  // namespace lxr
