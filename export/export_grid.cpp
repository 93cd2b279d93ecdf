// The grid of the structured exports: the items of a file sorted into reading order and laid
// into rows and columns (anchors, joined fragments, empty cells), planned from their shapes and
// built page by page as the writers walk it.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <map>

#include "export/export_attributes.h"
#include "export/export_records.h"
#include "platform/core/sysutils.h"

namespace lxr {

int LXR_EQUAL_X = 15;
int LXR_EQUAL_Y = 5;

TAlignment ShownAlignment(const TLXRMFERecord& Item) {
  switch (Item.Anchor) {
    case akRight:
      return taRightJustify;
    case akCenter:
      return taCenter;
    case akLeft:
    default:
      return Item.Alignment;
  }
}

// ---------------------------------------------------------------------------------------------
// Grid

namespace {

bool IsCellText(const TLXRMFERecord& item) {
  return item.Kind == rkText && !Trim(item.Text).isEmpty();
}

template <class T>
qint64 RightOf(const T& item) {
  return qint64(item.Left) + item.Width;
}

// The position of an anchor of the item.
template <class T>
int AnchorPosition(const T& item, TLXRAnchorKind kind) {
  switch (kind) {
    case akRight:
      return ExportCoordinate(RightOf(item));
    case akCenter:
      return ExportCoordinate(qint64(item.Left) + item.Width / 2);
    case akLeft:
    default:
      return item.Left;
  }
}

// A text joined by the one drawn right after it reaches over both.
template <class T>
void GrowBy(T& last, const T& item) {
  last.Width = ExportCoordinate(std::max(RightOf(item), RightOf(last)) - last.Left);
  last.Height = ExportCoordinate(
      std::max(qint64(item.Top) + item.Height, qint64(last.Top) + last.Height) - last.Top);
}

// The last column that begins at or before a left edge (0 when none does).
int ColumnAtOrBefore(const std::vector<int>& columns, int left) {
  int column = 0;
  for (size_t k = 0; k < columns.size(); ++k)
    if (qint64(columns[k]) - LXR_EQUAL_X <= left) column = int(k);
  return column;
}

TLXRGridShape ShapeOf(const TLXRMFERecord& item, int unit) {
  TLXRGridShape s;
  s.Left = item.Left;
  s.Top = item.Top;
  s.Width = item.Width;
  s.Height = item.Height;
  s.Unit = unit;
  s.Kind = quint8(item.Kind);
  s.Alignment = quint8(item.Alignment);
  s.Continues = item.Continues;
  s.CellText = IsCellText(item);
  return s;
}

struct TAnchorCounts {
  // Per kind, how many texts have an anchor at each position, by their other edge.
  std::map<std::pair<int, int>, qint64> At[3];

