#include "designer/pageview/page_view.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <memory>
#include <new>

#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/band_title.h"
#include "designer/widgets/ruler.h"
#include "engine/band.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

constexpr int kTitleHeight = TDesignerPageView::TitleHeight;
// Widgets cannot be larger; a page wider than this is cut.
constexpr int64_t kLargestPage = (1 << 24) - 1 - TDesignerPageView::RulerWidth;

void SetBackground(QWidget* Widget, TColor Color) {
  QPalette palette = Widget->palette();
  palette.setColor(QPalette::Window, ToQColor(Color));
  Widget->setPalette(palette);
  // Filled with that colour, not with the dark role the scrolling view passes down.
  Widget->setBackgroundRole(QPalette::Window);
  Widget->setAutoFillBackground(true);
}

// The band panel: the title over its whole width, the vertical ruler at the left below the title
// and the inner panel with the band in the rest.
class TBandPanel : public QWidget {
 public:
  explicit TBandPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BandPanel"));
  }

  TLXRuler* Ruler = nullptr;
  TBandTitle* Title = nullptr;
  TBandSurface* Surface = nullptr;

  // Places the parts for the panel's size (also while hidden, when no resize event comes).
  void LayoutParts() {
    const int w = width(), h = height();
    const int below = std::max(0, h - kTitleHeight);
    if (Title) Title->setGeometry(0, 0, w, kTitleHeight);
    if (Ruler) Ruler->setGeometry(0, kTitleHeight, TDesignerPageView::RulerWidth, below);
    if (Surface) {
      Surface->setGeometry(TDesignerPageView::RulerWidth, kTitleHeight,
                           std::max(0, w - TDesignerPageView::RulerWidth), below);
      Surface->FitBand();
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    LayoutParts();
  }
};

// The bar below a band panel: dragging it sets the panel's height, and so the band's.
class TBandSplitter : public QWidget {
 public:
  TBandSplitter(QWidget* parent, TBandPanel* Panel) : QWidget(parent), FPanel(Panel) {
    setObjectName(QStringLiteral("BandSplitter"));
    setCursor(Qt::SplitVCursor);
    resize(parent ? parent->width() : 100, TDesignerPageView::SplitterHeight);
  }

  // Called with the panel height the drag asks for (at least the title's).
  std::function<void(int Height)> OnDrag;
  std::function<void(const QString&)> OnHint;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !FPanel) return;
    // A collapsed strip shows the title only: there is no band area to size.
    if (FPanel->Title && FPanel->Title->BandState() == bsCollapsed) return;
    FStartY = event->globalPosition().toPoint().y();
    FStartHeight = FPanel->height();
    FDragging = true;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!FDragging || !FPanel || !OnDrag) return;
    const int height =
        std::max(kTitleHeight, FStartHeight + event->globalPosition().toPoint().y() - FStartY);
    RunGuarded(this, [&] { OnDrag(height); });
  }
  void mouseReleaseEvent(QMouseEvent*) override { FDragging = false; }
  void enterEvent(QEnterEvent* event) override {
    QWidget::enterEvent(event);
    if (OnHint) RunGuarded(this, [&] { OnHint(toolTip()); });
  }

 private:
  QPointer<TBandPanel> FPanel;
  bool FDragging = false;
  int FStartY = 0;
  int FStartHeight = 0;
};

// The band's height and the title's, within what a widget can be.
int PanelHeightFor(const TLXRBand& Band) {
  return int(std::clamp<int64_t>(Band.Height(), 0, kLargestPage - kTitleHeight)) + kTitleHeight;
}

TBandPanel* PanelOf(const TDesignerPageView::TStrip& Strip) {
  return static_cast<TBandPanel*>(Strip.Panel);
}

}  // namespace

