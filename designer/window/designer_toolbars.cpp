// The designer window's four movable tool bars and their grips.
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/designer_icons.h"
#include "designer/window/report_designer.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// The two-row layout uses this as the row pitch: the Font and Frame bars sit at y = kBarHeight,
// under the Mode and Align bars at y = 0.
constexpr int kBarHeight = TfrmReportDesigner::kBarHeight;
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kButtonTop = 4;
// Where the first control of a bar starts, right of its grip.
constexpr int kFirstControl = 14;
// Space added before a button marked GapBefore, and between a bar's groups of combos and colour
// buttons.
constexpr int kGroupGap = 6;

// One button of a bar. Group 0 is a plain button; a group with AllowAllUp is a toggle that may
// be up on its own; the other groups are exclusive (one button of the group down).
struct TBarButton {
  // The object name is also the key for the button's icon and for the later findChild lookups in
  // CreateToolbars.
  const char* Name;
  int Group = 0;
  bool AllowAllUp = false;
  int Tag = 0;
  // A gap before the button separates it from the group before.
  bool GapBefore = false;
};

// Returns a raised panel owned by Container; its size is left to FinishBar once its content width
// is known.
QFrame* NewBar(QWidget* Container, const char* Name) {
  auto* bar = new QFrame(Container);
  bar->setObjectName(QLatin1String(Name));
  bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bar->setLineWidth(1);
  bar->setAutoFillBackground(true);
  return bar;
}

// Creates the buttons from X on and answers where the next control goes. The exclusive groups
// of one call share a button group per number.
int AddButtons(QFrame* Bar, int X, std::initializer_list<TBarButton> Buttons) {
  // One QButtonGroup per group number, made on first use and owned by the bar, so equal numbers on
  // different bars or in different calls stay independent.
  std::map<int, QButtonGroup*> exclusive;
  for (const TBarButton& b : Buttons) {
    if (b.GapBefore) X += kGroupGap;
    auto* button =
        CreateControl<QToolButton>(Bar, b.Name, X, kButtonTop, kButtonWidth, kButtonHeight);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(DesignerButtonIcon(QLatin1String(b.Name)));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setProperty("Tag", b.Tag);
    button->setProperty("GroupIndex", b.Group);
    // Any non-zero group makes the button checkable; only groups without AllowAllUp become
    // mutually exclusive, so btnBold (group 6) toggles alone while the three justify buttons
    // (group 1) share one group.
    if (b.Group != 0) {
      button->setCheckable(true);
      if (!b.AllowAllUp) {
        // operator[] inserts a null pointer for a new number, so the group is created once and
        // reused for later buttons of that number.
        QButtonGroup*& group = exclusive[b.Group];
        if (!group) group = new QButtonGroup(Bar);
        group->addButton(button);
      }
    }
    // The returned X is the right edge of the last button; for pnlMode it is 14 + 22 buttons × 23
    // + 6 gaps × 6 = 556.
    X += kButtonWidth;
  }
  return X;
}

// Four pixels of margin follow the content, so pnlMode comes out 560 wide and kBarHeight tall.
void FinishBar(QFrame* Bar, int X, int Y, int ContentRight) {
  Bar->setGeometry(X, Y, ContentRight + 4, kBarHeight);
}

}  // namespace

// The grabber is a child of its bar; only a movable one shows the resize cursor and starts drags,
// while a fixed one just paints.
TToolbarGrabber::TToolbarGrabber(QWidget* Bar, const char* Name, int X, int Y, int W, int H,
                                 bool Movable)
    : QWidget(Bar), FMovable(Movable) {
  setObjectName(QLatin1String(Name));
  setGeometry(X, Y, W, H);
  if (Movable) setCursor(Qt::SizeHorCursor);
}

void TToolbarGrabber::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  // Drawn at the box's own left and top, so the bars keep the box's margin inside it.
  const int L = x(), T = y(), W = width(), H = height();
  // Light top and left edges with dark bottom and right edges make one raised ridge; the last line
  // runs one pixel above y1 to close the corner.
  auto raisedBar = [&](int x1, int y1, int x2, int y2) {
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(x2, y1, x1, y1);
    p.drawLine(x1, y1, x1, y2);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(x1, y2, x2, y2);
    p.drawLine(x2, y2, x2, y1 - 1);
  };
  // Orientation follows the shape: the bars' 10×25 grips get two vertical ridges at x 2–4 and 5–7,
  // and the 25×10 element grip gets horizontal ones.
  if (W < H) {
    raisedBar(L, T, L + 2, H - 2);
    raisedBar(L + 3, T, L + 5, H - 2);
  } else {
    raisedBar(L, T, W - 2, T + 2);
    raisedBar(L, T + 3, W - 2, T + 5);
  }
}