  static int OtherEdge(const TLXRGridShape& item, TLXRAnchorKind kind) {
    return kind == akLeft ? AnchorPosition(item, akRight) : item.Left;
  }
  void Add(const TLXRGridShape& item, TLXRAnchorKind kind) {
    ++At[kind][{AnchorPosition(item, kind), OtherEdge(item, kind)}];
  }
  void AddAll(const TLXRGridShape& item) {
    for (TLXRAnchorKind kind : {akLeft, akRight, akCenter}) Add(item, kind);
  }
  // The texts whose anchor of that kind lies where the item's does, give or take the pixel
  // that rounding moves an edge, counting only texts whose other edge lies elsewhere: texts of
  // one width share every edge and show no alignment (one text drawn twice, a column of
  // amounts of the most common width).
  qint64 Support(const TLXRGridShape& item, TLXRAnchorKind kind) const {
    const int x = AnchorPosition(item, kind);
    qint64 n = 0;
    const auto& at = At[kind];
    for (auto it = at.lower_bound({ExportCoordinate(qint64(x) - 1), INT_MIN});
         it != at.end() && qint64(it->first.first) <= qint64(x) + 1; ++it)
      if (std::llabs(qint64(it->first.second) - OtherEdge(item, kind)) > 1) n += it->second;
    return n;
  }
};

// The anchor of a text: the edge most texts share wins.
TLXRAnchorKind AnchorOf(const TLXRGridShape& item, const TAnchorCounts& counts) {
  // Texts of a column share its anchor exactly: right-aligned numbers share their right edge
  // whatever their width, also where their object drew them left-aligned at a computed left.
  // A tie goes to the left edge, so that texts sharing every edge alike (one width, or a text
  // alone) choose alike whatever their records declare, and between the right edge and the
  // centre to the alignment the record declares.
  const TLXRAnchorKind declared = item.Alignment == taRightJustify ? akRight
                                  : item.Alignment == taCenter     ? akCenter
                                                                   : akLeft;
  qint64 support[3];
  for (TLXRAnchorKind k : {akLeft, akRight, akCenter}) support[k] = counts.Support(item, k);
  TLXRAnchorKind kind = akLeft;
  for (TLXRAnchorKind k : {declared, akRight, akCenter})
    if (support[k] > support[kind]) kind = k;
  return kind;
}

void DecideAnchors(std::deque<TLXRGridShape>& items) {
  // First by every edge of every text; then again counting only the anchors the texts chose,
  // so that an edge shared by chance with texts that line up elsewhere (a lone title whose
  // centre falls where short numbers' centres do) draws nobody. The counts are of shapes, so
  // a table of any length needs a few of them only.
  TAnchorCounts all;
  for (const auto& item : items)
    if (item.CellText) all.AddAll(item);
  for (auto& item : items)
    if (item.CellText) item.Anchor = quint8(AnchorOf(item, all));
  TAnchorCounts chosen;
  for (const auto& item : items)
    if (item.CellText) chosen.Add(item, TLXRAnchorKind(item.Anchor));
  for (auto& item : items)
    if (item.CellText) item.Anchor = quint8(AnchorOf(item, chosen));
}

int CompareAt(int leftA, int topA, int leftB, int topB) {
  const qint64 dx = std::llabs(qint64(leftA) - leftB);
  const qint64 dy = std::llabs(qint64(topA) - topB);
  if (dx <= LXR_EQUAL_X && dy <= LXR_EQUAL_Y) return 0;
  if (dy <= LXR_EQUAL_Y) return leftA < leftB ? -1 : 1;
  return topA < topB ? -1 : 1;
}

// A bottom-up merge: each step reads every index once from the source runs, so no answer of
// the comparison can make it leave them or lose an item; only a strictly smaller right item
// goes first, which keeps equal items in order.
template <class T, class Less>
void TolerantMergeSort(std::vector<T>& items, Less less) {
  const size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buffer(n);
  auto* from = &items;
  auto* to = &buffer;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        if (less((*from)[j], (*from)[i]))
          (*to)[k++] = std::move((*from)[j++]);
        else
          (*to)[k++] = std::move((*from)[i++]);
      }
      while (i < mid) (*to)[k++] = std::move((*from)[i++]);
      while (j < hi) (*to)[k++] = std::move((*from)[j++]);
    }
    std::swap(from, to);
  }
  if (from != &items) items = std::move(*from);
}

ELXRExportError PagesChanged() {
  return ELXRExportError(
      QStringLiteral("The pages read again for the table differ from those exported before"));
}

}  // namespace

int CompareMFERecords(const TLXRMFERecord& A, const TLXRMFERecord& B) {
  return CompareAt(A.Left, A.Top, B.Left, B.Top);
}

void TolerantStableSort(std::vector<std::unique_ptr<TLXRMFERecord>>& items) {
  TolerantMergeSort(items,
                    [](const auto& a, const auto& b) { return CompareMFERecords(*a, *b) < 0; });
}

// The grid of a file, decided from the shapes of its items: which collected text joins the one
// before, and for each joined item in reading order its place.
struct TLXRExportAttributes::TPlan {
  std::vector<bool> JoinsPrevious;
  struct TPlaced {
    quint32 Joined = 0;
    qint32 Row = 0;
    qint32 Column = -1;
    quint8 Anchor = akLeft;
  };
  std::vector<TPlaced> Order;
  // Each page's items are a run of the reading order and no text joins one of another page,
  // so the pages can be written one at a time.
  bool ByUnit = true;
};