TDesignerPageView::TDesignerPageView(TLXRDesigner* Designer, QWidget* parent)
    : QScrollArea(parent), FDesigner(Designer) {
  setObjectName(QStringLiteral("ScrollBox"));
  setBackgroundRole(QPalette::Dark);
  setWidgetResizable(false);

  FPage = new QWidget;
  FRulerUp = new TLXRuler(FPage);
  FRulerUp->setObjectName(QStringLiteral("LXRulerUp"));
  FRulerUp->SetDirection(lxdHorizontalUp);
  FRulerUp->SetAlign(lxaTop);
  FRulerUp->SetMeasure(lxmCentimetre);
  FRulerUp->resize(FRulerUp->width(), 25);
  FRulerUp->SetMarginStart(20);
  FRulerUp->SetOffsetStart(RulerWidth);
  FRulerUp->SetMarginColor(cl3DLight);
  FRulerUp->SetPositionColor(clWhite);
  FRulerUp->SetPositionStep(1);

  FContainer = new QTabWidget(FPage);
  FContainer->setObjectName(QStringLiteral("pcContainer"));
  FContainer->setDocumentMode(true);
  FContainer->tabBar()->hide();
  FSheet = new QWidget;
  FSheet->setObjectName(QStringLiteral("tsPage1"));
  // The page shows as a sheet of its own against the grey around it, bands or none.
  SetBackground(FSheet, clBtnFace);
  FContainer->addTab(FSheet, QString());
  setWidget(FPage);
  LayoutStrips();
}

TDesignerPageView::~TDesignerPageView() {
  DetachAll();
}

const TLXRDOptions& TDesignerPageView::Options() const {
  static const TLXRDOptions defaults;
  return FDesigner && FDesigner->Options() ? *FDesigner->Options() : defaults;
}

int TDesignerPageView::LanguageShift() const {
  const TLXReport* report = FDesigner ? FDesigner->Report() : nullptr;
  return report ? report->GetLanguageShift() : 0;
}

const TDesignerPageView::TStrip* TDesignerPageView::StripOf(const TLXRBand* Band) const {
  for (const TStrip& strip : FStrips)
    if (strip.Surface && strip.Surface->Band() == Band) return &strip;
  return nullptr;
}

void TDesignerPageView::MeasurePage() {
  TLXReport* report = FDesigner ? FDesigner->Report() : nullptr;
  int left = 0, right = 0;
  FPageWidth = FPageHeight = 0;
  if (report) {
    TLXRPrinter* settings = report->PrinterSetting();
    // Without a printer the page has no unprintable strips.
    try {
      left = settings->GetPageOffsetLeft();
      right = settings->GetPageOffsetRight();
    } catch (const ELXRNoPrinterError&) {
      left = right = 0;
    }
    const int64_t one = std::max<int64_t>(0, int64_t(settings->PaperSizeWidth()) - left - right);
    FPageWidth = int(std::min(kLargestPage, one * std::max(1, report->BarNumber())));
    FPageHeight = int(std::clamp<int64_t>(settings->PaperSizeHeight(), 0, kLargestPage));
  }
  FRulerUp->SetMarginStart(left);
  FRulerUp->SetMarginEnd(right);
  ApplyColorToRuller(FRulerUp);
}

void TDesignerPageView::ReCreateBands() {
  MeasurePage();
  DetachAll();
  // The old strips may be in the middle of an event of their own (a splitter's drag, a title's
  // click): they go once those have returned.
  for (const TStrip& strip : FStrips) {
    for (QWidget* widget : {strip.Panel, strip.Splitter}) {
      if (!widget) continue;
      widget->hide();
      widget->deleteLater();
    }
  }
  FStrips.clear();

  // Built whole and painted once: no event is handled while the view is half built.
  FPage->setUpdatesEnabled(false);
  if (TLXReport* report = FDesigner ? FDesigner->Report() : nullptr) {
    const std::vector<TLXRBand*> bands = report->Bands();
    for (TLXRBand* band : bands) {
      const size_t built = FStrips.size();
      try {
        BuildStrip(band);
      } catch (const std::exception& e) {
        DetachBand(band);
        while (FStrips.size() > built) {
          // Never shown nor given an event: freed at once.
          delete FStrips.back().Splitter;
          delete FStrips.back().Panel;
          FStrips.pop_back();
        }
        QString text = GetString(LanguageShift(), 2060);
        if (!dynamic_cast<const std::bad_alloc*>(&e)) {
          const auto* error = dynamic_cast<const Exception*>(&e);
          text += QStringLiteral("\n") + band->GetBandName() + QStringLiteral(": ") +
                  (error ? error->Message() : QString::fromLocal8Bit(e.what()));
        }
        ShowMessageBox(this, text, QString(), mbiError, mbbOK);
      }
    }
  }
  LayoutStrips();
  FPage->setUpdatesEnabled(true);
  if (OnBandsRebuilt) OnBandsRebuilt();
}