void TToolbarGrabber::mousePressEvent(QMouseEvent* event) {
  // A fixed grabber, another button, or a grabber without a bar leaves the press to QWidget.
  if (!FMovable || event->button() != Qt::LeftButton || !parentWidget()) {
    QWidget::mousePressEvent(event);
    return;
  }
  FDragging = true;
  // Global positions are stored because the grabber moves with its bar, so local coordinates would
  // shift under the mouse during the drag.
  FPressGlobal = event->globalPosition().toPoint();
  // The widget pressed keeps the mouse until the release.
  FBarStart = parentWidget()->pos();
}

void TToolbarGrabber::mouseMoveEvent(QMouseEvent* event) {
  QWidget* bar = parentWidget();
  QWidget* container = bar ? bar->parentWidget() : nullptr;
  if (!FDragging || !container) return;
  // The new position is the bar's start plus the mouse's global travel since the press.
  QPoint to = FBarStart + (event->globalPosition().toPoint() - FPressGlobal);
  // Inside the container; one row below the lowest bar opens a new row.
  const int maxX = std::max(0, container->width() - bar->width());
  const int maxY = std::max(0, std::min(container->height(), TfrmReportDesigner::kMaxBarTop));
  to.setX(std::clamp(to.x(), 0, maxX));
  to.setY(std::clamp(to.y(), 0, maxY));
  // OnMoved fires only on a real move; CreateToolbars points it at pnlAlignResize, which refits
  // the container's height.
  if (to != bar->pos()) {
    bar->move(to);
    if (OnMoved) OnMoved();
  }
}

