/*
 * Builds the report settings dialog, a tool window with four tabbed pages: document properties,
 * standard bands, page setup (with its own five inner tabs, the margins and a live preview) and
 * the other defaults. EditReportSettings drives it. It reads the printer names, builds a
 * TReportSettingsState from the report and passes it to ShowModal, which sets the captions and
 * then calls LoadState to fill every control. After OK, State() reads the controls back on top of
 * the loaded state, and ApplyReportSettings writes them into the report. FLoaded, FPicture and
 * FFillingSize are the state the handlers share, and TReportSetPreview reads the form's controls
 * each time it paints.
 */
#include "designer/dialogs/report_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "designer/dialogs/picture_dialog.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/designer_icons.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "engine/ui/widget_utils.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/printing/printer.h"

namespace lxr {

namespace {

// The base client size. FitTabRows adds the same extra width to it that it adds to the tab widgets
// and buttons.
constexpr int kClientWidth = 460;
constexpr int kClientHeight = 400;
// The design widths of the pages and of the page-setup pages, and where OK and Cancel stand;
// a language whose tab captions need more widens all of them alike (FitTabRows).
constexpr int kLayoutWidth = 444;
// Kept as constants so FitTabRows always starts from them: repeated calls never add up, and a
// language with shorter captions narrows the form again.
constexpr int kPageSetupWidth = 430;
constexpr int kOkLeft = 292;
constexpr int kCancelLeft = 376;
// Room the tab row leaves at the tab widget's edges.
constexpr int kTabRowMargin = 4;

// The orientation radios' Tags.
constexpr int kTagPortrait = 1;
// The Tags start at 1 so that 0 can stand for the default orientation in rbOrientDefaultClick and
// OrientationPicture.
constexpr int kTagLandscape = 2;

// Entry i captions row i of lbPaperSource. State turns the row into TLXRBin(i), so the 15 entries
// must match the 15 rows the constructor adds.
const int kBinTextIds[15] = {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007,
                             2008, 2009, 2010, 2011, 2012, 2013, 2014};
// Entry i captions rbDuplex[i], and State stores the checked index as TLXRDuplex(i).
const int kDuplexTextIds[4] = {1663, 1672, 1673, 1674};
// Entry i captions item i of cbImgType, which State stores as TLXPicType(i).
const int kImgTypeTextIds[6] = {1372, 1206, 1205, 1693, 1694, 1695};

// Digits only and no more of them than ParseEditNumber reads: a value loaded from a template is
// never cut short by the edit.
QLineEdit* CreateNumberEdit(QWidget* parent, const char* name, int x, int y, int w) {
  // Every number edit is 21 pixels high, whatever the width asked for.
  auto* edit = CreateControl<QLineEdit>(parent, name, x, y, w, 21);
  ApplyEditStyle(edit);
  edit->setMaxLength(kEditNumberDigits);
  return edit;
}

// Labels have a fixed height of 16 so they sit three pixels below the 22-pixel edits beside them.
QLabel* CreateLabel(QWidget* parent, const char* name, int x, int y, int w) {
  return CreateControl<QLabel>(parent, name, x, y, w, 16);
}

// The bold, italic and underline buttons share the font group's row at y 22. They are checkable so
// LoadState and State can read and set the style through isChecked.
QToolButton* CreateStyleButton(QWidget* parent, const char* name, const char* glyph, int x) {
  auto* button = CreateControl<QToolButton>(parent, name, x, 22, 24, 24);
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setIcon(DesignerButtonIcon(QLatin1String(glyph)));
  return button;
}

// A sheet of paper, upright or on its side, with a letter that shows which way is up; the
// default orientation shows the upright sheet with the turned one behind it.
QPixmap OrientationPicture(int Tag) {
  // The size matches imgOrientation, so the label shows the drawing unscaled.
  QPixmap pixmap(44, 44);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // A dashed sheet is only an outline behind the solid one, so it gets no fill and no letter.
  const auto sheet = [&p](const QRect& r, bool dashed) {
    p.setPen(QPen(Qt::black, 1, dashed ? Qt::DashLine : Qt::SolidLine));
    p.setBrush(dashed ? Qt::NoBrush : QBrush(Qt::white));
    p.drawRect(r);
    if (dashed) return;
    QFont font = p.font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("A"));
  };
  // Landscape draws a 36 x 26 sheet and portrait a 26 x 36 one. Any other Tag, such as the 0 for
  // the default, draws the dashed landscape outline first and then the upright sheet over it.
  if (Tag == kTagLandscape) {
    sheet({4, 10, 36, 26}, false);
  } else {
    if (Tag != kTagPortrait) sheet({4, 12, 36, 26}, true);
    sheet({10, 4, 26, 36}, false);
  }
  return pixmap;
}

QIcon PrinterGlyph() {
  // The print button's drawing on an 18 x 16 cell, two pixels in, as the list shows printers.
  QImage cell(18, 16, QImage::Format_ARGB32);
  cell.fill(Qt::transparent);
  QPainter p(&cell);
  p.drawImage(2, 0, DesignerButtonDrawing(QStringLiteral("btnPrint")));
  p.end();
  return QIcon(QPixmap::fromImage(cell));
}

// The paper list's items carry their sizes after the name: the list shows and measures the
// names only, so its popup is no wider than they are.
class TPaperItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Only the displayed text is cut. The item's own text keeps its sizes, so currentText still
  // gives cbPaperSizeClick the width and height.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    // Keeps the first kPaperNameWidth characters and trims the padding, so the sizes that follow
    // the name are never drawn.
    Option->text = Option->text.left(kPaperNameWidth).trimmed();
  }
};

