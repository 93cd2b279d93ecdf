#pragma once

// The record interpreter shared by the structured export filters: it follows the drawing state
// of the page metafiles, turns the records a filter keeps into positioned items (text fragments
// glued into lines, lines, shapes, pictures) in one coordinate space for the whole file, and on
// saving sorts them into reading order and lays them into a grid of rows and columns.
//
// A filter that writes its grid row by row (ForEachGridRow) and is run by the export driver
// holds only one page of items at a time: the driver's walk keeps no more than each item's
// kind and place, the grid is planned from those, and the writing walk reads the pages again
// and builds each page's rows as they are written.

#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/export_base.h"
#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/data/field.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/font.h"

namespace lxr {

class TStream;

LXR_ENUM(TLXRMFERecordKind, rkText, rkLine, rkRectangle, rkEllipse, rkPicture)
using TLXRMFERecordKinds = TSet<TLXRMFERecordKind>;

// Tolerances of the reading order and the grid, in screen pixels. A program may change them;
// every comparison reads the current value.
extern LXR_EXPORT int LXR_EQUAL_X;
extern LXR_EXPORT int LXR_EQUAL_Y;
// Fragments closer than this to the end of the last text item continue it.
inline constexpr int LXRGlueDistance = 5;

// The point a text holds its column by: its left edge, its right edge (right-aligned numbers of
// any width line up there) or its centre.
enum TLXRAnchorKind { akLeft, akRight, akCenter };

// One collected item.
class LXR_EXPORT TLXRMFERecord : public TPersistent {
  LXR_OBJECT(TLXRMFERecord, TPersistent)
 public:
  TLXRMFERecord();
  ~TLXRMFERecord() override;

  TLXRMFERecordKind Kind = rkText;
  TAlignment Alignment = taLeftJustify;
  TColor BackColor = clWhite;
  // Texts drawn in one font share it; an item made elsewhere has one of its own.
  std::shared_ptr<TFont> Font;
  // Export coordinates (page position plus the page's offsets), screen pixels.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // As drawn, not trimmed; empty for other kinds and for the empty cells of the grid.
  QString Text;
  // 24 bits, for rkPicture only.
  std::unique_ptr<TBitmap> Bitmap;
  // The grid row (from 0) after the last save, so writers need not guess rows from tops.
  int Row = 0;
  // The grid column (from 0) after the last save: for texts the column of their anchor, for
  // other items the last column that begins at or before them; -1 when the grid has none.
  int Column = -1;
  // What a text lines up on in its column, after the last save.
  TLXRAnchorKind Anchor = akLeft;
  // A text fragment drawn right after the previous one, on its top with its look: the grid
  // joins them when neither holds a column edge of its own.
  bool Continues = false;
};

// The alignment a text shows on the page: that of the edge it lines up on in its grid column
// (amounts line up by their right edge, however their object drew them), or where that is its
// left edge the alignment its record declared. Valid after the grid is built.
LXR_EXPORT TAlignment ShownAlignment(const TLXRMFERecord& Item);

// One cell of a grid row as the writers see it.
struct LXR_EXPORT TLXRGridCell {
  QString Text;                            // the texts of the column, joined by a blank
  const TLXRMFERecord* Item = nullptr;     // the first text of the cell
  const TLXRMFERecord* Picture = nullptr;  // the first picture placed in the column
  const TLXRMFERecord* Empty = nullptr;    // the empty cell the grid put there
};

// What the grid needs to know of an item: its kind and place, not its text or pixels.
// Kept in a deque: a long table's shapes grow in blocks, never copied to a larger array.
struct LXR_EXPORT TLXRGridShape {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // The page (with all its bars) the item was drawn on, counted in the file from 0.
  int Unit = 0;
  int Row = 0;
  int Column = -1;
  quint8 Kind = rkText;
  quint8 Alignment = taLeftJustify;
  quint8 Anchor = akLeft;
  bool Continues = false;
  bool CellText = false;
};

// One text record (extended text out, 8 or 16-bit, or small text out) as the filters read it:
// the text as drawn and its box in page pixels (ReadTextFragment in export/export_records.h).
struct LXR_EXPORT TLXRTextFragment {
  QString Text;
  TEmfRectL Box;
};

// A grid row as ForEachGridRow hands it over: its number, its cells (as GridRowCells makes
// them) and its items in reading order, empty cells included.
using TLXRGridRowEvent = std::function<void(int Row, const std::vector<TLXRGridCell>& Cells,
                                            std::span<const std::unique_ptr<TLXRMFERecord>> Items)>;

class LXR_EXPORT TLXRExportAttributes : public TLXRExport {
  LXR_OBJECT(TLXRExportAttributes, TLXRExport)
 public:
  explicit TLXRExportAttributes(TComponent* AOwner);
  ~TLXRExportAttributes() override;

  void StartExport() override;
  void EndExport() override;
  void NewPage(int APage, int ABar) override;
  void ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) override;
  // Sorts the items and builds the grid; writes nothing (descendants write afterwards). A
  // filter that streams only plans the grid here: Records() stays empty.
  void SaveToFile(const QString& FileName) override;

