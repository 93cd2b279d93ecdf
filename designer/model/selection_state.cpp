/*
 * Copies a control's font, alignment, frame, fill and bounds into a TSelectionToolState for the
 * tool bars. A null control yields the default state with HasObject false.
 */
#include "designer/model/selection_state.h"

#include "engine/control.h"
#include "engine/frame.h"
#include "platform/graphics/font.h"

namespace lxr {

TSelectionToolState SelectionToolState(const TLXRControl* Control) {
  TSelectionToolState state;
  if (!Control) return state;
  state.HasObject = true;
  // Font() and Frame() are dereferenced without a check, so a non-null Control must have both.
  const TFont& font = *Control->Font();
  state.FontName = font.Name();
  state.FontSize = QString::number(font.Size());
  state.Bold = font.Style().Contains(fsBold);
  state.Italic = font.Style().Contains(fsItalic);
  state.Underline = font.Style().Contains(fsUnderline);
  state.FontColor = font.Color();
  state.Alignment = Control->Alignment();
  const TLXRFrame& frame = *Control->Frame();
  for (int i = 0; i < 4; ++i) state.Lines[size_t(i)] = frame.Line(i);
  state.FrameColor = frame.Color();
  state.PenStyle = frame.Style();
  state.FrameWidth = frame.Width();
  state.BackColor = Control->BackColor();
  state.BrushStyle = Control->BrushStyle();
  // For example, Left 10, Top 20, Width 100 and Height 16 give "(L:10,T:20),(W:100,H:16)".
  state.Bounds = QStringLiteral("(L:%1,T:%2),(W:%3,H:%4)")
                     .arg(Control->Left())
                     .arg(Control->Top())
                     .arg(Control->Width())
                     .arg(Control->Height());
  return state;
}

}  // namespace lxr
