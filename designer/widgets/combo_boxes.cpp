/*
 * Provides owner-drawn combo boxes. The base class sends both the popup rows (through a delegate
 * with height and paint callbacks) and the closed box's edit field (through paintEvent) to one
 * virtual DrawItem, and turns user activation into Click. The colour combo keeps a slot table of
 * colours; BuildList turns the chosen slot groups and optional names into items whose data is the
 * colour. The font-name combo lists installed families filtered by its options, and its DoChange
 * keeps a linked sizes combo on the same face. The style combo lists brush or pen ordinals and
 * draws samples through TQtCanvas, while TComboBoxItems presents a combo's items as TStrings.
 */
#include "designer/widgets/combo_boxes.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/core/strings.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/owner_draw_delegate.h"

namespace lxr {

namespace {

// Colours, font types and style ordinals are all stored under this role, and findData and itemData
// read them back from it.
constexpr int kItemRole = Qt::UserRole;

// Windows-style exclusive right and bottom edges, as the drawing rules below count them.
int RightOf(const QRect& r) {
  return r.left() + r.width();
}
int BottomOf(const QRect& r) {
  return r.top() + r.height();
}
QRect FromEdges(int Left, int Top, int Right, int Bottom) {
  // FromEdges(2, 2, 24, 18) gives QRect(2, 2, 22, 16).
  return QRect(Left, Top, Right - Left, Bottom - Top);
}

// The name of a style ordinal without its two-letter prefix, at most ten characters.
template <class E>
QString StyleName(int Ordinal, const TStrings* Names) {
  // A non-empty entry in Names at this ordinal overrides the enum-derived name.
  if (Names && Ordinal < Names->Count() && !Names->Strings(Ordinal).isEmpty())
    return Names->Strings(Ordinal);
  return EnumTypeOf(static_cast<E*>(nullptr)).ValueName(Ordinal).mid(2).left(10);
}

QImage NewGlyph() {
  QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Two overlapping Ts, the mark of an outline font.
QImage MakeTrueTypeGlyph() {
  QImage image = NewGlyph();
  QPainter p(&image);
  p.fillRect(0, 1, 7, 1, QColor(128, 128, 128));
  p.fillRect(3, 1, 1, 8, QColor(128, 128, 128));
  // A grey T with a black T offset 4 right and 2 down.
  p.fillRect(4, 3, 7, 1, Qt::black);
  p.fillRect(7, 3, 1, 8, Qt::black);
  return image;
}

// A small printer, the mark of a font the printer holds itself.
QImage MakeDeviceGlyph() {
  QImage image = NewGlyph();
  QPainter p(&image);
  p.setPen(Qt::black);
  p.drawRect(1, 4, 9, 5);
  p.drawRect(3, 1, 5, 3);
  // Painted white before the outline so the paper hides the body's bottom edge where they overlap.
  p.fillRect(3, 8, 6, 3, Qt::white);
  p.drawRect(3, 8, 5, 3);
  return image;
}

const QImage& TrueTypeGlyph() {
  static const QImage image = MakeTrueTypeGlyph();
  return image;
}
const QImage& DeviceGlyph() {
  static const QImage image = MakeDeviceGlyph();
  return image;
}

}  // namespace

int GetFontTextHeight(const QFont& Font) {
  // One extra pixel of line spacing.
  return QFontMetrics(Font).height() + 1;
}

// ---------------------------------------------------------------------------------------------
// TLXOwnerDrawCombo

TLXOwnerDrawCombo::TLXOwnerDrawCombo(QWidget* parent) : QComboBox(parent) {
  // The popup asks the delegate for row height and painting, so list rows and the closed box share
  // ItemHeight and DrawItem.
  setItemDelegate(new TOwnerDrawDelegate(
      this, [this] { return ItemHeight(); },
      [this](QPainter& p, int i, const QRect& r, bool s) { DrawItem(p, i, r, s); }));
  // activated fires only for user choices, so setCurrentIndex from code never reaches Click.
  connect(this, &QComboBox::activated, this, [this](int) { Click(); });
  // Set directly, since a virtual FontChanged called here would not reach subclass overrides.
  FItemHeight = std::max(GetFontTextHeight(font()), 9);
}

TLXOwnerDrawCombo::~TLXOwnerDrawCombo() = default;

void TLXOwnerDrawCombo::SetItemHeight(int Value) {
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  // The list's rows take their height from the delegate, which is asked again.
  if (view()) view()->doItemsLayout();
  updateGeometry();
  update();
}

void TLXOwnerDrawCombo::Click() {
  if (OnClick) OnClick(this);
}

void TLXOwnerDrawCombo::DoChange() {
  if (OnChange) OnChange(this);
}

void TLXOwnerDrawCombo::FontChanged() {
  SetItemHeight(std::max(GetFontTextHeight(font()), 9));
}

void TLXOwnerDrawCombo::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  // Runs after the base handler, so font() already returns the new font.
  if (event->type() == QEvent::FontChange) FontChanged();
}

void TLXOwnerDrawCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Text and icon are blanked so the style draws only frame and button, and DrawItem fills the
  // edit field; focus shows as the selected colouring.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() >= 0) {
    // save/restore keeps DrawItem's pen and font from leaking into later painting.
    painter.save();
    DrawItem(painter, currentIndex(), field, hasFocus());
    painter.restore();
  }
}