bool TDesignerPageView::InStep() {
  TLXReport* report = FDesigner ? FDesigner->Report() : nullptr;
  const int width = FPageWidth, height = FPageHeight;
  MeasurePage();
  if (FPageWidth != width || FPageHeight != height) return false;
  const std::vector<TLXRBand*> bands = report ? report->Bands() : std::vector<TLXRBand*>{};
  if (bands.size() != FStrips.size()) return false;
  for (size_t b = 0; b < bands.size(); ++b) {
    TLXRBand* band = bands[b];
    const TBandSurface* surface = FStrips[b].Surface;
    if (!surface || surface->Band() != band) return false;
    // The band first, then its objects in list order; objects not shown yet may only follow
    // them (they are attached at the end).
    const std::vector<TLXRControl*>& shown = surface->Controls();
    if (shown.empty() || shown.front() != band) return false;
    size_t at = 1;
    bool missing = false;
    for (int i = 0; i < band->Objects.Count(); ++i) {
      TLXRControl* object = band->Object(i);
      if (object->Parent() != surface) {
        missing = true;
        continue;
      }
      if (missing || at >= shown.size() || shown[at] != object) return false;
      ++at;
    }
    if (at != shown.size()) return false;
  }
  return true;
}

void TDesignerPageView::FollowDocument(TDesignerDocument& Document) {
  Document.Subscribe(this,
                     [this](TDesignChange Kind, TObject* Object) { FollowChange(Kind, Object); });
}

void TDesignerPageView::FollowChange(TDesignChange Kind, TObject* Object) {
  switch (Kind) {
    case TDesignChange::Releasing:
      DetachAll();
      return;
    case TDesignChange::Structure:
      Follow();
      break;
    case TDesignChange::Geometry:
    case TDesignChange::Property: {
      TLXReport* report = FDesigner ? FDesigner->Report() : nullptr;
      if (TLXRControl* control = report ? LiveControl(*report, Object) : nullptr)
        control->Invalidate();
      else
        // The report's own settings: the page's size, margins and the bands' look.
        Follow();
      break;
    }
    case TDesignChange::Selection:
      // A band or object repaints itself as it is selected.
      return;
  }
  // A band's type, expression or the report's language name the band differently.
  RefreshTitles();
}

void TDesignerPageView::RefreshTitles() {
  for (const TStrip& strip : FStrips)
    if (strip.Title) strip.Title->Refresh();
}

bool TDesignerPageView::Follow() {
  if (!InStep()) {
    ReCreateBands();
    return true;
  }
  for (const TStrip& strip : FStrips) {
    TLXRBand* band = strip.Surface ? strip.Surface->Band() : nullptr;
    if (!band) continue;
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (band->Object(i)->Parent() != strip.Surface)
        AssignEvents(false, band->Object(i), strip.Surface);
    strip.Surface->update();
  }
  return false;
}

