#pragma once

#include <QByteArray>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/emf_format.h"

namespace lxr {

class TMetafile;

// A drawing object of the handle table (or a stock object).
struct TEmfObject {
  enum TKind { okNone, okPen, okBrush, okFont, okPalette, okColorSpace };
  TKind Kind = okNone;
  // Pens: a plain pen's style, width and colour; an extended pen fills these from its own
  // fields and sets Extended (its style entries and hatch are in ExtPen).
  TLogPen Pen;
  bool Extended = false;
  TExtLogPen ExtPen;
  // Brushes: pattern brushes have style BS_DIBPATTERNPT (or BS_PATTERN for mono ones); their
  // bitmap is in the creating record, at RecordIndex.
  TLogBrush Brush;
  TLogFontW Font;
  // The record that created the object (-1 for stock objects).
  int RecordIndex = -1;
};

// The device context as the records set it up.
struct TEmfDCState {
  TColor TextColor = 0;
  TColor BkColor = 0xFFFFFF;
  quint32 BkMode = OPAQUE;
  quint32 TextAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  quint32 PolyFillMode = 1;  // alternate
  quint32 Rop2 = 13;         // copy pen
  quint32 StretchBltMode = 1;
  quint32 MapMode = MM_TEXT;
  TEmfPointL CurrentPosition;
  TEmfPointL WindowOrg, ViewportOrg;
  TEmfSizeL WindowExt{1, 1}, ViewportExt{1, 1};
  TEmfXForm WorldTransform;
  // Intersection of the clip rectangles set since the last reset, in logical units; none
  // while nothing clips. Excluded rectangles and regions are not tracked.
  std::optional<TEmfRectL> ClipRect;
  // The selected objects: their index (stock or table) and a copy of their description, so a
  // later deletion of the table entry leaves the selection intact.
  quint32 PenIndex = BLACK_PEN;
  TEmfObject Pen;
  quint32 BrushIndex = WHITE_BRUSH;
  TEmfObject Brush;
  quint32 FontIndex = SYSTEM_FONT;
  TEmfObject Font;
  quint32 PaletteIndex = DEFAULT_PALETTE;
};

// How many saved states a RESTOREDC record with `level` pops when `depth` states are saved: a
// negative level counts back from the latest save, a positive one names a save (1 = the first);
// 0 and levels beyond the saved states restore nothing.
int EmfRestoreCount(int depth, qint32 level);

// One record as the callback sees it.
struct TEmfEnumRecord {
  TEmfRecordView View;
  quint32 Type() const { return View.Type(); }
  int Index() const { return View.Index(); }
  // The current position before the record: the start of a LINETO or POLYLINETO, the point
  // a text drawn with TA_UPDATECP starts at.
  TEmfPointL PositionBefore;
};

// Walks the records of a validated metafile in order with a device-context state and a handle
// table. The callback runs once per record, header and EOF included, and returns false to stop.
//
// State seen by the callback: with AutoPlay (the default) every record has already been played
// on the state (the state after the record; the position before it is in PositionBefore). With
// AutoPlay off the callback sees the state before the record and decides: PlayRecord applies the
// record's effect (object creation, selection and deletion, colours, modes, positions,
// save/restore, mapping); a record not played leaves the state as it was.
class TEmfEnumerator {
 public:
  using TCallback = std::function<bool(const TEmfEnumRecord& record, TEmfEnumerator& e)>;

  // Validates the bytes (raising EMetafileError) and keeps a copy.
  explicit TEmfEnumerator(const QByteArray& data);
  // Uses the metafile's bytes, already validated when they were loaded or recorded.
  explicit TEmfEnumerator(const TMetafile& metafile);

  bool AutoPlay() const { return FAutoPlay; }
  void SetAutoPlay(bool value) { FAutoPlay = value; }

  // Runs from the default state over all records; returns false when the callback stopped.
  bool Enumerate(const TCallback& callback);
  // Applies the record to the state (once: a second call for the same record does nothing).
  void PlayRecord(const TEmfEnumRecord& record);

  const TEmfHeader& Header() const { return FHeader; }
  const TEmfDCState& State() const { return FState; }
  int SaveDepth() const { return int(FSaved.size()) + FSavedOverflow; }
  // A stock object (high bit set) or a table entry; null for an empty or unknown entry.
  const TEmfObject* Object(quint32 index) const;
  // The selected font as the 92 bytes of a logical font.
  QByteArray SelectedFontBytes() const { return FState.Font.Font.Bytes(); }

  static const TEmfObject* StockObject(quint32 index);

  // Deepest SAVEDC nesting whose states are kept; deeper saves are counted so that the
  // matching restores still pair up, but restore nothing.
  static constexpr int kMaxSaveDepth = 1024;

 private:
  void Reset();
  void Apply(const TEmfRecordView& r);
  void Select(quint32 index);
  void Restore(qint32 relative);

  QByteArray FData;
  TEmfHeader FHeader;
  bool FAutoPlay = true;
  TEmfDCState FState;
  // A new entry of the object table, from blocks that never move: a header may announce 65,535
  // handles, and every enumeration (one per filter and pass) would otherwise build, move or
  // allocate them one by one.
  TEmfObject* NewEntry();

  // The object table: entries made when first created, null until then.
  std::vector<TEmfObject*> FTable;
  static constexpr size_t kBlockEntries = 256;
  std::vector<std::unique_ptr<TEmfObject[]>> FBlocks;
  size_t FEntriesUsed = 0;
  QVector<TEmfDCState> FSaved;
  int FSavedOverflow = 0;
  int FPlayedIndex = -1;
};

}  // namespace lxr