void TLXOwnerDrawCombo::FillItem(QPainter& Painter, const QRect& Rect, bool Selected) {
  FillRect(Painter, Rect, Selected ? clHighlight : clWindow);
  // DrawItem reads this pen back as its text colour.
  Painter.setPen(ToQColor(Selected ? clHighlightText : clWindowText));
}

void TLXOwnerDrawCombo::DrawItemText(QPainter& Painter, const QRect& Rect, int Left,
                                     const QString& Text) {
  Painter.setFont(font());
  // The text runs from Left to Rect's right edge, centred vertically.
  QRect r = FromEdges(Left, Rect.top(), RightOf(Rect), BottomOf(Rect));
  Painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
}

// ---------------------------------------------------------------------------------------------
// TLXColorsCombo

TLXColorsCombo::TLXColorsCombo(QWidget* parent)
    : TLXOwnerDrawCombo(parent),
      FColorMode{cmColor, cmName, cmStandardColors, cmSystemColors, cmCustomItem},
      FColorNames(std::make_unique<TStringList>()),
      FCustomText(QStringLiteral("Custom...")) {
  const TColor standard[16] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                               clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                               clBlue,  clFuchsia, clAqua,   clWhite};
  // Slots 0 to 15 hold the standard colours, and slots 16 to 40 hold system colours 0 to 24.
  for (int i = 0; i < 16; ++i) FColorValues[i] = standard[i];
  for (int n = 0; n <= 24; ++n) FColorValues[16 + n] = SystemColor(n);
  FColorValues[kCustomColorSlot] = clBlack;
  // Any edit to the name list rebuilds the items.
  FColorNames->OnChange = [this](TObject*) { BuildList(); };
  BuildList();
}

TLXColorsCombo::~TLXColorsCombo() {
  // Detached first, so the name list can no longer call BuildList once this combo's destruction
  // has begun.
  FColorNames->OnChange = nullptr;
}

TStrings* TLXColorsCombo::ColorNames() const {
  return FColorNames.get();
}

void TLXColorsCombo::SetColorNames(const TStrings* Value) {
  FColorNames->Assign(Value);
}

void TLXColorsCombo::SetCustomText(const QString& Value) {
  if (Value == FCustomText) return;
  FCustomText = Value;
  // When present, the custom item is always the last.
  if (FColorMode.Contains(cmCustomItem) && count() > 0) setItemText(count() - 1, Value);
}

void TLXColorsCombo::SetColorMode(TColorMode Value) {
  if (Value == FColorMode) return;
  FColorMode = Value;
  BuildList();
}

TColor TLXColorsCombo::ItemColor(int Index) const {
  return TColor(itemData(Index, kItemRole).toInt());
}

bool TLXColorsCombo::IsCustomItem(int Index) const {
  return FColorMode.Contains(cmCustomItem) && Index >= 0 && Index == count() - 1;
}