void TDesignerPageView::BuildStrip(TLXRBand* Band) {
  // Parts made before a failure go with the panel.
  std::unique_ptr<TBandPanel> panel = std::make_unique<TBandPanel>(FSheet);
  TStrip strip;
  strip.Panel = panel.get();
  panel->resize(RulerWidth + FPageWidth, PanelHeightFor(*Band));

  strip.Ruler = panel->Ruler = new TLXRuler(panel.get());
  strip.Ruler->setObjectName(QStringLiteral("BandRuler"));
  strip.Ruler->SetDirection(lxdVerticalLeft);
  // Placed by the panel, below the title.
  strip.Ruler->SetAlign(lxaNone);
  // The unit the user chose for the rulers: a rebuild must not mix it with centimetres.
  strip.Ruler->SetMeasure(FRulerUp->Measure());

  strip.Title = panel->Title = new TBandTitle(panel.get());
  strip.Title->SetLinkedBand(Band);
  strip.Title->SetOptions(&Options());
  QWidget* panelWidget = panel.get();
  TBandTitle* title = strip.Title;
  strip.Title->OnPanelHeight = [this, panelWidget, title](int Height) {
    // Expanded, the strip shows the band as high as it is now, also when its height changed
    // while collapsed (the inspector).
    TLXRBand* band = title->LinkedBand();
    SetPanelHeight(panelWidget,
                   band && title->BandState() == bsExpanded ? PanelHeightFor(*band) : Height);
  };

  strip.Surface = panel->Surface = new TBandSurface(panel.get());
  strip.Surface->setObjectName(QStringLiteral("BandSurface"));
  strip.Surface->OnFormMessage = [this](int Msg, int WParam, int LParam) {
    return OnFormMessage ? OnFormMessage(Msg, WParam, LParam) : 0;
  };
  strip.Surface->OnContextMenu = [this](TLXRControl* Sender, QPoint GlobalPos) {
    OpenPopup(Sender, GlobalPos);
  };
  strip.Surface->OnHint = [this](const QString& Hint) {
    if (OnHint) OnHint(Hint);
  };
  strip.Surface->OnHoverControl = [this](TLXRControl* Control) { FHintControl.Set(Control); };
  strip.Surface->OnBandHeight = [this, panelWidget, title](TLXRBand* Changed) {
    if (title->BandState() == bsExpanded) SetPanelHeight(panelWidget, PanelHeightFor(*Changed));
  };
  panel->LayoutParts();

  AttachBand(Band, strip.Surface);
  for (int i = 0; i < Band->Objects.Count(); ++i)
    AssignEvents(false, Band->Object(i), strip.Surface);

  auto splitter = std::make_unique<TBandSplitter>(FSheet, panel.get());
  strip.Splitter = splitter.get();
  QString hint = GetString(LanguageShift(), 2059);
  try {
    hint = Format(hint, {Band->GetBandName()});
  } catch (const EConvertError&) {
    // A translation without its "%s" still says what the bar does.
  }
  splitter->setToolTip(hint);
  splitter->OnHint = [this](const QString& Hint) {
    FHintControl.Set(nullptr);
    if (OnHint) OnHint(Hint);
  };
  QPointer<TBandSurface> surface = strip.Surface;
  splitter->OnDrag = [this, panelWidget, surface](int Height) {
    // The band takes the height; the panel follows it (OnBandHeight).
    TLXRBand* band = surface ? surface->Band() : nullptr;
    if (!band) {
      SetPanelHeight(panelWidget, Height);
      return;
    }
    band->SetHeight(Height - kTitleHeight);
    if (OnBandResized) OnBandResized(band);
  };
  ColorStrip(strip);
  strip.Panel->show();
  strip.Splitter->show();
  FStrips.push_back(strip);
  panel.release();
  splitter.release();
}

void TDesignerPageView::AttachBand(TLXRBand* Band, TBandSurface* Surface) {
  Band->SetParent(Surface);
  Band->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                             int Y) {
    if (BandMouseDown) BandMouseDown(Sender, Button, Shift, X, Y);
  };
  Band->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (BandMouseUp) BandMouseUp(Sender, Button, Shift, X, Y);
  };
  Band->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    if (BandMouseMove) BandMouseMove(Sender, Shift, X, Y);
  };
  Band->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) {
    if (BandDragDrop) BandDragDrop(Sender, Source, X, Y);
  };
  Band->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                            bool& Accept) {
    if (BandDragOver) BandDragOver(Sender, Source, X, Y, State, Accept);
  };
  Band->OnDrawGrid = [this](TObject* Sender, const TRect& R) { DrawGrid(Sender, R); };
}

