/*
 * Builds and runs a print/export setup dialog. It has two panels in the same place above a shared
 * page-range group, and only one panel shows at a time. The constructor lays out and wires the
 * controls, then FormCreate saves the global printer's index and state, and SetFace shows the
 * printer panel. Picking a printer entry switches the global printer at once, so after Execute the
 * saved state is put back unless the dialog ended with OK or printing is under way.
 * FFillingPrinters keeps the code's own combo selections from switching printers. Changing the
 * export format rewrites the file name's extension, and GetPageChoice turns the range options into
 * page numbers.
 */
#include "engine/ui/print_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "engine/texts.h"
#include "engine/ui/widget_utils.h"
#include "engine/utils.h"
#include "platform/core/strings.h"
#include "platform/ui/captions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/owner_draw_delegate.h"

namespace lxr {

namespace {

// Text numbers passed with LangShift to GetString. The captions, title, prompt and file dialog
// texts are all looked up by them.
constexpr int kPrintCaptionId = 2150;
constexpr int kExportCaptionId = 2151;
constexpr int kPropertyId = 2152;
constexpr int kCopiesId = 2153;
constexpr int kCollateId = 2154;
constexpr int kPageRangeId = 2155;
constexpr int kAllPagesId = 2156;
constexpr int kCurrentPageId = 2157;
constexpr int kEvenId = 2158;
constexpr int kOddId = 2159;
constexpr int kRangeId = 2160;
constexpr int kPromptId = 2161;
constexpr int kSaveAsId = 2162;
constexpr int kSeparateId = 2163;
constexpr int kPreparedReportId = 2164;
constexpr int kFileId = 1202;
constexpr int kOkId = 1103;
constexpr int kCancelId = 1104;
constexpr int kSaveTitleId = 2055;
constexpr int kAllFilesId = 2056;

// The left edge of an entry's text in both owner-drawn lists. It clears the printer picture drawn
// at +2 and 18 pixels wide (ending at 20), and the format icon drawn at +3 and 16 wide.
constexpr int kTextLeft = 24;

// Plain text keeps a caption from being read as rich text. Top alignment is always added to the
// horizontal alignment given.
QLabel* CreateLabel(QWidget* parent, const char* name, int x, int y, int w, int h,
                    Qt::Alignment align) {
  auto* label = CreateControl<QLabel>(parent, name, x, y, w, h);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(align | Qt::AlignTop);
  return label;
}

// Both faces come from this call with the same geometry, so the printer and export panels lie
// exactly over each other and SetFace only toggles their visibility.
QFrame* CreatePanel(QWidget* parent, const char* name) {
  auto* panel = CreateControl<QFrame>(parent, name, 8, 8, 370, 85);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

// Paints the entry background from the owner's palette and sets the pen for the text the caller
// draws next. Highlight colours are used when the entry is selected.
void FillItem(QPainter* painter, const QWidget* owner, const QRect& rect, bool selected) {
  const QPalette& palette = owner->palette();
  painter->fillRect(rect, selected ? palette.highlight() : palette.base());
  painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
}

}  // namespace

// Fires only for a left-button release inside the panel, so pressing and then dragging off cancels
// the click. Nothing happens while OnClick is unset.
void TLXClickPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

// Drawn anew on each call; FormCreate's icon and cbPrinterNameDrawItem both call it.
QPixmap PrinterEntryPicture() {
  QPixmap picture(18, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  // Paper in the feeder, the body, the sheet coming out.
  p.fillRect(5, 1, 8, 5, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(5, 1, 7, 5);
  p.fillRect(1, 6, 16, 6, QColor(128, 128, 128));
  p.drawRect(1, 6, 15, 6);
  p.fillRect(13, 8, 2, 1, QColor(0, 255, 0));
  p.fillRect(4, 12, 10, 3, Qt::white);
  p.drawRect(4, 12, 9, 3);
  return picture;
}

QPixmap PreparedReportPicture() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  // A sheet with a folded corner and lines of text.
  p.fillRect(2, 0, 12, 16, QColor(255, 255, 224));
  p.setPen(Qt::black);
  p.drawPolyline(QPolygon({QPoint(10, 0), QPoint(2, 0), QPoint(2, 15), QPoint(13, 15),
                           QPoint(13, 3), QPoint(10, 0), QPoint(10, 3), QPoint(13, 3)}));
  p.setPen(QColor(0, 0, 128));
  for (int y = 5; y <= 12; y += 2) p.drawLine(4, y, 11, y);
  return picture;
}

// Only '/' separates folders. "a.b/REPORT" with ".PDF": the slash is at 3 and the dot at 1, so
// ".PDF" is appended, giving "a.b/REPORT.PDF". "a/b.txt" becomes "a/b.PDF". With no dot, -1 is not
// above the slash index, so Ext is appended.
QString ChangeFileExt(const QString& Name, const QString& Ext) {
  const qsizetype slash = Name.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
  if (dot > slash) return Name.left(dot) + Ext;
  return Name + Ext;
}

TfrmPrintSetup::TfrmPrintSetup(QWidget* parent)
    : TLXForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPrintSetup"));
  setWindowTitle(QStringLiteral("Print/Export setup"));
  SetClientSize(476, 266);

  bvlButtons = CreateControl<QFrame>(this, "bvlButtons", 385, 4, 10, 260);
  bvlButtons->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  imgLRP = CreateControl<QLabel>(this, "imgLRP", 408, 80, 16, 16);
  imgLRP->setPixmap(PreparedReportPicture());
  imgLRP->hide();

  // The export face.
  pnlExport = CreatePanel(this, "pnlExport");
  lblExportType = CreateLabel(pnlExport, "lblExportType", 3, 12, 70, 13, Qt::AlignRight);
  cbExportType = CreateControl<QComboBox>(pnlExport, "cbExportType", 75, 8, 285, 24);
  cbExportType->setIconSize(QSize(18, 16));
  // Entries are painted by cbExportTypeDrawItem through the delegate instead of the combo's
  // default drawing.
  cbExportType->setItemDelegate(new TOwnerDrawDelegate(
      cbExportType, 18,
      [this](QPainter& p, int i, const QRect& r, bool s) { cbExportTypeDrawItem(&p, i, r, s); }));
  lblFileName = CreateLabel(pnlExport, "lblFileName", 3, 40, 70, 13, Qt::AlignRight);
  edFileName = CreateControl<QLineEdit>(pnlExport, "edFileName", 75, 36, 285, 21);
  // Starts without an extension; cbExportTypeChange adds the chosen format's extension.
  edFileName->setText(QStringLiteral("REPORT"));
  lblFileName->setBuddy(edFileName);
  // Over the right end of the file-name field.
  pnlFileName = CreateControl<TLXClickPanel>(pnlExport, "pnlFileName", 340, 38, 19, 17);
  pnlFileName->setText(QStringLiteral("..."));
  pnlFileName->setAlignment(Qt::AlignCenter);
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(13);
  pnlFileName->setFont(bold);
  pnlFileName->setAutoFillBackground(true);
  pnlFileName->setCursor(Qt::PointingHandCursor);
  pnlFileName->OnClick = [this] { pnlFileNameClick(); };
  cbSeparateFile = CreateControl<QCheckBox>(pnlExport, "cbSeparateFile", 24, 62, 241, 17);
  // Stays disabled until cbExportTypeChange runs with a valid entry.
  cbSeparateFile->setEnabled(false);

  // The printing face, in the same place.
  pnlPrinter = CreatePanel(this, "pnlPrinter");
  cbPrinterName = CreateControl<QComboBox>(pnlPrinter, "cbPrinterName", 8, 8, 257, 22);
  cbPrinterName->setIconSize(QSize(18, 16));
  cbPrinterName->setItemDelegate(new TOwnerDrawDelegate(
      cbPrinterName, 16,
      [this](QPainter& p, int i, const QRect& r, bool s) { cbPrinterNameDrawItem(&p, i, r, s); }));
  btnPrinter = CreateControl<QPushButton>(pnlPrinter, "btnPrinter", 190, 34, 75, 25);
  lblCopy = CreateLabel(pnlPrinter, "lblCopy", 8, 41, 50, 13, Qt::AlignRight);
  edCopy = CreateControl<QLineEdit>(pnlPrinter, "edCopy", 64, 38, 40, 21);
  edCopy->setText(QStringLiteral("1"));
  // Allows as many characters as kMaxCopies has digits. Copies still clamps, since a number of the
  // same length can be larger.
  edCopy->setMaxLength(int(QString::number(kMaxCopies).size()));
  lblCopy->setBuddy(edCopy);
  cbCollate = CreateControl<QCheckBox>(pnlPrinter, "cbCollate", 24, 62, 97, 17);
  imgPrinter = CreateControl<QLabel>(pnlPrinter, "imgPrinter", 248, 64, 18, 16);
  imgPrinter->setPixmap(PrinterEntryPicture());
  imgPrinter->hide();

  // The page range, shared.
  gbPageRange = CreateControl<QGroupBox>(this, "gbPageRange", 8, 100, 370, 164);
  rbAll = CreateControl<QRadioButton>(gbPageRange, "rbAll", 8, 16, 113, 17);
  rbAll->setChecked(true);
  rbCurrent = CreateControl<QRadioButton>(gbPageRange, "rbCurrent", 8, 34, 113, 17);
  rbEven = CreateControl<QRadioButton>(gbPageRange, "rbEven", 8, 53, 113, 17);
  rbOdd = CreateControl<QRadioButton>(gbPageRange, "rbOdd", 8, 73, 113, 17);
  rbRange = CreateControl<QRadioButton>(gbPageRange, "rbRange", 8, 93, 73, 17);
  edPages = CreateControl<QLineEdit>(gbPageRange, "edPages", 82, 91, 279, 21);
  lblPrompt = CreateLabel(gbPageRange, "lblPrompt", 8, 120, 355, 40, Qt::AlignLeft);
  lblPrompt->setWordWrap(true);

  btnOk = CreateControl<QPushButton>(this, "btnOk", 395, 16, 75, 25);
  btnOk->setDefault(true);
  SetModalResult(btnOk, mrOk);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 395, 47, 75, 25);
  SetModalResult(btnCancel, mrCancel);

