#pragma once

// Cursor shapes: the built-in ones and the program's table of cursors by number, into which
// designers load their own cursors.

#include <Qt>
#include <memory>

#include "platform/core/export_macro.h"

class QCursor;

namespace lxr {

enum TCursor { crDefault, crArrow, crHourGlass, crAppStart, crCross, crIBeam, crHandPoint };

// The highest number of the cursor table that code may hand out for a cursor of its own.
inline constexpr int LXRMaxCursorIndex = 32767;

LXR_EXPORT Qt::CursorShape CursorShapeOf(TCursor Cursor);

// A cursor held by the table. Handles are compared by identity: two loads of one picture are
// two cursors.
using HCURSOR = std::shared_ptr<const QCursor>;
LXR_EXPORT HCURSOR CreateCursorHandle(const QCursor& Cursor);

// The cursor table. Numbers crDefault to crHandPoint start with the built-in shapes; every
// number without a cursor of its own answers the cursor of number 0 (crDefault), so a slot is
// free when it answers the same handle as number 0.
LXR_EXPORT HCURSOR ScreenCursors(int Index);
// Gives number Index a cursor of its own; null takes it away again (for numbers crDefault to
// crHandPoint the built-in shape returns).
LXR_EXPORT void SetScreenCursors(int Index, HCURSOR Cursor);

// --- Screen cursor ------------------------------------------------------------------------

// Sets the cursor shown over every window of the program. A shape other than crDefault begins a
// wait and crDefault ends one; the cursor returns to normal when the outermost wait ends, so a
// nested wait does not clear the cursor of the one around it. An unmatched crDefault does
// nothing. Without an application object only the count is kept.
LXR_EXPORT void SetScreenCursor(TCursor Cursor);
// The shape set by the innermost wait, or crDefault.
LXR_EXPORT TCursor ScreenCursor();
// How many waits are open.
LXR_EXPORT int ScreenCursorDepth();

}  // namespace lxr
