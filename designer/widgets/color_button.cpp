/*
 * Implements the colour button, its swatches and the pop-up palette. Each class paints itself by
 * overriding Paint. The shared base keeps the colour and the flat, pressed and hover flags, and
 * turns a left press followed by a release inside the button into Click. TColorButton records at
 * press time which half was hit, so Click can apply the colour or open the palette. The palette is
 * created on first use with the button as owner. A swatch click writes the colour back into that
 * owner, reaching its pressed-part state through friend access, and then hides the palette.
 */
#include "designer/widgets/color_button.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/graphics/qt_canvas.h"

namespace lxr {

namespace {

constexpr int kGlyphSize = 16;

// The glyphs are drawn here rather than loaded: a small arrow and one 16 x 16 picture per
// colour type, transparent round the drawing.
QImage NewGlyph(int Width, int Height) {
  // Premultiplied ARGB filled with transparent, so only the drawn pixels cover the button face.
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage MakeArrowGlyph() {
  QImage image = NewGlyph(5, 3);
  QPainter p(&image);
  // Rows of 5, 3 and 1 pixels, each starting one pixel further right, form a downward-pointing
  // triangle.
  for (int row = 0; row < 3; ++row) p.fillRect(row, row, 5 - 2 * row, 1, Qt::black);
  return image;
}

QImage MakeTypeGlyph(TColorType Type) {
  QImage image = NewGlyph(kGlyphSize, kGlyphSize);
  QPainter p(&image);
  // Antialiasing is off so one-pixel lines stay sharp inside 16 x 16.
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::black);
  p.setPen(pen);
  switch (Type) {
    case ctcText:  // a capital A
      p.drawLine(3, 11, 7, 1);
      p.drawLine(8, 1, 12, 11);
      p.drawLine(5, 7, 10, 7);
      break;
    case ctcFill:  // a tipped paint pot
      p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(7, 1), QPoint(12, 6), QPoint(7, 11)}));
      p.fillRect(12, 7, 2, 4, Qt::black);
      break;
    case ctcLine:  // a pen drawing a stroke
      p.drawLine(2, 11, 11, 2);
      p.drawLine(3, 11, 12, 2);
      p.drawLine(11, 2, 13, 4);
      break;
    case ctcHighlight:  // a marker
      p.drawRect(5, 1, 5, 7);
      p.drawPolygon(QPolygon({QPoint(5, 8), QPoint(10, 8), QPoint(8, 11), QPoint(7, 11)}));
      break;
  }
  return image;
}

const QImage& ArrowGlyph() {
  // Built once on first use and shared by every button; TColorButton also derives its arrow-part
  // width from it.
  static const QImage image = MakeArrowGlyph();
  return image;
}

}  // namespace

// Index i sits at row i / 4 and column i % 4 of the palette window, so index 5 is the second row,
// second column.
const std::array<TColor, 16>& PaletteColors() {
  static const std::array<TColor, 16> colors = {
      clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
      clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  return colors;
}

// ---------------------------------------------------------------------------------------------
// TLXCustomColorBtn

TLXCustomColorBtn::TLXCustomColorBtn(QWidget* parent) : QWidget(parent) {
  setGeometry(0, 0, 18, 18);
  setMouseTracking(true);
  // FFlat starts false, so this call passes the equality check and clears WA_OpaquePaintEvent.
  SetFlat(true);
  // Set directly because SetColor(clBlack) would return early while FColor is still clBlack.
  setToolTip(ColorHintText(FColor));
}

void TLXCustomColorBtn::SetColor(TColor Value) {
  // Assigning the same colour repaints nothing and fires no OnChange.
  if (Value == FColor) return;
  FColor = Value;
  setToolTip(ColorHintText(Value));
  update();
  if (OnChange) OnChange(this);
}

void TLXCustomColorBtn::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  // A raised button paints every pixel; a flat one lets its parent show at the edges.
  setAttribute(Qt::WA_OpaquePaintEvent, !Value);
  update();
}

void TLXCustomColorBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void TLXCustomColorBtn::Paint(QPainter& Painter) {
  // Disabling triggers a repaint through changeEvent, and dropping the drag here makes the later
  // release skip Click.
  if (!isEnabled()) FDragging = false;
  if (FFlat) {
    // A flat button draws nothing when idle, so the parent shows through; sunken while pressed,
    // raised while hovered.
    if (FDown || FMouseInControl)
      DrawEdge(Painter, rect(), FDown ? TEdgeStyle::Sunken : TEdgeStyle::Raised);
  } else {
    DrawPushButtonFrame(Painter, rect(), FDown);
  }
}

void TLXCustomColorBtn::Click() {
  if (OnClick) OnClick(this);
}

void TLXCustomColorBtn::mousePressEvent(QMouseEvent* event) {
  // Only a left press on an enabled button starts a press; FDragging tells the release that it
  // belongs to this press.
  if (event->button() == Qt::LeftButton && isEnabled()) {
    FDown = true;
    FDragging = true;
    update();
  }
}

void TLXCustomColorBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (!FDragging) return;
  FDragging = false;
  // Releasing outside the rectangle cancels the press without clicking.
  bool inside = rect().contains(event->position().toPoint());
  if (inside) Click();
  FDown = false;
  // Hover is cleared and then re-read from the real cursor position, because leaveEvent ignored
  // any leave that happened while dragging.
  FMouseInControl = false;
  if (inside) update();
  UpdateTracking();
}

void TLXCustomColorBtn::UpdateTracking() {
  // Non-flat or disabled buttons keep no hover look.
  if (!FFlat || !isEnabled()) return;
  // A hidden button never counts as hovered, even with the cursor over its rectangle.
  bool over = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
  if (over == FMouseInControl) return;
  FMouseInControl = over;
  update();
}

void TLXCustomColorBtn::enterEvent(QEnterEvent*) {
  if (FFlat && isEnabled() && !FMouseInControl) {
    FMouseInControl = true;
    update();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLXCustomColorBtn::leaveEvent(QEvent*) {
  // While dragging, the hover edge stays; the release recomputes it through UpdateTracking.
  if (FFlat && isEnabled() && FMouseInControl && !FDragging) {
    FMouseInControl = false;
    update();
  }
  if (OnMouseLeave) OnMouseLeave(this);
}

void TLXCustomColorBtn::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // Disabling drops hover; enabling re-reads the cursor so a button re-enabled under the mouse
    // lights up at once.
    if (!isEnabled()) FMouseInControl = false;
    UpdateTracking();
    update();
  } else if (event->type() == QEvent::PaletteChange) {
    update();
  }
}

// ---------------------------------------------------------------------------------------------
// TDropColorBtn

TDropColorBtn::TDropColorBtn(QWidget* parent) : TLXCustomColorBtn(parent) {
  resize(18, 18);
}

void TDropColorBtn::SetSelected(bool Value) {
  if (Value == FSelected) return;
  FSelected = Value;
  update();
}

void TDropColorBtn::Paint(QPainter& Painter) {
  QRect r = rect();
  // The selected swatch gets a white ground under its sunken edge.
  if (FSelected) FillRect(Painter, r, clWhite);
  if (Flat()) {
    if (FSelected || FDown || FMouseInControl)
      DrawEdge(Painter, r, FSelected || FDown ? TEdgeStyle::Sunken : TEdgeStyle::Raised);
    // With the default 18 x 18 swatch, the colour square becomes 10 x 10 at (4, 4).
    r.adjust(4, 4, -4, -4);
  } else {
    DrawPushButtonFrame(Painter, r, FDown);
  }
  QRect outline = r.adjusted(-1, -1, 1, 1);
  Painter.setPen(ToQColor(clGray));
  Painter.setBrush(Qt::NoBrush);
  // The outline (3, 3, 12, 12) shrinks to an 11 x 11 path, and a one-pixel pen on it covers pixels
  // 3 to 14: exactly one ring around the colour square.
  Painter.drawRect(outline.adjusted(0, 0, -1, -1));
  FillRect(Painter, r, Color());
}

