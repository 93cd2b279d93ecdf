#pragma once

// A widget that shows items which are no widgets of their own: the host paints them in the order
// they were attached (the last on top), finds the topmost one under the mouse, hands it the mouse
// from the press to the release, shows its hint and routes context menus and drag and drop to
// it. An item has an owner of its own; the host is only where it is shown, so detaching an item
// (or destroying the host) never deletes it, and an item destroyed while attached leaves its host.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/input_events.h"

class QMimeData;
class QPainter;

namespace lxr {

class TWindowlessHost;

class TWindowlessItem {
 public:
  TWindowlessItem() = default;
  // Leaves the host it is attached to.
  virtual ~TWindowlessItem();
  TWindowlessItem(const TWindowlessItem&) = delete;
  TWindowlessItem& operator=(const TWindowlessItem&) = delete;

  TWindowlessHost* Host() const { return FHost; }

  // Where the item is, in the host's coordinates; the mouse finds it there.
  virtual QRect ItemBounds() const = 0;
  // What painting it may touch (grips, wide frames); its bounds unless it says otherwise.
  virtual QRect ItemPaintBounds() const { return ItemBounds(); }
  // A hidden item is neither painted nor found by the mouse.
  virtual bool ItemVisible() const { return true; }
  // Paints with Painter in the host's coordinates.
  virtual void PaintItem(QPainter& Painter) = 0;

  // Mouse positions are in the item's own coordinates (its bounds' top-left is 0, 0). Shift
  // holds the keys and the buttons down; a double click comes as a press with ssDouble.
  virtual void ItemMouseDown(TMouseButton Button, TShiftState Shift, QPoint Pos) {
    (void)Button, (void)Shift, (void)Pos;
  }
  virtual void ItemMouseMove(TShiftState Shift, QPoint Pos) { (void)Shift, (void)Pos; }
  virtual void ItemMouseUp(TMouseButton Button, TShiftState Shift, QPoint Pos) {
    (void)Button, (void)Shift, (void)Pos;
  }
  // The text shown while the mouse rests on the item; none when empty.
  virtual QString ItemHint() const { return {}; }
  // Answers whether the item showed a menu (otherwise the host passes the request on).
  virtual bool ItemContextMenu(QPoint Pos, QPoint GlobalPos) {
    (void)Pos, (void)GlobalPos;
    return false;
  }
  // Answers whether the item takes what is dragged over it at Pos.
  virtual bool ItemDragOver(const QMimeData* Data, QPoint Pos, TDragState State) {
    (void)Data, (void)Pos, (void)State;
    return false;
  }
  virtual void ItemDragDrop(const QMimeData* Data, QPoint Pos) { (void)Data, (void)Pos; }

 private:
  friend class TWindowlessHost;
  TWindowlessHost* FHost = nullptr;
};

class TWindowlessHost : public QWidget {
 public:
  explicit TWindowlessHost(QWidget* parent = nullptr);
  // The items still attached lose their host; none is deleted.
  ~TWindowlessHost() override;

  // Puts Item on top of the others; an item shown by another host leaves that one first.
  void Attach(TWindowlessItem* Item);
  // Takes Item off without deleting it; nothing when it is not attached here.
  void Detach(TWindowlessItem* Item);
  void DetachAll();
  // In painting order: the first at the bottom.
  const std::vector<TWindowlessItem*>& Items() const { return FItems; }
  bool Holds(const TWindowlessItem* Item) const;
  // The topmost visible item whose bounds hold Pos; null for none.
  TWindowlessItem* ItemAt(QPoint Pos) const;
  // The item that has the mouse from a press to the release; null between.
  TWindowlessItem* MouseCapture() const { return FCapture; }
  // Asks for a repaint of what the item may paint.
  void InvalidateItem(const TWindowlessItem* Item);

  // Called with the hint of the item the mouse moves onto (empty when it leaves them).
  std::function<void(const QString&)> OnHint;

 protected:
  // Paints the attached items that meet Area, bottom first. An item whose painting fails is
  // left out and the fault is shown once, after the paint.
  void PaintItems(QPainter& Painter, const QRect& Area);

  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class TWindowlessItem;
  // Takes Item off; Whole repaints the whole host instead of the item's area (for an item being
  // destroyed, which can no longer say where it is).
  void Forget(TWindowlessItem* Item, bool Whole);
  void Press(QMouseEvent* event, bool Double);
  // Routes a drag position: leaves the item it was over, answers whether the one under it takes it.
  bool DragAt(const QMimeData* Data, QPoint Pos);
  void Hover(TWindowlessItem* Item);
  void ReportPaintFault(const std::exception& Fault);

  std::vector<TWindowlessItem*> FItems;
  TWindowlessItem* FCapture = nullptr;
  TWindowlessItem* FHovered = nullptr;
  TWindowlessItem* FDragTarget = nullptr;
  // The last painting fault shown, so a fault met on every paint is shown once.
  QString FPaintFault;
};

}  // namespace lxr