void TLXColorsCombo::BuildList() {
  clear();
  bool standard = FColorMode.Contains(cmStandardColors);
  // Names are indexed by slot, not by row: with standard colours off, name 16 still labels the
  // first system colour.
  int first = standard ? 0 : 16;
  // Standard and system gives slots 0 to 40; system only gives 16 to 40; neither lists no colours.
  int listed = (standard ? 16 : 0) + (FColorMode.Contains(cmSystemColors) ? 25 : 0);
  for (int slot = first; slot < first + listed; ++slot) {
    QString name = slot < FColorNames->Count() ? FColorNames->Strings(slot) : QString();
    // A missing or empty name falls back to the colour's hint text.
    if (name.isEmpty()) name = ColorHintText(FColorValues[slot]);
    addItem(name, int(FColorValues[slot]));
  }
  if (FColorMode.Contains(cmCustomItem)) addItem(FCustomText, int(FColorValues[kCustomColorSlot]));
  // The value chosen before stays chosen; rebuilding is no change of it. A list without it
  // shows no choice rather than the first item, which the box selects of its own accord.
  if (!SelectColor(FColorValue)) setCurrentIndex(-1);
}

bool TLXColorsCombo::SelectColor(TColor Value) {
  // findData returns the first match, so a custom colour equal to a listed one selects the listed
  // row.
  int index = findData(int(Value), kItemRole);
  if (index < 0) return false;
  setCurrentIndex(index);
  return true;
}

void TLXColorsCombo::SetColorValue(TColor Value) {
  // The same value is ignored only while some row is selected.
  if (currentIndex() >= 0 && Value == FColorValue) return;
  int previous = currentIndex();
  if (SelectColor(Value)) {
    FColorValue = Value;
    DoChange();
  } else if (FColorMode.Contains(cmCustomItem) && count() > 0) {
    FColorValue = Value;
    FColorValues[kCustomColorSlot] = Value;
    setItemData(count() - 1, int(Value), kItemRole);
    setCurrentIndex(count() - 1);
    update();
    DoChange();
  } else {
    setCurrentIndex(previous);
  }
}

void TLXColorsCombo::RunColorDialog() {
  TColor color = FColorValue;
  // The dialog edits a copy, and only a confirmed choice is applied.
  if (Dialogs().ChooseColor(this, &color)) SetColorValue(color);
}

void TLXColorsCombo::Click() {
  int index = currentIndex();
  if (index >= 0) {
    if (IsCustomItem(index)) RunColorDialog();
    // Read after the dialog: a confirmed colour already sits on the selected row, and a cancel
    // re-applies the custom row's stored colour.
    SetColorValue(ItemColor(currentIndex()));
  }
  TLXOwnerDrawCombo::Click();
}

void TLXColorsCombo::mouseDoubleClickEvent(QMouseEvent* event) {
  QComboBox::mouseDoubleClickEvent(event);
  // Opens the dialog whichever row is shown, as long as a custom item exists.
  if (FColorMode.Contains(cmCustomItem)) RunColorDialog();
}

void TLXColorsCombo::DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) {
  FillItem(Painter, Rect, Selected);
  QColor textColor = Painter.pen().color();
  bool color = FColorMode.Contains(cmColor), name = FColorMode.Contains(cmName);
  // With colour and name, a Rect of (0, 0, 100, 16) gives a swatch from x 2 to 24 and y 2 to 14,
  // with text from x 28; colour alone stretches the swatch to right minus 3.
  int right = color && name ? Rect.left() + 24 : RightOf(Rect) - 3;
  QRect swatch = FromEdges(Rect.left() + 2, Rect.top() + 2, right, BottomOf(Rect) - 2);
  if (color) {
    Painter.setPen(ToQColor(clWindowText));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    FillRect(Painter, swatch.adjusted(1, 1, -1, -1), ItemColor(Index));
  }
  if (name) {
    // Name-only rows write each name in its own colour.
    Painter.setPen(color ? textColor : ToQColor(ItemColor(Index)));
    DrawItemText(Painter, Rect, Rect.left() + (color ? 28 : 6), itemText(Index));
  }
}

// ---------------------------------------------------------------------------------------------
// TComboBoxItems

LXR_IMPLEMENT_CLASS(TComboBoxItems, TStrings)

int TComboBoxItems::Count() const {
  // Without a combo the count is 0, so every index check fails.
  return FCombo ? FCombo->count() : 0;
}

