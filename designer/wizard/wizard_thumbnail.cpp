// The wizard's style thumbnail: a miniature page of the chosen report type and style.
#include <QPainter>

#include "designer/wizard/wizard_dialog.h"

namespace lxr {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
constexpr int kRows = 15;

struct TShapes {
  std::vector<TWizardThumbnailShape> List;
  // A bar is a filled rectangle 3 pixels high unless told otherwise.
  void Bar(int X, int Y, int W, const QColor& Color, int H = 3) {
    List.push_back({TWizardThumbnailShape::Bar, QRect(X, Y, W, H), {}, Color});
  }
  // From (Left, Top) to (Right, Bottom), both outside.
  void Frame(int Left, int Top, int Right, int Bottom, const QColor& Color = kBlack) {
    List.push_back(
        {TWizardThumbnailShape::Frame, QRect(Left, Top, Right - Left, Bottom - Top), {}, Color});
  }
  void Line(int X1, int Y1, int X2, int Y2) {
    List.push_back({TWizardThumbnailShape::Line, {}, QLine(X1, Y1, X2, Y2), kBlack});
  }
};

void MailingLabels(TShapes& s, const std::function<int(int)>& Random) {
  int o = 0;
  for (int r = 0; r < kRows; ++r) {
    const int y = 18 + 6 * r + o;
    s.Bar(10, y, 10 + Random(30), kGrey);
    s.Bar(60, y, 10 + Random(30), kGrey);
    if (r % 3 != 2) continue;
    s.Frame(8, 4 + 6 * r + o, 55, 22 + 6 * r + o);
    s.Frame(60, 4 + 6 * r + o, 108, 22 + 6 * r + o);
    // The first row of labels sits on the page's top; the rows after it are spaced apart.
    if (r > 2) o += 3;
  }
}

void Columnar(TShapes& s, TWizardReportStyle Style) {
  for (int c = 0; c < 5; ++c) {
    s.Bar(20 * c + 10, 20, 16, kBlack);
    for (int k = 1; k <= 15; ++k) s.Bar(20 * c + 10, 20 + 6 * k, 16, kGrey);
  }
  if (Style == TWizardReportStyle::Presentative)
    for (int c = 0; c <= 5; ++c) s.Line(20 * c + 8, 18, 20 * c + 8, 114);
  if (Style != TWizardReportStyle::Standard)
    for (int k = Style == TWizardReportStyle::Executive ? 1 : 0; k <= 16; ++k)
      s.Line(8, 18 + 6 * k, 108, 18 + 6 * k);
}

void Tabular(TShapes& s, TWizardReportStyle Style, const std::function<int(int)>& Random) {
  int o = 0;
  for (int r = 0; r < kRows; ++r) {
    const int y = 18 + 6 * r + o;
    s.Bar(10, y, 16, kBlack);
    s.Bar(30, y, 16 + Random(50), kGrey);
    if (r % 3 != 2) continue;
    if (Style != TWizardReportStyle::Standard) s.Line(8, 22 + 6 * r + o, 108, 22 + 6 * r + o);
    if (Style == TWizardReportStyle::Presentative) s.Frame(8, 4 + 6 * r + o, 108, 22 + 6 * r + o);
    o += 3;
  }
}

}  // namespace

std::vector<TWizardThumbnailShape> WizardThumbnail(TWizardReportType Type, TWizardReportStyle Style,
                                                   QSize Box,
                                                   const std::function<int(int)>& Random) {
  TShapes s;
  switch (Type) {
    case TWizardReportType::Blank:
      s.Frame(5, 5, Box.width() - 5, Box.height() - 5, kGrey);
      break;
    case TWizardReportType::MailingLabels:
      MailingLabels(s, Random);
      break;
    case TWizardReportType::Columnar:
    case TWizardReportType::Tabular:
      // The report's title and its page footer.
      s.Bar(10, 5, 35, kBlack, 5);
      s.Bar(Box.width() - 30, 120, 20, kGrey, 5);
      if (Type == TWizardReportType::Columnar)
        Columnar(s, Style);
      else
        Tabular(s, Style, Random);
      break;
  }
  return std::move(s.List);
}

void PaintWizardThumbnail(QPainter& Painter, QSize Box,
                          const std::vector<TWizardThumbnailShape>& Shapes) {
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.fillRect(QRect(QPoint(), Box), Qt::white);
  for (const TWizardThumbnailShape& shape : Shapes) {
    switch (shape.Kind) {
      case TWizardThumbnailShape::Bar:
        Painter.fillRect(shape.Rect, shape.Color);
        break;
      case TWizardThumbnailShape::Frame:
        // A painter's outline covers its right and bottom edges; the figure's lie outside.
        Painter.setPen(QPen(shape.Color, 0));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(shape.Rect.adjusted(0, 0, -1, -1));
        break;
      case TWizardThumbnailShape::Line: {
        Painter.setPen(QPen(shape.Color, 0));
        const QLine& l = shape.Segment;
        // The last point is not part of the line.
        const QPoint step((l.dx() > 0) - (l.dx() < 0), (l.dy() > 0) - (l.dy() < 0));
        Painter.drawLine(l.p1(), l.p2() - step);
        break;
      }
    }
  }
  Painter.restore();
}

}  // namespace lxr
