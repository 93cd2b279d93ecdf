#include "designer/pageview/band_surface.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "designer/model/object_hint.h"
#include "designer/widgets/component_guard.h"
#include "engine/band.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

}  // namespace

bool ReadExplorerDropSource(const QMimeData* Data, TExplorerDropSource* Source) {
  const QString type = QLatin1String(kExplorerNodeMimeType);
  if (!Data || !Data->hasFormat(type)) return false;
  TExplorerDragNode node;
  if (!ParseExplorerDragPayload(Data->data(type), &node)) return false;
  if (Source) Source->Node = node;
  return true;
}

// One band or object as the host sees it; the control's own handlers hear its mouse and drags.
class TBandSurface::TControlItem : public TWindowlessItem {
 public:
  TControlItem(TBandSurface* Surface, TLXRControl* Control)
      : FSurface(Surface), FControl(Control) {}

  TLXRControl* Control() const { return FControl; }

  QRect ItemBounds() const override { return ToQRect(FControl->BoundsRect()); }
  QRect ItemPaintBounds() const override { return PaintArea(*FControl); }
  // A band is shown whatever it prints; a hidden object is neither drawn nor hit.
  bool ItemVisible() const override { return FControl->IsBand() || FControl->Visible(); }
  void PaintItem(QPainter&) override {
    if (TCanvas* canvas = FSurface->FPainting) FControl->Paint(*canvas, FSurface->height());
  }
  // A handler may rebuild the page view, which detaches the control and frees this item, or
  // free the control itself: each handler is copied before it runs, and nothing of the item or
  // of a freed control is read after it.
  void ItemMouseDown(TMouseButton Button, TShiftState Shift, QPoint Pos) override {
    TComponentGuard<TLXRControl> control(FControl);
    if (Shift.Contains(ssDouble)) {
      if (TNotifyEvent handler = control->OnDblClick) handler(control.Get());
    }
    if (!control) return;
    if (TMouseEvent handler = control->OnMouseDown)
      handler(control.Get(), Button, Shift, Pos.x(), Pos.y());
  }
  void ItemMouseMove(TShiftState Shift, QPoint Pos) override {
    if (TMouseMoveEvent handler = FControl->OnMouseMove) handler(FControl, Shift, Pos.x(), Pos.y());
  }
  void ItemMouseUp(TMouseButton Button, TShiftState Shift, QPoint Pos) override {
    if (TMouseEvent handler = FControl->OnMouseUp)
      handler(FControl, Button, Shift, Pos.x(), Pos.y());
  }
  QString ItemHint() const override { return DesignerHint(*FControl); }
  bool ItemContextMenu(QPoint, QPoint GlobalPos) override {
    auto handler = FSurface->OnContextMenu;
    if (!handler) return false;
    handler(FControl, GlobalPos);
    return true;
  }
  // What is dragged comes as data: an explorer node is read back and handed on as Source;
  // anything else comes with Source null.
  bool ItemDragOver(const QMimeData* Data, QPoint Pos, TDragState State) override {
    bool accept = false;
    TExplorerDropSource source;
    const bool known = ReadExplorerDropSource(Data, &source);
    if (TDragOverEvent handler = FControl->OnDragOver)
      handler(FControl, known ? &source : nullptr, Pos.x(), Pos.y(), State, accept);
    return accept;
  }
  void ItemDragDrop(const QMimeData* Data, QPoint Pos) override {
    TExplorerDropSource source;
    const bool known = ReadExplorerDropSource(Data, &source);
    if (TDragDropEvent handler = FControl->OnDragDrop)
      handler(FControl, known ? &source : nullptr, Pos.x(), Pos.y());
  }

 private:
  TBandSurface* FSurface;
  TLXRControl* FControl;
};