// ---------------------------------------------------------------------------------------------
// TLXColorWin

TLXColorWin::TLXColorWin(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      FColorButton(dynamic_cast<TColorButton*>(owner)) {
  // FColorButton is null when the owner is not a TColorButton; clicks then only mark a swatch and
  // hide the window.
  setObjectName(QStringLiteral("TLXColorWin"));
  // Clicking a swatch must not take the focus from the form being edited.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  const auto& colors = PaletteColors();
  int w = 18, h = 18;
  for (int i = 0; i < 16; ++i) {
    auto* swatch = new TDropColorBtn(this);
    int row = i / 4, col = i % 4;
    swatch->setObjectName(QStringLiteral("DropColorBtn%1").arg(i + 1));
    // Columns and rows step by 19, giving x and y of 5, 24, 43 and 62, with the last swatch ending
    // at 80.
    swatch->setGeometry(col * (w + 1) + 5, row * (h + 1) + 5, w, h);
    swatch->SetFlat(true);
    swatch->SetColor(colors[i]);
    // The owner's current colour is marked from the start.
    swatch->SetSelected(FColorButton && colors[i] == FColorButton->Color());
    swatch->OnClick = [this](QWidget* sender) { SwatchClick(sender); };
    FSwatches[i] = swatch;
  }
  // 91 x 106 pixels: a 5-pixel margin left and top, with extra room below the grid.
  setFixedSize(4 * w + 19, 4 * h + 34);
}

void TLXColorWin::SelectColor(TColor Color) {
  // Each swatch is compared, so none stays marked when Color is not in the palette.
  for (auto* swatch : FSwatches) swatch->SetSelected(swatch->Color() == Color);
}

void TLXColorWin::leaveEvent(QEvent*) {
  // Hides only when the global cursor really lies outside the window's own rectangle.
  if (!rect().contains(mapFromGlobal(QCursor::pos()))) hide();
}

void TLXColorWin::SwatchClick(QWidget* Sender) {
  // Only swatches made in the constructor are wired to this handler, so the cast matches the
  // sender.
  auto* swatch = static_cast<TDropColorBtn*>(Sender);
  TColor color = swatch->Color();
  if (FColorButton) {
    FColorButton->SetColor(color);
    // Clears the owner's pressed-part look directly and repaints it; SetColor above already fired
    // the owner's OnChange if the colour differed.
    FColorButton->FDownButton = dbNone;
    FColorButton->update();
  }
  SelectColor(color);
  hide();
}

// ---------------------------------------------------------------------------------------------
// TColorButton

TColorButton::TColorButton(QWidget* parent) : TLXCustomColorBtn(parent) {
  // The arrow glyph is 5 wide, so the arrow part is 9 pixels.
  FDropWidth = ArrowGlyph().width() + 4;
  resize(33, 25);
}

const QImage& TColorButton::TypeGlyph() const {
  // Indexed by enum order, so ctcText to ctcHighlight map to entries 0 to 3.
  static const std::array<QImage, 4> glyphs = {MakeTypeGlyph(ctcText), MakeTypeGlyph(ctcFill),
                                               MakeTypeGlyph(ctcLine), MakeTypeGlyph(ctcHighlight)};
  return glyphs[FColorType];
}

void TColorButton::SetColorType(TColorType Value) {
  if (Value == FColorType) return;
  FColorType = Value;
  update();
}

void TColorButton::Paint(QPainter& Painter) {
  int W = width(), H = height(), D = FDropWidth;
  FillRect(Painter, rect(), clBtnFace);
  if (Flat() && FMouseInControl) {
    DrawEdge(Painter, rect(), TEdgeStyle::Raised);
    // A shadow and highlight column pair marks the split; at 33 x 25 they sit at x 23 and 24, from
    // y 2 down to y 22.
    FillRect(Painter, QRect(W - D - 1, 2, 1, H - 4), clBtnShadow);
    FillRect(Painter, QRect(W - D, 2, 1, H - 4), clBtnHighlight);
  }
  QRect colorPart(0, 0, W - D, H), arrowPart(W - D, 0, D, H);
  // Non-flat draws a frame per part with the pressed part sunken; flat sinks only the pressed
  // part.
  for (auto [part, r] : {std::pair{dbColor, colorPart}, std::pair{dbDropDown, arrowPart}}) {
    if (!Flat())
      DrawPushButtonFrame(Painter, r, FDownButton == part);
    else if (FDownButton == part)
      DrawEdge(Painter, r, TEdgeStyle::Sunken);
  }
  const QImage& arrow = ArrowGlyph();
  int shift = FDownButton == dbDropDown ? 1 : 0;
  // Centred in the arrow part and nudged one pixel when pressed; at 33 x 25 the arrow lands at
  // (26, 11).
  Painter.drawImage((D - arrow.width()) / 2 + W - D + shift, (H - arrow.height()) / 2 + shift,
                    arrow);
  const QImage& glyph = TypeGlyph();
  shift = FDownButton == dbColor ? 1 : 0;
  // At 33 x 25 the glyph sits at (4, 4) and the colour strip at y 20 to 23, both one pixel
  // lower-right while pressed.
  int x = (W - D - glyph.width()) / 2 + shift, y = (H - glyph.height()) / 2 + shift;
  // Glyph and strip fade together on a disabled button; opacity is reset so later painting is
  // unaffected.
  if (!isEnabled()) Painter.setOpacity(0.4);
  Painter.drawImage(x, y, glyph);
  FillRect(Painter, QRect(x, y + glyph.height(), glyph.width(), 4), Color());
  Painter.setOpacity(1);
}

void TColorButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  TLXCustomColorBtn::mousePressEvent(event);
  int x = event->position().toPoint().x();
  // The part is fixed at press time; at width 33, x 0 to 24 picks the colour part and 25 to 32 the
  // arrow.
  FDownButton = x >= 0 && x <= width() - FDropWidth ? dbColor : dbDropDown;
  update();
  FDragging = true;
}