// Printer() raising Exception leaves the dialog usable with an empty printer list instead of
// stopping EditReportSettings.
QStringList PrinterNames() {
  try {
    return Printer()->Printers();
  } catch (const Exception&) {
    return {};  // no printer system: an empty list, as without printers
  }
}

}  // namespace

// ---- TReportSetPreview -------------------------------------------------------------------------

TReportSetPreview::TReportSetPreview(TfrmReportSet* Form, QWidget* parent)
    : QWidget(parent), FForm(Form) {}

// Paints from the form's current edits at each repaint; RefreshPreview only schedules one. Right
// and bottom are measured in from the widget's edges. For example, a 117-wide box with m.Right 10
// puts the right margin line at x 107.
void TReportSetPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = rect();
  p.fillRect(box, Qt::white);
  const TPreviewMargins m = FForm->PreviewMarginsNow();
  const int right = box.width() - m.Right;
  const int bottom = box.height() - m.Bottom;
  // cbMargins checked means the default margins, so the dotted guides appear only for margins the
  // user set.
  if (!FForm->cbMargins->isChecked()) {
    p.setPen(QPen(QColor(0, 128, 0), 1, Qt::DotLine));
    p.drawLine(m.Left, 0, m.Left, box.height());
    p.drawLine(right, 0, right, box.height());
    p.drawLine(0, m.Top, box.width(), m.Top);
    p.drawLine(0, bottom, box.width(), bottom);
  }
  // The frame lines join the margin corners, so each side sits exactly on its margin guide.
  p.setPen(QPen(ToQColor(FForm->cbFrameColor->ColorValue()), 1, Qt::SolidLine));
  if (FForm->cbFrameTop->isChecked()) p.drawLine(m.Left, m.Top, right, m.Top);
  if (FForm->cbFrameBottom->isChecked()) p.drawLine(m.Left, bottom, right, bottom);
  if (FForm->cbFrameLeft->isChecked()) p.drawLine(m.Left, m.Top, m.Left, bottom);
  if (FForm->cbFrameRight->isChecked()) p.drawLine(right, m.Top, right, bottom);
}

// ---- TfrmReportSet ---------------------------------------------------------------------------

