// Editing a report in the page view: selecting with the mouse and the rubber band, moving (with
// snapping, across bands) and resizing by the grips, inserting the palette's class with a click,
// dropping the explorer's fields and variables, and nudging with the arrow keys.
#include "designer/pageview/page_editor.h"

#include <QRubberBand>
#include <algorithm>

#include "designer/editors/editor_registry.h"
#include "designer/explorer/report_explorer.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/ruler.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// The band surface a control is placed on, or null for a null control or one whose parent is not a
// band surface (a detached object, for one).
TBandSurface* SurfaceOf(const TLXRControl* Control) {
  return Control ? dynamic_cast<TBandSurface*>(Control->Parent()) : nullptr;
}

// The control's rectangle in its parent's coordinates, as the rubber band's hit test and the
// arrow-key step take it.
QRect BoundsOf(const TLXRControl& Control) {
  return QRect(Control.Left(), Control.Top(), Control.Width(), Control.Height());
}

void SetBoundsTo(TLXRControl& Control, const QRect& R) {
  Control.SetBounds(R.x(), R.y(), R.width(), R.height());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What a drop inserts

std::optional<TExplorerDrop> ResolveExplorerDrop(TLXReport& Report, const TExplorerDragNode& Node) {
  // Only level-1 nodes resolve: a root (level 0) or anything deeper inserts nothing.
  if (Node.Level != 1) return std::nullopt;
  TExplorerDrop drop;
  if (Node.Tree == 1) {
    TLXRDataManager* manager = Report.GetDataManager();
    const TLXRDatasets* list = manager ? manager->Datasets() : nullptr;
    if (!list) return std::nullopt;
    // Captions are matched in list order, and a dataset whose field at Node.Data has another name
    // is passed over for the next one. For example, if two datasets are both captioned "Orders",
    // Node.Data is 4 and the first has 3 fields, the first is skipped and the second is tried.
    for (int i = 0; i < list->Count(); ++i) {
      const TLXRDataset* entry = list->GetDataset(i);
      const TDataSet* dataset = entry->Dataset();
      if (entry->Caption() != Node.Dataset || !dataset) continue;
      if (Node.Data < 0 || Node.Data >= dataset->FieldCount()) continue;
      const QString name = dataset->Fields(Node.Data)->FieldName();
      // The node names the field it showed; a list changed since then is not guessed at.
      if (name != Node.Name) continue;
      drop.Kind = TExplorerDrop::dkField;
      drop.Dataset = entry->Caption();
      drop.Name = name;
      drop.DisplayName = name;
      return drop;
    }
    return std::nullopt;
  }
  if (Node.Tree != 2) return std::nullopt;
  switch (Node.ParentRow) {
    case kRootSystemData:
      // The row is checked against the type count so that the cast to TLXRSysDataType in
      // InsertDrop stays within the enumeration.
      if (Node.Row < 0 || Node.Row >= LXRSysDataTypeCount) return std::nullopt;
      drop.Kind = TExplorerDrop::dkSysData;
      drop.SysData = Node.Row;
      return drop;
    case kRootVariables: {
      const TLXRVariables* list = Report.Variables();
      // Node.Data is the index in the report's list; one past its end, for example from a list
      // shortened since the drag began, resolves to nothing.
      if (!list || Node.Data < 0 || Node.Data >= list->Count()) return std::nullopt;
      const TLXRVariable* variable = list->GetVariable(Node.Data);
      drop.Kind = TExplorerDrop::dkVariable;
      drop.Name = variable->Name();
      drop.DisplayName = variable->Expression();
      return drop;
    }
    case kRootParameters: {
      const TLXRParameters* list = Report.Parameters();
      if (!list || Node.Data < 0 || Node.Data >= list->Count()) return std::nullopt;
      const TLXRParameter* parameter = list->GetParameter(Node.Data);
      drop.Kind = TExplorerDrop::dkParameter;
      drop.Name = parameter->Name();
      drop.DisplayName = parameter->DisplayLabel();
      return drop;
    }
    default:
      return std::nullopt;
  }
}

// Parented to the view, so the view's destruction frees the editor.
TPageEditor::TPageEditor(TDesignerPageView& View, TDesignerDocument& Document)
    : QObject(&View), FView(View), FDocument(Document) {
  // A rubber band holds a band that a load or new report frees.
  Document.Subscribe(this, [this](TDesignChange Kind, TObject*) {
    // Without this, FRubberBandOwner and the outline would keep pointing at a band the load frees.
    if (Kind == TDesignChange::Releasing) EndRubberBand();
  });
}

TLXReport* TPageEditor::Report() const {
  return FDocument.Report();
}

TLXRDesigner* TPageEditor::Designer() const {
  return FDocument.Designer();
}

// With no OnPaletteTool handler set, the tool change goes nowhere.
void TPageEditor::SetPaletteTool(int Tag) {
  if (OnPaletteTool) OnPaletteTool(Tag);
}

// ---------------------------------------------------------------------------------------------
// Wiring

void TPageEditor::Wire(QWidget* ErrorParent) {
  // Every handler runs guarded: no fault of an edit passes into the event loop. What it changed
  // reaches the views once, when it has been handled.
  auto edit = [this, ErrorParent](const std::function<void()>& Handler) {
    // The inner lambdas capture the event's arguments by reference; that holds because edit runs
    // them before the outer handler returns.
    RunGuarded(ErrorParent, [&] {
      const TDesignerDocument::TScope scope(FDocument);
      Handler();
    });
  };
  FView.ControlMouseDown = [this, edit](TObject* Sender, TMouseButton Button, TShiftState Shift,
                                        int X, int Y) {
    edit([&] { ControlMouseDown(Sender, Button, Shift, X, Y); });
  };
  FView.ControlMouseMove = [this, edit](TObject* Sender, TShiftState Shift, int X, int Y) {
    edit([&] { ControlMouseMove(Sender, Shift, X, Y); });
  };
  FView.ControlMouseUp = [this, edit](TObject* Sender, TMouseButton Button, TShiftState Shift,
                                      int X, int Y) {
    edit([&] { ControlMouseUp(Sender, Button, Shift, X, Y); });
  };
  FView.BandMouseDown = [this, edit](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y) {
    edit([&] { BandMouseDown(Sender, Button, Shift, X, Y); });
  };
  FView.BandMouseMove = [this, edit](TObject* Sender, TShiftState Shift, int X, int Y) {
    edit([&] {
      // Off the objects, no grip is under the mouse.
      if (TBandSurface* surface = SurfaceOf(dynamic_cast<TLXRControl*>(Sender)))
        surface->SetGripCursor(std::nullopt);
      BandMouseMove(Sender, Shift, X, Y);
    });
  };
  FView.BandMouseUp = [this, edit](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                   int Y) {
    edit([&] { BandMouseUp(Sender, Button, Shift, X, Y); });
  };
  FView.BandDragOver = [this, edit](TObject* Sender, TObject* Source, int X, int Y,
                                    TDragState State, bool& Accept) {
    edit([&] { BandDragOverEvent(Sender, Source, X, Y, State, Accept); });
  };
  FView.BandDragDrop = [this, edit](TObject* Sender, TObject* Source, int X, int Y) {
    edit([&] { BandDragDropEvent(Sender, Source, X, Y); });
  };
}

// ---------------------------------------------------------------------------------------------
// Selection

void TPageEditor::SetObjectSelected(TLXRControl* Control, bool Value) {
  // A null control changes nothing.
  if (!Control) return;
  Control->SetSelected(Value);
  // A band only gets the flag, and it is never added to the designer's list; without a designer,
  // objects also only get the flag.
  if (Control->IsBand() || !Designer()) return;
  if (Value)
    Designer()->AddSelected(Control);
  else
    Designer()->DeleteSelected(Control);
}

void TPageEditor::SelectAlone(TLXRControl* Control) {
  // Everything is unselected first, so Control ends as the only entry in the designer's list.
  if (Designer()) Designer()->SelectElements(lxUnSelect);
  SetObjectSelected(Control, true);
}

// ---------------------------------------------------------------------------------------------
// The mouse on objects

void TPageEditor::ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                   int Y) {
  auto* control = dynamic_cast<TLXRControl*>(Sender);
  if (!control) return;
  if (Button == mbRight) {
    // The context-menu event that follows the press opens the menu on the object.
    if (!control->Selected()) SelectAlone(control);
    return;
  }
  if (Button != mbLeft) return;
  if (Shift.Contains(ssDouble)) {
    // The dialog may free the object.
    TComponentGuard<TLXRControl> edited(control);
    if (EditLXRControl(control)) FDocument.Changed(TDesignChange::Property, edited.Get());
    return;
  }
  // Unselected: a plain click replaces the selection (except on a band) and Shift adds to it.
  // Selected: Shift removes it, while a plain click on an object starts a move or a resize.
  const bool shift = Shift.Contains(ssShift);
  if (!control->Selected()) {
    if (!shift && !control->IsBand() && Designer()) Designer()->SelectElements(lxUnSelect);
    SetObjectSelected(control, true);
    FDocument.Changed(TDesignChange::Selection, control);
  } else if (shift) {
    SetObjectSelected(control, false);
  } else if (!control->IsBand()) {
    // The grip where the press is, as the last move over the object found it.
    control->LXRControlResize = GripAt(control->Width(), control->Height(), QPoint(X, Y));
    if (control->LXRControlResize == scrNone) {
      // The press point inside the object, kept so MovedTopLeft keeps that same point under the
      // mouse while dragging.
      control->StartMouseDownX = X;
      control->StartMouseDownY = Y;
      control->SetLXRControlState(scsMove);
    } else {
      control->SetLXRControlState(scsResize);
    }
  }
}

