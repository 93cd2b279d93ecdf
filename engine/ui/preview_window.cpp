/*
 * Builds and runs the report preview window: a tool bar of icon buttons and a scale list, the
 * TLXRPreview page area, a tab bar with one tab per bar, and a status row for moving between
 * pages. The page area holds the page, the bar and the zoom. It reports each change through
 * ZoomChangeEvent, PageNumberChangeEvent and BarNumberChangeEvent, and the window mirrors the
 * change in its controls. FChangingScale is raised whenever the window sets the scale list or the
 * tabs itself, so those changes are not sent back into the page area. FormActivate must run once a
 * report is set: on first show, or directly when the window is embedded, and again after a file is
 * opened. One event filter handles lens painting, refitting on resize, wheel scrolling and the
 * keys of child widgets.
 */
#include "engine/ui/preview_window.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include "engine/print_base.h"
#include "engine/texts.h"
#include "engine/ui/widget_utils.h"
#include "engine/utils.h"
#include "platform/ui/captions.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// Zoom percentages of the first nine scale list items, in list order. Item 4 is 100%, and its text
// also serves as the tool tip of btnZoomTo100.
constexpr int kScaleZooms[] = {500, 400, 200, 150, 100, 75, 50, 25, 10};
// The three items appended after the percentages. They sit at indexes 9 to 11 because kScaleZooms
// has nine entries, so a change in that array's length moves them.
constexpr int kFitToWidthItem = 9, kWholePageItem = 10, kCustomItem = 11;

// A flat, icon-only tool button of size by size pixels at (x, y), with a 16-pixel icon that
// LXRThemedIcon builds from the theme name and the built-in picture name.
QToolButton* IconButton(QWidget* parent, const char* name, int x, int y, int size,
                        const char* themeName, const char* builtIn, bool checkable = false) {
  auto* b = CreateControl<QToolButton>(parent, name, x, y, size, size);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  b->setIcon(LXRThemedIcon(themeName, builtIn));
  b->setIconSize(QSize(16, 16));
  b->setCheckable(checkable);
  return b;
}

// A 25-pixel tool bar button at y 3 in the 31-pixel button panel, leaving 3 pixels above and
// below.
QToolButton* Button(QWidget* parent, const char* name, int x, const char* themeName,
                    const char* builtIn, bool checkable = false) {
  return IconButton(parent, name, x, 3, 25, themeName, builtIn, checkable);
}

}  // namespace