void TDesignerPageView::DetachBand(TLXRBand* Band) {
  AssignEvents(true, Band, nullptr);
  Band->OnDragDrop = nullptr;
  Band->OnDragOver = nullptr;
  Band->OnDrawGrid = nullptr;
  for (int i = 0; i < Band->Objects.Count(); ++i) AssignEvents(true, Band->Object(i), nullptr);
}

void TDesignerPageView::AssignEvents(bool Clear, TLXRControl* Control, TBandSurface* Parent) {
  if (!Control) return;
  if (Clear) {
    Control->SetParent(nullptr);
    Control->OnMouseDown = nullptr;
    Control->OnMouseUp = nullptr;
    Control->OnMouseMove = nullptr;
    return;
  }
  Control->SetParent(Parent);
  Control->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y) {
    if (ControlMouseDown) ControlMouseDown(Sender, Button, Shift, X, Y);
  };
  Control->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y) {
    if (ControlMouseUp) ControlMouseUp(Sender, Button, Shift, X, Y);
  };
  Control->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    if (ControlMouseMove) ControlMouseMove(Sender, Shift, X, Y);
  };
}

void TDesignerPageView::DetachAll() {
  FPopupComponent.Set(nullptr);
  FHintControl.Set(nullptr);
  if (TLXReport* report = FDesigner ? FDesigner->Report() : nullptr)
    for (TLXRBand* band : report->Bands()) DetachBand(band);
  // Whatever is still shown (an object moved out of its band's list) is given back too.
  for (const TStrip& strip : FStrips) {
    if (!strip.Surface) continue;
    while (!strip.Surface->Controls().empty()) {
      TLXRControl* control = strip.Surface->Controls().back();
      if (control->IsBand())
        DetachBand(static_cast<TLXRBand*>(control));
      else
        AssignEvents(true, control, nullptr);
    }
  }
}

void TDesignerPageView::OpenPopup(TLXRControl* Sender, QPoint GlobalPos) {
  FPopupComponent.Set(Sender);
  if (PopupMenu) PopupMenu(Sender, GlobalPos);
}

void TDesignerPageView::SetPanelHeight(QWidget* Panel, int Height) {
  auto* panel = static_cast<TBandPanel*>(Panel);
  if (panel->height() == Height) return;
  panel->resize(panel->width(), std::clamp<int>(Height, kTitleHeight, int(kLargestPage)));
  panel->LayoutParts();
  LayoutStrips();
}

void TDesignerPageView::LayoutStrips() {
  const int width = RulerWidth + FPageWidth;
  int64_t y = 0;
  for (const TStrip& strip : FStrips) {
    TBandPanel* panel = PanelOf(strip);
    // Strips past the largest widget are stacked at its end rather than wrapping around.
    panel->setGeometry(0, int(std::min(y, kLargestPage)), width, panel->height());
    panel->LayoutParts();
    y += panel->height();
    strip.Splitter->setGeometry(0, int(std::min(y, kLargestPage)), width, SplitterHeight);
    y += SplitterHeight;
  }
  // The page is the paper's height at least, and as long as the strips need.
  const int height = int(std::min(kLargestPage, std::max<int64_t>(FPageHeight, y)));
  FSheet->setMinimumSize(width, height);
  FContainer->setFixedSize(width, height);
  // The page control lays its sheet out only once shown; until then (a picture taken first, a
  // test) the sheet's holder is sized here as the control will size it: all of it, no tabs.
  if (QWidget* holder = FSheet->parentWidget(); holder && holder != FContainer)
    holder->setGeometry(0, 0, width, height);
  FSheet->setGeometry(0, 0, width, height);
  FRulerUp->setGeometry(0, 0, width, FRulerUp->height());
  FContainer->move(0, FRulerUp->height());
  FPage->resize(width, FRulerUp->height() + height);
}

