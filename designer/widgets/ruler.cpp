/*
 * Draws the ruler by painting its scale into an image on each paint and laying the one-pixel
 * position line over it. The setters store a value and repaint through Change. SetDirection also
 * sets the alignment, and ApplyAlign places the ruler along that edge of its parent. An event
 * filter on the parent, installed in the constructor and moved over in changeEvent when the parent
 * changes, re-aligns the ruler on each parent resize. RulerScale turns the measure into tick
 * spacing at the screen resolution PaintScale uses.
 */
#include "designer/widgets/ruler.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <cstdlib>

#include "designer/widgets/control_support.h"
#include "platform/graphics/font.h"
#include "platform/graphics/qt_canvas.h"

namespace lxr {

TLXRulerScale RulerScale(TLXMeasure Measure, int PixelsPerInch) {
  switch (Measure) {
    case lxmCentimetre:
      // Half-centimetre ticks: at 96 pixels per inch, 96 / 5.08 = 18.9 truncates to 18 pixels,
      // with two ticks to each labelled centimetre.
      return {int(PixelsPerInch / (2 * 2.54)), 2, 1};
    case lxmInch:
      // Third-of-an-inch ticks: at 96 pixels per inch, 96 / 3 = 32 pixels, with three ticks to
      // each labelled inch.
      return {PixelsPerInch / 3, 3, 1};
    case lxmPixels:
      break;
  }
  // Pixels: a tick every 25 pixels and a label every second tick, each label adding 50, so a label
  // reads as its pixel distance.
  return {25, 2, 50};
}

TLXRuler::TLXRuler(QWidget* parent) : QWidget(parent) {
  // paintEvent covers the whole area from the scale image, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(200, 25);
  // The filter lets eventFilter see the parent's resizes and keep the ruler aligned to them.
  if (parent) parent->installEventFilter(this);
  ApplyAlign();
}

TLXRuler::~TLXRuler() = default;

template <class T>
void TLXRuler::Change(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  update();
}

void TLXRuler::SetDirection(TLXDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  // Indexed by direction in enum order: down goes to the bottom, up to the top, left to the left,
  // right to the right. SetAlign does not repaint, so update follows it.
  static const TLXAlign aligns[] = {lxaBottom, lxaTop, lxaLeft, lxaRight};
  SetAlign(aligns[Value]);
  update();
}

void TLXRuler::SetAlign(TLXAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  ApplyAlign();
}

void TLXRuler::SetMeasure(TLXMeasure Value) {
  Change(FMeasure, Value);
}
void TLXRuler::SetMarginStart(int Value) {
  Change(FMarginStart, Value);
}
void TLXRuler::SetMarginEnd(int Value) {
  Change(FMarginEnd, Value);
}
void TLXRuler::SetMarginColor(TColor Value) {
  Change(FMarginColor, Value);
}
void TLXRuler::SetOffsetStart(int Value) {
  Change(FOffsetStart, Value);
}
void TLXRuler::SetOffsetEnd(int Value) {
  Change(FOffsetEnd, Value);
}
void TLXRuler::SetPositionColor(TColor Value) {
  Change(FPositionColor, Value);
}
void TLXRuler::SetColor(TColor Value) {
  Change(FColor, Value);
}

QRect TLXRuler::PositionLine(int P) const {
  return Horizontal() ? QRect(P, 0, 1, height()) : QRect(0, P, width(), 1);
}

void TLXRuler::SetPosition(int Value) {
  // Moves shorter than PositionStep are ignored; with the default step of 1, only an unchanged
  // position is.
  if (std::abs(Value - FPosition) < FPositionStep) return;
  // Only the old and the new line are drawn again: the mouse moves it all the time.
  update(PositionLine(FPosition));
  FPosition = Value;
  update(PositionLine(FPosition));
}

void TLXRuler::ApplyAlign() {
  QWidget* parent = parentWidget();
  // With lxaNone the caller's own geometry stands.
  if (!parent || FAlign == lxaNone) return;
  int w = parent->width(), h = parent->height();
  switch (FAlign) {
    case lxaTop:
      setGeometry(0, 0, w, height());
      break;
    case lxaBottom:
      // The ruler keeps its own height at the foot: with a 400-pixel parent and a 25-pixel ruler
      // it sits at y 375.
      setGeometry(0, h - height(), w, height());
      break;
    case lxaLeft:
      setGeometry(0, 0, width(), h);
      break;
    case lxaRight:
      setGeometry(w - width(), 0, width(), h);
      break;
    case lxaNone:
      break;
  }
}

bool TLXRuler::eventFilter(QObject* watched, QEvent* event) {
  // The base result is returned, so the parent still handles its own resize.
  if (watched == parentWidget() && event->type() == QEvent::Resize) ApplyAlign();
  return QWidget::eventFilter(watched, event);
}

void TLXRuler::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The old parent is still parentWidget here, so its filter is removed before the ruler leaves
  // it.
  if (event->type() == QEvent::ParentAboutToChange && parentWidget())
    parentWidget()->removeEventFilter(this);
  if (event->type() == QEvent::ParentChange) {
    if (parentWidget()) parentWidget()->installEventFilter(this);
    ApplyAlign();
  }
  // Label sizes come from the font, so a font change redraws the scale.
  if (event->type() == QEvent::FontChange) update();
}

