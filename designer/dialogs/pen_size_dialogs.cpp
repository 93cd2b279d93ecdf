/*
 * Implements the pen dialog and the sizes dialog on a shared TLXRToolDialog base. The base sets
 * the frame, size and centring, and refills captions in ShowModal and on each show the application
 * causes. The pen dialog draws its own style list through a delegate that calls back into the
 * form, and repaints the samples when width editing ends. The sizes dialog puts four number edits
 * beside a painted picture. Each entry function builds a form for one run, loads the values, runs
 * it modally, and on OK parses the edit texts into the caller's variables, with fallback values.
 */
#include "designer/dialogs/pen_size_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "engine/texts.h"
#include "engine/ui/widget_utils.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

constexpr int kPenClientWidth = 341;
constexpr int kPenClientHeight = 194;
// Item height; PenSampleTop centres samples 8 pixels down, half of this height.
constexpr int kPenItemHeight = 16;
// The style names are the styles' own and stay untranslated.
const char* const kPenStyleNames[] = {"Solid",      "Dash",  "Dot",        "DashDot",
                                      "DashDotDot", "Clear", "InsideFrame"};
// Enough for any real frame, few enough that the text always reads as an int.
constexpr int kPenWidthDigits = 4;

constexpr int kSizesClientWidth = 278;
constexpr int kSizesClientHeight = 153;
// Pixels in a band; six digits hold any page and always read as an int.
constexpr int kSizeDigits = 6;

// A digits-only, right-aligned edit of a number with at most Digits digits.
QLineEdit* CreateNumberEdit(QWidget* Parent, const char* Name, int X, int Y, int W, int Digits) {
  // Edits are 21 pixels high.
  auto* edit = CreateControl<QLineEdit>(Parent, Name, X, Y, W, 21);
  ApplyEditStyle(edit);
  // The text is capped at Digits characters, so a 4-character width reads at most 9999.
  edit->setMaxLength(Digits);
  // An untouched edit still holds a number.
  edit->setText(QStringLiteral("0"));
  return edit;
}

// OK (default, confirms) and Cancel in the right-hand column at X.
void CreateButtons(QWidget* Form, int X, QPushButton*& Ok, QPushButton*& Cancel) {
  // Both buttons sit in one column, at 8 and 40 pixels down.
  Ok = CreateControl<QPushButton>(Form, "btnOk", X, 8, 75, 25);
  Ok->setDefault(true);
  SetModalResult(Ok, mrOk);
  Cancel = CreateControl<QPushButton>(Form, "btnCancel", X, 40, 75, 25);
  SetModalResult(Cancel, mrCancel);
}

// The list's items are drawn by the form, at the fixed item height.
class TPenStyleDelegate : public QStyledItemDelegate {
 public:
  // With the form as parent, Qt deletes the delegate with the form.
  TPenStyleDelegate(TfrmPenStyle* Form) : QStyledItemDelegate(Form), FForm(Form) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    // The selection state is passed on so the form can pick highlight colours.
    FForm->lbPenStyleDrawItem(*Painter, Index.row(), Option.rect,
                              Option.state.testFlag(QStyle::State_Selected));
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
    // Every item is a fixed height, whatever its content, which suits setUniformItemSizes.
    return {Option.rect.width(), kPenItemHeight};
  }

 private:
  TfrmPenStyle* FForm;
};

// The sizes dialog's picture: an object in its band, with the four measures marked.
QPixmap SizesPicture() {
  // This is the size of the imgSizes label, so the picture is shown unscaled.
  QPixmap pixmap(56, 56);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(128, 128, 128));
  // Grey lines near the top and left edges.
  p.drawLine(2, 6, 53, 6);
  p.drawLine(6, 2, 6, 53);
  p.setPen(QColor(0, 0, 128));
  p.setBrush(QColor(200, 220, 255));
  // The object.
  p.drawRect(16, 16, 28, 22);
  p.setPen(QPen(QColor(192, 0, 0), 1, Qt::DotLine));
  // Dotted offsets from the left line and from the top line to the object.
  p.drawLine(6, 27, 16, 27);
  p.drawLine(30, 6, 30, 16);
  p.setPen(QColor(192, 0, 0));
  // Solid measures of the object's width (16 to 44, 28 pixels) and height (16 to 38, 22 pixels).
  p.drawLine(16, 46, 44, 46);
  p.drawLine(50, 16, 50, 38);
  return pixmap;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Both

