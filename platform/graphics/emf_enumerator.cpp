/*
 * Walks the records of an enhanced metafile while keeping a model of the device context they would
 * build. The model holds colours, modes, mapping, the world transform, a rectangular clip, the
 * current position, a save stack and the object table. Enumerate resets this state, then for each
 * record plays it when autoplay is on and passes it to the callback, which can stop the walk.
 * PlayRecord skips a record it has just applied, so a callback that plays the record again changes
 * nothing. Created objects live in fixed-size blocks reused across enumerations, with the table
 * holding pointers into them; stock objects come from one static table.
 */
#include "platform/graphics/emf_enumerator.h"

#include <algorithm>
#include <array>

#include "platform/core/checked.h"
#include "platform/graphics/font.h"
#include "platform/graphics/metafile.h"

namespace lxr {

namespace {

constexpr quint32 kStockCount = 0x14;
constexpr quint32 RGN_COPY = 5;

TEmfObject StockBrush(quint32 style, TColor color) {
  TEmfObject o;
  o.Kind = TEmfObject::okBrush;
  o.Brush = {style, color, 0};
  return o;
}

TEmfObject StockPen(quint32 style, TColor color) {
  TEmfObject o;
  o.Kind = TEmfObject::okPen;
  o.Pen = {style, {0, 0}, color};
  return o;
}

// Pitch in the low bits, family in the high ones.
TEmfObject StockFont(const char* face, qint32 height, qint32 weight, quint8 pitchAndFamily,
                     quint8 charset) {
  TEmfObject o;
  o.Kind = TEmfObject::okFont;
  o.Font.Height = height;
  o.Font.Weight = weight;
  o.Font.PitchAndFamily = pitchAndFamily;
  o.Font.CharSet = charset;
  o.Font.SetFaceName(QString::fromLatin1(face));
  return o;
}

const std::array<TEmfObject, kStockCount>& StockTable() {
  static const std::array<TEmfObject, kStockCount> table = [] {
    // The array is value-initialised, so a slot not filled below (index 0x09) stays okNone and
    // StockObject answers null for it.
    std::array<TEmfObject, kStockCount> t{};
    constexpr quint8 kFixed = 1, kVariable = 2, kSwiss = 0x20, kModern = 0x30;
    t[0x00] = StockBrush(BS_SOLID, 0xFFFFFF);
    t[0x01] = StockBrush(BS_SOLID, 0xC0C0C0);
    t[0x02] = StockBrush(BS_SOLID, 0x808080);
    t[0x03] = StockBrush(BS_SOLID, 0x404040);
    t[0x04] = StockBrush(BS_SOLID, 0x000000);
    t[0x05] = StockBrush(BS_NULL, 0x000000);
    t[0x06] = StockPen(PS_SOLID, 0xFFFFFF);
    t[0x07] = StockPen(PS_SOLID, 0x000000);
    t[0x08] = StockPen(PS_NULL, 0x000000);
    t[0x0A] = StockFont("Terminal", 12, FW_NORMAL, kFixed | kModern, 255);
    t[0x0B] = StockFont("Courier", 13, FW_NORMAL, kFixed | kModern, 0);
    t[0x0C] = StockFont("MS Sans Serif", 13, FW_NORMAL, kVariable | kSwiss, 0);
    t[0x0D] = StockFont("System", 16, FW_BOLD, kVariable | kSwiss, 0);
    t[0x0E] = StockFont("System", 16, FW_BOLD, kVariable | kSwiss, 0);
    t[0x0F].Kind = TEmfObject::okPalette;
    t[0x10] = StockFont("Fixedsys", 15, FW_NORMAL, kFixed | kModern, 0);
    t[0x11] = StockFont("MS Sans Serif", -11, FW_NORMAL, kVariable | kSwiss, 0);
    t[0x12] = StockBrush(BS_SOLID, 0xFFFFFF);
    t[0x13] = StockPen(PS_SOLID, 0x000000);
    return t;
  }();
  return table;
}

// Example: a (translation, dx = 10) then b (scale, m11 = 2) gives dx = 10 * 2 + 0 + 0 = 20, so a
// point is moved first and then scaled.
TEmfXForm Multiply(const TEmfXForm& a, const TEmfXForm& b) {
  // a then b, with row vectors: p' = p * a * b.
  return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

// The product is taken in 64 bits before dividing. A zero denominator, or a result that rounds to
// 0, leaves the extent unchanged. For example, 1000 * 1 / 3 gives 333, while 1 * 1 / 2 gives 0 and
// so stays 1.
qint32 ScaleExtent(qint32 extent, qint32 num, qint32 denom) {
  if (denom == 0) return extent;
  const qint64 v = qint64(extent) * num / denom;
  return v == 0 ? extent : ClampedRead<qint32>(v);
}

// The last point of a poly record with 16- or 32-bit points.
TEmfPointL LastPoint(const TEmfRecordView& r, bool shortPoints) {
  // The point count is at offset 24 and the points start at 28, at 4 bytes each for 16-bit points
  // and 8 bytes each for 32-bit points. For example, three short points put the last one at 28 + 4
  // * 2 = 36. The zero check comes before n - 1, so the subtraction cannot wrap.
  const quint32 n = r.U32(24);
  if (n == 0) return {};
  if (shortPoints) {
    const qint64 at = 28 + 4 * qint64(n - 1);
    return {r.I16(at), r.I16(at + 2)};
  }
  return r.PointL(28 + 8 * qint64(n - 1));
}

}  // namespace

TEmfEnumerator::TEmfEnumerator(const QByteArray& data) : FData(data), FHeader(ValidateEmf(data)) {}

// The metafile's stored header is used as it is; only an empty metafile is refused.
TEmfEnumerator::TEmfEnumerator(const TMetafile& metafile)
    : FData(metafile.Data()), FHeader(metafile.Header()) {
  if (FData.isEmpty())
    throw EMetafileError(QStringLiteral("Invalid metafile: the metafile is empty"));
}

// Only an index carrying the stock flag is looked up. After the flag is removed, an index past the
// table or one naming an empty slot answers null.
const TEmfObject* TEmfEnumerator::StockObject(quint32 index) {
  if (!(index & ENHMETA_STOCK_OBJECT)) return nullptr;
  const quint32 i = index & ~ENHMETA_STOCK_OBJECT;
  if (i >= kStockCount) return nullptr;
  const TEmfObject& o = StockTable()[i];
  return o.Kind == TEmfObject::okNone ? nullptr : &o;
}

// An entry that was deleted is reset to okNone, so it answers null just like an index that was
// never created.
const TEmfObject* TEmfEnumerator::Object(quint32 index) const {
  if (index & ENHMETA_STOCK_OBJECT) return StockObject(index);
  if (index >= FTable.size() || !FTable[index]) return nullptr;
  const TEmfObject& o = *FTable[index];
  return o.Kind == TEmfObject::okNone ? nullptr : &o;
}

// Starts from a black pen, a white brush and the system font. FTable is cleared but FBlocks is
// kept; FEntriesUsed = 0 makes NewEntry hand out the old block slots again. FPlayedIndex = -1
// ensures that the first record is applied.
void TEmfEnumerator::Reset() {
  FState = TEmfDCState();
  FState.Pen = *StockObject(BLACK_PEN);
  FState.Brush = *StockObject(WHITE_BRUSH);
  FState.Font = *StockObject(SYSTEM_FONT);
  FTable.clear();
  FEntriesUsed = 0;
  FSaved.clear();
  FSavedOverflow = 0;
  FPlayedIndex = -1;
}

bool TEmfEnumerator::Enumerate(const TCallback& callback) {
  Reset();
  bool completed = true;
  ForEachEmfRecord(FData, [&](const TEmfRecordView& view) {
    // The record carries the current position as it stood before this record was played.
    TEmfEnumRecord record{view, FState.CurrentPosition};
    if (FAutoPlay) PlayRecord(record);
    // A callback that answers false stops the walk and makes Enumerate return false. An empty
    // callback only plays the records.
    if (callback && !callback(record, *this)) {
      completed = false;
      return false;
    }
    return true;
  });
  return completed;
}

void TEmfEnumerator::PlayRecord(const TEmfEnumRecord& record) {
  if (record.Index() == FPlayedIndex) return;
  FPlayedIndex = record.Index();
  Apply(record.View);
}

void TEmfEnumerator::Select(quint32 index) {
  const TEmfObject* o = Object(index);
  // Select copies the object into FState, so deleting or recreating the entry later does not
  // change what is selected.
  if (!o) return;  // an empty entry selects nothing, as on a real device
  switch (o->Kind) {
    case TEmfObject::okPen:
      FState.Pen = *o;
      FState.PenIndex = index;
      break;
    case TEmfObject::okBrush:
      FState.Brush = *o;
      FState.BrushIndex = index;
      break;
    case TEmfObject::okFont:
      FState.Font = *o;
      FState.FontIndex = index;
      break;
    case TEmfObject::okPalette:
      FState.PaletteIndex = index;
      break;
    default:
      break;
  }
}

// A negative level counts back from the current depth, and a positive one names a save by its
// 1-based position. For example, at depth 3, level -1 gives target 2 and one pop, while level 1
// gives target 0 and three pops. Level 0, -4 or 4 gives no pops.
int EmfRestoreCount(int depth, qint32 level) {
  const qint64 target = level < 0 ? qint64(depth) + level : qint64(level) - 1;
  if (level == 0 || target < 0 || target >= depth) return 0;
  return int(depth - target);
}

// Saves past kMaxSaveDepth are only counted. Because they are the most recent saves, pops take
// from that count first. For example, with 5 saved states, an overflow of 2 and 3 pops, the
// overflow drops to 0, one real pop remains, the state becomes FSaved[4] and 4 states are left.
void TEmfEnumerator::Restore(qint32 relative) {
  qint64 pops = EmfRestoreCount(SaveDepth(), relative);
  const qint64 fromOverflow = std::min<qint64>(pops, FSavedOverflow);
  FSavedOverflow -= int(fromOverflow);
  pops -= fromOverflow;
  if (pops <= 0) return;
  FState = FSaved[FSaved.size() - pops];
  FSaved.resize(FSaved.size() - pops);
}

// A new block is added only when every slot is in use. Blocks are arrays behind unique_ptr and do
// not move, so the pointers that FTable holds stay valid as blocks are added.
TEmfObject* TEmfEnumerator::NewEntry() {
  if (FEntriesUsed == FBlocks.size() * kBlockEntries)
    FBlocks.push_back(std::make_unique<TEmfObject[]>(kBlockEntries));
  TEmfObject* entry = &FBlocks[FEntriesUsed / kBlockEntries][FEntriesUsed % kBlockEntries];
  ++FEntriesUsed;
  *entry = TEmfObject();  // a block reused by a later enumeration holds old entries
  return entry;
}

void TEmfEnumerator::Apply(const TEmfRecordView& r) {
  TEmfDCState& s = FState;
  // Stock indexes, index 0 and indexes at or past the header's handle count get no entry. Creating
  // an index that already exists clears and reuses its slot, and the entry remembers which record
  // created it.
  auto entry = [&](quint32 index) -> TEmfObject* {
    // Validation keeps indexes below the header's handle count, at most 65535.
    if ((index & ENHMETA_STOCK_OBJECT) || index == 0 || index >= FHeader.Handles) return nullptr;
    if (index >= FTable.size()) FTable.resize(index + 1);
    TEmfObject*& entry = FTable[index];
    if (entry)
      *entry = TEmfObject();
    else
      entry = NewEntry();
    entry->RecordIndex = r.Index();
    return entry;
  };
  switch (r.Type()) {
    case EMR_SETTEXTCOLOR:
      // Only the low 24 bits (red, green, blue) are kept; the high byte is dropped.
      s.TextColor = TColor(r.U32(8) & 0xFFFFFF);
      break;
    case EMR_SETBKCOLOR:
      s.BkColor = TColor(r.U32(8) & 0xFFFFFF);
      break;
    case EMR_SETBKMODE:
      s.BkMode = r.U32(8);
      break;
    case EMR_SETTEXTALIGN:
      s.TextAlign = r.U32(8);
      break;
    case EMR_SETPOLYFILLMODE:
      s.PolyFillMode = r.U32(8);
      break;
    case EMR_SETROP2:
      s.Rop2 = r.U32(8);
      break;
    case EMR_SETSTRETCHBLTMODE:
      s.StretchBltMode = r.U32(8);
      break;
    case EMR_SETMAPMODE:
      s.MapMode = r.U32(8);
      break;
    case EMR_MOVETOEX:
    case EMR_LINETO:
      s.CurrentPosition = r.PointL(8);
      break;
    case EMR_ARCTO:
      break;  // the end lies on the arc; not tracked
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO:
    case EMR_POLYDRAW:
      // A poly record with no points leaves the position where it was.
      if (r.U32(24)) s.CurrentPosition = LastPoint(r, false);
      break;
    case EMR_POLYLINETO16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYDRAW16:
      if (r.U32(24)) s.CurrentPosition = LastPoint(r, true);
      break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      // Text drawn from the current position moves it by its advances when the record has them.
      if (s.TextAlign & TA_UPDATECP) {
        const TEmrExtTextOut t = TEmrExtTextOut::Read(r);
        // With ETO_PDY the Dx array holds x and y advances in turn, so only the even entries are
        // summed; for example, {5, 0, 7, 0} moves the position by 12.
        const int step = (t.Options & ETO_PDY) ? 2 : 1;
        qint64 dx = 0;
        for (qsizetype i = 0; i < t.Dx.size(); i += step) dx += t.Dx[i];
        s.CurrentPosition.x = ClampedRead<qint32>(s.CurrentPosition.x + dx);
      }
      break;
    case EMR_SETWINDOWORGEX:
      s.WindowOrg = r.PointL(8);
      break;
    case EMR_SETWINDOWEXTEX:
      s.WindowExt = r.SizeL(8);
      break;
    case EMR_SETVIEWPORTORGEX:
      s.ViewportOrg = r.PointL(8);
      break;
    case EMR_SETVIEWPORTEXTEX:
      s.ViewportExt = r.SizeL(8);
      break;
    case EMR_SCALEVIEWPORTEXTEX:
      s.ViewportExt.cx = ScaleExtent(s.ViewportExt.cx, r.I32(8), r.I32(12));
      s.ViewportExt.cy = ScaleExtent(s.ViewportExt.cy, r.I32(16), r.I32(20));
      break;
    case EMR_SCALEWINDOWEXTEX:
      s.WindowExt.cx = ScaleExtent(s.WindowExt.cx, r.I32(8), r.I32(12));
      s.WindowExt.cy = ScaleExtent(s.WindowExt.cy, r.I32(16), r.I32(20));
      break;
    case EMR_SETWORLDTRANSFORM:
      s.WorldTransform = r.XForm(8);
      break;
    case EMR_MODIFYWORLDTRANSFORM: {
      const TEmfXForm x = r.XForm(8);
      // The mode word follows the 24-byte transform at offset 8. An unknown mode leaves the
      // transform unchanged.
      switch (r.U32(32)) {
        case MWT_IDENTITY:
          s.WorldTransform = TEmfXForm();
          break;
        case MWT_LEFTMULTIPLY:
          // Left-multiplying applies x before the current transform, as Multiply's first argument
          // is applied first.
          s.WorldTransform = Multiply(x, s.WorldTransform);
          break;
        case MWT_RIGHTMULTIPLY:
          s.WorldTransform = Multiply(s.WorldTransform, x);
          break;
        case MWT_SET:
          s.WorldTransform = x;
          break;
        default:
          break;
      }
      break;
    }
    case EMR_INTERSECTCLIPRECT: {
      const TEmfRectL c = r.RectL(8);
      // The first rectangle becomes the clip, and later ones only shrink it. The result can become
      // empty, with left past right.
      if (!s.ClipRect) {
        s.ClipRect = c;
      } else {
        s.ClipRect->left = std::max(s.ClipRect->left, c.left);
        s.ClipRect->top = std::max(s.ClipRect->top, c.top);
        s.ClipRect->right = std::min(s.ClipRect->right, c.right);
        s.ClipRect->bottom = std::min(s.ClipRect->bottom, c.bottom);
      }
      break;
    }
    case EMR_EXTSELECTCLIPRGN:
      // Only an empty region with RGN_COPY is modelled, and it removes the clip; other region
      // records leave the clip as it is.
      if (r.U32(8) == 0 && r.U32(12) == RGN_COPY) s.ClipRect.reset();
      break;
    case EMR_SAVEDC:
      // Once the limit is reached, every further save is only counted, so RestoreDC still pops as
      // many levels as were saved.
      if (FSaved.size() < kMaxSaveDepth && FSavedOverflow == 0)
        FSaved.append(s);
      else
        ++FSavedOverflow;
      break;
    case EMR_RESTOREDC:
      Restore(r.I32(8));
      break;
    case EMR_CREATEPEN:
      if (TEmfObject* o = entry(r.U32(8))) {
        o->Kind = TEmfObject::okPen;
        o->Pen = TLogPen::Read(r, 12);
      }
      break;
    case EMR_EXTCREATEPEN:
      if (TEmfObject* o = entry(r.U32(8))) {
        o->Kind = TEmfObject::okPen;
        o->Extended = true;
        o->ExtPen = TExtLogPen::Read(r, 28);
        // The plain pen form is filled from the extended pen as well, so code that reads Pen sees
        // the style, width and colour of either kind of pen.
        o->Pen = {o->ExtPen.PenStyle, {ClampedRead<qint32>(o->ExtPen.Width), 0}, o->ExtPen.Color};
      }
      break;
    case EMR_CREATEBRUSHINDIRECT:
      if (TEmfObject* o = entry(r.U32(8))) {
        o->Kind = TEmfObject::okBrush;
        o->Brush = TLogBrush::Read(r, 12);
      }
      break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      if (TEmfObject* o = entry(r.U32(8))) {
        o->Kind = TEmfObject::okBrush;
        o->Brush = {r.Type() == EMR_CREATEMONOBRUSH ? BS_PATTERN : BS_DIBPATTERNPT, 0, r.U32(12)};
      }
      break;
    case EMR_EXTCREATEFONTINDIRECTW:
      if (TEmfObject* o = entry(r.U32(8))) {
        o->Kind = TEmfObject::okFont;
        o->Font = TLogFontW::Read(r, 12);
        o->Font.Height = BoundFontHeight(o->Font.Height);
      }
      break;
    case EMR_CREATEPALETTE:
      if (TEmfObject* o = entry(r.U32(8))) o->Kind = TEmfObject::okPalette;
      break;
    case EMR_CREATECOLORSPACE:
    case EMR_CREATECOLORSPACEW:
      if (TEmfObject* o = entry(r.U32(8))) o->Kind = TEmfObject::okColorSpace;
      break;
    case EMR_SELECTOBJECT:
    case EMR_SELECTPALETTE:
      // SelectPalette shares Select, which files a palette under PaletteIndex according to the
      // object's kind.
      Select(r.U32(8));
      break;
    case EMR_DELETEOBJECT:
    case EMR_DELETECOLORSPACE: {
      const quint32 index = r.U32(8);
      // Deleting resets the slot to okNone but keeps its block storage, which a later create at
      // the same index reuses.
      if (!(index & ENHMETA_STOCK_OBJECT) && index < FTable.size() && FTable[index])
        *FTable[index] = TEmfObject();
      break;
    }
    default:
      break;
  }
}

}  // namespace lxr
