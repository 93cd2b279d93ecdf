/*
 * The property dialog for lines, rectangles and ellipses, built on the common object dialog. The
 * constructor widens that dialog and places three style group boxes at one spot on the General
 * page. Below them it adds a double-line box and a stretch group, and moves the common position
 * group, transparency box and print-when button down. BeforeEditProperties runs the common step,
 * reads a shape into TShapeSettings and lets ShowSettings show only the group of its kind.
 * AfterEditProperties runs the common step, reads the controls back over the shape's current
 * settings and stores them with ApplyShapeSettings. Radio buttons sit in arrays indexed by the
 * enum values, so the conversions are plain casts.
 */
#include "designer/editors/shape_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "engine/texts.h"

namespace lxr {

namespace {

// The client size the constructor gives the form; the page control and the right-hand bevel are
// made 16 pixels lower than this height.
constexpr int kClientWidth = 436;
constexpr int kClientHeight = 413;
// Caption ids of the three stretch buttons in TShapeStretch order; FillStringsFromRes sets them by
// index, not by name.
constexpr int kStretchTextIds[3] = {1252, 1253, 1254};

// The checked button's index in Buttons, or -1 when none is checked.
template <size_t N>
int CheckedIndex(QRadioButton* const (&Buttons)[N]) {
  // The first checked button wins; radio buttons with the same parent are auto-exclusive in Qt, so
  // within one group box at most one is checked.
  for (size_t i = 0; i < N; ++i)
    if (Buttons[i]->isChecked()) return int(i);
  return -1;
}

// Checks the button at Index. An index outside 0..N-1, such as -1 or an enum value past the array,
// leaves every button as it was. Checking one button unchecks its siblings in the group box.
template <size_t N>
void Check(QRadioButton* const (&Buttons)[N], int Index) {
  if (Index >= 0 && size_t(Index) < N) Buttons[Index]->setChecked(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Object and plain settings

TShapeSettings ShapeSettingsOf(const TLXRShape& Shape) {
  // Built in the field order of TShapeSettings. Any line style other than lsDouble reads as no
  // double line.
  return {Shape.ShapeType,       Shape.Stretch(),     Shape.LineType(),
          Shape.RectangleType(), Shape.EllipseType(), Shape.LineStyle() == lsDouble};
}

void ApplyShapeSettings(const TShapeSettings& Settings, TLXRShape& Shape) {
  Shape.SetStretch(Settings.Stretch);
  // Only the style of the shape's own ShapeType is written. The other two styles in Settings are
  // ignored, so the hidden group boxes can never change the shape.
  switch (Shape.ShapeType) {
    case stLine:
      Shape.SetLineType(Settings.LineType);
      break;
    case stRectangle:
      Shape.SetRectangleType(Settings.RectangleType);
      break;
    case stEllipse:
      Shape.SetEllipseType(Settings.EllipseType);
      break;
  }
  // Written for every shape, so a line style that is neither lsDouble nor lsSingle becomes
  // lsSingle on OK unless the box is checked.
  Shape.SetLineStyle(Settings.DoubleLine ? lsDouble : lsSingle);
}

// ---------------------------------------------------------------------------------------------
// The form

TfrmShape::TfrmShape(QWidget* parent) : TfrmControl(parent) {
  // Wider than the common dialog: the shape's settings hold longer texts side by side, which in
  // several languages do not fit the common page's width.
  WidenBy(kClientWidth - width());
  // The page control follows the new client height, keeping 16 pixels of margin.
  pcElement->resize(pcElement->width(), kClientHeight - 16);
  // The display-name edit spans the page's usable width, and every control added below is sized
  // from it.
  const int pageWidth = edDisplayName->width();

  // The style group boxes share one place between the hint and the position group, which moves
  // down with the transparency box and the print-when button below the shape's settings.
  gbLineStyle = CreateControl<QGroupBox>(tsGeneral, "gbLineStyle", 8, 79, pageWidth, 86);
  // The left column holds the four sides, the right one the centre lines and the diagonals.
  const char* lineNames[8] = {"rbTopLine",    "rbBottomLine", "rbLeftLine",    "rbRightLine",
                              "rbLRDiagonal", "rbRLDiagonal", "rbHCenterLine", "rbVCenterLine"};
  // Entries are {column, row} in the same index order as lineNames and rbLine, which is TLineType
  // order. For example, entry 6 is {1, 0} and puts rbHCenterLine in the right column's top row at
  // y = 17.
  const int lineCells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {1, 0}, {1, 1}};
  // With a page width of 300: columnWidth = 284 / 2 - 20 = 122. The right column starts at 300 - 8
  // - 162 = 130 and is 162 wide, so it ends 8 pixels inside the box.
  const int columnWidth = (pageWidth - 16) / 2 - 20;
  const int columnLeft[2] = {8, pageWidth - 8 - (columnWidth + 40)};
  for (int i = 0; i < 8; ++i) {
    const int column = lineCells[i][0];
    rbLine[i] = CreateControl<QRadioButton>(gbLineStyle, lineNames[i], columnLeft[column],
                                            17 + 16 * lineCells[i][1],
                                            column == 0 ? columnWidth : columnWidth + 40, 16);
  }
  // Named aliases of the array's buttons, picked by their TLineType value so each name matches the
  // index ShowSettings and ShownSettings use.
  rbTopLine = rbLine[ltTop];
  rbBottomLine = rbLine[ltBottom];
  rbLeftLine = rbLine[ltLeft];
  rbRightLine = rbLine[ltRight];
  rbLRDiagonal = rbLine[ltLeftDiagonal];
  rbRLDiagonal = rbLine[ltRightDiagonal];
  rbHCenterLine = rbLine[ltHCenter];
  rbVCenterLine = rbLine[ltVCenter];
  // Each group starts with one button checked, so even a style never set by ShowSettings reads
  // back as a valid value.
  rbTopLine->setChecked(true);

  gbRectangleStyle = CreateControl<QGroupBox>(tsGeneral, "gbRectangleStyle", 8, 79, pageWidth, 86);
  const char* rectangleNames[4] = {"rbRectangle", "rbRoundRect", "rbSquare", "rbRoundSquare"};
  for (int i = 0; i < 4; ++i)
    rbRectangleType[i] = CreateControl<QRadioButton>(gbRectangleStyle, rectangleNames[i], 8,
                                                     17 + 16 * i, pageWidth - 14, 16);
  rbRectangle = rbRectangleType[rtRectangle];
  rbRoundRect = rbRectangleType[rtRoundRect];
  rbSquare = rbRectangleType[rtSquare];
  rbRoundSquare = rbRectangleType[rtRoundSquare];
  rbRectangle->setChecked(true);

  gbEllipseStyle = CreateControl<QGroupBox>(tsGeneral, "gbEllipseStyle", 8, 79, pageWidth, 86);
  rbEllipse = CreateControl<QRadioButton>(gbEllipseStyle, "rbEllipse", 8, 17, pageWidth - 14, 16);
  rbCircle = CreateControl<QRadioButton>(gbEllipseStyle, "rbCircle", 8, 33, pageWidth - 14, 16);
  rbEllipse->setChecked(true);

  // All three groups start hidden and disabled; ShowSettings enables and shows the one of the
  // shape's kind.
  for (QGroupBox* box : {gbLineStyle, gbRectangleStyle, gbEllipseStyle}) {
    box->setEnabled(false);
    box->hide();
  }
  cbDoubleLine = CreateControl<QCheckBox>(tsGeneral, "cbDoubleLine", 8, 168, pageWidth, 17);

  // The position group moves below the double-line box. The stretch group, the transparency box
  // and the print-when button follow at fixed positions further down.
  rgPosition->move(8, 188);
  rgStretch = CreateControl<QGroupBox>(tsGeneral, "rgStretch", 8, 275, pageWidth, 68);
  for (int i = 0; i < 3; ++i) {
    // Names run rgStretch0, rgStretch1, rgStretch2. Their captions come from kStretchTextIds by
    // index, not from the name list in FillStringsFromRes.
    const QByteArray name = "rgStretch" + QByteArray::number(i);
    rbStretch[i] = CreateControl<QRadioButton>(rgStretch, name.constData(), 8, 18 + 15 * i,
                                               pageWidth - 14, 15);
  }
  rbStretch[ssNoStretch]->setChecked(true);
  cbTransparent->move(8, 349);
  // The print-when button is right-aligned to the page width.
  btnPrintWhen->move(8 + pageWidth - btnPrintWhen->width(), 346);

  // The right-hand column grows with the form; the picture stays at its bottom.
  Bevel1->resize(Bevel1->width(), kClientHeight - 16);
  // Keeps the picture 16 pixels above the new client bottom.
  imgControl->move(imgControl->x(), kClientHeight - 8 - 8 - imgControl->height());
  SetClientSize(kClientWidth, kClientHeight);
  // Captions are filled only after every control exists, because FillCaptions finds the controls
  // by object name.
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmShape::~TfrmShape() = default;

void TfrmShape::FillStringsFromRes() {
  // The common captions come first. The title set here runs after the base step, so it replaces
  // any title the base gave.
  TfrmControl::FillStringsFromRes();
  // The form keeps the common dialog's name, under which its caption list finds it.
  setWindowTitle(GetString(LangShift, 1250));
  FillCaptions(this, LangShift,
               {{"rgStretch", 1251},
                {"gbEllipseStyle", 1255},
                {"rbEllipse", 1256},
                {"rbCircle", 1257},
                {"gbRectangleStyle", 1260},
                {"rbRectangle", 1261},
                {"rbRoundRect", 1262},
                {"rbSquare", 1263},
                {"rbRoundSquare", 1264},
                {"gbLineStyle", 1270},
                {"rbTopLine", 1271},
                {"rbBottomLine", 1272},
                {"rbLeftLine", 1273},
                {"rbRightLine", 1274},
                {"rbHCenterLine", 1275},
                {"rbVCenterLine", 1276},
                {"rbLRDiagonal", 1277},
                {"rbRLDiagonal", 1278},
                {"cbDoubleLine", 1279}},
               GetString);
  for (int i = 0; i < 3; ++i) rbStretch[i]->setText(GetString(LangShift, kStretchTextIds[i]));
}

void TfrmShape::ShowSettings(const TShapeSettings& Settings) {
  // Check skips enum values outside the array, leaving that group's previous check in place.
  Check(rbStretch, int(Settings.Stretch));
  Check(rbLine, int(Settings.LineType));
  Check(rbRectangleType, int(Settings.RectangleType));
  (Settings.EllipseType == etCircle ? rbCircle : rbEllipse)->setChecked(true);
  cbDoubleLine->setChecked(Settings.DoubleLine);
  // Any ShapeType other than stLine and stRectangle shows the ellipse group.
  const QGroupBox* shown = Settings.ShapeType == stLine        ? gbLineStyle
                           : Settings.ShapeType == stRectangle ? gbRectangleStyle
                                                               : gbEllipseStyle;
  for (QGroupBox* box : {gbLineStyle, gbRectangleStyle, gbEllipseStyle}) {
    box->setEnabled(box == shown);
    box->setVisible(box == shown);
  }
}

TShapeSettings TfrmShape::ShownSettings(const TShapeSettings& Base) const {
  TShapeSettings s = Base;
  // CheckedIndex returns -1 when no button is checked, and that case keeps Base's value.
  if (const int stretch = CheckedIndex(rbStretch); stretch >= 0) s.Stretch = TShapeStretch(stretch);
  if (const int line = CheckedIndex(rbLine); line >= 0) s.LineType = TLineType(line);
  if (const int rectangle = CheckedIndex(rbRectangleType); rectangle >= 0)
    s.RectangleType = TRectangleType(rectangle);
  // There is no -1 fallback here: if neither button were checked, this would read as etCircle.
  // ShowSettings checks one of the pair, so after it one of the two is always checked.
  s.EllipseType = rbEllipse->isChecked() ? etEllipse : etCircle;
  s.DoubleLine = cbDoubleLine->isChecked();
  return s;
}

void TfrmShape::BeforeEditProperties() {
  TfrmControl::BeforeEditProperties();
  // Objects that are not shapes get only the common step.
  auto* shape = dynamic_cast<TLXRShape*>(FLXRControl);
  if (!shape) return;
  TypeControl = tcShape;
  ShowSettings(ShapeSettingsOf(*shape));
}

void TfrmShape::AfterEditProperties() {
  TfrmControl::AfterEditProperties();
  auto* shape = dynamic_cast<TLXRShape*>(FLXRControl);
  if (!shape) return;
  // The base is the shape's current settings, so anything the controls cannot express keeps its
  // stored value. ApplyShapeSettings then writes only the style of the shape's own kind.
  ApplyShapeSettings(ShownSettings(ShapeSettingsOf(*shape)), *shape);
}

}  // namespace lxr
