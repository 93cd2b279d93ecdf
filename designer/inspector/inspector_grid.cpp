// The object inspector's grid: two columns of rows of different heights under a fixed row,
// painted and answered by the inspector form.
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "designer/inspector/object_inspector.h"
#include "platform/ui/dialogs.h"

namespace lxr {

// Row 0, the fixed row, is pushed here, so Lines is never empty and the scrolling rows start at 1.
TInspectorGrid::TInspectorGrid(TfrmLXROI* Form, QWidget* parent)
    : QAbstractScrollArea(parent), FForm(Form) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::NoFocus);
  verticalScrollBar()->setSingleStep(DefaultRowHeight);
  TInspectorLine fixed;
  fixed.Height = FixedRowHeight;
  Lines.push_back(fixed);
}

void TInspectorGrid::SetColWidths(int ACol, int Width) {
  // Any ACol other than 0 sets the second column; a negative Width becomes 0.
  FColWidths[ACol == 0 ? 0 : 1] = std::max(0, Width);
  viewport()->update();
}

int TInspectorGrid::RowTop(int ARow) const {
  int top = 0;
  // The loop sums the heights of rows 1 to ARow - 1 without the fixed row: with heights 16, 0 and
  // 16 for rows 1 to 3, RowTop(4) is 32.
  for (int r = 1; r < ARow && r < RowCount(); ++r) top += Lines[size_t(r)].Height;
  return top;
}

QRect TInspectorGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol > 1 || ARow < 0 || ARow >= RowCount()) return {};
  const int height = Lines[size_t(ARow)].Height;
  // Hidden rows have height 0 and get an empty rect, which painting and scrolling skip.
  if (height <= 0) return {};
  const int left = ACol == 0 ? 0 : FColWidths[0];
  // With a fixed row of 20, a scroll of 10 and a RowTop of 32, row 4 starts at y 42; row 0 never
  // scrolls.
  const int top = ARow == 0 ? 0 : FixedRowHeight + RowTop(ARow) - verticalScrollBar()->value();
  return QRect(left, top, FColWidths[ACol == 0 ? 0 : 1], height);
}

int TInspectorGrid::RowAt(int Y) const {
  if (Y < 0) return -1;
  if (Y < FixedRowHeight) return 0;
  int top = FixedRowHeight - verticalScrollBar()->value();
  for (int r = 1; r < RowCount(); ++r) {
    const int h = Lines[size_t(r)].Height;
    if (h > 0 && Y >= top && Y < top + h) return r;
    top += h;
  }
  return -1;
}

int TInspectorGrid::ColAt(int X) const {
  if (X < 0) return -1;
  if (X < FColWidths[0]) return 0;
  return X < FColWidths[0] + FColWidths[1] ? 1 : -1;
}

int TInspectorGrid::NextVisibleRow(int ARow, int Step) const {
  // Row 0 and hidden rows are skipped; when no visible row lies in that direction, ARow is
  // returned.
  for (int r = ARow + Step; r >= 1 && r < RowCount(); r += Step)
    if (Lines[size_t(r)].Height > 0) return r;
  return ARow;
}

void TInspectorGrid::SetCurrent(int ACol, int ARow) {
  if (ARow < 1 || ARow >= RowCount()) return;
  // The form may refuse the cell, which leaves the current cell and the scroll position as they
  // were.
  if (!FForm->sgOISelectCell(ACol, ARow)) return;
  FCol = ACol;
  FRow = ARow;
  ScrollIntoView(ARow);
  viewport()->update();
}

void TInspectorGrid::ResetCurrent(int ARow) {
  FCol = 1;
  // Column 1 becomes current, and the row is kept between 1 and the last row even when only the
  // fixed row exists.
  FRow = std::clamp(ARow, 1, std::max(1, RowCount() - 1));
  verticalScrollBar()->setValue(0);
}

void TInspectorGrid::ScrollIntoView(int ARow) {
  const QRect r = CellRect(1, ARow);
  if (r.isEmpty()) return;
  const int visible = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  // A row whose top lies above the fixed row's bottom scrolls up by the difference; a row past the
  // bottom scrolls down just enough to show its last pixel.
  if (r.top() < FixedRowHeight)
    bar->setValue(bar->value() - (FixedRowHeight - r.top()));
  else if (r.bottom() >= visible)
    bar->setValue(bar->value() + (r.bottom() - visible + 1));
}

void TInspectorGrid::LinesChanged() {
  // content is the height of all scrolling rows, and the range is the part of it that exceeds the
  // space under the fixed row.
  const int content = RowTop(RowCount());
  const int page = std::max(0, viewport()->height() - FixedRowHeight);
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(std::max(DefaultRowHeight, page));
  bar->setRange(0, std::max(0, content - page));
  viewport()->update();
}

void TInspectorGrid::BeginUpdate() {
  // Calls nest: only the outermost pair turns painting off and back on, and the last EndUpdate
  // recomputes the scroll range.
  if (FUpdating++ == 0) viewport()->setUpdatesEnabled(false);
}

void TInspectorGrid::EndUpdate() {
  if (FUpdating > 0 && --FUpdating == 0) {
    viewport()->setUpdatesEnabled(true);
    LinesChanged();
  }
}

void TInspectorGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  // Rows scrolled up pass under the fixed row, which is drawn last.
  painter.save();
  painter.setClipRect(QRect(0, FixedRowHeight, viewport()->width(), viewport()->height()));
  for (int r = 1; r < RowCount(); ++r) {
    const QRect row = CellRect(0, r);
    if (row.isEmpty() || row.bottom() < FixedRowHeight) continue;
    // Rows go down the view in order, so the first row below the viewport ends the loop.
    if (row.top() >= viewport()->height()) break;
    for (int c = 0; c < 2; ++c) {
      const QRect cell = CellRect(c, r);
      painter.save();
      painter.setClipRect(
          cell.intersected(QRect(0, FixedRowHeight, viewport()->width(), viewport()->height())));
      FForm->sgOIDrawCell(painter, c, r, cell);
      painter.restore();
    }
  }
  painter.restore();
  for (int c = 0; c < 2; ++c) {
    painter.save();
    painter.setClipRect(CellRect(c, 0));
    FForm->sgOIDrawCell(painter, c, 0, CellRect(c, 0));
    painter.restore();
  }
}

void TInspectorGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The clicked cell is made current before the form's handler runs, so the handler sees it.
  RunGuarded(FForm, [&] {
    const int row = RowAt(p.y()), col = ColAt(p.x());
    if (row >= 1 && col >= 0) SetCurrent(col, row);
    FForm->sgOIMouseDown(event->button(), p.x(), p.y());
  });
}

void TInspectorGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LinesChanged();
}

// Rows are placed from the scroll value at paint time, so a repaint is all the shift needs.
void TInspectorGrid::scrollContentsBy(int, int) {
  viewport()->update();
  RunGuarded(FForm, [this] { FForm->sgOITopLeftChanged(); });
}

}  // namespace lxr
