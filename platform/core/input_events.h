#pragma once

// Mouse and drag-and-drop events of controls, with the sender first.

#include <functional>

#include "platform/core/object.h"
#include "platform/core/typeinfo.h"

namespace lxr {

LXR_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
LXR_ENUM(TShiftStateFlag, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TSet<TShiftStateFlag>;
LXR_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Source is what is dragged; the handler sets Accept.
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is where the drag ended, null when nowhere.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
// The handler may hand over its own drag object.
using TStartDragEvent = std::function<void(TObject* Sender, TObject*& DragObject)>;

}  // namespace lxr