TBandSurface::TBandSurface(QWidget* parent)
    : TWindowlessHost(parent), FCanvas(std::make_unique<TQtCanvas>()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TBandSurface::~TBandSurface() {
  // Given back while the surface is still whole: leaving calls back into it.
  while (!Controls().empty()) Controls().back()->SetParent(nullptr);
}

TLXRBand* TBandSurface::Band() const {
  for (TLXRControl* control : Controls())
    if (control->IsBand()) return static_cast<TLXRBand*>(control);
  return nullptr;
}

QRect TBandSurface::PaintArea(const TLXRControl& Control) {
  // The selection grips are five-pixel points just inside the frame.
  const int margin = (Control.Frame() ? std::max(0, Control.Frame()->Width()) : 0) + 3;
  return ToQRect(Control.BoundsRect()).adjusted(-margin, -margin, margin, margin);
}

void TBandSurface::SetGripCursor(std::optional<Qt::CursorShape> Shape) {
  if (Shape == FGripCursor) return;
  if (!FGripCursor)
    FOwnCursor = testAttribute(Qt::WA_SetCursor) ? std::optional<QCursor>(cursor()) : std::nullopt;
  FGripCursor = Shape;
  if (Shape)
    setCursor(*Shape);
  else if (FOwnCursor)
    setCursor(*FOwnCursor);
  else
    unsetCursor();
}

void TBandSurface::InvalidateControl(TLXRControl* Control) {
  if (!Control) return;
  if (Control->IsBand()) {
    update();
    if (Control == Band() && Control->Height() != FBandHeight) {
      FBandHeight = Control->Height();
      if (OnBandHeight) OnBandHeight(static_cast<TLXRBand*>(Control));
    }
    return;
  }
  update(PaintArea(*Control));
}

int TBandSurface::SendToForm(int Msg, int WParam, int LParam) {
  return OnFormMessage ? OnFormMessage(Msg, WParam, LParam) : 0;
}

void TBandSurface::ControlAdded(TLXRControl* Control) {
  auto item = std::make_unique<TControlItem>(this, Control);
  Attach(item.get());
  FItems.push_back(std::move(item));
  if (Control->IsBand() && Control == Band()) {
    FBandHeight = Control->Height();
    FitBand();
  }
}

void TBandSurface::ControlRemoved(TLXRControl* Control) {
  auto found = std::find_if(FItems.begin(), FItems.end(),
                            [&](const auto& item) { return item->Control() == Control; });
  if (found != FItems.end()) FItems.erase(found);
  if (Control == FHovered) FHovered = nullptr;
  update();
}

void TBandSurface::FitBand() {
  if (TLXRBand* band = Band()) band->SetBounds(0, 0, width(), band->Height());
}

void TBandSurface::resizeEvent(QResizeEvent* event) {
  TWindowlessHost::resizeEvent(event);
  FitBand();
}

void TBandSurface::mouseMoveEvent(QMouseEvent* event) {
  TWindowlessHost::mouseMoveEvent(event);
  // As the host tells hints: what is under the mouse unless a press holds it.
  if (MouseCapture()) return;
  auto* item = dynamic_cast<TControlItem*>(ItemAt(event->position().toPoint()));
  Hovered(item ? item->Control() : nullptr);
}

void TBandSurface::leaveEvent(QEvent* event) {
  TWindowlessHost::leaveEvent(event);
  if (!MouseCapture()) Hovered(nullptr);
}

void TBandSurface::Hovered(TLXRControl* Control) {
  if (Control == FHovered) return;
  FHovered = Control;
  if (OnHoverControl) RunGuarded(this, [&] { OnHoverControl(Control); });
}

void TBandSurface::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Below the band, where a collapsed or short band leaves room, the panel's own colour.
  painter.fillRect(event->rect(), palette().window());
  FCanvas->SetPainter(&painter);
  FPainting = FCanvas.get();
  PaintItems(painter, event->rect());
  FPainting = nullptr;
  FCanvas->SetPainter(nullptr);
}

}  // namespace lxr
