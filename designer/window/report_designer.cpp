#include "designer/window/report_designer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QToolButton>

#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/page_view.h"
#include "designer/pageview/popup_menu.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/designer_icons.h"
#include "designer/window/designer_actions.h"
#include "designer/window/designer_layout.h"
#include "designer/window/designer_status_line.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/core/file_save.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"
#include "platform/ui/captions.h"

namespace lxr {

namespace {

constexpr int kElementsWidth = 32;
constexpr int kStatusHeight = 20;
constexpr int kPaletteTop = 64;
constexpr int kPaletteStep = 24;

QLabel* StatusPanel(QWidget* parent, const char* name, int width) {
  auto* panel = CreateControl<QLabel>(parent, name, 0, 1, width, kStatusHeight - 2);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setIndent(3);
  return panel;
}

// The window names the template it edits before the product: "orders.lxr - LXReport ...".
void ShowCaption(QWidget* Window, const TLXReport& Report) {
  const QString name = QFileInfo(Report.FileName()).fileName();
  Window->setWindowTitle(name.isEmpty() ? Report.ProductVersion()
                                        : name + QStringLiteral(" - ") + Report.ProductVersion());
}

}  // namespace

TfrmReportDesigner::TfrmReportDesigner(TLXRDesigner* Designer, QWidget* parent)
    : TLXForm(parent, Qt::Window), FLXRDesigner(Designer) {
  setObjectName(QStringLiteral("frmReportDesigner"));
  setWindowIcon(LXRBuiltInIcon("lxreport.xpm"));
  setWindowTitle(QStringLiteral("Report designer"));
  // Opens maximised: on the screen's whole working area even where no window manager maximises.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  else
    resize(1024, 700);
  setWindowState(Qt::WindowMaximized);

  CreateToolbars();

  FUi.pnlElements = new QFrame(this);
  FUi.pnlElements->setObjectName(QStringLiteral("pnlElements"));
  FUi.pnlElements->setFrameStyle(QFrame::Panel | QFrame::Raised);
  FUi.pbGrabberElement =
      new TToolbarGrabber(FUi.pnlElements, "pbGrabberElement", 3, 2, 25, 10, false);
  FUi.btnArrow = CreateControl<QToolButton>(FUi.pnlElements, "btnArrow", 4, 16, 24, 24);
  FUi.btnBand = CreateControl<QToolButton>(FUi.pnlElements, "btnBand", 4, 40, 24, 24);
  for (QToolButton* b : {FUi.btnArrow, FUi.btnBand}) {
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(DesignerButtonIcon(b->objectName()));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
  }
  FUi.btnArrow->setCheckable(true);
  FUi.btnArrow->setChecked(true);
  FUi.btnArrow->setProperty("Tag", 0);
  FUi.btnArrow->setProperty("GroupIndex", 1);
  FPaletteGroup = new QButtonGroup(FUi.pnlElements);
  FPaletteGroup->addButton(FUi.btnArrow);
  QObject::connect(FUi.btnArrow, &QToolButton::clicked, this, [this] { SetPaletteTool(0); });

  CreateStatusBar();

  FUi.ScrollBox = new TDesignerPageView(Designer, this);
  // The page view, the tool windows and the tool bars follow every change of the report.
  WireViews();
  // A new report or another template renames the window.
  FDocument->Subscribe([this](TDesignChange Kind, TObject*) {
    if (Kind == TDesignChange::Structure && FInitialized && Report()) ShowCaption(this, *Report());
  });
  // The page view's editor carries out the editing handlers.
  FEditor = new TPageEditor(*FUi.ScrollBox, *FDocument);
  FActions = std::make_unique<TDesignerActions>(*this, *FDocument, *FUi.ScrollBox, *FEditor);
  FActions->OnInserted = [this] { Perform(WM_INSERTEDCONTROL, 0, 0); };
  FOldOnHint = FUi.ScrollBox->OnHint;
  FUi.ScrollBox->OnHint = [this](const QString& hint) {
    if (FOldOnHint) FOldOnHint(hint);
    DisplayHint(hint);
  };
  QObject::connect(FUi.btnClose, &QToolButton::clicked, this, [this] { close(); });
  QObject::connect(FUi.btnLXRObjectInspector, &QToolButton::clicked, this, [this] {
    RunGuarded(this, [this] { btnLXRObjectInspectorClick(FUi.btnLXRObjectInspector); });
  });
  QObject::connect(FUi.btnSaveToFile, &QToolButton::clicked, this,
                   [this] { RunGuarded(this, [this] { btnSaveToFileClick(); }); });
  FUi.ScrollBox->OnFormMessage = [this](int Msg, int WParam, int LParam) {
    return Perform(Msg, WParam, LParam);
  };
  FUi.ScrollBox->OnBandResized = [this](TLXRBand* Band) {
    const TDesignerDocument::TScope scope(*FDocument);
    FDocument->Changed(TDesignChange::Geometry, Band);
  };
  QObject::connect(FUi.btnLXRExplorer, &QToolButton::clicked, this,
                   [this] { RunGuarded(this, [this] { btnLXRExplorerClick(); }); });
  // Selecting, moving, resizing, inserting and dropping in the page view, and the keys.
  WireEditing();
  // The tool bars' commands, the band button and the bars' change handlers.
  FActions->WireCommands();
  // The context menu of bands and objects.
  WirePopupMenu();

  // The status line shows each control's hint while the mouse is over it.
  for (QWidget* child : findChildren<QWidget*>()) child->setMouseTracking(true);
  pnlAlignResize();
}

TfrmReportDesigner::~TfrmReportDesigner() {
  // No key reaches a window half gone.
  delete FKeyPreview;
  FKeyPreview = nullptr;
  // The tool windows go first: they must not tell a window half gone that they were hidden.
  delete FUi.frmLXRExplorer;
  FUi.frmLXRExplorer = nullptr;
  delete FUi.frmLXROI;
  FUi.frmLXROI = nullptr;
  FUi.ScrollBox->OnFormMessage = nullptr;
  FUi.ScrollBox->OnBandsRebuilt = nullptr;
  FUi.ScrollBox->OnBandResized = nullptr;
  // The report keeps its bands and objects: they leave the page view unparented.
  FUi.ScrollBox->DetachAll();
  FUi.ScrollBox->OnHint = FOldOnHint;
}

TLXReport* TfrmReportDesigner::Report() const {
  return FLXRDesigner ? FLXRDesigner->Report() : nullptr;
}

std::vector<QWidget*> TfrmReportDesigner::MovableBars() const {
  return {FUi.pnlMode, FUi.pnlFont, FUi.pnlFrame, FUi.pnlAlign};
}

void TfrmReportDesigner::CreateStatusBar() {
  FUi.pnlStatusBar = new QLabel(this);
  FUi.pnlStatusBar->setObjectName(QStringLiteral("pnlStatusBar"));
  FUi.pnlStatusBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
  FUi.pnlStatusBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FUi.pnlStatusBar->setIndent(4);
  FUi.pnlControl = StatusPanel(FUi.pnlStatusBar, "pnlControl", 150);
  FUi.pnlMousePos = StatusPanel(FUi.pnlStatusBar, "pnlMousePos", 100);
  FUi.pnlLogo = CreateControl<QFrame>(FUi.pnlStatusBar, "pnlLogo", 0, 1, 180, kStatusHeight - 2);
  FUi.pnlLogo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FUi.imgLogo = CreateControl<QLabel>(FUi.pnlLogo, "imgLogo", 2, 1, 16, 16);
  FUi.imgLogo->setPixmap(DesignerLogo());
  FUi.imgLogo->setScaledContents(true);
  QFont bold = font();
  bold.setBold(true);
  FUi.lblLogo1 = CreateControl<QLabel>(FUi.pnlLogo, "lblLogo1", 21, 2, 156, 14);
  FUi.lblLogo2 = CreateControl<QLabel>(FUi.pnlLogo, "lblLogo2", 22, 3, 156, 14);
  for (QLabel* label : {FUi.lblLogo1, FUi.lblLogo2}) {
    label->setFont(bold);
    label->setAttribute(Qt::WA_TranslucentBackground);
  }
  // White under green, one pixel apart: a lit edge.
  FUi.lblLogo1->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
  FUi.lblLogo2->setStyleSheet(QStringLiteral("color: #008000; background: transparent;"));
  FUi.lblLogo2->raise();
}

void TfrmReportDesigner::CreatePalette() {
  const std::vector<TLXRRegisterControl>* controls = LXRControls();
  if (!controls) return;
  const int shift = Report() ? Report()->GetLanguageShift() : LangShift;
  const bool flat = FLXRDesigner ? FLXRDesigner->Options()->Flat() : true;
  for (size_t i = 0; i < controls->size(); ++i) {
    const TLXRRegisterControl& entry = (*controls)[i];
    auto* b =
        CreateControl<QToolButton>(FUi.pnlElements, entry.ControlClassName.toLatin1().constData(),
                                   4, kPaletteTop + kPaletteStep * int(i), 24, 24);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(PaletteGlyph(entry.ControlClassName));
    b->setIconSize(QSize(16, 16));
    b->setCheckable(true);
    b->setAutoRaise(flat);
    b->setMouseTracking(true);
    const int tag = int(i) + 2;
    b->setProperty("Tag", tag);
    b->setProperty("GroupIndex", 1);
    const QString hint = entry.HintIndex >= 1 ? GetString(shift, entry.HintIndex) : entry.Hint;
    b->setToolTip(hint);
    b->setStatusTip(LongHint(hint));
    FPaletteGroup->addButton(b);
    QObject::connect(b, &QToolButton::clicked, this, [this, tag] { SetPaletteTool(tag); });
    b->show();
    FPaletteButtons << b;
  }
}

void TfrmReportDesigner::SetPaletteTool(int Tag) {
  if (FLXRDesigner) FLXRDesigner->Options()->curPalette = Tag;
  FActions->ShowPaletteCursor(Tag);
  // Back to the arrow after an insertion: the palette shows it.
  if (Tag == 0) FUi.btnArrow->setChecked(true);
}

void TfrmReportDesigner::FillStringsFromRes() {
  TLXReport* report = Report();
  const int shift = report ? report->GetLanguageShift() : LangShift;
  LangShift = shift;
  if (report) {
    ShowCaption(this, *report);
    FUi.lblLogo1->setText(report->ProductVersion());
  }
  FUi.lblLogo2->setText(FUi.lblLogo1->text());
  FillCaptions(this, shift,
               {{"btnNewReport", 1851, cpToolTip},
                {"btnWizardReport", 1852, cpToolTip},
                {"btnOpenReport", 1853, cpToolTip},
                {"btnSaveToFile", 1854, cpToolTip},
                {"btnPrint", 1855, cpToolTip},
                {"btnPreview", 1856, cpToolTip},
                {"btnCut", 1005, cpToolTip},
                {"btnCopy", 1006, cpToolTip},
                {"btnPaste", 1007, cpToolTip},
                {"btnClear", 1008, cpToolTip},
                {"btnFront", 1001, cpToolTip},
                {"btnBack", 1002, cpToolTip},
                {"btnGroup", 1009, cpToolTip},
                {"btnUnGroup", 1010, cpToolTip},
                {"btnInvertGroup", 1011, cpToolTip},
                {"btnLayout", 1857, cpToolTip},
                {"btnReportSet", 1858, cpToolTip},
                {"btnGroups", 1859, cpToolTip},
                {"btnLXRExplorer", 1860, cpToolTip},
                {"btnLXRObjectInspector", 1863, cpToolTip},
                {"btnAbout", 1815, cpToolTip},
                {"btnClose", 1816, cpToolTip},
                {"cbFont", 1870, cpToolTip},
                {"cbFontSize", 1871, cpToolTip},
                {"btnBold", 1872, cpToolTip},
                {"btnItalic", 1873, cpToolTip},
                {"btnUnderline", 1874, cpToolTip},
                {"btnLeftJustify", 1875, cpToolTip},
                {"btnCenterJustify", 1876, cpToolTip},
                {"btnRightJustify", 1877, cpToolTip},
                {"btnBackColor", 1878, cpToolTip},
                {"btnFrameColor", 1879, cpToolTip},
                {"btnFontColor", 1880, cpToolTip},
                {"btnUpLine", 1890, cpToolTip},
                {"btnLeftLine", 1891, cpToolTip},
                {"btnDownLine", 1892, cpToolTip},
                {"btnRightLine", 1893, cpToolTip},
                {"btnTypeLine", 1894, cpToolTip},
                {"btnAlignLeft", 1900, cpToolTip},
                {"btnAlignHCenter", 1901, cpToolTip},
                {"btnAlignHWinCenter", 1902, cpToolTip},
                {"btnAlignHSpace", 1903, cpToolTip},
                {"btnAlignRight", 1904, cpToolTip},
                {"btnAlignTop", 1905, cpToolTip},
                {"btnAlignVCenter", 1906, cpToolTip},
                {"btnAlignVWinCenter", 1907, cpToolTip},
                {"btnAlignVSpace", 1908, cpToolTip},
                {"btnAlignBottom", 1909, cpToolTip},
                {"btnArrow", 1910, cpToolTip}},
               &GetString);
  // The status line shows the same texts.
  for (QWidget* child : findChildren<QWidget*>())
    if (!child->toolTip().isEmpty()) child->setStatusTip(LongHint(child->toolTip()));
}

void TfrmReportDesigner::DisplayHint(const QString& Hint) {
  FStatusLine->ShowHint(Hint);
}

void TfrmReportDesigner::UpdateFlat() {
  if (!FLXRDesigner) return;
  const bool flat = FLXRDesigner->Options()->Flat();
  // The window's own buttons: those of the bars and the palette's arrow and band buttons, not
  // the palette's class buttons nor the page view's scroll arrows.
  for (QFrame* panel : {FUi.pnlMode, FUi.pnlFont, FUi.pnlFrame, FUi.pnlAlign, FUi.pnlElements})
    for (QToolButton* b : panel->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (!FPaletteButtons.contains(b)) b->setAutoRaise(flat);
  // The colour buttons declare no meta-object of their own: findChildren cannot tell them.
  for (QWidget* w : findChildren<QWidget*>())
    if (auto* b = dynamic_cast<TLXCustomColorBtn*>(w); b && b->window() == this) b->SetFlat(flat);
}

void TfrmReportDesigner::UpdateToolbars() {
  if (!FLXRDesigner) return;
  const TLXRDToolbars bars = FLXRDesigner->Options()->Toolbars();
  FUi.pnlMode->setVisible(bars.Contains(rtStandard));
  FUi.pnlFont->setVisible(bars.Contains(rtFont));
  FUi.pnlFrame->setVisible(bars.Contains(rtFrame));
  FUi.pnlElements->setVisible(bars.Contains(rtElement));
  FUi.pnlAlign->setVisible(bars.Contains(rtAlignment));
  pnlAlignResize();
  AlignPanels();
}

void TfrmReportDesigner::ApplyColorToRuller() {
  FUi.ScrollBox->ApplyColors();
}

void TfrmReportDesigner::pnlStatusBarResize() {
  FUi.pnlLogo->move(FUi.pnlStatusBar->width() - FUi.pnlLogo->width(), FUi.pnlLogo->y());
  FUi.pnlMousePos->move(FUi.pnlLogo->x() - FUi.pnlMousePos->width() - 2, FUi.pnlMousePos->y());
  FUi.pnlControl->move(FUi.pnlMousePos->x() - FUi.pnlControl->width() - 2, FUi.pnlControl->y());
}

void TfrmReportDesigner::pnlAlignResize() {
  int height = 1;
  const QObjectList& children = FUi.pnlToolbarContainer->children();
  bool any = false;
  for (QObject* object : children) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child) continue;
    if (!any) height = 0;
    any = true;
    // Hidden while the window is not shown yet counts as visible when not hidden on purpose.
    if (child->isHidden()) continue;
    height = std::max(height, child->y() + child->height());
  }
  if (height != FUi.pnlToolbarContainer->height()) {
    FUi.pnlToolbarContainer->resize(FUi.pnlToolbarContainer->width(), height);
    AlignPanels();
  }
}

