/*
 * Gives the editor registry a form that keeps nothing: both base editors' Execute answers false,
 * LXREditors is always the same empty list, registering and unregistering do nothing,
 * FindLXREditorClass finds no class and EditLXRControl answers false.
 */
#include "designer/editor_registry.h"

namespace lxr {

TLXRBaseEditor::TLXRBaseEditor(QWidget* parent) : TLXForm(parent) {}
bool TLXRBaseEditor::Execute(bool, TLXRControl*) { return false; }
bool TLXRBaseExternalEditor::Execute(bool, TLXRControl*) { return false; }

const std::vector<std::unique_ptr<TLXRRegisterEditor>>& LXREditors() {
  static const std::vector<std::unique_ptr<TLXRRegisterEditor>> none;
  return none;
}
void RegisterLXREditor(const TClass&, const TLXREditorClass&) {}
void UnRegisterLXREditor(const TClass&, const TLXREditorClass*) {}
void RegisterLXREditorClass(const TLXREditorClass&) {}
void UnRegisterLXREditorClass(const TLXREditorClass&) {}
const TLXREditorClass* FindLXREditorClass(const QString&) { return nullptr; }
bool EditLXRControl(TLXRControl*) { return false; }

}  // namespace lxr
