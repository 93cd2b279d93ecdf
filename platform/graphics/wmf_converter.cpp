/*
 * Converts between enhanced metafiles (EMF) and Windows metafiles (WMF) in both directions.
 * TEmfToWmf walks the EMF records through TEmfEnumerator, writes each as 16-bit WMF records
 * through TWmfWriter, then puts a placeable header and a WMF header in front of the body. ReadWmf
 * checks and splits a WMF file into records, and TWmfToEmf turns them back into EMF records,
 * reading parameters through TParams. Both directions share TSlotTable, because WMF objects are
 * known only by the slot a reader gives them when each create record is read, so every create
 * record must take exactly one slot here too.
 */
#include "platform/graphics/wmf_converter.h"

#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/core/checked.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/emf_builders.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/font.h"
#include "platform/graphics/metafile.h"

namespace lxr {

namespace {

// A fault of the file as a whole, or of record `r` when given.
[[noreturn]] void Fail(const QString& problem, const TWmfRecord* r = nullptr) {
  // The offset, record index and function are -1 when the fault belongs to the file rather than to
  // one record.
  throw EMetafileError(QStringLiteral("Invalid metafile: %1").arg(problem),
                       {.Offset = r ? r->At : -1}, r ? r->Index : -1, r ? r->Function : -1);
}

// The object table of a Windows metafile: a new object takes the lowest free slot, as readers
// number them. Freed slots wait in a min-heap, so a file of many objects converts in linear
// time rather than scanning the table for each one.
class TSlotTable {
 public:
  size_t Size() const { return FUsed.size(); }
  bool HasFree() const { return !FFree.empty(); }
  bool Used(size_t slot) const { return slot < FUsed.size() && FUsed[slot]; }
  // The lowest freed slot is reused before the table grows. For example, with slots 0, 1 and 2
  // used and 0 and 2 released, the next two calls return 0, then 2, and only then 3.
  size_t Take() {
    if (FFree.empty()) {
      FUsed.push_back(true);
      return FUsed.size() - 1;
    }
    const size_t slot = FFree.top();
    FFree.pop();
    FUsed[slot] = true;
    return slot;
  }
  void Release(size_t slot) {
    // Releasing a slot that is out of range or already free does nothing, so the same slot never
    // sits in the heap twice.
    if (!Used(slot)) return;
    FUsed[slot] = false;
    FFree.push(slot);
  }

 private:
  std::vector<bool> FUsed;
  std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> FFree;
};

// ---- Writing --------------------------------------------------------------------------------

class TWmfWriter {
 public:
  // One record: function and 16-bit parameter words.
  void Record(quint16 function, std::initializer_list<qint64> words, QByteArrayView tail = {}) {
    // The first 32-bit word holds the record's size in words. It is written as zero here and
    // filled in once the parameters and tail are known.
    QByteArray r;
    TEmfWriter w(r);
    w.U32(0);
    w.U16(function);
    // Each parameter is cut to its low 16 bits, so a negative qint64 becomes its two's-complement
    // word.
    for (qint64 v : words) w.U16(quint16(v));
    w.Bytes(tail);
    // Records are whole words; an odd tail gets one zero byte of padding.
    if (r.size() % 2) r.append('\0');
    qToLittleEndian<quint32>(quint32(r.size() / 2), r.data());
    // Kept for the WMF header's largest-record field.
    FMaxWords = std::max<quint32>(FMaxWords, quint32(r.size() / 2));
    FBody += r;
  }
  QByteArray Body() const { return FBody; }
  quint32 MaxWords() const { return FMaxWords; }

 private:
  QByteArray FBody;
  // Starts at three words, the size of a record with no parameters such as META_EOF.
  quint32 FMaxWords = 3;
};

class TEmfToWmf {
 public:
  explicit TEmfToWmf(const TMetafile& m) : FMetafile(m) {}

  QByteArray Run() {
    // Pictures beyond 16-bit coordinates get coarser units: k pixels each, 96 / k per inch.
    const int largest = std::max(FMetafile.Width(), FMetafile.Height());
    // Takes the first unit that brings the larger side within 16 bits. For example, a side of
    // 100000 is too large for units of 1, 2 and 3 (33333), so it gets 4 (25000), and the header
    // says 24 units per inch. When no unit fits, the loop ends with 96.
    for (int k : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 96}) {
      FUnit = k;
      if (largest / k <= SHRT_MAX) break;
    }
    const int w = ClampedRead<int>(L(FMetafile.Width()), 1, SHRT_MAX);
    const int h = ClampedRead<int>(L(FMetafile.Height()), 1, SHRT_MAX);
    FOut.Record(META_SETWINDOWORG, {0, 0});
    // WMF parameters come in reverse order, y before x, so the extent is written as height, then
    // width.
    FOut.Record(META_SETWINDOWEXT, {h, w});
    TEmfEnumerator e(FMetafile);
    e.Enumerate([this](const TEmfEnumRecord& r, TEmfEnumerator& en) {
      Convert(r, en);
      return true;
    });
    FOut.Record(META_EOF, {});

    QByteArray out;
    TEmfWriter pw(out);
    // The placeable header is key, handle, left, top, right, bottom, units per inch and a reserved
    // 32-bit word, 20 bytes in all, followed by its checksum.
    pw.U32(kWmfPlaceableKey);
    pw.U16(0);
    pw.I16(0);
    pw.I16(0);
    pw.I16(qint16(w));
    pw.I16(qint16(h));
    pw.U16(quint16(96 / FUnit));
    pw.U32(0);
    quint16 sum = 0;
    // The checksum is the XOR of the ten 16-bit words written so far. ReadWmf checks the same sum.
    for (int i = 0; i < 20; i += 2) sum ^= qFromLittleEndian<quint16>(out.constData() + i);
    pw.U16(sum);
    const QByteArray body = FOut.Body();
    // The WMF header is type 1, a header of 9 words and version 0x0300, then the file's size in
    // words (the 18-byte header plus the body), the object count and the largest record.
    pw.U16(1);
    pw.U16(9);
    pw.U16(0x0300);
    pw.U32(quint32((18 + body.size()) / 2));
    // At least one object is declared even when the picture creates none.
    pw.U16(quint16(std::max<size_t>(FSlots.Size(), 1)));
    pw.U32(FOut.MaxWords());
    pw.U16(0);
    out += body;
    return out;
  }

