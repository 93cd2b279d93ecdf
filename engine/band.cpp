/*
 * Implements the report band: a control that holds a list of report objects (Objects) and settings
 * streamed through its property table. PrintBand either measures (LXRMeasureOnly) or draws the
 * band and its objects into the report's metafile canvas, at the cursor's bar and column. Group
 * bands evaluate their expression to decide when a group starts or ends. GetFullGroupHeight
 * dry-runs a whole group over the dataset to measure it, and TSavedValues puts every value and the
 * dataset position back afterwards. At design time the band paints its bar and column divisions.
 * When streamed, it lists its objects as children and registers with the owning report.
 */
#include "engine/band.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/image.h"
#include "engine/report.h"
#include "engine/shapes.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/data/dataset.h"
#include "platform/graphics/metafile_canvas.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRBand, TLXRControl)

namespace {

// Objects belong to the bar their left edge lies in and print shifted into it. A report
// without a bar width (no page yet) has one bar as wide as everything.
bool InBar(int left, int bar, int barWidth) {
  // Without a bar width, every object belongs to bar 0. Otherwise, with a width of 500, a left
  // edge of 730 lies in bar 1 (500 to 999). The 64-bit product keeps bar times width from
  // overflowing.
  if (barWidth <= 0) return bar == 0;
  const int64_t from = int64_t(bar) * barWidth;
  return from <= left && left < from + barWidth;
}

int InStrip(int left, int barWidth) {
  // The position inside the object's bar. For example, 730 with a width of 500 gives 230.
  return barWidth > 0 ? left % barWidth : left;
}

}  // namespace

int BandOrderKey(TBandType BandType) {
  if (BandType == btSubDetail) return 6;
  // Sub-detail takes the fixed key 6. Every type after btDetail is shifted up one, and the others
  // keep their own value.
  return int(BandType) > int(btDetail) ? int(BandType) + 1 : int(BandType);
}

// ---------------------------------------------------------------------------------------------
// Construction

void TLXRBand::DeclareProperties(TPropertyTable& table) {
  using C = TLXRBand;
  table.For<C>()
      .Component<TDataSet>("Dataset", &C::OwnDataset, &C::SetDataset)
      .Boolean("IsGroup", &C::IsGroup, nullptr)
      .Stored(false)
      .Integer("LinkedBand", &C::LinkedBand, &C::SetLinkedBand)
      .Enum("BandType", &C::BandType, &C::SetBandType, btNone)
      .Boolean("Stretch", &C::Stretch, &C::SetStretch, false)
      .Boolean("NewPage", &C::NewPage, &C::SetNewPage, false)
      .Boolean("ReprintHeader", &C::ReprintHeader, &C::SetReprintHeader, false)
      .Float("LessThan", &C::LessThan, &C::SetLessThan)
      .Boolean("NewPageIfNotFit", &C::NewPageIfNotFit, &C::SetNewPageIfNotFit, false)
      .String("Expression", &C::Expression, &C::SetExpression)
      .Integer("LineNo", &C::LineNo, nullptr)
      .Stored(false)
      .Integer("Height", &C::Height, &C::SetHeight, 100)
      .String("OutlineExpression", &C::OutlineExpression, &C::SetOutlineExpression);
}

TLXRBand::TLXRBand(TComponent* AOwner) : TLXRControl(AOwner, TBandTag{}) {
  // A band whose owner is not a report gets a null report link.
  SetLXReport(dynamic_cast<TLXReport*>(AOwner));
  SetHeight(100);
  SetPrevValue(Variant::Null());
  SetTransparent(true);
}

TLXRBand::~TLXRBand() {
  // Order matters: the listed objects are deleted first, then the owned components, then the band
  // leaves the report's list, then the dataset notification is dropped.
  Destroying();
  DeleteAllElements();
  // Objects the band owns but does not list leave it now, while its list still exists.
  DestroyComponents();
  if (TLXReport* report = OwnerReport()) report->UnlistBand(this);
  if (FDataset) FDataset->RemoveFreeNotification(this);
}