void TPageEditor::ControlMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  auto* control = dynamic_cast<TLXRControl*>(Sender);
  if (!control || control->IsBand()) return;
  // Forwarding to the band can change the report, so the object is checked again afterwards before
  // it is touched.
  TComponentGuard<TLXRControl> guard(control);
  // The band fills the surface from its top left: the object's point in the band's terms.
  if (TLXRControl* band = GetBandByControl(control))
    BandMouseMove(band, Shift, X + control->Left(), Y + control->Top());
  if (!guard) return;
  const TLXRControlState state = control->LXRControlState();
  // With no drag under way, hovering only updates the grip and the cursor; an unselected object
  // shows no grip.
  if (state == scsNothing) {
    control->LXRControlResize =
        control->Selected() ? GripAt(control->Width(), control->Height(), QPoint(X, Y)) : scrNone;
    if (TBandSurface* surface = SurfaceOf(control))
      surface->SetGripCursor(GripCursor(control->LXRControlResize));
    return;
  }
  // A button let go outside every window leaves no drag behind.
  if (!Shift.Contains(ssLeft)) {
    control->SetLXRControlState(scsNothing);
    return;
  }
  if (state == scsResize) {
    // X, Y are in the object's own coordinates, the same ones GripAt used on the press.
    SetBoundsTo(*control,
                ResizeByGrip(BoundsOf(*control), control->LXRControlResize, QPoint(X, Y)));
  } else {
    // Without a designer the grid keeps TSnapGrid's defaults.
    TSnapGrid grid;
    if (Designer()) {
      const TLXRDOptions& options = *Designer()->Options();
      grid = {options.SnapToGrid(), options.GridSizeX(), options.GridSizeY()};
    }
    const QPoint from(control->Left(), control->Top());
    const QPoint to = MovedTopLeft(
        from, QPoint(X, Y), QPoint(control->StartMouseDownX, control->StartMouseDownY), grid);
    const QPoint step = to - from;
    // No movement after snapping: nothing changes and no band crossing is checked.
    if (step.isNull()) return;
    control->SetBounds(to.x(), to.y(), control->Width(), control->Height());
    // The selection moves as one: the band's other selected objects follow by the same step,
    // and one that leaves the band goes into the neighbour band as the dragged one would.
    std::vector<TLXRControl*> followers;
    // The followers are collected before any of them moves, because KeepInBands can move one into
    // another band and change band->Objects during iteration.
    if (auto* band = dynamic_cast<TLXRBand*>(control->ParentBand()))
      for (int i = 0; i < band->Objects.Count(); ++i)
        if (TLXRControl* other = band->Object(i); other != control && other->Selected())
          followers.push_back(other);
    for (TLXRControl* other : followers) {
      other->SetBounds(other->Left() + step.x(), other->Top() + step.y(), other->Width(),
                       other->Height());
      KeepInBands(other);
    }
  }
  // The dragged or resized object is checked last, after its followers.
  KeepInBands(control);
}