  connect(btnPrinter, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { btnPrinterClick(); }); });
  connect(rbRange, &QRadioButton::clicked, this, [this] { rbRangeClick(); });
  // Clicking the field checks rbRange. The textEdited connection below only covers typing, not
  // clicks or setText.
  edPages->installEventFilter(this);
  // Typing a range means the range.
  connect(edPages, &QLineEdit::textEdited, this, [this] { edPagesClick(); });
  connect(cbExportType, &QComboBox::currentIndexChanged, this, [this] { cbExportTypeChange(); });
  // Choosing a printer talks to the printing system, which may refuse.
  connect(cbPrinterName, &QComboBox::currentIndexChanged, this,
          [this] { RunGuarded(this, [this] { cbPrinterNameChange(); }); });

  // Runs after cbPrinterName's signal is connected. FFillingPrinters set inside keeps the initial
  // selection from calling SetPrinterIndex.
  FormCreate();
  // Also fills every caption through FillStringsFromRes, so the constructor makes no separate
  // call.
  SetFace(psfPrinter);
  CenterOnScreen();
}

TfrmPrintSetup::~TfrmPrintSetup() = default;

void TfrmPrintSetup::FormCreate() {
  ApplyEditStyle(edCopy);
  TPrinter* printer = Printer();
  // Index and state are kept for FormDeactivate, which restores them when the dialog is left
  // without OK.
  intPrinter = printer->PrinterIndex();
  FPrinterState = printer->SaveState();
  FFillingPrinters = true;
  cbPrinterName->clear();
  const QIcon icon(PrinterEntryPicture());
  for (const QString& name : printer->Printers()) cbPrinterName->addItem(icon, name);
  cbPrinterName->setCurrentIndex(intPrinter);
  FFillingPrinters = false;
}

