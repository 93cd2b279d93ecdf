#pragma once

// The base of every printable object of a report, and of the band itself: bounds, font, frame,
// print conditions, highlights, comments, the current and previous value, the designer's
// selection, and the drawing contract Draw with its measure-only mode.
//
// Objects are model objects, not widgets. The designer shows them on a surface
// (TLXRControlParent) that paints them, asks them to repaint and passes their messages to the
// designer window.

#include <QString>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "engine/frame.h"
#include "engine/parsed_expression.h"
#include "engine/print_when.h"
#include "engine/report_link.h"
#include "engine/report_types.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"
#include "platform/core/input_events.h"
#include "platform/core/strings.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pen_brush.h"

namespace lxr {

class TDataSet;
class TLXRControl;

// The grip of the object under the mouse in the designer.
LXR_ENUM(TLXRControlResize, scrLeftTop, scrTop, scrRightTop, scrLeft, scrRight, scrLeftBottom,
         scrBottom, scrRightBottom, scrNone)
// What the designer is doing with the object.
LXR_ENUM(TLXRControlState, scsNothing, scsResize, scsMove)
// Vertical placement of the object in its band at print time.
LXR_ENUM(TLXRObjectPosition, opDesigned, opTopBand, opBottomBand, opCenterBand)

using TLXRControlClass = const TClass*;

// Messages of the designer window, sent through UpdateDesigner.
inline constexpr int WM_CHANGESELECTED = 0x2B10;
inline constexpr int WM_INSERTEDCONTROL = 0x2B11;
inline constexpr int WM_MOVEDCONTROL = 0x2B12;
inline constexpr int WM_SHOWLXREXPLORER = 0x2B13;
inline constexpr int WM_CLIPBOARD = 0x2B14;
inline constexpr int WM_LXRECHANGESELECTED = 0x2B15;
inline constexpr int WM_BANDCHANGED = 0x2B16;
inline constexpr int WM_SHOWLXROI = 0x2B17;

// The flag of Draw that measures without drawing.
inline constexpr unsigned LXRMeasureOnly = 0x400;

// A surface printable objects sit on in the designer (the panel a band shares with its
// objects). It lists them in the order they were placed, gives them its canvas, repaints them
// when asked and passes their messages to the window that holds it.
class LXR_EXPORT TLXRControlParent {
 public:
  TLXRControlParent() = default;
  // The objects still on the surface lose their parent.
  virtual ~TLXRControlParent();
  TLXRControlParent(const TLXRControlParent&) = delete;
  TLXRControlParent& operator=(const TLXRControlParent&) = delete;

  const std::vector<TLXRControl*>& Controls() const { return FControls; }

  // The canvas to paint on now; null when the surface cannot paint.
  virtual TCanvas* Canvas() { return nullptr; }
  virtual int ClientHeight() const { return 0; }
  // Asks for a repaint of the object.
  virtual void InvalidateControl(TLXRControl* Control) { (void)Control; }
  // Sends a designer message to the window holding the surface and answers its result; 0 when
  // the surface is on no window.
  virtual int SendToForm(int Msg, int WParam, int LParam) {
    (void)Msg;
    (void)WParam;
    (void)LParam;
    return 0;
  }

 protected:
  // Told after Control joined or left the surface (Controls() is already up to date), so a
  // surface can keep its own records of what it shows.
  virtual void ControlAdded(TLXRControl* Control) { (void)Control; }
  virtual void ControlRemoved(TLXRControl* Control) { (void)Control; }

 private:
  friend class TLXRControl;
  std::vector<TLXRControl*> FControls;
};

// Bands and objects do not hear their siblings come and go (see TComponent::Notification): a
// subclass that overrides Notification to hear them calls ListenToSiblings in its constructor.
class LXR_EXPORT TLXRControl : public TComponent {
  LXR_OBJECT(TLXRControl, TComponent)
 public:
  explicit TLXRControl(TComponent* AOwner);
  ~TLXRControl() override;
  static void DeclareProperties(TPropertyTable& table);