QString TComboBoxItems::Strings(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return FCombo->itemText(index);
}

void TComboBoxItems::Put(int index, const QString& s) {
  if (index < 0 || index >= Count()) IndexError(index);
  FCombo->setItemText(index, s);
}

void TComboBoxItems::Insert(int index, const QString& s) {
  // index == Count() is allowed for appending, and FCombo is tested explicitly because a missing
  // combo still lets index 0 pass.
  if (index < 0 || index > Count() || !FCombo) IndexError(index);
  FCombo->insertItem(index, s);
}

void TComboBoxItems::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  FCombo->removeItem(index);
}

void TComboBoxItems::Clear() {
  if (FCombo) FCombo->clear();
}

// ---------------------------------------------------------------------------------------------
// Font sizes

QString DrawnFontFace(const QString& Face) {
  // A family that is not installed is replaced by its substitute.
  return QFontDatabase::hasFamily(Face) ? Face : SubstituteFontFamily(Face);
}

bool IsTrueTypeFace(const QString& Face) {
  // Blank or whitespace names never count as scalable.
  if (Face.trimmed().isEmpty()) return false;
  return QFontDatabase::isSmoothlyScalable(DrawnFontFace(Face));
}

TLXFontSizesCombo::TLXFontSizesCombo(QWidget* parent) : QComboBox(parent) {
  // Editable, so sizes outside the list can be typed.
  setEditable(true);
  connect(this, &QComboBox::activated, this, [this](int) { Click(); });
}

void TLXFontSizesCombo::SetFontName(const QString& Value) {
  if (Value == FFontName) return;
  FFontName = Value;
  BuildList();
}

void TLXFontSizesCombo::BuildList() {
  QString typed = currentText();
  clear();
  if (IsTrueTypeFace(FFontName)) {
    // Scalable faces get this fixed ladder of 16 sizes; other faces get the database's sizes, each
    // listed once.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
      addItem(QString::number(size));
  } else {
    for (int size : QFontDatabase::pointSizes(FFontName))
      if (findText(QString::number(size)) < 0) addItem(QString::number(size));
  }
  // A size typed or chosen before stays in the edit.
  setEditText(typed);
}

void TLXFontSizesCombo::Click() {
  // OnClick fires first, then OnChange.
  if (OnClick) OnClick(this);
  DoChange();
}

void TLXFontSizesCombo::DoChange() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TLXFontNamesCombo

TLXFontNamesCombo::TLXFontNamesCombo(QWidget* parent) : TLXOwnerDrawCombo(parent) {
  // Called explicitly so the item height includes the glyph, which the base constructor could not
  // account for.
  FontChanged();
  BuildList();
  // Nothing is selected until a face is set.
  setCurrentIndex(-1);
  // A font installed or removed while the program runs shows in the list.
  connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { Reset(); });
}

TLXFontNamesCombo::~TLXFontNamesCombo() = default;

void TLXFontNamesCombo::SetDevice(TLXFontDevice Value) {
  if (Value == FDevice) return;
  FDevice = Value;
  Reset();
}

void TLXFontNamesCombo::SetOptions(TLXFontListOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  Reset();
}

int TLXFontNamesCombo::ItemFontType(int Index) const {
  return itemData(Index, kItemRole).toInt();
}