TLXReport* TLXRBand::OwnerReport() const {
  // A report is its own print component; other links are not reports.
  TLXRReportLink* link = LXReport();
  return link ? ObjectAs<TLXReport>(link->PrintComponent()) : nullptr;
}

void TLXRBand::Notification(TComponent* component, TOperation operation) {
  TLXRControl::Notification(component, operation);
  // When the dataset is destroyed the field is cleared, and GetDataset falls back to the report's
  // dataset.
  if (operation == opRemove && component == FDataset) FDataset = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Settings

void TLXRBand::SetBandType(TBandType Value) {
  // Setting the same type keeps the current display name.
  if (Value == FBandType) return;
  FBandType = Value;
  // A band read from a template keeps the name stored with it.
  if (IsLoading() || (LXReport() && LXReport()->InternalLoading())) return;
  const QString base = GetString(LanguageShift(), 1049) + GetBandName();
  // The name is text 1049 followed by the band's type name. GetUniqueName makes it distinct within
  // the report.
  SetDisplayName(LXReport() ? LXReport()->GetUniqueName(base) : base);
}

QString TLXRBand::GetBandName() const {
  // The type names sit in the text table at 1050 plus the type's ordinal, one per band type in
  // enum order.
  return GetString(LanguageShift(), 1050 + int(FBandType));
}

TDataSet* TLXRBand::GetDataset() const {
  if (FDataset) return FDataset;
  return LXReport() ? LXReport()->DataSet() : nullptr;
}

void TLXRBand::SetDataset(TDataSet* Value) {
  // Assigning the report's own dataset stores null, so the band keeps following whatever dataset
  // the report holds later.
  if (LXReport() && Value == LXReport()->DataSet()) Value = nullptr;
  if (Value == FDataset) return;
  if (FDataset) FDataset->RemoveFreeNotification(this);
  FDataset = Value;
  if (FDataset) FDataset->FreeNotification(this);
}

int TLXRBand::GetBandIndex() const {
  const TLXReport* report = OwnerReport();
  if (!report) return -1;
  const auto& bands = report->Bands();
  const auto it = std::find(bands.begin(), bands.end(), this);
  // Returns -1 for a band without a report or one not in the report's list.
  return it == bands.end() ? -1 : int(it - bands.begin());
}

// ---------------------------------------------------------------------------------------------
// Objects

TLXRControlClass TLXRBand::GetClassByName(const QString& strClassName) {
  const TClass* cls = GetClass(strClassName);
  return cls && cls->InheritsFrom(TLXRControl::StaticClass()) ? cls : nullptr;
}

int TLXRBand::AddElement(TLXRControlClass cntrlClass) {
  // Only creatable controls are accepted, and never bands, since bands do not nest. -1 means
  // rejected.
  if (!cntrlClass || !cntrlClass->InheritsFrom(TLXRControl::StaticClass()) ||
      cntrlClass->InheritsFrom(TLXRBand::StaticClass()) || !cntrlClass->CanCreate())
    return -1;
  auto* control = dynamic_cast<TLXRControl*>(cntrlClass->CreateComponent(this));
  if (!control) return -1;
  try {
    if (LXReport()) control->SetDisplayName(LXReport()->GetUniqueName(control->DisplayName()));
    const int index = Objects.Add(control);
    UpdateDesigner(this, WM_INSERTEDCONTROL, 0, 0);
    return index;
  } catch (const Exception&) {
    // Nothing half-made stays behind: the object is neither listed nor owned.
    delete control;
    return -1;
  }
}

void TLXRBand::DeleteAllElements() {
  for (int i = Objects.Count() - 1; i >= 0; --i) {
    // Deleting one object can remove more than one entry from Objects, so each index is checked
    // again. The entry is removed here only if the object is still at that index.
    if (i >= Objects.Count()) continue;
    TLXRControl* control = Object(i);
    // The object leaves the list as it goes.
    delete control;
    if (i < Objects.Count() && Objects.Items(i) == control) Objects.Delete(i);
  }
}

void TLXRBand::ChangeOrder(bool BringToFront) {
  const int count = Objects.Count();
  if (BringToFront) {
    // Each selected object moves to the end of the list (drawn last, so on top) or to the start.
    // Scanning away from the target end keeps the indices still to be visited valid.
    for (int i = count - 1; i >= 0; --i)
      if (Object(i)->Selected()) Objects.Move(i, count - 1);
  } else {
    for (int i = 0; i < count; ++i)
      if (Object(i)->Selected()) Objects.Move(i, 0);
  }
  Invalidate();
}

int TLXRBand::GetColumnWidth() const {
  const TLXReport* report = OwnerReport();
  if (!report) return Width();
  TLXRPrinter* printer = report->PrinterSetting();
  // Bar and column counts are at least 1, so the division cannot be by zero, and 64-bit arithmetic
  // avoids overflow. Example: paper 2100 with offsets 100 and 100 gives a page of 1900. With 2
  // bars, 3 columns and a space of 50, (3800 - 100) / 6 = 616.
  const int64_t bars = std::max(1, report->BarNumber());
  const int64_t columns = std::max(1, const_cast<TLXReport*>(report)->GetColumnNumber());
  const int64_t page = int64_t(printer->GetPaperSizeWidth()) - printer->GetPageOffsetLeft() -
                       printer->GetPageOffsetRight();
  const int64_t width = page * bars - (columns - 1) * report->ColumnSpace();
  return int(width / (columns * bars));
}

// ---------------------------------------------------------------------------------------------
// Groups

int TLXRBand::GetLinkedFooterIndex() const {
  const TLXReport* report = OwnerReport();
  const int self = GetBandIndex();
  if (!report || self < 0) return -1;
  const auto& bands = report->Bands();
  // A header searches forward for the first footer with the same expression. A footer searches
  // backward for the nearest such header. Any other type gets -1.
  if (FBandType == btGroupHeader) {
    for (int i = self + 1; i < int(bands.size()); ++i)
      if (bands[size_t(i)]->FBandType == btGroupFooter &&
          bands[size_t(i)]->FExpression == FExpression)
        return i;
  } else if (FBandType == btGroupFooter) {
    for (int i = self - 1; i >= 0; --i)
      if (bands[size_t(i)]->FBandType == btGroupHeader &&
          bands[size_t(i)]->FExpression == FExpression)
        return i;
  }
  return -1;
}

void TLXRBand::UpdateGroupValue() {
  // Only group bands evaluate a value. FGroupTree keeps the parsed expression between calls.
  if (!IsGroup()) return;
  WithExpressionContext(*this, *this, FExpression, [&] {
    TExprParser& parser = FGroupTree.Get(DataManager(), FExpression, VariableResolver());
    SetCurValue(GetCalculatedValue(parser, QString(), ctNothing, PrevValue(), CurValue()));
  });
  if (FBandType != btGroupHeader) return;
  const int footer = GetLinkedFooterIndex();
  // A header hands its new value to its linked footer as that footer's previous value.
  if (footer >= 0) OwnerReport()->GetBand(footer)->SetPrevValue(CurValue());
}

bool TLXRBand::ValueChanged() {
  if (TLXRControl::ValueChanged()) return true;
  // A footer also counts as changed when the band right after it is a group whose value changed.
  // Through the recursion this chains along consecutive footers.
  if (FBandType != btGroupFooter) return false;
  const TLXReport* report = OwnerReport();
  const int self = GetBandIndex();
  if (!report || self < 0) return false;
  TLXRBand* next = report->GetBand(self + 1);
  return next && next->IsGroup() && next->ValueChanged();
}

// ---------------------------------------------------------------------------------------------
// Printing

int TLXRBand::PrintBand(int Top, int Bottom, unsigned Flags) {
  TLXReport* report = OwnerReport();
  const bool measuring = (Flags & LXRMeasureOnly) != 0;
  // BeforeBandPrint runs before the visibility test, so it is called for invisible bands too.
  if (report && report->BeforeBandPrint) report->BeforeBandPrint(report, this, measuring);
  int result = 0;
  if (Visible()) {
    // A visible band that cannot be printed takes no height.
    if (!CanBePrinted()) return 0;
    TMetafileCanvas* canvas = report ? report->MFCanvas() : nullptr;
    // Measuring and drawing both need an open page, so a missing canvas raises an error.
    if (!canvas)
      throw EInvalidOperation(
          QStringLiteral("Band %1 cannot print: no page is open").arg(DisplayName()));
    const TLayoutCursor& cursor = report->Run().Cursor();
    const int barWidth = cursor.BarWidth;
    const int columnLeft = cursor.ColumnLeft;
    const int bar = cursor.Bar;
    int top = Top;
    // A pass that records nothing needs no more of a band that does not stretch than its
    // designed height: its objects are not laid out, only left as drawing would leave them.
    const bool undrawn = !measuring && report->Measuring() && PassesUndrawn();
    if (measuring) {
      // LineNo counts the measuring passes of this band.
      ++FLineNo;
    } else {
      if (!FOutlineExpression.isEmpty()) {
        const Variant text = WithExpressionContext(*this, *this, FOutlineExpression, [&] {
          TExprParser& parser =
              FOutlineTree.Get(DataManager(), FOutlineExpression, VariableResolver());
          return GetCalculatedValue(parser, QString(), ctNothing, Variant::Null(), Variant::Null());
        });
        TLXROutline* entry = report->Outlines()->Add();
        // The outline entry records the page, the bar and the band's top. A null or empty value
        // gives empty text.
        entry->SetText(VarIsNull(text) || VarIsEmpty(text) ? QString() : VarToStr(text));
        entry->SetPageNo(cursor.Page);
        entry->SetBarNo(bar);
        entry->SetTop(Top);
      }
      if (undrawn) {
        // In place of drawing, each object of this bar that would print is told it passed.
        for (int i = 0; i < Objects.Count(); ++i) {
          TLXRControl* object = Object(i);
          if (object->Visible() && object->CanBePrinted() && InBar(object->Left(), bar, barWidth))
            object->PassUndrawn();
        }
      } else {
        // The band is placed at its offset within the bar plus the column's left. For example,
        // Left 730, bar width 500 and column left 40 give x 270.
        const int x = InStrip(Left(), barWidth) + columnLeft;
        TRect r{x, Top, x + Width(), Bottom};
        Draw(*canvas, r, 0, Flags);
      }
      // Objects are laid out from the top clamped at 0 when drawing. Measuring keeps Top as given.
      top = std::max(Top, 0);
    }
    // A band that does not stretch is as high as it is: measuring it asks its objects nothing,
    // unless the program watches them being measured.
    const bool askObjects = !undrawn && (!measuring || FStretch || report->BeforeControlPrint ||
                                         report->AfterControlPrint);
    for (int i = 0; askObjects && i < Objects.Count(); ++i) {
      TLXRControl* object = Object(i);
      if (report->BeforeControlPrint) report->BeforeControlPrint(report, object, measuring);
      bool print = object->Visible() && object->CanBePrinted();
      // Measuring counts objects of every bar, while drawing takes only those in the current bar.
      if (print && !measuring) print = InBar(object->Left(), bar, barWidth);
      if (print) {
        const int x = InStrip(object->Left(), barWidth) + columnLeft;
        // In a stretching band, each non-image object is offered the whole remaining height,
        // Bottom minus top. Images keep their own height.
        const int height =
            FStretch && !ObjectAs<TLXRImage>(object) ? Bottom - top : object->Height();
        TRect r{x, top, x + object->Width(), top + height};
        const TLXRObjectPosition position = object->ObjectPosition();
        if (!measuring) {
          int measured = 0;
          // An object is measured first only where its placement needs its height: in a stretching
          // band, or when it sits at the bottom or centre. Otherwise measured stays 0.
          if (FStretch || position == opBottomBand || position == opCenterBand)
            measured = object->Draw(*canvas, r, result, Flags | LXRMeasureOnly);
          const int d = r.Height();
          switch (position) {
            case opTopBand:
              r.Top = top;
              break;
            case opBottomBand:
              // Bottom-aligned: with Bottom 500 and a measured height of 120, the top is 380.
              r.Top = Bottom - measured;
              break;
            case opCenterBand:
              // Centred: with top 100, Bottom 500 and a measured height of 120, the top is 100 +
              // 280 / 2 = 240.
              r.Top = top + (Bottom - top - measured) / 2;
              break;
            case opDesigned:
              r.Top = top + object->Top();
              break;
          }
          r.Bottom = r.Top + d;
          // A shape stretched to the band's height reaches the bottom of a band that grew.
          if (auto* shape = ObjectAs<TLXRShape>(object); shape && shape->Stretch() == ssHeight)
            r.Bottom = Bottom;
        }
        int h = object->Draw(*canvas, r, result, Flags);
        // A measured rectangle starts at the band's top, so the designed offset is added for
        // objects placed as designed.
        if (measuring && position == opDesigned) h += object->Top();
        // The result is the lowest bottom reached below top. For example, r.Top 380 with h 120 and
        // top 100 gives 400.
        result = std::max(result, h + r.Top - top);
      }
      bool abort = false;
      if (report->AfterControlPrint) report->AfterControlPrint(report, object, measuring, abort);
      // Setting abort in AfterControlPrint skips the remaining objects.
      if (abort) break;
    }
    // A band that does not stretch reports its designed height whatever its objects measured.
    if (!FStretch) result = Height();
  }
  bool abort = false;
  if (report && report->AfterBandPrint) report->AfterBandPrint(report, this, measuring, abort);
  return result;
}

bool TLXRBand::PassesUndrawn() const {
  const TLXReport* report = OwnerReport();
  // Never when the band stretches, when either object handler is set, or when the band has any
  // highlight. During preparation the cached flag is used instead of asking each object.
  if (FStretch || !report || report->BeforeControlPrint || report->AfterControlPrint ||
      HighLights()->Count() > 0)
    return false;
  return report->Preparing() ? FObjectsPassUndrawn : ObjectsPassUndrawn();
}

bool TLXRBand::ObjectsPassUndrawn() const {
  for (int i = 0; i < Objects.Count(); ++i)
    if (!Object(i)->CanPassUndrawn()) return false;
  return true;
}

namespace {

// Every value a dry run may touch, put back when it ends (also on an error).
class TSavedValues {
 public:
  explicit TSavedValues(TLXReport& report, TDataSet& dataset) : FDataset(dataset) {
    TLXRVariables& variables = *report.Variables();
    for (int i = 0; i < variables.Count(); ++i) {
      TLXRVariable* v = variables[i];
      // Current value, previous value and count are captured for every variable, every band and
      // each band's objects.
      FVariables.push_back({v, v->CurValue(), v->PrevValue(), v->ValueCount()});
    }
    for (TLXRBand* band : report.Bands()) {
      FBands.push_back({band, band->CurValue(), band->PrevValue(), band->LineNo()});
      for (int i = 0; i < band->Objects.Count(); ++i) {
        TLXRControl* object = band->Object(i);
        auto* expression = dynamic_cast<TLXRExpression*>(object);
        FObjects.push_back({object, object->CurValue(), object->PrevValue(),
                            expression ? expression->ValueCount() : 0});
      }
    }
    // A bookmark is taken only when the dataset has records, since Eof and Bof both hold only when
    // it is empty.
    if (!dataset.Eof() || !dataset.Bof()) FBookmark = dataset.GetBookmark();
  }
  ~TSavedValues() {
    // The position is restored first: by bookmark when it is still valid, otherwise by stepping
    // back FSteps records. A failure there is swallowed so the values below are still restored.
    try {
      if (FDataset.Active()) {
        if (FDataset.BookmarkValid(FBookmark))
          FDataset.GotoBookmark(FBookmark);
        else
          FDataset.MoveBy(-FSteps);
      }
    } catch (const Exception&) {
    }
    // Values are put back in the reverse order of saving.
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it) {
      it->object->SetCurValue(it->cur);
      it->object->SetPrevValue(it->prev);
      if (auto* expression = dynamic_cast<TLXRExpression*>(it->object))
        expression->SetValueCount(it->count);
    }
    for (auto it = FBands.rbegin(); it != FBands.rend(); ++it) {
      it->band->SetCurValue(it->cur);
      it->band->SetPrevValue(it->prev);
      it->band->SetLineNo(it->lineNo);
    }
    for (auto it = FVariables.rbegin(); it != FVariables.rend(); ++it) {
      it->variable->SetCurValue(it->cur);
      it->variable->SetPrevValue(it->prev);
      it->variable->SetValueCount(it->count);
    }
  }
  TSavedValues(const TSavedValues&) = delete;
  TSavedValues& operator=(const TSavedValues&) = delete;
  // The number of records the dry run moved forward, and the way back when no bookmark is usable.
  int FSteps = 0;

 private:
  struct Var {
    TLXRVariable* variable;
    Variant cur, prev;
    int count;
  };
  struct Band {
    TLXRBand* band;
    Variant cur, prev;
    int lineNo;
  };
  struct Obj {
    TLXRControl* object;
    Variant cur, prev;
    int count;
  };
  TDataSet& FDataset;
  TBookmark FBookmark;
  std::vector<Var> FVariables;
  std::vector<Band> FBands;
  std::vector<Obj> FObjects;
};

bool SameValue(const Variant& a, const Variant& b) {
  const bool missingA = VarIsNull(a) || VarIsEmpty(a);
  const bool missingB = VarIsNull(b) || VarIsEmpty(b);
  // Null and empty count as the same missing value, and a missing value never equals a present
  // one.
  if (missingA || missingB) return missingA == missingB;
  try {
    return a == b;
  } catch (const Exception&) {
    // Values whose comparison throws, such as incompatible types, count as different.
    return false;
  }
}

}  // namespace