TfrmReportSet::TfrmReportSet(QWidget* parent)
    : TLXForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  // FillCaptions finds the form's own caption by this object name.
  setObjectName(QStringLiteral("frmReportSet"));

  // The tab row's width is only a starting point: FitTabRows widens it when the captions of the
  // current language need more.
  pcLayout = CreateControl<QTabWidget>(this, "pcLayout", 8, 8, kLayoutWidth, 348);
  // Tabs are added with empty captions. FillStringsFromRes names them by position through its
  // cpItem entries, so the order of the page calls must match those indices.
  const auto page = [](QTabWidget* pages, const char* name) {
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    pages->addTab(w, QString());
    return w;
  };
  tsProperty = page(pcLayout, "tsProperty");
  tsBands = page(pcLayout, "tsBands");
  tsPageSetup = page(pcLayout, "tsPageSetup");
  tsOther = page(pcLayout, "tsOther");
  // OK closes with mrOk and writes nothing itself; EditReportSettings reads State() afterwards.
  btnOk = CreateControl<QPushButton>(this, "btnOk", kOkLeft, 366, 76, 26);
  btnOk->setDefault(true);
  SetModalResult(btnOk, mrOk);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", kCancelLeft, 366, 76, 26);
  SetModalResult(btnCancel, mrCancel);

  // Common: the document properties.
  int y = 10;
  // Each document row moves y down 28. After the four rows y is 122, which places the comments
  // label at 124 and the memo at 142.
  const auto docEdit = [&](const char* label, const char* edit, QLabel*& l, QLineEdit*& e) {
    l = CreateLabel(tsProperty, label, 8, y + 3, 100);
    e = CreateControl<QLineEdit>(tsProperty, edit, 110, y, 318, 22);
    y += 28;
  };
  docEdit("lblAuthor", "edAuthor", lblAuthor, edAuthor);
  docEdit("lblTitle", "edTitle", lblTitle, edTitle);
  docEdit("lblSubject", "edSubject", lblSubject, edSubject);
  docEdit("lblKeywords", "edKeywords", lblKeywords, edKeywords);
  lblComments = CreateLabel(tsProperty, "lblComments", 8, y + 2, 200);
  // The height 290 - y makes the memo end at 310 however many rows come before it.
  memoComments = CreateControl<QPlainTextEdit>(tsProperty, "memoComments", 8, y + 20, 420, 290 - y);
  memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without wrapping, each visible line is one line of text, matching State's split on '\n'.
  memoComments->setLineWrapMode(QPlainTextEdit::NoWrap);

  // Bands: each main box with the box of its band's NewPage under it.
  y = 12;
  // Each pair takes 56 pixels: the main box, then its indented sub-box 22 lower.
  const auto bandPair = [&](const char* main, const char* sub, QCheckBox*& m, QCheckBox*& s) {
    m = CreateControl<QCheckBox>(tsBands, main, 16, y, 410, 20);
    s = CreateControl<QCheckBox>(tsBands, sub, 40, y + 22, 386, 20);
    y += 56;
  };
  bandPair("cbReportTitle", "cbNewPageRT", cbReportTitle, cbNewPageRT);
  bandPair("cbReportSummary", "cbNewPageRS", cbReportSummary, cbNewPageRS);
  bandPair("cbPageHeader", "cbFirstPage", cbPageHeader, cbFirstPage);
  bandPair("cbPageFooter", "cbLastPage", cbPageFooter, cbLastPage);
  // The report title and summary sub-boxes start disabled because their main boxes start
  // unchecked. StandardBandClick enables them.
  cbNewPageRT->setEnabled(false);
  cbNewPageRS->setEnabled(false);
  for (QCheckBox* box : {cbPageHeader, cbFirstPage, cbPageFooter, cbLastPage})
    box->setChecked(true);

  // Page setup: the inner pages, the margins and the preview.
  pcPageSetup = CreateControl<QTabWidget>(tsPageSetup, "pcPageSetup", 4, 4, kPageSetupWidth, 152);
  tsPrinter = page(pcPageSetup, "tsPrinter");
  tsPaperSize = page(pcPageSetup, "tsPaperSize");
  tsPaperSource = page(pcPageSetup, "tsPaperSource");
  tsPageFrame = page(pcPageSetup, "tsPageFrame");
  tsBackground = page(pcPageSetup, "tsBackground");
  // With scroll buttons off, a tab row that is too long cuts its captions, which is why FitTabRows
  // widens pcPageSetup too.
  pcPageSetup->setUsesScrollButtons(false);

  // Checked means default margins. cbMarginsClick then disables gbMargin and hides the preview's
  // guides.
  cbMargins = CreateControl<QCheckBox>(tsPageSetup, "cbMargins", 12, 160, 216, 20);
  cbMargins->setChecked(true);
  gbMargin = CreateControl<QGroupBox>(tsPageSetup, "gbMargin", 4, 182, 250, 132);
  lblLeft = CreateLabel(gbMargin, "lblLeft", 10, 16, 60);
  edMarginLeft = CreateNumberEdit(gbMargin, "edMarginLeft", 10, 33, 90);
  lblRight = CreateLabel(gbMargin, "lblRight", 120, 16, 60);
  edMarginRight = CreateNumberEdit(gbMargin, "edMarginRight", 120, 33, 90);
  lblTop = CreateLabel(gbMargin, "lblTop", 10, 62, 60);
  edMarginTop = CreateNumberEdit(gbMargin, "edMarginTop", 10, 79, 90);
  lblBottom = CreateLabel(gbMargin, "lblBottom", 120, 62, 60);
  edMarginBottom = CreateNumberEdit(gbMargin, "edMarginBottom", 120, 79, 90);
  lblIn01MM1 = CreateLabel(gbMargin, "lblIn01MM1", 10, 108, 200);
  gbPreview = CreateControl<QGroupBox>(tsPageSetup, "gbPreview", 264, 160, 170, 154);
  // The preview keeps the form pointer so it can read the margin, frame and orientation controls
  // on every paint.
  pbPreview = new TReportSetPreview(this, gbPreview);
  pbPreview->setObjectName(QStringLiteral("pbPreview"));
  // The same geometry rbOrientDefaultClick gives the default orientation.
  pbPreview->setGeometry(25, 24, 117, 107);

  // Printer.
  rbDefaultPrinter = CreateControl<QRadioButton>(tsPrinter, "rbDefaultPrinter", 8, 8, 360, 20);
  rbDefaultPrinter->setChecked(true);
  rbCustomPrinter = CreateControl<QRadioButton>(tsPrinter, "rbCustomPrinter", 8, 32, 360, 20);
  // Disabled until rbCustomPrinter is checked; see rbDefaultPrinterClick.
  cbPrinter = CreateControl<QComboBox>(tsPrinter, "cbPrinter", 26, 58, 340, 24);
  cbPrinter->setIconSize(QSize(18, 16));
  cbPrinter->setEnabled(false);
  imgPrinter = CreateControl<QLabel>(tsPrinter, "imgPrinter", 0, 0, 18, 16);
  imgPrinter->setPixmap(PrinterGlyph().pixmap(18, 16));
  imgPrinter->hide();

  // Paper size.
  lblPaperSize = CreateLabel(tsPaperSize, "lblPaperSize", 8, 6, 200);
  cbPaperSize = CreateControl<QComboBox>(tsPaperSize, "cbPaperSize", 8, 24, 196, 24);
  // The closed combo's width is set by a minimum of 20 characters rather than by its long item
  // texts.
  cbPaperSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbPaperSize->setMinimumContentsLength(20);
  cbPaperSize->setItemDelegate(new TPaperItemDelegate(cbPaperSize));
  // A menu-like popup is made as wide as the longest item text, sizes and all; a list popup
  // keeps the combo's width.
  cbPaperSize->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  lblWidth = CreateLabel(tsPaperSize, "lblWidth", 8, 58, 64);
  edPageWidth = CreateNumberEdit(tsPaperSize, "edPageWidth", 74, 55, 60);
  lblHeight = CreateLabel(tsPaperSize, "lblHeight", 8, 84, 64);
  edPageHeight = CreateNumberEdit(tsPaperSize, "edPageHeight", 74, 81, 60);
  lblIn01MM2 = CreateLabel(tsPaperSize, "lblIn01MM2", 8, 106, 126);
  gbOrientation = CreateControl<QGroupBox>(tsPaperSize, "gbOrientation", 210, 2, 200, 116);
  imgOrientation = CreateControl<QLabel>(gbOrientation, "imgOrientation", 6, 38, 44, 44);
  rbOrientDefault = CreateControl<QRadioButton>(gbOrientation, "rbOrientDefault", 54, 22, 142, 20);
  rbOrientDefault->setChecked(true);
  rbOrientPortrait =
      CreateControl<QRadioButton>(gbOrientation, "rbOrientPortrait", 54, 50, 142, 20);
  // rbOrientDefault gets no Tag and is recognised in rbOrientDefaultClick by neither of the other
  // two being checked.
  rbOrientPortrait->setProperty("Tag", kTagPortrait);
  rbOrientLandscape =
      CreateControl<QRadioButton>(gbOrientation, "rbOrientLandscape", 54, 78, 142, 20);
  rbOrientLandscape->setProperty("Tag", kTagLandscape);

  // Paper source and duplex.
  lbPaperSource = CreateControl<QListWidget>(tsPaperSource, "lbPaperSource", 8, 6, 180, 112);
  // Empty rows whose texts FillStringsFromRes sets from kBinTextIds. The 15 here must match that
  // table.
  for (int i = 0; i < 15; ++i) lbPaperSource->addItem(QString());
  rgDuplex = CreateControl<QGroupBox>(tsPaperSource, "rgDuplex", 196, 2, 184, 116);
  // The buttons are named rbDuplex0 to rbDuplex3 and stacked 23 pixels apart. Index i is the
  // TLXRDuplex value State stores.
  for (int i = 0; i < 4; ++i) {
    const QByteArray name = "rbDuplex" + QByteArray::number(i);
    rbDuplex[i] = CreateControl<QRadioButton>(rgDuplex, name.constData(), 10, 20 + 23 * i, 168, 20);
  }
  rbDuplex[0]->setChecked(true);

  // Page frame.
  cbFrameTop = CreateControl<QCheckBox>(tsPageFrame, "cbFrameTop", 10, 8, 150, 20);
  cbFrameBottom = CreateControl<QCheckBox>(tsPageFrame, "cbFrameBottom", 10, 32, 150, 20);
  cbFrameLeft = CreateControl<QCheckBox>(tsPageFrame, "cbFrameLeft", 10, 56, 150, 20);
  cbFrameRight = CreateControl<QCheckBox>(tsPageFrame, "cbFrameRight", 10, 80, 150, 20);
  lblFrameColor = CreateLabel(tsPageFrame, "lblFrameColor", 180, 8, 190);
  cbFrameColor = CreateControl<TLXColorsCombo>(tsPageFrame, "cbFrameColor", 180, 26, 190, 24);

  // Background.
  imgBackground = CreateControl<QLabel>(tsBackground, "imgBackground", 8, 6, 104, 108);
  imgBackground->setAlignment(Qt::AlignCenter);
  imgBackground->setFrameStyle(QFrame::Box | QFrame::Sunken);
  lblColor = CreateLabel(tsBackground, "lblColor", 120, 4, 150);
  cbBackColor = CreateControl<TLXColorsCombo>(tsBackground, "cbBackColor", 120, 22, 160, 24);
  btnBackground = CreateControl<QPushButton>(tsBackground, "btnBackground", 286, 21, 92, 26);
  lblImgType = CreateLabel(tsBackground, "lblImgType", 120, 58, 250);
  cbImgType = CreateControl<QComboBox>(tsBackground, "cbImgType", 120, 76, 160, 24);
  // Six empty items, captioned later from kImgTypeTextIds.
  for (int i = 0; i < 6; ++i) cbImgType->addItem(QString());

  // Other: font, bars and columns, page numbers, two-pass.
  gbDefaultFont = CreateControl<QGroupBox>(tsOther, "gbDefaultFont", 6, 4, 426, 58);
  cbDefaultFontNames =
      CreateControl<TLXFontNamesCombo>(gbDefaultFont, "cbDefaultFontNames", 10, 22, 226, 24);
  cbDefaultFontSizes =
      CreateControl<TLXFontSizesCombo>(gbDefaultFont, "cbDefaultFontSizes", 240, 22, 62, 24);
  cbDefaultFontNames->SetFontSizesCombo(cbDefaultFontSizes);
  btnDefaultFontBold = CreateStyleButton(gbDefaultFont, "btnDefaultFontBold", "btnBold", 310);
  btnDefaultFontItalic = CreateStyleButton(gbDefaultFont, "btnDefaultFontItalic", "btnItalic", 336);
  btnDefaultFontUnderline =
      CreateStyleButton(gbDefaultFont, "btnDefaultFontUnderline", "btnUnderline", 362);
  // The name is used as it stands: FillCaptions and other lookups by object name depend on it.
  btnDefaulFontColor =
      CreateControl<TColorButton>(gbDefaultFont, "btnDefaulFontColor", 392, 22, 26, 24);
  btnDefaulFontColor->SetColorType(ctcText);
  btnDefaulFontColor->SetFlat(true);

  gbBarColumn = CreateControl<QGroupBox>(tsOther, "gbBarColumn", 6, 66, 426, 100);
  lblBarNumber = CreateLabel(gbBarColumn, "lblBarNumber", 10, 22, 310);
  edBarNumber = CreateNumberEdit(gbBarColumn, "edBarNumber", 340, 19, 76);
  lblColumnSpace = CreateLabel(gbBarColumn, "lblColumnSpace", 10, 48, 310);
  edColumnSpace = CreateNumberEdit(gbBarColumn, "edColumnSpace", 340, 45, 76);
  lblColumnNumber = CreateLabel(gbBarColumn, "lblColumnNumber", 10, 74, 310);
  edColumnNumber = CreateNumberEdit(gbBarColumn, "edColumnNumber", 340, 71, 76);
  gbPageNumber = CreateControl<QGroupBox>(tsOther, "gbPageNumber", 6, 170, 426, 74);
  lblStartAt = CreateLabel(gbPageNumber, "lblStartAt", 10, 22, 310);
  edStartAt = CreateNumberEdit(gbPageNumber, "edStartAt", 340, 19, 76);
  lblCountBy = CreateLabel(gbPageNumber, "lblCountBy", 10, 48, 310);
  edCountBy = CreateNumberEdit(gbPageNumber, "edCountBy", 340, 45, 76);
  cbTwoPass = CreateControl<QCheckBox>(tsOther, "cbTwoPass", 16, 252, 410, 20);

  // Every handler runs guarded: nothing a handler raises crosses the event loop.
  const auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  // One StandardBandClick per main box. The sender tells it which sub-box to enable.
  for (QCheckBox* box : {cbReportTitle, cbReportSummary, cbPageHeader, cbPageFooter})
    on(box, &QCheckBox::toggled, [this, box] { StandardBandClick(box); });
  // Both radios are connected because a switch toggles each of them. The handler reads
  // rbCustomPrinter, so it does not matter which signal arrives.
  on(rbDefaultPrinter, &QRadioButton::toggled, [this] { rbDefaultPrinterClick(); });
  on(rbCustomPrinter, &QRadioButton::toggled, [this] { rbDefaultPrinterClick(); });
  on(cbMargins, &QCheckBox::toggled, [this] { cbMarginsClick(); });
  // A switch fires twice, once for the radio going off and once for the one going on. Each call
  // reads the checked state, so the last call leaves the right picture.
  for (QRadioButton* radio : {rbOrientDefault, rbOrientPortrait, rbOrientLandscape})
    on(radio, &QRadioButton::toggled, [this] { rbOrientDefaultClick(); });
  // activated comes only from the user's choice, not from setCurrentIndex, so edPageWidthChange
  // and SetPaperItems can change the index without refilling the size edits.
  on(cbPaperSize, &QComboBox::activated, [this] { cbPaperSizeClick(); });
  // textChanged also fires on setText, which is why cbPaperSizeClick sets FFillingSize around its
  // own writes.
  on(edPageWidth, &QLineEdit::textChanged, [this] { edPageWidthChange(); });
  on(edPageHeight, &QLineEdit::textChanged, [this] { edPageWidthChange(); });
  // The preview follows every edit that it draws, not only when the edit is left.
  for (QLineEdit* edit : {edMarginLeft, edMarginTop, edMarginRight, edMarginBottom})
    on(edit, &QLineEdit::textChanged, [this] { RefreshPreview(); });
  for (QCheckBox* box : {cbFrameTop, cbFrameBottom, cbFrameLeft, cbFrameRight})
    on(box, &QCheckBox::toggled, [this] { RefreshPreview(); });
  // The colour combo reports through its OnChange callback rather than a signal, so the guard is
  // written out here.
  cbFrameColor->OnChange = [this](QWidget*) { RunGuarded(this, [this] { RefreshPreview(); }); };
  on(btnBackground, &QPushButton::clicked, [this] { btnBackgroundClick(); });

  // cbPaperSize is still empty when the captions are filled, so their item loop does nothing.
  // SetPaperItems then adds the items with empty sheet sizes.
  SetClientSize(kClientWidth, kClientHeight);
  FillStringsFromRes();
  SetPaperItems({}, {});
  // The checked boxes and radios were set before the handlers were connected, so these calls bring
  // the margin group and the orientation picture in line by hand.
  cbMarginsClick();
  rbOrientDefaultClick();
  CenterOnScreen();
}