TfrmLXPreview::TfrmLXPreview(QWidget* parent) : TLXForm(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmLXPreview"));
  setWindowTitle(QStringLiteral("Preview mode"));
  setWindowIcon(LXRBuiltInIcon("lxreport.xpm"));
  resize(710, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlButton = new QWidget(this);
  pnlButton->setObjectName(QStringLiteral("pnlButton"));
  pnlButton->setFixedHeight(31);
  btnPrinterSetup =
      Button(pnlButton, "btnPrinterSetup", 3, "document-page-setup", "preview_printer_setup.xpm");
  btnPrint = Button(pnlButton, "btnPrint", 28, "document-print", "preview_print.xpm");
  btnOpenFromFile = Button(pnlButton, "btnOpenFromFile", 53, "document-open", "preview_open.xpm");
  btnSaveToFile = Button(pnlButton, "btnSaveToFile", 78, "document-save", "preview_save.xpm");
  btnFindText = Button(pnlButton, "btnFindText", 109, "edit-find", "preview_find.xpm");
  btnOnePage = Button(pnlButton, "btnOnePage", 141, "zoom-fit-best", "preview_one_page.xpm", true);
  btnZoomTo100 =
      Button(pnlButton, "btnZoomTo100", 166, "zoom-original", "preview_zoom_100.xpm", true);
  btnZoomToWidth =
      Button(pnlButton, "btnZoomToWidth", 191, nullptr, "preview_zoom_width.xpm", true);
  btnManyPages = Button(pnlButton, "btnManyPages", 216, nullptr, "preview_many_pages.xpm", true);
  // btnManyPages stays disabled and has no click handler connected.
  btnManyPages->setEnabled(false);
  // Nine percentages come first, then the fit to width, whole page and custom items;
  // FillStringsFromRes later replaces the texts of the last three.
  cbScale = CreateControl<QComboBox>(pnlButton, "cbScale", 250, 4, 140, 23);
  for (int zoom : kScaleZooms) cbScale->addItem(QString::number(zoom) + QLatin1Char('%'));
  cbScale->addItems({"fit to width", "whole page", "custom"});
  btnThumbnails = Button(pnlButton, "btnThumbnails", 394, nullptr, "preview_thumbnails.xpm", true);
  btnOutlines = Button(pnlButton, "btnOutlines", 419, nullptr, "preview_outlines.xpm", true);
  btnZoomIn = Button(pnlButton, "btnZoomIn", 451, "zoom-in", "preview_zoom_in.xpm", true);
  btnZoomOut = Button(pnlButton, "btnZoomOut", 476, "zoom-out", "preview_zoom_out.xpm", true);
  btnLens = Button(pnlButton, "btnLens", 501, nullptr, "preview_lens.xpm", true);
  btnRuler = Button(pnlButton, "btnRuler", 532, nullptr, "preview_margins.xpm", true);
  btnGrid = Button(pnlButton, "btnGrid", 557, nullptr, "preview_grid.xpm", true);
  btnAbout = Button(pnlButton, "btnAbout", 588, "help-about", "preview_about.xpm");
  btnClose = Button(pnlButton, "btnClose", 613, "window-close", "preview_close.xpm");
  btnHelp = Button(pnlButton, "btnHelp", 638, "help-contents", "preview_help.xpm");
  layout->addWidget(pnlButton);

  LXRPreview = new TLXRPreview(this);
  LXRPreview->SetZoom(100);
  layout->addWidget(LXRPreview, 1);

  tsSheets = new QTabBar(this);
  tsSheets->setObjectName(QStringLiteral("tsSheets"));
  tsSheets->setShape(QTabBar::RoundedSouth);
  tsSheets->setFixedHeight(17 + 4);
  layout->addWidget(tsSheets);

  pnlStatus = new QWidget(this);
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  pnlStatus->setFixedHeight(24);
  // Status row buttons of 22 pixels. Each click calls SetNumPage with its tag: 1 first, 2
  // previous, 3 next, 4 last.
  auto nav = [this](const char* name, int x, const char* themeName, const char* builtIn, int tag) {
    QToolButton* b = IconButton(pnlStatus, name, x, 1, 22, themeName, builtIn);
    QObject::connect(b, &QToolButton::clicked, this, [this, tag] { SetNumPage(tag); });
    return b;
  };
  btnFirstPage = nav("btnFirstPage", 2, "go-first", "preview_first.xpm", 1);
  btnPrevPage = nav("btnPrevPage", 24, "go-previous", "preview_previous.xpm", 2);
  lblPages = CreateControl<QLabel>(pnlStatus, "lblPages", 50, 4, 50, 15);
  lblPages->setText(QStringLiteral("page#"));
  edNumPage = CreateControl<QLineEdit>(pnlStatus, "edNumPage", 102, 2, 50, 20);
  edNumPage->setText(QStringLiteral("1"));
  ApplyEditStyle(edNumPage);
  lblNumPages = CreateControl<QLabel>(pnlStatus, "lblNumPages", 156, 4, 80, 15);
  // FormActivate and btnPrinterSetupClick replace this text with the report's real page count.
  lblNumPages->setText(QStringLiteral("of 999"));
  btnNextPage = nav("btnNextPage", 238, "go-next", "preview_next.xpm", 3);
  btnLastPage = nav("btnLastPage", 260, "go-last", "preview_last.xpm", 4);
  layout->addWidget(pnlStatus);

  // --- Handlers
  QObject::connect(cbScale, &QComboBox::currentIndexChanged, this, [this] {
    // Only a user's change of item recomputes the zoom; SelectScaleItem and FillStringsFromRes
    // raise FChangingScale around their own changes.
    if (!FChangingScale) cbScaleChange();
  });
  QObject::connect(btnZoomTo100, &QToolButton::clicked, this, [this] { LXRPreview->SetZoom(100); });
  QObject::connect(btnZoomToWidth, &QToolButton::clicked, this,
                   [this] { LXRPreview->SetZoom(LXRPreview->GetZoomFitToWidth()); });
  QObject::connect(btnOnePage, &QToolButton::clicked, this,
                   [this] { LXRPreview->SetZoom(LXRPreview->GetZoomFitToPage()); });
  // Zoom in and zoom out share one handler, which keeps at most one of the two checked.
  QObject::connect(btnZoomIn, &QToolButton::clicked, this, [this] { btnZoomInOutClick(); });
  QObject::connect(btnZoomOut, &QToolButton::clicked, this, [this] { btnZoomInOutClick(); });
  QObject::connect(btnThumbnails, &QToolButton::clicked, this,
                   [this](bool on) { LXRPreview->SetShowThumbnails(on); });
  // The button is set again from what the view reports, so it stays unchecked when the view does
  // not take the change.
  QObject::connect(btnOutlines, &QToolButton::clicked, this, [this](bool on) {
    LXRPreview->SetShowOutlines(on);
    btnOutlines->setChecked(LXRPreview->ShowOutlines());
  });
  QObject::connect(btnRuler, &QToolButton::clicked, this,
                   [this](bool on) { LXRPreview->SetShowMargins(on); });
  QObject::connect(btnGrid, &QToolButton::clicked, this,
                   [this](bool on) { LXRPreview->SetShowGrid(on); });
  // Find runs under RunGuarded, as the RunClick handlers do, so anything it raises is handled
  // there instead of leaving the slot.
  QObject::connect(btnFindText, &QToolButton::clicked, this,
                   [this] { RunGuarded(this, [this] { LXRPreview->FindText(); }); });
  QObject::connect(btnOpenFromFile, &QToolButton::clicked, this,
                   [this] { RunClick(&TfrmLXPreview::btnOpenFromFileClick); });
  QObject::connect(btnSaveToFile, &QToolButton::clicked, this,
                   [this] { RunClick(&TfrmLXPreview::btnSaveToFileClick); });
  QObject::connect(btnPrint, &QToolButton::clicked, this,
                   [this] { RunClick(&TfrmLXPreview::btnPrintClick); });
  QObject::connect(btnPrinterSetup, &QToolButton::clicked, this,
                   [this] { RunClick(&TfrmLXPreview::btnPrinterSetupClick); });
  QObject::connect(btnAbout, &QToolButton::clicked, this,
                   [this] { RunClick(&TfrmLXPreview::btnAboutClick); });
  QObject::connect(btnHelp, &QToolButton::clicked, this,
                   [this] { RunClick(&TfrmLXPreview::btnHelpClick); });
  QObject::connect(btnLens, &QToolButton::clicked, this, [this] { btnLensClick(); });
  QObject::connect(btnClose, &QToolButton::clicked, this, [this] { close(); });
  QObject::connect(edNumPage, &QLineEdit::editingFinished, this, [this] { edNumPageExit(); });
  // Tab changes made by FormActivate and BarNumberChanged happen while FChangingScale is raised,
  // so they are not passed on to the page area.
  QObject::connect(tsSheets, &QTabBar::currentChanged, this, [this](int tab) {
    if (!FChangingScale) tsSheetsChange(tab);
  });
  // The page area calls back into the window after each change of zoom, page or bar. The mouse
  // move callback feeds the lens with page-area client coordinates.
  LXRPreview->ZoomChangeEvent = [this] { ZoomChanged(); };
  LXRPreview->PageNumberChangeEvent = [this] { PageNumberChanged(); };
  LXRPreview->BarNumberChangeEvent = [this] { BarNumberChanged(); };
  LXRPreview->OnMouseMove = [this](Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    LXRPreviewMouseMove(X, Y);
  };
  // Wheel events arrive at the viewport, so it needs its own filter. Every child that exists at
  // this point, the page area included, is filtered for key presses, and the page area also for
  // resizes. Widgets created later, such as the lens window's parts, are covered only when they
  // install the filter themselves.
  LXRPreview->viewport()->installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  // Marks fit to width in the list without running cbScaleChange. The page area stays at 100%
  // until FormActivate fits it to the width.
  SelectScaleItem(kFitToWidthItem);
  btnZoomTo100->setChecked(true);
  FillStringsFromRes();
}

// The lens window, if it was ever created, is deleted together with the preview.
TfrmLXPreview::~TfrmLXPreview() {
  delete frmLens;
}

// The form is built without a parent and then handed to SetParent, so the embedding path there
// sets up the layout and the close button.
TfrmLXPreview* TfrmLXPreview::CreateParented(QWidget* AParent) {
  auto* form = new TfrmLXPreview(nullptr);
  if (AParent) {
    // Embedded, the window lives until it or the program closes it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetParent(AParent);
  }
  return form;
}

void TfrmLXPreview::SetParent(QWidget* AParent) {
  // The windows around the change are not redrawn half-way.
  QWidget* const oldTop = parentWidget() ? parentWidget()->window() : nullptr;
  QWidget* const newTop = AParent ? AParent->window() : nullptr;
  const bool oldUpdates = oldTop && oldTop->updatesEnabled();
  const bool newUpdates = newTop && newTop->updatesEnabled();
  if (oldTop) oldTop->setUpdatesEnabled(false);
  if (newTop) newTop->setUpdatesEnabled(false);
  // The destructor re-enables updates, also when reparenting throws, and only for windows that had
  // updates on beforehand.
  struct TUnlock {
    QWidget* Old;
    QWidget* New;
    bool OldUpdates, NewUpdates;
    ~TUnlock() {
      if (Old && OldUpdates) Old->setUpdatesEnabled(true);
      if (New && NewUpdates) New->setUpdatesEnabled(true);
    }
  } unlock{oldTop, newTop, oldUpdates, newUpdates};

  // The form leaves the old parent's layout first, so that layout no longer arranges it.
  if (QWidget* old = parentWidget(); old && old->layout()) old->layout()->removeWidget(this);
  const bool wasVisible = isVisible();
  FIsEmbeddedForm = AParent != nullptr;
  if (AParent) {
    setParent(AParent, Qt::Widget);
    // An AParent without a layout gets a margin-free vertical one, so the preview fills its client
    // area.
    if (!AParent->layout()) {
      auto* layout = new QVBoxLayout(AParent);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    AParent->layout()->addWidget(this);
  } else {
    // Made a top-level window again: normal state, and centred by moving its own centre onto the
    // centre of the primary screen's available area.
    setParent(nullptr, Qt::Window);
    setWindowState(Qt::WindowNoState);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  // When embedded, the close button is both disabled and hidden; Escape in keyPressEvent follows
  // the same flag.
  btnClose->setEnabled(!FIsEmbeddedForm);
  btnClose->setVisible(!FIsEmbeddedForm);
  // Changing the parent hides a widget; a window that was showing keeps showing.
  if (wasVisible) show();
}

// Uses the primary screen while the window has no screen of its own, and only resizes when there
// is no screen at all. Worked example: an available area of 1920x1040 at (0,0) with frame margins
// 8,31,8,8 gives room of 1904x1001. A Wanted size of 2000x800 becomes 1904x800, moved to (8, 31 +
// 201/2 = 131).
void TfrmLXPreview::PlaceOnScreen(const QSize& Wanted) {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    resize(Wanted);
    return;
  }
  const QRect area = screen->availableGeometry();
  QMargins frame;
  if (const QWindow* window = windowHandle()) frame = window->frameMargins();
  const QSize room = area.size().shrunkBy(frame);
  const QSize size = Wanted.boundedTo(room);
  resize(size);
  move(area.left() + frame.left() + (room.width() - size.width()) / 2,
       area.top() + frame.top() + (room.height() - size.height()) / 2);
}

// The language shift comes from the report when there is one, otherwise from the stored LangShift.
// It is stored back so later GetString calls use it. The title is string 1800, followed by " / "
// and the report's title when there is a report.
void TfrmLXPreview::FillStringsFromRes() {
  TLXPrintBaseComponent* report = Report();
  const int shift = report ? report->GetLanguageShift() : LangShift;
  LangShift = shift;
  QString caption = GetString(shift, 1800);
  if (report) caption += QStringLiteral(" / ") + report->LXProperty()->Title();
  setWindowTitle(caption);
  // FillCaptions rewrites the scale list's item texts. The flag is raised around it and then
  // restored to its earlier value, not cleared, so a call made while the flag is already up leaves
  // it up.
  const bool changing = FChangingScale;
  FChangingScale = true;
  FillCaptions(this, shift,
               {{"btnPrinterSetup", 1819, cpToolTip},
                {"btnPrint", 1801, cpToolTip},
                {"btnOpenFromFile", 1853, cpToolTip},
                {"btnSaveToFile", 1802, cpToolTip},
                {"btnFindText", 1840, cpToolTip},
                {"btnManyPages", 1804, cpToolTip},
                {"cbScale", 1806, cpToolTip},
                {"cbScale", 1807, cpItem, kFitToWidthItem},
                {"cbScale", 1808, cpItem, kWholePageItem},
                {"cbScale", 1809, cpItem, kCustomItem},
                {"btnOnePage", 1808, cpToolTip},
                {"btnZoomToWidth", 1807, cpToolTip},
                {"btnThumbnails", 1832, cpToolTip},
                {"btnOutlines", 1833, cpToolTip},
                {"btnZoomIn", 1810, cpToolTip},
                {"btnZoomOut", 1811, cpToolTip},
                {"btnLens", 1812, cpToolTip},
                {"btnRuler", 1813, cpToolTip},
                {"btnGrid", 1814, cpToolTip},
                {"btnAbout", 1815, cpToolTip},
                {"btnClose", 1816, cpToolTip},
                {"btnHelp", 1817, cpToolTip},
                {"btnFirstPage", 1820, cpToolTip},
                {"btnPrevPage", 1821, cpToolTip},
                {"btnNextPage", 1822, cpToolTip},
                {"btnLastPage", 1823, cpToolTip},
                {"lblPages", 1828}},
               GetString);
  FChangingScale = changing;
  // The text of the 100% item becomes the tool tip of the 100% button.
  btnZoomTo100->setToolTip(cbScale->itemText(4));
}

// FActivated is set first so showEvent does not run this again. The rest needs a report: fit to
// width, page 1 of bar 1, and then the report's zero-based current page and bar are set from the
// view's one-based numbers.
void TfrmLXPreview::FormActivate() {
  FActivated = true;
  FillStringsFromRes();
  TLXPrintBaseComponent* report = Report();
  if (!report) return;
  LXRPreview->SetZoom(LXRPreview->GetZoomFitToWidth());
  LXRPreview->SetPageNumber(1);
  LXRPreview->SetBarNumber(1);
  // The page area may have shown page 1 already without the component being there.
  report->SetCurPage(LXRPreview->PageNumber() - 1);
  report->SetCurBar(LXRPreview->BarNumber() - 1);
  // Updates the navigation buttons and the page edit for page 1 directly.
  PageNumberChanged();
  // Raised only after the fit-to-width zoom, so the zoom change that zoom caused does not clear
  // it. Later resizes refit the page until another zoom is chosen.
  FFitOnResize = true;
  // The "of N" text is string 1830 followed by the page count.
  lblNumPages->setText(GetString(LangShift, 1830) + QString::number(report->NumPages()));
  // Removing and adding tabs changes the current tab; the flag keeps tsSheetsChange from moving
  // the page area meanwhile.
  FChangingScale = true;
  while (tsSheets->count() > 0) tsSheets->removeTab(0);
  // A report with one bar or none shows no tab bar. With three bars, the tabs read string 1831
  // followed by 1, 2 and 3.
  if (report->NumBars() <= 1) {
    tsSheets->hide();
    tsSheets->setEnabled(false);
  } else {
    for (int i = 1; i <= report->NumBars(); ++i)
      tsSheets->addTab(GetString(LangShift, 1831) + QLatin1Char(' ') + QString::number(i));
    tsSheets->setCurrentIndex(0);
    tsSheets->setEnabled(true);
    tsSheets->show();
  }
  FChangingScale = false;
}

// The first show runs FormActivate. The embedded path in print_output.cpp calls FormActivate
// before show, so FActivated is already set there.
void TfrmLXPreview::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  if (!FActivated) FormActivate();
}

void TfrmLXPreview::SelectScaleItem(int Index) {
  FChangingScale = true;
  cbScale->setCurrentIndex(Index);
  FChangingScale = false;
}

// Items 0 to 8 take their fixed percentage, so item 2 sets 200%. Fit to width and whole page ask
// the page area for the fitting zoom. Custom leaves CoefScale as it was, so the zoom returns to
// the last value chosen from the list.
void TfrmLXPreview::cbScaleChange() {
  const int item = cbScale->currentIndex();
  if (item >= 0 && item < int(std::size(kScaleZooms)))
    CoefScale = kScaleZooms[item];
  else if (item == kFitToWidthItem)
    CoefScale = LXRPreview->GetZoomFitToWidth();
  else if (item == kWholePageItem)
    CoefScale = LXRPreview->GetZoomFitToPage();
  LXRPreview->SetZoom(CoefScale);
}

// Any zoom change not made by a resize refit ends fitting on resize. The three buttons are
// cleared, then the list and at most one button follow the new zoom. A listed percentage selects
// its item, and 100 also checks the 100% button; otherwise a fit-to-width or whole-page match is
// checked; otherwise custom is selected. Percentages are tested first, so a fit-to-width zoom of
// exactly 150 selects 150%, not fit to width.
void TfrmLXPreview::ZoomChanged() {
  if (!FRefitting) FFitOnResize = false;
  const int zoom = LXRPreview->Zoom();
  cbScale->setToolTip(GetString(LangShift, 1805) + QString::number(zoom) + QLatin1Char('%'));
  btnZoomTo100->setChecked(false);
  btnZoomToWidth->setChecked(false);
  btnOnePage->setChecked(false);
  for (int i = 0; i < int(std::size(kScaleZooms)); ++i)
    if (kScaleZooms[i] == zoom) {
      SelectScaleItem(i);
      if (zoom == 100) btnZoomTo100->setChecked(true);
      return;
    }
  if (zoom == LXRPreview->GetZoomFitToWidth()) {
    SelectScaleItem(kFitToWidthItem);
    btnZoomToWidth->setChecked(true);
  } else if (zoom == LXRPreview->GetZoomFitToPage()) {
    SelectScaleItem(kWholePageItem);
    btnOnePage->setChecked(true);
  } else {
    SelectScaleItem(kCustomItem);
  }
}

// Both buttons are checkable. When a click leaves both checked, sender() tells which one was
// pressed and the other is released. The page area then gets zcInc, zcDec, or zcNone when neither
// is checked.
void TfrmLXPreview::btnZoomInOutClick() {
  const bool in = btnZoomIn->isChecked(), out = btnZoomOut->isChecked();
  // One group: pressing one releases the other.
  if (in && out) {
    if (sender() == btnZoomIn)
      btnZoomOut->setChecked(false);
    else
      btnZoomIn->setChecked(false);
  }
  LXRPreview->SetZoomByClick(btnZoomIn->isChecked()    ? zcInc
                             : btnZoomOut->isChecked() ? zcDec
                                                       : zcNone);
}

// Works on the report's zero-based current page and hands the page area a one-based number.
// Previous on page 0 and next on the last page stay where they are, and an unknown tag sets the
// current page again. Example: with 10 pages, tag 4 gives page 9, shown as 10.
void TfrmLXPreview::SetNumPage(int Tag) {
  TLXPrintBaseComponent* report = Report();
  if (!report) return;
  int page = report->GetCurPage();
  switch (Tag) {
    case 1:
      page = 0;
      break;
    case 2:
      if (page > 0) --page;
      break;
    case 3:
      if (page < report->NumPages() - 1) ++page;
      break;
    case 4:
      page = report->NumPages() - 1;
      break;
  }
  LXRPreview->SetPageNumber(page + 1);
}

// Page 0 disables first and previous, and the last page disables next and last; with a single page
// all four are disabled. The edit shows the one-based number.
void TfrmLXPreview::PageNumberChanged() {
  TLXPrintBaseComponent* report = Report();
  if (!report) return;
  const int page = LXRPreview->PageNumber() - 1;
  btnFirstPage->setEnabled(page > 0);
  btnPrevPage->setEnabled(page > 0);
  btnNextPage->setEnabled(page < report->NumPages() - 1);
  btnLastPage->setEnabled(page < report->NumPages() - 1);
  edNumPage->setText(QString::number(page + 1));
}

// Text that is not a whole number goes to page 1. The edit then shows the page the view actually
// ended on.
void TfrmLXPreview::edNumPageExit() {
  bool ok = false;
  const int page = edNumPage->text().trimmed().toInt(&ok);
  LXRPreview->SetPageNumber(ok ? page : 1);
  edNumPage->setText(QString::number(LXRPreview->PageNumber()));
}

// Tab indexes are zero-based and bars one-based. An index of -1, which QTabBar sends when it has
// no current tab, is ignored.
void TfrmLXPreview::tsSheetsChange(int NewTab) {
  TLXPrintBaseComponent* report = Report();
  if (!report || NewTab < 0) return;
  LXRPreview->SetBarNumber(NewTab + 1);
}

// Moves the tab bar to the view's bar only when it has that tab, so nothing happens while the tab
// bar is empty. The flag keeps the move from coming back through tsSheetsChange.
void TfrmLXPreview::BarNumberChanged() {
  const int bar = LXRPreview->BarNumber() - 1;
  if (tsSheets->currentIndex() != bar && bar < tsSheets->count()) {
    FChangingScale = true;
    tsSheets->setCurrentIndex(bar);
    FChangingScale = false;
  }
}

// Calls the member handler through the pointer inside RunGuarded, which handles whatever the
// handler raises.
void TfrmLXPreview::RunClick(void (TfrmLXPreview::*Handler)()) {
  RunGuarded(this, [this, Handler] { (this->*Handler)(); });
}

// The filter is string 2164 with "(*.lrp)", then string 2056. The scale item and zoom are saved
// before the load because FormActivate fits the page to the width again. They are restored
// afterwards, and the thumbnails, if shown, are switched off and on again and the outlines
// refreshed.
void TfrmLXPreview::btnOpenFromFileClick() {
  TLXPrintBaseComponent* report = Report();
  if (!report) return;
  TFileDialogCall call;
  call.Parent = this;
  call.Filter =
      GetString(LangShift, 2164) + QStringLiteral(" (*.lrp)|*.lrp|") + GetString(LangShift, 2056);
  call.DefaultExt = QStringLiteral("LRP");
  QString name;
  if (!Dialogs().OpenFileName(call, &name)) return;
  // Kept so that Save offers this name first.
  strLatestFileName = name;
  const int item = cbScale->currentIndex();
  const int zoom = LXRPreview->Zoom();
  report->LoadPreparedReport(name);
  LXRPreview->SetReport(nullptr);
  LXRPreview->SetReport(report);
  // Cleared so FormActivate runs in full again: page count, tabs and page 1.
  FActivated = false;
  FormActivate();
  LXRPreview->SetZoom(100);
  LXRPreview->SetZoom(zoom);
  SelectScaleItem(item);
  if (LXRPreview->ShowThumbnails()) {
    LXRPreview->SetShowThumbnails(false);
    LXRPreview->SetShowThumbnails(true);
  }
  LXRPreview->RefreshOutlines();
}

// With no earlier file name, the report's title is offered. SavePageToFile writes the chosen name
// back into strLatestFileName on OK. The scale item selected before is then set again without
// running its handler.
void TfrmLXPreview::btnSaveToFileClick() {
  TLXPrintBaseComponent* report = Report();
  if (!report) return;
  if (strLatestFileName.isEmpty()) strLatestFileName = report->LXProperty()->Title();
  const int item = cbScale->currentIndex();
  report->SavePageToFile(strLatestFileName);
  SelectScaleItem(item);
}

void TfrmLXPreview::btnPrintClick() {
  if (TLXPrintBaseComponent* report = Report()) report->Print();
}

// Returns when there is no report or the printer setup is not confirmed. With the new printer
// settings the report is prepared again, and the page and bar held before are kept within the new
// counts: page 7 of a report that is now 5 pages long becomes page 5.
void TfrmLXPreview::btnPrinterSetupClick() {
  TLXPrintBaseComponent* report = Report();
  if (!report || !Dialogs().PrinterSetup(nullptr)) return;
  const int page = LXRPreview->PageNumber(), bar = LXRPreview->BarNumber();
  report->PrinterSetting()->GetPrinterSettings();
  report->Prepare();
  // The new pages replace the old ones: the view keeps its page, bar and zoom where they exist.
  report->SetCurPage(0);
  report->SetCurBar(0);
  LXRPreview->SetReport(report);
  LXRPreview->SetPageNumber(qMin(page, report->NumPages()));
  LXRPreview->SetBarNumber(qMin(bar, report->NumBars()));
  PageNumberChanged();
  lblNumPages->setText(GetString(LangShift, 1830) + QString::number(report->NumPages()));
  if (LXRPreview->ShowThumbnails()) {
    LXRPreview->SetShowThumbnails(false);
    LXRPreview->SetShowThumbnails(true);
  }
  LXRPreview->RefreshOutlines();
}

// The help topic is the report's HelpContext, or 0 without a report. When ShowHelpContext fails, a
// message box names the topic.
void TfrmLXPreview::btnHelpClick() {
  TLXPrintBaseComponent* report = Report();
  const int context = report ? report->HelpContext() : 0;
  if (!ShowHelpContext(this, context))
    ShowMessageBox(this, QStringLiteral("There is no help installed for topic %1.").arg(context),
                   GetString(LangShift, 1817), mbiInformation);
}

void TfrmLXPreview::btnAboutClick() {
  if (TLXPrintBaseComponent* report = Report()) report->About();
}

// The lens window is built on the first click: a tool window kept on top, 250 by 150, with its
// corner 20 pixels inside the page area's bottom right, and a slider from 1 to 10 starting at 2.
// Each click then toggles it, and the button follows its visibility.
void TfrmLXPreview::btnLensClick() {
  if (!frmLens) {
    frmLens = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    frmLens->setObjectName(QStringLiteral("frmLens"));
    frmLens->setWindowTitle(GetString(LangShift, 1818));
    frmLens->resize(250, 150);
    const QPoint corner = LXRPreview->geometry().bottomRight();
    frmLens->move(mapToGlobal(corner - QPoint(250 + 20, 150 + 20)));
    auto* layout = new QVBoxLayout(frmLens);
    layout->setContentsMargins(0, 0, 0, 0);
    LensTrackBar = new QSlider(Qt::Horizontal, frmLens);
    LensTrackBar->setObjectName(QStringLiteral("LensTrackBar"));
    LensTrackBar->setRange(1, 10);
    LensTrackBar->setTickInterval(1);
    LensTrackBar->setTickPosition(QSlider::TicksBelow);
    LensTrackBar->setValue(2);
    LensLabel = new QLabel(frmLens);
    LensLabel->setAlignment(Qt::AlignCenter);
    LensPaintBox = new QWidget(frmLens);
    LensPaintBox->setObjectName(QStringLiteral("LensPaintBox"));
    // Painted by this window's eventFilter from tmpBitmap.
    LensPaintBox->installEventFilter(this);
    layout->addWidget(LensTrackBar);
    layout->addWidget(LensLabel);
    layout->addWidget(LensPaintBox, 1);
    QObject::connect(LensTrackBar, &QSlider::valueChanged, this, [this] { LensTracking(); });
    LensTracking();
  }
  frmLens->setVisible(!frmLens->isVisible());
  btnLens->setChecked(frmLens->isVisible());
}

// Shows the slider value times 100 as a percentage: a value of 2 shows string 1805, a space and
// "200%".
void TfrmLXPreview::LensTracking() {
  LensLabel->setText(GetString(LangShift, 1805) + QLatin1Char(' ') +
                     QString::number(LensTrackBar->value() * 100) + QLatin1Char('%'));
}

// Does nothing while the lens is hidden. k is the slider's magnification divided by the page's
// zoom, with a minimum of 1: slider 2 at zoom 100 gives 2, and at zoom 400 gives 0, which becomes
// 1. With a paint box of 240 by 100 and k 2, a 120 by 50 area around the point is taken, pushed
// inside the page box, grabbed and scaled to the box's size.
void TfrmLXPreview::LXRPreviewMouseMove(int X, int Y) {
  if (!frmLens || !frmLens->isVisible()) return;
  int k = LensTrackBar->value() * 100 / qMax(1, LXRPreview->Zoom());
  if (k == 0) k = 1;
  const QSize lens = LensPaintBox->size();
  const int w = lens.width() / k, h = lens.height() / k;
  // The point in the paint box's pixels, the source kept inside what is shown.
  const QPoint at = LXRPreview->pbPage->mapFrom(LXRPreview, QPoint(X, Y));
  QRect source(at.x() - w / 2, at.y() - h / 2, w, h);
  const QSize shown = LXRPreview->pbPage->size();
  // Right and bottom are checked before left and top, so a source larger than the page box ends
  // with its left and top at 0.
  if (source.right() >= shown.width()) source.moveRight(shown.width() - 1);
  if (source.bottom() >= shown.height()) source.moveBottom(shown.height() - 1);
  if (source.left() < 0) source.moveLeft(0);
  if (source.top() < 0) source.moveTop(0);
  tmpBitmap = LXRPreview->pbPage->grab(source).toImage().scaled(lens);
  LensPaintBox->update();
}

bool TfrmLXPreview::eventFilter(QObject* watched, QEvent* event) {
  // The paint box has no paint code of its own; the last grabbed picture is drawn and the event
  // stops here.
  if (watched == LensPaintBox && event->type() == QEvent::Paint) {
    QPainter painter(LensPaintBox);
    painter.drawImage(0, 0, tmpBitmap);
    return true;
  }
  if (watched == LXRPreview && event->type() == QEvent::Resize && FFitOnResize) {
    // Until a zoom is chosen, the page keeps fitting the width the window is given.
    FRefitting = true;
    LXRPreview->SetZoom(LXRPreview->GetZoomFitToWidth());
    FRefitting = false;
    // Returns false so the page area still handles the resize itself.
    return false;
  }
  if (watched == LXRPreview->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    QScrollBar* bar = LXRPreview->verticalScrollBar();
    // One notch is 120 units of angleDelta: 240 counts as two notches, and anything smaller counts
    // as one. Each notch scrolls three single steps, upward for a positive delta. Returning true
    // keeps the viewport from handling the wheel itself.
    const int notches = qMax(1, qAbs(wheel->angleDelta().y()) / 120);
    const int step = 3 * bar->singleStep() * notches;
    bar->setValue(bar->value() + (wheel->angleDelta().y() > 0 ? -step : step));
    return true;
  }
  // Keys of child widgets go through keyPressEvent, and only accepted ones stop here, so the page
  // edit still receives the keys the window does not use.
  if (event->type() == QEvent::KeyPress && watched != this) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return event->isAccepted();
  }
  return TLXForm::eventFilter(watched, event);
}