void TfrmReportDesigner::AlignPanels() {
  if (FAligning) return;
  FAligning = true;
  const int w = width(), h = height();
  const int top = FUi.pnlToolbarContainer->height();
  FUi.pnlToolbarContainer->setGeometry(0, 0, w, top);
  FUi.pnlStatusBar->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
  const int left = FUi.pnlElements->isHidden() ? 0 : kElementsWidth;
  const int middle = std::max(0, h - kStatusHeight - top);
  FUi.pnlElements->setGeometry(0, top, kElementsWidth, middle);
  FUi.ScrollBox->setGeometry(left, top, std::max(0, w - left), middle);
  pnlStatusBarResize();
  FAligning = false;
}

void TfrmReportDesigner::FormShow() {
  FUi.ScrollBox->ReCreateBands();
  // The report as first shown is the saved one: the page view's own placing of the bands is no
  // edit of the user's.
  if (FSavedText.isNull()) SetModified(false);
  // The tool windows the options ask for come once the window is mapped (event, ShowToParent).
}

int TfrmReportDesigner::Perform(int Msg, int WParam, int LParam) {
  return PerformFrom(nullptr, Msg, WParam, LParam);
}

void TfrmReportDesigner::btnLXRObjectInspectorClick(QObject* Sender) {
  if (!FUi.frmLXROI) {
    FUi.frmLXROI = new TfrmLXROI(this);
    WireInspector(*FUi.frmLXROI);
    // At the window's lower right, clear of its edges.
    FUi.frmLXROI->move(mapToGlobal(
        QPoint(width() - FUi.frmLXROI->width() - 40, height() - FUi.frmLXROI->height() - 40)));
  }
  if (FUi.frmLXROI->isVisible() && Sender == FUi.btnLXRObjectInspector) {
    FUi.frmLXROI->hide();
    return;
  }
  FUi.frmLXROI->ShowReport();
}