void TPageEditor::KeepInBands(TLXRControl* Control) {
  TLXReport* report = Report();
  // A control with no band, or a band that reports no index, is left where it is.
  auto* band = dynamic_cast<TLXRBand*>(Control->ParentBand());
  const int index = band ? band->GetBandIndex() : -1;
  if (!report || index < 0) return;
  std::vector<int> heights;
  heights.reserve(size_t(report->BandCount()));
  // Heights in report order, which CrossBands indexes with GetBandIndex's value.
  for (const TLXRBand* b : report->Bands()) heights.push_back(b->Height());
  const TBandCrossing crossing = CrossBands(heights, index, Control->Top(), Control->Height());
  if (crossing.Band != index) {
    // Into the neighbour band; the drag ends there (the object's state is reset).
    Control->MoveToBand(report->Bands()[size_t(crossing.Band)]);
    Control->SetTop(crossing.Top);
    FDocument.Changed(TDesignChange::Structure, Control);
    return;
  }
  // Staying in its band, the object may still be clamped or shifted to crossing.Top.
  Control->SetTop(crossing.Top);
  // The band takes the height; its panel follows.
  if (crossing.PanelHeight) band->SetHeight(*crossing.PanelHeight - BandTitleHeight);
}

void TPageEditor::ControlMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  auto* control = dynamic_cast<TLXRControl*>(Sender);
  if (!control) return;
  // A Geometry change is reported only when a move or a resize was under way; a plain click
  // reports nothing.
  const bool edited = control->LXRControlState() != scsNothing;
  control->SetLXRControlState(scsNothing);
  control->StartMouseDownX = 0;
  control->StartMouseDownY = 0;
  if (edited) FDocument.Changed(TDesignChange::Geometry, control);
}