void TToolbarGrabber::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left release that ends a drag is consumed.
  if (FDragging && event->button() == Qt::LeftButton) {
    FDragging = false;
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

// Order matters: pnlFrame is placed at pnlFont's width and pnlAlign at pnlMode's width, so each of
// those bars must be finished first.
void TfrmReportDesigner::CreateToolbars() {
  FUi.pnlToolbarContainer = new QWidget(this);
  FUi.pnlToolbarContainer->setObjectName(QStringLiteral("pnlToolbarContainer"));

  FUi.pnlMode = NewBar(FUi.pnlToolbarContainer, "pnlMode");
  // The grip fills x 2–12, clear of kFirstControl at 14.
  FUi.pbGrabberStandard = new TToolbarGrabber(FUi.pnlMode, "pbGrabberStandard", 2, 2, 10, 25, true);
  int x = AddButtons(FUi.pnlMode, kFirstControl,
                     {{"btnNewReport"},
                      {"btnWizardReport"},
                      {"btnOpenReport"},
                      {"btnSaveToFile"},
                      {"btnPrint", 0, false, 0, true},
                      {"btnPreview"},
                      {"btnCut", 0, false, 0, true},
                      {"btnCopy"},
                      {"btnPaste"},
                      {"btnClear"},
                      {"btnFront", 0, false, 0, true},
                      {"btnBack"},
                      {"btnGroup", 0, false, 0, true},
                      {"btnUnGroup"},
                      {"btnInvertGroup"},
                      {"btnLayout", 0, false, 0, true},
                      {"btnReportSet"},
                      {"btnGroups"},
                      {"btnLXRExplorer", 1, true},
                      {"btnLXRObjectInspector", 2, true},
                      {"btnAbout", 0, false, 0, true},
                      {"btnClose"}});
  FinishBar(FUi.pnlMode, 0, 0, x);

  FUi.pnlFont = NewBar(FUi.pnlToolbarContainer, "pnlFont");
  FUi.pbGrabberFont = new TToolbarGrabber(FUi.pnlFont, "pbGrabberFont", 2, 2, 10, 25, true);
  FUi.cbFont = CreateControl<TLXFontNamesCombo>(FUi.pnlFont, "cbFont", kFirstControl, 4, 150, 22);
  FUi.cbFontSize =
      CreateControl<TLXFontSizesCombo>(FUi.pnlFont, "cbFontSize", kFirstControl + 152, 4, 46, 22);
  FUi.cbFont->SetDevice(fdBoth);
  FUi.cbFont->SetFontSizesCombo(FUi.cbFontSize);
  // The buttons start after both combos and a gap: 14 + 152 + 46 + 6 = 218.
  x = AddButtons(FUi.pnlFont, kFirstControl + 152 + 46 + kGroupGap,
                 {{"btnBold", 6, true},
                  {"btnItalic", 7, true},
                  {"btnUnderline", 8, true},
                  {"btnLeftJustify", 1, false, 0, true},
                  {"btnCenterJustify", 1, false, 2},
                  {"btnRightJustify", 1, false, 1}});
  x += kGroupGap;
  // x is captured by reference, so each colour button lands 34 pixels after the previous one and x
  // ends at the last one's right edge.
  auto colorButton = [this, &x](const char* name, int tag, TColorType type) {
    auto* b = CreateControl<TColorButton>(FUi.pnlFont, name, x, 4, 34, 22);
    b->setProperty("Tag", tag);
    b->SetColorType(type);
    b->SetFlat(true);
    x += 34;
    return b;
  };
  FUi.btnBackColor = colorButton("btnBackColor", 1, ctcFill);
  FUi.btnFrameColor = colorButton("btnFrameColor", 2, ctcLine);
  FUi.btnFontColor = colorButton("btnFontColor", 3, ctcText);
  FinishBar(FUi.pnlFont, 0, kBarHeight, x);

  FUi.pnlFrame = NewBar(FUi.pnlToolbarContainer, "pnlFrame");
  FUi.pbGrabberFrame = new TToolbarGrabber(FUi.pnlFrame, "pbGrabberFrame", 2, 2, 10, 25, true);
  // The four side buttons are independent toggles in groups 2–5, and btnTypeLine is a plain button
  // after a gap.
  x = AddButtons(FUi.pnlFrame, kFirstControl,
                 {{"btnUpLine", 2, true},
                  {"btnLeftLine", 3, true},
                  {"btnDownLine", 4, true},
                  {"btnRightLine", 5, true},
                  {"btnTypeLine", 0, false, 0, true}});
  x += kGroupGap;
  FUi.cbPenStyle = CreateControl<TLXBrushPenStyleCombo>(FUi.pnlFrame, "cbPenStyle", x, 4, 80, 22);
  FUi.cbPenStyle->SetBrushPenMode(bpmPen);
  FUi.cbPenStyle->SetShowNames(false);
  // The step is two pixels more than the 80-wide pen combo, leaving a small space before the brush
  // combo.
  x += 82;
  FUi.cbBrushStyle =
      CreateControl<TLXBrushPenStyleCombo>(FUi.pnlFrame, "cbBrushStyle", x, 4, 110, 22);
  FUi.cbBrushStyle->SetBrushPenMode(bpmBrush);
  FUi.cbBrushStyle->SetShowNames(true);
  x += 110;
  FinishBar(FUi.pnlFrame, FUi.pnlFont->width(), kBarHeight, x);

  FUi.pnlAlign = NewBar(FUi.pnlToolbarContainer, "pnlAlign");
  FUi.pbGrabberAlign = new TToolbarGrabber(FUi.pnlAlign, "pbGrabberAlign", 2, 2, 10, 25, true);
  // The align buttons are plain, told apart by tags 0–9, with a gap before the vertical set.
  x = AddButtons(FUi.pnlAlign, kFirstControl,
                 {{"btnAlignLeft", 0, false, 0},
                  {"btnAlignHCenter", 0, false, 1},
                  {"btnAlignHWinCenter", 0, false, 2},
                  {"btnAlignHSpace", 0, false, 3},
                  {"btnAlignRight", 0, false, 4},
                  {"btnAlignTop", 0, false, 5, true},
                  {"btnAlignVCenter", 0, false, 6},
                  {"btnAlignVWinCenter", 0, false, 7},
                  {"btnAlignVSpace", 0, false, 8},
                  {"btnAlignBottom", 0, false, 9}});
  FinishBar(FUi.pnlAlign, FUi.pnlMode->width(), 0, x);

  // AddButtons hands back no buttons, so the ones the window wires are found by name on pnlMode
  // after it is built.
  FUi.btnClose = FUi.pnlMode->findChild<QToolButton*>(QStringLiteral("btnClose"));
  FUi.btnLXRObjectInspector =
      FUi.pnlMode->findChild<QToolButton*>(QStringLiteral("btnLXRObjectInspector"));
  FUi.btnLXRExplorer = FUi.pnlMode->findChild<QToolButton*>(QStringLiteral("btnLXRExplorer"));
  FUi.btnSaveToFile = FUi.pnlMode->findChild<QToolButton*>(QStringLiteral("btnSaveToFile"));
  QToolButton* btnWizardReport =
      FUi.pnlMode->findChild<QToolButton*>(QStringLiteral("btnWizardReport"));
  QObject::connect(btnWizardReport, &QToolButton::clicked, this,
                   [this] { RunGuarded(this, [this] { btnWizardReportClick(); }); });
  // Every grabber's drag refits the container, so a bar dragged into a new row grows it.
  for (TToolbarGrabber* grabber :
       {FUi.pbGrabberStandard, FUi.pbGrabberFont, FUi.pbGrabberFrame, FUi.pbGrabberAlign})
    grabber->OnMoved = [this] { pnlAlignResize(); };
  // The window's eventFilter then refits the container when any bar moves, resizes, shows or
  // hides, including moves not made by a grabber.
  for (QWidget* bar : MovableBars()) bar->installEventFilter(this);
}

}  // namespace lxr