QString TfrmReportDesigner::BackupFileName(const QString& FileName) {
  const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > slash ? FileName.left(dot) : FileName;
  return stem + QStringLiteral(".~lxr");
}

namespace {

// Keeps the template FileName under its backup name before it is replaced. Answers why the
// template goes without a backup (empty when it has one); raises when the backup could not be
// written, and the template must then not be replaced.
QString WriteBackup(const QString& FileName) {
  const QString backupName = TfrmReportDesigner::BackupFileName(FileName);
  const QFileInfo backup(backupName);
  const auto without = [&](const QString& why) {
    return QStringLiteral("%1 was saved without a backup: %2")
        .arg(QFileInfo(FileName).fileName(), why);
  };
  // Something else in the backup's place is not the designer's to replace.
  if (backup.exists() && !backup.isFile())
    return without(QStringLiteral("'%1' is not a file").arg(backupName));
  // The backup is the designer's own: one made read-only is replaced all the same.
  const QFileDevice::Permissions permissions = backup.permissions();
  const bool readOnly = backup.exists() && !ExistingFileIsWritable(backupName);
  if (readOnly && !QFile::setPermissions(backupName, permissions | QFileDevice::WriteOwner))
    return without(QStringLiteral("'%1' is read-only").arg(backupName));
  // The template about to be replaced is kept; without its backup it is not replaced. The
  // backup is written whole before it replaces the older one, which a failed copy keeps.
  try {
    TFileStream previous(FileName, fmOpenRead);
    SaveToFileAtomically(backupName, [&previous](TStream& copy) { copy.CopyFrom(previous, 0); });
  } catch (...) {
    if (readOnly) QFile::setPermissions(backupName, permissions);
    throw;
  }
  return QString();
}

}  // namespace

