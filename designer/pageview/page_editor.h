#pragma once

// Editing a report in the page view: selecting with the mouse and the rubber band, moving (with
// snapping, across bands) and resizing by the grips, inserting the palette's class with a click,
// dropping the explorer's fields and variables, and nudging with the arrow keys. The geometry is
// edit_geometry's; the editor applies it to the report's objects and tells the document. The
// page view owns it (a child object); the designer window forwards its handlers to it.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <functional>
#include <optional>

#include "designer/model/designer_document.h"
#include "designer/model/edit_geometry.h"
#include "designer/widgets/component_guard.h"
#include "platform/core/input_events.h"

namespace lxr {

class TDesignerPageView;
class TLXRBand;
class TLXRControl;
class TLXRDesigner;
class TLXReport;
class TObject;
struct TExplorerDragNode;

// What a node of the explorer dropped on a band inserts, resolved against the report.
struct TExplorerDrop {
  enum TKind { dkField, dkSysData, dkVariable, dkParameter };
  TKind Kind = dkField;
  // A field: its dataset's caption and its name. A variable or parameter: its name, and the
  // display name the new object takes (the variable's expression, the parameter's label).
  QString Dataset;
  QString Name;
  QString DisplayName;
  int SysData = 0;
  bool operator==(const TExplorerDrop&) const = default;
};
// The data-source tree's field (its dataset found by caption in the report's data manager, the
// field by its index there and its name), the variables tree's system data (by row), variable
// or parameter (by index in the report's list). Nothing for a root, another tree, or a node
// the report no longer has.
std::optional<TExplorerDrop> ResolveExplorerDrop(TLXReport& Report, const TExplorerDragNode& Node);

class TPageEditor : public QObject {
 public:
  // Edits in View (which owns it) the report of Document, telling Document what it changed;
  // ends a rubber band when the report is replaced.
  TPageEditor(TDesignerPageView& View, TDesignerDocument& Document);

  // Hooks the page view's mouse and drag events to the handlers below. Each runs guarded (a
  // fault is shown over ErrorParent and goes no further) in one document scope.
  void Wire(QWidget* ErrorParent);

  // Called with 0 when an insertion makes the arrow tool current again.
  std::function<void(int Tag)> OnPaletteTool;
  // Called with "X:x,Y:y" as the mouse moves over a band.
  std::function<void(const QString&)> OnMousePos;

  // X and Y are in the sender's own coordinates (an object's top left is 0, 0; a band's is its
  // surface's). See TfrmReportDesigner for what each does.
  void ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ControlMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ControlMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BandMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BandMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void BandMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BandDragOverEvent(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                         bool& Accept);
  void BandDragDropEvent(TObject* Sender, TObject* Source, int X, int Y);
  // Shift+arrows resize and Ctrl+arrows move every selected object by a pixel (Modifiers
  // already reduced to the editing ones). True when an object changed.
  bool NudgeSelected(int Key, Qt::KeyboardModifiers Modifiers);

  // Selects or unselects an object, keeping the designer's list in step.
  void SetObjectSelected(TLXRControl* Control, bool Value);
  // Selects Control alone (the designer's list holds it).
  void SelectAlone(TLXRControl* Control);
  // The rubber band ends: outline hidden, corners inactive.
  void EndRubberBand();
  // The rubber band under way (inactive outside a drag with the arrow tool) and its outline.
  const TRubberBand& RubberBand() const { return FRubberBand; }
  QRubberBand* RubberBandOutline() const { return FRubberBandOutline; }

 private:
  TLXReport* Report() const;
  TLXRDesigner* Designer() const;
  void SetPaletteTool(int Tag);
  // Control (a moved or resized object) goes to the band above or below it when it left its
  // band; the last band grows to hold it.
  void KeepInBands(TLXRControl* Control);
  // Adds an object of Class to Band, attached to the page view at X, Y; throws when the band
  // cannot take it.
  TLXRControl* AddObject(TLXRBand* Band, const QString& Class, int X, int Y);
  // Adds what Drop stands for to Band at X, Y.
  void InsertDrop(TLXRBand* Band, const TExplorerDrop& Drop, int X, int Y);

  TDesignerPageView& FView;
  TDesignerDocument& FDocument;
  TRubberBand FRubberBand;
  TComponentGuard<TLXRControl> FRubberBandOwner;
  // On the surface of the band it was last drawn on, which a rebuild of the page view frees.
  QPointer<QRubberBand> FRubberBandOutline;
};

}  // namespace lxr
