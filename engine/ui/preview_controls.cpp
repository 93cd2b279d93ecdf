/*
 * Shows the prepared report's current page, scaled by a zoom percentage, inside a scroll area. It
 * also offers a find dialog that highlights matching text and a preview variant with thumbnail and
 * outline side bars. TLXRPagePreview places a white sheet panel with black right and bottom strips
 * on a canvas, and its paint box passes painting and mouse events back to it. PaintPreviewPage
 * plays a page's metafile with highlights, margins and grid into any rectangle, and both the page
 * view and the thumbnails use it. Page and bar changes go through SetPageNumber and SetBarNumber,
 * which move the print component and then lay the view out again. TLXRPreview keeps its side bars
 * in the left viewport margin and in step with the page and bar.
 */
#include "engine/ui/preview_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include "engine/print_base.h"
#include "engine/texts.h"
#include "platform/graphics/cursors.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/cursors.h"
#include "platform/ui/captions.h"

namespace lxr {

namespace {

// The grey shown around the sheet and behind the thumbnails.
const QColor kAppWorkSpace(0xAB, 0xAB, 0xAB);

// Strips every code point up to 0x20, blanks and control characters alike, from both ends of a
// text record before it is matched.
QString TrimBlanksAndControls(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && s[begin].unicode() <= 0x20) ++begin;
  while (end > begin && s[end - 1].unicode() <= 0x20) --end;
  return s.mid(begin, end - begin);
}

// Where the sheet of a page goes in a client area (the placement rule of every page view).
QRect SheetRect(int clientW, int clientH, int sheetW, int sheetH, int offset, int leftOffset) {
  // Example: a 500 by 400 client, a 200 by 300 sheet and an offset of 10 give top (400-300-10-5)/2
  // = 42 and left 10 + (500-200-10-5)/2 = 152. When the client is too small, the sheet sits
  // offset/2 from the edge instead, plus leftOffset on the left.
  const int top = clientH > sheetH + offset + 5 ? (clientH - sheetH - offset - 5) / 2 : offset / 2;
  const int left = clientW > sheetW + leftOffset + offset + 5
                       ? leftOffset + (clientW - sheetW - offset - 5) / 2
                       : leftOffset + offset / 2;
  return QRect(left, top, sheetW, sheetH);
}

// The paint box of a page view: paints through its control and passes the mouse on.
class TPaintBox : public QWidget {
 public:
  TPaintBox(QWidget* parent, TLXRPagePreview* owner) : QWidget(parent), FOwner(owner) {
    setObjectName(QStringLiteral("pbPage"));
    // With mouse tracking on, moves are reported even when no button is held.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    FOwner->pbPagePaint(painter);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Coordinates are local to the paint box; the owner shifts them into its own space.
    FOwner->pbPageMouseDown(e->button(), e->buttons(), e->modifiers(), e->pos().x(), e->pos().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    FOwner->pbPageMouseUp(e->button(), e->modifiers(), e->pos().x(), e->pos().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    FOwner->pbPageMouseMove(e->modifiers(), e->pos());
  }

 private:
  TLXRPagePreview* FOwner;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Search

bool MatchFindText(const QString& Sought, const QString& Found, bool CaseSensitive, int Mode) {
  // Mode follows the order of cbMode's items: 0 means Found begins with Sought, 1 means the whole
  // text is equal, 2 means Sought appears anywhere. Case is ignored by upper-casing both texts.
  // Example: "tot" against "Total" in mode 0 compares "TOT" with "TOT" and matches. An empty
  // Sought matches every non-empty text in modes 0 and 2, and any other mode never matches.
  const QString sought = CaseSensitive ? Sought : Sought.toUpper();
  const QString found = CaseSensitive ? Found : Found.toUpper();
  switch (Mode) {
    case 0:
      return QString::localeAwareCompare(found.left(sought.size()), sought) == 0;
    case 1:
      return QString::localeAwareCompare(found, sought) == 0;
    case 2:
      return found.contains(sought);
    default:
      return false;
  }
}

// Only text-output records of the page's metafile are examined. Each match contributes its bounds,
// grown by one unit on every side, in the metafile's own coordinates.
std::vector<TRect> FindTextRects(const TMetafile& Page, const QString& Sought, bool CaseSensitive,
                                 int Mode) {
  std::vector<TRect> rects;
  if (Page.Empty()) return rects;
  TEmfEnumerator records(Page);
  records.SetAutoPlay(false);
  records.Enumerate([&](const TEmfEnumRecord& record, TEmfEnumerator&) {
    if (record.Type() != EMR_EXTTEXTOUTA && record.Type() != EMR_EXTTEXTOUTW) return true;
    const TEmrExtTextOut text = TEmrExtTextOut::Read(record.View);
    const QString found = TrimBlanksAndControls(text.Text);
    if (found.isEmpty() || !MatchFindText(Sought, found, CaseSensitive, Mode)) return true;
    const TEmfRectL& b = text.Bounds;
    rects.push_back(TRect{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1});
    return true;
  });
  return rects;
}

// The painter is translated and scaled so the page's width and height fill Target. Highlights are
// filled first, so they lie under the page content. save and restore hand the painter back to the
// caller unchanged, and a page or target with no size draws nothing.
void PaintPreviewPage(QPainter& Painter, const QRect& Target, const TPageInfo& Page,
                      const std::vector<TLXRPrevHighlightRect>& Highlights, bool ShowMargins,
                      bool ShowGrid) {
  const int pw = Page.PageWidth(), ph = Page.PageHeight();
  if (pw <= 0 || ph <= 0 || Target.isEmpty()) return;
  Painter.save();
  Painter.translate(Target.topLeft());
  // Example: a page 794 units wide drawn into a 397-pixel target gives a horizontal scale of 0.5.
  Painter.scale(double(Target.width()) / pw, double(Target.height()) / ph);
  for (const TLXRPrevHighlightRect& h : Highlights)
    Painter.fillRect(QRect(h.r.Left, h.r.Top, h.r.Right - h.r.Left, h.r.Bottom - h.r.Top),
                     ToQColor(h.Background));
  try {
    if (const auto data = Page.Data(); data && !data->Empty())
      PlayMetafile(*data, Painter, QRectF(0, 0, data->Width(), data->Height()));
  } catch (const std::exception& e) {
    // A page that cannot be read back (its spill file damaged or gone) says why on the page
    // instead of leaving the paint event.
    Painter.setPen(Qt::red);
    Painter.drawText(QRectF(0, 0, pw, ph), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromUtf8(e.what()));
  }
  if (ShowMargins) {
    QPen pen(Qt::darkGreen, 0, Qt::DotLine);
    // A cosmetic pen keeps one device pixel wide whatever the scale, so the guides stay thin in
    // thumbnails and at high zoom.
    pen.setCosmetic(true);
    Painter.setPen(pen);
    Painter.drawLine(QLineF(Page.OffsetLeft, 0, Page.OffsetLeft, ph));
    Painter.drawLine(QLineF(pw - Page.OffsetRight, 0, pw - Page.OffsetRight, ph));
    Painter.drawLine(QLineF(0, Page.OffsetTop, pw, Page.OffsetTop));
    Painter.drawLine(QLineF(0, ph - Page.OffsetBottom, pw, ph - Page.OffsetBottom));
  }
  if (ShowGrid) {
    QPen pen(ToQColor(clSilver), 0, Qt::SolidLine);
    pen.setCosmetic(true);
    Painter.setPen(pen);
    // One line per whole kScreenPixelsPerInch page units; the integer division draws no line past
    // the last whole inch.
    for (int i = 1; i <= pw / kScreenPixelsPerInch; ++i)
      Painter.drawLine(QLineF(i * kScreenPixelsPerInch, 0, i * kScreenPixelsPerInch, ph));
    for (int i = 1; i <= ph / kScreenPixelsPerInch; ++i)
      Painter.drawLine(QLineF(0, i * kScreenPixelsPerInch, pw, i * kScreenPixelsPerInch));
  }
  Painter.restore();
}

// ---------------------------------------------------------------------------------------------
// TfrmLXRFind

TfrmLXRFind::TfrmLXRFind(QWidget* parent) : TLXForm(parent) {
  setObjectName(QStringLiteral("frmLXRFind"));
  SetClientSize(368, 163);
  lblTextValue = CreateControl<QLabel>(this, "lblTextValue", 8, 12, 90, 16);
  lblTextValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edTextValue = CreateControl<QLineEdit>(this, "edTextValue", 104, 10, 256, 21);
  lblTextValue->setBuddy(edTextValue);
  gbOptions = CreateControl<QGroupBox>(this, "gbOptions", 8, 40, 200, 80);
  chkCaseSensitive = CreateControl<QCheckBox>(gbOptions, "chkCaseSensitive", 10, 20, 180, 20);
  cbMode = CreateControl<QComboBox>(gbOptions, "cbMode", 10, 48, 180, 22);
  // These item texts are replaced by texts 1844 to 1846 in FillStringsFromRes; their order is the
  // Mode value passed to MatchFindText.
  cbMode->addItems({"At a beginning of string", "Exactly coincidence", "Any position"});
  cbMode->setCurrentIndex(0);
  rgScope = CreateControl<QGroupBox>(this, "rgScope", 216, 40, 144, 80);
  rbGlobal = CreateControl<QRadioButton>(rgScope, "rbGlobal", 10, 20, 124, 20);
  rbCurrentPage = CreateControl<QRadioButton>(rgScope, "rbCurrentPage", 10, 48, 124, 20);
  // Only the page shown is searched.
  rbGlobal->setEnabled(false);
  rbCurrentPage->setChecked(true);
  btnOk = CreateControl<QPushButton>(this, "btnOk", 204, 130, 75, 25);
  btnOk->setDefault(true);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 285, 130, 75, 25);
  SetModalResult(btnOk, mrOk);
  SetModalResult(btnCancel, mrCancel);
  // Captions are filled once here and again on every show.
  FillStringsFromRes();
}

void TfrmLXRFind::FillStringsFromRes() {
  // The chosen mode is saved and restored around FillCaptions, so refilling the combo box items
  // keeps the user's choice.
  const int mode = cbMode->currentIndex();
  FillCaptions(this, LangShift,
               {{"frmLXRFind", 1840},
                {"lblTextValue", 1841},
                {"gbOptions", 1842},
                {"chkCaseSensitive", 1843},
                {"cbMode", 1844, cpItem, 0},
                {"cbMode", 1845, cpItem, 1},
                {"cbMode", 1846, cpItem, 2},
                {"rgScope", 1847},
                {"rbGlobal", 1848},
                {"rbCurrentPage", 1849},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
  cbMode->setCurrentIndex(mode);
}

// Refilling on show picks up a language set since the last show, such as the one FindText sets
// just before running the dialog.
void TfrmLXRFind::showEvent(QShowEvent* event) {
  FillStringsFromRes();
  TLXForm::showEvent(event);
}

// ---------------------------------------------------------------------------------------------
// TLXRPagePreview

TLXRPagePreview::TLXRPagePreview(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("LXRPagePreview"));
  resize(250, 250);
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kAppWorkSpace);
  setPalette(pal);
  viewport()->setAutoFillBackground(true);
  viewport()->setPalette(pal);
  // The canvas is the scroll area's widget and is not resized with the viewport; PreviewResize
  // sizes it, and that size is the scroll range.
  FCanvas = new QWidget;
  FCanvas->setAutoFillBackground(true);
  FCanvas->setPalette(pal);
  pnlPage = new QWidget(FCanvas);
  pnlPage->setObjectName(QStringLiteral("pnlPage"));
  pnlPage->setGeometry(30, 5, 50, 100);
  pnlPage->setAutoFillBackground(true);
  QPalette white = pal;
  white.setColor(QPalette::Window, Qt::white);
  pnlPage->setPalette(white);
  bvlRight = new QWidget(pnlPage);
  bvlBottom = new QWidget(pnlPage);
  QPalette black = pal;
  black.setColor(QPalette::Window, Qt::black);
  for (QWidget* strip : {bvlRight, bvlBottom}) {
    strip->setAutoFillBackground(true);
    strip->setPalette(black);
  }
  // The paint box is a child of the sheet panel, so it moves with the sheet.
  pbPage = new TPaintBox(pnlPage, this);
  FCanvas->resize(250, 250);
  setWidget(FCanvas);
}

TLXRPagePreview::~TLXRPagePreview() = default;

TPageInfo* TLXRPagePreview::ShownPage() const {
  return FLXPrintComponent ? FLXPrintComponent->CurrentPage() : nullptr;
}

void TLXRPagePreview::SetReport(TLXPrintBaseComponent* Value) {
  FLXPrintComponent = Value;
  // Both indices are zero-based and reset here without moving the print component.
  FPageNumber = 0;
  FBarNumber = 0;
  PreviewResize();
  pbPage->update();
}

void TLXRPagePreview::ShowNewPlace() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  // Bars of unequal length: the page may differ in size or be missing.
  PreviewResize();
  pbPage->update();
}

// Value is one-based and is stored zero-based. Out-of-range or unchanged values are ignored, and
// the change event fires after the new layout.
void TLXRPagePreview::SetPageNumber(int Value) {
  if (!FLXPrintComponent || Value == PageNumber() || Value <= 0 ||
      Value > FLXPrintComponent->NumPages())
    return;
  FPageNumber = Value - 1;
  FLXPrintComponent->SetCurPage(FPageNumber);
  ShowNewPlace();
  if (PageNumberChangeEvent) PageNumberChangeEvent();
}

void TLXRPagePreview::SetBarNumber(int Value) {
  if (!FLXPrintComponent || Value == BarNumber() || Value <= 0 ||
      Value > FLXPrintComponent->NumBars())
    return;
  FBarNumber = Value - 1;
  FLXPrintComponent->SetCurBar(FBarNumber);
  ShowNewPlace();
  if (BarNumberChangeEvent) BarNumberChangeEvent();
}

void TLXRPagePreview::SetZoom(int Value) {
  // A zero or negative zoom means 100 percent; the event fires only when the value actually
  // changes.
  if (Value <= 0) Value = 100;
  if (Value == CoefScale) return;
  CoefScale = Value;
  PreviewResize();
  if (ZoomChangeEvent) ZoomChangeEvent();
}

void TLXRPagePreview::SetShowMargins(bool Value) {
  if (Value == FShowMargins) return;
  FShowMargins = Value;
  pbPage->update();
}

void TLXRPagePreview::SetShowGrid(bool Value) {
  if (Value == FShowGrid) return;
  FShowGrid = Value;
  pbPage->update();
}

void TLXRPagePreview::SetZoomByClick(TZoomByClick Value) {
  FZoomByClick = Value;
  // The cursor shows the zoom mode: a cross when clicks zoom in, a hand when they zoom out.
  pbPage->setCursor(Value == zcNone  ? Qt::ArrowCursor
                    : Value == zcInc ? Qt::CrossCursor
                                     : Qt::PointingHandCursor);
}

// Example, assuming an offset of 10 and a 16-pixel scroll bar: an 800 by 600 viewport and a 794 by
// 1123 page need a vertical bar, so width is 784 and the zoom is (784 - 20) * 100 / 794 = 96.
int TLXRPagePreview::GetZoomFitToWidth() const {
  const TPageInfo* page = ShownPage();
  if (!page || page->PageWidth() <= 0) return 100;
  // The side bars lie outside the viewport.
  int width = maximumViewportSize().width();
  // A page fitted to the width is taller than the view: keep room for the vertical scroll bar.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (double(width) * page->PageHeight() / page->PageWidth() > maximumViewportSize().height())
    width -= scrollBar;
  // The sheet stands GetOffset() in from the left (and half of it more) and keeps half an
  // offset to its right, so the offset is taken twice.
  return qMax(1, (width - 2 * GetOffset()) * 100 / page->PageWidth());
}

int TLXRPagePreview::GetZoomFitToPage() const {
  const TPageInfo* page = ShownPage();
  if (!page || page->PageHeight() <= 0) return 100;
  // Fits the height only. Example: a viewport 600 high, an offset of 10 and a page 1123 high give
  // 590 * 100 / 1123 = 52. Both fits answer at least 1, and 100 when there is no page.
  const int byHeight = (maximumViewportSize().height() - GetOffset()) * 100 / page->PageHeight();
  return qMax(1, byHeight);
}

void TLXRPagePreview::PreviewResize() {
  const TPageInfo* page = ShownPage();
  const QSize view = maximumViewportSize();
  // Without a page the sheet is hidden and the canvas matches the view, so there is nothing to
  // scroll.
  if (!page) {
    pnlPage->hide();
    FCanvas->resize(view);
    return;
  }
  pnlPage->show();
  // Example: a 794 by 1123 page at zoom 50 gives a 397 by 561 sheet.
  const int sheetH = CoefScale * page->PageHeight() / 100;
  const int sheetW = CoefScale * page->PageWidth() / 100;
  // The side bars of the page area lie outside the viewport, left of the sheet's space. The
  // sheet is placed in the room the scroll bars it needs leave.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int o = GetOffset();
  // The vertical bar is decided first; whether the horizontal bar is needed then depends on the
  // width the vertical bar leaves.
  const bool vertical = sheetH + o > view.height();
  const int roomW = view.width() - (vertical ? bar : 0);
  const bool horizontal = sheetW + o + o + o / 2 > roomW;
  const int roomH = view.height() - (horizontal ? bar : 0);
  const QRect sheet = SheetRect(roomW, roomH, sheetW, sheetH, o, o);
  pnlPage->setGeometry(sheet);
  // The black strips run 3 pixels wide along the sheet's right and bottom edges, and the paint box
  // stops 3 pixels short so that they stay visible.
  bvlRight->setGeometry(sheetW - 3, 0, 3, sheetH);
  bvlBottom->setGeometry(0, sheetH - 3, sheetW, 3);
  pbPage->setGeometry(0, 0, qMax(0, sheetW - 3), qMax(0, sheetH - 3));
  // The canvas is at least as large as the room and reaches half an offset past the sheet, which
  // sets the scroll range.
  FCanvas->resize(qMax(roomW, sheet.right() + 1 + o / 2), qMax(roomH, sheet.bottom() + 1 + o / 2));
}

void TLXRPagePreview::resizeEvent(QResizeEvent* event) {
  // The base class handles the resize first so that maximumViewportSize reflects the new size
  // before the layout.
  QScrollArea::resizeEvent(event);
  PreviewResize();
}

// The caller fills in the returned entry. FindText clears all entries before each search.
TLXRPrevHighlightRect* TLXRPagePreview::AddHighlightRect() {
  FHighlightRects.emplace_back();
  return &FHighlightRects.back();
}

void TLXRPagePreview::ClearHighlightRects() {
  FHighlightRects.clear();
}

void TLXRPagePreview::pbPagePaint(QPainter& Painter) {
  if (!FLXPrintComponent) return;
  const QRect box = pbPage->rect();
  Painter.setPen(Qt::black);
  // The border is drawn even when there is no page to show.
  Painter.drawRect(box.adjusted(0, 0, -1, -1));
  const TPageInfo* page = ShownPage();
  if (!page) return;
  PaintPreviewPage(Painter, box, *page, FHighlightRects, FShowMargins, FShowGrid);
}

void TLXRPagePreview::pbPageMouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                                      Qt::KeyboardModifiers Shift, int X, int Y) {
  // Listeners get the position shifted by the paint box's place in the sheet panel, before any
  // click zoom.
  if (OnMouseDown) OnMouseDown(Button, Shift, X + pbPage->x(), Y + pbPage->y());
  if (!FLXPrintComponent || FZoomByClick == zcNone) return;
  // The click point is kept as a fraction of the sheet, so the same spot can be found again after
  // the zoom changes the sheet's size.
  const double fx = double(X) / qMax(1, pnlPage->width());
  const double fy = double(Y) / qMax(1, pnlPage->height());
  const bool left = Buttons & Qt::LeftButton, right = Buttons & Qt::RightButton;
  // The held buttons decide the step: the zoom rises by 3/2 (100 becomes 150) or falls by 2/3 in
  // integer steps (100 becomes 66).
  if ((left && FZoomByClick == zcInc) || (right && FZoomByClick == zcDec))
    SetZoom(CoefScale * 150 / 100);
  else if ((left && FZoomByClick == zcDec) || (right && FZoomByClick == zcInc))
    SetZoom(CoefScale * 100 / 150);
  // SetZoom has already resized pnlPage, so its new size puts the clicked spot near the middle of
  // the view.
  horizontalScrollBar()->setValue(int(pnlPage->width() * fx) - width() / 2);
  verticalScrollBar()->setValue(int(pnlPage->height() * fy) - height() / 2);
}

void TLXRPagePreview::pbPageMouseMove(Qt::KeyboardModifiers Shift, const QPoint& At) {
  if (!OnMouseMove) return;
  // Positions go through global coordinates to land in the preview's own coordinates; no button is
  // reported for moves.
  const QPoint p = mapFromGlobal(pbPage->mapToGlobal(At));
  OnMouseMove(Qt::NoButton, Shift, p.x(), p.y());
}

void TLXRPagePreview::pbPageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                    int Y) {
  if (OnMouseUp) OnMouseUp(Button, Shift, X + pbPage->x(), Y + pbPage->y());
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

class TLXRThumbnailContent : public QWidget {
 public:
  // Fills with the workspace grey so the gaps between thumbnails match the page view.
  explicit TLXRThumbnailContent(TLXRThumbnailStrip* strip) : FStrip(strip) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kAppWorkSpace);
    setPalette(pal);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    TLXPrintBaseComponent* report = FStrip->FOwner->Report();
    if (!report) return;
    // Rows are 105 pixels apart and page numbers start at 1; only the rows in the exposed area are
    // drawn, with the current page's number in bold.
    const int first = qMax(1, event->rect().top() / 105);
    const int last = qMin(FStrip->Count(), event->rect().bottom() / 105 + 1);
    for (int k = first; k <= last; ++k) {
      const QRect cell = TLXRThumbnailStrip::ThumbnailRect(k);
      if (!cell.intersects(event->rect())) continue;
      // A bar shorter than the others has no page here: the thumbnail stays empty.
      if (const QPixmap* picture = FStrip->Picture(k)) painter.drawPixmap(cell.topLeft(), *picture);
      QFont font = painter.font();
      font.setBold(k == FStrip->FBold);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(cell, Qt::AlignHCenter | Qt::AlignBottom, QString::number(k));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The row comes from the y position, and a click counts only inside that row's thumbnail
    // rectangle, so clicks in the gaps are ignored.
    const int k = event->pos().y() / 105 + 1;
    if (k >= 1 && k <= FStrip->Count() &&
        TLXRThumbnailStrip::ThumbnailRect(k).contains(event->pos()))
      FStrip->FOwner->ThumpPageClick(k);
  }

 private:
  TLXRThumbnailStrip* FStrip;
};