// The interpreter's state where the file's first page begins, for the walks that read the
// pages again.
struct TLXRExportAttributes::TWalkStart {
  TFont Font;
  TAlignment Alignment = taLeftJustify;
  bool Transparent = false;
  TColor BackColor = clWhite;
  TEmfPointL Point;
  std::optional<TTail> Tail;
};

// Here, where the plan and the walk's start are known.
TLXRExportAttributes::TLXRExportAttributes(TComponent* AOwner) : TLXRExport(AOwner) {}

TLXRExportAttributes::~TLXRExportAttributes() = default;

void TLXRExportAttributes::NewPage(int APage, int ABar) {
  if (!Replaying() && !FWalkStart) TakeWalkStart();
  // The bars of a page are one page of the table: their items share its rows.
  if (FUnitOpen && APage != FUnitPage) EndUnit();
  FUnitPage = APage;
  FUnitOpen = true;
  TLXRExport::NewPage(APage, ABar);
}

void TLXRExportAttributes::TakeWalkStart() {
  if (!FFont) FFont = std::make_unique<TFont>();
  FWalkStart = std::make_unique<TWalkStart>();
  FWalkStart->Font.Assign(FFont.get());
  FWalkStart->Alignment = FAlignment;
  FWalkStart->Transparent = FTransparent;
  FWalkStart->BackColor = FBackColor;
  FWalkStart->Point = prevPoint;
  FWalkStart->Tail = FTail;
}

void TLXRExportAttributes::RestartWalk(TCollect Collect) {
  if (FWalkStart) {
    if (!FFont) FFont = std::make_unique<TFont>();
    FFont->Assign(&FWalkStart->Font);
    FSharedFont.reset();
    FAlignment = FWalkStart->Alignment;
    FTransparent = FWalkStart->Transparent;
    FBackColor = FWalkStart->BackColor;
    prevPoint = FWalkStart->Point;
    FTail = FWalkStart->Tail;
  }
  LXRERecords.clear();
  FPending.clear();
  FCollect = Collect;
  FUnit = 0;
  FUnitOpen = false;
  FCollectedAt = 0;
  FJoinedAt = 0;
}

void TLXRExportAttributes::ClearRecords() {
  LXRERecords.clear();
  FPending.clear();
  FShapes = {};
  FPlan.reset();
  FWalkStart.reset();
  FTail.reset();
  lstColumns.clear();
  FCollect = FStreamGrid && CanReplayPages() ? cShapes : cItems;
  FGridHeld = true;
  FUnit = 0;
  FUnitOpen = false;
  FItemsRight = 0;
}

void TLXRExportAttributes::EndUnit() {
  switch (FCollect) {
    case cItems:
      break;
    case cShapes:
      for (const auto& item : LXRERecords) FShapes.push_back(ShapeOf(*item, FUnit));
      LXRERecords.clear();
      break;
    case cRows: {
      TItems collected = std::move(LXRERecords);
      LXRERecords.clear();
      ApplyPlan(collected, FPending);
      EmitRows(false);
      break;
    }
  }
  FUnitOpen = false;
  ++FUnit;
}

void TLXRExportAttributes::SaveToFile(const QString& FileName) {
  TLXRExport::SaveToFile(FileName);
  EndUnit();
  FStreamed = false;
  if (FCollect == cShapes) {
    Plan(FShapes);
    if (FPlan->ByUnit) {
      FGridHeld = false;
      FStreamed = true;
      return;
    }
    // Items of one page sort among another's (drawn beyond their page), or a text continues
    // on the next page: the pages are read again and every item is kept.
    RestartWalk(cItems);
    ReplayPages();
  }
  FCollect = cItems;
  FGridHeld = true;
  TShapes shapes;
  for (const auto& item : LXRERecords) shapes.push_back(ShapeOf(*item, 0));
  Plan(shapes);
  FCollectedAt = FJoinedAt = 0;
  TItems ordered;
  ApplyPlan(LXRERecords, ordered);
  TItems out;
  InsertEmptyCells(ordered, out, true);
  LXRERecords = std::move(out);
  NoteHeld(LXRERecords.size());
}