void TDesignerPageView::ColorStrip(const TStrip& Strip) {
  const TColor color = Options().Color();
  for (QWidget* widget : {Strip.Panel, static_cast<QWidget*>(Strip.Surface), Strip.Splitter})
    if (widget) SetBackground(widget, color);
  if (Strip.Title) Strip.Title->SetColor(color);
  if (Strip.Ruler) ApplyColorToRuller(Strip.Ruler);
}

void TDesignerPageView::ApplyColors() {
  ApplyColorToRuller(FRulerUp);
  for (const TStrip& strip : FStrips) ColorStrip(strip);
}

void TDesignerPageView::ApplyColorToRuller(TLXRuler* Ruler) const {
  if (!Ruler) return;
  const TColor color = Options().Color();
  Ruler->SetColor(color);
  // Each of red, green and blue turned over: the designer grey gives a dark grey.
  const TColor inverse = ~ColorToRGB(color) & 0xFFFFFF;
  Ruler->SetMarginColor(inverse);
  Ruler->SetPositionColor(inverse);
}

int TDesignerPageView::ContainerWidth() const {
  return FContainer->contentsRect().width();
}

TLXMeasure TDesignerPageView::RulerMeasure() const {
  return FRulerUp->Measure();
}

void TDesignerPageView::SetRulerMeasure(TLXMeasure Measure) {
  FRulerUp->SetMeasure(Measure);
  for (const TStrip& strip : FStrips)
    if (strip.Ruler) strip.Ruler->SetMeasure(Measure);
}

void TDesignerPageView::ShowToolCursor(const std::optional<QCursor>& Cursor) {
  for (const TStrip& strip : FStrips) {
    if (strip.Surface) strip.Surface->SetGripCursor(std::nullopt);
    for (QWidget* w : {strip.Panel, static_cast<QWidget*>(strip.Ruler),
                       static_cast<QWidget*>(strip.Title), static_cast<QWidget*>(strip.Surface)})
      if (w) {
        if (Cursor)
          w->setCursor(*Cursor);
        else
          w->unsetCursor();
      }
  }
}

void DrawGridDots(TCanvas& Canvas, const TRect& R, int StepX, int StepY) {
  if (StepX < 1) StepX = 8;
  if (StepY < 1) StepY = 8;
  const int columns = (R.Right - R.Left) / StepX;
  const int rows = (R.Bottom - R.Top) / StepY;
  // On a painter the dots go in one call: a band is repainted on every step of a drag.
  if (auto* qt = dynamic_cast<TQtCanvas*>(&Canvas); qt && qt->Painter()) {
    QPainter& painter = *qt->Painter();
    std::vector<QPoint> dots;
    dots.reserve(size_t(std::max(0, columns + 1)) * size_t(std::max(0, rows + 1)));
    for (int i = 0; i <= columns; ++i)
      for (int j = 0; j <= rows; ++j) dots.emplace_back(i * StepX, R.Top + j * StepY);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(clSilver), 0));
    painter.drawPoints(dots.data(), int(dots.size()));
    painter.restore();
    return;
  }
  TPen* pen = Canvas.Pen();
  const TColor colour = pen->Color();
  const TPenStyle style = pen->Style();
  pen->SetStyle(psSolid);
  pen->SetWidth(1);
  pen->SetColor(clSilver);
  Canvas.Brush()->SetColor(clSilver);
  for (int i = 0; i <= columns; ++i) {
    for (int j = 0; j <= rows; ++j) {
      const int x = i * StepX, y = R.Top + j * StepY;
      Canvas.MoveTo(x, y);
      Canvas.LineTo(x + 1, y + 1);
    }
  }
  pen->SetColor(colour);
  pen->SetStyle(style);
}

void TDesignerPageView::DrawGrid(TObject* Sender, const TRect& R) {
  const TLXRDOptions& options = Options();
  if (!options.DisplayGrid()) return;
  auto* band = dynamic_cast<TLXRControl*>(Sender);
  TCanvas* canvas = band && band->Parent() ? band->Parent()->Canvas() : nullptr;
  if (canvas) DrawGridDots(*canvas, R, options.GridStepX(), options.GridStepY());
}

}  // namespace lxr
