#pragma once

// The designer's page view: the horizontal ruler over the page and, on the page sheet, one strip
// per band of the report (band panel with vertical ruler, title and inner panel, then a splitter).
// The strips borrow the report's own bands and objects and give them back when rebuilt or closed.

#include <QCursor>
#include <QPoint>
#include <QScrollArea>
#include <functional>
#include <optional>
#include <vector>

#include "designer/model/designer_document.h"
#include "designer/widgets/component_guard.h"
#include "designer/widgets/ruler.h"
#include "engine/control.h"
#include "platform/core/input_events.h"
#include "platform/graphics/color.h"

class QTabWidget;

namespace lxr {

class TBandSurface;
class TBandTitle;
class TLXRBand;
class TLXRDesigner;
class TLXRDOptions;
class TLXRuler;

// Silver one-pixel dots every StepX and StepY pixels over R (steps below 1 count as 8): columns
// from x 0 to R's width, rows from R.Top to R.Bottom, both ends included.
void DrawGridDots(TCanvas& Canvas, const TRect& R, int StepX, int StepY);

class TDesignerPageView : public QScrollArea {
 public:
  // The height of a band title; a band panel is the band's height and this.
  static constexpr int TitleHeight = 21;
  static constexpr int SplitterHeight = 3;
  static constexpr int RulerWidth = 25;

  // One band's strip: the band panel (ruler, title, inner panel) and the splitter below it,
  // named "BandPanel", "BandRuler", "BandTitle", "BandSurface" and "BandSplitter".
  struct TStrip {
    QWidget* Panel = nullptr;
    TLXRuler* Ruler = nullptr;
    TBandTitle* Title = nullptr;
    TBandSurface* Surface = nullptr;
    QWidget* Splitter = nullptr;
  };

  // Shows Designer's report with Designer's options. objectName "ScrollBox".
  explicit TDesignerPageView(TLXRDesigner* Designer, QWidget* parent = nullptr);
  // Detaches every band and object first.
  ~TDesignerPageView() override;

  // Rebuilds the page view from the report's band list. The previous strips are freed once the
  // events under way have returned; the bands and objects are the report's own, borrowed again.
  // A strip that cannot be built is reported (text 2060) and the others are still built.
  void ReCreateBands();
  // Shows the report as it is now: rebuilt when the page's size, the band list or the order of
  // a band's objects is not what the strips show; an object a band gained is attached to its
  // surface; otherwise only repainted. True when it was rebuilt.
  bool Follow();
  // Follows every change Document tells from now on: lets go of every band and object before
  // the report is replaced; after a structure change, or a property of the report itself
  // (page, language), shows the report as it is (Follow); repaints a band or object whose
  // bounds or properties changed; and every title reads its band again.
  void FollowDocument(TDesignerDocument& Document);
  void FollowChange(TDesignChange Kind, TObject* Object);
  // Every title reads its band's title text again.
  void RefreshTitles();
  // The band or object whose hint the mouse brought to the status line last; null once the
  // mouse left them or it was freed.
  TLXRControl* HintControl() const { return FHintControl.Get(); }
  // Whether the strips show the report's bands in order, each with its objects in order, on a
  // page of the report's size.
  bool InStep();
  // Gives every band and object back to the report: no parent, no handlers.
  void DetachAll();
  // Applies Options.Color to the panels, titles, splitters and rulers.
  void ApplyColors();
  // The ruler takes the designer colour; its margins and position line the inverse of it.
  void ApplyColorToRuller(TLXRuler* Ruler) const;
  // The rulers' unit: the top ruler's; SetRulerMeasure gives it to every ruler.
  TLXMeasure RulerMeasure() const;
  void SetRulerMeasure(TLXMeasure Measure);
  // Cursor (an object tool's) over every strip, a grip's cursor over a selected object giving way
  // to it; without one the strips' own cursors come back.
  void ShowToolCursor(const std::optional<QCursor>& Cursor);

  // Attaches an object to a band's inner panel with the page view's handlers, or (Clear)
  // detaches it: no parent, no handlers.
  void AssignEvents(bool Clear, TLXRControl* Control, TBandSurface* Parent);

  // The bands' grid handler: silver dots every grid step over R on the band's canvas.
  void DrawGrid(TObject* Sender, const TRect& R);

  // --- The page view's controls, by their names
  // The ruler over the page, the page's container and the sheet the strips are stacked on.
  TLXRuler* LXRulerUp() const { return FRulerUp; }
  QTabWidget* pcContainer() const { return FContainer; }
  QWidget* tsPage1() const { return FSheet; }
  // The strips of the last build, from the top.
  const std::vector<TStrip>& Strips() const { return FStrips; }
  // The strip showing Band; null for none.
  const TStrip* StripOf(const TLXRBand* Band) const;
  // The width of the page shown (the printable width of all bars) and the paper's height.
  int PageWidth() const { return FPageWidth; }
  int PageHeight() const { return FPageHeight; }
  // The width inside the page's container, which the sheet is laid out in.
  int ContainerWidth() const;

  // The band or object whose context menu was opened last; cleared by every rebuild and detach.
  TLXRControl* PopupComponent() const { return FPopupComponent.Get(); }

  // Called with the long hint of what the mouse is over, for the status line.
  std::function<void(const QString&)> OnHint;

  // --- Hooks of the designer window, called with the band or object as Sender.
  TMouseEvent BandMouseDown;
  TMouseEvent BandMouseUp;
  TMouseMoveEvent BandMouseMove;
  TDragDropEvent BandDragDrop;
  TDragOverEvent BandDragOver;
  TMouseEvent ControlMouseDown;
  TMouseEvent ControlMouseUp;
  TMouseMoveEvent ControlMouseMove;
  // Shows the context menu of bands and objects at a screen position.
  std::function<void(TLXRControl* Sender, QPoint GlobalPos)> PopupMenu;
  // The window's handler of the objects' messages (selection changed, control moved, ...).
  std::function<int(int Msg, int WParam, int LParam)> OnFormMessage;
  // Called after a band's splitter gave the band another height.
  std::function<void(TLXRBand* Band)> OnBandResized;
  // Called after every rebuild (the context menu lets go of its object, the inspector).
  std::function<void()> OnBandsRebuilt;

 protected:
  // Builds one band's strip and adds it below the others. When it (or an override after it)
  // fails, ReCreateBands frees what was added and gives the band back.
  virtual void BuildStrip(TLXRBand* Band);

 private:
  const TLXRDOptions& Options() const;
  int LanguageShift() const;
  // Page size from the report's printer settings; the top ruler's margins.
  void MeasurePage();
  void AttachBand(TLXRBand* Band, TBandSurface* Surface);
  void DetachBand(TLXRBand* Band);
  void ColorStrip(const TStrip& Strip);
  // Stacks the strips on the sheet and sizes sheet, container and page.
  void LayoutStrips();
  // The band panel's height changes, so the strips below move.
  void SetPanelHeight(QWidget* Panel, int Height);
  void OpenPopup(TLXRControl* Sender, QPoint GlobalPos);

  TLXRDesigner* FDesigner;
  QWidget* FPage = nullptr;
  TLXRuler* FRulerUp = nullptr;
  QTabWidget* FContainer = nullptr;
  QWidget* FSheet = nullptr;
  std::vector<TStrip> FStrips;
  int FPageWidth = 0;
  int FPageHeight = 0;
  TComponentGuard<TLXRControl> FPopupComponent;
  TComponentGuard<TLXRControl> FHintControl;
};

}  // namespace lxr