TfrmReportSet::~TfrmReportSet() = default;

// The list sets captions by object name. cpItem entries name a tab by its index, and one text id
// may serve several controls, such as a frame side and its margin label.
void TfrmReportSet::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmReportSet", 1600},
                {"pcLayout", 1601, cpItem, 0},
                {"pcLayout", 1610, cpItem, 1},
                {"pcLayout", 1650, cpItem, 2},
                {"pcLayout", 1620, cpItem, 3},
                {"lblAuthor", 1602},
                {"lblTitle", 1603},
                {"lblSubject", 1604},
                {"lblKeywords", 1605},
                {"lblComments", 1606},
                {"cbReportTitle", 1611},
                {"cbNewPageRT", 1612},
                {"cbNewPageRS", 1612},
                {"cbReportSummary", 1613},
                {"cbPageHeader", 1614},
                {"cbFirstPage", 1615},
                {"cbPageFooter", 1616},
                {"cbLastPage", 1617},
                {"gbDefaultFont", 1621},
                {"gbBarColumn", 1622},
                {"lblBarNumber", 1623},
                {"lblColumnSpace", 1624},
                {"lblColumnNumber", 1625},
                {"gbPageNumber", 1631},
                {"lblStartAt", 1632},
                {"lblCountBy", 1633},
                {"cbTwoPass", 1634},
                {"cbMargins", 1651},
                {"lblLeft", 1731},
                {"lblTop", 1732},
                {"lblRight", 1735},
                {"lblBottom", 1736},
                {"lblIn01MM1", 1652},
                {"lblIn01MM2", 1652},
                {"gbPreview", 1653},
                {"pcPageSetup", 1655, cpItem, 0},
                {"pcPageSetup", 1660, cpItem, 1},
                {"pcPageSetup", 1670, cpItem, 2},
                {"pcPageSetup", 1680, cpItem, 3},
                {"pcPageSetup", 1690, cpItem, 4},
                {"rbDefaultPrinter", 1656},
                {"rbCustomPrinter", 1657},
                {"lblPaperSize", 1661},
                {"lblWidth", 1733},
                {"lblHeight", 1734},
                {"gbOrientation", 1662},
                {"rbOrientDefault", 1663},
                {"rbOrientPortrait", 1664},
                {"rbOrientLandscape", 1665},
                {"rgDuplex", 1671},
                {"lblFrameColor", 1681},
                {"lblColor", 1681},
                {"cbFrameTop", 1732},
                {"cbFrameBottom", 1736},
                {"cbFrameLeft", 1731},
                {"cbFrameRight", 1735},
                {"lblImgType", 1692},
                {"btnBackground", 1691},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
  // The bin rows, duplex radios and image types are captioned from their index tables, each loop
  // bounded by its table's length.
  for (int i = 0; i < 15; ++i)
    lbPaperSource->item(i)->setText(GetString(LangShift, kBinTextIds[i]));
  for (int i = 0; i < 4; ++i) rbDuplex[i]->setText(GetString(LangShift, kDuplexTextIds[i]));
  for (int i = 0; i < 6; ++i) cbImgType->setItemText(i, GetString(LangShift, kImgTypeTextIds[i]));
  // Runs after the captions change, because the tab rows' widths depend on the language's texts.
  FitTabRows();
  // The paper names are in the items themselves; their sizes stay.
  for (int i = 0; i < cbPaperSize->count() && i < kPaperItemCount; ++i) {
    const QString item = cbPaperSize->itemText(i);
    cbPaperSize->setItemText(
        i, PaperItemText(LangShift, i, ParseEditNumber(PaperItemWidthText(item)).value_or(0),
                         ParseEditNumber(PaperItemHeightText(item)).value_or(0)));
  }
}