void TLXRExportAttributes::Plan(TShapes& Items) {
  FPlan = std::make_unique<TPlan>();
  TPlan& plan = *FPlan;

  // A fragment continues the text before it only where both line up by their left edge and
  // it does not begin a column: a right-aligned or centred text ends at a column edge,
  // so what follows it is another cell (a right-aligned id and the name beside it).
  DecideAnchors(Items);
  // Where texts begin, counted apart for those that continue the text before and those that
  // continue nothing: where more of the latter begin, a fragment begins a column (a heading
  // drawn close to the one before it) however close it is to the text before.
  std::map<int, std::pair<qint64, qint64>> starts;  // continuing, not continuing
  for (const auto& item : Items)
    if (item.CellText) ++(item.Continues ? starts[item.Left].first : starts[item.Left].second);
  auto beginsColumn = [&starts](const TLXRGridShape& item) {
    qint64 continuing = 0, alone = 0;
    for (auto it = starts.lower_bound(ExportCoordinate(qint64(item.Left) - 1));
         it != starts.end() && qint64(it->first) <= qint64(item.Left) + 1; ++it) {
      continuing += it->second.first;
      alone += it->second.second;
    }
    return alone >= continuing;
  };
  // Joined in place: a joined item is never further on than the fragments it was made of.
  plan.JoinsPrevious.assign(Items.size(), false);
  size_t kept = 0;
  TLXRAnchorKind previous = akLeft;
  for (size_t i = 0; i < Items.size(); ++i) {
    const TLXRGridShape item = Items[i];
    TLXRGridShape* last = kept == 0 ? nullptr : &Items[kept - 1];
    if (item.Kind == rkText) {
      const TLXRAnchorKind kind = TLXRAnchorKind(item.Anchor);
      const bool joins = item.Continues && last && last->Kind == rkText && previous == akLeft &&
                         kind == akLeft && !beginsColumn(item);
      previous = kind;
      if (joins) {
        GrowBy(*last, item);
        plan.JoinsPrevious[i] = true;
        if (last->Unit != item.Unit) plan.ByUnit = false;
        continue;
      }
    }
    Items[kept++] = item;
  }
  Items.resize(kept);
  TShapes& joined = Items;
  for (auto& item : joined) item.Continues = false;
  if (joined.size() > std::numeric_limits<quint32>::max())
    throw ELXRExportError(QStringLiteral("The pages hold %1 items; a table holds at most %2")
                              .arg(joined.size())
                              .arg(std::numeric_limits<quint32>::max()));

  // Reading order, then rows: a row goes on while the tops stay within the tolerance.
  std::vector<quint32> order(joined.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = quint32(k);
  TolerantMergeSort(order, [&joined](quint32 a, quint32 b) {
    return CompareAt(joined[a].Left, joined[a].Top, joined[b].Left, joined[b].Top) < 0;
  });
  FRowCount = 1;
  qint64 previousTop = -1;
  int row = 0;
  for (quint32 k : order) {
    TLXRGridShape& item = joined[k];
    if (previousTop >= 0 && std::llabs(previousTop - item.Top) > LXR_EQUAL_Y) {
      ++FRowCount;
      ++row;
    }
    previousTop = item.Top;
    item.Row = row;
  }
  BuildColumns(joined);

  FItemsRight = 0;
  bool any = false;
  for (const auto& item : joined) {
    FItemsRight = any ? std::max(FItemsRight, RightOf(item)) : RightOf(item);
    any = true;
  }
  plan.Order.resize(order.size());
  int unit = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const TLXRGridShape& item = joined[order[k]];
    if (item.Unit < unit) plan.ByUnit = false;
    unit = item.Unit;
    plan.Order[k] = {order[k], item.Row, item.Column, item.Anchor};
  }
  Items = TShapes();
}