TLXRThumbnailStrip::TLXRThumbnailStrip(TLXRPreview* owner) : QScrollArea(owner), FOwner(owner) {
  setObjectName(QStringLiteral("FThumbContainer"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The vertical bar is always shown and the horizontal never, so the strip's width (scroll bar
  // plus 60) stays fixed.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FContent = new TLXRThumbnailContent(this);
  FContent->setCursor(Qt::PointingHandCursor);
  setWidget(FContent);
  Rebuild();
}

// Looks the page up in the current bar; a missing or sizeless page gives null. Otherwise the
// thumbnail is drawn on first request and kept in FPictures under its page number until Rebuild
// clears it, and PaintedThumbnails counts each drawing.
const QPixmap* TLXRThumbnailStrip::Picture(int k) {
  TLXPrintBaseComponent* report = FOwner->Report();
  if (!report) return nullptr;
  const TPageInfo* page = report->GetPage(k - 1, report->GetCurBar());
  if (!page || page->PageHeight() <= 0 || page->PageWidth() <= 0) return nullptr;
  if (const QPixmap* cached = FPictures.object(k)) return cached;
  ++PaintedThumbnails;
  const QRect cell(0, 0, 50, 100);
  auto picture = std::make_unique<QPixmap>(cell.size());
  picture->fill(Qt::transparent);
  QPainter painter(picture.get());
  // The zoom fits the height less 3 pixels for the strips. Example: a page 1123 high gives 97 *
  // 100 / 1123 = 8, so the sheet is 89 pixels tall.
  const int zoom = (cell.height() - 3) * 100 / page->PageHeight();
  const QRect sheet = SheetRect(cell.width(), cell.height(), zoom * page->PageWidth() / 100,
                                zoom * page->PageHeight() / 100, 3, 3);
  painter.fillRect(sheet, Qt::white);
  // The content box leaves 3 pixels for the black strips drawn along the sheet's right and bottom.
  const QRect box = sheet.adjusted(0, 0, -3, -3);
  painter.fillRect(QRect(sheet.right() - 2, sheet.top(), 3, sheet.height()), Qt::black);
  painter.fillRect(QRect(sheet.left(), sheet.bottom() - 2, sheet.width(), 3), Qt::black);
  PaintPreviewPage(painter, box, *page, {}, false, false);
  painter.setPen(Qt::black);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.end();
  FPictures.insert(k, picture.release());
  return FPictures.object(k);
}

int TLXRThumbnailStrip::Count() const {
  return FOwner->Report() ? FOwner->Report()->NumPages() : 0;
}

void TLXRThumbnailStrip::Rebuild() {
  FPictures.clear();
  // 105 pixels per page plus 5 at the end, never below 1. The bold mark is reset so
  // UpdateThumbnails can set it for the current page.
  FContent->resize(60, qMax(1, Count() * 105 + 5));
  FBold = -1;
  UpdateThumbnails(-1, FOwner->PageNumber());
  FContent->update();
}

void TLXRThumbnailStrip::UpdateThumbnails(int Old, int New) {
  // The old cell is repainted to lose its bold number. The new cell is repainted and scrolled into
  // view with a 60-pixel vertical margin.
  if (Old >= 1) FContent->update(ThumbnailRect(Old));
  FBold = New;
  if (New >= 1 && New <= Count()) {
    FContent->update(ThumbnailRect(New));
    const QRect r = ThumbnailRect(New);
    ensureVisible(r.center().x(), r.center().y(), 0, 60);
  }
}

// ---------------------------------------------------------------------------------------------
// TLXRPreview

TLXRPreview::TLXRPreview(QWidget* parent) : TLXRPagePreview(parent) {
  setObjectName(QStringLiteral("LXRPreview"));
}

TLXRPreview::~TLXRPreview() {
  // The side bars are torn down explicitly, which also resets the pointers kept for them.
  DestroyThumbnails();
  DestroyOutlines();
}

int TLXRPreview::GetLeftOffset() const {
  // Visible side bars occupy the left viewport margin, so their widths are added to the sheet's
  // left offset.
  int offset = TLXRPagePreview::GetLeftOffset();
  if (FShowThumbnails && FThumbContainer) offset += FThumbContainer->width();
  if (FShowOutlines && FOutlineContainer) offset += FOutlineContainer->width();
  return offset;
}

void TLXRPreview::SetPageNumber(int Value) {
  if (!FLXPrintComponent || Value == PageNumber() || Value <= 0 ||
      Value > FLXPrintComponent->NumPages())
    return;
  // The thumbnails are told before the base call because that call changes PageNumber(), which is
  // the old page needed here.
  if (FShowThumbnails && FThumbContainer) FThumbContainer->UpdateThumbnails(PageNumber(), Value);
  TLXRPagePreview::SetPageNumber(Value);
}

void TLXRPreview::SetBarNumber(int Value) {
  const int old = BarNumber();
  TLXRPagePreview::SetBarNumber(Value);
  // Each bar has its own pages, so a bar change rebuilds every thumbnail.
  if (old != BarNumber() && FThumbContainer) FThumbContainer->Rebuild();
}

void TLXRPreview::resizeEvent(QResizeEvent* event) {
  // The side bars go into place first so that the base class lays the sheet out in the viewport
  // that remains.
  PlaceSideBars();
  TLXRPagePreview::resizeEvent(event);
}

void TLXRPreview::PlaceSideBars() {
  int left = 0;
  const int height = this->height();
  if (FThumbContainer) {
    FThumbContainer->setGeometry(left, 0, FThumbContainer->width(), height);
    left += FThumbContainer->width();
  }
  if (FOutlineContainer) {
    FOutlineContainer->setGeometry(left, 0, FOutlineContainer->width(), height);
    left += FOutlineContainer->width();
  }
  // Thumbnails come first, then outlines; the viewport starts after both.
  setViewportMargins(left, 0, 0, 0);
}

void TLXRPreview::SetShowThumbnails(bool Value) {
  if (Value == FShowThumbnails) return;
  FShowThumbnails = Value;
  if (Value)
    CreateThumbnails();
  else
    DestroyThumbnails();
  PlaceSideBars();
  PreviewResize();
}

void TLXRPreview::CreateThumbnails() {
  // Without a print component, or when the strip already exists, nothing is created.
  if (!FLXPrintComponent || FThumbContainer) return;
  FThumbContainer = new TLXRThumbnailStrip(this);
  // The width is the always-on scroll bar plus the 60 pixels of thumbnail content.
  FThumbContainer->resize(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 60, height());
  FThumbContainer->show();
}

void TLXRPreview::DestroyThumbnails() {
  delete FThumbContainer;
  FThumbContainer = nullptr;
}

void TLXRPreview::ThumpPageClick(int Page) {
  SetPageNumber(Page);
}

void TLXRPreview::SetShowOutlines(bool Value) {
  if (Value == FShowOutlines) return;
  // Outlines can be switched on only while EnableOutlines is set.
  if (Value && !EnableOutlines) return;
  FShowOutlines = Value;
  if (Value)
    CreateOutlines();
  else
    DestroyOutlines();
  PlaceSideBars();
  PreviewResize();
}

void TLXRPreview::CreateOutlines() {
  if (!FLXPrintComponent || !EnableOutlines || FOutlineContainer) return;
  FOutlineContainer = new QScrollArea(this);
  FOutlineContainer->setObjectName(QStringLiteral("FOutlineContainer"));
  FOutlineContainer->setWidgetResizable(true);
  FOutlineContainer->resize(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 160, height());
  FOutlineList = new QListWidget;
  FOutlineList->setObjectName(QStringLiteral("lstOutlines"));
  FOutlineContainer->setWidget(FOutlineList);
  // The list is the connection's context, so the connection ends when the list is deleted.
  QObject::connect(FOutlineList, &QListWidget::itemClicked, FOutlineList,
                   [this](QListWidgetItem* item) { OutlineClick(FOutlineList->row(item)); });
  RefreshOutlines();
  FOutlineContainer->show();
}

// Rebuilds the list and FOutlineTargets together, so row i of the list matches target i.
void TLXRPreview::RefreshOutlines() {
  if (!FOutlineList) return;
  FOutlineList->clear();
  FOutlineTargets.clear();
  const TLXROutlines* outlines = FLXPrintComponent ? FLXPrintComponent->Outlines() : nullptr;
  if (!outlines) return;
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  {
    QPainter p(&glyph);
    p.setPen(Qt::darkBlue);
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 9, 13);
    p.drawLine(5, 5, 10, 5);
    p.drawLine(5, 8, 10, 8);
    p.drawLine(5, 11, 8, 11);
  }
  for (int i = 0; i < outlines->Count(); ++i) {
    const TLXROutline* outline = (*outlines)[i];
    auto* item = new QListWidgetItem(QIcon(glyph), outline->Text());
    item->setSizeHint(QSize(0, 18));
    FOutlineList->addItem(item);
    // Page and bar are stored zero-based; OutlineClick adds 1 to each.
    FOutlineTargets.emplace_back(outline->PageNo(), outline->BarNo());
  }
}

void TLXRPreview::DestroyOutlines() {
  // The list belongs to the container through setWidget, so deleting the container deletes the
  // list, and both pointers are cleared.
  delete FOutlineContainer;
  FOutlineContainer = nullptr;
  FOutlineList = nullptr;
  FOutlineTargets.clear();
}

void TLXRPreview::OutlineClick(int Index) {
  if (Index < 0 || Index >= int(FOutlineTargets.size())) return;
  const auto [page, bar] = FOutlineTargets[size_t(Index)];
  // The page is set before the bar, in the current bar, and then the bar changes.
  SetPageNumber(page + 1);
  SetBarNumber(bar + 1);
  // The selection is cleared so that no list entry stays marked after the jump.
  if (FOutlineList) FOutlineList->setCurrentRow(-1);
}

bool TLXRPreview::FindText() {
  // The dialog is created once and reused, so the text and options entered last time stay in it.
  if (!FFind) FFind = std::make_unique<TfrmLXRFind>(this);
  // Old highlights go even when the user cancels. Only the page on show is searched, and only on
  // OK; the answer tells whether OK was chosen.
  ClearHighlightRects();
  if (FLXPrintComponent) FFind->SetLangShift(FLXPrintComponent->GetLanguageShift());
  const bool ok = RunModal(FFind.get()) == mrOk;
  const TPageInfo* page = ShownPage();
  if (ok && page && page->Data())
    for (const TRect& r :
         FindTextRects(*page->Data(), FFind->edTextValue->text(),
                       FFind->chkCaseSensitive->isChecked(), FFind->cbMode->currentIndex()))
      AddHighlightRect()->r = r;
  pbPage->update();
  return ok;
}

}  // namespace lxr