 private:
  // A logical value of the records in the units of the Windows metafile.
  qint16 L(qint64 v) const {
    // Rounds to the nearest unit, halves upward. For example, with FUnit 2, 5 gives floor(3.0) = 3
    // and -5 gives floor(-2.0) = -2. The result then passes through ClampedRead to fit a qint16.
    return ClampedRead<qint16>(FUnit == 1 ? v : qint64(std::floor(double(v) / FUnit + 0.5)));
  }

  int AllocSlot() { return int(FSlots.Take()); }

  void Create(const TEmfObject& o) {
    switch (o.Kind) {
      case TEmfObject::okPen: {
        // Pen styles beyond PS_INSIDEFRAME, which the WMF pen record cannot express, are written
        // as solid pens.
        const quint32 style = (o.Pen.Style & PS_STYLE_MASK) > PS_INSIDEFRAME
                                  ? PS_SOLID
                                  : (o.Pen.Style & PS_STYLE_MASK);
        // The words are style, width x, width y (always 0), then the colour as a low and a high
        // word.
        FOut.Record(META_CREATEPENINDIRECT,
                    {style, L(o.Pen.Width.x), 0, o.Pen.Color & 0xFFFF, o.Pen.Color >> 16});
        break;
      }
      case TEmfObject::okBrush: {
        quint32 style = o.Brush.Style;
        // Only solid, null and hatched brushes go through as they are; every other style becomes
        // solid in the brush's colour.
        if (style != BS_SOLID && style != BS_NULL && style != BS_HATCHED) style = BS_SOLID;
        FOut.Record(META_CREATEBRUSHINDIRECT,
                    {style, o.Brush.Color & 0xFFFF, o.Brush.Color >> 16, o.Brush.Hatch});
        break;
      }
      case TEmfObject::okFont: {
        const TLogFontW& f = o.Font;
        QByteArray tail;
        tail.append(char(f.Italic));
        tail.append(char(f.Underline));
        tail.append(char(f.StrikeOut));
        tail.append(char(f.CharSet));
        tail.append(char(f.OutPrecision));
        tail.append(char(f.ClipPrecision));
        tail.append(char(f.Quality));
        tail.append(char(f.PitchAndFamily));
        // The face name field is 32 bytes: at most 31 characters in the font's code page, then
        // zero padding.
        QByteArray face = TCodePage::OfCharset(f.CharSet).Encode(f.FaceNameString().left(31));
        face.resize(32, '\0');
        tail += face;
        FOut.Record(META_CREATEFONTINDIRECT,
                    {L(f.Height), L(f.Width), ClampedRead<qint16>(f.Escapement),
                     ClampedRead<qint16>(f.Orientation), ClampedRead<qint16>(f.Weight)},
                    tail);
        break;
      }
      default:
        // Palettes and colour spaces: an empty brush keeps the slot numbering right.
        FOut.Record(META_CREATEBRUSHINDIRECT, {BS_NULL, 0, 0, 0});
        break;
    }
  }

  int SlotFor(quint32 handle, const TEmfEnumerator& e) {
    // A stock object gets its WMF slot and create record on first use only, and keeps it.
    // EMR_DELETEOBJECT looks only in FHandles, so that slot is never released.
    if (handle & ENHMETA_STOCK_OBJECT) {
      auto it = FStock.find(handle);
      if (it != FStock.end()) return it->second;
      const TEmfObject* o = TEmfEnumerator::StockObject(handle);
      // An unknown stock handle yields -1, and the select that asked for it is left out.
      if (!o) return -1;
      const int slot = AllocSlot();
      Create(*o);
      FStock[handle] = slot;
      return slot;
    }
    (void)e;
    auto it = FHandles.find(handle);
    return it == FHandles.end() ? -1 : it->second;
  }

  static QByteArray Dib(const TEmfDib& dib) { return dib.Info + dib.Bits; }

  void Points(quint16 function, const TEmfRecordView& v, bool small) {
    // The point count sits at byte 24, after the record's type, size and 16-byte bounds, and the
    // points start at byte 28. They are 4 bytes each in the 16-bit form and 8 bytes each
    // otherwise.
    const quint32 n = v.U32(24);
    QByteArray pts;
    TEmfWriter w(pts);
    // The WMF count is a signed 16-bit word, so at most 0x7FFF points are kept and the rest are
    // dropped.
    w.U16(quint16(std::min<quint32>(n, 0x7FFF)));
    for (quint32 i = 0; i < std::min<quint32>(n, 0x7FFF); ++i) {
      if (small) {
        w.I16(L(v.I16(28 + qint64(i) * 4)));
        w.I16(L(v.I16(30 + qint64(i) * 4)));
      } else {
        w.I16(L(v.I32(28 + qint64(i) * 8)));
        w.I16(L(v.I32(32 + qint64(i) * 8)));
      }
    }
    FOut.Record(function, {}, pts);
  }