// Widens both tab widgets, moves OK and Cancel, and grows the form, all by the same extra. For
// example, a layout tab row with a 460-pixel hint needs 460 + 4 - 444 = 16 more pixels. If the
// page-setup row needs less, extra is 16: pcLayout becomes 460 wide and OK moves to 308.
void TfrmReportSet::FitTabRows() {
  // Without scroll buttons a tab row too long for its widget cuts its captions.
  const auto wanted = [](QTabWidget* Tabs, int Width) {
    return Tabs->tabBar()->sizeHint().width() + kTabRowMargin - Width;
  };
  const int extra =
      std::max({0, wanted(pcLayout, kLayoutWidth), wanted(pcPageSetup, kPageSetupWidth)});
  // Nothing to do when the form already has this width, as on a second call with the same
  // captions.
  if (width() == kClientWidth + extra) return;
  pcLayout->resize(kLayoutWidth + extra, pcLayout->height());
  pcPageSetup->resize(kPageSetupWidth + extra, pcPageSetup->height());
  btnOk->move(kOkLeft + extra, btnOk->y());
  btnCancel->move(kCancelLeft + extra, btnCancel->y());
  SetClientSize(kClientWidth + extra, kClientHeight);
  // Recentred only while hidden, so an open window does not jump when its language changes.
  if (!isVisible()) CenterOnScreen();
}