bool TfrmReportDesigner::btnSaveToFileClick() {
  TLXReport* report = Report();
  if (!report) return false;
  // A value typed into the inspector and not yet committed belongs to the saved template.
  if (FUi.frmLXROI) FUi.frmLXROI->CommitPending();
  const int shift = report->GetLanguageShift();
  TFileDialogCall call;
  call.Parent = this;
  call.Title = GetString(shift, 2062);
  call.Filter = QStringLiteral("LXReport file (*.lxr)|*.lxr|") + GetString(shift, 2056);
  call.DefaultExt = QStringLiteral("lxr");
  call.FileName = report->GetFileName();
  QString name;
  if (!Dialogs().SaveFileName(call, &name)) return false;
  // Replacing goes through a new file renamed over the old one, which a folder allows whatever
  // the file's own permission says: a file the user may not write is refused here.
  if (const QString refusal = SaveTargetRefusal(name); !refusal.isEmpty())
    throw EFCreateError(refusal);
  QString withoutBackup;
  if (FLXRDesigner && FLXRDesigner->Options()->CreateBackup() && QFile::exists(name))
    withoutBackup = WriteBackup(name);
  FDocument->SaveReport(name);
  SetModified(false);
  ShowCaption(this, *report);
  if (!withoutBackup.isEmpty()) ShowMessageBox(this, withoutBackup, QString(), mbiWarning);
  return true;
}