  void Convert(const TEmfEnumRecord& r, TEmfEnumerator& e) {
    const TEmfRecordView& v = r.View;
    switch (r.Type()) {
      case EMR_SETBKMODE:
        // The zero word follows the mode in the WMF form of these state records.
        FOut.Record(META_SETBKMODE, {v.U32(8), 0});
        break;
      case EMR_SETMAPMODE:
        FOut.Record(META_SETMAPMODE, {v.U32(8)});
        break;
      case EMR_SETROP2:
        FOut.Record(META_SETROP2, {v.U32(8), 0});
        break;
      case EMR_SETPOLYFILLMODE:
        FOut.Record(META_SETPOLYFILLMODE, {v.U32(8), 0});
        break;
      case EMR_SETSTRETCHBLTMODE:
        FOut.Record(META_SETSTRETCHBLTMODE, {v.U32(8), 0});
        break;
      case EMR_SETTEXTALIGN:
        FOut.Record(META_SETTEXTALIGN, {v.U32(8) & 0xFFFF, 0});
        break;
      case EMR_SETTEXTCOLOR:
        // The colour's 32-bit value is split into its low and high words.
        FOut.Record(META_SETTEXTCOLOR, {v.U32(8) & 0xFFFF, v.U32(8) >> 16});
        break;
      case EMR_SETBKCOLOR:
        FOut.Record(META_SETBKCOLOR, {v.U32(8) & 0xFFFF, v.U32(8) >> 16});
        break;
      case EMR_SETWINDOWORGEX:
        FOut.Record(META_SETWINDOWORG, {L(v.I32(12)), L(v.I32(8))});
        break;
      case EMR_SETWINDOWEXTEX:
        FOut.Record(META_SETWINDOWEXT, {L(v.I32(12)), L(v.I32(8))});
        break;
      case EMR_SETVIEWPORTORGEX:
        FOut.Record(META_SETVIEWPORTORG, {L(v.I32(12)), L(v.I32(8))});
        break;
      case EMR_SETVIEWPORTEXTEX:
        FOut.Record(META_SETVIEWPORTEXT, {L(v.I32(12)), L(v.I32(8))});
        break;
      case EMR_MOVETOEX:
        FOut.Record(META_MOVETO, {L(v.I32(12)), L(v.I32(8))});
        break;
      case EMR_LINETO:
        FOut.Record(META_LINETO, {L(v.I32(12)), L(v.I32(8))});
        break;
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
      case EMR_INTERSECTCLIPRECT:
      case EMR_EXCLUDECLIPRECT: {
        const TEmfRectL b = v.RectL(8);
        const quint16 f = r.Type() == EMR_RECTANGLE           ? META_RECTANGLE
                          : r.Type() == EMR_ELLIPSE           ? META_ELLIPSE
                          : r.Type() == EMR_INTERSECTCLIPRECT ? META_INTERSECTCLIPRECT
                                                              : META_EXCLUDECLIPRECT;
        // WMF rectangles list their edges in reverse: bottom, right, top, left.
        FOut.Record(f, {L(b.bottom), L(b.right), L(b.top), L(b.left)});
        break;
      }
      case EMR_ROUNDRECT: {
        const TEmfRectL b = v.RectL(8);
        const TEmfSizeL c = v.SizeL(24);
        // The corner size comes first, height before width, then the rectangle in reverse.
        FOut.Record(META_ROUNDRECT,
                    {L(c.cy), L(c.cx), L(b.bottom), L(b.right), L(b.top), L(b.left)});
        break;
      }
      case EMR_POLYLINE16:
      case EMR_POLYBEZIER16:
        // Bézier records keep their control points but are drawn as straight polylines.
        Points(META_POLYLINE, v, true);
        break;
      case EMR_POLYLINE:
      case EMR_POLYBEZIER:
        Points(META_POLYLINE, v, false);
        break;
      case EMR_POLYGON16:
        Points(META_POLYGON, v, true);
        break;
      case EMR_POLYGON:
        Points(META_POLYGON, v, false);
        break;
      case EMR_POLYLINETO16: {
        QByteArray pts;
        TEmfWriter w(pts);
        // At most 0x7FFE points, so that n plus the added first point still fits the 16-bit count.
        const quint32 n = ClampedRead<quint32>(v.U32(24), 0, 0x7FFE);
        w.U16(quint16(n + 1));
        // A polyline in WMF has no current position, so it starts at the position the pen had
        // before this record.
        w.I16(L(r.PositionBefore.x));
        w.I16(L(r.PositionBefore.y));
        for (quint32 i = 0; i < n; ++i) {
          w.I16(L(v.I16(28 + qint64(i) * 4)));
          w.I16(L(v.I16(30 + qint64(i) * 4)));
        }
        FOut.Record(META_POLYLINE, {}, pts);
        // Leaves the WMF current position at the last point, as the EMF record leaves it.
        if (n)
          FOut.Record(META_MOVETO,
                      {L(v.I16(30 + qint64(n - 1) * 4)), L(v.I16(28 + qint64(n - 1) * 4))});
        break;
      }
      case EMR_POLYPOLYGON16:
      case EMR_POLYPOLYLINE16: {
        // The polygon count is at byte 24, the total point count at 28, the per-polygon counts
        // from 32, and the points follow the counts.
        const quint32 polys = v.U32(24);
        qint64 at = 32 + qint64(polys) * 4;
        for (quint32 i = 0; i < polys; ++i) {
          const quint32 n = ClampedRead<quint32>(v.U32(32 + qint64(i) * 4), 0, 0x7FFF);
          QByteArray pts;
          TEmfWriter w(pts);
          w.U16(quint16(n));
          for (quint32 k = 0; k < n; ++k) {
            w.I16(L(v.I16(at + qint64(k) * 4)));
            w.I16(L(v.I16(at + qint64(k) * 4 + 2)));
          }
          // Advances by the count as stored, not as cut, so the next polygon starts at its own
          // points even when this one was shortened.
          at += qint64(v.U32(32 + qint64(i) * 4)) * 4;
          FOut.Record(r.Type() == EMR_POLYPOLYGON16 ? META_POLYGON : META_POLYLINE, {}, pts);
        }
        break;
      }
      case EMR_CREATEPEN:
      case EMR_EXTCREATEPEN:
      case EMR_CREATEBRUSHINDIRECT:
      case EMR_CREATEMONOBRUSH:
      case EMR_CREATEDIBPATTERNBRUSHPT:
      case EMR_EXTCREATEFONTINDIRECTW:
      case EMR_CREATEPALETTE: {
        const quint32 handle = v.U32(8);
        const TEmfObject* o = e.Object(handle);
        // Creating over a live handle deletes the old WMF object first. Because the lowest free
        // slot is taken next, the new object often lands in that same slot.
        if (auto it = FHandles.find(handle); it != FHandles.end()) {
          // A handle created again without a delete: the old slot is given up.
          FOut.Record(META_DELETEOBJECT, {it->second});
          FSlots.Release(it->second);
        }
        const int slot = AllocSlot();
        // A handle the enumerator does not know still gets a default object written, so the slot
        // numbers a reader assigns stay in step with FSlots.
        Create(o ? *o : TEmfObject());
        FHandles[handle] = slot;
        break;
      }
      case EMR_SELECTOBJECT: {
        const int slot = SlotFor(v.U32(8), e);
        if (slot >= 0) FOut.Record(META_SELECTOBJECT, {slot});
        break;
      }
      case EMR_DELETEOBJECT: {
        auto it = FHandles.find(v.U32(8));
        // A handle never created, or a stock object, has no WMF object to delete.
        if (it == FHandles.end()) break;
        FOut.Record(META_DELETEOBJECT, {it->second});
        FSlots.Release(it->second);
        FHandles.erase(it);
        break;
      }
      case EMR_SAVEDC:
        FOut.Record(META_SAVEDC, {});
        break;
      case EMR_RESTOREDC:
        // The restore level is cut to 16 bits. A negative value keeps its meaning of relative
        // levels.
        FOut.Record(META_RESTOREDC, {ClampedRead<qint16>(v.I32(8))});
        break;
      case EMR_EXTTEXTOUTW:
      case EMR_EXTTEXTOUTA: {
        const TEmrExtTextOut t = TEmrExtTextOut::Read(v);
        // Glyph-index text holds font glyphs rather than characters and cannot be encoded in a
        // code page, so it is dropped.
        if (t.Options & ETO_GLYPH_INDEX) break;
        // In the code page of the font's character set, as readers decode it.
        const TCodePage& codePage = TCodePage::OfCharset(e.State().Font.Font.CharSet);
        QByteArray chars;
        QVector<qint16> dx;
        const bool pdy = t.Options & ETO_PDY;
        // The count is a 16-bit signed value: longer texts are cut.
        for (qsizetype i = 0; i < t.Text.size() && chars.size() < 0x7FFF; ++i) {
          char32_t c = t.Text[i].unicode();
          // With ETO_PDY the spacing array holds x,y pairs, and only the x advance at 2*i is
          // taken.
          qint64 adv = t.Dx.isEmpty() ? 0 : t.Dx.value(pdy ? 2 * i : i);
          // A surrogate pair becomes one character whose advance is the sum of both halves.
          if (t.Text[i].isHighSurrogate() && i + 1 < t.Text.size() &&
              t.Text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(t.Text[i], t.Text[i + 1]);
            adv += t.Dx.isEmpty() ? 0 : t.Dx.value(pdy ? 2 * (i + 1) : i + 1);
            ++i;
          }
          // One advance is kept per character.
          chars.append(codePage.Encode(c));
          dx.push_back(L(adv));
        }
        const quint32 opts = t.Options & (ETO_OPAQUE | ETO_CLIPPED);
        QByteArray tail;
        TEmfWriter w(tail);
        // The clipping or opaque rectangle is present only when one of those options is set, as
        // readers of META_EXTTEXTOUT expect.
        if (opts) {
          w.I16(L(t.Rect.left));
          w.I16(L(t.Rect.top));
          w.I16(L(t.Rect.right));
          w.I16(L(t.Rect.bottom));
        }
        w.Bytes(chars);
        if (chars.size() % 2) w.U8(0);
        // The advance words are written only when the EMF text had spacing.
        if (!t.Dx.isEmpty())
          for (qint16 d : dx) w.I16(d);
        // The reference point is written y first, followed by the byte count and the kept options.
        FOut.Record(META_EXTTEXTOUT, {L(t.Reference.y), L(t.Reference.x), chars.size(), opts},
                    tail);
        break;
      }
      case EMR_STRETCHDIBITS: {
        const TEmrStretchDIBits b = TEmrStretchDIBits::Read(v);
        // A record without a bitmap draws nothing and is left out.
        if (b.Dib.IsEmpty()) break;
        // Source coordinates are bitmap pixels and are only clamped, while destination coordinates
        // are logical and are scaled through L.
        FOut.Record(META_STRETCHDIB,
                    {b.Rop & 0xFFFF, b.Rop >> 16, b.UsageSrc, ClampedRead<qint16>(b.cySrc),
                     ClampedRead<qint16>(b.cxSrc), ClampedRead<qint16>(b.ySrc),
                     ClampedRead<qint16>(b.xSrc), L(b.cyDest), L(b.cxDest), L(b.yDest), L(b.xDest)},
                    Dib(b.Dib));
        break;
      }
      case EMR_BITBLT:
      case EMR_STRETCHBLT: {
        const TEmrBitBlt b = TEmrBitBlt::Read(v);
        // A blit without a source bitmap only paints with the brush, and WMF has META_PATBLT for
        // that.
        if (b.Dib.IsEmpty()) {
          FOut.Record(META_PATBLT, {b.Rop & 0xFFFF, b.Rop >> 16, L(b.cyDest), L(b.cxDest),
                                    L(b.yDest), L(b.xDest)});
          break;
        }
        // Without stretching, the source size equals the destination size.
        const qint32 cx = b.Stretch ? b.cxSrc : b.cxDest, cy = b.Stretch ? b.cySrc : b.cyDest;
        FOut.Record(META_DIBSTRETCHBLT,
                    {b.Rop & 0xFFFF, b.Rop >> 16, ClampedRead<qint16>(cy), ClampedRead<qint16>(cx),
                     ClampedRead<qint16>(b.ySrc), ClampedRead<qint16>(b.xSrc), L(b.cyDest),
                     L(b.cxDest), L(b.yDest), L(b.xDest)},
                    Dib(b.Dib));
        break;
      }
      default:
        break;
    }
  }