// ---------------------------------------------------------------------------------------------
// The mouse on bands

void TPageEditor::BandMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y) {
  auto* band = dynamic_cast<TLXRBand*>(Sender);
  if (!band) return;
  // Other buttons are handled as on any object; for example, a right press selects the band for
  // its menu.
  if (Button != mbLeft) {
    ControlMouseDown(Sender, Button, Shift, X, Y);
    return;
  }
  // Tool 0 is the arrow; without a designer the arrow is assumed.
  const int tool = Designer() ? Designer()->Options()->curPalette : 0;
  if (tool == 0) {
    // A double click starts no rubber band but still reaches ControlMouseDown, which opens the
    // band's editor.
    if (!Shift.Contains(ssDouble)) {
      // Corners at the band's edge at least: a rubber band from there is still one.
      FRubberBand.Start = FRubberBand.End = QPoint(std::max(1, X), std::max(1, Y));
      FRubberBandOwner.Set(band);
    }
    ControlMouseDown(Sender, Button, Shift, X, Y);
    return;
  }
  if (tool >= 2) {
    const std::vector<TLXRRegisterControl>* controls = LXRControls();
    // Palette tags from 2 up index the registered classes: tag 5 inserts entry 3.
    const size_t entry = size_t(tool - 2);
    // The tool goes back to the arrow whatever comes of the insertion.
    SetPaletteTool(0);
    if (!controls || entry >= controls->size()) return;
    if (Designer()) Designer()->SelectElements(lxUnSelect);
    // AddObject throws when the band refuses the class; the tool has already gone back to the
    // arrow by then.
    TLXRControl* added = AddObject(band, (*controls)[entry].ControlClassName, X, Y);
    SetObjectSelected(added, true);
    FDocument.Changed(TDesignChange::Structure, added);
    FDocument.Changed(TDesignChange::Selection, added);
    return;
  }
  // Any other tool (1, or a negative tag) only resets the tool to the arrow and repaints the band.
  SetPaletteTool(0);
  band->Invalidate();
}

