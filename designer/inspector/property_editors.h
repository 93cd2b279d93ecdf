#pragma once

// The object inspector's property editors and their process-wide registry. For each value cell
// the inspector asks GetLXRPropertyEditor which editor suits the property; the editor says
// whether the value is typed, picked from a list or changed in a dialog opened by "...".
// Editors are registered for the class of the property's declared type, a property name, both,
// or (kind editors) a type kind. Name and class registrations are searched before kind ones,
// newest first.

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"

class QWidget;

namespace lxr {

class TCollection;
class TLXForm;
class TLXRDataManager;
class TStrings;
class TLXRPropertyEditor;

LXR_ENUM(TLXRPropertyAttribute, rpaDialog, rpaValueList, rpaSortList)
using TLXRPropertyAttributes = TSet<TLXRPropertyAttribute>;
// The in-place control the inspector lays over the value cell.
LXR_ENUM(TLXRPropertyEditorType, petEditbox, petEditButton, petCombobox)

// What an editor's dialog needs of the place it is opened from: the widget it belongs to, the
// language of its texts and, for expressions, the report's data manager, variables and
// parameters. The inspector hands its own.
struct LXR_EXPORT TLXRPropertyEditContext {
  QWidget* Parent = nullptr;
  int LangShift = 0;
  TLXRDataManager* DataManager = nullptr;
  TCollection* Variables = nullptr;
  TCollection* Parameters = nullptr;
};

// An editor class as a value: its name and how to make an instance. The registry compares
// editor classes by name.
class LXR_EXPORT TLXRPropertyEditorClass {
 public:
  TLXRPropertyEditorClass(QString Name, std::function<std::unique_ptr<TLXRPropertyEditor>()> Create,
                          bool IsKindEditor)
      : FName(std::move(Name)), FCreate(std::move(Create)), FIsKindEditor(IsKindEditor) {}
  const QString& ClassName() const { return FName; }
  bool IsKindEditor() const { return FIsKindEditor; }
  std::unique_ptr<TLXRPropertyEditor> Create() const { return FCreate ? FCreate() : nullptr; }

 private:
  QString FName;
  std::function<std::unique_ptr<TLXRPropertyEditor>()> FCreate;
  bool FIsKindEditor;
};

class LXR_EXPORT TLXRPropertyEditor {
 public:
  TLXRPropertyEditor() = default;
  virtual ~TLXRPropertyEditor() = default;
  TLXRPropertyEditor(const TLXRPropertyEditor&) = delete;
  TLXRPropertyEditor& operator=(const TLXRPropertyEditor&) = delete;

  // The class the instance was made from.
  virtual const TLXRPropertyEditorClass& EditorClass() const = 0;

  // Empty: any property name.
  QString PropertyName;
  // The class of the property's declared type (TFont, TStrings); null: any type.
  const TClass* ObjectClass = nullptr;

  TLXRPropertyEditorType EditorType() const { return GetEditorType(); }

  // petEditButton with rpaDialog, else petCombobox with rpaValueList, else petEditbox.
  virtual TLXRPropertyEditorType GetEditorType() const;
  // Clears Values; with rpaSortList and a sortable list (TStringList) makes it sorted. Value-list
  // editors call it first and then add their values.
  virtual void GetValues(TStrings& Values, const TPropInfo& Prop) const;
  // Opens the editor's dialog for Instance's property, in Context; the base does nothing. Errors of
  // the dialog or the property's setter pass to the caller.
  virtual void Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
                    const TPropInfo& Prop);
  virtual TLXRPropertyAttributes GetAttributes() const { return {}; }
  // The property's text as the inspector shows it when the editor was registered with a
  // property name, else empty.
  virtual QString GetStrValue(const TObject* Instance, const TPropInfo& Prop) const;
  virtual Variant GetValue(const TObject* Instance, const TPropInfo& Prop) const;
  virtual void SetValue(TObject* Instance, const TPropInfo& Prop, const Variant& Value);
};

// An editor for every property of one type kind.
class LXR_EXPORT TLXRKindPropertyEditor : public TLXRPropertyEditor {
 public:
  TTypeKind TypeKind = tkUnknown;
};

