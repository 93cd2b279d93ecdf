#pragma once
// The scale of the designer window: centimetres, inches or pixels, shaded margins and a position
// line that follows the mouse. One ruler lies above the page, one at the left of every band.
#include <QImage>
#include <QWidget>

#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"

namespace lxr {

// Where the ticks stand and the labels go; each also puts the ruler at one edge of its parent.
enum TLXDirection { lxdHorizontalDown, lxdHorizontalUp, lxdVerticalLeft, lxdVerticalRight };
enum TLXMeasure { lxmCentimetre, lxmInch, lxmPixels };
// The edge of its parent a control keeps to, over the parent's whole width or height.
enum TLXAlign { lxaNone, lxaTop, lxaBottom, lxaLeft, lxaRight };

// The tick spacing of a unit in whole pixels at PixelsPerInch, the ticks per labelled unit and
// the value each label adds.
struct LXR_EXPORT TLXRulerScale {
  int Step;
  int TicksPerLabel;
  int LabelValue;
};
LXR_EXPORT TLXRulerScale RulerScale(TLXMeasure Measure, int PixelsPerInch);

class LXR_EXPORT TLXRuler : public QWidget {
 public:
  explicit TLXRuler(QWidget* parent = nullptr);
  ~TLXRuler() override;

  TLXDirection Direction() const { return FDirection; }
  // Also aligns the ruler: bottom, top, left or right.
  void SetDirection(TLXDirection Value);
  bool Horizontal() const { return FDirection <= lxdHorizontalUp; }
  TLXAlign Align() const { return FAlign; }
  void SetAlign(TLXAlign Value);
  TLXMeasure Measure() const { return FMeasure; }
  void SetMeasure(TLXMeasure Value);
  int MarginStart() const { return FMarginStart; }
  void SetMarginStart(int Value);
  int MarginEnd() const { return FMarginEnd; }
  void SetMarginEnd(int Value);
  TColor MarginColor() const { return FMarginColor; }
  void SetMarginColor(TColor Value);
  int OffsetStart() const { return FOffsetStart; }
  void SetOffsetStart(int Value);
  int OffsetEnd() const { return FOffsetEnd; }
  void SetOffsetEnd(int Value);
  int Position() const { return FPosition; }
  // Moves the position line when the move is at least PositionStep pixels.
  void SetPosition(int Value);
  TColor PositionColor() const { return FPositionColor; }
  void SetPositionColor(TColor Value);
  int PositionStep() const { return FPositionStep; }
  void SetPositionStep(int Value) { FPositionStep = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // The scale drawn as the ruler shows it, without the position line.
  QImage PaintScale() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Stores Value in Field when it differs and repaints.
  template <class T>
  void Change(T& Field, T Value);
  // Takes the whole edge of the parent that Align names.
  void ApplyAlign();
  // The one-pixel line across the ruler at P.
  QRect PositionLine(int P) const;

  TLXDirection FDirection = lxdHorizontalUp;
  TLXAlign FAlign = lxaTop;
  TLXMeasure FMeasure = lxmCentimetre;
  int FMarginStart = 0;
  int FMarginEnd = 0;
  TColor FMarginColor = clBtnShadow;
  int FOffsetStart = 0;
  int FOffsetEnd = 0;
  int FPosition = 0;
  TColor FPositionColor = clWhite;
  int FPositionStep = 1;
  TColor FColor = clBtnFace;
};

}  // namespace lxr