  const TMetafile& FMetafile;
  int FUnit = 1;
  TWmfWriter FOut;
  TSlotTable FSlots;
  // Filled by the create records and emptied by EMR_DELETEOBJECT. Each value is a slot that FSlots
  // holds as used.
  std::map<quint32, int> FHandles;  // EMF handle -> WMF slot
  std::map<quint32, int> FStock;    // stock object -> WMF slot made for it
};

// ---- Reading --------------------------------------------------------------------------------

// Checked access to a record's parameter words.
class TParams {
 public:
  // Parameters are counted in 16-bit words from the first word after the function. Every read past
  // the end raises EMetafileError with the record's position.
  TParams(const TWmfRecord& r) : FRecord(r) {}
  qint16 I16(int word) const { return qint16(U16(word)); }
  quint16 U16(int word) const {
    Need(qint64(word) * 2 + 2);
    const qsizetype at = qsizetype(word) * 2;
    return quint16(quint8(FRecord.Params.at(at)) | (quint8(FRecord.Params.at(at + 1)) << 8));
  }
  // The low word comes first, as in a WMF colour.
  quint32 U32(int word) const { return U16(word) | (quint32(U16(word + 1)) << 16); }
  QByteArray Bytes(qint64 offset, qint64 length) const {
    Need(offset + length);
    return FRecord.Params.mid(offset, length);
  }
  qint64 Size() const { return FRecord.Params.size(); }
  void Need(qint64 end) const {
    if (end > FRecord.Params.size())
      Fail(
          QStringLiteral("record 0x%1 is too short").arg(FRecord.Function, 4, 16, QLatin1Char('0')),
          &FRecord);
  }