// Measures the height the group from this header to its linked footer would take, by running its
// bands over the dataset in measure mode. The walk stops when the group ends or the space runs
// out. The saved values restore everything on return, also when an exception leaves.
int TLXRBand::GetFullGroupHeight(int Top, int Limit) {
  if (FBandType != btGroupHeader) return 0;
  TLXReport* report = OwnerReport();
  const int self = GetBandIndex();
  FLinkedBand = GetLinkedFooterIndex();
  // Only a header whose linked footer comes after it is measured. Otherwise the height is 0.
  if (!report || self < 0 || FLinkedBand < self) return 0;
  TDataSet* dataset = GetDataset();
  if (!dataset || !dataset->Active()) return 0;

  TSavedValues saved(*report, *dataset);
  const Variant v0 = CurValue();
  int64_t result = 0;
  bool stop = false;
  bool previousPassIdle = false;
  // True when the space used plus extra passes Limit. For example, Top 100, result 300 and extra
  // 150 give 550, which passes a Limit of 500.
  const auto below = [&](int64_t extra) { return int64_t(Top) + result + extra > Limit; };
  while (!dataset->Eof() && !stop) {
    const int stepsBefore = saved.FSteps;
    const int64_t heightBefore = result;
    for (int i = self; i <= FLinkedBand && !stop; ++i) {
      TLXRBand* band = report->GetBand(i);
      if (!band) break;
      const TBandType type = band->BandType();
      band->UpdateGroupValue();
      // A group band is due when its value changed, and a footer also at the end of the data.
      // Detail and sub-detail bands are due on every record.
      const bool due = (band->IsGroup() &&
                        (band->ValueChanged() || (type == btGroupFooter && dataset->Eof()))) ||
                       type == btDetail || type == btSubDetail;
      const bool nestedGroup = band != this && type == btGroupHeader && band->NewPageIfNotFit();
      if (due && type == btGroupHeader) {
        report->UpdateCurValues(-1, -1, uvOnlyCustomVariables, band->Expression(), QString());
        report->UpdateCurValues(-1, -1, uvAllBand, band->Expression(), QString());
        // The walk stops before a header would print in four cases. This header's value differs
        // from where it started, meaning the group ended. The header starts a new page. Its
        // LessThan space does not fit. Or it opens a nested new-page-if-not-fit group that would
        // not fit.
        if ((band == this && !SameValue(CurValue(), v0)) || band->NewPage() ||
            below(int64_t(band->LessThan())) ||
            (nestedGroup && below(band->GetFullGroupHeight(int(Top + result), Limit)))) {
          stop = true;
          break;
        }
      }
      if (due && type != btSubDetail) {
        if (nestedGroup) {
          result += band->GetFullGroupHeight(int(Top + result), Limit);
          // A nested group is measured whole, and the walk then jumps to that group's footer.
          if (band->LinkedBand() > i) i = band->LinkedBand();
        } else {
          result += band->PrintBand(int(Top + result), Limit, LXRMeasureOnly);
        }
        // Running past the limit stops the walk only if more records follow.
        if (below(0) && !dataset->Eof()) stop = true;
        if (type == btGroupFooter) report->ResetPrintedValues(rtEndGroup, band->Expression());
        if (type == btGroupHeader) band->SetPrevValue(band->CurValue());
      }
      // The dataset moves on after the detail band, or after the last sub-detail band that
      // follows it, as preparation moves it.
      if (type == btDetail || type == btSubDetail) {
        bool subDetailFollows = false;
        for (int k = i + 1; k <= FLinkedBand && !subDetailFollows; ++k)
          subDetailFollows = report->GetBand(k) && report->GetBand(k)->BandType() == btSubDetail;
        if (!subDetailFollows) {
          dataset->Next();
          if (!dataset->Eof()) {
            ++saved.FSteps;
            // The footers after the band, also those of enclosing groups the walk does not
            // reach, see the new record's group values, as in preparation: an inner footer
            // is due only when its group or an enclosing one really ends.
            report->TakeNextRecord(i);
          }
        }
      }
    }
    report->UpdateCurValues(-1, -1, uvOnlyGroupFooter, QString(), QString());
    report->UpdateCurValues(-1, -1, uvOnlyCustomVariables, QString(), QString());
    // A pass that moved no record would be followed by the same pass again: without height it
    // ends the walk at once, and a second idle pass ends it too.
    const bool idle = saved.FSteps == stepsBefore && !dataset->Eof();
    if (idle && (result == heightBefore || previousPassIdle)) stop = true;
    previousPassIdle = idle;
  }
  // The total is clamped to the int range, so a negative sum gives 0.
  return int(std::clamp<int64_t>(result, 0, INT32_MAX));
}