void TfrmPrintSetup::SetFace(TPrintSetupFace Face) {
  pnlPrinter->setVisible(Face == psfPrinter);
  pnlExport->setVisible(Face == psfExport);
  // Must come after the visibility change, because the title chosen inside depends on Face().
  FillStringsFromRes();
}

TPrintSetupFace TfrmPrintSetup::Face() const {
  // Uses isHidden rather than isVisible, so the answer is right even before the dialog itself is
  // shown.
  return pnlPrinter->isHidden() ? psfExport : psfPrinter;
}

void TfrmPrintSetup::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"btnPrinter", kPropertyId},
                {"lblCopy", kCopiesId},
                {"cbCollate", kCollateId},
                {"gbPageRange", kPageRangeId},
                {"rbAll", kAllPagesId},
                {"rbCurrent", kCurrentPageId},
                {"rbEven", kEvenId},
                {"rbOdd", kOddId},
                {"rbRange", kRangeId},
                {"lblExportType", kSaveAsId},
                {"cbSeparateFile", kSeparateId},
                {"btnOk", kOkId},
                {"btnCancel", kCancelId}},
               GetString);
  setWindowTitle(GetString(LangShift, Face() == psfPrinter ? kPrintCaptionId : kExportCaptionId));
  // A label breaks its lines at a line feed.
  lblPrompt->setText(
      GetString(LangShift, kPromptId).replace(QLatin1String("%s"), QStringLiteral("\n")));
  lblFileName->setText(GetString(LangShift, kFileId) + QLatin1Char(':'));
  // Entry 0 exists only after SetExportFormats, and its text follows the current language.
  if (cbExportType->count() > 0)
    cbExportType->setItemText(0, GetString(LangShift, kPreparedReportId));
}