  // --- Drawing contract
  // Stores the alignment and repaints when it changed.
  virtual void SetAlignment(TAlignment Value);
  // Recomputes CurValue for the current record.
  virtual void UpdateCurValue() {}
  // What a pass over the records asks of the object on each record: nothing, UpdateCurValue,
  // or an expression's value under its calculation's rules. A virtual answer, because it is
  // asked of every object on every record and looking up the class costs more.
  enum TRecordValue { rvNone, rvOwn, rvExpression };
  virtual TRecordValue RecordValue() const { return rvNone; }
  // Whether CurValue differs from the value printed last; a missing value counts as changed.
  virtual bool ValueChanged();
  // Draws the object into ARect (flags 0) or measures it (LXRMeasureOnly) and answers the
  // height it takes. Drawing shrinks ARect by the frame width so descendants draw inside the
  // frame; measuring leaves ARect alone. An object that is not due (a repeated value that is not
  // to be repeated, during preparation) draws nothing and answers 0. intBandHeight is the
  // largest height its band met so far.
  virtual int Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags);
  // For a pass that records nothing and needs from a band only its designed height: whether
  // drawing the object may be left out there, PassUndrawn leaving in the object what drawing
  // would. An object whose drawing does more (loads, evaluates highlights, draws in a way of
  // its own class) answers false and is drawn.
  virtual bool CanPassUndrawn() const { return false; }
  virtual void PassUndrawn() {}
  // Design-time painting onto ACanvas (the surface's canvas, in its coordinates), with the
  // selection grips when selected.
  virtual void Paint(TCanvas& ACanvas, int ParentHeight);
  // Paints on the canvas of the surface the object sits on; nothing without one.
  void Paint();
  // Asks the surface for a repaint.
  void Invalidate();

  // --- Membership
  TLXRBandLink* ParentBand() const { return FIsBand ? nullptr : FParentBand; }
  // Ignored for a band; the object moves to the band's surface.
  void SetParentBand(TLXRBandLink* Value);
  // The object's position in its band's Objects; -1 without a band or when not listed.
  int GetControlIndex() const;
  int Index() const { return GetControlIndex(); }
  // Moves the object to the end of another band's Objects; the band also becomes its owner.
  void MoveToBand(TLXRBandLink* bandTarget);
  TLXRReportLink* LXReport() const { return FLXReport; }
  void SetLXReport(TLXRReportLink* Value) { FLXReport = Value; }
  // rsNone without a report.
  TLXReportState ReportState() const;
  bool IsBand() const { return FIsBand; }
  // Without a "." the report's dataset; else the dataset of the report's data manager whose
  // component name equals the text before the first "." (any case); null when none matches.
  TDataSet* GetDatasetByName(const QString& Name) const;

  // --- Designer surface
  TLXRControlParent* Parent() const { return FParent; }
  void SetParent(TLXRControlParent* Value);
  bool Selected() const { return FSelected; }
  // Selecting a band unselects every band of the report first; each change repaints and tells
  // the designer (WM_CHANGESELECTED).
  void SetSelected(bool Value);
  TLXRControlState LXRControlState() const { return FLXRControlState; }
  void SetLXRControlState(TLXRControlState Value);
  int StartMouseDownX = 0;
  int StartMouseDownY = 0;
  TLXRControlResize LXRControlResize = scrNone;

  // --- Values
  const Variant& PrevValue() const { return FPrevValue; }
  void SetPrevValue(const Variant& Value) { FPrevValue = Value; }
  const Variant& CurValue() const { return FCurValue; }
  void SetCurValue(const Variant& Value) { FCurValue = Value; }
  // Whether the print conditions let the object print on the current record (set by the
  // generation loop).
  bool CanBePrinted() const { return FCanBePrinted; }
  // Whether the print conditions (ShowIf, HideWhen) let the object print on the current
  // record, read through Manager and Resolver. Each condition is parsed once for all records;
  // an error names Band, the object and the condition.
  bool ConditionsHold(const TLXRControl& Band, TLXRDataManager* Manager,
                      const TGetVariableEvent& Resolver);
  void SetCanBePrinted(bool Value) { FCanBePrinted = Value; }

