/*
 * Routes a QWidget's paint, mouse, tooltip, context-menu and drag events to the attached items,
 * each placed in host coordinates and handed positions converted to its own. The host keeps only
 * raw pointers: Attach, Detach and an item's destructor keep FItems and each item's FHost in step,
 * and Forget clears the capture, hover and drag-target pointers of an item that leaves. Every item
 * handler runs under RunGuarded, and a painting fault is shown later from the event loop rather
 * than inside the paint.
 */
#include "platform/ui/windowless_host.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers Keys, Qt::MouseButtons Buttons) {
  TShiftState shift;
  if (Keys & Qt::ShiftModifier) shift.Include(ssShift);
  if (Keys & Qt::ControlModifier) shift.Include(ssCtrl);
  if (Keys & Qt::AltModifier) shift.Include(ssAlt);
  if (Buttons & Qt::LeftButton) shift.Include(ssLeft);
  if (Buttons & Qt::RightButton) shift.Include(ssRight);
  if (Buttons & Qt::MiddleButton) shift.Include(ssMiddle);
  return shift;
}

TShiftState ShiftOf(const QMouseEvent* event) {
  return ShiftOf(event->modifiers(), event->buttons());
}

// Any other button, such as an extra side button, is reported as mbLeft.
TMouseButton ButtonOf(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

// A platform Exception carries its own message; any other exception falls back to what(), decoded
// in the local 8-bit encoding.
QString MessageOf(const std::exception& Fault) {
  if (auto* e = dynamic_cast<const Exception*>(&Fault)) return e->Message();
  return QString::fromLocal8Bit(Fault.what());
}

// With the item's bounds at (10, 20), a host position of (15, 25) becomes (5, 5).
QPoint Local(const TWindowlessItem* Item, QPoint Pos) {
  return Pos - Item->ItemBounds().topLeft();
}

}  // namespace

TWindowlessItem::~TWindowlessItem() {
  // Its own bounds can no longer be asked for: the host repaints as a whole.
  if (FHost) FHost->Forget(this, true);
}

TWindowlessHost::TWindowlessHost(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAcceptDrops(true);
}

TWindowlessHost::~TWindowlessHost() {
  // The items outlive the host, so their FHost is cleared; otherwise an item destroyed later would
  // call Forget on a freed host.
  for (TWindowlessItem* item : FItems) item->FHost = nullptr;
}

void TWindowlessHost::Attach(TWindowlessItem* Item) {
  if (!Item) return;
  // Detaching first also covers an item already on this host: it is taken off and pushed again,
  // which moves it to the top.
  if (Item->FHost) Item->FHost->Detach(Item);
  FItems.push_back(Item);
  Item->FHost = this;
  InvalidateItem(Item);
}

void TWindowlessHost::Detach(TWindowlessItem* Item) {
  if (Item && Item->FHost == this) Forget(Item, false);
}

void TWindowlessHost::Forget(TWindowlessItem* Item, bool Whole) {
  auto found = std::find(FItems.begin(), FItems.end(), Item);
  if (found == FItems.end()) return;
  // The repaint is requested while Item is still whole; for an item being destroyed, whose virtual
  // bounds can no longer be called, the whole widget is repainted.
  if (Whole)
    update();
  else
    InvalidateItem(Item);
  FItems.erase(found);
  Item->FHost = nullptr;
  // Clearing these keeps the host from later calling into an item that has left and may be freed.
  if (FCapture == Item) FCapture = nullptr;
  if (FHovered == Item) FHovered = nullptr;
  if (FDragTarget == Item) FDragTarget = nullptr;
}

// Takes the items off from the top down, each repainting its own area.
void TWindowlessHost::DetachAll() {
  while (!FItems.empty()) Detach(FItems.back());
}

bool TWindowlessHost::Holds(const TWindowlessItem* Item) const {
  return std::find(FItems.begin(), FItems.end(), Item) != FItems.end();
}