bool TfrmReportDesigner::Modified() const {
  if (FDocument->Modified()) return true;
  TLXReport* report = Report();
  if (!report) return false;
  try {
    return ComponentToText(report) != FSavedText;
  } catch (...) {
    // What cannot be written out cannot be told from the saved template: it counts as changed.
    return true;
  }
}

void TfrmReportDesigner::SetModified(bool Value) {
  FDocument->SetModified(Value);
  if (Value) return;
  FSavedText.clear();
  TLXReport* report = Report();
  if (!report) return;
  try {
    FSavedText = ComponentToText(report);
  } catch (...) {
    // Without the saved text every comparison differs: closing asks rather than loses work.
  }
}

bool TfrmReportDesigner::QuerySaveChanges() {
  TLXReport* report = Report();
  if (!report) return true;
  // A value typed into the inspector and not yet committed is part of the work.
  if (FUi.frmLXROI) FUi.frmLXROI->CommitPending();
  if (!Modified()) return true;
  const QString name = QFileInfo(report->GetFileName()).fileName();
  switch (ShowMessageBox(this, QStringLiteral("Save changes to %1?").arg(name), QString(),
                         mbiQuestion, mbbYesNoCancel)) {
    case mrYes:
      return btnSaveToFileClick();
    case mrNo:
      return true;
    default:
      return false;
  }
}