  // Every row of the grid SaveToFile planned, in order. Items are valid during the call only.
  // A streaming filter reads its pages again for it (Pixels: with the pictures' pixels).
  void ForEachGridRow(int MaxText, bool Pixels, const TLXRGridRowEvent& Row);
  // The size of the planned grid as the writers see it: no rows and no columns without items,
  // at least one column with them.
  int GridRows() const;
  int GridColumns() const;
  // The right edge of the item reaching furthest right (0 without items).
  qint64 ItemsRight() const { return FItemsRight; }
  // The most items the interpreter held at once since StartExport.
  size_t MostItemsHeld() const { return FMostHeld; }
  // Whether the last file saved held no more than a page of items at a time.
  bool Streamed() const { return FStreamed; }

  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  TLXRMFERecordKinds RecordKinds() const { return FRecordKinds; }
  void SetRecordKinds(TLXRMFERecordKinds Value) { FRecordKinds = Value; }

  // The items of the current file; after SaveToFile in reading order with the empty cells.
  const std::vector<std::unique_ptr<TLXRMFERecord>>& Records() const { return LXRERecords; }
  const std::vector<int>& Columns() const { return lstColumns; }
  // The grid column of a left edge: the first whose left edge is within LXR_EQUAL_X; -1 when
  // none is. Right-aligned and centred texts keep their column in TLXRMFERecord::Column.
  int ColumnOfLeft(int Left) const;
  // The cells of the row that starts at item First of Records(), one per column (at least
  // one); texts sharing a column join while the cell is at most MaxText characters long.
  // Answers the index of the next row's first item.
  size_t GridRowCells(size_t First, std::vector<TLXRGridCell>& Cells, int MaxText) const;
  // Frees the items and the plan, so that the next file holds only its own pages.
  void ClearRecords();

  // The text in the system's code page (UTF-8); an empty text writes nothing.
  static void WriteStringToStream(TStream& AStream, const QString& Text);

 protected:
  int FColCount = 0;
  int FRowCount = 0;
  TLXRMFERecordKinds FRecordKinds{rkText};
  // Set by a filter that writes through ForEachGridRow only, so that it may stream.
  bool FStreamGrid = false;
  std::unique_ptr<TFont> FFont;
  // A copy of FFont the texts since its last change share; made when a text needs it.
  std::shared_ptr<TFont> FSharedFont;
  TAlignment FAlignment = taLeftJustify;
  bool FTransparent = false;
  TColor FBackColor = clWhite;
  TEmfPointL prevPoint;
  std::vector<std::unique_ptr<TLXRMFERecord>> LXRERecords;
  std::vector<int> lstColumns;

 private:
  using TItems = std::vector<std::unique_ptr<TLXRMFERecord>>;
  // What the walk over the pages does with the items of each page: keeps them all, keeps
  // their shapes for the plan, or builds and hands on the page's rows.
  enum TCollect { cItems, cShapes, cRows };
  struct TPlan;
  struct TWalkStart;
  // What a text fragment looks at to continue the item before it.
  struct TTail {
    TLXRMFERecordKind Kind = rkText;
    int Top = 0;
    TColor BackColor = clWhite;
    TAlignment Alignment = taLeftJustify;
    qint64 Right = 0;
  };

  void TrackFont(TEmfEnumerator& DC, quint32 ObjectIndex);
  void Push(std::unique_ptr<TLXRMFERecord> Item);
  bool WantPixels() const { return FCollect != cShapes && FPixels; }
  void AddShape(TLXRMFERecordKind Kind, const TEmfRectL& Box);
  void AddLine(TEmfPointL Point);
  void AddPicture(const TEmfRecordView& r);
  void AddText(const TLXRTextFragment& Fragment);
  void TakeWalkStart();
  void RestartWalk(TCollect Collect);
  void EndUnit();
  using TShapes = std::deque<TLXRGridShape>;
  // Plans the grid of the file from the shapes of its items (which it uses up).
  void Plan(TShapes& Items);
  void BuildColumns(TShapes& Items);
  void DropLoneColumns(TShapes& Items);
  // Joins, orders and numbers a run of items of the plan (all of them, or one page's).
  void ApplyPlan(TItems& Collected, TItems& Ordered);
  // Moves the rows of Items into Out with their empty cells; the last row stays in Items
  // unless Final, since it may go on and its trailing cells look like the next row's start.
  void InsertEmptyCells(TItems& Items, TItems& Out, bool Final);
  void EmitRows(bool Final);
  void NoteHeld(size_t Count) { FMostHeld = std::max(FMostHeld, Count); }

  TCollect FCollect = cItems;
  // After SaveToFile: LXRERecords is the whole grid (not streaming, or it could not).
  bool FGridHeld = true;
  bool FPixels = true;
  bool FStreamed = false;
  TShapes FShapes;
  std::unique_ptr<TPlan> FPlan;
  std::unique_ptr<TWalkStart> FWalkStart;
  std::optional<TTail> FTail;
  int FUnit = 0;
  int FUnitPage = -1;
  bool FUnitOpen = false;
  qint64 FItemsRight = 0;
  size_t FMostHeld = 0;
  // The walk that writes: where it is in the plan, the rows it has not handed on yet.
  size_t FCollectedAt = 0;
  size_t FJoinedAt = 0;
  TItems FPending;
  const TLXRGridRowEvent* FRowEvent = nullptr;
  int FMaxText = 0;
};

}  // namespace lxr