TWindowlessItem* TWindowlessHost::ItemAt(QPoint Pos) const {
  // The walk runs from the end because the last attached item is painted on top, so the item found
  // is the one seen under the mouse.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->ItemVisible() && (*it)->ItemBounds().contains(Pos)) return *it;
  return nullptr;
}

void TWindowlessHost::InvalidateItem(const TWindowlessItem* Item) {
  // The rectangles are united because an item may paint outside its bounds and its bounds may
  // reach past what it paints.
  if (Item) update(Item->ItemPaintBounds().united(Item->ItemBounds()));
}

void TWindowlessHost::PaintItems(QPainter& Painter, const QRect& Area) {
  // A copy: painting an item must not upset the walk when it changes the list.
  const std::vector<TWindowlessItem*> items = FItems;
  for (TWindowlessItem* item : items) {
    // An item detached by the painting of an earlier one is skipped.
    if (item->FHost != this || !item->ItemVisible()) continue;
    if (!item->ItemPaintBounds().united(item->ItemBounds()).intersects(Area)) continue;
    // Save and restore keep one item's pen, brush, clip or transform from reaching the next.
    Painter.save();
    try {
      item->PaintItem(Painter);
    } catch (const std::exception& e) {
      ReportPaintFault(e);
    }
    Painter.restore();
  }
}

void TWindowlessHost::ReportPaintFault(const std::exception& Fault) {
  // A box shown from inside a paint would paint again under it and fail again: the fault is
  // shown once, after the paint.
  const QString message = MessageOf(Fault);
  // Only a message that differs from the last one shown is queued, so a fault repeated on every
  // paint appears once; a different fault replaces the remembered one.
  if (message == FPaintFault) return;
  FPaintFault = message;
  // The zero-delay timer shows the box after the paint returns, and with this as context it is
  // dropped if the host is gone by then; an exception from the box itself is swallowed so it
  // cannot escape the event loop.
  QTimer::singleShot(0, this, [this, message] {
    try {
      ShowMessageBox(this, message, QString(), mbiError);
    } catch (...) {
    }
  });
}

void TWindowlessHost::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  PaintItems(painter, event->rect());
}

bool TWindowlessHost::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    TWindowlessItem* item = ItemAt(help->pos());
    const QString hint = item ? item->ItemHint() : QString();
    if (hint.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      // Passing the item's bounds lets Qt hide the tip once the mouse leaves that rectangle.
      QToolTip::showText(help->globalPos(), hint, this, item->ItemBounds());
    }
    // The tooltip event is taken either way, so QWidget never shows a tooltip of its own.
    return true;
  }
  return QWidget::event(event);
}

void TWindowlessHost::Press(QMouseEvent* event, bool Double) {
  const QPoint pos = event->position().toPoint();
  // A second button pressed while one is held goes to the item that has the mouse.
  TWindowlessItem* item = FCapture ? FCapture : ItemAt(pos);
  if (!item) return;
  // Capture is set before the handler runs, so the following moves and the release go to this item
  // even outside its bounds.
  FCapture = item;
  TShiftState shift = ShiftOf(event);
  if (Double) shift.Include(ssDouble);
  RunGuarded(this, [&] { item->ItemMouseDown(ButtonOf(event->button()), shift, Local(item, pos)); });
}

void TWindowlessHost::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}

void TWindowlessHost::mouseDoubleClickEvent(QMouseEvent* event) {
  Press(event, true);
}

void TWindowlessHost::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  TWindowlessItem* item = FCapture ? FCapture : ItemAt(pos);
  // While a button is held, the hovered item does not change.
  if (!FCapture) Hover(item);
  if (!item) return;
  RunGuarded(this, [&] { item->ItemMouseMove(ShiftOf(event), Local(item, pos)); });
}