TLXRControl* TPageEditor::AddObject(TLXRBand* Band, const QString& Class, int X, int Y) {
  // AddElement returns the new object's index in the band, or a negative value on failure.
  const int index = Band->AddElement(TLXRBand::GetClassByName(Class));
  if (index < 0)
    throw EInvalidOperation(QStringLiteral("Cannot add an object of class '%1' to the band '%2'")
                                .arg(Class, Band->DisplayName()));
  TLXRControl* added = Band->Object(index);
  // Attaching it to the band's surface hooks the same mouse handlers that the existing objects
  // have, so the new object can be edited at once.
  FView.AssignEvents(false, added, SurfaceOf(Band));
  added->SetBounds(X, Y, added->Width(), added->Height());
  return added;
}

void TPageEditor::BandMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  auto* band = dynamic_cast<TLXRBand*>(Sender);
  if (!band) return;
  // Only the band where the rubber band started extends it, and only while the left button is
  // held.
  if (Shift.Contains(ssLeft) && FRubberBand.Active() && FRubberBandOwner.Get() == band) {
    FRubberBand.End = QPoint(std::max(1, X), std::max(1, Y));
    if (TBandSurface* surface = SurfaceOf(band)) {
      // The outline is recreated when its QPointer was cleared by a rebuild, or when it sits on
      // another band's surface.
      if (!FRubberBandOutline || FRubberBandOutline->parentWidget() != surface) {
        delete FRubberBandOutline;
        FRubberBandOutline = new QRubberBand(QRubberBand::Rectangle, surface);
        FRubberBandOutline->setObjectName(QStringLiteral("RubberBand"));
      }
      FRubberBandOutline->setGeometry(FRubberBand.Area());
      FRubberBandOutline->show();
    }
  }
  FView.LXRulerUp()->SetPosition(X + FView.LXRulerUp()->OffsetStart());
  const TDesignerPageView::TStrip* own = FView.StripOf(band);
  for (const TDesignerPageView::TStrip& strip : FView.Strips())
    if (strip.Ruler && &strip != own) strip.Ruler->SetPosition(-1);
  if (own && own->Ruler) own->Ruler->SetPosition(Y);
  if (OnMousePos) OnMousePos(QStringLiteral("X:%1,Y:%2").arg(X).arg(Y));
}

void TPageEditor::EndRubberBand() {
  // A default TRubberBand is inactive; the outline is hidden, not deleted, and is reused by the
  // next drag.
  FRubberBand = TRubberBand();
  FRubberBandOwner.Set(nullptr);
  if (FRubberBandOutline) FRubberBandOutline->hide();
}

void TPageEditor::BandMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y) {
  auto* band = dynamic_cast<TLXRBand*>(Sender);
  if (!band) return;
  // Ends any move or resize of the band itself before the selection is worked out.
  ControlMouseUp(Sender, Button, Shift, X, Y);
  if (FRubberBand.Active() && FRubberBandOwner.Get() == band) {
    std::vector<QRect> bounds;
    bounds.reserve(size_t(band->Objects.Count()));
    for (int i = 0; i < band->Objects.Count(); ++i) bounds.push_back(BoundsOf(*band->Object(i)));
    // One flag per object in band order: objects outside the area are unselected, so the rubber
    // band replaces this band's selection but leaves other bands' selections alone.
    const std::vector<bool> chosen = RubberBandSelection(FRubberBand, bounds);
    for (size_t i = 0; i < chosen.size() && int(i) < band->Objects.Count(); ++i)
      SetObjectSelected(band->Object(int(i)), chosen[i]);
    FDocument.Changed(TDesignChange::Selection);
  }
  // Runs on every release, also when no rubber band was active or it belonged to another band.
  EndRubberBand();
}