void TLXFontNamesCombo::BuildList() {
  clear();
  // The printers draw with the faces installed here and hold none of their own, so every
  // device lists the same faces.
  QStringList faces = QFontDatabase::families();
  // Families are sorted case-insensitively.
  std::sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  for (const QString& face : faces) {
    if (QFontDatabase::isPrivateFamily(face)) continue;
    // Smoothly scalable faces get kTrueTypeFontType, other scalable faces 0, and the rest
    // kRasterFontType.
    int type = QFontDatabase::isSmoothlyScalable(face)
                   ? kTrueTypeFontType
                   : (QFontDatabase::isScalable(face) ? 0 : kRasterFontType);
    bool ansi = QFontDatabase::writingSystems(face).contains(QFontDatabase::Latin);
    // No face here has an OEM character set.
    bool oem = false;
    // With oem always false, foOEMFontsOnly drops every face and foNoOEMFonts drops none.
    if ((FOptions.Contains(foAnsiOnly) && !ansi) ||
        (FOptions.Contains(foTrueTypeOnly) && !(type & kTrueTypeFontType)) ||
        (FOptions.Contains(foFixedPitchOnly) && !QFontDatabase::isFixedPitch(face)) ||
        (FOptions.Contains(foOEMFontsOnly) && !oem) || (FOptions.Contains(foNoOEMFonts) && oem) ||
        (FOptions.Contains(foScalableOnly) && (type & kRasterFontType)))
      continue;
    // Names repeated with exactly the same case are listed once.
    if (findText(face, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) addItem(face, type);
  }
}

void TLXFontNamesCombo::SetFontName(const QString& Value) {
  if (Value == currentText()) return;
  // Matching ignores case, and an unknown name leaves nothing selected; DoChange runs either way.
  setCurrentIndex(findText(Value, Qt::MatchFixedString));
  DoChange();
}

void TLXFontNamesCombo::Reset() {
  QString face = currentText();
  // OnChange is held back during the rebuild; the check after it reports once whether the
  // selection changed.
  FUpdate = true;
  BuildList();
  setCurrentIndex(findText(face, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  FUpdate = false;
  // A face no longer installed leaves the text empty, which counts as a change.
  if (currentText() != face) DoChange();
}

void TLXFontNamesCombo::DoChange() {
  // The linked sizes combo follows even while OnChange is held back.
  if (FFontSizesCombo) FFontSizesCombo->SetFontName(currentText());
  if (!FUpdate && OnChange) OnChange(this);
}

void TLXFontNamesCombo::Click() {
  TLXOwnerDrawCombo::Click();
  DoChange();
}

void TLXFontNamesCombo::FontChanged() {
  // At least 11 for the 12-pixel glyph, and never under 9.
  SetItemHeight(std::max({GetFontTextHeight(font()), TrueTypeGlyph().height() - 1, 9}));
}

void TLXFontNamesCombo::DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) {
  FillItem(Painter, Rect, Selected);
  int type = ItemFontType(Index);
  const QImage* glyph = (type & kTrueTypeFontType) ? &TrueTypeGlyph()
                        : (type & kDeviceFontType) ? &DeviceGlyph()
                                                   : nullptr;
  int textLeft = Rect.left() + 26;
  if (glyph) {
    // Vertically centred: with top 0 and height 16, the 12-pixel glyph lands at y 2.
    Painter.drawImage(Rect.left() + 2, (Rect.top() + BottomOf(Rect) - glyph->height()) / 2, *glyph);
    // Glyph rows start text at left + 18, while rows without a glyph start it at left + 26.
    textLeft = Rect.left() + glyph->width() + 6;
  }
  DrawItemText(Painter, Rect, textLeft, itemText(Index));
}

// ---------------------------------------------------------------------------------------------
// TLXBrushPenStyleCombo

TLXBrushPenStyleCombo::TLXBrushPenStyleCombo(QWidget* parent)
    : TLXOwnerDrawCombo(parent),
      FBrushNames(std::make_unique<TStringList>()),
      FPenNames(std::make_unique<TStringList>()) {
  // Editing either name list rebuilds the items.
  FBrushNames->OnChange = [this](TObject*) { BuildList(); };
  FPenNames->OnChange = [this](TObject*) { BuildList(); };
  BuildList();
}

TLXBrushPenStyleCombo::~TLXBrushPenStyleCombo() {
  FBrushNames->OnChange = nullptr;
  FPenNames->OnChange = nullptr;
}

TStrings* TLXBrushPenStyleCombo::BrushNames() const {
  return FBrushNames.get();
}

TStrings* TLXBrushPenStyleCombo::PenNames() const {
  return FPenNames.get();
}

void TLXBrushPenStyleCombo::BuildList() {
  clear();
  if (FBrushPenMode == bpmBrush) {
    for (int style = bsSolid; style <= bsCross; ++style)
      addItem(StyleName<TBrushStyle>(style, FBrushNames.get()), style);
    // Rows are added in ordinal order, then the stored style for the current mode is reselected.
    SelectOrdinal(FBrushStyle);
  } else {
    for (int style = psSolid; style <= psClear; ++style)
      addItem(StyleName<TPenStyle>(style, FPenNames.get()), style);
    SelectOrdinal(FPenStyle);
  }
}

bool TLXBrushPenStyleCombo::SelectOrdinal(int Ordinal) {
  int index = findData(Ordinal, kItemRole);
  if (index < 0) return false;
  setCurrentIndex(index);
  return true;
}

void TLXBrushPenStyleCombo::SetBrushPenMode(TLXBrushPenMode Value) {
  if (Value == FBrushPenMode) return;
  FBrushPenMode = Value;
  BuildList();
  update();
}

bool TLXBrushPenStyleCombo::AcceptStyle(TLXBrushPenMode Mode, int Value, int Last, int Current) {
  if (Value < 0 || Value > Last) return false;  // not offered
  // While the list shows the other mode's styles, the value waits for its own list.
  if (Mode != FBrushPenMode) return Value != Current;
  if (currentIndex() >= 0 && Value == Current) return false;
  // False when no row carries the ordinal, so the style is not stored.
  return SelectOrdinal(Value);
}

void TLXBrushPenStyleCombo::SetBrushStyle(TBrushStyle Value) {
  if (!AcceptStyle(bpmBrush, Value, bsCross, FBrushStyle)) return;
  FBrushStyle = Value;
  DoChange();
}

void TLXBrushPenStyleCombo::SetPenStyle(TPenStyle Value) {
  if (!AcceptStyle(bpmPen, Value, psClear, FPenStyle)) return;
  FPenStyle = Value;
  DoChange();
}

void TLXBrushPenStyleCombo::SetShowNames(bool Value) {
  if (Value == FShowNames) return;
  FShowNames = Value;
  update();
}

void TLXBrushPenStyleCombo::Click() {
  int index = currentIndex();
  if (index >= 0) {
    // The row index is taken as the style ordinal, because rows are added in ordinal order.
    if (FBrushPenMode == bpmPen)
      FPenStyle = TPenStyle(index);
    else
      FBrushStyle = TBrushStyle(index);
  }
  TLXOwnerDrawCombo::Click();
  DoChange();
}

void TLXBrushPenStyleCombo::DrawItem(QPainter& Painter, int Index, const QRect& Rect,
                                     bool Selected) {
  bool pen = FBrushPenMode == bpmPen;
  // Pen samples are 60 pixels wide, brush samples 22.
  int sampleWidth = pen ? 60 : 22;
  int right = FShowNames ? Rect.left() + 2 + sampleWidth : RightOf(Rect) - 3;
  TRect sample{Rect.left() + 2, Rect.top() + 2, right, BottomOf(Rect) - 2};
  FillItem(Painter, Rect, Selected);
  // The text pen chosen by FillItem is saved, because the canvas changes the painter's pen.
  QPen textPen = Painter.pen();
  {
    // Scoped so the canvas is finished before the names are drawn with the raw painter.
    TQtCanvas canvas(&Painter);
    canvas.Pen()->SetColor(clBlack);
    if (pen) {
      // A horizontal line through the sample's vertical middle.
      int y = (sample.Top + sample.Bottom) / 2;
      canvas.Pen()->SetStyle(TPenStyle(Index));
      canvas.MoveTo(sample.Left, y);
      canvas.LineTo(sample.Right, y);
    } else {
      // The frame is filled with the row background, then inset by one pixel for the pattern.
      canvas.Brush()->SetColor(Selected ? clHighlight : clWindow);
      canvas.Rectangle(sample);
      sample = sample.Inflated(-1, -1);
      // The gaps of a hatch show the info background, as the clear style does whole.
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Brush()->SetColor(clInfoBk);
      canvas.FillRect(sample);
      // bsClear draws no hatch, leaving the plain info background.
      if (Index != bsClear) {
        canvas.Brush()->SetColor(clBlack);
        canvas.Brush()->SetStyle(TBrushStyle(Index));
        canvas.FillRect(sample);
      }
    }
  }
  if (FShowNames) {
    Painter.setPen(textPen);
    DrawItemText(Painter, Rect, Rect.left() + sampleWidth + 6, itemText(Index));
  }
}

}  // namespace lxr
