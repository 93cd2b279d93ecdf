// The explorer's own 18 pictures (16 x 16), drawn in code: four kinds of dataset, a field, a
// variable group, a variable, and a page with the band of each band type marked on it.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "designer/explorer/report_explorer.h"
#include "engine/report_link.h"

namespace lxr {

namespace {

constexpr int kSize = 16;

// The image is transparent, so every pixel a picture leaves unpainted shows the tree's background.
QImage Blank() {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A grid of cells with a coloured heading row.
void DrawGrid(QPainter& p, const QColor& Heading) {
  // With a one-pixel pen, drawRect(1, 2, 13, 11) covers x 1 to 14 and y 2 to 13; the heading fill
  // (x 2 to 13, y 3 to 5) and the cell lines then stay inside that border.
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 11);
  p.fillRect(2, 3, 12, 3, Heading);
  p.setPen(QColor(150, 150, 150));
  for (int y : {8, 10}) p.drawLine(2, y, 13, y);
  for (int x : {5, 9}) p.drawLine(x, 6, x, 12);
}

// The three grid pictures differ only by heading colour and by what is drawn over the grid.
QImage Table() {
  QImage image = Blank();
  QPainter p(&image);
  DrawGrid(p, QColor(40, 90, 200));
  return image;
}

QImage Query() {
  QImage image = Blank();
  QPainter p(&image);
  DrawGrid(p, QColor(40, 150, 60));
  // A lens over the grid: rows chosen by a statement.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 50, 20), 1.6));
  p.setBrush(QColor(255, 255, 200, 220));
  // The lens sits over the lower right cells, with its handle running out to the corner.
  p.drawEllipse(QRectF(7.5, 7.5, 5, 5));
  p.drawLine(QPointF(12, 12), QPointF(15, 15));
  return image;
}

QImage ClientDataSet() {
  QImage image = Blank();
  QPainter p(&image);
  DrawGrid(p, QColor(150, 60, 170));
  // A small screen: the rows live with the client.
  p.setPen(QColor(40, 40, 40));
  p.setBrush(QColor(200, 230, 255));
  p.drawRect(8, 9, 7, 5);
  p.drawLine(10, 15, 13, 15);
  return image;
}

QImage OtherDataSet() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A drum of records.
  p.setPen(QColor(70, 70, 70));
  p.setBrush(QColor(230, 190, 80));
  // The drum is drawn bottom up: body, base ellipse, then the body again without a pen, so the
  // base's upper arc is covered and only its lower curve shows.
  p.drawRect(QRectF(2.5, 4, 11, 9));
  p.drawEllipse(QRectF(2.5, 10.5, 11, 4));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(3, 4, 10, 9));
  p.setPen(QColor(70, 70, 70));
  p.setBrush(QColor(250, 220, 120));
  // The lid goes on last, over the body's top edge.
  p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
  // Angles are in sixteenths of a degree: starting at 180 degrees, a 180 degree span draws the
  // lower half of a ring across the drum.
  p.drawArc(QRectF(2.5, 6.5, 11, 4), 180 * 16, 180 * 16);
  return image;
}

QImage Field() {
  QImage image = Blank();
  QPainter p(&image);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(1, 4, 13, 7);
  p.fillRect(2, 5, 4, 6, QColor(40, 90, 200));
  p.setPen(QColor(60, 60, 60));
  p.drawLine(8, 7, 12, 7);
  p.drawLine(8, 9, 11, 9);
  return image;
}

QImage VariableGroup() {
  QImage image = Blank();
  QPainter p(&image);
  // A folder.
  p.setPen(QColor(150, 110, 20));
  p.setBrush(QColor(250, 210, 90));
  p.drawRect(1, 4, 14, 10);
  p.drawRect(1, 2, 6, 2);
  p.setBrush(QColor(255, 230, 140));
  p.drawRect(1, 6, 14, 8);
  return image;
}

QImage Variable() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(30, 80, 150));
  p.setBrush(QColor(210, 230, 255));
  p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
  p.setPen(QPen(QColor(20, 40, 120), 1.5));
  // An x, the unknown a variable stands for.
  p.drawLine(QPointF(5, 5.5), QPointF(11, 10.5));
  p.drawLine(QPointF(11, 5.5), QPointF(5, 10.5));
  return image;
}

// A page with the band of that type marked where it prints.
QImage Band(TBandType Type) {
  struct TMark {
    int Top;
    int Height;
    QColor Color;
  };
  const QColor header(70, 120, 220), group(60, 170, 80), detail(230, 170, 40), footer(200, 80, 80),
      column(150, 90, 200);
  // btNone keeps height 0, so it gets the dotted outline instead of a band.
  TMark mark{0, 0, Qt::transparent};
  switch (Type) {
    case btNone:
      break;
    case btReportTitle:
      mark = {2, 4, header};
      break;
    case btPageHeader:
      mark = {2, 2, header.lighter(130)};
      break;
    case btColumnHeader:
      mark = {4, 2, column};
      break;
    case btGroupHeader:
      mark = {5, 2, group};
      break;
    case btDetail:
      mark = {7, 3, detail};
      break;
    case btSubDetail:
      mark = {9, 2, detail.darker(130)};
      break;
    case btGroupFooter:
      mark = {10, 2, group.darker(120)};
      break;
    case btColumnFooter:
      mark = {11, 2, column.darker(120)};
      break;
    case btPageFooter:
      mark = {12, 2, footer.lighter(130)};
      break;
    case btReportSummary:
      mark = {10, 4, footer};
      break;
  }
  QImage image = Blank();
  QPainter p(&image);
  p.setPen(QColor(90, 90, 90));
  p.setBrush(Qt::white);
  // The page's border spans x 2 to 13 and y 0 to 15, so a band fill 10 wide from x 3 fits inside
  // it.
  p.drawRect(2, 0, 11, 15);
  if (mark.Height > 0) {
    p.fillRect(3, mark.Top, 10, mark.Height, mark.Color);
  } else {
    p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    p.drawRect(4, 6, 7, 3);
  }
  return image;
}

}  // namespace

// The seven object pictures come first, then one picture per band type from btNone through
// btSubDetail in value order, so ReportStructureNodes finds a band's picture at the first band
// index plus its type's value.
std::vector<QIcon> ExplorerImages() {
  std::vector<QIcon> images;
  for (const QImage& image :
       {Table(), Query(), ClientDataSet(), OtherDataSet(), Field(), VariableGroup(), Variable()})
    images.emplace_back(QPixmap::fromImage(image));
  for (int type = btNone; type <= btSubDetail; ++type)
    images.emplace_back(QPixmap::fromImage(Band(TBandType(type))));
  return images;
}

}  // namespace lxr