void TfrmPrintSetup::SetExportFormats(const QList<TExportFormat>& Formats) {
  FFormats = Formats;
  // Emptied so the next FormActivate collects icons from the new formats.
  imgExportTypes.clear();
  // Clearing and refilling would otherwise fire currentIndexChanged for each step. The single
  // direct call below does the extension update once.
  const QSignalBlocker block(cbExportType);
  cbExportType->clear();
  cbExportType->addItem(QIcon(PreparedReportPicture()), GetString(LangShift, kPreparedReportId));
  for (const TExportFormat& f : FFormats) cbExportType->addItem(f.Icon, f.Description);
  cbExportType->setCurrentIndex(0);
  cbExportTypeChange();
}

int TfrmPrintSetup::ExportFormatIndex() const {
  return cbExportType->currentIndex();
}

void TfrmPrintSetup::SetFileName(const QString& Name) {
  edFileName->setText(Name);
  // Name takes the current format's extension. With a "PDF" format chosen, "out.txt" becomes
  // "out.PDF"; a format with an empty extension leaves Name as given.
  cbExportTypeChange();
}

QString TfrmPrintSetup::FileName() const {
  return edFileName->text();
}

bool TfrmPrintSetup::SeparateFiles() const {
  return cbSeparateFile->isChecked();
}

void TfrmPrintSetup::SelectPrinter(const QString& Name, int Index) {
  const QStringList& names = Printer()->Printers();
  // A non-empty Name that is not listed gives -1 and falls back to the current printer. Setting
  // the index fires cbPrinterNameChange, which switches the global printer.
  int index = Name.isEmpty() ? Index : int(names.indexOf(Name));
  if (index < 0 || index >= names.size()) index = Printer()->PrinterIndex();
  cbPrinterName->setCurrentIndex(index);
}

int TfrmPrintSetup::Copies() const {
  bool ok = false;
  const int copies = edCopy->text().toInt(&ok);
  // No copies at all would print nothing and still look like success.
  return ok && copies > 0 ? std::min(copies, kMaxCopies) : 1;
}

