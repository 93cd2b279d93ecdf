#pragma once

// The bases of the object editors: a modal form (TLXRBaseEditor) or an editor without a form of
// its own (TLXRBaseExternalEditor), and the editor class as a value, which the registry
// (designer/editors/editor_registry.h) finds by name.

#include <QString>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/ui/form.h"

namespace lxr {

class TLXRControl;
class TLXRBaseEditor;
class TLXRBaseExternalEditor;

// An editor class as a value: its name and how to make one. Editor classes are found by name in
// their own registry, the way persistent classes are found in the class registry.
class LXR_EXPORT TLXREditorClass {
 public:
  // A form editor, an external editor, or (for callers that register something else) neither.
  enum TKind { ekForm, ekExternal, ekOther };
  TLXREditorClass(QString Name, TKind Kind, std::function<TLXRBaseEditor*()> CreateForm,
                  std::function<TLXRBaseExternalEditor*()> CreateExternal)
      : FName(std::move(Name)),
        FKind(Kind),
        FCreateForm(std::move(CreateForm)),
        FCreateExternal(std::move(CreateExternal)) {}
  const QString& ClassName() const { return FName; }
  TKind Kind() const { return FKind; }
  // A new editor with no owner; null when the class is not of that kind.
  TLXRBaseEditor* CreateForm() const { return FCreateForm ? FCreateForm() : nullptr; }
  TLXRBaseExternalEditor* CreateExternal() const {
    return FCreateExternal ? FCreateExternal() : nullptr;
  }

 private:
  QString FName;
  TKind FKind;
  std::function<TLXRBaseEditor*()> FCreateForm;
  std::function<TLXRBaseExternalEditor*()> FCreateExternal;
};

// The base of the modal property dialogs. Descendants override BeforeEditProperties (object to
// controls), AfterEditProperties (controls to object), FillStringsFromRes (captions in
// LangShift's language) and, the band dialog only, IsBandEditor.
class LXR_EXPORT TLXRBaseEditor : public TLXForm {
 public:
  explicit TLXRBaseEditor(QWidget* parent = nullptr);

  virtual bool IsBandEditor() const { return false; }
  virtual void BeforeEditProperties() {}
  virtual void AfterEditProperties() {}

  // Shows the dialog for AControl through the modal seam. False without showing for a band
  // when IsBandEditor answers false, or when ShowPrevForm is false; true when the dialog closed
  // with OK (after AfterEditProperties).
  bool Execute(bool ShowPrevForm, TLXRControl* AControl);

 protected:
  TLXRControl* FLXRControl = nullptr;
};

// The base of the editors that show no form of their own.
class LXR_EXPORT TLXRBaseExternalEditor {
 public:
  virtual ~TLXRBaseExternalEditor() = default;
  virtual bool InternalExecute() { return true; }
  virtual void BeforeEditProperties() {}
  virtual void AfterEditProperties() {}
  // False when ShowPrevForm is false; else BeforeEditProperties, InternalExecute and, when that
  // answers true, AfterEditProperties. No band test.
  bool Execute(bool ShowPrevForm, TLXRControl* AControl);

 protected:
  TLXRControl* FLXRControl = nullptr;
};

// Inside a form editor's class body (the class has a constructor taking a parent widget).
#define LXR_EDITOR_FORM(Class)                                                      \
 public:                                                                            \
  static const ::lxr::TLXREditorClass& StaticEditorClass() {                        \
    static const ::lxr::TLXREditorClass cls(QStringLiteral(#Class),                 \
                                            ::lxr::TLXREditorClass::ekForm,         \
                                            [] { return new Class(nullptr); }, {}); \
    return cls;                                                                     \
  }                                                                                 \
                                                                                    \
 private:

// Inside an external editor's class body (default-constructible).
#define LXR_EDITOR_EXTERNAL(Class)                                                  \
 public:                                                                            \
  static const ::lxr::TLXREditorClass& StaticEditorClass() {                        \
    static const ::lxr::TLXREditorClass cls(QStringLiteral(#Class),                 \
                                            ::lxr::TLXREditorClass::ekExternal, {}, \
                                            [] { return new Class(); });            \
    return cls;                                                                     \
  }                                                                                 \
                                                                                    \
 private:

}  // namespace lxr