 private:
  const TWmfRecord& FRecord;
};

// Splits a packed bitmap (header, colour table, bits) of a blit record.
TEmfDib SplitDib(const QByteArray& packed) {
  TEmfDib dib;
  // Anything shorter than a 40-byte info header gives an empty bitmap, and callers skip blits with
  // an empty bitmap.
  if (packed.size() < 40) return dib;
  const quint32 headerSize = qFromLittleEndian<quint32>(packed.constData());
  if (headerSize < 40 || headerSize > quint32(packed.size())) return dib;
  const quint16 bits = qFromLittleEndian<quint16>(packed.constData() + 14);
  const quint32 compression = qFromLittleEndian<quint32>(packed.constData() + 16);
  // The bit count is at byte 14, the compression at 16 and the number of colours used at 32. Zero
  // colours with 8 bits or fewer means a full table: 2^bits entries.
  quint32 colors = qFromLittleEndian<quint32>(packed.constData() + 32);
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  // For example, an 8-bit bitmap with a 40-byte header and no colour count has 40 + 256 × 4 = 1064
  // bytes of header and colour table before its bits.
  qint64 info = qint64(headerSize) + qint64(std::min<quint32>(colors, 256)) * 4;
  // A 40-byte header with bit-field compression is followed by three 32-bit colour masks.
  if (compression == BI_BITFIELDS && headerSize == 40) info += 12;
  if (info > packed.size()) return dib;
  dib.Info = packed.left(info);
  dib.Bits = packed.mid(info);
  return dib;
}

class TWmfToEmf {
 public:
  QByteArray Run(const TWmfFile& f, int width, int height) {
    // The logical units of the picture mapped onto its pixel size; records may map again.
    EmfAppendSetMapMode(FOut, MM_ANISOTROPIC);
    if (f.Placeable) {
      EmfAppendSetWindowOrgEx(FOut, {f.Left, f.Top});
      EmfAppendSetWindowExtEx(FOut, {f.Right - f.Left, f.Bottom - f.Top});
    } else {
      EmfAppendSetWindowExtEx(FOut, {width, height});
    }
    EmfAppendSetViewportOrgEx(FOut, {0, 0});
    EmfAppendSetViewportExtEx(FOut, {width, height});
    FBounds = {0, 0, width - 1, height - 1};
    for (const TWmfRecord& r : f.Records) Convert(r);
    return FOut;
  }
  TEmfRectL Bounds() const { return FBounds; }

 private:
  // Enhanced handles are the Windows slots counted from 1.
  quint32 AllocSlot() {
    // EMF handle 0 is taken by the metafile itself, so there is one handle fewer than
    // kEmfMaxHandles for objects. The table fails only when it is full and has no freed slot.
    if (!FSlots.HasFree() && FSlots.Size() >= kEmfMaxHandles - 1)
      Fail(QStringLiteral("too many objects"));
    const quint32 slot = quint32(FSlots.Take() + 1);
    // A reused slot must not keep the character set of a font that used it before.
    FFontCharsets.erase(slot);
    return slot;
  }
  bool Live(quint32 slot) const {
    // Palettes and regions hold slots but create no EMF object, so selecting them is dropped.
    return slot >= 1 && FSlots.Used(slot - 1) && !FPlaceholders.count(slot);
  }

  // Points are read as x,y word pairs from firstWord on, with checked reads, so a record too short
  // for its count fails.
  static QVector<TEmfPointS> Points(const TParams& p, int firstWord, int count) {
    QVector<TEmfPointS> pts;
    for (int i = 0; i < count; ++i)
      pts.push_back({p.I16(firstWord + 2 * i), p.I16(firstWord + 2 * i + 1)});
    return pts;
  }

  void Text(const TParams& p, qint16 x, qint16 y, const QByteArray& chars, quint16 options,
            std::optional<TEmfRectL> rect, const QVector<qint32>& dx) {
    TEmrExtTextOut t;
    t.Reference = {x, y};
    // The bytes are decoded in the code page of the character set of the font last selected.
    t.Text = TCodePage::OfCharset(FCharset).Decode(chars);
    t.Options = options & (ETO_OPAQUE | ETO_CLIPPED);
    // Without a given rectangle the text carries the empty rectangle 0,0,-1,-1.
    t.Rect = rect ? *rect : TEmfRectL{0, 0, -1, -1};
    t.Bounds = {x, y, x, y};
    t.Dx = dx;
    (void)p;
    t.AppendW(FOut);
  }

