#pragma once
// The split colour button of the designer's toolbars and dialogs: the left part shows a glyph
// over a strip of the current colour and applies it when pressed (OnClick); the arrow part opens
// a 4 x 4 palette of the standard colours below the button.
#include <QImage>
#include <QWidget>
#include <array>

#include "designer/widgets/control_support.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"

namespace lxr {

// The colours a palette offers, the first 16 in the palette window's row order.
LXR_EXPORT const std::array<TColor, 16>& PaletteColors();

// A flat button showing a colour; the base of the swatches and of the split button.
class LXR_EXPORT TLXCustomColorBtn : public QWidget {
 public:
  explicit TLXCustomColorBtn(QWidget* parent = nullptr);

  TColor Color() const { return FColor; }
  // A different colour is stored, shown, named in the hint and reported through OnChange.
  void SetColor(TColor Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Down() const { return FDown; }
  bool MouseInControl() const { return FMouseInControl; }

  TControlNotifyEvent OnChange;
  TControlNotifyEvent OnClick;
  TControlNotifyEvent OnMouseEnter;
  TControlNotifyEvent OnMouseLeave;

 protected:
  virtual void Paint(QPainter& Painter);
  virtual void Click();
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Sets the hover state from where the cursor is now.
  void UpdateTracking();

  bool FDragging = false;
  bool FDown = false;
  bool FMouseInControl = false;

 private:
  TColor FColor = clBlack;
  bool FFlat = false;
};

// One swatch of the palette window; the swatch of the current colour is Selected.
class LXR_EXPORT TDropColorBtn : public TLXCustomColorBtn {
 public:
  explicit TDropColorBtn(QWidget* parent = nullptr);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);

 protected:
  void Paint(QPainter& Painter) override;

 private:
  bool FSelected = false;
};

class TColorButton;

// The pop-up palette of a colour button: 16 swatches, four a row. It never takes the focus from
// the form, and hides after a choice or when the mouse leaves it.
class LXR_EXPORT TLXColorWin : public QWidget {
 public:
  explicit TLXColorWin(QWidget* owner);
  TColorButton* ColorButton() const { return FColorButton; }
  // The swatches in row order.
  const std::array<TDropColorBtn*, 16>& Swatches() const { return FSwatches; }
  // Marks the swatch of Color (none when it is not in the palette).
  void SelectColor(TColor Color);

 protected:
  void leaveEvent(QEvent* event) override;

 private:
  void SwatchClick(QWidget* Sender);
  TColorButton* FColorButton = nullptr;
  std::array<TDropColorBtn*, 16> FSwatches{};
};

enum TDownButton { dbNone, dbColor, dbDropDown };
enum TColorType { ctcText, ctcFill, ctcLine, ctcHighlight };

class LXR_EXPORT TColorButton : public TLXCustomColorBtn {
 public:
  explicit TColorButton(QWidget* parent = nullptr);

  TColorType ColorType() const { return FColorType; }
  void SetColorType(TColorType Value);
  // The part being pressed.
  TDownButton DownButton() const { return FDownButton; }
  // The width of the arrow part.
  int DropWidth() const { return FDropWidth; }
  // The palette window; null until the arrow was first pressed.
  TLXColorWin* DropPanel() const { return FDropPnl; }
  // The glyph of the current colour type.
  const QImage& TypeGlyph() const;

  // Replaces the palette when assigned: the arrow then fires this instead.
  TControlNotifyEvent OnDropClick;

 protected:
  virtual void CreateDropPnl();
  // Opens the palette below the button, the mouse cursor moved into it.
  virtual void DropClick();
  void Paint(QPainter& Painter) override;
  void Click() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  friend class TLXColorWin;
  TColorType FColorType = ctcText;
  TDownButton FDownButton = dbNone;
  int FDropWidth = 0;
  TLXColorWin* FDropPnl = nullptr;
};

}  // namespace lxr
