/*
 * Implements the pen and brush setters, their Assign and their property declarations. Each setter
 * stores a value only when it differs from the current one and then calls Changed, which fires
 * OnChange, so a listener hears only of real changes. Assign copies every field from a source of
 * the same class and fires OnChange once; any other source goes to the base class. The property
 * defaults declared here match the field initialisers in the header.
 */
#include "platform/graphics/pen_brush.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TPen, TPersistent)
LXR_IMPLEMENT_CLASS(TBrush, TPersistent)

void TPen::DeclareProperties(TPropertyTable& table) {
  // Each entry pairs a getter with its setter, so a property written back goes through the same
  // checks and change notice as code that sets it.
  table.For<TPen>()
      .Integer("Color", &TPen::Color, &TPen::SetColor, clBlack)
      .Type("TColor", &ColorIdents())
      .Enum("Mode", &TPen::Mode, &TPen::SetMode, pmCopy)
      .Enum("Style", &TPen::Style, &TPen::SetStyle, psSolid)
      .Integer("Width", &TPen::Width, &TPen::SetWidth, 1);
}

void TPen::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TPen*>(source)) {
    FColor = p->FColor;
    FMode = p->FMode;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    // Fires even when every copied field already equalled the source.
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TPen::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  Changed();
}

void TPen::SetMode(TPenMode v) {
  if (v == FMode) return;
  FMode = v;
  Changed();
}

void TPen::SetStyle(TPenStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  Changed();
}

void TPen::SetWidth(int v) {
  // A negative width is dropped silently and the old width kept; 0 is accepted.
  if (v < 0 || v == FWidth) return;
  FWidth = v;
  Changed();
}

void TBrush::DeclareProperties(TPropertyTable& table) {
  table.For<TBrush>()
      .Integer("Color", &TBrush::Color, &TBrush::SetColor, clWhite)
      .Type("TColor", &ColorIdents())
      .Enum("Style", &TBrush::Style, &TBrush::SetStyle, bsSolid);
}

void TBrush::Assign(const TPersistent* source) {
  if (auto* b = dynamic_cast<const TBrush*>(source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TBrush::SetColor(TColor v) {
  // A colour makes a clear brush solid again, also the colour it already had.
  if (v == FColor && FStyle != bsClear) return;
  FColor = v;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  Changed();
}

}  // namespace lxr
