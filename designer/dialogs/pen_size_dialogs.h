#pragma once

// Two small dialogs of the designer's commands: the pen dialog (thickness and pen style of the
// frame lines of the selected objects) and the sizes dialog (left, top, width and height of one
// object). Each is made for one use by its entry function, which returns what was confirmed.

#include <QString>

#include "designer/dialogs/designer_dialogs.h"
#include "platform/graphics/pen_brush.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QRect;

namespace lxr {

// The base of both: a small tool window that refills its captions each time it becomes active.
class TLXRToolDialog : public TLXForm {
 public:
  // Captions; runs each time the dialog becomes active.
  void FormActivate();
  // Shows the dialog through the modal seam; mrOk after OK.
  TModalResult ShowModal();

 protected:
  TLXRToolDialog(QWidget* parent, int ClientWidth, int ClientHeight);
  void showEvent(QShowEvent* event) override;
};

// --- Pen ---------------------------------------------------------------------------------------

// The thickness a width edit's text stands for: the text as an integer, 1 when it is none.
int PenWidthOfText(const QString& Text);
// The first pixel row of a pen sample Width pixels thick in a list item whose top is ItemTop:
// ItemTop + 8 - Width div 2 (truncating toward zero). The line fills Width rows from there, so
// its centre lies 8 pixels below the item top whatever the thickness.
int PenSampleTop(int ItemTop, int Width);

class TfrmPenStyle : public TLXRToolDialog {
 public:
  explicit TfrmPenStyle(QWidget* parent = nullptr);
  ~TfrmPenStyle() override;

  void FillStringsFromRes() override;

  // The thickness edWidth stands for (1 when its text is no number).
  int PenWidth() const;
  // Item Index of lbPenStyle into Rect: the filled item, its name at (left + 1, top + 1) and a
  // sample of that style PenWidth() thick (one pixel at least) from left + 100 to right - 5,
  // kept inside the item.
  void lbPenStyleDrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected);
  // Leaving the width edit redraws the samples at the new thickness.
  void edWidthExit();

  QLabel* lblWidth = nullptr;
  QLineEdit* edWidth = nullptr;
  // Item i stands for the pen style of ordinal i.
  QListWidget* lbPenStyle = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};

// --- Sizes -------------------------------------------------------------------------------------

// An object's place in its band, in pixels.
struct TControlBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TControlBounds&) const = default;
};

// The value a size edit's text stands for: the text as an integer, 0 when it is none.
int SizeOfText(const QString& Text);

class TfrmControlSizes : public TLXRToolDialog {
 public:
  explicit TfrmControlSizes(QWidget* parent = nullptr);
  ~TfrmControlSizes() override;

  void FillStringsFromRes() override;

  void SetBounds(const TControlBounds& Bounds);
  // What the four edits stand for, each 0 when it holds no number.
  TControlBounds Bounds() const;

  QLabel* imgSizes = nullptr;
  QLabel* lblLeft = nullptr;
  QLabel* lblTop = nullptr;
  QLabel* lblWidth = nullptr;
  QLabel* lblHeight = nullptr;
  QLineEdit* edLeft = nullptr;
  QLineEdit* edTop = nullptr;
  QLineEdit* edWidth = nullptr;
  QLineEdit* edHeight = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Opens the sizes dialog on Bounds (an object's left, top, width and height) in LangShift's
// language. On OK it returns true with Bounds := the four values typed, each 0 when its edit
// holds no number; on Cancel it returns false and leaves Bounds alone.
bool EditControlSizes(int LangShift, TControlBounds& Bounds, QWidget* Owner = nullptr);

}  // namespace lxr