// The event is accepted at the start and each handled key returns. Anything that reaches the end
// is ignored again, so it passes to the child or the parent.
void TfrmLXPreview::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  event->accept();
  switch (event->key()) {
    case Qt::Key_Escape:
      if (!FIsEmbeddedForm) close();
      return;
    case Qt::Key_PageUp:
      SetNumPage(2);
      return;
    case Qt::Key_PageDown:
      SetNumPage(3);
      return;
    case Qt::Key_End:
      SetNumPage(4);
      return;
    case Qt::Key_Home:
      SetNumPage(1);
      return;
    // Left and Right are accepted and do nothing, so the filter keeps them from the child that had
    // focus.
    case Qt::Key_Left:
    case Qt::Key_Right:
      return;
    case Qt::Key_A:
      if (ctrl) {
        RunClick(&TfrmLXPreview::btnAboutClick);
        return;
      }
      break;
    case Qt::Key_O:
      if (ctrl) {
        RunClick(&TfrmLXPreview::btnOpenFromFileClick);
        return;
      }
      break;
    case Qt::Key_P:
      if (ctrl) {
        RunClick(&TfrmLXPreview::btnPrintClick);
        return;
      }
      break;
    case Qt::Key_S:
      if (ctrl) {
        RunClick(&TfrmLXPreview::btnSaveToFileClick);
        return;
      }
      break;
    // Enter in the page edit applies the typed page at once; elsewhere it passes on.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (focusWidget() == edNumPage) {
        edNumPageExit();
        return;
      }
      break;
    default:
      break;
  }
  event->ignore();
}

}  // namespace lxr
