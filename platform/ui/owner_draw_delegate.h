#pragma once

// The delegate of owner-drawn lists (combo boxes, list views): the owner paints each row itself
// and says how high the rows are.

#include <QAbstractItemDelegate>
#include <functional>

namespace lxr {

class TOwnerDrawDelegate : public QAbstractItemDelegate {
 public:
  // Paints row Index into Rect, highlighted when the row is selected or under the mouse. The
  // painter's state is saved around each call.
  using TDraw =
      std::function<void(QPainter& Painter, int Index, const QRect& Rect, bool Highlighted)>;
  // The height of every row, asked anew each time (the owner may change it).
  using THeight = std::function<int()>;

  TOwnerDrawDelegate(QObject* Parent, THeight Height, TDraw Draw);
  // Rows of a fixed height.
  TOwnerDrawDelegate(QObject* Parent, int Height, TDraw Draw);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

 private:
  THeight FHeight;
  TDraw FDraw;
};

}  // namespace lxr