QImage TLXRuler::PaintScale() const {
  const int W = width(), H = height();
  // At least 1 by 1, so a zero-sized ruler still gets a valid image to paint on.
  QImage image(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
  QPainter p(&image);
  FillRect(p, image.rect(), FColor);
  const bool horizontal = Horizontal();
  if (FMarginStart > 0) {
    FillRect(p,
             horizontal ? QRect(FOffsetStart, 0, FMarginStart, H)
                        : QRect(0, FOffsetStart, W, FMarginStart),
             FMarginColor);
  }
  // The end margin lies back from the far edge past OffsetEnd: with W 500, MarginEnd 40 and
  // OffsetEnd 10 it covers x 450 to 489.
  if (FMarginEnd > 0) {
    FillRect(p,
             horizontal ? QRect(W - FMarginEnd - FOffsetEnd, 0, FMarginEnd, H)
                        : QRect(0, H - FMarginEnd - FOffsetEnd, W, FMarginEnd),
             FMarginColor);
  }
  p.setFont(font());
  p.setPen(Qt::black);
  QFontMetrics metrics(font());
  // TW, the width of "999", keeps room for up to three digits beside the ticks of a vertical
  // ruler.
  const int TH = metrics.height(), TW = metrics.horizontalAdvance(QStringLiteral("999"));
  // A tick leaves out its end pixel, as every line of the drawing model does.
  auto tick = [&](int x1, int y1, int x2, int y2) {
    if (x1 == x2)
      p.fillRect(QRect(x1, std::min(y1, y2), 1, std::abs(y2 - y1)), Qt::black);
    else
      p.fillRect(QRect(std::min(x1, x2), y1, std::abs(x2 - x1), 1), Qt::black);
  };
  auto label = [&](int x, int y, const QString& text) {
    int w = metrics.horizontalAdvance(text);
    // A horizontal label is centred across its tick, a vertical one centred along it.
    QPoint at = horizontal ? QPoint(x - w / 2, y) : QPoint(x, y - TH / 2);
    p.drawText(QRect(at, QSize(w, TH)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  };

  const TLXRulerScale scale = RulerScale(FMeasure, kScreenPixelsPerInch);
  const int end = (horizontal ? W : H) - FOffsetEnd;
  // j counts ticks within a label group (1 marks a major tick); i counts major ticks. The first
  // major tick, at OffsetStart, is 0 and gets no label.
  int j = 1, i = 0;
  // Without the Step check, a zero step would never advance P.
  for (int P = FOffsetStart; P < end && scale.Step > 0; P += scale.Step) {
    bool major = j == 1;
    switch (FDirection) {
      case lxdHorizontalDown:
        // A major tick leaves TH + 2 pixels at the bottom for the label; a minor tick is half as
        // long.
        if (major)
          tick(P, 0, P, H - TH - 2);
        else
          tick(P, 0, P, (H - TH - 2) / 2);
        break;
      case lxdHorizontalUp:
        tick(P, major ? TH + 2 : (TH + 2 + H) / 2, P, H);
        break;
      case lxdVerticalLeft:
        tick(major ? TW + 2 : (TW + 2 + W) / 2, P, W, P);
        break;
      case lxdVerticalRight:
        if (major)
          tick(0, P, W - TW - 2, P);
        else
          tick(0, P, (W - TW - 2) / 2, P);
        break;
    }
    if (major) {
      if (i > 0) {
        QString text = QString::number(i * scale.LabelValue);
        switch (FDirection) {
          case lxdHorizontalDown:
            label(P, H - TH, text);
            break;
          case lxdHorizontalUp:
            label(P, 0, text);
            break;
          case lxdVerticalLeft:
            label(0, P, text);
            break;
          case lxdVerticalRight:
            label(W - TW, P, text);
            break;
        }
      }
      ++i;
    }
    // For centimetres (TicksPerLabel 2), j runs 1, 2, 1, 2, so every 36 pixels a major tick is
    // labelled 1, 2, 3 and so on.
    j = j == scale.TicksPerLabel ? 1 : j + 1;
  }
  return image;
}

void TLXRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The scale image is rebuilt on every paint, including the small updates SetPosition asks for.
  painter.drawImage(0, 0, PaintScale());
  FillRect(painter, PositionLine(FPosition), FPositionColor);
}

}  // namespace lxr
