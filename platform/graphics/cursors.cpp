/*
 * Keeps two kinds of cursor state. The first is a table of cursors by number: a number without its
 * own entry falls back to a built-in Qt shape, and then to number 0. The second is a stack of
 * screen-cursor waits that is mirrored onto Qt's override-cursor stack. While a GUI application
 * exists, each push or pop on the wait stack is matched by one QGuiApplication call.
 */
#include "platform/graphics/cursors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QVector>
#include <array>
#include <map>

namespace lxr {

namespace {

// This relies on the enumerators running consecutively from crDefault = 0 to crHandPoint.
constexpr int kBuiltInCount = crHandPoint + 1;

// The handles are created once, on first use, so each built-in number keeps one identity for the
// identity comparisons that ScreenCursors callers make.
const std::array<HCURSOR, kBuiltInCount>& BuiltIn() {
  static const std::array<HCURSOR, kBuiltInCount> cursors = [] {
    std::array<HCURSOR, kBuiltInCount> list;
    for (int i = 0; i < kBuiltInCount; ++i)
      list[size_t(i)] = CreateCursorHandle(QCursor(CursorShapeOf(TCursor(i))));
    return list;
  }();
  return cursors;
}

std::map<int, HCURSOR>& Table() {
  static std::map<int, HCURSOR> table;
  return table;
}

}  // namespace

Qt::CursorShape CursorShapeOf(TCursor Cursor) {
  switch (Cursor) {
    case crDefault:
    case crArrow:
      return Qt::ArrowCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
  }
  return Qt::ArrowCursor;
}

HCURSOR CreateCursorHandle(const QCursor& Cursor) {
  return std::make_shared<const QCursor>(Cursor);
}

// The lookup order is the number's own cursor, then the built-in shape, then number 0. Number 0 is
// found by one of the first two steps, so the recursion stops after one level.
HCURSOR ScreenCursors(int Index) {
  const auto& table = Table();
  if (auto it = table.find(Index); it != table.end()) return it->second;
  if (Index >= 0 && Index < kBuiltInCount) return BuiltIn()[size_t(Index)];
  return ScreenCursors(crDefault);
}

void SetScreenCursors(int Index, HCURSOR Cursor) {
  // A null handle removes the number's own entry, so later lookups fall back again.
  if (Cursor)
    Table()[Index] = std::move(Cursor);
  else
    Table().erase(Index);
}

// --- Screen cursor ------------------------------------------------------------------------

namespace {

QVector<TCursor>& Waits() {
  static QVector<TCursor> waits;
  return waits;
}

bool HaveGuiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

}  // namespace

void SetScreenCursor(TCursor Cursor) {
  // crDefault pops one wait; with no wait open it does nothing, so Qt's override stack is never
  // popped below what this code pushed.
  if (Cursor == crDefault) {
    if (Waits().isEmpty()) return;
    Waits().removeLast();
    if (HaveGuiApplication()) QGuiApplication::restoreOverrideCursor();
    return;
  }
  // The wait is recorded even without a GUI application, so ScreenCursor and ScreenCursorDepth
  // still report it.
  Waits().append(Cursor);
  if (HaveGuiApplication()) QGuiApplication::setOverrideCursor(QCursor(CursorShapeOf(Cursor)));
}

TCursor ScreenCursor() {
  return Waits().isEmpty() ? crDefault : Waits().last();
}

int ScreenCursorDepth() {
  return Waits().size();
}

}  // namespace lxr
