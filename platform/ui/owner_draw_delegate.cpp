#include "platform/ui/owner_draw_delegate.h"

#include <QPainter>
#include <QStyle>

namespace lxr {

TOwnerDrawDelegate::TOwnerDrawDelegate(QObject* Parent, THeight Height, TDraw Draw)
    : QAbstractItemDelegate(Parent), FHeight(std::move(Height)), FDraw(std::move(Draw)) {}

TOwnerDrawDelegate::TOwnerDrawDelegate(QObject* Parent, int Height, TDraw Draw)
    : TOwnerDrawDelegate(
          Parent, [Height] { return Height; }, std::move(Draw)) {}

void TOwnerDrawDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
  const bool highlighted = Option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
  Painter->save();
  // Painting runs from the event loop, which no exception may cross: a row that cannot be
  // drawn stays blank.
  try {
    FDraw(*Painter, Index.row(), Option.rect, highlighted);
  } catch (...) {
  }
  Painter->restore();
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const {
  return QSize(Option.rect.width(), FHeight());
}

}  // namespace lxr