void TWindowlessHost::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  TWindowlessItem* item = FCapture ? FCapture : ItemAt(pos);
  // The capture ends with the last button, before the handler runs: a handler that opens a
  // window or detaches the item leaves no stale capture.
  if (event->buttons() == Qt::NoButton) FCapture = nullptr;
  if (!item) return;
  RunGuarded(this,
             [&] { item->ItemMouseUp(ButtonOf(event->button()), ShiftOf(event), Local(item, pos)); });
}

void TWindowlessHost::leaveEvent(QEvent* event) {
  if (!FCapture) Hover(nullptr);
  QWidget::leaveEvent(event);
}

void TWindowlessHost::Hover(TWindowlessItem* Item) {
  if (Item == FHovered) return;
  FHovered = Item;
  // OnHint fires only when the hovered item changes, not on every move.
  if (OnHint) RunGuarded(this, [&] { OnHint(Item ? Item->ItemHint() : QString()); });
}

void TWindowlessHost::contextMenuEvent(QContextMenuEvent* event) {
  TWindowlessItem* item = ItemAt(event->pos());
  bool shown = false;
  if (item)
    RunGuarded(this,
               [&] { shown = item->ItemContextMenu(Local(item, event->pos()), event->globalPos()); });
  // A menu shown takes the mouse: the release never comes here, so the press ends now, or the
  // next press would go to this item wherever it is.
  if (shown) FCapture = nullptr;
  // An unaccepted event goes on to the parent widget.
  event->setAccepted(shown);
}

bool TWindowlessHost::DragAt(const QMimeData* Data, QPoint Pos) {
  TWindowlessItem* item = ItemAt(Pos);
  // The item left behind hears dsDragLeave before the new one hears dsDragEnter, and FDragTarget
  // is cleared before its handler runs.
  if (FDragTarget && FDragTarget != item) {
    TWindowlessItem* left = FDragTarget;
    FDragTarget = nullptr;
    RunGuarded(this, [&] { left->ItemDragOver(Data, Local(left, Pos), dsDragLeave); });
  }
  if (!item) return false;
  // A later call over the same item gives dsDragMove; moving onto another item, or back from none,
  // gives dsDragEnter.
  const TDragState state = item == FDragTarget ? dsDragMove : dsDragEnter;
  FDragTarget = item;
  bool accept = false;
  RunGuarded(this, [&] { accept = item->ItemDragOver(Data, Local(item, Pos), state); });
  return accept;
}

void TWindowlessHost::dragEnterEvent(QDragEnterEvent* event) {
  // Entering the host is accepted so that the moves over the items are heard.
  DragAt(event->mimeData(), event->position().toPoint());
  event->acceptProposedAction();
}

void TWindowlessHost::dragMoveEvent(QDragMoveEvent* event) {
  if (DragAt(event->mimeData(), event->position().toPoint()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TWindowlessHost::dragLeaveEvent(QDragLeaveEvent* event) {
  if (TWindowlessItem* left = FDragTarget) {
    FDragTarget = nullptr;
    // A leave of the whole host carries no data and a position outside any item.
    RunGuarded(this, [&] { left->ItemDragOver(nullptr, QPoint(-1, -1), dsDragLeave); });
  }
  event->accept();
}

void TWindowlessHost::dropEvent(QDropEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The drop ends the drag, so no leave is sent to the last target.
  FDragTarget = nullptr;
  TWindowlessItem* item = ItemAt(pos);
  bool accept = false;
  if (item) {
    const QPoint local = Local(item, pos);
    RunGuarded(this, [&] {
      // The drop is first offered as a move, so an item takes a drop only where it would take the
      // drag.
      accept = item->ItemDragOver(event->mimeData(), local, dsDragMove);
      // The handler may have taken the item off (or freed it).
      accept = accept && Holds(item);
      if (accept) item->ItemDragDrop(event->mimeData(), local);
    });
  }
  if (accept)
    event->acceptProposedAction();
  else
    event->ignore();
}

}  // namespace lxr