void TColorButton::mouseReleaseEvent(QMouseEvent* event) {
  // The base release runs Click while FDownButton still names the pressed part, so the reset must
  // come after it.
  TLXCustomColorBtn::mouseReleaseEvent(event);
  FDownButton = dbNone;
  update();
}

void TColorButton::leaveEvent(QEvent* event) {
  // A press that leaves the button therefore releases with no part, so Click only hides the
  // palette.
  FDownButton = dbNone;
  TLXCustomColorBtn::leaveEvent(event);
  update();
}

void TColorButton::Click() {
  // Any click closes a palette left open.
  if (FDropPnl) FDropPnl->hide();
  if (FDownButton == dbColor) {
    TLXCustomColorBtn::Click();
  } else if (FDownButton == dbDropDown) {
    if (OnDropClick)
      OnDropClick(this);
    else
      DropClick();
  }
}

void TColorButton::CreateDropPnl() {
  // This button as owner lets the palette's dynamic_cast find it, and Qt's parent ownership
  // deletes the palette with the button.
  FDropPnl = new TLXColorWin(this);
}

void TColorButton::DropClick() {
  if (!FDropPnl) CreateDropPnl();
  // Re-marked on each opening, since SetColor may have changed the colour meanwhile.
  FDropPnl->SelectColor(Color());
  QPoint p = mapToGlobal(QPoint(0, 0));
  // The palette opens at the button's bottom-left, so the cursor lands at (10, 30) inside it, on
  // the first swatch of the second row.
  QCursor::setPos(p.x() + 10, p.y() + height() + 30);
  FDropPnl->move(p.x(), p.y() + height());
  FDropPnl->show();
}

}  // namespace lxr
