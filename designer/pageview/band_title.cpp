/*
 * Draws the title bar of a band's strip: the band's name and expression, a collapse glyph and a
 * pressed look. The title keeps the text it last read from the band in FShownText, so
 * SetLinkedBand and Refresh are the only points where a band change reaches the screen. Collapsing
 * saves the parent panel's height and shrinks the panel to TitleHeight, and expanding restores the
 * saved height, through OnPanelHeight when it is set or else by resizing the parent. A press on
 * the bar with the arrow tool holds the section down until release, which switches the painted
 * colours.
 */
#include "designer/pageview/band_title.h"

#include <QMouseEvent>
#include <QPainter>

#include "designer/model/designer_component.h"
#include "designer/widgets/designer_icons.h"
#include "engine/band.h"
#include "engine/utils.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/dialogs.h"

namespace lxr {

// For example, a band named "Detail" with expression "Orders" gives "Detail / Orders"; an empty
// expression leaves just the name.
QString BandTitleText(const TLXRBand& Band) {
  QString text = Band.GetBandName();
  if (!Band.Expression().isEmpty()) text += QStringLiteral(" / ") + Band.Expression();
  return text;
}

TBandTitle::TBandTitle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BandTitle"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Starts as wide as the parent, or 100 without one, and TitleHeight tall.
  resize(parent ? parent->width() : 100, TitleHeight);
}

TBandTitle::~TBandTitle() = default;

TLXRBand* TBandTitle::LinkedBand() const {
  return FBand.Get();
}

void TBandTitle::SetLinkedBand(TLXRBand* Band) {
  FBand.Set(Band);
  FShownText = Band ? BandTitleText(*Band) : QString();
  update();
}

bool TBandTitle::Refresh() {
  const TLXRBand* band = LinkedBand();
  const QString text = band ? BandTitleText(*band) : QString();
  // Unchanged text repaints nothing and returns false, so the caller learns whether the title
  // changed.
  if (text == FShownText) return false;
  FShownText = text;
  update();
  return true;
}

void TBandTitle::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  update();
}

void TBandTitle::SetPanelHeight(int Height) {
  if (OnPanelHeight)
    OnPanelHeight(Height);
  else if (QWidget* panel = parentWidget())
    panel->resize(panel->width(), Height);
}

void TBandTitle::SetBandState(TBandState Value) {
  if (Value == FBandState) return;
  FBandState = Value;
  if (QWidget* panel = parentWidget()) {
    if (Value == bsCollapsed) {
      // The height is saved before shrinking, so that expanding can give it back.
      FSavedHeight = panel->height();
      SetPanelHeight(TitleHeight);
    } else {
      SetPanelHeight(FSavedHeight);
    }
  }
  update();
}

void TBandTitle::PaintTitle(TCanvas& Canvas, int Width, int Height) const {
  TRect r{0, 0, Width, Height};
  Canvas.Brush()->SetStyle(bsSolid);
  Canvas.Brush()->SetColor(FSectionDown ? clGray : FColor);
  Canvas.FillRect(r);
  r.Top += 1;
  r.Bottom -= 1;

  // The text last read from the band: a band changed since shows its old title until the page
  // view follows the change (Refresh), never half of each.
  if (LinkedBand()) {
    // Nine leading spaces leave room at the left for the glyph.
    const QString text = QString(9, QLatin1Char(' ')) + FShownText;
    TFont* font = Canvas.Font();
    font->SetName(QStringLiteral("Arial"));
    font->SetSize(8);
    font->SetStyle(TFontStyles{fsBold});
    font->SetColor(FSectionDown ? clYellow : clBlack);
    Canvas.Brush()->SetStyle(bsClear);
    TRect text_rect = r;
    // With Height 21 and text 14 high, r runs from 1 to 20, so the text top is 1 + (20 - 14) / 2 =
    // 4.
    text_rect.Top = r.Top + (r.Bottom - Canvas.TextHeight(text)) / 2;
    Canvas.DrawText(text, text_rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }

  // The border's right and bottom lines on the last pixels inside the title.
  const TRect edge{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
  if (FSectionDown)
    DrawBorder(Canvas, edge, clBtnShadow, clBtnHighlight);
  else
    DrawBorder(Canvas, edge, clBtnHighlight, clBtnShadow);

  Canvas.Pen()->SetColor(clWindowFrame);
  Canvas.Brush()->SetStyle(bsSolid);
  Canvas.Brush()->SetColor(FSectionDown ? clBlue : clNavy);
  // A downward triangle from x 13 to 23, running from 6 below the shrunk top to 6 above the shrunk
  // bottom.
  Canvas.Polygon({{r.Left + 13, r.Top + 6}, {r.Left + 23, r.Top + 6}, {r.Left + 18, r.Bottom - 6}});
}

void TBandTitle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(&painter);
  PaintTitle(canvas, width(), height());
  // The glyph sits in the bar, shrunk by a pixel at the top.
  painter.drawPixmap(1, 1 + 5, TreeGlyph(FBandState == bsExpanded));
}

void TBandTitle::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  RunGuarded(this, [&] {
    // The glyph collapses and expands whatever the tool.
    if (pos.x() < TreeGlyph(true).width() + 2) {
      SetBandState(FBandState == bsExpanded ? bsCollapsed : bsExpanded);
      return;
    }
    // Without options, the arrow tool is assumed.
    const bool arrow = !FOptions || FOptions->curPalette == 0;
    if (arrow && pos.y() < TitleHeight) {
      FSectionDown = true;
      update();
    }
  });
}

void TBandTitle::mouseReleaseEvent(QMouseEvent*) {
  // Only a release that follows a section press repaints the title.
  if (!FSectionDown) return;
  FSectionDown = false;
  update();
}

}  // namespace lxr