// ---------------------------------------------------------------------------------------------
// Design

void TLXRBand::Paint(TCanvas& ACanvas, int ParentHeight) {
  TPen* pen = ACanvas.Pen();
  // The pen's mode, style and colour are saved here and set back at the end.
  const TPenMode mode = pen->Mode();
  const TPenStyle style = pen->Style();
  const TColor colour = pen->Color();
  TRect r = BoundsRect();
  ACanvas.Brush()->SetStyle(bsSolid);
  ACanvas.Brush()->SetColor(BackColor());
  pen->SetWidth(1);
  ACanvas.FillRect(r);
  DrawBorder(ACanvas, {r.Left, r.Top, r.Right, r.Bottom - 1}, clBtnHighlight, clBtnShadow);
  TLXRControl::Paint(ACanvas, ParentHeight);
  TRect grid = r;
  grid.Top += 2;
  grid.Bottom -= 1;
  // OnDrawGrid receives the band's rectangle shrunk by 2 at the top and 1 at the bottom.
  if (OnDrawGrid) OnDrawGrid(this, grid);
  // Objects paint after the band's background, in list order, so later objects lie on top.
  for (int i = 0; i < Objects.Count(); ++i) Object(i)->Paint(ACanvas, Height());

  const TLXReport* report = OwnerReport();
  const int bars = report ? std::max(1, report->BarNumber()) : 1;
  const int columns = report ? std::max(1, report->ColumnNumber()) : 1;
  const int space = report ? report->ColumnSpace() : 0;
  if (bars > 1) {
    pen->SetColor(clBtnShadow);
    for (int k = 1; k < bars; ++k) {
      // Bar separators split the width equally. For example, a width of 900 with 3 bars puts lines
      // at 300 and 600 from the left.
      const int x = r.Left + k * (r.Width() / bars);
      ACanvas.MoveTo(x, r.Top);
      ACanvas.LineTo(x, r.Bottom);
    }
  }
  // Only these band types show columns. Any other type paints without column shading.
  const bool columnBand = FBandType == btColumnHeader || FBandType == btGroupHeader ||
                          FBandType == btDetail || FBandType == btGroupFooter ||
                          FBandType == btColumnFooter || FBandType == btSubDetail;
  if (columns > 1 && columnBand) {
    // The width of one column. For example, a width of 900 with 3 columns, 1 bar and a space of 30
    // gives (900 - 60) / 3 = 280.
    const int c = (r.Width() - (columns - 1) * space) / (columns * bars);
    for (int k = 0; k < bars; ++k) {
      const int first = r.Left + k * columns * c;
      ACanvas.Brush()->SetColor(clBtnShadow);
      ACanvas.Brush()->SetStyle(bsBDiagonal);
      // In each bar the first column stays clear and the rest are hatched.
      ACanvas.FillRect({first + c, r.Top, first + columns * c, r.Bottom});
      ACanvas.Brush()->SetStyle(bsSolid);
      for (int col = 1; col < columns; ++col) {
        const int x = first + col * c;
        // Each gap between columns is filled solid in the shadow colour, space plus 1 pixels wide.
        ACanvas.FillRect({x, r.Top, x + space + 1, r.Bottom});
      }
    }
  }
  pen->SetMode(mode);
  pen->SetStyle(style);
  pen->SetColor(colour);
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TLXRBand::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  TLXRControl::GetChildren(proc, root);
  // The listed objects, each once, in drawing order; owned objects are among them.
  for (int i = 0; i < Objects.Count(); ++i) proc(Object(i));
}

bool TLXRBand::CanReadChild(const TClass& cls) const {
  // Reading rejects bands as children, so bands cannot nest through streaming either.
  return cls.InheritsFrom(TLXRControl::StaticClass()) && !cls.InheritsFrom(TLXRBand::StaticClass());
}

void TLXRBand::ReadState(TReader& reader) {
  // The band links to and registers with its owning report before its state is read, so the report
  // link exists while its properties load.
  if (auto* report = dynamic_cast<TLXReport*>(Owner())) {
    SetLXReport(report);
    report->ListBand(this);
  }
  TLXRControl::ReadState(reader);
}

}  // namespace lxr
