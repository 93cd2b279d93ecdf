#pragma once
// What the designer's small controls share: their notification type and the classic 3D edges
// they draw round buttons and swatches.
#include <QRect>
#include <QString>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"

class QPainter;
class QPushButton;
class QWidget;

namespace lxr {

// An event of a control, told which control fired it.
using TControlNotifyEvent = std::function<void(QWidget* Sender)>;

// The name of a colour without its "cl" prefix ("White"), or its hexadecimal form when it has
// no name: the hint of the colour buttons and the item text of the colour combo.
LXR_EXPORT QString ColorHintText(TColor Color);

// One-pixel edges: raised (light top and left, shadow bottom and right) or sunken (the reverse).
enum class TEdgeStyle { Raised, Sunken };
LXR_EXPORT void DrawEdge(QPainter& Painter, const QRect& Rect, TEdgeStyle Style);

// A push button's face and two-pixel frame over Rect; a pushed one looks pressed in.
LXR_EXPORT void DrawPushButtonFrame(QPainter& Painter, const QRect& Rect, bool Pushed);

// Fills Rect (right and bottom excluded) with a colour of the drawing model.
LXR_EXPORT void FillRect(QPainter& Painter, const QRect& Rect, TColor Color);

// The "..." button beside an edit that opens a dialog for it, its caption in bold as everywhere
// in the designer: made by the first, an existing button given that look by the second.
LXR_EXPORT QPushButton* CreateEllipsisButton(QWidget* Parent, const char* Name, int X, int Y,
                                             int W = 24, int H = 21);
LXR_EXPORT void MakeEllipsisButton(QPushButton* Button);

}  // namespace lxr