  // --- Published settings
  const QString& DisplayName() const { return FDisplayName; }
  // The hint follows the display name unless it was changed by hand.
  void SetDisplayName(const QString& Value);
  TLXRFrame* Frame() const { return FFrame.get(); }
  void SetFrame(const TLXRFrame* Value);
  TAlignment Alignment() const { return FAlignment; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TBrushStyle BrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle Value);
  TStringList* Comments() const { return FComments.get(); }
  void SetComments(const TStrings* Value) { FComments->Assign(Value); }
  TLXRHighLights* HighLights() const { return FHighLights.get(); }
  void SetHighLights(const TLXRHighLights* Value);
  TLXRObjectPosition ObjectPosition() const { return FObjectPosition; }
  void SetObjectPosition(TLXRObjectPosition Value) { FObjectPosition = Value; }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TLXPrintWhen* LXPrintWhen() const { return FLXPrintWhen.get(); }
  void SetLXPrintWhen(const TLXPrintWhen* Value) { FLXPrintWhen->Assign(Value); }
  int Left() const { return FLeft; }
  void SetLeft(int Value);
  int Top() const { return FTop; }
  void SetTop(int Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* Value) { FFont->Assign(Value); }
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& Value) { FHint = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TStartDragEvent OnStartDrag;

  // Streaming: the band an object is read into. Objects hold no objects; the band, which does,
  // says which it takes.
  bool HasParent() const override { return true; }
  bool CanReadChild(const TClass& cls) const override;
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader& reader) override;

 protected:
  // For the band: a band has no parent band and takes its report from its owner.
  struct TBandTag {};
  TLXRControl(TComponent* AOwner, TBandTag);

  // Names given while the report reads a template are ignored, so they never clash.
  void ValidateRename(TComponent* component, const QString& curName,
                      const QString& newName) override;
  void ChangeName(const QString& newName) override;

  // Background and highlights: the canvas takes the font (a winning highlight's during
  // preparation), and the rectangle is filled unless the object is transparent and no highlight
  // won. Leaves the brush clear.
  void DrawDefault(TCanvas& ACanvas, const TRect& ARect);
  // The font text is measured and drawn in: a winning highlight's during preparation, else the
  // object's. Measuring and drawing ask the same question, so they lay text out alike.
  void SelectDrawingFont(TCanvas& ACanvas, int HighLight);
  // The index of the first highlight whose expression is true, -1 when none is (or when the
  // report is not preparing). A highlight that fails to evaluate is passed over.
  int FindHighLight();
  // Text in ARect: with angle 0 laid out with the DT_ flags (wrapping, measuring), otherwise one
  // unwrapped line at the top-left corner (not drawn when measuring). An empty text is one blank
  // line unless blank lines are removed. Answers the height of the text.
  int DrawWrapText(TCanvas& ACanvas, const QString& Text, const TRect& ARect, unsigned Format,
                   int Angle);
  // Whether the last Draw of this class found the object due (a value to repeat or a new one),
  // so a descendant's Draw need not compare the values again.
  bool DrawDue() const { return FDrawDue; }
  void DrawSelection(TCanvas& ACanvas, const TRect& R);
  static void DrawPoint(TCanvas& ACanvas, int X, int Y);
  // Whether the object is of exactly one of the classes (not of a class derived from them).
  bool IsExactly(std::initializer_list<const TClass*> Classes) const;
  // Lines draw their frame as their body: their content is not moved inside the frame.
  bool IsLineObject() const;
  // The report's data manager and name resolver (none without a report).
  TLXRDataManager* DataManager() const;
  TGetVariableEvent VariableResolver() const;
  int LanguageShift() const;

 private:
  friend class TLXRBandLink;
  friend class TLXRControlParent;
  void Init(TComponent* AOwner);
  void LeaveBand();

  Variant FPrevValue = Variant::Null();
  Variant FCurValue;
  bool FCanBePrinted = true;
  bool FDrawDue = false;
  TLXRParsedExpression FShowIfTree;
  TLXRParsedExpression FHideWhenTree;
  std::unique_ptr<TLXPrintWhen> FLXPrintWhen;
  std::unique_ptr<TLXRHighLights> FHighLights;
  QString FDisplayName;
  bool FSelected = false;
  TAlignment FAlignment = taLeftJustify;
  std::unique_ptr<TLXRFrame> FFrame;
  TBrushStyle FBrushStyle = bsSolid;
  std::unique_ptr<TStringList> FComments;
  TLXRObjectPosition FObjectPosition = opDesigned;
  TColor FBackColor = clWhite;
  TLXRBandLink* FParentBand = nullptr;
  TLXRControlState FLXRControlState = scsNothing;
  TLXRReportLink* FLXReport = nullptr;
  TLXRControlParent* FParent = nullptr;
  bool FIsBand = false;
  bool FTransparent = true;
  bool FVisible = true;
  int FLeft = 10, FTop = 40, FWidth = 50, FHeight = 20;
  std::unique_ptr<TFont> FFont;
  QString FHint;
  // The parsed highlight expressions, by highlight index.
  std::vector<std::unique_ptr<TLXRParsedExpression>> FHighLightTrees;
};