bool TfrmReportDesigner::QueryClose() {
  if (FLXRDesigner && FLXRDesigner->ReportKeptOnClose) {
    // The report's keeper has all that was done; only a value still being typed is taken.
    if (FUi.frmLXROI) RunGuarded(FUi.frmLXROI, [this] { FUi.frmLXROI->CommitPending(); });
    return true;
  }
  bool mayClose = false;
  RunGuarded(this, [this, &mayClose] { mayClose = QuerySaveChanges(); });
  return mayClose;
}

void TfrmReportDesigner::reject() {
  if (!QueryClose()) return;
  TLXForm::reject();
}

void TfrmReportDesigner::FormActivate() {
  if (FInitialized) return;
  FInitialized = true;
  FillStringsFromRes();
  if (TLXReport* report = Report()) report->SetReportState(rsDesign);
  pnlStatusBarResize();
  CreatePalette();
}

void TfrmReportDesigner::SaveLayout() {
  if (!FLXRDesigner) return;
  // The tool windows open next time as the user left them; a window never shown leaves the
  // options as they are. (Closing the window hides them with it, not on purpose.)
  if (FInitialized) {
    FLXRDesigner->Options()->SetShowExplorer(FUi.frmLXRExplorer && !FUi.frmLXRExplorer->isHidden());
    FLXRDesigner->Options()->SetShowInspector(FUi.frmLXROI && !FUi.frmLXROI->isHidden());
  }
  const QString version = Report() ? Report()->ProductVersion() : QString();
  SaveDesignerLayout(*FLXRDesigner->Options(), version, MovableBars());
}

void TfrmReportDesigner::LoadLayout() {
  if (!FLXRDesigner) return;
  // What cannot be read keeps its default; the user hears which values those were.
  const QStringList problems = LoadDesignerLayout(*FLXRDesigner->Options(), MovableBars());
  KeepBarsReachable();
  if (!problems.isEmpty())
    ShowMessageBox(this, problems.join(QLatin1Char('\n')), QString(), mbiWarning);
  pnlAlignResize();
}

void TfrmReportDesigner::KeepBarsReachable() {
  // The settings file may come from a larger screen or be edited by hand: a bar stays on this
  // screen, in the container's first rows, no higher than a row and no narrower than its grip.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  for (QWidget* bar : MovableBars()) {
    const QRect r = bar->geometry();
    const int w = std::clamp(r.width(), 20, std::max(20, screenWidth));
    const int h = std::clamp(r.height(), 10, TfrmReportDesigner::kBarHeight);
    const int x = std::clamp(r.x(), 0, std::max(0, screenWidth - w));
    const int y = std::clamp(r.y(), 0, kMaxBarTop);
    if (QRect(x, y, w, h) != r) bar->setGeometry(x, y, w, h);
  }
}

