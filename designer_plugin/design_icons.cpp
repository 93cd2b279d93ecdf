/*
 * Draws the widget-box picture for a class by looking its name up in a map of drawing functions
 * and running the drawing on a 22-unit grid scaled to the size asked for. Helpers build the
 * recurring pieces: a folded sheet, text lines, a grid, a drum, the export page and a combo box.
 * The map's entries combine these helpers with their own shapes and colours. DesignClassPicture
 * falls back to a rounded grey block for a name the map lacks, and DesignClassIcon collects the
 * picture at four sizes into one icon.
 */
#include "designer_plugin/design_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

namespace lxr {

namespace {

// Drawings are made on a 22 x 22 grid and scaled to the size asked for.
using TDrawing = std::function<void(QPainter&)>;

const QColor kInk(0x30, 0x30, 0x40);
const QColor kPaper(0xFF, 0xFF, 0xFF);

// A sheet of paper with a folded corner, its body at (x, y, w, h).
void Sheet(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill = kPaper) {
  // The path cuts the top-right corner 5 units in from both edges, e.g. for Sheet(p, 3, 1, 16, 20)
  // the corner runs from (14, 1) to (19, 6).
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + w - 5, y);
  path.lineTo(x + w, y + 5);
  path.lineTo(x + w, y + h);
  path.lineTo(x, y + h);
  path.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  p.drawPath(path);
  // These two lines draw the fold's inner edges, which the closed outline leaves out.
  p.drawLine(QPointF(x + w - 5, y), QPointF(x + w - 5, y + 5));
  p.drawLine(QPointF(x + w - 5, y + 5), QPointF(x + w, y + 5));
}

// Horizontal text lines inside a sheet, every one of its own length.
void TextLines(QPainter& p, qreal x, qreal y, qreal w, int count, const QColor& color,
               qreal gap = 3) {
  p.setPen(QPen(color, 1.2));
  for (int i = 0; i < count; ++i) {
    // Lengths repeat every six lines as full, 0.85, 0.6, 0.85, full, 0.6 of w.
    const qreal length = w * (i % 3 == 2 ? 0.6 : (i % 2 ? 0.85 : 1.0));
    p.drawLine(QPointF(x, y + i * gap), QPointF(x + length, y + i * gap));
  }
}

// A grid of cols x rows cells, the header row shaded.
void Grid(QPainter& p, qreal x, qreal y, qreal w, qreal h, int cols, int rows,
          const QColor& header, const QColor& lines) {
  // Both fills are painted without a pen, so the grid lines drawn afterwards lie on top of the
  // header shading.
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawRect(QRectF(x, y, w, h));
  p.setBrush(header);
  // The header is one row high, h / rows; e.g. 12 high with 4 rows gives 3.
  p.drawRect(QRectF(x, y, w, h / rows));
  p.setPen(QPen(lines, 1));
  p.setBrush(Qt::NoBrush);
  // The loops include cols and rows themselves so the outer border is drawn too: 3 columns make 4
  // vertical lines.
  for (int c = 0; c <= cols; ++c) p.drawLine(QPointF(x + w * c / cols, y), QPointF(x + w * c / cols, y + h));
  for (int r = 0; r <= rows; ++r) p.drawLine(QPointF(x, y + h * r / rows), QPointF(x + w, y + h * r / rows));
}

// A database drum.
void Drum(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  // The lid is a quarter of the height; the straight sides start and stop half a lid in, at the
  // middle height of the top and bottom ellipses.
  const qreal lid = h / 4;
  QPainterPath body;
  body.moveTo(x, y + lid / 2);
  body.lineTo(x, y + h - lid / 2);
  // The arc starts at the bottom ellipse's left end and sweeps 180 degrees counter-clockwise
  // through its lower half to the right side.
  body.arcTo(QRectF(x, y + h - lid, w, lid), 180, 180);
  body.lineTo(x + w, y + lid / 2);
  // The negative sweep runs clockwise from the top ellipse's right end through its lower half; the
  // full lid drawn next adds the back edge.
  body.arcTo(QRectF(x, y, w, lid), 0, -180);
  p.drawPath(body);
  p.drawEllipse(QRectF(x, y, w, lid));
  p.setBrush(Qt::NoBrush);
  // Unlike arcTo, drawArc takes sixteenths of a degree; this lower half-arc marks a ring a third
  // of the way down.
  p.drawArc(QRectF(x, y + h / 3, w, lid), 180 * 16, 180 * 16);
}

// The export motif: a page with the format's coloured strip and an arrow leaving it.
void ExportPage(QPainter& p, const QColor& strip) {
  // Every export entry calls this first and then draws its emblem in the sheet's upper part, above
  // the strip that starts at y 15.
  Sheet(p, 2, 1, 14, 19);
  p.setPen(Qt::NoPen);
  p.setBrush(strip);
  // The strip spans x 2.5 to 15.5 inside the sheet's 2 to 16, so the sheet's outline stays visible
  // on both sides.
  p.drawRect(QRectF(2.5, 15, 13, 4.5));
  p.setPen(QPen(QColor(0x20, 0x80, 0x20), 2));
  // The shaft starts inside the sheet at x 13, and the head's two strokes meet at (20, 11), past
  // the sheet's right edge at 16.
  p.drawLine(QPointF(13, 11), QPointF(20, 11));
  p.drawLine(QPointF(17, 8), QPointF(20, 11));
  p.drawLine(QPointF(17, 14), QPointF(20, 11));
}

// A closed combo box with its arrow button; the content box is (3, 7, 11, 8).
void Combo(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  // Half-unit offsets put the 1-unit outline on pixel centres at the 22-pixel size, so it draws
  // crisp there.
  p.drawRect(QRectF(1.5, 5.5, 19, 11));
  p.setBrush(QColor(0xD8, 0xD8, 0xE0));
  // The button shares the field's right edge: 15.5 plus 5 gives 20.5.
  p.drawRect(QRectF(15.5, 5.5, 5, 11));
  p.setBrush(kInk);
  p.setPen(Qt::NoPen);
  QPolygonF arrow{QPointF(16.5, 10), QPointF(19.5, 10), QPointF(18, 12)};
  p.drawPolygon(arrow);
}

// A function-local static, so the map is built on the first call and shared afterwards; a lookup
// must match the class name exactly, case included.
const std::map<QString, TDrawing>& Drawings() {
  static const std::map<QString, TDrawing> drawings{
      // --- The report designer group
      {"TLXReport",
       [](QPainter& p) {
         // Sheet(p, 3, 1, 16, 20) has its body at x 3 to 19 and y 1 to 21.
         Sheet(p, 3, 1, 16, 20);
         const QColor bands[] = {QColor(0x4A, 0x7E, 0xC8), QColor(0xE8, 0xB0, 0x40),
                                 QColor(0x5C, 0xA8, 0x5C)};
         p.setPen(Qt::NoPen);
         for (int i = 0; i < 3; ++i) {
           p.setBrush(bands[i]);
           // The bands are 5 units apart at y 5, 10 and 15, each 3 high and inset from the sheet's
           // sides.
           p.drawRect(QRectF(4.5, 5 + i * 5, 13, 3));
         }
       }},
      {"TLXRDesigner",
       [](QPainter& p) {
         Sheet(p, 2, 1, 14, 19);
         TextLines(p, 4, 6, 9, 3, QColor(0x90, 0x90, 0xA0), 4);
         // FlatCap stops the 3-wide stroke exactly at its end points; the thin line below
         // continues it to (7.5, 21).
         p.setPen(QPen(QColor(0xC0, 0x80, 0x20), 3, Qt::SolidLine, Qt::FlatCap));
         p.drawLine(QPointF(9, 19), QPointF(19, 7));
         p.setPen(QPen(kInk, 1));
         p.drawLine(QPointF(7.5, 21), QPointF(9, 19));
       }},
      {"TLXRDataManager",
       [](QPainter& p) {
         Drum(p, 2, 2, 10, 12, QColor(0x6A, 0x9E, 0xD8));
         // Drawn second, this drum overlaps the first one's lower right: x 10 to 12 and y 8 to 14
         // are shared.
         Drum(p, 10, 8, 10, 12, QColor(0xE0, 0xC0, 0x50));
       }},
      {"TLXPrintData",
       [](QPainter& p) {
         Drum(p, 1, 1, 9, 11, QColor(0x6A, 0x9E, 0xD8));
         // The grid is drawn after the drum and covers its lower right; 12 high over 4 rows gives
         // a header 3 high.
         Grid(p, 8, 9, 13, 12, 3, 4, QColor(0xB8, 0xCC, 0xE8), kInk);
       }},
      {"TLXPrintStringGrid",
       [](QPainter& p) { Grid(p, 1.5, 2.5, 19, 17, 4, 4, QColor(0xC8, 0xC8, 0xC8), kInk); }},
      {"TLXPrintListView",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 2.5, 19, 17));
         for (int i = 0; i < 4; ++i) {
           p.setPen(Qt::NoPen);
           p.setBrush(QColor(0x3C, 0x8C, 0xC8));
           p.drawRect(QRectF(4, 5 + i * 3.8, 2.5, 2.5));
           p.setPen(QPen(kInk, 1.2));
           // Rows are 3.8 units apart; each line sits near the vertical middle of its 2.5-unit
           // square.
           p.drawLine(QPointF(8.5, 6.3 + i * 3.8), QPointF(17.5, 6.3 + i * 3.8));
         }
       }},
      {"TLXPrintText",
       [](QPainter& p) {
         Sheet(p, 3, 1, 16, 20);
         TextLines(p, 5, 5, 11, 5, kInk, 3.2);
       }},
      {"TLXRCompositeReport",
       [](QPainter& p) {
         Sheet(p, 1, 1, 12, 15, QColor(0xE8, 0xEE, 0xF8));
         // The front sheet is drawn second in plain paper and covers the tinted back sheet's lower
         // right.
         Sheet(p, 8, 6, 12, 15);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0x4A, 0x7E, 0xC8));
         p.drawRect(QRectF(9.5, 11, 9, 2.5));
         p.setBrush(QColor(0xE8, 0xB0, 0x40));
         p.drawRect(QRectF(9.5, 15, 9, 2.5));
       }},
      {"TLXRPreview",
       [](QPainter& p) {
         Sheet(p, 1, 1, 14, 18);
         TextLines(p, 3, 6, 8, 3, QColor(0x90, 0x90, 0xA0), 4);
         p.setPen(QPen(kInk, 1.5));
         // The fill's alpha is below full, so the text lines under the lens show through.
         p.setBrush(QColor(0xC8, 0xE4, 0xFF, 0xC0));
         p.drawEllipse(QRectF(8, 8, 9, 9));
         p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
         // The handle starts just outside the lens rim, whose centre is (12.5, 12.5) and radius
         // 4.5.
         p.drawLine(QPointF(16, 16), QPointF(20, 20));
       }},
      {"TLXRuler",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(0xF0, 0xD8, 0x90));
         p.drawRect(QRectF(0.5, 6.5, 21, 9));
         for (int i = 0; i < 10; ++i) {
           const qreal x = 2.5 + i * 2;
           // Ten ticks 2 units apart run from x 2.5 to 20.5: ticks 0 and 5 reach 12.5, ticks 2 and
           // 7 reach 10, the rest 9.
           p.drawLine(QPointF(x, 6.5), QPointF(x, i % 5 == 0 ? 12.5 : (i % 5 == 2 ? 10 : 9)));
         }
       }},
      // --- The export group: one page motif, each format its colour and emblem
      {"TLXRExportToText",
       [](QPainter& p) {
         ExportPage(p, QColor(0x80, 0x80, 0x80));
         TextLines(p, 4, 4, 8, 3, kInk, 3);
       }},
      {"TLXRExportToCSV",
       [](QPainter& p) {
         ExportPage(p, QColor(0x40, 0xA0, 0xA0));
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         // A 3 x 3 block of cells at a 3.5-unit pitch covers x 4 to 13 and y 4 to 12.5, above the
         // strip.
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 3; ++c) p.drawRect(QRectF(4 + c * 3.5, 4 + r * 3.5, 2, 1.5));
       }},
      {"TLXRExportToEMF",
       [](QPainter& p) {
         ExportPage(p, QColor(0x30, 0x60, 0xC0));
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(0xF0, 0x80, 0x40));
         p.drawEllipse(QRectF(3.5, 3.5, 6, 6));
         p.setBrush(QColor(0x40, 0x80, 0xF0));
         // The square is drawn after the circle and overlaps it from x 7.5 to 9.5.
         p.drawRect(QRectF(7.5, 7.5, 5, 5));
       }},
      {"TLXRExportToWMF",
       [](QPainter& p) {
         ExportPage(p, QColor(0x70, 0x40, 0xB0));
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(0x60, 0xC0, 0x60));
         p.drawPolygon(QPolygonF{QPointF(4, 12), QPointF(8, 3.5), QPointF(12, 12)});
       }},
      {"TLXRExportToBMP",
       [](QPainter& p) {
         ExportPage(p, QColor(0xC0, 0x40, 0x80));
         p.setPen(Qt::NoPen);
         for (int r = 0; r < 4; ++r)
           for (int c = 0; c < 4; ++c) {
             // A cell whose row plus column is odd takes the first colour; four 2.2-unit cells
             // span 8.8 units from x 4.
             p.setBrush((r + c) % 2 ? QColor(0xF0, 0xA0, 0x30) : QColor(0x30, 0x90, 0xD0));
             p.drawRect(QRectF(4 + c * 2.2, 3.5 + r * 2.2, 2.2, 2.2));
           }
       }},
      {"TLXRExportToHTML",
       [](QPainter& p) {
         ExportPage(p, QColor(0xE0, 0x70, 0x20));
         p.setPen(QPen(kInk, 1.5));
         // Two mirrored chevrons, pointing left then right.
         p.drawPolyline(QPolygonF{QPointF(7, 4), QPointF(4, 7.5), QPointF(7, 11)});
         p.drawPolyline(QPolygonF{QPointF(9.5, 4), QPointF(12.5, 7.5), QPointF(9.5, 11)});
       }},
      {"TLXRExportToXML",
       [](QPainter& p) {
         ExportPage(p, QColor(0x20, 0x90, 0x60));
         p.setPen(QPen(kInk, 1.5));
         p.drawPolyline(QPolygonF{QPointF(6, 4), QPointF(3.5, 7.5), QPointF(6, 11)});
         // The same chevrons as the HTML entry, with a slanted stroke between them.
         p.drawLine(QPointF(9.5, 4), QPointF(7.5, 11));
         p.drawPolyline(QPolygonF{QPointF(11, 4), QPointF(13.5, 7.5), QPointF(11, 11)});
       }},
      {"TLXRExportToExcel",
       [](QPainter& p) {
         ExportPage(p, QColor(0x20, 0x80, 0x40));
         // The three spreadsheet entries share this grid box and three rows; they differ in column
         // count (3 here, 2 and 4 below) and in colours.
         Grid(p, 3.5, 3.5, 10, 9, 3, 3, QColor(0x90, 0xD0, 0xA0), QColor(0x20, 0x80, 0x40));
       }},
      {"TLXRExportToLotus",
       [](QPainter& p) {
         ExportPage(p, QColor(0xE0, 0xC0, 0x20));
         Grid(p, 3.5, 3.5, 10, 9, 2, 3, QColor(0xF0, 0xE0, 0x80), QColor(0x90, 0x70, 0x10));
       }},
      {"TLXRExportToQuattroPro",
       [](QPainter& p) {
         ExportPage(p, QColor(0x90, 0x30, 0x30));
         Grid(p, 3.5, 3.5, 10, 9, 4, 3, QColor(0xE0, 0xA0, 0xA0), QColor(0x90, 0x30, 0x30));
       }},
      {"TLXRExportToRTF",
       [](QPainter& p) {
         ExportPage(p, QColor(0x30, 0x50, 0x90));
         p.setPen(QPen(kInk, 2));
         // Three rules in differing pens: thick, a thin one in the strip's colour, and dotted.
         p.drawLine(QPointF(4, 4.5), QPointF(12, 4.5));
         p.setPen(QPen(QColor(0x30, 0x50, 0x90), 1));
         p.drawLine(QPointF(4, 8), QPointF(10, 8));
         p.setPen(QPen(kInk, 1, Qt::DotLine));
         p.drawLine(QPointF(4, 11), QPointF(12, 11));
       }},
      {"TLXRExportToPDF",
       [](QPainter& p) {
         ExportPage(p, QColor(0xD0, 0x20, 0x20));
         p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 1.5));
         p.setBrush(Qt::NoBrush);
         QPainterPath ribbon;
         ribbon.moveTo(4, 12);
         // Two cubic segments make one open curve, stroked only since the brush is off.
         ribbon.cubicTo(6, 2, 8, 2, 8, 6);
         ribbon.cubicTo(8, 10, 12, 12, 13, 9);
         p.drawPath(ribbon);
       }},
      {"TLXRExportToTIFF",
       [](QPainter& p) {
         ExportPage(p, QColor(0x50, 0x50, 0x50));
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(0xA0, 0xD0, 0xF0));
         p.drawRect(QRectF(5.5, 3.5, 7, 6));
         p.setBrush(QColor(0x80, 0xC0, 0x60));
         // Drawn second, this rectangle sits 2 units lower and further left than the first and
         // overlaps it.
         p.drawRect(QRectF(3.5, 5.5, 7, 6));
       }},
      // --- The controls group
      {"TColorButton",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(0xE8, 0xE8, 0xEC));
         p.drawRect(QRectF(1.5, 3.5, 19, 15));
         // The divider at x 15.5 sets off the arrow section, whose triangle matches the one in
         // Combo.
         p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 18.5));
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0xD0, 0x20, 0x20));
         p.drawRect(QRectF(3.5, 13, 10, 3.5));
         p.setBrush(kInk);
         p.drawPolygon(QPolygonF{QPointF(16.5, 10), QPointF(19.5, 10), QPointF(18, 12)});
         // A drop of paint over the colour strip.
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(0x30, 0x70, 0xD0));
         QPainterPath drop;
         drop.moveTo(8.5, 4.5);
         drop.cubicTo(10, 7, 11.5, 8.5, 11.5, 10);
         // The arc follows the ellipse from its right end clockwise through the lower half,
         // forming the drop's round bottom; the two curves meet at the tip (8.5, 4.5).
         drop.arcTo(QRectF(5.5, 7, 6, 5), 0, -180);
         drop.cubicTo(5.5, 8.5, 7, 7, 8.5, 4.5);
         p.drawPath(drop);
       }},
      {"TLXColorsCombo",
       [](QPainter& p) {
         Combo(p);
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(0x30, 0x90, 0xE0));
         p.drawRect(QRectF(3.5, 7.5, 5, 7));
         p.setBrush(QColor(0xF0, 0xC0, 0x20));
         // Two swatches share an edge at x 8.5 inside the combo's content box.
         p.drawRect(QRectF(8.5, 7.5, 5, 7));
       }},
      {"TLXFontNamesCombo",
       [](QPainter& p) {
         Combo(p);
         p.setPen(QPen(kInk, 1.6));
         p.setBrush(Qt::NoBrush);
         QPainterPath stroke;
         stroke.moveTo(4, 14);
         stroke.cubicTo(5, 6, 9, 6, 9, 10);
         stroke.cubicTo(9, 14, 12, 14, 13, 8);
         p.drawPath(stroke);
       }},
      {"TLXFontSizesCombo",
       [](QPainter& p) {
         Combo(p);
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         // The three bars grow to 2.5, 4.5 and 7 high, all ending at y 14.5.
         p.drawRect(QRectF(4, 12, 2, 2.5));
         p.drawRect(QRectF(7.5, 10, 2, 4.5));
         p.drawRect(QRectF(11, 7.5, 2, 7));
       }},
      {"TLXBrushPenStyleCombo",
       [](QPainter& p) {
         Combo(p);
         p.setPen(Qt::NoPen);
         // The brush's pattern draws hatching rather than a solid fill; the dashed pen below adds
         // a line style.
         p.setBrush(QBrush(kInk, Qt::DiagCrossPattern));
         p.drawRect(QRectF(3, 7, 11, 4));
         p.setPen(QPen(kInk, 1.5, Qt::DashLine));
         p.drawLine(QPointF(3, 13.5), QPointF(14, 13.5));
       }},
      {"TLXNumberEdit",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 5.5, 19, 11));
         p.setPen(QPen(kInk, 1.5));
         // Tally marks pushed to the right: the edit keeps numbers right-aligned.
         for (int i = 0; i < 4; ++i) p.drawLine(QPointF(9 + i * 2.5, 8), QPointF(9 + i * 2.5, 14));
         // The diagonal crosses all four tallies, which stand at x 9 to 16.5.
         p.drawLine(QPointF(8, 13), QPointF(18, 9));
         p.setPen(QPen(kInk, 1));
         // A vertical bar just inside the right border, at x 19.
         p.drawLine(QPointF(19, 7.5), QPointF(19, 14.5));
       }},
  };
  return drawings;
}

}  // namespace

QImage DesignClassPicture(const QString& ClassName, int Size) {
  QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  // The image is filled with transparent before painting, which gives the picture its transparent
  // background.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling maps the 22-unit grid onto Size pixels, e.g. a factor of about 0.727 at 16 and 2.18 at
  // 48, so the drawings keep their coordinates in grid units.
  painter.scale(Size / 22.0, Size / 22.0);
  const auto& drawings = Drawings();
  if (const auto found = drawings.find(ClassName); found != drawings.end()) {
    found->second(painter);
  } else {
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(QColor(0xD8, 0xD8, 0xE0));
    // The fallback block, 15 units square with rounded corners, is drawn for any name the map does
    // not hold.
    painter.drawRoundedRect(QRectF(3.5, 3.5, 15, 15), 3, 3);
  }
  return image;
}

QIcon DesignClassIcon(const QString& ClassName) {
  QIcon icon;
  // Each size is painted on its own rather than scaled from one image, so small icons are drawn at
  // their real size.
  for (int size : {16, 22, 32, 48}) icon.addPixmap(QPixmap::fromImage(DesignClassPicture(ClassName, size)));
  return icon;
}

}  // namespace lxr