// Keeps the selected position across the rebuild, so the same paper stays chosen while the item
// order stays the same.
void TfrmReportSet::SetPaperItems(QSize DefaultSheet, QSize CustomSheet) {
  const int current = cbPaperSize->currentIndex();
  cbPaperSize->clear();
  cbPaperSize->addItems(PaperItems(LangShift, DefaultSheet, CustomSheet));
  cbPaperSize->setCurrentIndex(current);
}

// FLoaded keeps the whole state, so State() returns unchanged every field that has no control
// here.
void TfrmReportSet::LoadState(const TReportSettingsState& S, const QStringList& Printers) {
  FLoaded = S;
  edAuthor->setText(S.Author);
  edTitle->setText(S.Title);
  edSubject->setText(S.Subject);
  edKeywords->setText(S.Keywords);
  // Joined by newlines to match the split in State.
  memoComments->setPlainText(S.Comments.join(QLatin1Char('\n')));

  cbDefaultFontNames->SetFontName(S.FontName);
  cbDefaultFontSizes->SetFontName(S.FontName);
  cbDefaultFontSizes->setCurrentText(EditNumberText(S.FontSize));
  btnDefaultFontBold->setChecked(S.FontBold);
  btnDefaultFontItalic->setChecked(S.FontItalic);
  btnDefaultFontUnderline->setChecked(S.FontUnderline);
  btnDefaulFontColor->SetColor(S.FontColor);

  // The list is rebuilt on each load, each name with the printer glyph.
  cbPrinter->clear();
  const QIcon glyph = PrinterGlyph();
  for (const QString& name : Printers) cbPrinter->addItem(glyph, name);
  // A printer the report names but this machine lacks stays offered, so OK keeps it.
  if (S.CustomPrinter && !S.PrinterName.isEmpty() && !Printers.contains(S.PrinterName))
    cbPrinter->addItem(glyph, S.PrinterName);
  // With the default printer no item is selected. A custom printer is selected by exact name; when
  // no item matches, the default radio is checked instead.
  cbPrinter->setCurrentIndex(S.CustomPrinter ? cbPrinter->findText(S.PrinterName, Qt::MatchExactly)
                                             : -1);
  (S.CustomPrinter && cbPrinter->currentIndex() >= 0 ? rbCustomPrinter : rbDefaultPrinter)
      ->setChecked(true);
  // setChecked on a radio already checked sends no toggled signal, so the combo's enabled state is
  // set by hand. The same holds for cbMarginsClick and rbOrientDefaultClick below.
  rbDefaultPrinterClick();

  cbMargins->setChecked(S.DefaultMargins);
  edMarginLeft->setText(EditNumberText(S.MarginLeft));
  edMarginTop->setText(EditNumberText(S.MarginTop));
  edMarginRight->setText(EditNumberText(S.MarginRight));
  edMarginBottom->setText(EditNumberText(S.MarginBottom));
  cbMarginsClick();

  (S.Orientation == spoPortrait    ? rbOrientPortrait
   : S.Orientation == spoLandscape ? rbOrientLandscape
                                   : rbOrientDefault)
      ->setChecked(true);
  rbOrientDefaultClick();

  // "Custom Size" starts from the report's own sheet.
  SetPaperItems(S.DefaultSheet, QSize(S.PaperWidth.value_or(0), S.PaperHeight.value_or(0)));
  // A paper size outside the list is clamped, so any value past the end selects the last item. The
  // size edits are then filled from the chosen item's text.
  cbPaperSize->setCurrentIndex(std::clamp(int(S.PaperSize), 0, kPaperItemCount - 1));
  cbPaperSizeClick();

  // Clamped to the rows present, like the duplex index and image type below, so a stored value out
  // of range still selects something.
  lbPaperSource->setCurrentRow(std::clamp(int(S.OutputBin), 0, lbPaperSource->count() - 1));
  rbDuplex[std::clamp(int(S.Duplex), 0, 3)]->setChecked(true);

  cbFrameTop->setChecked(S.FrameTop);
  cbFrameBottom->setChecked(S.FrameBottom);
  cbFrameLeft->setChecked(S.FrameLeft);
  cbFrameRight->setChecked(S.FrameRight);
  cbFrameColor->SetColorValue(S.FrameColor);
  cbBackColor->SetColorValue(S.BackColor);
  cbImgType->setCurrentIndex(std::clamp(int(S.PicType), 0, cbImgType->count() - 1));
  // The background picture is kept in FPicture so btnBackgroundClick can edit it and State can
  // return it.
  FPicture = S.Picture;
  ShowPicture();

  edBarNumber->setText(EditNumberText(S.BarNumber));
  edColumnSpace->setText(EditNumberText(S.ColumnSpace));
  edColumnNumber->setText(EditNumberText(S.ColumnNumber));
  edStartAt->setText(EditNumberText(S.StartAt));
  edCountBy->setText(EditNumberText(S.CountBy));
  cbTwoPass->setChecked(S.TwoPass);

  // These arrays follow the order of BandPresent and BandNewPage (title, header, footer, summary),
  // not the order on screen. State builds its arrays in the same order.
  QCheckBox* const mains[kStandardBandCount] = {cbReportTitle, cbPageHeader, cbPageFooter,
                                                cbReportSummary};
  QCheckBox* const subs[kStandardBandCount] = {cbNewPageRT, cbFirstPage, cbLastPage, cbNewPageRS};
  for (int i = 0; i < kStandardBandCount; ++i) {
    mains[i]->setChecked(S.BandPresent[i]);
    subs[i]->setChecked(S.BandNewPage[i]);
    // Called for each band because setChecked on a box already in that state sends no signal, and
    // the sub-box must still follow it.
    StandardBandClick(mains[i]);
  }
  RefreshPreview();
}