// ---------------------------------------------------------------------------------------------
// Drag and drop from the explorer

void TPageEditor::BandDragOverEvent(TObject* Sender, TObject* Source, int, int Y, TDragState,
                                    bool& Accept) {
  const auto* source = dynamic_cast<const TExplorerDropSource*>(Source);
  // Only accepted over a band, from an explorer node below the root level, and below the surface's
  // top row; whether the node still names something is checked at drop time.
  Accept = dynamic_cast<TLXRBand*>(Sender) && source && Y > 0 && source->Node.Tree > 0 &&
           source->Node.Level > 0;
}

void TPageEditor::BandDragDropEvent(TObject* Sender, TObject* Source, int X, int Y) {
  auto* band = dynamic_cast<TLXRBand*>(Sender);
  const auto* source = dynamic_cast<const TExplorerDropSource*>(Source);
  TLXReport* report = Report();
  if (!band || !source || !report) return;
  // A node that names nothing of the report (any more) inserts nothing.
  if (const std::optional<TExplorerDrop> drop = ResolveExplorerDrop(*report, source->Node))
    InsertDrop(band, *drop, X, Y);
}

void TPageEditor::InsertDrop(TLXRBand* Band, const TExplorerDrop& Drop, int X, int Y) {
  switch (Drop.Kind) {
    case TExplorerDrop::dkField: {
      // A field gives a bold label with its name, followed by an expression 2 pixels to its right:
      // for a label at Left 10 with Width 60, the expression goes at x 72, on the drop's row.
      TLXRControl* label = AddObject(Band, QStringLiteral("TLXRLabel"), X, Y);
      label->SetDisplayName(Drop.Name);
      TFontStyles style = label->Font()->Style();
      style.Include(fsBold);
      label->Font()->SetStyle(style);
      // The static_cast relies on AddObject creating the class it was asked for.
      auto* expression = static_cast<TLXRExpression*>(
          AddObject(Band, QStringLiteral("TLXRExpression"), label->Left() + label->Width() + 2, Y));
      expression->SetExpression(SetDSExpression(Drop.Dataset, Drop.Name));
      expression->SetDisplayName(expression->Expression());
      break;
    }
    case TExplorerDrop::dkSysData:
      static_cast<TLXRSysData*>(AddObject(Band, QStringLiteral("TLXRSysData"), X, Y))
          ->SetSysData(TLXRSysDataType(Drop.SysData));
      break;
    case TExplorerDrop::dkVariable:
    case TExplorerDrop::dkParameter: {
      auto* expression =
          static_cast<TLXRExpression*>(AddObject(Band, QStringLiteral("TLXRExpression"), X, Y));
      expression->SetDisplayName(Drop.DisplayName);
      // A variable or parameter is inserted by name, while the object displays the label chosen in
      // ResolveExplorerDrop.
      expression->SetExpression(Drop.Name);
      break;
    }
  }
  // Only a Structure change is reported; the new objects are not selected.
  FDocument.Changed(TDesignChange::Structure);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TPageEditor::NudgeSelected(int Key, Qt::KeyboardModifiers Modifiers) {
  TLXReport* report = Report();
  if (!report) return false;
  TLXRControl* changed = nullptr;
  // Selected objects in every band move, not just one band's.
  for (TLXRBand* band : report->Bands())
    for (int i = band->Objects.Count() - 1; i >= 0; --i) {
      TLXRControl* object = band->Object(i);
      if (!object->Selected()) continue;
      SetBoundsTo(*object, ArrowKeyStep(BoundsOf(*object), Key, Modifiers));
      changed = object;
    }
  if (!changed) return false;
  // One Geometry change is reported for the whole step, naming the last object changed.
  FDocument.Changed(TDesignChange::Geometry, changed);
  return true;
}

}  // namespace lxr
