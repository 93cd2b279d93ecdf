/*
 * Keeps two process-wide lists: entries that map an object class name to an editor class name, and
 * owned copies of editor classes found by name. Registering an object class first removes its
 * earlier entry. The overload taking a class value also stores that class, replacing any stored
 * class of the same name. EditLXRControl follows an object's class through its entry to a stored
 * editor class, then builds, runs and frees a form or external editor, repainting the object after
 * OK. LXREditorUnavailableReason reports the first lookup step that failed.
 */
#include "designer/editors/editor_registry.h"

#include <algorithm>
#include <type_traits>

#include "designer/widgets/component_guard.h"
#include "engine/control.h"

namespace lxr {

// ---------------------------------------------------------------------------------------------
// The two registries

namespace {

// A function-local static exists on first use, whatever order other files register in at startup.
std::vector<std::unique_ptr<TLXRRegisterEditor>>& Entries() {
  static std::vector<std::unique_ptr<TLXRRegisterEditor>> entries;
  return entries;
}

// Copies, so that a caller's class value need not outlive its registration.
std::vector<std::unique_ptr<TLXREditorClass>>& EditorClasses() {
  static std::vector<std::unique_ptr<TLXREditorClass>> classes;
  return classes;
}

auto FindEditorClassSlot(const QString& Name) {
  auto& classes = EditorClasses();
  return std::find_if(classes.begin(), classes.end(),
                      [&](const auto& c) { return c->ClassName() == Name; });
}

// The newest entry of the class named ClassName; null when there is none.
const TLXRRegisterEditor* FindEntry(const QString& ClassName) {
  const auto& entries = Entries();
  // Searching from the back picks the last-pushed entry if two share a class name.
  auto it = std::find_if(entries.rbegin(), entries.rend(),
                         [&](const auto& e) { return e->ControlClassName == ClassName; });
  return it == entries.rend() ? nullptr : it->get();
}

bool AnyEntryNames(const QString& EditorClassName) {
  const auto& entries = Entries();
  return std::any_of(entries.begin(), entries.end(),
                     [&](const auto& e) { return e->EditorClassName == EditorClassName; });
}

// The editor class that edits AControl, or the reason there is none.
struct TEditorLookup {
  const TLXREditorClass* Class = nullptr;
  QString Reason;
};

// Checks in order: an object, an entry for its class, a stored editor class of the entry's name,
// and a kind other than ekOther. The string overload of RegisterLXREditor stores no class, so its
// entries fail the third check until the class is registered separately.
TEditorLookup LookUpEditor(const TLXRControl* AControl) {
  if (!AControl) return {nullptr, QStringLiteral("No object to edit")};
  const QString className = AControl->ClassName();
  const TLXRRegisterEditor* entry = FindEntry(className);
  if (!entry)
    return {nullptr, QStringLiteral("No editor is registered for class %1").arg(className)};
  const TLXREditorClass* cls = FindLXREditorClass(entry->EditorClassName);
  if (!cls)
    return {nullptr, QStringLiteral("The editor class %1 of class %2 is not available")
                         .arg(entry->EditorClassName, className)};
  if (cls->Kind() == TLXREditorClass::ekOther)
    return {nullptr, QStringLiteral("The editor class %1 is neither a form nor an external editor")
                         .arg(entry->EditorClassName)};
  return {cls, QString()};
}

}  // namespace

const std::vector<std::unique_ptr<TLXRRegisterEditor>>& LXREditors() {
  return Entries();
}

void RegisterLXREditor(const TClass& ControlClass, const QString& EditorClassName) {
  if (ControlClass.ClassName().isEmpty()) return;
  // A null class value removes only the entry and leaves every stored editor class in place.
  UnRegisterLXREditor(ControlClass, nullptr);
  Entries().push_back(std::make_unique<TLXRRegisterEditor>(
      TLXRRegisterEditor{ControlClass.ClassName(), EditorClassName}));
}

void RegisterLXREditor(const TClass& ControlClass, const TLXREditorClass& EditorClass) {
  if (ControlClass.ClassName().isEmpty()) return;
  // EditorClass may be the registry's own copy, which the removal below can free.
  const TLXREditorClass editorClass = EditorClass;
  // Example: re-registering class A with editor E removes A's entry. If no other entry names E,
  // E's stored copy is dropped too and is stored again below from the local copy.
  UnRegisterLXREditor(ControlClass, &editorClass);
  Entries().push_back(std::make_unique<TLXRRegisterEditor>(
      TLXRRegisterEditor{ControlClass.ClassName(), editorClass.ClassName()}));
  RegisterLXREditorClass(editorClass);
}

void UnRegisterLXREditor(const TClass& ControlClass, const TLXREditorClass* EditorClass) {
  const QString& name = ControlClass.ClassName();
  if (name.isEmpty()) return;
  // A count of zero means the class had no entry, so its editor class is not touched.
  const auto removed =
      std::erase_if(Entries(), [&](const auto& e) { return e->ControlClassName == name; });
  // Another object class may still be edited by the same dialog.
  if (removed > 0 && EditorClass && !AnyEntryNames(EditorClass->ClassName()))
    UnRegisterLXREditorClass(*EditorClass);
}

void RegisterLXREditorClass(const TLXREditorClass& EditorClass) {
  auto slot = FindEditorClassSlot(EditorClass.ClassName());
  // Assigning in place keeps earlier pointers from FindLXREditorClass valid, but they now see the
  // new value.
  if (slot != EditorClasses().end())
    **slot = EditorClass;
  else
    EditorClasses().push_back(std::make_unique<TLXREditorClass>(EditorClass));
}

void UnRegisterLXREditorClass(const TLXREditorClass& EditorClass) {
  auto slot = FindEditorClassSlot(EditorClass.ClassName());
  if (slot != EditorClasses().end()) EditorClasses().erase(slot);
}

const TLXREditorClass* FindLXREditorClass(const QString& Name) {
  auto slot = FindEditorClassSlot(Name);
  return slot == EditorClasses().end() ? nullptr : slot->get();
}

bool EditLXRControl(TLXRControl* AControl) {
  const TLXREditorClass* cls = LookUpEditor(AControl).Class;
  if (!cls) return false;
  // The dialog may free the object; then there is nothing left to repaint.
  TComponentGuard<TLXRControl> edited(AControl);
  // The editor is freed when this returns, also when Execute raises.
  auto run = [&](auto* made) {
    std::unique_ptr<std::remove_pointer_t<decltype(made)>> editor(made);
    if (!editor) return false;
    // True is passed so Execute does not refuse. A form editor still answers false for a band
    // unless it is the band editor.
    const bool result = editor->Execute(true, AControl);
    if (result && edited) edited->Invalidate();
    return result;
  };
  // LookUpEditor already turned away ekOther, so every kind except ekForm here is external.
  return cls->Kind() == TLXREditorClass::ekForm ? run(cls->CreateForm())
                                                : run(cls->CreateExternal());
}

QString LXREditorUnavailableReason(const TLXRControl* AControl) {
  return LookUpEditor(AControl).Reason;
}

}  // namespace lxr