// Starts from FLoaded and overwrites only what the controls hold.
TReportSettingsState TfrmReportSet::State() const {
  TReportSettingsState s = FLoaded;
  s.Author = edAuthor->text();
  s.Title = edTitle->text();
  s.Subject = edSubject->text();
  s.Keywords = edKeywords->text();
  // Splitting an empty text yields one empty string, which the next line clears.
  s.Comments = memoComments->toPlainText().split(QLatin1Char('\n'));
  // An empty memo holds no line, not one empty line.
  if (memoComments->toPlainText().isEmpty()) s.Comments.clear();

  // A face this machine lacks is not listed: the report keeps the one it has.
  if (!cbDefaultFontNames->FontName().isEmpty()) s.FontName = cbDefaultFontNames->FontName();
  s.FontSize = ParseEditNumber(cbDefaultFontSizes->currentText());
  s.FontBold = btnDefaultFontBold->isChecked();
  s.FontItalic = btnDefaultFontItalic->isChecked();
  s.FontUnderline = btnDefaultFontUnderline->isChecked();
  s.FontColor = btnDefaulFontColor->Color();

  // The printer name is kept only for a custom printer; the default printer stores an empty name.
  s.CustomPrinter = rbCustomPrinter->isChecked();
  s.PrinterName = s.CustomPrinter ? cbPrinter->currentText() : QString();

  s.DefaultMargins = cbMargins->isChecked();
  s.MarginLeft = ParseEditNumber(edMarginLeft->text());
  s.MarginTop = ParseEditNumber(edMarginTop->text());
  s.MarginRight = ParseEditNumber(edMarginRight->text());
  s.MarginBottom = ParseEditNumber(edMarginBottom->text());

  // With no selection the index is -1, and max turns it into the first paper size. The bin and
  // image type below are handled the same way.
  s.PaperSize = TLXRPaperSize(std::max(0, cbPaperSize->currentIndex()));
  s.PaperWidth = ParseEditNumber(edPageWidth->text());
  s.PaperHeight = ParseEditNumber(edPageHeight->text());
  s.Orientation = rbOrientPortrait->isChecked()    ? spoPortrait
                  : rbOrientLandscape->isChecked() ? spoLandscape
                                                   : spoDefault;
  s.OutputBin = TLXRBin(std::max(0, lbPaperSource->currentRow()));
  // sdDefault holds if no radio is checked. Otherwise the checked radio's index becomes the value,
  // since the radios in the group exclude each other.
  s.Duplex = sdDefault;
  for (int i = 0; i < 4; ++i)
    if (rbDuplex[i]->isChecked()) s.Duplex = TLXRDuplex(i);

  s.FrameTop = cbFrameTop->isChecked();
  s.FrameBottom = cbFrameBottom->isChecked();
  s.FrameLeft = cbFrameLeft->isChecked();
  s.FrameRight = cbFrameRight->isChecked();
  s.FrameColor = cbFrameColor->ColorValue();
  s.BackColor = cbBackColor->ColorValue();
  s.PicType = TLXPicType(std::max(0, cbImgType->currentIndex()));
  s.Picture = FPicture;

  s.BarNumber = ParseEditNumber(edBarNumber->text());
  s.ColumnSpace = ParseEditNumber(edColumnSpace->text());
  s.ColumnNumber = ParseEditNumber(edColumnNumber->text());
  s.StartAt = ParseEditNumber(edStartAt->text());
  s.CountBy = ParseEditNumber(edCountBy->text());
  s.TwoPass = cbTwoPass->isChecked();

  // Same order as the arrays in LoadState.
  s.BandPresent = {cbReportTitle->isChecked(), cbPageHeader->isChecked(), cbPageFooter->isChecked(),
                   cbReportSummary->isChecked()};
  s.BandNewPage = {cbNewPageRT->isChecked(), cbFirstPage->isChecked(), cbLastPage->isChecked(),
                   cbNewPageRS->isChecked()};
  return s;
}

