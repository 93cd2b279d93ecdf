#pragma once
// The owner-drawn combo boxes of the designer's toolbars and dialogs: colours, font faces, font
// sizes, and brush or pen styles with drawn samples. They know nothing of the report model.
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <array>
#include <memory>

#include "designer/widgets/control_support.h"
#include "platform/core/export_macro.h"
#include "platform/core/strings.h"
#include "platform/core/typeinfo.h"
#include "platform/graphics/color.h"
#include "platform/graphics/pen_brush.h"

namespace lxr {

// The text height of a font on the screen, plus one: the item height of the combos.
LXR_EXPORT int GetFontTextHeight(const QFont& Font);

// A combo box whose items (and the closed box's face) are drawn by DrawItem, at an item height
// the combo sets from its font.
class LXR_EXPORT TLXOwnerDrawCombo : public QComboBox {
 public:
  explicit TLXOwnerDrawCombo(QWidget* parent = nullptr);
  ~TLXOwnerDrawCombo() override;

  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  // Draws item Index into Rect; Selected items draw on the highlight colour.
  virtual void DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) = 0;

  // The base's click: the user chose an item.
  TControlNotifyEvent OnClick;
  // The value the combo stands for changed.
  TControlNotifyEvent OnChange;

 protected:
  // The user chose an item from the list.
  virtual void Click();
  virtual void DoChange();
  // The font changed: item height from the font's text height, at least 9.
  virtual void FontChanged();
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Fills Rect for an item and sets the painter's pen to the item text's colour.
  void FillItem(QPainter& Painter, const QRect& Rect, bool Selected);
  // A single line vertically centred in Rect, starting at Left, without prefix characters.
  void DrawItemText(QPainter& Painter, const QRect& Rect, int Left, const QString& Text);

 private:
  int FItemHeight = 16;
};

// --- Colours ---------------------------------------------------------------------------------

LXR_ENUM(TColorModeItem, cmColor, cmName, cmStandardColors, cmSystemColors, cmCustomItem)
using TColorMode = TSet<TColorModeItem>;

constexpr int kColorSlotCount = 42;
constexpr int kCustomColorSlot = 41;

class LXR_EXPORT TLXColorsCombo : public TLXOwnerDrawCombo {
 public:
  explicit TLXColorsCombo(QWidget* parent = nullptr);
  ~TLXColorsCombo() override;

  TColor ColorValue() const { return FColorValue; }
  // Selects the first item of Value. A colour the list lacks goes into the custom item when
  // there is one; otherwise the selection and value stay as they were.
  void SetColorValue(TColor Value);
  TColorMode ColorMode() const { return FColorMode; }
  // The list follows the new mode at once.
  void SetColorMode(TColorMode Value);
  // Display names by slot; an empty or missing line takes the colour's own name.
  TStrings* ColorNames() const;
  void SetColorNames(const TStrings* Value);
  QString CustomText() const { return FCustomText; }
  void SetCustomText(const QString& Value);
  // The colour of slot 0..41 (41 the custom colour).
  TColor ColorSlot(int Slot) const { return FColorValues[Slot]; }
  // The colour item Index carries.
  TColor ItemColor(int Index) const;
  bool IsCustomItem(int Index) const;

  void DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) override;

 protected:
  void BuildList();
  void Click() override;
  // Asks for the custom colour, starting at the current value.
  void RunColorDialog();
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Selects the first item of Value; false when none carries it.
  bool SelectColor(TColor Value);
  std::array<TColor, kColorSlotCount> FColorValues;
  TColor FColorValue = clBlack;
  TColorMode FColorMode;
  std::unique_ptr<TStringList> FColorNames;
  QString FCustomText;
};

// The items of a combo box as a string list, kept in the order they are added (never sorted):
// what a value-list property editor fills for a drop-down.
class LXR_EXPORT TComboBoxItems : public TStrings {
  LXR_OBJECT(TComboBoxItems, TStrings)
 public:
  explicit TComboBoxItems(QComboBox* Combo = nullptr) : FCombo(Combo) {}
  int Count() const override;
  QString Strings(int index) const override;
  void Put(int index, const QString& s) override;
  void Insert(int index, const QString& s) override;
  void Delete(int index) override;
  void Clear() override;

 private:
  QPointer<QComboBox> FCombo;
};

