// Copy, cut and paste of objects, through the clipboard forms of
// designer/model/designer_clipboard.h.
#include "designer/window/designer_actions.h"

#include <QByteArray>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "designer/model/designer_clipboard.h"
#include "designer/model/designer_component.h"
#include "designer/model/designer_document.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_editor.h"
#include "designer/pageview/page_view.h"
#include "engine/band.h"
#include "engine/control.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"

namespace lxr {

namespace {

// The first value of a command; Null when none was given.
Variant FirstValue(const std::vector<Variant>& Values, size_t Index = 0) {
  return Index < Values.size() ? Values[Index] : Null();
}

// The per-object step of SetProperty for one selected band or object.
void ApplyToOne(TLXRControl* Control, TDesignerActions::TPropertySet Command,
                const std::vector<Variant>& Values,
                const TDesignerActions::TPropertyButtons& Buttons, int& FrameWidth,
                TPenStyle& FrameStyle) {
  using T = TDesignerActions;
  if (!Control->Selected()) return;
  TLXRFrame* frame = Control->Frame();
  switch (Command) {
    case T::psFrameType:
      frame->SetLine(0, Buttons.Top);
      frame->SetLine(1, Buttons.Bottom);
      frame->SetLine(2, Buttons.Left);
      frame->SetLine(3, Buttons.Right);
      break;
    case T::psFramePen:
      frame->SetWidth(FirstValue(Values).AsInteger());
      frame->SetStyle(TPenStyle(FirstValue(Values, 1).AsInteger()));
      FrameWidth = frame->Width();
      FrameStyle = frame->Style();
      break;
    case T::psFrameColor:
      frame->SetColor(TColor(FirstValue(Values).AsInteger()));
      break;
    case T::psPenStyle:
      frame->SetStyle(TPenStyle(FirstValue(Values).AsInteger()));
      break;
    case T::psBrushStyle:
      Control->SetBrushStyle(TBrushStyle(FirstValue(Values).AsInteger()));
      break;
    case T::psBackColor:
      Control->SetBackColor(TColor(FirstValue(Values).AsInteger()));
      break;
    case T::psFontColor:
      Control->Font()->SetColor(TColor(FirstValue(Values).AsInteger()));
      break;
    case T::psFontName:
      Control->Font()->SetName(FirstValue(Values).AsString());
      break;
    case T::psFontSize:
      Control->Font()->SetSize(FirstValue(Values).AsInteger());
      break;
    case T::psFontStyle: {
      // Only the three styles the bar shows; strike-out and the like are dropped.
      TFontStyles style;
      if (Buttons.Bold) style.Include(fsBold);
      if (Buttons.Italic) style.Include(fsItalic);
      if (Buttons.Underline) style.Include(fsUnderline);
      Control->Font()->SetStyle(style);
      break;
    }
    case T::psAlignment:
      Control->SetAlignment(TAlignment(FirstValue(Values).AsInteger()));
      break;
    case T::psBringToFront:
    case T::psSendToBack:
    case T::psSelectAll:
      break;
  }
  Control->Invalidate();
}

// The width of the surface an object is shown on; its band's width when it is shown nowhere.
int VisualParentWidth(const TLXRControl* Control, const TLXRBand* Band) {
  if (const auto* surface = dynamic_cast<const QWidget*>(Control->Parent()))
    return surface->width();
  return Band->Width();
}

int VisualParentHeight(const TLXRControl* Control, const TLXRBand* Band) {
  if (Control->Parent()) return Control->Parent()->ClientHeight();
  return Band->Height();
}

// A list of the selected objects of every band, in list order, with the band of each.
std::vector<std::pair<TLXRBand*, TLXRControl*>> SelectedObjects(const TLXReport& Report) {
  std::vector<std::pair<TLXRBand*, TLXRControl*>> selected;
  for (TLXRBand* band : Report.Bands())
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (TLXRControl* object = band->Object(i); object->Selected())
        selected.emplace_back(band, object);
  return selected;
}

}  // namespace

void TDesignerActions::ApplyProperty(TLXReport& Report, TPropertySet Command,
                                     const std::vector<Variant>& Values,
                                     const TPropertyButtons& Buttons, int& FrameWidth,
                                     TPenStyle& FrameStyle) {
  if (Command == psSelectAll) {
    Report.SelectElements(TLXRSelectMode(FirstValue(Values).AsInteger()));
    return;
  }
  for (TLXRBand* band : Report.Bands()) {
    ApplyToOne(band, Command, Values, Buttons, FrameWidth, FrameStyle);
    if (Command == psBringToFront || Command == psSendToBack) {
      band->ChangeOrder(Command == psBringToFront);
      band->Invalidate();
      continue;
    }
    for (int i = band->Objects.Count() - 1; i >= 0; --i)
      ApplyToOne(band->Object(i), Command, Values, Buttons, FrameWidth, FrameStyle);
  }
}

void TDesignerActions::AlignSelected(TLXReport& Report, int Tag) {
  const auto selected = SelectedObjects(Report);
  const int n = int(selected.size());
  if (n == 0) return;
  // Tags 0 to 4 work across, 5 to 9 down, alike; another tag aligns the left edges.
  const bool down = Tag >= 5 && Tag <= 9;
  const int command = down ? Tag - 5 : (Tag >= 0 && Tag <= 4 ? Tag : 0);
  const auto position = [down](const TLXRControl* c) { return down ? c->Top() : c->Left(); };
  const auto extent = [down](const TLXRControl* c) { return down ? c->Height() : c->Width(); };
  int least = INT_MAX, most = INT_MIN, farEdge = INT_MIN;
  for (const auto& [band, c] : selected) {
    least = std::min(least, position(c));
    most = std::max(most, position(c));
    farEdge = std::max(farEdge, position(c) + extent(c));
  }
  // The first and the last keep their place; the n - 2 between share n - 1 equal gaps.
  const int step = (most - least) / std::max(1, n - 1);
  int previous = least;
  for (int j = 1; j <= n; ++j) {
    auto [band, c] = selected[size_t(j - 1)];
    int to = position(c);
    switch (command) {
      case 0:
        to = least;
        break;
      case 1:
        to = (farEdge + least - extent(c)) / 2;
        break;
      case 2: {
        const int room = down ? VisualParentHeight(c, band) : VisualParentWidth(c, band);
        to = (room - extent(c)) / 2;
        break;
      }
      case 3:
        if (j > 1 && j < n) to = previous += step;
        break;
      default:
        to = farEdge - extent(c);
        break;
    }
    if (down)
      c->SetTop(to);
    else
      c->SetLeft(to);
    c->Invalidate();
  }
}

TDesignerActions::TDesignerActions(TfrmReportDesigner& Window, TDesignerDocument& Document,
                                   TDesignerPageView& View, TPageEditor& Editor)
    : FWindow(Window), FDocument(Document), FView(View), FEditor(Editor) {}

void TDesignerActions::ClearClipboard() {
  PutObjectsOnClipboard({});
}

void TDesignerActions::CopyObjects(bool WholeSelectedBands) {
  ClearClipboard();
  TLXReport* report = FDocument.Report();
  if (!report) return;
  std::vector<QByteArray> entries;
  try {
    for (TLXRControl* object : ObjectsToCopy(*report, WholeSelectedBands))
      entries.push_back(ClipboardEntryBytes(*object));
  } catch (const Exception&) {
    // What was copied before the failure stays copied; the failure is still told.
    PutObjectsOnClipboard(entries);
    throw;
  }
  PutObjectsOnClipboard(entries);
}

void TDesignerActions::CopyToClipboard() {
  CopyObjects(false);
}

void TDesignerActions::CutToClipboard() {
  // A selected band goes with all its objects: they are what a paste gives back.
  CopyObjects(true);
  FDocument.DeleteSelected();
}

void TDesignerActions::PasteFromClipboard(TLXRBand* Band) {
  TLXReport* report = FDocument.Report();
  if (!Band || !report) return;
  // Data out of form is refused whole, before anything changes.
  const std::vector<TClipboardEntry> entries = ObjectsOnClipboard();
  if (entries.empty()) return;
  // The views show the pasted objects, the first of them in the tool windows, once all are in.
  const TDesignerDocument::TScope scope(FDocument);
  if (TLXRDesigner* designer = FDocument.Designer()) designer->SelectElements(lxUnSelect);
  auto* surface = dynamic_cast<TBandSurface*>(Band->Parent());
  const TPasteResult result = PasteEntries(*Band, entries);
  for (TLXRControl* object : result.Pasted) {
    if (surface) FView.AssignEvents(false, object, surface);
    FEditor.SetObjectSelected(object, true);
  }
  if (OnInserted) OnInserted();
  if (!result.Pasted.empty()) FDocument.Changed(TDesignChange::Selection, result.Pasted.front());
  RaiseWhatWasNotPasted(result);
}

TLXRBand* TDesignerActions::PasteTarget() const {
  TLXReport* report = FDocument.Report();
  if (!report || report->BandCount() == 0) return nullptr;
  TLXRControl* from = FView.PopupComponent();
  if (!from) from = report->GetFirstSelected();
  if (from && !from->IsBand()) from = GetBandByControl(from);
  if (auto* band = dynamic_cast<TLXRBand*>(from)) return band;
  return report->Bands().front();
}

}  // namespace lxr