TLXRToolDialog::TLXRToolDialog(QWidget* parent, int ClientWidth, int ClientHeight)
    : TLXForm(parent) {
  // A title and a close box, no resizing.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Sizing comes before centring, so the dialog is centred at its final size.
  SetClientSize(ClientWidth, ClientHeight);
  CenterOnScreen();
}

void TLXRToolDialog::FormActivate() {
  FillStringsFromRes();
}

TModalResult TLXRToolDialog::ShowModal() {
  // Captions are filled before running, so a LangShift set after construction shows from the
  // start.
  FormActivate();
  return RunModal(this);
}

void TLXRToolDialog::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  // Spontaneous shows come from the window system; only shows the application causes refill the
  // captions.
  if (!event->spontaneous()) RunGuarded(this, [this] { FormActivate(); });
}

// ---------------------------------------------------------------------------------------------
// Pen

int PenWidthOfText(const QString& Text) {
  // "abc" gives 1, and "0" stays 0. The drawing raises the sample to one pixel, but the stored
  // width stays 0.
  return StrToIntDef(Text, 1);
}

int PenSampleTop(int ItemTop, int Width) {
  // For example, ItemTop 32 and Width 5 give 32 + 8 - 2 = 38. Rows 38 to 42 are filled, with their
  // centre at 40.
  return ItemTop + 8 - Width / 2;
}

TfrmPenStyle::TfrmPenStyle(QWidget* parent)
    : TLXRToolDialog(parent, kPenClientWidth, kPenClientHeight) {
  setObjectName(QStringLiteral("frmPenStyle"));
  lblWidth = CreateControl<QLabel>(this, "lblWidth", 8, 11, 90, 14);
  edWidth = CreateNumberEdit(this, "edWidth", 100, 8, 50, kPenWidthDigits);
  // This replaces the "0" that CreateNumberEdit put in.
  edWidth->setText(QStringLiteral("1"));
  lblWidth->setBuddy(edWidth);
  lbPenStyle = CreateControl<QListWidget>(this, "lbPenStyle", 8, 36, 242, 150);
  lbPenStyle->setItemDelegate(new TPenStyleDelegate(this));
  lbPenStyle->setUniformItemSizes(true);
  lbPenStyle->setSelectionMode(QAbstractItemView::SingleSelection);
  // Items are added in TPenStyle order, so row i is style i.
  for (const char* name : kPenStyleNames) lbPenStyle->addItem(QLatin1String(name));
  CreateButtons(this, 258, btnOk, btnCancel);
  // editingFinished fires on Enter or when focus leaves the edit.
  connect(edWidth, &QLineEdit::editingFinished, this,
          [this] { RunGuarded(this, [this] { edWidthExit(); }); });
  FillStringsFromRes();
}

TfrmPenStyle::~TfrmPenStyle() = default;

void TfrmPenStyle::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmPenStyle", 1495}, {"lblWidth", 1496}, {"btnOk", 1103}, {"btnCancel", 1104}},
               GetString);
}

int TfrmPenStyle::PenWidth() const {
  return PenWidthOfText(edWidth->text());
}

void TfrmPenStyle::lbPenStyleDrawItem(QPainter& Painter, int Index, const QRect& Rect,
                                      bool Selected) {
  // The width is read at paint time, so samples follow the edit after edWidthExit repaints.
  const int w = PenWidth();
  const TColor ink = Selected ? clHighlightText : clWindowText;
  Painter.save();
  // A thick sample stays in its own item.
  Painter.setClipRect(Rect);
  TQtCanvas canvas(&Painter);
  canvas.Brush()->SetColor(Selected ? clHighlight : clWindow);
  // QRect's right and bottom are inclusive; adding 1 turns them into exclusive edges.
  canvas.FillRect({Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1});
  Painter.setFont(lbPenStyle->font());
  Painter.setPen(ToQColor(ink));
  // The 98-pixel name column ends before the sample starts at left + 100.
  Painter.drawText(QRect(Rect.left() + 1, Rect.top() + 1, 98, Rect.height() - 1),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   lbPenStyle->item(Index) ? lbPenStyle->item(Index)->text() : QString());
  // Only rows that stand for a pen style get a sample.
  if (Index >= 0 && Index <= int(psInsideFrame)) {
    // The canvas strokes a pen around the pixel centre of its row: the row that puts the
    // stroke's top on PenSampleTop, and half a pixel more for an even thickness. A pen thinner
    // than one pixel draws one pixel thick, and is placed so.
    const int stroke = std::max(1, w);
    const int top = PenSampleTop(Rect.top(), stroke);
    // For a stroke of 4 at item top T, top is T + 6, row is T + 7 and the shift is 0.5, so the
    // line lies on T + 8 and covers rows T + 6 to T + 9. For a stroke of 3, row is T + 8, covering
    // T + 7 to T + 9.
    const int row = top + (stroke - 1) / 2;
    Painter.translate(0, stroke % 2 == 0 ? 0.5 : 0);
    canvas.Pen()->SetColor(ink);
    canvas.Pen()->SetWidth(w);
    canvas.Pen()->SetStyle(TPenStyle(Index));
    canvas.MoveTo(Rect.left() + 100, row);
    canvas.LineTo(Rect.right() + 1 - 5, row);
  }
  // Undoes the clip and the half-pixel shift, so the next item starts clean.
  Painter.restore();
}