void TLXRExportAttributes::BuildColumns(TShapes& Items) {
  // A column is a run of anchors of one kind, each within the tolerance of the run's first;
  // columns go left to right by that first anchor, and a column's left edge is the leftmost
  // of its texts. Anchors are counted by position, so the runs need no list of every text.
  lstColumns.clear();
  DecideAnchors(Items);
  std::map<int, qint64> anchors[3];
  for (const auto& item : Items)
    if (item.CellText) ++anchors[item.Anchor][AnchorPosition(item, TLXRAnchorKind(item.Anchor))];
  struct TRun {
    int First = 0;
    int Last = 0;
    TLXRAnchorKind Kind = akLeft;
    int Column = 0;
  };
  std::vector<TRun> runs;
  for (TLXRAnchorKind kind : {akLeft, akRight, akCenter}) {
    for (const auto& [x, count] : anchors[kind]) {
      if (runs.empty() || runs.back().Kind != kind || qint64(x) - runs.back().First > LXR_EQUAL_X)
        runs.push_back({x, x, kind, 0});
      runs.back().Last = x;
    }
  }
  std::vector<size_t> order(runs.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&runs](size_t a, size_t b) { return runs[a].First < runs[b].First; });
  for (size_t k = 0; k < order.size(); ++k) runs[order[k]].Column = int(k);
  lstColumns.assign(runs.size(), std::numeric_limits<int>::max());
  auto runOf = [&runs](TLXRAnchorKind kind, int x) -> const TRun* {
    for (const TRun& r : runs)
      if (r.Kind == kind && x >= r.First && x <= r.Last) return &r;
    return nullptr;
  };
  for (auto& item : Items) {
    if (!item.CellText) continue;
    const TLXRAnchorKind kind = TLXRAnchorKind(item.Anchor);
    const TRun* run = runOf(kind, AnchorPosition(item, kind));
    item.Column = run ? run->Column : -1;
    if (run) {
      int& edge = lstColumns[size_t(run->Column)];
      edge = std::min(edge, item.Left);
    }
  }
  DropLoneColumns(Items);
  for (auto& item : Items)
    if (!item.CellText)
      item.Column = lstColumns.empty() ? -1 : ColumnAtOrBefore(lstColumns, item.Left);
  FColCount = int(lstColumns.size());
}

void TLXRExportAttributes::DropLoneColumns(TShapes& Items) {
  // A text alone in its row (a title, a page header or footer line, a group's caption) lines
  // up with nothing, so a column only such texts use is none of the table's: those texts go
  // to the last column that begins at or before them. Where every row holds one text (a
  // letter, a text file), the columns stay.
  std::vector<int> textsInRow(size_t(FRowCount), 0);
  for (const auto& item : Items)
    if (item.CellText && item.Row >= 0 && item.Row < FRowCount) ++textsInRow[size_t(item.Row)];
  std::vector<char> shared(lstColumns.size(), 0);
  bool any = false;
  for (const auto& item : Items)
    if (item.CellText && item.Column >= 0 && textsInRow[size_t(item.Row)] > 1) {
      shared[size_t(item.Column)] = 1;
      any = true;
    }
  if (!any) return;
  std::vector<int> renumber(lstColumns.size(), -1);
  std::vector<int> kept;
  for (size_t k = 0; k < lstColumns.size(); ++k)
    if (shared[k]) {
      renumber[k] = int(kept.size());
      kept.push_back(lstColumns[k]);
    }
  if (kept.size() == lstColumns.size()) return;
  lstColumns = std::move(kept);
  for (auto& item : Items) {
    if (!item.CellText || item.Column < 0) continue;
    const int to = renumber[size_t(item.Column)];
    item.Column = to >= 0 ? to : ColumnAtOrBefore(lstColumns, item.Left);
  }
}

int TLXRExportAttributes::ColumnOfLeft(int Left) const {
  for (size_t k = 0; k < lstColumns.size(); ++k)
    if (std::llabs(qint64(Left) - lstColumns[k]) <= LXR_EQUAL_X) return int(k);
  return -1;
}