// --- Font sizes and faces --------------------------------------------------------------------

// The face text in the font Face is drawn with, as a list of the installed faces shows it: Face
// itself when installed, otherwise the face that stands in for it.
LXR_EXPORT QString DrawnFontFace(const QString& Face);

// Whether Face draws with a scalable outline font (DrawnFontFace).
LXR_EXPORT bool IsTrueTypeFace(const QString& Face);

class LXR_EXPORT TLXFontSizesCombo : public QComboBox {
 public:
  explicit TLXFontSizesCombo(QWidget* parent = nullptr);
  QString FontName() const { return FFontName; }
  void SetFontName(const QString& Value);

  TControlNotifyEvent OnChange;
  TControlNotifyEvent OnClick;

 protected:
  void BuildList();
  virtual void Click();
  virtual void DoChange();

 private:
  QString FFontName;
};

enum TLXFontDevice { fdScreen, fdPrinter, fdBoth };
LXR_ENUM(TLXFontListOption, foAnsiOnly, foTrueTypeOnly, foFixedPitchOnly, foNoOEMFonts,
         foOEMFontsOnly, foScalableOnly)
using TLXFontListOptions = TSet<TLXFontListOption>;

// The font type flags of a face.
constexpr int kRasterFontType = 1;
constexpr int kDeviceFontType = 2;
constexpr int kTrueTypeFontType = 4;

class LXR_EXPORT TLXFontNamesCombo : public TLXOwnerDrawCombo {
 public:
  explicit TLXFontNamesCombo(QWidget* parent = nullptr);
  ~TLXFontNamesCombo() override;

  // The sizes combo that follows the chosen face; cleared when that combo goes.
  TLXFontSizesCombo* FontSizesCombo() const { return FFontSizesCombo; }
  void SetFontSizesCombo(TLXFontSizesCombo* Value) { FFontSizesCombo = Value; }
  TLXFontDevice Device() const { return FDevice; }
  void SetDevice(TLXFontDevice Value);
  TLXFontListOptions Options() const { return FOptions; }
  void SetOptions(TLXFontListOptions Value);
  QString FontName() const { return currentText(); }
  // Selects the face named Value in any letter case (none when it is not listed).
  void SetFontName(const QString& Value);
  // The font type flags of item Index.
  int ItemFontType(int Index) const;
  // Lists the faces again, keeping the chosen one.
  void Reset();

  void DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) override;

 protected:
  void BuildList();
  void DoChange() override;
  void Click() override;
  void FontChanged() override;

 private:
  QPointer<TLXFontSizesCombo> FFontSizesCombo;
  TLXFontDevice FDevice = fdScreen;
  TLXFontListOptions FOptions;
  bool FUpdate = false;
};

// --- Brush and pen styles --------------------------------------------------------------------

enum TLXBrushPenMode { bpmBrush, bpmPen };

class LXR_EXPORT TLXBrushPenStyleCombo : public TLXOwnerDrawCombo {
 public:
  explicit TLXBrushPenStyleCombo(QWidget* parent = nullptr);
  ~TLXBrushPenStyleCombo() override;

  TLXBrushPenMode BrushPenMode() const { return FBrushPenMode; }
  void SetBrushPenMode(TLXBrushPenMode Value);
  TBrushStyle BrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle Value);
  TPenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle Value);
  // Display names by style ordinal; an empty or missing line takes the style's own name.
  TStrings* BrushNames() const;
  TStrings* PenNames() const;
  bool ShowNames() const { return FShowNames; }
  void SetShowNames(bool Value);

  void DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) override;

 protected:
  void BuildList();
  void Click() override;

 private:
  // Selects the item of style Ordinal; false when none carries it.
  bool SelectOrdinal(int Ordinal);
  // Whether Value (an ordinal up to Last) becomes the style of Mode, whose style is Current; its
  // item is selected when the list shows that mode.
  bool AcceptStyle(TLXBrushPenMode Mode, int Value, int Last, int Current);
  TLXBrushPenMode FBrushPenMode = bpmBrush;
  TBrushStyle FBrushStyle = bsSolid;
  TPenStyle FPenStyle = psSolid;
  std::unique_ptr<TStringList> FBrushNames;
  std::unique_ptr<TStringList> FPenNames;
  bool FShowNames = true;
};

}  // namespace lxr