  void Convert(const TWmfRecord& r) {
    const TParams p(r);
    switch (r.Function) {
      case META_SETBKMODE:
        EmfAppendSetBkMode(FOut, p.U16(0));
        break;
      case META_SETMAPMODE:
        EmfAppendSetMapMode(FOut, p.U16(0));
        break;
      case META_SETROP2:
        EmfAppendSetRop2(FOut, p.U16(0));
        break;
      case META_SETPOLYFILLMODE:
        EmfAppendSetPolyFillMode(FOut, p.U16(0));
        break;
      case META_SETSTRETCHBLTMODE:
        EmfAppendSetStretchBltMode(FOut, p.U16(0));
        break;
      case META_SETTEXTALIGN:
        EmfAppendSetTextAlign(FOut, p.U16(0));
        break;
      case META_SETTEXTCOLOR:
        EmfAppendSetTextColor(FOut, p.U32(0) & 0xFFFFFF);
        break;
      case META_SETBKCOLOR:
        EmfAppendSetBkColor(FOut, p.U32(0) & 0xFFFFFF);
        break;
      case META_SETWINDOWORG:
        // WMF parameters come y before x, so word 1 is x and word 0 is y.
        EmfAppendSetWindowOrgEx(FOut, {p.I16(1), p.I16(0)});
        break;
      case META_SETWINDOWEXT:
        EmfAppendSetWindowExtEx(FOut, {p.I16(1), p.I16(0)});
        break;
      case META_SETVIEWPORTORG:
        EmfAppendSetViewportOrgEx(FOut, {p.I16(1), p.I16(0)});
        break;
      case META_SETVIEWPORTEXT:
        EmfAppendSetViewportExtEx(FOut, {p.I16(1), p.I16(0)});
        break;
      case META_MOVETO:
        EmfAppendMoveToEx(FOut, {p.I16(1), p.I16(0)});
        break;
      case META_LINETO:
        EmfAppendLineTo(FOut, {p.I16(1), p.I16(0)});
        break;
      case META_RECTANGLE:
        // Word 3 is left, 2 top, 1 right and 0 bottom.
        EmfAppendRectangle(FOut, {p.I16(3), p.I16(2), p.I16(1), p.I16(0)});
        break;
      case META_ELLIPSE:
        EmfAppendEllipse(FOut, {p.I16(3), p.I16(2), p.I16(1), p.I16(0)});
        break;
      case META_INTERSECTCLIPRECT:
        EmfAppendIntersectClipRect(FOut, {p.I16(3), p.I16(2), p.I16(1), p.I16(0)});
        break;
      case META_EXCLUDECLIPRECT:
        EmfAppendExcludeClipRect(FOut, {p.I16(3), p.I16(2), p.I16(1), p.I16(0)});
        break;
      case META_ROUNDRECT:
        // The words are the corner height and width, then the rectangle in reverse, so words 5 to
        // 2 are left, top, right and bottom and words 1 and 0 the corner's width and height.
        EmfAppendRoundRect(FOut, {p.I16(5), p.I16(4), p.I16(3), p.I16(2)}, {p.I16(1), p.I16(0)});
        break;
      case META_POLYLINE:
      case META_POLYGON: {
        const int n = p.I16(0);
        // The count is a signed word; a negative one makes the record invalid.
        if (n < 0) Fail(QStringLiteral("negative point count"), &r);
        const QVector<TEmfPointS> pts = Points(p, 1, n);
        if (r.Function == META_POLYLINE)
          EmfAppendPolyline16(FOut, pts);
        else
          EmfAppendPolygon16(FOut, pts);
        break;
      }
      case META_POLYPOLYGON: {
        const int polys = p.U16(0);
        // The per-polygon counts take words 1 to polys, and the points start after them, each
        // taking two words.
        int at = 1 + polys;
        for (int i = 0; i < polys; ++i) {
          const int n = p.U16(1 + i);
          EmfAppendPolygon16(FOut, Points(p, at, n));
          at += 2 * n;
        }
        break;
      }
      case META_SAVEDC:
        EmfAppendSaveDC(FOut);
        // The character set is saved with the state, so a restore brings back the set of the font
        // selected then.
        FSavedCharsets.push_back(FCharset);
        break;
      case META_RESTOREDC: {
        EmfAppendRestoreDC(FOut, p.I16(0));
        const int levels = EmfRestoreCount(int(FSavedCharsets.size()), p.I16(0));
        // A restore that pops no saved level leaves the character set as it is.
        if (levels == 0) break;
        FCharset = FSavedCharsets[FSavedCharsets.size() - size_t(levels)];
        FSavedCharsets.resize(FSavedCharsets.size() - size_t(levels));
        break;
      }
      case META_CREATEPENINDIRECT: {
        TLogPen pen;
        pen.Style = p.U16(0);
        pen.Width.x = p.I16(1);
        // The pen's words are style, width x, width y and then the colour at words 3 and 4.
        pen.Color = p.U32(3) & 0xFFFFFF;
        EmfAppendCreatePen(FOut, AllocSlot(), pen);
        break;
      }
      case META_CREATEBRUSHINDIRECT: {
        TLogBrush brush;
        brush.Style = p.U16(0);
        brush.Color = p.U32(1) & 0xFFFFFF;
        brush.Hatch = p.U16(3);
        // The same reduction of brush styles as in the other direction: unsupported styles become
        // solid.
        if (brush.Style != BS_SOLID && brush.Style != BS_NULL && brush.Style != BS_HATCHED)
          brush.Style = BS_SOLID;
        EmfAppendCreateBrushIndirect(FOut, AllocSlot(), brush);
        break;
      }
      case META_DIBCREATEPATTERNBRUSH:
      case META_CREATEPATTERNBRUSH: {
        TLogBrush brush;
        // Pattern brushes are not converted. A plain grey brush takes their slot, so later slot
        // numbers still match.
        brush.Color = 0x808080;
        EmfAppendCreateBrushIndirect(FOut, AllocSlot(), brush);
        break;
      }
      case META_CREATEFONTINDIRECT: {
        TLogFontW f;
        f.Height = p.I16(0);
        f.Width = p.I16(1);
        f.Escapement = p.I16(2);
        f.Orientation = p.I16(3);
        f.Weight = p.I16(4);
        // The byte fields and the face name take up to 40 bytes after the five words. Bytes a
        // short record lacks read as zero.
        const QByteArray rest = p.Bytes(10, std::min<qint64>(p.Size() - 10, 40));
        auto byte = [&](int i) { return i < rest.size() ? quint8(rest[i]) : quint8(0); };
        f.Italic = byte(0);
        f.Underline = byte(1);
        f.StrikeOut = byte(2);
        f.CharSet = byte(3);
        f.OutPrecision = byte(4);
        f.ClipPrecision = byte(5);
        f.Quality = byte(6);
        f.PitchAndFamily = byte(7);
        const QByteArray face = rest.mid(8);
        // A name with no terminating zero is taken whole, since indexOf returns -1 and left(-1)
        // keeps every byte.
        f.SetFaceName(TCodePage::OfCharset(f.CharSet).Decode(face.left(face.indexOf('\0'))));
        const quint32 slot = AllocSlot();
        EmfAppendExtCreateFontIndirectW(FOut, slot, f);
        // Remembered so that selecting this slot switches the code page text is decoded with.
        FFontCharsets[slot] = f.CharSet;
        break;
      }
      case META_CREATEPALETTE:
      case META_CREATEREGION:
        // Palettes and regions are not converted, but they still take a slot, because a reader
        // numbers them.
        FPlaceholders.insert(AllocSlot());
        break;
      case META_SELECTOBJECT: {
        // WMF slot n is EMF handle n + 1.
        const quint32 slot = p.U16(0) + 1u;
        if (!Live(slot)) break;
        EmfAppendSelectObject(FOut, slot);
        if (auto it = FFontCharsets.find(slot); it != FFontCharsets.end()) FCharset = it->second;
        break;
      }
      case META_DELETEOBJECT: {
        const quint32 slot = p.U16(0) + 1u;
        if (!FSlots.Used(slot - 1)) break;
        // A placeholder has no EMF object, so only its slot is released.
        if (!FPlaceholders.erase(slot)) EmfAppendDeleteObject(FOut, slot);
        FSlots.Release(slot - 1);
        break;
      }
      case META_TEXTOUT: {
        const int n = p.I16(0);
        if (n < 0) Fail(QStringLiteral("negative character count"), &r);
        // The string takes whole words, so the y and x words come after it. For example, with 5
        // characters the string takes words 1 to 3, y is word 4 and x word 5.
        const int words = (n + 1) / 2;
        Text(p, p.I16(2 + words), p.I16(1 + words), p.Bytes(2, n), 0, std::nullopt, {});
        break;
      }
      case META_EXTTEXTOUT: {
        const qint16 y = p.I16(0), x = p.I16(1);
        const int n = p.I16(2);
        const quint16 options = p.U16(3);
        if (n < 0) Fail(QStringLiteral("negative character count"), &r);
        // The words y, x, count and options take 8 bytes, and the optional rectangle adds 8 more.
        qint64 at = 8;
        std::optional<TEmfRectL> rect;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
          rect = TEmfRectL{p.I16(4), p.I16(5), p.I16(6), p.I16(7)};
          at = 16;
        }
        const QByteArray chars = p.Bytes(at, n);
        // The string is padded to whole words before the advances.
        at += n + (n % 2);
        QVector<qint32> dx;
        // Advances are read only when the record is long enough for one word per character;
        // otherwise the text has no spacing.
        if (p.Size() >= at + qint64(n) * 2)
          for (int i = 0; i < n; ++i) dx.push_back(p.I16(int(at / 2) + i));
        Text(p, x, y, chars, options, rect, dx);
        break;
      }
      case META_STRETCHDIB: {
        TEmrStretchDIBits b;
        b.Rop = p.U32(0);
        b.UsageSrc = p.U16(2);
        b.cySrc = p.I16(3);
        b.cxSrc = p.I16(4);
        b.ySrc = p.I16(5);
        b.xSrc = p.I16(6);
        b.cyDest = p.I16(7);
        b.cxDest = p.I16(8);
        b.yDest = p.I16(9);
        b.xDest = p.I16(10);
        // Eleven words, 22 bytes, of fixed parameters come before the packed bitmap.
        b.Dib = SplitDib(p.Bytes(22, p.Size() - 22));
        if (b.Dib.IsEmpty()) break;
        b.Bounds = {b.xDest, b.yDest, b.xDest + b.cxDest - 1, b.yDest + b.cyDest - 1};
        b.Append(FOut);
        break;
      }
      case META_DIBSTRETCHBLT:
      case META_DIBBITBLT:
      case META_PATBLT: {
        TEmrBitBlt b;
        b.Rop = p.U32(0);
        int w = 2;
        const bool stretch = r.Function == META_DIBSTRETCHBLT;
        if (r.Function == META_PATBLT) {
          b.cyDest = p.I16(2);
          b.cxDest = p.I16(3);
          b.yDest = p.I16(4);
          b.xDest = p.I16(5);
        } else {
          // Without a bitmap the record has one word more before the destination.
          const qint64 fixedWords = stretch ? 10 : 8;
          // With a bitmap, the fixed words are directly followed by the bitmap. Without one, there
          // is a reserved word before the destination, so a record of exactly fixedWords + 1 words
          // has no bitmap.
          const bool withBitmap = p.Size() > (fixedWords + 1) * 2;
          if (stretch) {
            b.cySrc = p.I16(w++);
            b.cxSrc = p.I16(w++);
          }
          b.ySrc = p.I16(w++);
          b.xSrc = p.I16(w++);
          if (!withBitmap) ++w;
          b.cyDest = p.I16(w++);
          b.cxDest = p.I16(w++);
          b.yDest = p.I16(w++);
          b.xDest = p.I16(w++);
          if (withBitmap) b.Dib = SplitDib(p.Bytes(qint64(w) * 2, p.Size() - qint64(w) * 2));
          // A bitmap that cannot be split is dropped together with its record.
          if (withBitmap && b.Dib.IsEmpty()) break;
          b.Stretch = stretch && !b.Dib.IsEmpty();
          if (!stretch) {
            b.cxSrc = b.cxDest;
            b.cySrc = b.cyDest;
          }
        }
        // The bounds are inclusive, so they end one pixel before x + width.
        b.Bounds = {b.xDest, b.yDest, b.xDest + b.cxDest - 1, b.yDest + b.cyDest - 1};
        b.Append(FOut);
        break;
      }
      default:
        break;
    }
  }

