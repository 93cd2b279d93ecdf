/*
 * Implements the base behaviour shared by bands and printable objects. Init creates the owned
 * parts, wires frame and font changes to Invalidate and, when the owner is a band link, joins that
 * band and takes its report. An object sits in two lists at once: its band's Objects (a TList,
 * changed by LeaveBand, MoveToBand and ReadState) and its surface's FControls (changed only by
 * SetParent). Setters repaint through Invalidate, which reaches the surface only while one is set
 * and the object is not being destroyed. Draw decides whether the object is due, then measures or
 * fills and frames it; the free functions wrap expression errors, designer messages, selection and
 * cursor slots.
 */
#include "engine/control.h"

#include <algorithm>

#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/print_base.h"
#include "engine/texts.h"
#include "platform/core/filer.h"
#include "platform/data/dataset.h"
#include "platform/graphics/cursors.h"
#include "platform/graphics/text_layout.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRControl, TComponent)

namespace {

// Empty and null both count as no value; ValueChanged and IsTrue share this test.
bool Missing(const Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

// A condition without a value does not hold.
bool IsTrue(const Variant& v) {
  return !Missing(v) && v.AsBoolean();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The band and the designer surface

TLXRBandLink::~TLXRBandLink() {
  // Detaches every listed object that still points at this band, so its later LeaveBand finds no
  // band and leaves the freed list alone; objects pointing at another band keep it.
  for (void* item : Objects) {
    auto* control = static_cast<TLXRControl*>(item);
    if (control && control->FParentBand == this) control->FParentBand = nullptr;
  }
  Objects.Clear();
}

TLXRControlParent::~TLXRControlParent() {
  // The controls keep no pointer to the freed surface, so a later SetParent or Invalidate on them
  // finds none.
  for (TLXRControl* control : FControls) control->FParent = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction

void TLXRControl::DeclareProperties(TPropertyTable& table) {
  using C = TLXRControl;
  // The defaults given here repeat the field initializers in control.h (left 10, top 40, width 50,
  // height 20, white back colour, transparent); changing one alone makes them disagree.
  table.For<C>()
      .String("DisplayName", &C::DisplayName, &C::SetDisplayName)
      .Object<TLXRFrame>("Frame", &C::Frame, &C::SetFrame)
      .Enum("Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify)
      .Boolean("Transparent", &C::Transparent, &C::SetTransparent, true)
      .Enum("BrushStyle", &C::BrushStyle, &C::SetBrushStyle, bsSolid)
      .Object<TStrings>("Comments", &C::Comments, &C::SetComments)
      .Object<TLXRHighLights>("HighLights", &C::HighLights, &C::SetHighLights)
      .Enum("ObjectPosition", &C::ObjectPosition, &C::SetObjectPosition, opDesigned)
      .Integer("BackColor", &C::BackColor, &C::SetBackColor, clWhite)
      .Type("TColor", &ColorIdents())
      .Object<TLXPrintWhen>("LXPrintWhen", &C::LXPrintWhen, &C::SetLXPrintWhen)
      .Integer("Height", &C::Height, &C::SetHeight, 20)
      .Integer("Width", &C::Width, &C::SetWidth, 50)
      .Integer("Left", &C::Left, &C::SetLeft, 10)
      .Integer("Top", &C::Top, &C::SetTop, 40)
      .Object<TFont>("Font", &C::Font, &C::SetFont)
      .String("Hint", &C::Hint, &C::SetHint)
      .Event("OnClick", &C::OnClick)
      .Event("OnDblClick", &C::OnDblClick)
      .Event("OnDragDrop", &C::OnDragDrop, "TDragDropEvent")
      .Event("OnDragOver", &C::OnDragOver, "TDragOverEvent")
      .Event("OnEndDrag", &C::OnEndDrag, "TEndDragEvent")
      .Event("OnMouseDown", &C::OnMouseDown, "TMouseEvent")
      .Event("OnMouseMove", &C::OnMouseMove, "TMouseMoveEvent")
      .Event("OnMouseUp", &C::OnMouseUp, "TMouseEvent")
      .Event("OnStartDrag", &C::OnStartDrag, "TStartDragEvent");
}

// Bands and objects come in thousands and need not hear their siblings come and go: what one
// references (a band's dataset) it holds through free notification.
TLXRControl::TLXRControl(TComponent* AOwner) : TComponent(AOwner, TIgnoreSiblings{}) {
  Init(AOwner);
}

TLXRControl::TLXRControl(TComponent* AOwner, TBandTag)
    : TComponent(AOwner, TIgnoreSiblings{}), FIsBand(true) {
  // FIsBand is set before Init, so Init's SetParentBand returns at once and the band takes no
  // report from its owner.
  Init(AOwner);
}

void TLXRControl::Init(TComponent* AOwner) {
  FLXPrintWhen = std::make_unique<TLXPrintWhen>();
  // Repeated values on by default makes Draw find a new object due on every record.
  FLXPrintWhen->SetRepeatedValues(true);
  FComments = std::make_unique<TStringList>();
  FHighLights = std::make_unique<TLXRHighLights>(this);
  FFrame = std::make_unique<TLXRFrame>();
  FFrame->SetParent(this);
  FFrame->OnChange = [this](TObject*) { Invalidate(); };
  FFont = std::make_unique<TFont>();
  FFont->OnChange = [this](TObject*) { Invalidate(); };

  // Everything below runs only for an owner that is a band link; for a band FLXReport stays null,
  // so LanguageShift answers 0 and no report font is copied.
  auto* band = dynamic_cast<TLXRBandLink*>(AOwner);
  if (!band) return;
  SetParentBand(band);
  if (!FIsBand) FLXReport = band->Report();
  SetDisplayName(GetString(LanguageShift(), 1013));
  if (FLXReport && FLXReport->PrintComponent()) FFont->Assign(FLXReport->PrintComponent()->Font());
}

TLXRControl::~TLXRControl() {
  // Marks the object as destroying first, so the Invalidate calls in SetParent no longer reach the
  // surface while the object leaves it.
  Destroying();
  LeaveBand();
  SetParent(nullptr);
  FHighLightTrees.clear();
  FHighLights.reset();
  FComments.reset();
  FFrame.reset();
  FLXPrintWhen.reset();
}

void TLXRControl::LeaveBand() {
  if (!FParentBand) return;
  // A band deletes its objects from the end of its list: no search for those.
  TList& objects = FParentBand->Objects;
  // Objects usually go last-first, so the last slot is tried before Remove searches the whole
  // list.
  const int last = objects.Count() - 1;
  if (last >= 0 && objects.Items(last) == this)
    objects.Delete(last);
  else
    objects.Remove(this);
}

// ---------------------------------------------------------------------------------------------
// Membership

void TLXRControl::SetParentBand(TLXRBandLink* Value) {
  if (FIsBand) return;
  FParentBand = Value;
  // When the band link is itself a control, the object joins the surface the band sits on.
  if (auto* bandControl = dynamic_cast<TLXRControl*>(Value)) SetParent(bandControl->Parent());
}

int TLXRControl::GetControlIndex() const {
  if (!FParentBand || FIsBand) return -1;
  return FParentBand->Objects.IndexOf(this);
}

void TLXRControl::MoveToBand(TLXRBandLink* bandTarget) {
  if (!bandTarget || FIsBand) return;
  TLXRBandLink* oldBand = FParentBand;
  // The band that lists an object owns it, so the old band never frees an object another band
  // still lists. Taking it over first means a clash of names changes nothing.
  auto* oldOwner = dynamic_cast<TComponent*>(oldBand);
  auto* newOwner = dynamic_cast<TComponent*>(bandTarget);
  // Only an object with no owner or owned by its old band changes owner; one owned elsewhere keeps
  // its owner.
  if (newOwner && newOwner != Owner() && (!Owner() || Owner() == oldOwner))
    newOwner->InsertComponent(this);
  // The index is read before Add, so Delete removes the old entry. Moving within the same band: an
  // object at index 2 of 5 is added at 5, index 2 is deleted, and the object ends at index 4.
  const int oldIndex = GetControlIndex();
  bandTarget->Objects.Add(this);
  if (oldBand && oldIndex >= 0) oldBand->Objects.Delete(oldIndex);
  SetParentBand(bandTarget);
  // A move ends any resize or move the designer had under way.
  FLXRControlState = scsNothing;
  LXRControlResize = scrNone;
}

TLXReportState TLXRControl::ReportState() const {
  return FLXReport ? FLXReport->ReportState() : rsNone;
}

TDataSet* TLXRControl::GetDatasetByName(const QString& Name) const {
  if (!FLXReport) return nullptr;
  // For "Orders.Total" the dot is at 6 and "Orders" is looked up; without a dot the report's own
  // dataset is answered, even when that is null.
  const qsizetype dot = Name.indexOf(QLatin1Char('.'));
  if (dot < 0) return FLXReport->DataSet();
  const QString datasetName = Name.left(dot);
  TLXRDataManager* manager = FLXReport->GetDataManager();
  if (!manager) return nullptr;
  const TLXRDatasets& list = *manager->Datasets();
  // Scans in the manager's order; the first dataset with a matching name wins.
  for (int i = 0; i < list.Count(); ++i) {
    TDataSet* ds = list[i]->Dataset();
    if (ds && ds->Name().compare(datasetName, Qt::CaseInsensitive) == 0) return ds;
  }
  return nullptr;
}

TLXRDataManager* TLXRControl::DataManager() const {
  return FLXReport ? FLXReport->GetDataManager() : nullptr;
}

TGetVariableEvent TLXRControl::VariableResolver() const {
  TLXPrintComponent* report = FLXReport ? FLXReport->PrintComponent() : nullptr;
  return report ? report->VariableResolver() : TGetVariableEvent();
}

int TLXRControl::LanguageShift() const {
  TLXPrintComponent* report = FLXReport ? FLXReport->PrintComponent() : nullptr;
  return report ? report->GetLanguageShift() : 0;
}

// ---------------------------------------------------------------------------------------------
// Streaming and names

TComponent* TLXRControl::GetParentComponent() const {
  return dynamic_cast<TComponent*>(ParentBand());
}

void TLXRControl::SetParentComponent(TComponent* Value) {
  if (auto* band = dynamic_cast<TLXRBandLink*>(Value)) SetParentBand(band);
}

// Objects read no child of any class.
bool TLXRControl::CanReadChild(const TClass& cls) const {
  (void)cls;
  return false;
}

void TLXRControl::ReadState(TReader& reader) {
  if (TLXRBandLink* band = ParentBand()) {
    // The report is taken from the band before the base class reads the properties.
    FLXReport = band->Report();
    // One the reader has just made is in no band's list yet: reading many needs no search each.
    if (reader.CurrentCreated() || band->Objects.IndexOf(this) < 0) band->Objects.Add(this);
  }
  TComponent::ReadState(reader);
}

void TLXRControl::ValidateRename(TComponent* component, const QString& curName,
                                 const QString& newName) {
  // While the report loads, renames are neither checked nor applied.
  if (FLXReport && FLXReport->InternalLoading()) return;
  TComponent::ValidateRename(component, curName, newName);
}

void TLXRControl::ChangeName(const QString& newName) {
  if (FLXReport && FLXReport->InternalLoading()) return;
  TComponent::ChangeName(newName);
}

// ---------------------------------------------------------------------------------------------
// Settings

void TLXRControl::SetDisplayName(const QString& Value) {
  // The hint follows only while it equals the old display name or is empty: hint "Label" under
  // display "Label" becomes "Price" with it, while a hint "Total due" stays.
  if (FDisplayName == FHint || FHint.isEmpty()) FHint = Value;
  FDisplayName = Value;
  Invalidate();
}

void TLXRControl::SetFrame(const TLXRFrame* Value) {
  FFrame->Assign(Value);
  Invalidate();
}

void TLXRControl::SetAlignment(TAlignment Value) {
  // Alignment, transparency and visibility repaint only on a change; brush style and back colour
  // repaint on every call.
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TLXRControl::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TLXRControl::SetBrushStyle(TBrushStyle Value) {
  FBrushStyle = Value;
  Invalidate();
}

void TLXRControl::SetHighLights(const TLXRHighLights* Value) {
  FHighLights->Assign(Value);
  Invalidate();
}

void TLXRControl::SetBackColor(TColor Value) {
  FBackColor = Value;
  Invalidate();
}

void TLXRControl::SetLeft(int Value) {
  // Left, Top, Width and Height all go through SetBounds, so one unchanged value never repaints.
  SetBounds(Value, FTop, FWidth, FHeight);
}

void TLXRControl::SetTop(int Value) {
  SetBounds(FLeft, Value, FWidth, FHeight);
}

void TLXRControl::SetWidth(int Value) {
  SetBounds(FLeft, FTop, Value, FHeight);
}

void TLXRControl::SetHeight(int Value) {
  SetBounds(FLeft, FTop, FWidth, Value);
}

void TLXRControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Asks for a repaint before and after the change, so a surface that repaints by the object's
  // rectangle clears where it was and draws where it is.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
}

void TLXRControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Designer

void TLXRControl::SetParent(TLXRControlParent* Value) {
  if (FParent == Value) return;
  if (TLXRControlParent* old = FParent) {
    // Repaints the old place while the object is still on the old surface.
    Invalidate();
    // From the end: a band's objects leave its surface in the reverse of their coming.
    auto& list = old->FControls;
    // Searches from the end; std::next(it).base() is the forward iterator to the same element it
    // points at.
    if (const auto it = std::find(list.rbegin(), list.rend(), this); it != list.rend())
      list.erase(std::next(it).base());
    // Cleared before ControlRemoved, so the surface is told after the object has fully left it.
    FParent = nullptr;
    old->ControlRemoved(this);
  }
  FParent = Value;
  if (FParent) {
    // Appending keeps FControls in the order objects were placed.
    FParent->FControls.push_back(this);
    FParent->ControlAdded(this);
    Invalidate();
  }
}

void TLXRControl::Invalidate() {
  if (FParent && !IsDestroying()) FParent->InvalidateControl(this);
}

void TLXRControl::SetSelected(bool Value) {
  if (FSelected == Value) return;
  if (!Value) FLXRControlState = scsNothing;
  // Runs before FSelected changes: if the report's pass reaches this band, SetSelected(false)
  // finds it unselected and returns at once.
  if (Value && FIsBand && FLXReport) FLXReport->SelectElements(lxBandUnSelect);
  FSelected = Value;
  Invalidate();
  UpdateDesigner(this, WM_CHANGESELECTED, 0, 0);
}

void TLXRControl::SetLXRControlState(TLXRControlState Value) {
  if (FLXRControlState == Value) return;
  FLXRControlState = Value;
  Invalidate();
}

void TLXRControl::Paint() {
  TCanvas* canvas = FParent ? FParent->Canvas() : nullptr;
  if (canvas) Paint(*canvas, FParent->ClientHeight());
}

void TLXRControl::Paint(TCanvas& ACanvas, int ParentHeight) {
  // When Draw draws, it shrinks r by the frame width; inflating by the same width puts the grips
  // back on the object's bounds.
  TRect r = BoundsRect();
  Draw(ACanvas, r, ParentHeight, 0);
  if (!FSelected) return;
  if (!IsLineObject()) r = r.Inflated(FFrame->Width(), FFrame->Width());
  DrawSelection(ACanvas, r);
}

void TLXRControl::DrawSelection(TCanvas& ACanvas, const TRect& R) {
  const bool busy = FLXRControlState == scsResize || FLXRControlState == scsMove;
  ACanvas.Pen()->SetColor(busy ? clGray : clWindowFrame);
  // Eight grips: corners and edge midpoints, inset by 2 and 3. For R 10,40,60,60 they sit at x 12,
  // 35, 57 and y 42, 50, 57.
  const int midX = (R.Left + R.Right) / 2;
  const int midY = (R.Top + R.Bottom) / 2;
  DrawPoint(ACanvas, R.Left + 2, R.Top + 2);
  DrawPoint(ACanvas, R.Right - 3, R.Top + 2);
  DrawPoint(ACanvas, R.Left + 2, R.Bottom - 3);
  DrawPoint(ACanvas, R.Right - 3, R.Bottom - 3);
  DrawPoint(ACanvas, midX, R.Top + 2);
  DrawPoint(ACanvas, midX, R.Bottom - 3);
  DrawPoint(ACanvas, R.Left + 2, midY);
  DrawPoint(ACanvas, R.Right - 3, midY);
}

void TLXRControl::DrawPoint(TCanvas& ACanvas, int X, int Y) {
  // A zero-length line with a width-5 pen draws a dot; the width goes back to 1 for later drawing.
  ACanvas.Pen()->SetWidth(5);
  ACanvas.MoveTo(X, Y);
  ACanvas.LineTo(X, Y);
  ACanvas.Pen()->SetWidth(1);
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool TLXRControl::IsExactly(std::initializer_list<const TClass*> Classes) const {
  // Compares the exact class object, so a derived class never matches its base.
  const TClass* own = &ClassType();
  return std::find(Classes.begin(), Classes.end(), own) != Classes.end();
}

bool TLXRControl::IsLineObject() const {
  // Decided by the class name string, so only a class named exactly "TLXRLine" counts.
  return ClassName() == QLatin1String("TLXRLine");
}

bool TLXRControl::ValueChanged() {
  // The previous value starts as Null, so the first record always counts as changed.
  if (Missing(FCurValue) || Missing(FPrevValue)) return true;
  // The same text again, the common case of a group or a repeated column, needs no collation.
  if (FCurValue.VarType() == varUString && FCurValue.Identical(FPrevValue)) return false;
  try {
    return VarCompareValue(FCurValue, FPrevValue) != vrEqual;
  } catch (const std::exception&) {
    return true;  // values that cannot be compared are different
  }
}

bool TLXRControl::ConditionsHold(const TLXRControl& Band, TLXRDataManager* Manager,
                                 const TGetVariableEvent& Resolver) {
  // Each condition is parsed once into its own tree and evaluated inside WithExpressionContext, so
  // a failure names the band, this object and the condition; a condition with no value does not
  // hold.
  const auto holds = [&](const QString& condition, TLXRParsedExpression& tree) {
    return WithExpressionContext(Band, *this, condition, [&] {
      return IsTrue(tree.Get(Manager, condition, Resolver).Evaluate());
    });
  };
  const QString& showIf = FLXPrintWhen->ShowIf();
  const QString& hideWhen = FLXPrintWhen->HideWhen();
  // ShowIf must hold and HideWhen must not; an empty condition is no condition. HideWhen is not
  // evaluated when ShowIf already fails.
  if (!showIf.isEmpty() && !holds(showIf, FShowIfTree)) return false;
  return hideWhen.isEmpty() || !holds(hideWhen, FHideWhenTree);
}

int TLXRControl::FindHighLight() {
  const TLXReportState state = ReportState();
  // Outside preparing or printing, no highlight applies and nothing is evaluated.
  if (state != rsPrepare && state != rsPrint) return -1;
  const int count = FHighLights->Count();
  if (count == 0) return -1;
  // The tree list only grows: after highlights are removed, the extra trees stay unused.
  if (int(FHighLightTrees.size()) < count) FHighLightTrees.resize(size_t(count));
  TLXRDataManager* manager = DataManager();
  const TGetVariableEvent resolver = VariableResolver();
  for (int i = 0; i < count; ++i) {
    try {
      auto& tree = FHighLightTrees[size_t(i)];
      if (!tree) tree = std::make_unique<TLXRParsedExpression>();
      TExprParser& parser =
          tree->Get(manager, FHighLights->GetHighLight(i)->Expression(), resolver);
      const Variant result =
          GetCalculatedValue(parser, QString(), ctNothing, Variant::Null(), Variant::Null());
      // The first true highlight wins, so an earlier one takes precedence over later ones.
      if (result.AsBoolean()) return i;
    } catch (const std::exception&) {
      // A highlight that cannot be evaluated does not apply; the next one is tried.
    }
  }
  return -1;
}

void TLXRControl::SelectDrawingFont(TCanvas& ACanvas, int HighLight) {
  ACanvas.SetFont(HighLight >= 0 ? FHighLights->GetHighLight(HighLight)->Font() : FFont.get());
}

void TLXRControl::DrawDefault(TCanvas& ACanvas, const TRect& ARect) {
  const int highLight = FindHighLight();
  SelectDrawingFont(ACanvas, highLight);
  // Filled when opaque or when a highlight won; the highlight's colour replaces the back colour.
  if (!FTransparent || highLight >= 0) {
    ACanvas.Brush()->SetColor(highLight >= 0 ? FHighLights->GetHighLight(highLight)->Color()
                                             : FBackColor);
    ACanvas.Brush()->SetStyle(FBrushStyle);
    ACanvas.FillRect(ARect);
  }
  // A clear brush lets text drawn afterwards show the filled background through it.
  ACanvas.Brush()->SetStyle(bsClear);
}

int TLXRControl::Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) {
  (void)intBandHeight;
  const TLXReportState state = ReportState();
  // Due when values repeat, the value changed, or the report is in design. The result is stored
  // for descendants, and an object that is not due leaves ARect and the canvas alone.
  const bool due = FLXPrintWhen->RepeatedValues() || ValueChanged() || Designing(state);
  FDrawDue = due;
  if (!due) return 0;
  if (Flags & LXRMeasureOnly) {
    // Measuring only sets the font and brush colour; nothing is filled or framed.
    SelectDrawingFont(ACanvas, FindHighLight());
    if (!FTransparent) ACanvas.Brush()->SetColor(FBackColor);
  } else {
    DrawDefault(ACanvas, ARect);
    FFrame->DrawFrame(ACanvas, ARect);
    if (!IsLineObject()) ARect = ARect.Inflated(-FFrame->Width(), -FFrame->Width());
  }
  // Measuring and drawing answer the same height: height 20 with frame width 1 gives 22.
  return FHeight + 2 * FFrame->Width();
}

int TLXRControl::DrawWrapText(TCanvas& ACanvas, const QString& Text, const TRect& ARect,
                              unsigned Format, int Angle) {
  // An empty text becomes one space so it still takes one line's height, unless blank lines are
  // removed.
  const QString& text =
      Text.isEmpty() && !FLXPrintWhen->RemoveBlankLine() ? QStringLiteral(" ") : Text;
  if (Angle == 0) {
    TRect r = ARect;
    // DrawText works on a copy, so DT_CALCRECT never changes the caller's rectangle.
    return ACanvas.DrawText(text, r, Format);
  }
  // A non-zero angle gives no wrapping: one line is drawn (not when measuring), and its
  // single-line height is answered.
  if (!(Format & DT_CALCRECT)) ACanvas.TextOut(ARect.Left, ARect.Top, text);
  return ACanvas.TextHeight(text);
}

// ---------------------------------------------------------------------------------------------
// Free functions

ELXRExpressionError::ELXRExpressionError(QString Band, QString Object, QString Expression,
                                         QString Reason)
    : Exception(QStringLiteral("Band '%1', object '%2', expression '%3': %4")
                    .arg(Band, Object, Expression, Reason),
                {.Object = Object}),
      FBand(std::move(Band)),
      FObject(std::move(Object)),
      FExpression(std::move(Expression)),
      FReason(std::move(Reason)) {}

QString ControlDisplayName(const TLXRControl& Control) {
  return Control.Name().isEmpty() ? Control.DisplayName() : Control.Name();
}

void RaiseExpressionError(const TLXRControl& Band, const TLXRControl& Object,
                          const QString& Expression, const std::exception& Cause) {
  // The message of the library's Exception is used when Cause is one, else what() read as UTF-8.
  const auto* own = dynamic_cast<const Exception*>(&Cause);
  throw ELXRExpressionError(ControlDisplayName(Band), ControlDisplayName(Object), Expression,
                            own ? own->Message() : QString::fromUtf8(Cause.what()));
}

int UpdateDesigner(TLXRControl* Control, int Msg, int WParam, int LParam) {
  if (!Control || !Control->Parent()) return 0;
  return Control->Parent()->SendToForm(Msg, WParam, LParam);
}

TLXRControl* GetBandByControl(const TLXRControl* Control) {
  if (!Control || !Control->Parent()) return nullptr;
  // Walks the surface in placement order and answers the first band found.
  for (TLXRControl* c : Control->Parent()->Controls())
    if (c->IsBand()) return c;
  return nullptr;
}

void SelectBandElements(TLXRControl& Band, const TLXRBandLink& Objects, TLXRSelectMode SelectMode) {
  // The band is always unselected first, whatever the mode.
  Band.SetSelected(false);
  for (int i = 0; i < Objects.Objects.Count(); ++i) {
    TLXRControl* object = Objects.Object(i);
    switch (SelectMode) {
      case lxSelect:
        object->SetSelected(true);
        break;
      case lxUnSelect:
        object->SetSelected(false);
        break;
      case lxRevert:
        object->SetSelected(!object->Selected());
        break;
      case lxBandUnSelect:
        break;
    }
  }
}

int GetUnsignedCursor() {
  // A slot whose cursor equals the default cursor counts as free: with slots 1 to 3 custom and
  // slot 4 default, the answer is 4.
  const HCURSOR standard = ScreenCursors(crDefault);
  for (int i = 1; i <= LXRMaxCursorIndex; ++i)
    if (ScreenCursors(i) == standard) return i;
  return LXRMaxCursorIndex + 1;
}

}  // namespace lxr