void TfrmPenStyle::edWidthExit() {
  // Repaints the whole viewport, so every sample is drawn again at the new PenWidth.
  lbPenStyle->viewport()->update();
}

bool EditPenStyle(int LangShift, int& Width, TPenStyle& Style, QWidget* Owner) {
  TfrmPenStyle form(Owner);
  form.LangShift = LangShift;
  form.edWidth->setText(QString::number(Width));
  form.lbPenStyle->setCurrentRow(int(Style));
  // ShowModal fills the captions in the LangShift just set.
  if (form.ShowModal() != mrOk) return false;
  Width = form.PenWidth();
  // Width is always written. Style changes only when a row is selected, since currentRow is -1
  // otherwise.
  if (const int row = form.lbPenStyle->currentRow(); row >= 0) Style = TPenStyle(row);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sizes

int SizeOfText(const QString& Text) {
  // "abc" gives 0; negative numbers pass through.
  return StrToIntDef(Text, 0);
}

TfrmControlSizes::TfrmControlSizes(QWidget* parent)
    : TLXRToolDialog(parent, kSizesClientWidth, kSizesClientHeight) {
  setObjectName(QStringLiteral("frmControlSizes"));
  imgSizes = CreateControl<QLabel>(this, "imgSizes", 8, 8, 56, 56);
  imgSizes->setPixmap(SizesPicture());
  const char* labels[4] = {"lblLeft", "lblTop", "lblWidth", "lblHeight"};
  const char* edits[4] = {"edLeft", "edTop", "edWidth", "edHeight"};
  // The slot arrays let one loop create each member and store it. Rows are 30 pixels apart: labels
  // at 11, 41, 71 and 101, with each edit 3 pixels higher.
  QLabel** labelSlots[4] = {&lblLeft, &lblTop, &lblWidth, &lblHeight};
  QLineEdit** editSlots[4] = {&edLeft, &edTop, &edWidth, &edHeight};
  for (int i = 0; i < 4; ++i) {
    *labelSlots[i] = CreateControl<QLabel>(this, labels[i], 72, 11 + 30 * i, 64, 14);
    *editSlots[i] = CreateNumberEdit(this, edits[i], 136, 8 + 30 * i, 56, kSizeDigits);
    (*labelSlots[i])->setBuddy(*editSlots[i]);
  }
  CreateButtons(this, 200, btnOk, btnCancel);
  FillStringsFromRes();
}

TfrmControlSizes::~TfrmControlSizes() = default;

void TfrmControlSizes::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmControlSizes", 1730},
                {"lblLeft", 1731},
                {"lblTop", 1732},
                {"lblWidth", 1733},
                {"lblHeight", 1734},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
}

void TfrmControlSizes::SetBounds(const TControlBounds& Bounds) {
  edLeft->setText(QString::number(Bounds.Left));
  edTop->setText(QString::number(Bounds.Top));
  edWidth->setText(QString::number(Bounds.Width));
  edHeight->setText(QString::number(Bounds.Height));
}

TControlBounds TfrmControlSizes::Bounds() const {
  // Order: left, top, width, height, matching TControlBounds.
  return {SizeOfText(edLeft->text()), SizeOfText(edTop->text()), SizeOfText(edWidth->text()),
          SizeOfText(edHeight->text())};
}

bool EditControlSizes(int LangShift, TControlBounds& Bounds, QWidget* Owner) {
  TfrmControlSizes form(Owner);
  form.LangShift = LangShift;
  form.SetBounds(Bounds);
  // On Cancel, Bounds stays as the caller passed it.
  if (form.ShowModal() != mrOk) return false;
  Bounds = form.Bounds();
  return true;
}

}  // namespace lxr
