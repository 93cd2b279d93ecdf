// The package's own entries of the editor registry: the object, band and printable kinds to
// their dialogs.
#include <iterator>

#include "designer/editors/band_dialog.h"
#include "designer/editors/control_dialog.h"
#include "designer/editors/editor_registry.h"
#include "designer/editors/image_dialog.h"
#include "designer/editors/label_dialogs.h"
#include "designer/editors/shape_dialog.h"
#include "engine/band.h"
#include "engine/barcode.h"
#include "engine/control.h"
#include "engine/image.h"
#include "engine/rich_text.h"
#include "engine/shapes.h"
#include "engine/text_objects.h"

namespace lxr {

namespace {

// One registry entry: a function giving the object class, the dialog's class name, and a function
// giving the dialog's class, which may be null.
struct TBuiltInEditor {
  const TClass& (*ControlClass)();
  const char* EditorClassName;
  // The dialog's class once it exists; until then the entry names a class not yet registered.
  const TLXREditorClass& (*EditorClass)() = nullptr;
};

// Objects that share a dialog name it in each of their entries: the line, rectangle and ellipse
// share the shape dialog, and the expression and system data objects share one dialog.
const TBuiltInEditor kBuiltInEditors[] = {
    {&TLXRControl::StaticClass, "TfrmControl", &TfrmControl::StaticEditorClass},
    {&TLXRLine::StaticClass, "TfrmShape", &TfrmShape::StaticEditorClass},
    {&TLXRRectangle::StaticClass, "TfrmShape", &TfrmShape::StaticEditorClass},
    {&TLXREllipse::StaticClass, "TfrmShape", &TfrmShape::StaticEditorClass},
    {&TLXRLabel::StaticClass, "TfrmLabel", &TfrmLabel::StaticEditorClass},
    {&TLXRExpression::StaticClass, "TfrmExpression", &TfrmExpression::StaticEditorClass},
    {&TLXRSysData::StaticClass, "TfrmExpression", &TfrmExpression::StaticEditorClass},
    {&TLXRImage::StaticClass, "TfrmImage", &TfrmImage::StaticEditorClass},
    {&TLXRichText::StaticClass, "TfrmImage", &TfrmImage::StaticEditorClass},
    {&TLXBarCode::StaticClass, "TfrmImage", &TfrmImage::StaticEditorClass},
    {&TLXRBand::StaticClass, "TfrmLXRBand", &TfrmLXRBand::StaticEditorClass},
};

}  // namespace

void RegisterBuiltInLXREditors() {
  // Every entry in this table sets EditorClass, so each is registered with its class.
  for (const TBuiltInEditor& e : kBuiltInEditors) {
    // With no class the entry is registered by class name alone.
    if (e.EditorClass)
      RegisterLXREditor(e.ControlClass(), e.EditorClass());
    else
      RegisterLXREditor(e.ControlClass(), QString::fromLatin1(e.EditorClassName));
  }
}

void UnRegisterBuiltInLXREditors() {
  // Runs backwards, undoing registrations in the reverse of their order. An entry without a class
  // passes a null dialog class.
  for (auto it = std::rbegin(kBuiltInEditors); it != std::rend(kBuiltInEditors); ++it)
    UnRegisterLXREditor(it->ControlClass(), it->EditorClass ? &it->EditorClass() : nullptr);
}

}  // namespace lxr
