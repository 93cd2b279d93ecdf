/*
 * Small painting and button helpers for the designer's controls. DrawFrame draws a one-pixel
 * outline from four fillRect strips. DrawEdge and DrawPushButtonFrame choose its two colours, and
 * the push-button frame nests a second outline one pixel inside.
 */
#include "designer/widgets/control_support.h"

#include <QPainter>
#include <QPushButton>

#include "platform/graphics/qt_canvas.h"
#include "platform/ui/form.h"

namespace lxr {

namespace {

// The outline of Rect, top and left in one colour, bottom and right in the other.
void DrawFrame(QPainter& Painter, const QRect& Rect, TColor TopLeft, TColor BottomRight) {
  if (Rect.width() <= 0 || Rect.height() <= 0) return;
  // Right and bottom are inclusive pixel coordinates: a 4 x 3 rect at 0,0 gives r = 3 and b = 2.
  int l = Rect.left(), t = Rect.top(), r = Rect.left() + Rect.width() - 1,
      b = Rect.top() + Rect.height() - 1;
  Painter.fillRect(QRect(l, t, r - l + 1, 1), ToQColor(TopLeft));
  Painter.fillRect(QRect(l, t, 1, b - t + 1), ToQColor(TopLeft));
  // These strips are drawn after the top-left ones, so the bottom-left and top-right corner pixels
  // take the bottom-right colour.
  Painter.fillRect(QRect(l, b, r - l + 1, 1), ToQColor(BottomRight));
  Painter.fillRect(QRect(r, t, 1, b - t + 1), ToQColor(BottomRight));
}

}  // namespace

QString ColorHintText(TColor Color) {
  QString name = ColorToString(Color);
  // Only a name loses its prefix; a colour without one keeps its whole "$00BBGGRR" form.
  return name.startsWith(QLatin1String("cl")) ? name.mid(2) : name;
}

void DrawEdge(QPainter& Painter, const QRect& Rect, TEdgeStyle Style) {
  if (Style == TEdgeStyle::Raised)
    DrawFrame(Painter, Rect, clBtnHighlight, clBtnShadow);
  else
    DrawFrame(Painter, Rect, clBtnShadow, clBtnHighlight);
}

void DrawPushButtonFrame(QPainter& Painter, const QRect& Rect, bool Pushed) {
  FillRect(Painter, Rect, clBtnFace);
  if (Pushed) {
    DrawFrame(Painter, Rect, cl3DDkShadow, clBtnHighlight);
    // The inner outline sits one pixel inside and uses the mid-tone pair, which completes the
    // two-pixel frame.
    DrawFrame(Painter, Rect.adjusted(1, 1, -1, -1), clBtnShadow, cl3DLight);
  } else {
    DrawFrame(Painter, Rect, clBtnHighlight, cl3DDkShadow);
    DrawFrame(Painter, Rect.adjusted(1, 1, -1, -1), cl3DLight, clBtnShadow);
  }
}

void FillRect(QPainter& Painter, const QRect& Rect, TColor Color) {
  Painter.fillRect(Rect, ToQColor(Color));
}

QPushButton* CreateEllipsisButton(QWidget* Parent, const char* Name, int X, int Y, int W, int H) {
  // The button gets its geometry and name from CreateControl before the ellipsis look is applied.
  auto* button = CreateControl<QPushButton>(Parent, Name, X, Y, W, H);
  MakeEllipsisButton(button);
  return button;
}

void MakeEllipsisButton(QPushButton* Button) {
  Button->setText(QStringLiteral("..."));
  QFont bold = Button->font();
  bold.setBold(true);
  Button->setFont(bold);
}

}  // namespace lxr