int TLXRExportAttributes::GridRows() const {
  return FPlan && !FPlan->Order.empty() ? FRowCount : 0;
}

int TLXRExportAttributes::GridColumns() const {
  if (!lstColumns.empty()) return int(lstColumns.size());
  return FPlan && !FPlan->Order.empty() ? 1 : 0;
}

void TLXRExportAttributes::ApplyPlan(TItems& Collected, TItems& Ordered) {
  if (!FPlan) throw PagesChanged();
  const TPlan& plan = *FPlan;
  TItems joined;
  joined.reserve(Collected.size());
  for (auto& item : Collected) {
    if (FCollectedAt >= plan.JoinsPrevious.size()) throw PagesChanged();
    if (plan.JoinsPrevious[FCollectedAt++]) {
      if (joined.empty() || joined.back()->Kind != rkText || item->Kind != rkText)
        throw PagesChanged();
      TLXRMFERecord& last = *joined.back();
      // The gap between the two stays a blank: separate words drawn apart.
      const qint64 gap = qint64(item->Left) - RightOf(last);
      if (gap > 1 && !last.Text.back().isSpace() && !item->Text.front().isSpace())
        last.Text += QLatin1Char(' ');
      last.Text += item->Text;
      last.Font = item->Font;
      GrowBy(last, *item);
    } else {
      joined.push_back(std::move(item));
    }
  }
  Collected.clear();
  // The joined items of these pages take the places of the reading order from here on.
  const size_t first = FJoinedAt, n = joined.size();
  if (first + n > plan.Order.size()) throw PagesChanged();
  for (size_t k = first; k < first + n; ++k) {
    const TPlan::TPlaced& placed = plan.Order[k];
    if (placed.Joined < first || placed.Joined - first >= n || !joined[placed.Joined - first])
      throw PagesChanged();
    std::unique_ptr<TLXRMFERecord> item = std::move(joined[placed.Joined - first]);
    item->Continues = false;
    item->Row = placed.Row;
    item->Column = placed.Column;
    item->Anchor = TLXRAnchorKind(placed.Anchor);
    Ordered.push_back(std::move(item));
  }
  FJoinedAt = first + n;
  NoteHeld(Ordered.size() + LXRERecords.size());
}

void TLXRExportAttributes::InsertEmptyCells(TItems& Items, TItems& Out, bool Final) {
  // Row by row, every column that no text of the row fills gets an empty cell, before the
  // first text of a later column. Lines and pictures take no column of their own, so no cell
  // is pushed into the next row; rows without any text get no cells.
  const int cols = int(lstColumns.size());
  std::vector<char> filled(static_cast<size_t>(cols), 0);
  auto emptyCell = [&](int column, int rowTop, int row, const TLXRMFERecord& like) {
    auto cell = std::make_unique<TLXRMFERecord>();
    cell->Kind = rkText;
    cell->Left = lstColumns[size_t(column)];
    cell->Top = rowTop;
    cell->Row = row;
    cell->Column = column;
    cell->BackColor = like.BackColor;
    cell->Font = like.Font;
    cell->Alignment = like.Alignment;
    Out.push_back(std::move(cell));
  };
  size_t i = 0;
  const size_t n = Items.size();
  while (i < n) {
    const int row = Items[i]->Row;
    const int rowTop = Items[i]->Top;
    size_t end = i;
    bool hasText = false;
    std::fill(filled.begin(), filled.end(), 0);
    for (; end < n && Items[end]->Row == row; ++end) {
      const TLXRMFERecord& item = *Items[end];
      if (IsCellText(item) && item.Column >= 0) {
        hasText = true;
        filled[size_t(item.Column)] = 1;
      }
    }
    if (end == n && !Final) break;
    hasText = hasText && cols > 0;
    int next = 0;  // the first column not yet placed in this row
    for (size_t j = i; j < end; ++j) {
      const TLXRMFERecord& item = *Items[j];
      if (hasText && IsCellText(item) && item.Column >= 0) {
        for (; next < item.Column; ++next)
          if (!filled[size_t(next)]) emptyCell(next, rowTop, row, item);
        next = std::max(next, item.Column + 1);
      }
      Out.push_back(std::move(Items[j]));
    }
    if (hasText) {
      // Trailing cells take their look from the next row's first item, as leading ones do.
      const TLXRMFERecord& like = end < n ? *Items[end] : *Out.back();
      for (; next < cols; ++next)
        if (!filled[size_t(next)]) emptyCell(next, rowTop, row, like);
    }
    i = end;
  }
  Items.erase(Items.begin(), Items.begin() + qsizetype(i));
}

