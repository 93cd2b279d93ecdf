#pragma once

// The property dialog of lines, rectangles and ellipses: the common object dialog with the
// shape's own settings on its General page (the line position, the rectangle or ellipse style,
// a double line and the downward stretch). Objects that are no shape get the common part only.

#include "designer/editors/control_dialog.h"
#include "engine/shapes.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace lxr {

// The plain settings the dialog edits on a shape. Only the style of the shape's own kind
// (ShapeType) is offered and stored; the other two are carried as the shape holds them.
struct TShapeSettings {
  TShapeType ShapeType = stLine;
  TShapeStretch Stretch = ssNoStretch;
  TLineType LineType = ltTop;
  TRectangleType RectangleType = rtRectangle;
  TEllipseType EllipseType = etEllipse;
  bool DoubleLine = false;
  bool operator==(const TShapeSettings&) const = default;
};

// What the dialog opens with for Shape.
TShapeSettings ShapeSettingsOf(const TLXRShape& Shape);
// What OK stores: the stretch, the double line, and the style of the shape's own kind (the
// shape's ShapeType decides, not the settings').
void ApplyShapeSettings(const TShapeSettings& Settings, TLXRShape& Shape);

class TfrmShape : public TfrmControl {
  LXR_EDITOR_FORM(TfrmShape)

 public:
  explicit TfrmShape(QWidget* parent = nullptr);
  ~TfrmShape() override;

  void BeforeEditProperties() override;
  void AfterEditProperties() override;
  void FillStringsFromRes() override;

  // The settings the controls show, starting from Base for what they do not show (a style
  // whose radio buttons are all unchecked stays as in Base).
  TShapeSettings ShownSettings(const TShapeSettings& Base) const;
  // Shows Settings: the group box of its kind enabled and visible, the other two hidden.
  void ShowSettings(const TShapeSettings& Settings);

  QGroupBox* gbLineStyle = nullptr;
  // Indexed by TLineType.
  QRadioButton* rbLine[8] = {};
  QRadioButton* rbTopLine = nullptr;
  QRadioButton* rbBottomLine = nullptr;
  QRadioButton* rbLeftLine = nullptr;
  QRadioButton* rbRightLine = nullptr;
  QRadioButton* rbHCenterLine = nullptr;
  QRadioButton* rbVCenterLine = nullptr;
  QRadioButton* rbLRDiagonal = nullptr;
  QRadioButton* rbRLDiagonal = nullptr;
  QGroupBox* gbRectangleStyle = nullptr;
  // Indexed by TRectangleType.
  QRadioButton* rbRectangleType[4] = {};
  QRadioButton* rbRectangle = nullptr;
  QRadioButton* rbRoundRect = nullptr;
  QRadioButton* rbSquare = nullptr;
  QRadioButton* rbRoundSquare = nullptr;
  QGroupBox* gbEllipseStyle = nullptr;
  QRadioButton* rbEllipse = nullptr;
  QRadioButton* rbCircle = nullptr;
  QCheckBox* cbDoubleLine = nullptr;
  QGroupBox* rgStretch = nullptr;
  // Indexed by TShapeStretch.
  QRadioButton* rbStretch[3] = {};
};

}  // namespace lxr