  QByteArray FOut;
  TSlotTable FSlots;
  std::set<quint32> FPlaceholders;
  // Text is decoded in the code page of the selected font's character set: the sets of the
  // fonts created, the selected one and those of the saved states.
  std::unordered_map<quint32, quint8> FFontCharsets;
  quint8 FCharset = ANSI_CHARSET;
  std::vector<quint8> FSavedCharsets;
  TEmfRectL FBounds;
};

}  // namespace

bool IsWindowsMetafile(const QByteArray& head) {
  // The placeable key alone is enough. Otherwise the 18-byte header must give type 1 or 2, a size
  // of 9 words and version 0x0300 or 0x0100.
  if (head.size() >= 4 && qFromLittleEndian<quint32>(head.constData()) == kWmfPlaceableKey)
    return true;
  if (head.size() < 18) return false;
  const quint16 type = qFromLittleEndian<quint16>(head.constData());
  const quint16 headerSize = qFromLittleEndian<quint16>(head.constData() + 2);
  const quint16 version = qFromLittleEndian<quint16>(head.constData() + 4);
  return (type == 1 || type == 2) && headerSize == 9 && (version == 0x0300 || version == 0x0100);
}

TWmfFile ReadWmf(const QByteArray& data) {
  TWmfFile f;
  qint64 pos = 0;
  auto u16 = [&](qint64 at) { return qFromLittleEndian<quint16>(data.constData() + at); };
  if (data.size() >= 4 && qFromLittleEndian<quint32>(data.constData()) == kWmfPlaceableKey) {
    if (data.size() < 22) Fail(QStringLiteral("the placeable header is cut short"));
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2) sum ^= u16(i);
    // The checksum is the XOR of the first ten words of the placeable header.
    if (sum != u16(20)) Fail(QStringLiteral("the placeable header's checksum does not match"));
    f.Placeable = true;
    f.Left = qint16(u16(6));
    f.Top = qint16(u16(8));
    f.Right = qint16(u16(10));
    f.Bottom = qint16(u16(12));
    f.Inch = u16(14);
    // A zero resolution is refused, because ConvertWmfToEmf divides by it.
    if (f.Inch == 0) Fail(QStringLiteral("the placeable header gives no resolution"));
    pos = 22;
  }
  if (data.size() - pos < 18 || !IsWindowsMetafile(data.mid(pos, 18)))
    Fail(QStringLiteral("no Windows-metafile header"));
  // The header's object count is at byte 10 and its largest record at byte 12.
  f.Objects = u16(pos + 10);
  f.MaxRecordWords = qFromLittleEndian<quint32>(data.constData() + pos + 12);
  pos += 18;
  bool eof = false;
  // Fewer than six bytes left cannot hold a record header, so reading stops there, and the
  // end-of-file check below then decides.
  while (pos + 6 <= data.size()) {
    const quint32 words = qFromLittleEndian<quint32>(data.constData() + pos);
    TWmfRecord r;
    r.Index = int(f.Records.size());
    r.At = pos;
    r.Function = u16(pos + 4);
    // A size counts words including the 6-byte record header, so fewer than 3 words, or more than
    // the bytes left, makes the file invalid.
    if (words < 3 || qint64(words) * 2 > data.size() - pos)
      Fail(QStringLiteral("record at byte %1 has a bad size").arg(pos), &r);
    r.Params = data.mid(pos + 6, qint64(words) * 2 - 6);
    f.Records.push_back(r);
    pos += qint64(words) * 2;
    // Bytes after the end-of-file record are not read.
    if (r.Function == META_EOF) {
      eof = true;
      break;
    }
    if (f.Records.size() > qsizetype(kEmfMaxRecords)) Fail(QStringLiteral("too many records"));
  }
  if (!eof) Fail(QStringLiteral("the records do not end with an end-of-file record"));
  return f;
}

