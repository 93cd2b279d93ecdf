#pragma once

// Which dialog edits which kind of printable object. A process-wide list maps an object class
// name to an editor class name; EditLXRControl looks the object's own class up (newest entry
// first, no search along the class hierarchy), makes the editor, runs it and frees it. An editor
// is a modal form derived from TLXRBaseEditor or a non-visual TLXRBaseExternalEditor.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "designer/editors/editor_base.h"
#include "platform/core/export_macro.h"
#include "platform/core/object.h"

namespace lxr {

class TLXRControl;

// One entry of the list: the object class's name and the editor class's name.
struct LXR_EXPORT TLXRRegisterEditor {
  QString ControlClassName;
  QString EditorClassName;
};

// The list, in registration order.
LXR_EXPORT const std::vector<std::unique_ptr<TLXRRegisterEditor>>& LXREditors();

// Replaces every entry of ControlClass by {ControlClass, EditorClass} at the end of the list and
// makes EditorClass findable by name. Nothing when the object class has no name.
LXR_EXPORT void RegisterLXREditor(const TClass& ControlClass, const TLXREditorClass& EditorClass);
// The same entry by the editor class's name alone: the entry resolves once a class of that name
// is registered (RegisterLXREditorClass), and answers no editor until then.
LXR_EXPORT void RegisterLXREditor(const TClass& ControlClass, const QString& EditorClassName);
// Removes every entry of ControlClass (the editor name is not compared). EditorClass, when
// given, leaves the editor-class registry once no remaining entry names it.
LXR_EXPORT void UnRegisterLXREditor(const TClass& ControlClass, const TLXREditorClass* EditorClass);

// Editor classes by name (case-sensitive, as the entries name them). The registry keeps a copy;
// registering a name again replaces that copy in place. FindLXREditorClass answers the copy,
// valid until its name is unregistered; null for a name not registered.
LXR_EXPORT void RegisterLXREditorClass(const TLXREditorClass& EditorClass);
LXR_EXPORT void UnRegisterLXREditorClass(const TLXREditorClass& EditorClass);
LXR_EXPORT const TLXREditorClass* FindLXREditorClass(const QString& Name);

// Edits AControl in the dialog registered for its exact class: true when confirmed (the object
// is then repainted). False for a null object, no entry, an editor class not registered or of
// neither base. The editor is freed in every case, also when an exception passes.
LXR_EXPORT bool EditLXRControl(TLXRControl* AControl);

// Why EditLXRControl has no editor for AControl, as a sentence for the status line: no object,
// no entry for its class, or an editor class that is not registered or of neither base. Empty
// when there is an editor.
LXR_EXPORT QString LXREditorUnavailableReason(const TLXRControl* AControl);

// The package's own entries (object, band and the printable kinds to their dialogs), made when
// the designer starts, in this order, and removed in the reverse order when it stops.
LXR_EXPORT void RegisterBuiltInLXREditors();
LXR_EXPORT void UnRegisterBuiltInLXREditors();

}  // namespace lxr