bool TfrmReportDesigner::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    DisplayHint(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  if (e->type() == QEvent::ShowToParent && FLXRDesigner) {
    const bool handled = TLXForm::event(e);
    // After the window's own mapping, not in FormShow before it: a window manager keeps a tool
    // window above its owner only when the owner was there before it. The explorer's button
    // hides a shown explorer; showing the window again keeps it shown.
    RunGuarded(this, [this] {
      if (FLXRDesigner->Options()->ShowExplorer() &&
          !(FUi.frmLXRExplorer && FUi.frmLXRExplorer->isVisible()))
        btnLXRExplorerClick();
      if (FLXRDesigner->Options()->ShowInspector()) btnLXRObjectInspectorClick(nullptr);
    });
    return handled;
  }
  if (e->type() == QEvent::WindowActivate) {
    const bool handled = TLXForm::event(e);
    RunGuarded(this, [this] { FormActivate(); });
    return handled;
  }
  return TLXForm::event(e);
}

void TfrmReportDesigner::showEvent(QShowEvent* e) {
  TLXForm::showEvent(e);
  if (e->spontaneous()) return;
  AlignPanels();
  RunGuarded(this, [this] {
    FormShow();
    // A window the window system never activates (no window manager) still gets its texts.
    FormActivate();
  });
}

void TfrmReportDesigner::resizeEvent(QResizeEvent* e) {
  TLXForm::resizeEvent(e);
  AlignPanels();
}

void TfrmReportDesigner::keyPressEvent(QKeyEvent* e) {
  // The window's own keys were taken before the focused control saw them (PreviewKey); what
  // comes here is what it left, and Escape never closes the window.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  TLXForm::keyPressEvent(e);
}

bool TfrmReportDesigner::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (watched->parent() == FUi.pnlToolbarContainer) pnlAlignResize();
      break;
    default:
      break;
  }
  return TLXForm::eventFilter(watched, e);
}

// --- The context menu of bands and objects

void TfrmReportDesigner::WirePopupMenu() {
  FUi.pmLXRControl = new TLXRPopupMenu(this);
  FUi.pmLXRControl->InitItems();
  FUi.pmLXRControl->OnClipboard = [this](int WParam, TLXRBand* Band) {
    Perform(WM_CLIPBOARD, WParam, Band ? Band->GetBandIndex() : -1);
  };
  FUi.pmLXRControl->OnChanged = [this](TDesignChange Kind, TObject* Object) {
    const TDesignerDocument::TScope scope(*FDocument);
    FDocument->Changed(Kind, Object);
  };
  FUi.pmLXRControl->FollowDocument(*FDocument);
  FUi.ScrollBox->PopupMenu = [this](TLXRControl* Sender, QPoint GlobalPos) {
    const int shift = Report() ? Report()->GetLanguageShift() : LangShift;
    FUi.pmLXRControl->FillStringsFromRes(shift);
    FUi.pmLXRControl->SetPopupComponent(Sender);
    FUi.pmLXRControl->Popup(GlobalPos);
  };
  // A new report, template or wizard layout: no later click acts on what the menu was opened on.
  // Every rebuild of the page view refills a shown inspector, whatever asked for the rebuild.
  FUi.ScrollBox->OnBandsRebuilt = [this] {
    FUi.pmLXRControl->SetPopupComponent(nullptr);
    if (FUi.frmLXROI) FUi.frmLXROI->FollowRebuild();
  };
}

bool TfrmReportDesigner::RunPopupShortcut(int Tag) {
  TLXReport* report = Report();
  if (!report) return false;
  TLXRControl* target = report->GetFirstSelected();
  if (!target)
    for (TLXRBand* band : report->Bands())
      if (band->Selected()) {
        target = band;
        break;
      }
  const bool needsTarget = Tag != ptSelectAll && Tag != ptUnselectAll && Tag != ptInvertSelection;
  if (needsTarget && !target) return false;
  FUi.pmLXRControl->LangShift = report->GetLanguageShift();
  FUi.pmLXRControl->ExecuteItem(Tag, target, report);
  return true;
}

}  // namespace lxr