bool TfrmPrintSetup::Collate() const {
  return cbCollate->isChecked();
}

void TfrmPrintSetup::GetPageChoice(int NumPages, int CurPage, TStrings* List) const {
  // A null List does nothing.
  if (!List) return;
  if (rbRange->isChecked()) {
    // The range text goes whole to GetValidPages, which fills List; the rest of this method is
    // skipped.
    GetValidPages(edPages->text(), List);
    return;
  }
  List->BeginUpdate();
  List->Clear();
  if (rbCurrent->isChecked()) {
    // CurPage counts from 0, so 0 adds "1". A negative CurPage adds nothing.
    if (CurPage >= 0) List->Add(QString::number(CurPage + 1));
  } else {
    const bool even = rbEven->isChecked();
    const bool odd = rbOdd->isChecked();
    for (int page = 1; page <= NumPages; ++page) {
      // With NumPages 5: even gives 2, 4; odd gives 1, 3, 5; all gives 1 to 5. NumPages 0 or less
      // leaves the list empty.
      if ((even && page % 2 != 0) || (odd && page % 2 == 0)) continue;
      List->Add(QString::number(page));
    }
  }
  List->EndUpdate();
}

TModalResult TfrmPrintSetup::Execute() {
  // Reset first so a previous run's OK cannot stop the printer from being restored.
  FModalResult = mrNone;
  FModalResult = RunModal(this);
  // Runs after the modal loop ends, when FModalResult holds the way the dialog was left.
  FormDeactivate();
  return FModalResult;
}

void TfrmPrintSetup::done(int r) {
  // Rejected, as from the close box, counts as mrCancel; other codes pass through as modal
  // results.
  FModalResult = r == QDialog::Rejected ? mrCancel : TModalResult(r);
  TLXForm::done(r);
}

void TfrmPrintSetup::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  FormActivate();
}

void TfrmPrintSetup::FormActivate() {
  // Runs only on the export face and only while the icon list is empty; SetExportFormats empties
  // it again.
  if (Face() != psfExport || !imgExportTypes.isEmpty()) return;
  for (const TExportFormat& f : FFormats) imgExportTypes.append(f.Icon);
}

void TfrmPrintSetup::FormDeactivate() {
  // OK keeps the printer choice. During printing the state is not touched.
  if (FModalResult == mrOk) return;
  TPrinter* printer = Printer();
  if (printer->Printing()) return;
  printer->RestoreState(FPrinterState);
  // Brings the combo back to the restored printer without calling SetPrinterIndex again.
  SelectPrinterEntry(printer->PrinterIndex());
}

void TfrmPrintSetup::SelectPrinterEntry(int Index) {
  // The connection is direct on this thread, so the flag is still set while cbPrinterNameChange
  // runs inside setCurrentIndex.
  FFillingPrinters = true;
  cbPrinterName->setCurrentIndex(Index);
  FFillingPrinters = false;
}

void TfrmPrintSetup::cbPrinterNameChange() {
  if (FFillingPrinters) return;
  const int index = cbPrinterName->currentIndex();
  TPrinter* printer = Printer();
  // The printer already in use keeps its settings.
  if (index < 0 || index == printer->PrinterIndex() || printer->Printing()) return;
  // Guards against an index past the printer list, which would not be passed to SetPrinterIndex.
  if (index >= printer->Printers().size()) return;
  printer->SetPrinterIndex(index);
}

void TfrmPrintSetup::btnPrinterClick() {
  Dialogs().PrinterSetup(this);
  // The setup dialog may change the global printer, so the combo follows it without switching
  // printers again.
  SelectPrinterEntry(Printer()->PrinterIndex());
}

void TfrmPrintSetup::rbRangeClick() {
  edPages->setFocus();
}

void TfrmPrintSetup::edPagesClick() {
  rbRange->setChecked(true);
}