void TLXRExportAttributes::EmitRows(bool Final) {
  // GridRowCells reads LXRERecords, which holds the finished rows while they are handed on.
  TItems rows;
  InsertEmptyCells(FPending, rows, Final);
  NoteHeld(rows.size() + FPending.size());
  LXRERecords = std::move(rows);
  std::vector<TLXRGridCell> cells;
  for (size_t i = 0; i < LXRERecords.size();) {
    const int row = LXRERecords[i]->Row;
    const size_t next = GridRowCells(i, cells, FMaxText);
    if (FRowEvent)
      (*FRowEvent)(
          row, cells,
          std::span<const std::unique_ptr<TLXRMFERecord>>(LXRERecords.data() + i, next - i));
    i = next;
  }
  LXRERecords.clear();
}

void TLXRExportAttributes::ForEachGridRow(int MaxText, bool Pixels, const TLXRGridRowEvent& Row) {
  if (FGridHeld) {
    std::vector<TLXRGridCell> cells;
    for (size_t i = 0; i < LXRERecords.size();) {
      const int row = LXRERecords[i]->Row;
      const size_t next = GridRowCells(i, cells, MaxText);
      Row(row, cells,
          std::span<const std::unique_ptr<TLXRMFERecord>>(LXRERecords.data() + i, next - i));
      i = next;
    }
    return;
  }
  struct TDone {
    TLXRExportAttributes* Self;
    ~TDone() {
      Self->FRowEvent = nullptr;
      Self->FPixels = true;
      Self->LXRERecords.clear();
      Self->FPending.clear();
      Self->FCollect = cShapes;
    }
  } done{this};
  FRowEvent = &Row;
  FMaxText = MaxText;
  FPixels = Pixels;
  RestartWalk(cRows);
  ReplayPages();
  EndUnit();
  EmitRows(true);
  if (FCollectedAt != FPlan->JoinsPrevious.size() || FJoinedAt != FPlan->Order.size())
    throw PagesChanged();
}

size_t TLXRExportAttributes::GridRowCells(size_t First, std::vector<TLXRGridCell>& Cells,
                                          int MaxText) const {
  const auto& items = LXRERecords;
  const size_t cols = std::max<size_t>(lstColumns.size(), 1);
  Cells.assign(cols, TLXRGridCell{});
  if (First >= items.size()) return items.size();
  const int row = items[First]->Row;
  size_t i = First;
  for (; i < items.size() && items[i]->Row == row; ++i) {
    const TLXRMFERecord& item = *items[i];
    const int c = lstColumns.empty() ? 0 : item.Column;
    if (c < 0 || size_t(c) >= cols) continue;
    TLXRGridCell& cell = Cells[size_t(c)];
    if (item.Kind == rkText) {
      if (Trim(item.Text).isEmpty()) {
        if (!cell.Empty) cell.Empty = &item;
      } else if (!cell.Item) {
        cell.Item = &item;
        cell.Text = item.Text;
      } else if (cell.Text.size() <= MaxText) {
        // Texts sharing a column stay together in one cell rather than being dropped.
        cell.Text += QLatin1Char(' ') + item.Text;
      }
    } else if (item.Kind == rkPicture) {
      if (!cell.Picture) cell.Picture = &item;
    }
  }
  return i;
}

}  // namespace lxr