// EditReportSettings sets LangShift after construction, so the captions, tab widths and paper
// names are redone for it before the state is loaded.
TModalResult TfrmReportSet::ShowModal(const TReportSettingsState& State,
                                      const QStringList& Printers) {
  FillStringsFromRes();
  LoadState(State, Printers);
  return RunModal(this);
}

// Maps each main box to its sub-box. Any other sender matches none and changes nothing.
void TfrmReportSet::StandardBandClick(QCheckBox* Sender) {
  QCheckBox* sub = Sender == cbReportTitle     ? cbNewPageRT
                   : Sender == cbReportSummary ? cbNewPageRS
                   : Sender == cbPageHeader    ? cbFirstPage
                   : Sender == cbPageFooter    ? cbLastPage
                                               : nullptr;
  if (sub) sub->setEnabled(Sender->isChecked());
}

void TfrmReportSet::rbDefaultPrinterClick() {
  cbPrinter->setEnabled(rbCustomPrinter->isChecked());
}

// Default margins leave the margin edits disabled. The preview repaints because its guide lines
// come and go with this box.
void TfrmReportSet::cbMarginsClick() {
  gbMargin->setEnabled(!cbMargins->isChecked());
  SetPanelEnabled(gbMargin);
  RefreshPreview();
}

// Reading the checked buttons, rather than the sender, keeps this correct on both signals of a
// switch and when LoadState calls it directly.
void TfrmReportSet::rbOrientDefaultClick() {
  // The checked button decides, also when the dialog becomes active again.
  const int tag = rbOrientPortrait->isChecked()    ? kTagPortrait
                  : rbOrientLandscape->isChecked() ? kTagLandscape
                                                   : 0;
  imgOrientation->setPixmap(OrientationPicture(tag));
  // The preview's shape follows the orientation: 90 x 107 upright, 142 x 107 on its side, 117 x
  // 107 by default. Each is placed at about the same centre inside gbPreview.
  if (tag == kTagPortrait)
    pbPreview->setGeometry(40, 24, 90, 107);
  else if (tag == kTagLandscape)
    pbPreview->setGeometry(10, 24, 142, 107);
  else
    pbPreview->setGeometry(25, 24, 117, 107);
  RefreshPreview();
}

// The size edits are filled from the chosen item's text. FFillingSize tells edPageWidthChange,
// which fires on each setText, that these changes are not typed ones and must not move the
// selection.
void TfrmReportSet::cbPaperSizeClick() {
  const QString item = cbPaperSize->currentText();
  FFillingSize = true;
  edPageWidth->setText(PaperItemWidthText(item));
  edPageHeight->setText(PaperItemHeightText(item));
  FFillingSize = false;
  RefreshPreview();
}

// A typed width or height selects the list's last item. While cbPaperSizeClick is filling the
// edits the index is left alone.
void TfrmReportSet::edPageWidthChange() {
  if (!FFillingSize) cbPaperSize->setCurrentIndex(cbPaperSize->count() - 1);
  RefreshPreview();
}

// The picture is edited in place, and the label is redrawn only when LXRChangePicture reports a
// change.
void TfrmReportSet::btnBackgroundClick() {
  if (LXRChangePicture(LangShift, FPicture.Get())) ShowPicture();
}

void TfrmReportSet::ShowPicture() {
  ShowPictureIn(imgBackground, *FPicture.Get());
}

// Landscape swaps the edits. For example, with 2100 wide and 2970 high the preview page is 2970
// wide.
TEditNumber TfrmReportSet::PreviewPageWidth() const {
  return ParseEditNumber((rbOrientLandscape->isChecked() ? edPageHeight : edPageWidth)->text());
}

TEditNumber TfrmReportSet::PreviewPageHeight() const {
  return ParseEditNumber((rbOrientLandscape->isChecked() ? edPageWidth : edPageHeight)->text());
}

// Scales the four margin edits to the preview widget's current size, for the page as the
// orientation turns it.
TPreviewMargins TfrmReportSet::PreviewMarginsNow() const {
  return PreviewMargins(pbPreview->size(), PreviewPageWidth(), PreviewPageHeight(),
                        ParseEditNumber(edMarginLeft->text()), ParseEditNumber(edMarginTop->text()),
                        ParseEditNumber(edMarginRight->text()),
                        ParseEditNumber(edMarginBottom->text()));
}

// update only schedules a repaint, so several changes in one pass of the event loop paint once.
void TfrmReportSet::RefreshPreview() {
  if (pbPreview) pbPreview->update();
}

// ---- The entry point -------------------------------------------------------------------------

bool EditReportSettings(TLXReport& Report, int LangShift) {
  // With no printer system the list is empty, and the state and dialog are built against no
  // printers.
  const QStringList printers = PrinterNames();
  const TReportSettingsState before = ReportSettingsOf(Report, printers);
  TfrmReportSet form;
  form.LangShift = LangShift;
  // Any result other than OK leaves the report untouched and reports no change.
  if (form.ShowModal(before, printers) != mrOk) return false;
  const TReportSettingsState after = form.State();
  // The confirmation uses the dialog's own title as its caption.
  const QString caption = GetString(LangShift, 1600);
  // ApplyReportSettings asks through this callback whether a band that holds objects may be
  // deleted together with them, naming the band and its object count.
  const bool rebuild = ApplyReportSettings(Report, after, [&](const TLXRBand& band) {
    return Dialogs().Confirm(
        &form,
        QStringLiteral("The band \"%1\" holds %2 object(s). Delete it together with them?")
            .arg(band.GetBandName())
            .arg(band.Objects.Count()),
        caption);
  });
  // True when applying needed a rebuild or when any setting differs from what was loaded.
  return rebuild || after != before;
}

}  // namespace lxr