QByteArray ConvertEmfToWmf(const TMetafile& metafile) {
  // An empty metafile converts to an empty byte array.
  if (metafile.Empty()) return {};
  return TEmfToWmf(metafile).Run();
}

void ConvertWmfToEmf(const QByteArray& data, TMetafile& target) {
  const TWmfFile f = ReadWmf(data);
  int width = 0, height = 0;
  if (f.Placeable) {
    // The pixel size is the placeable extent in inches times the screen resolution. For example, 0
    // to 1440 at 1440 units per inch gives 1 × kScreenPixelsPerInch pixels.
    width = int(std::lround(std::abs(double(f.Right) - f.Left) * kScreenPixelsPerInch / f.Inch));
    height = int(std::lround(std::abs(double(f.Bottom) - f.Top) * kScreenPixelsPerInch / f.Inch));
  } else {
    // Without a placeable header, the first META_SETWINDOWEXT with both words gives the size, its
    // first word being the height.
    for (const TWmfRecord& r : f.Records)
      if (r.Function == META_SETWINDOWEXT && r.Params.size() >= 4) {
        height = std::abs(qFromLittleEndian<qint16>(r.Params.constData()));
        width = std::abs(qFromLittleEndian<qint16>(r.Params.constData() + 2));
        break;
      }
  }
  // A picture with no size found gets 1 by 1 pixels.
  width = std::max(width, 1);
  height = std::max(height, 1);
  TWmfToEmf converter;
  const QByteArray records = converter.Run(f, width, height);
  TMetafile m;
  m.SetWidth(width);
  m.SetHeight(height);
  TEmfRecordingInfo info;
  info.Bounds = converter.Bounds();
  m.SetRecords(info, records);
  // The target is changed only after the whole file has been read and converted. Every failure
  // above throws first and leaves it as it was.
  target.Assign(&m);
}

}  // namespace lxr