// Inside an editor class's body: its class value and EditorClass.
#define LXR_PROPERTY_EDITOR(Class)                                        \
 public:                                                                  \
  static const ::lxr::TLXRPropertyEditorClass& StaticClass() {            \
    static const ::lxr::TLXRPropertyEditorClass cls(                      \
        QStringLiteral(#Class), [] { return std::make_unique<Class>(); }, \
        std::is_base_of_v<::lxr::TLXRKindPropertyEditor, Class>);         \
    return cls;                                                           \
  }                                                                       \
  const ::lxr::TLXRPropertyEditorClass& EditorClass() const override {    \
    return StaticClass();                                                 \
  }                                                                       \
                                                                          \
 private:

// Enumerations (and Booleans): a drop-down of the value names, lowest value first.
class LXR_EXPORT TLXREnumEditor : public TLXRKindPropertyEditor {
  LXR_PROPERTY_EDITOR(TLXREnumEditor)
 public:
  TLXRPropertyAttributes GetAttributes() const override { return {rpaValueList, rpaSortList}; }
  void GetValues(TStrings& Values, const TPropInfo& Prop) const override;
};

// The dialogs of the set and string-list editors are built for each edit and run through
// RunModal: a sizeable tool window captioned with the property's name holding, in this order,
// "btnOK" (text 1103), "btnCancel" (text 1104) and the editing control at (5, 5), all following
// the form's size. The set editor's control is "lvEditor", a one-column check list (header
// text 1230) of the element names, lowest first; the string-list editor's is "memoEditor".

// Sets: a check-list dialog of the element names. OK writes the ticked elements.
class LXR_EXPORT TLXRSetEditor : public TLXRKindPropertyEditor {
  LXR_PROPERTY_EDITOR(TLXRSetEditor)
 public:
  TLXRPropertyAttributes GetAttributes() const override { return {rpaDialog}; }
  void Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
            const TPropInfo& Prop) override;
  // The dialog while Edit runs, else null.
  TLXForm* frmEditor = nullptr;
};

// Fonts: the font dialog of the dialog service, started with the property's font; OK sets the
// property to the chosen font.
class LXR_EXPORT TLXRFontEditor : public TLXRPropertyEditor {
  LXR_PROPERTY_EDITOR(TLXRFontEditor)
 public:
  TLXRPropertyAttributes GetAttributes() const override { return {rpaDialog}; }
  void Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
            const TPropInfo& Prop) override;
};

// Properties named FileName: the open-file dialog, owned by the inspector, started with the
// current value and the filter of text 2056 in the inspector's language.
class LXR_EXPORT TLXRFileNameEditor : public TLXRPropertyEditor {
  LXR_PROPERTY_EDITOR(TLXRFileNameEditor)
 public:
  TLXRPropertyAttributes GetAttributes() const override { return {rpaDialog}; }
  void Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
            const TPropInfo& Prop) override;
};

// String lists: a text dialog, one line a string; OK sets the property to the memo's lines. A
// list that refuses to give its text (EInvalidOperation) shows "(message)" instead, and OK then
// leaves the property as it is unless that text was edited.
class LXR_EXPORT TLXRStringsEditor : public TLXRPropertyEditor {
  LXR_PROPERTY_EDITOR(TLXRStringsEditor)
 public:
  TLXRPropertyAttributes GetAttributes() const override { return {rpaDialog}; }
  void Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
            const TPropInfo& Prop) override;
  // The dialog while Edit runs, else null.
  TLXForm* frmEditor = nullptr;
};

// Properties named Expression: the expression builder with the current text and the
// inspector's language, data manager, variables and parameters.
class LXR_EXPORT TLXRExpressionEditor : public TLXRPropertyEditor {
  LXR_PROPERTY_EDITOR(TLXRExpressionEditor)
 public:
  TLXRPropertyAttributes GetAttributes() const override { return {rpaDialog}; }
  void Edit(const TLXRPropertyEditContext& Context, TObject* Instance,
            const TPropInfo& Prop) override;
};

// The registry (lstLXRPropertyEditors): one editor instance per registration, in registration
// order.
LXR_EXPORT const std::vector<std::unique_ptr<TLXRPropertyEditor>>& LXRPropertyEditors();

// Registers an instance of EditorClass for TypeClass (null: any) and PropertyName (empty: any),
// replacing a registration of the same three. Nothing for an editor class without a name;
// EInvalidOperation for one that makes no instance.
LXR_EXPORT void RegisterLXRPropertyEditor(const TClass* TypeClass, const QString& PropertyName,
                                          const TLXRPropertyEditorClass& EditorClass);
// The same for a kind editor serving Kind; EInvalidOperation when EditorClass makes no
// TLXRKindPropertyEditor.
LXR_EXPORT void RegisterLXRKindPropertyEditor(const TClass* TypeClass, const QString& PropertyName,
                                              const TLXRPropertyEditorClass& EditorClass,
                                              TTypeKind Kind);
// Removes every registration of EditorClass with exactly this type class and property name
// (the name compared with case).
LXR_EXPORT void UnRegisterLXRPropertyEditor(const TClass* TypeClass, const QString& PropertyName,
                                            const TLXRPropertyEditorClass& EditorClass);

// The editor for Instance's property, or null (a plain text box). Class and name editors first,
// newest first, matching the declared type's name and the property name without case; then
// kind editors by the property's kind. The editor belongs to the registry.
LXR_EXPORT TLXRPropertyEditor* GetLXRPropertyEditor(const TObject* Instance, const TPropInfo* Prop);

// The six built-in editors, registered when the designer starts and removed when it stops.
LXR_EXPORT void RegisterBuiltInPropertyEditors();
LXR_EXPORT void UnRegisterBuiltInPropertyEditors();

}  // namespace lxr