// An expression of a band or printable object that failed while a report was prepared: the
// message names the band, the object (the band itself for a band's own expressions) and the
// expression, and the fields carry them and the cause for callers.
class LXR_EXPORT ELXRExpressionError : public Exception {
 public:
  ELXRExpressionError(QString Band, QString Object, QString Expression, QString Reason);
  const QString& Band() const { return FBand; }
  const QString& Object() const { return FObject; }
  const QString& Expression() const { return FExpression; }
  const QString& Reason() const { return FReason; }

 private:
  QString FBand, FObject, FExpression, FReason;
};

// The name a control goes by in messages: its component name, else its display name.
LXR_EXPORT QString ControlDisplayName(const TLXRControl& Control);
// Raises the error Cause as an ELXRExpressionError naming Band, Object and Expression.
[[noreturn]] LXR_EXPORT void RaiseExpressionError(const TLXRControl& Band,
                                                  const TLXRControl& Object,
                                                  const QString& Expression,
                                                  const std::exception& Cause);

// Runs Evaluate; whatever it raises comes out as an ELXRExpressionError naming where it
// arose. A silent abort and an error that already names its place pass unchanged.
template <class F>
decltype(auto) WithExpressionContext(const TLXRControl& Band, const TLXRControl& Object,
                                     const QString& Expression, F&& Evaluate) {
  try {
    return Evaluate();
  } catch (const ELXRExpressionError&) {
    throw;
  } catch (const EAbort&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    RaiseExpressionError(Band, Object, Expression, e);
  }
}

// Sends a designer message to the window holding the object's surface; answers the result, or
// 0 when the object is on no window.
LXR_EXPORT int UpdateDesigner(TLXRControl* Control, int Msg, int WParam, int LParam);
// How the report selects: the band is unselected, its objects selected, unselected or inverted
// (lxBandUnSelect leaves them alone).
LXR_EXPORT void SelectBandElements(TLXRControl& Band, const TLXRBandLink& Objects,
                                   TLXRSelectMode SelectMode);
// The first band on the surface the object sits on; null for none, or without a surface.
LXR_EXPORT TLXRControl* GetBandByControl(const TLXRControl* Control);
// The lowest number from 1 to LXRMaxCursorIndex whose screen-cursor slot is free; one more than
// LXRMaxCursorIndex when every slot is taken.
LXR_EXPORT int GetUnsignedCursor();

}  // namespace lxr