bool TfrmPrintSetup::eventFilter(QObject* watched, QEvent* event) {
  // The press is not consumed: the base filter's result is returned, so the field still takes
  // focus.
  if (watched == edPages && event->type() == QEvent::MouseButtonPress) edPagesClick();
  return TLXForm::eventFilter(watched, event);
}

void TfrmPrintSetup::cbExportTypeChange() {
  const int index = cbExportType->currentIndex();
  // -1 when the list is empty, before SetExportFormats.
  if (index < 0) return;
  cbSeparateFile->setEnabled(true);
  QString ext = QStringLiteral(".LRP");
  // Entry 0, or an index past FFormats, gets ".LRP". With formats [PDF], entry 1 turns "REPORT"
  // into "REPORT.PDF", and entry 0 turns it into "REPORT.LRP".
  if (index > 0 && index <= FFormats.size()) {
    // A format without an extension leaves the name alone.
    if (FFormats[index - 1].Extension.isEmpty()) return;
    ext = QLatin1Char('.') + FFormats[index - 1].Extension;
  }
  edFileName->setText(ChangeFileExt(edFileName->text(), ext));
}

void TfrmPrintSetup::pnlFileNameClick() {
  const int index = cbExportType->currentIndex();
  TFileDialogCall call;
  call.Parent = this;
  call.Title = GetString(LangShift, kSaveTitleId);
  const QString allFiles = GetString(LangShift, kAllFilesId);
  if (index > 0 && index <= FFormats.size()) {
    const TExportFormat& f = FFormats[index - 1];
    // Text and pattern pairs joined by '|'. FilterName "PDF file" with Extension "PDF" gives "PDF
    // file|*.PDF|" followed by the all-files text.
    call.Filter = f.FilterName + QStringLiteral("|*.") + f.Extension + QLatin1Char('|') + allFiles;
    call.DefaultExt = f.Extension;
  } else {
    call.Filter = cbExportType->itemText(0) + QStringLiteral(" (*.lrp)|*.LRP|") + allFiles;
    call.DefaultExt = QStringLiteral("LRP");
  }
  call.FileName = edFileName->text();
  QString chosen;
  // The field changes only when the save dialog confirms. The chosen name is taken as is, without
  // cbExportTypeChange.
  if (Dialogs().SaveFileName(call, &chosen)) edFileName->setText(chosen);
}

void TfrmPrintSetup::cbPrinterNameDrawItem(QPainter* Painter, int Index, const QRect& Rect,
                                           bool Selected) {
  FillItem(Painter, cbPrinterName, Rect, Selected);
  Painter->drawPixmap(Rect.left() + 2, Rect.top(), PrinterEntryPicture());
  Painter->drawText(
      QRect(Rect.left() + kTextLeft, Rect.top() + 1, Rect.width() - kTextLeft, Rect.height() - 1),
      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cbPrinterName->itemText(Index));
}

void TfrmPrintSetup::cbExportTypeDrawItem(QPainter* Painter, int Index, const QRect& Rect,
                                          bool Selected) {
  FillItem(Painter, cbExportType, Rect, Selected);
  if (Index == 0) {
    Painter->drawPixmap(Rect.left() + 2, Rect.top(), PreparedReportPicture());
  } else if (Index > 0) {
    // The list's own icons once the form has been activated, the formats' before.
    QIcon icon;
    // Entry i shows format i - 1. The icons collected by FormActivate are used first, then the
    // format's own icon.
    if (Index - 1 < imgExportTypes.size())
      icon = imgExportTypes[Index - 1];
    else if (Index - 1 < FFormats.size())
      icon = FFormats[Index - 1].Icon;
    if (!icon.isNull()) Painter->drawPixmap(Rect.left() + 3, Rect.top() + 1, icon.pixmap(16, 16));
  }
  Painter->drawText(
      QRect(Rect.left() + kTextLeft, Rect.top() + 1, Rect.width() - kTextLeft, Rect.height() - 1),
      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cbExportType->itemText(Index));
}

}  // namespace lxr
