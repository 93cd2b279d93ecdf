/*
 * Reads, writes and validates EMF records. Builders append records to a QByteArray through
 * TEmfRecordWriter, which puts the type and a zero size first and later pads to four bytes and
 * patches the real size in. Readers take a TEmfRecordView over one record; every typed accessor
 * goes through Require, so a bad offset raises EMetafileError instead of reading past the record.
 * The Read/Write pairs for pens, brushes, fonts, bitmap headers, the header and the text and
 * bitmap records share one field layout, which TValidator also checks. ValidateEmf walks the whole
 * byte array record by record and returns the parsed header once every record passes.
 */
#include "platform/graphics/emf_format.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/graphics/code_pages.h"
#include "platform/graphics/emf_builders.h"

namespace lxr {

namespace {

// Indexed by record type, so the entries must stay in type order. Entry 0 doubles as the name for
// any type outside the table. The size kEmrMaxType + 1 is what lets EmfRecordName bound the index
// with a single comparison.
const char* const kRecordNames[kEmrMaxType + 1] = {
    "EMR_UNKNOWN",
    "EMR_HEADER",
    "EMR_POLYBEZIER",
    "EMR_POLYGON",
    "EMR_POLYLINE",
    "EMR_POLYBEZIERTO",
    "EMR_POLYLINETO",
    "EMR_POLYPOLYLINE",
    "EMR_POLYPOLYGON",
    "EMR_SETWINDOWEXTEX",
    "EMR_SETWINDOWORGEX",
    "EMR_SETVIEWPORTEXTEX",
    "EMR_SETVIEWPORTORGEX",
    "EMR_SETBRUSHORGEX",
    "EMR_EOF",
    "EMR_SETPIXELV",
    "EMR_SETMAPPERFLAGS",
    "EMR_SETMAPMODE",
    "EMR_SETBKMODE",
    "EMR_SETPOLYFILLMODE",
    "EMR_SETROP2",
    "EMR_SETSTRETCHBLTMODE",
    "EMR_SETTEXTALIGN",
    "EMR_SETCOLORADJUSTMENT",
    "EMR_SETTEXTCOLOR",
    "EMR_SETBKCOLOR",
    "EMR_OFFSETCLIPRGN",
    "EMR_MOVETOEX",
    "EMR_SETMETARGN",
    "EMR_EXCLUDECLIPRECT",
    "EMR_INTERSECTCLIPRECT",
    "EMR_SCALEVIEWPORTEXTEX",
    "EMR_SCALEWINDOWEXTEX",
    "EMR_SAVEDC",
    "EMR_RESTOREDC",
    "EMR_SETWORLDTRANSFORM",
    "EMR_MODIFYWORLDTRANSFORM",
    "EMR_SELECTOBJECT",
    "EMR_CREATEPEN",
    "EMR_CREATEBRUSHINDIRECT",
    "EMR_DELETEOBJECT",
    "EMR_ANGLEARC",
    "EMR_ELLIPSE",
    "EMR_RECTANGLE",
    "EMR_ROUNDRECT",
    "EMR_ARC",
    "EMR_CHORD",
    "EMR_PIE",
    "EMR_SELECTPALETTE",
    "EMR_CREATEPALETTE",
    "EMR_SETPALETTEENTRIES",
    "EMR_RESIZEPALETTE",
    "EMR_REALIZEPALETTE",
    "EMR_EXTFLOODFILL",
    "EMR_LINETO",
    "EMR_ARCTO",
    "EMR_POLYDRAW",
    "EMR_SETARCDIRECTION",
    "EMR_SETMITERLIMIT",
    "EMR_BEGINPATH",
    "EMR_ENDPATH",
    "EMR_CLOSEFIGURE",
    "EMR_FILLPATH",
    "EMR_STROKEANDFILLPATH",
    "EMR_STROKEPATH",
    "EMR_FLATTENPATH",
    "EMR_WIDENPATH",
    "EMR_SELECTCLIPPATH",
    "EMR_ABORTPATH",
    "EMR_RESERVED_69",
    "EMR_GDICOMMENT",
    "EMR_FILLRGN",
    "EMR_FRAMERGN",
    "EMR_INVERTRGN",
    "EMR_PAINTRGN",
    "EMR_EXTSELECTCLIPRGN",
    "EMR_BITBLT",
    "EMR_STRETCHBLT",
    "EMR_MASKBLT",
    "EMR_PLGBLT",
    "EMR_SETDIBITSTODEVICE",
    "EMR_STRETCHDIBITS",
    "EMR_EXTCREATEFONTINDIRECTW",
    "EMR_EXTTEXTOUTA",
    "EMR_EXTTEXTOUTW",
    "EMR_POLYBEZIER16",
    "EMR_POLYGON16",
    "EMR_POLYLINE16",
    "EMR_POLYBEZIERTO16",
    "EMR_POLYLINETO16",
    "EMR_POLYPOLYLINE16",
    "EMR_POLYPOLYGON16",
    "EMR_POLYDRAW16",
    "EMR_CREATEMONOBRUSH",
    "EMR_CREATEDIBPATTERNBRUSHPT",
    "EMR_EXTCREATEPEN",
    "EMR_POLYTEXTOUTA",
    "EMR_POLYTEXTOUTW",
    "EMR_SETICMMODE",
    "EMR_CREATECOLORSPACE",
    "EMR_SETCOLORSPACE",
    "EMR_DELETECOLORSPACE",
    "EMR_GLSRECORD",
    "EMR_GLSBOUNDEDRECORD",
    "EMR_PIXELFORMAT",
    "EMR_DRAWESCAPE",
    "EMR_EXTESCAPE",
    "EMR_RESERVED_107",
    "EMR_SMALLTEXTOUT",
    "EMR_FORCEUFIMAPPING",
    "EMR_NAMEDESCAPE",
    "EMR_COLORCORRECTPALETTE",
    "EMR_SETICMPROFILEA",
    "EMR_SETICMPROFILEW",
    "EMR_ALPHABLEND",
    "EMR_SETLAYOUT",
    "EMR_TRANSPARENTBLT",
    "EMR_RESERVED_117",
    "EMR_GRADIENTFILL",
    "EMR_SETLINKEDUFIS",
    "EMR_SETTEXTJUSTIFICATION",
    "EMR_COLORMATCHTOTARGETW",
    "EMR_CREATECOLORSPACEW",
};

// Simple records of one 32-bit value, one point, one size or one rectangle.
void AppendU32Record(QByteArray& out, quint32 type, quint32 value) {
  // The value lands at offset 8, right after the type and the size placeholder the writer puts
  // first.
  TEmfRecordWriter w(out, type);
  w.U32(value);
}
void AppendPointRecord(QByteArray& out, quint32 type, TEmfPointL p) {
  TEmfRecordWriter w(out, type);
  w.PointL(p);
}
// The rectangle occupies offsets 8 to 24, which matches the 24-byte minimum TValidator demands of
// EXCLUDECLIPRECT, INTERSECTCLIPRECT, RECTANGLE and ELLIPSE.
void AppendRectRecord(QByteArray& out, quint32 type, const TEmfRectL& r) {
  TEmfRecordWriter w(out, type);
  w.RectL(r);
}

// Returns inclusive bounds of the points. For example, (3,5) and (1,9) give {1,5,3,9}. An empty
// vector yields {0,0,-1,-1}, whose right and bottom lie before its left and top.
template <class P>
TEmfRectL BoundsOf(const QVector<P>& points) {
  if (points.isEmpty()) return {0, 0, -1, -1};
  TEmfRectL r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const P& p : points) {
    r.left = std::min<qint32>(r.left, p.x);
    r.top = std::min<qint32>(r.top, p.y);
    r.right = std::max<qint32>(r.right, p.x);
    r.bottom = std::max<qint32>(r.bottom, p.y);
  }
  return r;
}

// Layout: bounds at 8, count at 24, then 4 bytes per point from 28. This is exactly what
// TValidator checks with Array(28, count, 4).
void AppendPoly16(QByteArray& out, quint32 type, const QVector<TEmfPointS>& points) {
  TEmfRecordWriter w(out, type);
  w.RectL(BoundsOf(points));
  w.U32(quint32(points.size()));
  for (const TEmfPointS& p : points) {
    w.I16(p.x);
    w.I16(p.y);
  }
}

// Same layout as the 16-bit form, but with 8 bytes per point, matching Array(28, count, 8) in the
// validator.
void AppendPoly32(QByteArray& out, quint32 type, const QVector<TEmfPointL>& points) {
  TEmfRecordWriter w(out, type);
  w.RectL(BoundsOf(points));
  w.U32(quint32(points.size()));
  for (const TEmfPointL& p : points) w.PointL(p);
}

// Writes the info block and bits of a bitmap after the record's fixed part and patches the four
// offset/size fields at `fieldsAt` (offBmi, cbBmi, offBits, cbBits).
void AppendDib(TEmfRecordWriter& w, qint64 recordStart, qint64 fieldsAt, const TEmfDib& dib,
               QByteArray& out) {
  // An empty part gets offset 0, so readers find nothing there. ReadDib and the validator read
  // these offsets relative to the record's start.
  const quint32 offBmi = dib.Info.isEmpty() ? 0 : w.Offset();
  w.Bytes(dib.Info);
  // Padding after both parts keeps the bits and the record's end on four-byte boundaries;
  // ValidateEmf rejects any record size that is not a multiple of 4.
  w.Pad4();
  const quint32 offBits = dib.Bits.isEmpty() ? 0 : w.Offset();
  w.Bytes(dib.Bits);
  w.Pad4();
  (void)out;
  // The placeholders are already in `out`, so they are patched at absolute positions. For
  // STRETCHDIBITS, fieldsAt 48 puts offBmi, cbBmi, offBits and cbBits at record offsets 48, 52, 56
  // and 60.
  w.PatchU32(recordStart + fieldsAt, offBmi);
  w.PatchU32(recordStart + fieldsAt + 4, quint32(dib.Info.size()));
  w.PatchU32(recordStart + fieldsAt + 8, offBits);
  w.PatchU32(recordStart + fieldsAt + 12, quint32(dib.Bits.size()));
}

// A zero size leaves that part empty whatever its offset says. A non-zero size goes through Slice,
// which throws if the part leaves the record; toByteArray then takes the bytes out of the view.
TEmfDib ReadDib(const TEmfRecordView& r, qint64 fieldsAt) {
  TEmfDib dib;
  const quint32 offBmi = r.U32(fieldsAt), cbBmi = r.U32(fieldsAt + 4);
  const quint32 offBits = r.U32(fieldsAt + 8), cbBits = r.U32(fieldsAt + 12);
  if (cbBmi) dib.Info = r.Slice(offBmi, cbBmi).toByteArray();
  if (cbBits) dib.Bits = r.Slice(offBits, cbBits).toByteArray();
  return dib;
}

}  // namespace

// Type 0 and every type above kEmrMaxType map to "EMR_UNKNOWN".
const char* EmfRecordName(quint32 type) {
  return type <= kEmrMaxType ? kRecordNames[type] : kRecordNames[0];
}

// ---- TEmfRecordView --------------------------------------------------------------------------

void TEmfRecordView::Fail(const QString& problem) const {
  // The error carries the record's index, its byte offset FAt in the file, and its type. The type
  // is reported as -1 when the record holds fewer than four bytes.
  throw EMetafileError(QStringLiteral("Invalid metafile: record %1 (%2): %3")
                           .arg(FIndex)
                           .arg(QString::fromLatin1(EmfRecordName(Type())))
                           .arg(problem),
                       {.Offset = FAt}, FIndex, FBytes.size() >= 4 ? qint64(Type()) : -1);
}

// Every typed accessor below calls this first, so no read can leave the record's bytes.
void TEmfRecordView::Require(qint64 offset, qint64 length) const {
  if (!Has(offset, length))
    Fail(QStringLiteral("%1 bytes at offset %2 lie outside the record of %3 bytes")
             .arg(length)
             .arg(offset)
             .arg(FBytes.size()));
}

quint8 TEmfRecordView::U8(qint64 offset) const {
  Require(offset, 1);
  return quint8(FBytes[offset]);
}
quint16 TEmfRecordView::U16(qint64 offset) const {
  Require(offset, 2);
  return EmfU16(FBytes.data() + offset);
}
qint16 TEmfRecordView::I16(qint64 offset) const {
  Require(offset, 2);
  return EmfI16(FBytes.data() + offset);
}
// The value is decoded from the record bytes by EmfU32, so it does not depend on the alignment of
// the offset.
quint32 TEmfRecordView::U32(qint64 offset) const {
  Require(offset, 4);
  return EmfU32(FBytes.data() + offset);
}
qint32 TEmfRecordView::I32(qint64 offset) const {
  Require(offset, 4);
  return EmfI32(FBytes.data() + offset);
}
// Reinterprets the bits of the 32-bit value as a float, with the same bounds check as U32.
float TEmfRecordView::F32(qint64 offset) const {
  return std::bit_cast<float>(U32(offset));
}

// Six floats, 24 bytes, in the order m11, m12, m21, m22, dx, dy. TEmfWriter::XForm writes the same
// order.
TEmfXForm TEmfRecordView::XForm(qint64 offset) const {
  return {F32(offset),      F32(offset + 4),  F32(offset + 8),
          F32(offset + 12), F32(offset + 16), F32(offset + 20)};
}

// The view points into FBytes; it stays valid only as long as those bytes do.
QByteArrayView TEmfRecordView::Slice(qint64 offset, qint64 length) const {
  Require(offset, length);
  return FBytes.sliced(offset, length);
}

// Checking count against the record size first rejects negative counts and keeps count * 2 from
// overflowing; Slice then checks the actual range. Each 16-bit unit becomes one QChar as stored.
QString TEmfRecordView::Utf16(qint64 offset, qint64 count) const {
  if (count < 0 || count > FBytes.size()) Fail(QStringLiteral("character count out of range"));
  const QByteArrayView raw = Slice(offset, count * 2);
  QString text(count, Qt::Uninitialized);
  for (qint64 i = 0; i < count; ++i) text[i] = QChar(EmfU16(raw.data() + 2 * i));
  return text;
}

// ---- TEmfWriter ------------------------------------------------------------------------------

void TEmfWriter::XForm(const TEmfXForm& x) {
  // Same order as TEmfRecordView::XForm reads.
  F32(x.m11);
  F32(x.m12);
  F32(x.m21);
  F32(x.m22);
  F32(x.dx);
  F32(x.dy);
}
// On little-endian hosts the QString's UTF-16 buffer already has the file's byte order and is
// copied in one call. No terminator or padding is written here.
void TEmfWriter::Utf16(const QString& text) {
  if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
    Put(text.utf16(), text.size() * 2);
  } else {
    for (QChar c : text) U16(c.unicode());
  }
}
// The position counts from the start of the output array. While writing ahead, FData (which
// GrowAhead points at FOut's buffer) is patched; otherwise FOut is patched directly.
void TEmfWriter::PatchU32(qint64 position, quint32 v) {
  qToLittleEndian<quint32>(v, (FAhead ? FData : FOut.data()) + position);
}

// Grows to at least 512 bytes beyond the current capacity, so a run of small writes does not
// resize every time. For example, FSize 100, capacity 120 and n 8 give max(108, 632) = 632. FData
// is refreshed because the resize may move the buffer.
void TEmfWriter::GrowAhead(qsizetype n) {
  FOut.resize(std::max(FSize + n, FCapacity + 512));
  FData = FOut.data();
  FCapacity = FOut.size();
}

// FStart remembers where this record begins in `out`. The zero written after the type is the size
// placeholder that Finish patches, so the record's own fields start at offset 8.
TEmfRecordWriter::TEmfRecordWriter(QByteArray& out, quint32 type)
    : TEmfWriter(out, TAhead{}), FStart(out.size()) {
  U32(type);
  U32(0);
}

// FDone makes a second call a no-op. The size is measured after padding, so it is always a
// multiple of 4. For example, 13 bytes written become 16, and 16 is patched at FStart + 4.
void TEmfRecordWriter::Finish() {
  if (FDone) return;
  FDone = true;
  Pad4();
  PatchU32(FStart + 4, quint32(Position() - FStart));
  Flush();
}

// ---- Structures ------------------------------------------------------------------------------

QString TLogFontW::FaceNameString() const {
  // Stops at the first zero unit. A name filling all 32 units with no zero is returned whole.
  QString name;
  for (char16_t c : FaceName) {
    if (c == 0) break;
    name.append(QChar(c));
  }
  return name;
}

// At most 31 units are copied after the clear, so the last unit always stays zero as a terminator;
// longer names are cut.
void TLogFontW::SetFaceName(const QString& name) {
  FaceName.fill(0);
  for (qsizetype i = 0; i < name.size() && i < 31; ++i) FaceName[i] = name[i].unicode();
}

// Five 32-bit fields, eight single bytes and 32 UTF-16 units: 20 + 8 + 64 = 92 bytes. Read expects
// the same order and EXTCREATEFONTINDIRECTW's minimum size adds this to 12.
void TLogFontW::Write(TEmfWriter& w) const {
  w.I32(Height);
  w.I32(Width);
  w.I32(Escapement);
  w.I32(Orientation);
  w.I32(Weight);
  w.U8(Italic);
  w.U8(Underline);
  w.U8(StrikeOut);
  w.U8(CharSet);
  w.U8(OutPrecision);
  w.U8(ClipPrecision);
  w.U8(Quality);
  w.U8(PitchAndFamily);
  for (char16_t c : FaceName) w.U16(c);
}

// The 92-byte form of the font, built with a plain writer that adds no record framing.
QByteArray TLogFontW::Bytes() const {
  QByteArray out;
  TEmfWriter w(out);
  Write(w);
  return out;
}

// Requiring the whole structure up front fails a short font with one error before any field is
// read.
TLogFontW TLogFontW::Read(const TEmfRecordView& r, qint64 o) {
  r.Require(o, kSize);
  TLogFontW f;
  f.Height = r.I32(o);
  f.Width = r.I32(o + 4);
  f.Escapement = r.I32(o + 8);
  f.Orientation = r.I32(o + 12);
  f.Weight = r.I32(o + 16);
  f.Italic = r.U8(o + 20);
  f.Underline = r.U8(o + 21);
  f.StrikeOut = r.U8(o + 22);
  f.CharSet = r.U8(o + 23);
  f.OutPrecision = r.U8(o + 24);
  f.ClipPrecision = r.U8(o + 25);
  f.Quality = r.U8(o + 26);
  f.PitchAndFamily = r.U8(o + 27);
  for (int i = 0; i < 32; ++i) f.FaceName[i] = r.U16(o + 28 + 2 * i);
  return f;
}

// 16 bytes: style, width as an 8-byte point, colour. Behind the 8-byte record head and the 4-byte
// handle, this gives CREATEPEN's 28-byte minimum.
void TLogPen::Write(TEmfWriter& w) const {
  w.U32(Style);
  w.PointL(Width);
  w.I32(Color);
}

// The point spans o + 4 to o + 12, so the colour follows at o + 12.
TLogPen TLogPen::Read(const TEmfRecordView& r, qint64 o) {
  return {r.U32(o), r.PointL(o + 4), r.I32(o + 12)};
}

// 24 fixed bytes followed by one 32-bit value per style entry; the count is written just before
// the entries.
void TExtLogPen::Write(TEmfWriter& w) const {
  w.U32(PenStyle);
  w.U32(Width);
  w.U32(BrushStyle);
  w.I32(Color);
  w.U32(BrushHatch);
  w.U32(quint32(StyleEntries.size()));
  for (quint32 e : StyleEntries) w.U32(e);
}

// The style array is required in full before reserve, so a huge count raises an error instead of
// allocating.
TExtLogPen TExtLogPen::Read(const TEmfRecordView& r, qint64 o) {
  TExtLogPen p;
  p.PenStyle = r.U32(o);
  p.Width = r.U32(o + 4);
  p.BrushStyle = r.U32(o + 8);
  p.Color = r.I32(o + 12);
  p.BrushHatch = r.U32(o + 16);
  const quint32 n = r.U32(o + 20);
  r.Require(o + 24, qint64(n) * 4);
  p.StyleEntries.reserve(n);
  for (quint32 i = 0; i < n; ++i) p.StyleEntries.append(r.U32(o + 24 + 4 * qint64(i)));
  return p;
}

// 12 bytes. With the record head and handle, this gives CREATEBRUSHINDIRECT's 24-byte minimum.
void TLogBrush::Write(TEmfWriter& w) const {
  w.U32(Style);
  w.I32(Color);
  w.U32(Hatch);
}

TLogBrush TLogBrush::Read(const TEmfRecordView& r, qint64 o) {
  return {r.U32(o), r.I32(o + 4), r.U32(o + 8)};
}

// 4 + 4 + 4 + 2 + 2 + 6 × 4 = 40 bytes; Read uses the same offsets.
void TBitmapInfoHeader::Write(TEmfWriter& w) const {
  w.U32(HeaderSize);
  w.I32(Width);
  w.I32(Height);
  w.U16(Planes);
  w.U16(BitCount);
  w.U32(Compression);
  w.U32(SizeImage);
  w.I32(XPelsPerMeter);
  w.I32(YPelsPerMeter);
  w.U32(ClrUsed);
  w.U32(ClrImportant);
}

TBitmapInfoHeader TBitmapInfoHeader::Read(const TEmfRecordView& r, qint64 o) {
  TBitmapInfoHeader h;
  h.HeaderSize = r.U32(o);
  h.Width = r.I32(o + 4);
  h.Height = r.I32(o + 8);
  h.Planes = r.U16(o + 12);
  h.BitCount = r.U16(o + 14);
  h.Compression = r.U32(o + 16);
  h.SizeImage = r.U32(o + 20);
  h.XPelsPerMeter = r.I32(o + 24);
  h.YPelsPerMeter = r.I32(o + 28);
  h.ClrUsed = r.U32(o + 32);
  h.ClrImportant = r.U32(o + 36);
  return h;
}

// Rows are padded to whole 32-bit words. For example, width 3 at 24 bits is 72 bits, (72 + 31) /
// 32 = 3 words, so 12 bytes. A non-positive width or an unusable bit count gives 0.
qint64 TBitmapInfoHeader::StrideBytes() const {
  if (Width <= 0 || BitCount == 0 || BitCount > 32) return 0;
  return ((qint64(Width) * BitCount + 31) / 32) * 4;
}

// Uses the absolute height, because a negative height only marks rows stored top-down.
qint64 TBitmapInfoHeader::ImageBytes() const {
  const qint64 rows = Height < 0 ? -qint64(Height) : qint64(Height);
  return StrideBytes() * rows;
}

// Input rows are packed top-down, width * 3 bytes each. Output rows are padded to the stride and
// stored bottom-up, as a positive height requires. For width 3 and height 2, the stride is 12 and
// source row 0 lands at byte 12. Input that is too short leaves the remaining bytes zero; a row
// starting past the input gives n ≤ 0 and is skipped.
TEmfDib TEmfDib::FromBgrRows(int width, int height, const QByteArray& topDownBgr) {
  TEmfDib dib;
  TBitmapInfoHeader h;
  h.Width = width;
  h.Height = height;
  h.BitCount = 24;
  const qint64 stride = h.StrideBytes();
  h.SizeImage = quint32(stride * height);
  TEmfWriter w(dib.Info);
  h.Write(w);
  dib.Bits = QByteArray(qsizetype(stride * height), '\0');
  for (int y = 0; y < height; ++y) {
    const qint64 src = qint64(y) * width * 3;
    const qint64 dst = qint64(height - 1 - y) * stride;
    const qint64 n = std::min<qint64>(qint64(width) * 3, topDownBgr.size() - src);
    if (n > 0) std::copy_n(topDownBgr.constData() + src, n, dib.Bits.data() + dst);
  }
  return dib;
}

namespace {

// Value of a colour channel under a bit mask, scaled to 0..255.
int MaskedChannel(quint32 pixel, quint32 mask) {
  // Scales the masked bits to 0..255. For example, mask 0x7C00 gives shift 10 and max 31; a
  // channel value of 16 becomes 16 × 255 / 31 = 131. The product is taken in 64 bits because a
  // 32-bit max times 255 would overflow. A zero mask yields 0.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const quint32 max = mask >> shift;
  return int(quint64((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

QImage TEmfDib::ToImage(quint32 usage) const {
  // Only colour-valued DIBs are converted; any other usage, or an info block too short for the
  // fixed header, gives a null image.
  if (usage != DIB_RGB_COLORS || Info.size() < TBitmapInfoHeader::kSize) return {};
  // The view only provides bounds-checked reads over Info; the size test above keeps Read from
  // throwing.
  const TEmfRecordView info(Info, 0);
  const TBitmapInfoHeader h = TBitmapInfoHeader::Read(info, 0);
  const int bpp = h.BitCount;
  // The declared header size must fit inside Info, because masks and the colour table are located
  // from it.
  if (h.HeaderSize < quint32(TBitmapInfoHeader::kSize) || h.HeaderSize > quint32(Info.size()))
    return {};
  // INT32_MIN is excluded so that the absolute height still fits the int passed to QImage.
  if (h.Width <= 0 || h.Height == 0 || h.Height == INT32_MIN) return {};
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return {};
  // Bit-field masks are honoured only for 16- and 32-bit pixels; every other compression except
  // BI_RGB is refused.
  const bool bitfields = h.Compression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
  if (h.Compression != BI_RGB && !bitfields) return {};
  const qint64 width = h.Width, height = h.Height < 0 ? -qint64(h.Height) : qint64(h.Height);
  // The pixel count is limited before the QImage allocation, and the bits must cover every padded
  // row before any row is read.
  if (width * height > kMaxPixels) return {};
  const qint64 stride = h.StrideBytes();
  if (stride * height > Bits.size()) return {};

  // Masks: inside a longer header, or right after a 40-byte one.
  quint32 masks[3] = {0x7C00, 0x03E0, 0x001F};
  // 32-bit pixels without explicit masks take one byte per channel; 16-bit pixels keep the
  // five-bit masks set above.
  if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  qint64 tableAt = h.HeaderSize;
  if (bitfields) {
    // A header of 52 bytes or more holds the masks at offset 40. A shorter one has them right
    // after it, which pushes the colour table back by 12 bytes.
    const qint64 at = h.HeaderSize >= 52 ? 40 : h.HeaderSize;
    if (!info.Has(at, 12)) return {};
    for (int i = 0; i < 3; ++i) masks[i] = info.U32(at + 4 * i);
    if (h.HeaderSize < 52) tableAt += 12;
  }
  QVector<QRgb> table;
  if (bpp <= 8) {
    // ClrUsed is used only when it is non-zero and below 2^bpp. For example, 4 bits with ClrUsed 0
    // gives 16 entries, 64 bytes. Entries are stored blue, green, red, then an unused byte.
    const qint64 entries = (h.ClrUsed && h.ClrUsed < (1u << bpp)) ? h.ClrUsed : (1 << bpp);
    if (!info.Has(tableAt, entries * 4)) return {};
    for (qint64 i = 0; i < entries; ++i) {
      const qint64 at = tableAt + 4 * i;
      table.append(qRgb(info.U8(at + 2), info.U8(at + 1), info.U8(at)));
    }
  }

  // A null QImage means allocation failed, which is treated like an unreadable bitmap.
  QImage image(int(width), int(height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  const uchar* bits = reinterpret_cast<const uchar*>(Bits.constData());
  for (qint64 y = 0; y < height; ++y) {
    // Positive heights store the bottom row first.
    const uchar* row = bits + stride * (h.Height > 0 ? height - 1 - y : y);
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (qint64 x = 0; x < width; ++x) {
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          // Pixels are packed from the most significant bit. For example, 4 bits at x = 3 gives
          // bit 12, so byte 1 shifted by 8 − 4 − 4 = 0, which is its low nibble. An index past the
          // table is drawn black.
          const qint64 bit = x * bpp;
          const int index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
          out[x] = index < table.size() ? table[index] : qRgb(0, 0, 0);
          break;
        }
        case 16:
        case 32: {
          // 16- and 32-bit pixels are read little-endian and split by the three masks.
          const quint32 p = bpp == 16 ? quint32(EmfU16(reinterpret_cast<const char*>(row) + 2 * x))
                                      : EmfU32(reinterpret_cast<const char*>(row) + 4 * x);
          out[x] = qRgb(MaskedChannel(p, masks[0]), MaskedChannel(p, masks[1]),
                        MaskedChannel(p, masks[2]));
          break;
        }
        default:  // 24
          // 24-bit pixels are stored blue, green, red.
          out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
      }
    }
  }
  return image;
}

// ---- Header ----------------------------------------------------------------------------------

TEmfHeader TEmfHeader::Read(const TEmfRecordView& r) {
  // Fixed fields at their file offsets. Handles is 16 bits at 56, followed by 16 reserved bits.
  TEmfHeader h;
  h.Bounds = r.RectL(8);
  h.Frame = r.RectL(24);
  h.Signature = r.U32(40);
  h.Version = r.U32(44);
  h.Bytes = r.U32(48);
  h.Records = r.U32(52);
  h.Handles = r.U16(56);
  h.Reserved = r.U16(58);
  h.DescriptionChars = r.U32(60);
  h.DescriptionOffset = r.U32(64);
  h.PalEntries = r.U32(68);
  h.Device = r.SizeL(72);
  h.Millimeters = r.SizeL(80);
  // The extension fields are present when the record is long enough and the description does
  // not start inside them.
  const bool descAfter = [&](quint32 at) {
    return h.DescriptionChars == 0 || h.DescriptionOffset >= at;
  }(kEmfHeaderExt1Size);
  if (r.Size() >= quint32(kEmfHeaderExt1Size) && descAfter) {
    h.HasExt1 = true;
    h.PixelFormatSize = r.U32(88);
    h.PixelFormatOffset = r.U32(92);
    h.OpenGL = r.U32(96);
    const bool descAfter2 = h.DescriptionChars == 0 || h.DescriptionOffset >= kEmfHeaderExt2Size;
    const bool pfAfter2 = h.PixelFormatSize == 0 || h.PixelFormatOffset >= kEmfHeaderExt2Size;
    // The second extension additionally needs any pixel-format block to start after it.
    if (r.Size() >= quint32(kEmfHeaderExt2Size) && descAfter2 && pfAfter2) {
      h.HasExt2 = true;
      h.Micrometers = r.SizeL(100);
    }
  }
  // Utf16 checks both the character count and the range against the header record.
  if (h.DescriptionChars) h.Description = r.Utf16(h.DescriptionOffset, h.DescriptionChars);
  return h;
}

// Always writes the complete layout up to Micrometers, with pixel-format fields zeroed and the
// description right behind. Bytes and Records are written as stored, so the caller must set them
// to match the finished data.
QByteArray TEmfHeader::Build() const {
  QByteArray out;
  TEmfRecordWriter w(out, EMR_HEADER);
  w.RectL(Bounds);
  w.RectL(Frame);
  w.U32(Signature);
  w.U32(Version);
  w.U32(Bytes);
  w.U32(Records);
  w.U16(Handles);
  w.U16(Reserved);
  w.U32(quint32(Description.size()));
  // The description offset is kEmfHeaderExt2Size when there is text, and 0 otherwise. Read only
  // accepts the extension fields when the description starts at or after them.
  w.U32(Description.isEmpty() ? 0 : kEmfHeaderExt2Size);
  w.U32(PalEntries);
  w.SizeL(Device);
  w.SizeL(Millimeters);
  w.U32(0);  // no pixel format
  w.U32(0);
  w.U32(OpenGL);
  w.SizeL(Micrometers);
  w.Utf16(Description);
  w.Finish();
  return out;
}

// The description is split at zero characters: the first piece is the creator, the second the
// title.
QString TEmfHeader::CreatedBy() const {
  return Description.section(QChar(0), 0, 0);
}
QString TEmfHeader::Title() const {
  return Description.section(QChar(0), 1, 1);
}

// For example, "App" and "Doc" give "App\0Doc\0\0", 9 characters. Two empty texts give an empty
// string, so Build writes no description.
QString TEmfHeader::MakeDescription(const QString& createdBy, const QString& title) {
  if (createdBy.isEmpty() && title.isEmpty()) return {};
  // Zeros inside either text would shift the split; they end the text instead.
  const QString a = createdBy.section(QChar(0), 0, 0), b = title.section(QChar(0), 0, 0);
  return a + QChar(0) + b + QChar(0) + QChar(0);
}

// ---- Text records ----------------------------------------------------------------------------

void TEmrExtTextOut::AppendW(QByteArray& out) const {
  // Writes the stored advances through the span overload.
  AppendW(out, std::span<const qint32>(Dx.constData(), size_t(Dx.size())));
}

// The record is laid out by hand instead of through TEmfRecordWriter. Text bytes are rounded up to
// four: 3 characters are 6 bytes, padded to 8. The total size is therefore known before anything
// is written and is stored directly at offset 4.
void TEmrExtTextOut::AppendW(QByteArray& out, std::span<const qint32> dx) const {
  // Pages hold tens of thousands of these: the record is sized first and written in place.
  const qsizetype chars = Text.size();
  const qsizetype textBytes = (chars * 2 + 3) & ~qsizetype(3);
  const qsizetype size = kFixedSize + textBytes + qsizetype(dx.size()) * 4;
  const qsizetype start = out.size();
  out.resize(start + size);
  char* const p = out.data() + start;
  const auto u32 = [p](int at, quint32 v) { qToLittleEndian<quint32>(v, p + at); };
  const auto rect = [&u32](int at, const TEmfRectL& r) {
    u32(at, quint32(r.left));
    u32(at + 4, quint32(r.top));
    u32(at + 8, quint32(r.right));
    u32(at + 12, quint32(r.bottom));
  };
  u32(0, EMR_EXTTEXTOUTW);
  u32(4, quint32(size));
  rect(8, Bounds);
  u32(24, GraphicsMode);
  u32(28, std::bit_cast<quint32>(ExScale));
  u32(32, std::bit_cast<quint32>(EyScale));
  u32(kOffReference, quint32(Reference.x));
  u32(kOffReference + 4, quint32(Reference.y));
  u32(kOffChars, quint32(chars));
  // An offset of zero marks the absence of text or advances. When present, the text starts at
  // kFixedSize and the advances right after the padded text.
  u32(kOffString, chars ? quint32(kFixedSize) : 0);
  u32(kOffOptions, Options);
  rect(kOffRect, Rect);
  u32(kOffDx, dx.empty() ? 0 : quint32(kFixedSize + textBytes));
  char* const text = p + kFixedSize;
  if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
    if (chars) std::memcpy(text, Text.utf16(), size_t(chars) * 2);
  } else {
    for (qsizetype i = 0; i < chars; ++i) qToLittleEndian<quint16>(Text[i].unicode(), text + 2 * i);
  }
  // The bytes added by resize are uninitialized, so the text padding is zeroed explicitly.
  std::memset(text + chars * 2, 0, size_t(textBytes - chars * 2));
  char* const advances = text + textBytes;
  if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
    if (!dx.empty()) std::memcpy(advances, dx.data(), dx.size() * 4);
  } else {
    for (size_t i = 0; i < dx.size(); ++i) qToLittleEndian<quint32>(quint32(dx[i]), advances + 4 * i);
  }
}

// Text and advances are read only when the character count is non-zero; otherwise both offsets are
// ignored.
TEmrExtTextOut TEmrExtTextOut::Read(const TEmfRecordView& r) {
  TEmrExtTextOut t;
  t.Bounds = r.RectL(8);
  t.GraphicsMode = r.U32(24);
  t.ExScale = r.F32(28);
  t.EyScale = r.F32(32);
  t.Reference = r.PointL(kOffReference);
  const quint32 chars = r.U32(kOffChars);
  const quint32 offString = r.U32(kOffString);
  t.Options = r.U32(kOffOptions);
  t.Rect = r.RectL(kOffRect);
  const quint32 offDx = r.U32(kOffDx);
  if (chars) {
    // ANSI records hold one byte per character, decoded with the ANSI code page; wide records hold
    // UTF-16.
    if (r.Type() == EMR_EXTTEXTOUTA)
      t.Text = TCodePage::Ansi().Decode(r.Slice(offString, chars));
    else
      t.Text = r.Utf16(offString, chars);
    if (offDx) {
      // There is one advance per character, or two (x and y) when ETO_PDY is set. The whole array
      // is required before reserve so a bad count fails without allocating.
      const qint64 n = qint64(chars) * ((t.Options & ETO_PDY) ? 2 : 1);
      r.Require(offDx, n * 4);
      t.Dx.reserve(n);
      for (qint64 i = 0; i < n; ++i) t.Dx.append(r.I32(offDx + 4 * i));
    }
  }
  return t;
}

// Layout: reference at 8, character count at 16, options at 20, graphics mode at 24, scales at 28
// and 32, then the bounds and the text.
void TEmrSmallTextOut::Append(QByteArray& out) const {
  TEmfRecordWriter w(out, EMR_SMALLTEXTOUT);
  w.PointL(Reference);
  w.U32(quint32(Text.size()));
  w.U32(Options);
  w.U32(GraphicsMode);
  w.F32(ExScale);
  w.F32(EyScale);
  // Bounds are written only without ETO_NO_RECT; TextOffset(options) gives the resulting text
  // start for readers and the validator.
  if (!(Options & ETO_NO_RECT)) w.RectL(Bounds);
  // ETO_SMALL_CHARS stores one byte per character in the ANSI code page; otherwise two bytes per
  // character are written.
  if (Options & ETO_SMALL_CHARS)
    w.Bytes(TCodePage::Ansi().Encode(Text));
  else
    w.Utf16(Text);
}

TEmrSmallTextOut TEmrSmallTextOut::Read(const TEmfRecordView& r) {
  TEmrSmallTextOut t;
  t.Reference = r.PointL(8);
  const quint32 chars = r.U32(16);
  t.Options = r.U32(20);
  t.GraphicsMode = r.U32(24);
  t.ExScale = r.F32(28);
  t.EyScale = r.F32(32);
  if (!(t.Options & ETO_NO_RECT)) t.Bounds = r.RectL(36);
  const qint64 at = TextOffset(t.Options);
  if (t.Options & ETO_SMALL_CHARS)
    t.Text = TCodePage::Ansi().Decode(r.Slice(at, chars));
  else
    t.Text = r.Utf16(at, chars);
  return t;
}

// ---- Bitmap records --------------------------------------------------------------------------

void TEmrStretchDIBits::Append(QByteArray& out) const {
  // The start is captured before the writer appends anything, so AppendDib can patch the bitmap
  // fields at absolute positions.
  const qint64 start = out.size();
  TEmfRecordWriter w(out, EMR_STRETCHDIBITS);
  w.RectL(Bounds);
  w.I32(xDest);
  w.I32(yDest);
  w.I32(xSrc);
  w.I32(ySrc);
  w.I32(cxSrc);
  w.I32(cySrc);
  // Placeholders at 48 to 64; AppendDib fills them once it knows where the info block and bits
  // land.
  w.Zeros(16);  // offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc
  w.U32(UsageSrc);
  w.U32(Rop);
  w.I32(cxDest);
  w.I32(cyDest);
  AppendDib(w, start, 48, Dib, out);
}

// Fields are read at the offsets Append writes them; the bitmap fields at 48 go through ReadDib's
// checked slices.
TEmrStretchDIBits TEmrStretchDIBits::Read(const TEmfRecordView& r) {
  TEmrStretchDIBits s;
  s.Bounds = r.RectL(8);
  s.xDest = r.I32(24);
  s.yDest = r.I32(28);
  s.xSrc = r.I32(32);
  s.ySrc = r.I32(36);
  s.cxSrc = r.I32(40);
  s.cySrc = r.I32(44);
  s.UsageSrc = r.U32(64);
  s.Rop = r.U32(68);
  s.cxDest = r.I32(72);
  s.cyDest = r.I32(76);
  s.Dib = ReadDib(r, 48);
  return s;
}

// The source transform takes 52 to 76, the background colour 76, the usage 80 and the bitmap
// fields 84 to 100. Only the stretch form adds the source size at 100 and 104.
void TEmrBitBlt::Append(QByteArray& out) const {
  const qint64 start = out.size();
  TEmfRecordWriter w(out, Stretch ? EMR_STRETCHBLT : EMR_BITBLT);
  w.RectL(Bounds);
  w.I32(xDest);
  w.I32(yDest);
  w.I32(cxDest);
  w.I32(cyDest);
  w.U32(Rop);
  w.I32(xSrc);
  w.I32(ySrc);
  w.XForm(XFormSrc);
  w.I32(BkColorSrc);
  w.U32(UsageSrc);
  w.Zeros(16);
  if (Stretch) {
    w.I32(cxSrc);
    w.I32(cySrc);
  }
  AppendDib(w, start, 84, Dib, out);
}

TEmrBitBlt TEmrBitBlt::Read(const TEmfRecordView& r) {
  TEmrBitBlt b;
  b.Stretch = r.Type() == EMR_STRETCHBLT;
  b.Bounds = r.RectL(8);
  b.xDest = r.I32(24);
  b.yDest = r.I32(28);
  b.cxDest = r.I32(32);
  b.cyDest = r.I32(36);
  b.Rop = r.U32(40);
  b.xSrc = r.I32(44);
  b.ySrc = r.I32(48);
  b.XFormSrc = r.XForm(52);
  b.BkColorSrc = r.I32(76);
  b.UsageSrc = r.U32(80);
  // Without a stretch, the source is as large as the destination.
  if (b.Stretch) {
    b.cxSrc = r.I32(100);
    b.cySrc = r.I32(104);
  } else {
    b.cxSrc = b.cxDest;
    b.cySrc = b.cyDest;
  }
  b.Dib = ReadDib(r, 84);
  return b;
}

// ---- Builders --------------------------------------------------------------------------------

void EmfAppendHeader(QByteArray& out, const TEmfHeader& header) {
  out.append(header.Build());
}

// A 20-byte record with no palette. The entry offset 16 is where entries would start, and the last
// field repeats the record size.
void EmfAppendEof(QByteArray& out) {
  TEmfRecordWriter w(out, EMR_EOF);
  w.U32(0);   // nPalEntries
  w.U32(16);  // offPalEntries: where the entries would start
  w.U32(20);  // nSizeLast: the record's own size
}

// An extent is written in the same 8-byte layout as a point.
void EmfAppendSetWindowExtEx(QByteArray& out, TEmfSizeL e) {
  AppendPointRecord(out, EMR_SETWINDOWEXTEX, {e.cx, e.cy});
}
void EmfAppendSetWindowOrgEx(QByteArray& out, TEmfPointL p) {
  AppendPointRecord(out, EMR_SETWINDOWORGEX, p);
}
void EmfAppendSetViewportExtEx(QByteArray& out, TEmfSizeL e) {
  AppendPointRecord(out, EMR_SETVIEWPORTEXTEX, {e.cx, e.cy});
}
void EmfAppendSetViewportOrgEx(QByteArray& out, TEmfPointL p) {
  AppendPointRecord(out, EMR_SETVIEWPORTORGEX, p);
}
void EmfAppendSetMapMode(QByteArray& out, quint32 mode) {
  AppendU32Record(out, EMR_SETMAPMODE, mode);
}
void EmfAppendSetBkMode(QByteArray& out, quint32 mode) {
  AppendU32Record(out, EMR_SETBKMODE, mode);
}
void EmfAppendSetPolyFillMode(QByteArray& out, quint32 mode) {
  AppendU32Record(out, EMR_SETPOLYFILLMODE, mode);
}
void EmfAppendSetRop2(QByteArray& out, quint32 mode) {
  AppendU32Record(out, EMR_SETROP2, mode);
}
void EmfAppendSetStretchBltMode(QByteArray& out, quint32 mode) {
  AppendU32Record(out, EMR_SETSTRETCHBLTMODE, mode);
}
void EmfAppendSetTextAlign(QByteArray& out, quint32 mode) {
  AppendU32Record(out, EMR_SETTEXTALIGN, mode);
}
// Only the low 24 bits of the colour are kept; the top byte is cleared.
void EmfAppendSetTextColor(QByteArray& out, TColor color) {
  AppendU32Record(out, EMR_SETTEXTCOLOR, quint32(color) & 0xFFFFFF);
}
void EmfAppendSetBkColor(QByteArray& out, TColor color) {
  AppendU32Record(out, EMR_SETBKCOLOR, quint32(color) & 0xFFFFFF);
}
void EmfAppendMoveToEx(QByteArray& out, TEmfPointL p) {
  AppendPointRecord(out, EMR_MOVETOEX, p);
}
void EmfAppendLineTo(QByteArray& out, TEmfPointL p) {
  AppendPointRecord(out, EMR_LINETO, p);
}
void EmfAppendIntersectClipRect(QByteArray& out, const TEmfRectL& r) {
  AppendRectRecord(out, EMR_INTERSECTCLIPRECT, r);
}
void EmfAppendExcludeClipRect(QByteArray& out, const TEmfRectL& r) {
  AppendRectRecord(out, EMR_EXCLUDECLIPRECT, r);
}
// A record with no fields beyond its type and size.
void EmfAppendSaveDC(QByteArray& out) {
  TEmfRecordWriter w(out, EMR_SAVEDC);
}
// A negative level is stored in two's complement; for example, -1 becomes 0xFFFFFFFF.
void EmfAppendRestoreDC(QByteArray& out, qint32 relative) {
  AppendU32Record(out, EMR_RESTOREDC, quint32(relative));
}
void EmfAppendSetWorldTransform(QByteArray& out, const TEmfXForm& x) {
  TEmfRecordWriter w(out, EMR_SETWORLDTRANSFORM);
  w.XForm(x);
}
void EmfAppendModifyWorldTransform(QByteArray& out, const TEmfXForm& x, quint32 mode) {
  TEmfRecordWriter w(out, EMR_MODIFYWORLDTRANSFORM);
  w.XForm(x);
  w.U32(mode);
}
void EmfAppendSelectObject(QByteArray& out, quint32 handle) {
  AppendU32Record(out, EMR_SELECTOBJECT, handle);
}
void EmfAppendDeleteObject(QByteArray& out, quint32 handle) {
  AppendU32Record(out, EMR_DELETEOBJECT, handle);
}
void EmfAppendCreatePen(QByteArray& out, quint32 handle, const TLogPen& pen) {
  TEmfRecordWriter w(out, EMR_CREATEPEN);
  w.U32(handle);
  pen.Write(w);
}
// The 16 zero bytes sit at 12 to 28, where the validator reads the pen's bitmap fields. The pen
// then starts at 28, so its style count lands at 48, where the validator expects it.
void EmfAppendExtCreatePen(QByteArray& out, quint32 handle, const TExtLogPen& pen) {
  TEmfRecordWriter w(out, EMR_EXTCREATEPEN);
  w.U32(handle);
  w.Zeros(16);  // no brush bitmap
  pen.Write(w);
}
void EmfAppendCreateBrushIndirect(QByteArray& out, quint32 handle, const TLogBrush& brush) {
  TEmfRecordWriter w(out, EMR_CREATEBRUSHINDIRECT);
  w.U32(handle);
  brush.Write(w);
}
void EmfAppendExtCreateFontIndirectW(QByteArray& out, quint32 handle, const TLogFontW& font) {
  TEmfRecordWriter w(out, EMR_EXTCREATEFONTINDIRECTW);
  w.U32(handle);
  font.Write(w);
}
void EmfAppendRectangle(QByteArray& out, const TEmfRectL& box) {
  AppendRectRecord(out, EMR_RECTANGLE, box);
}
void EmfAppendEllipse(QByteArray& out, const TEmfRectL& box) {
  AppendRectRecord(out, EMR_ELLIPSE, box);
}
// 8 + 16 + 8 = 32 bytes, ROUNDRECT's minimum size.
void EmfAppendRoundRect(QByteArray& out, const TEmfRectL& box, TEmfSizeL corner) {
  TEmfRecordWriter w(out, EMR_ROUNDRECT);
  w.RectL(box);
  w.SizeL(corner);
}
void EmfAppendPolyline16(QByteArray& out, const QVector<TEmfPointS>& points) {
  AppendPoly16(out, EMR_POLYLINE16, points);
}
void EmfAppendPolygon16(QByteArray& out, const QVector<TEmfPointS>& points) {
  AppendPoly16(out, EMR_POLYGON16, points);
}
void EmfAppendPolyline(QByteArray& out, const QVector<TEmfPointL>& points) {
  AppendPoly32(out, EMR_POLYLINE, points);
}
void EmfAppendPolygon(QByteArray& out, const QVector<TEmfPointL>& points) {
  AppendPoly32(out, EMR_POLYGON, points);
}
// The data size sits at 8 and the data from 12, matching the validator's Array(12, size, 1).
void EmfAppendGdiComment(QByteArray& out, QByteArrayView data) {
  TEmfRecordWriter w(out, EMR_GDICOMMENT);
  w.U32(quint32(data.size()));
  w.Bytes(data);
}
TEmfRectL EmfPointBounds(const QVector<TEmfPointL>& points) {
  return BoundsOf(points);
}

// ---- Validation ------------------------------------------------------------------------------

namespace {

// Fixed part of each record type: the smallest size a well-formed record can have.
quint32 MinimumSize(quint32 type) {
  // The fixed part of each type. Types not listed need only the 8-byte type and size pair, so they
  // pass on size alone.
  switch (type) {
    case EMR_HEADER:
      return kEmfHeaderMinSize;
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
      return 28;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
      return 32;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_OFFSETCLIPRGN:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_RESIZEPALETTE:
    case EMR_FORCEUFIMAPPING:
    case EMR_SETTEXTJUSTIFICATION:
    case EMR_EXTESCAPE:
    case EMR_DRAWESCAPE:
    case EMR_EXTSELECTCLIPRGN:
      return 16;
    case EMR_EOF:
    case EMR_SETPIXELV:
    case EMR_EXTFLOODFILL:
    case EMR_SETPALETTEENTRIES:
    case EMR_NAMEDESCAPE:
    case EMR_SETICMPROFILEA:
    case EMR_SETICMPROFILEW:
      return 20;
    case EMR_SETMAPPERFLAGS:
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETARCDIRECTION:
    case EMR_SETMITERLIMIT:
    case EMR_GDICOMMENT:
    case EMR_SETICMMODE:
    case EMR_CREATECOLORSPACE:
    case EMR_SETCOLORSPACE:
    case EMR_DELETECOLORSPACE:
    case EMR_GLSRECORD:
    case EMR_SETLAYOUT:
    case EMR_SETLINKEDUFIS:
    case EMR_CREATECOLORSPACEW:
      return 12;
    case EMR_SETCOLORADJUSTMENT:
      return 32;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_COLORCORRECTPALETTE:
    case EMR_COLORMATCHTOTARGETW:
      return 24;
    case EMR_SETWORLDTRANSFORM:
    case EMR_ROUNDRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_FILLRGN:
      return 32;
    case EMR_MODIFYWORLDTRANSFORM:
    case EMR_GRADIENTFILL:
      return 36;
    case EMR_CREATEPEN:
    case EMR_ANGLEARC:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
    case EMR_GLSBOUNDEDRECORD:
      return 28;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO:
    case EMR_FRAMERGN:
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW:
      return 40;
    case EMR_CREATEPALETTE:
      return 16;
    case EMR_PIXELFORMAT:
      return 48;
    case EMR_BITBLT:
      return TEmrBitBlt::kBitBltFixedSize;
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
      return TEmrBitBlt::kStretchBltFixedSize;
    case EMR_MASKBLT:
      return 128;
    case EMR_PLGBLT:
      return 140;
    case EMR_SETDIBITSTODEVICE:
      return 76;
    case EMR_STRETCHDIBITS:
      return TEmrStretchDIBits::kFixedSize;
    case EMR_EXTCREATEFONTINDIRECTW:
      return 12 + TLogFontW::kSize;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      return TEmrExtTextOut::kFixedSize;
    case EMR_EXTCREATEPEN:
      return 28 + TExtLogPen::kFixedSize;
    case EMR_SMALLTEXTOUT:
      return 36;
    default:
      return 8;
  }
}

// Checks one record against its type: the fixed size first, then that every counted array, bitmap
// part and text lies inside the record, and that object indexes fit the header's handle count. All
// reads go through R, so a field outside the record fails too.
class TValidator {
 public:
  TValidator(const TEmfRecordView& r, quint32 handles) : R(r), FHandles(handles) {}

  void Check() {
    const quint32 type = R.Type();
    // Checked before the switch so a short record is reported with its expected size rather than
    // as a field read outside it.
    if (R.Size() < MinimumSize(type))
      R.Fail(QStringLiteral("size %1 is below the %2 bytes of its fixed part")
                 .arg(R.Size())
                 .arg(MinimumSize(type)));
    switch (type) {
      case EMR_POLYBEZIER:
      case EMR_POLYGON:
      case EMR_POLYLINE:
      case EMR_POLYBEZIERTO:
      case EMR_POLYLINETO:
        // The count sits at 24 and the points from 28, at 8 bytes each for 32-bit points.
        Array(28, R.U32(24), 8, "point count");
        break;
      case EMR_POLYBEZIER16:
      case EMR_POLYGON16:
      case EMR_POLYLINE16:
      case EMR_POLYBEZIERTO16:
      case EMR_POLYLINETO16:
        Array(28, R.U32(24), 4, "point count");
        break;
      case EMR_POLYDRAW:
        // POLYDRAW carries one point and one type byte per entry: 8 + 1 bytes, or 4 + 1 for the
        // 16-bit form.
        Array(28, R.U32(24), 9, "point count");
        break;
      case EMR_POLYDRAW16:
        Array(28, R.U32(24), 5, "point count");
        break;
      case EMR_POLYPOLYLINE:
      case EMR_POLYPOLYGON:
        PolyPoly(8);
        break;
      case EMR_POLYPOLYLINE16:
      case EMR_POLYPOLYGON16:
        PolyPoly(4);
        break;
      // Palette entries must start after the fixed part and end before the record's last four
      // bytes. With no entries, the offset is not checked.
      case EMR_EOF: {
        const quint32 n = R.U32(8), off = R.U32(12);
        if (n) {
          if (off < 16)
            R.Fail(QStringLiteral("palette offset %1 overlaps the fixed part").arg(off));
          Within(off, qint64(n) * 4, R.Size() - 4, "palette entries");
        }
        break;
      }
      case EMR_CREATEPALETTE:
        // The entry count is the 16-bit field at 14, and 4-byte entries start at 16.
        Array(16, R.U16(14), 4, "palette entry count");
        break;
      case EMR_SETPALETTEENTRIES:
        Handle(8, false);
        Array(20, R.U32(16), 4, "palette entry count");
        break;
      case EMR_SELECTOBJECT:
      case EMR_DELETEOBJECT:
      case EMR_SELECTPALETTE:
      case EMR_SETCOLORSPACE:
      case EMR_DELETECOLORSPACE:
      case EMR_RESIZEPALETTE:
      case EMR_COLORCORRECTPALETTE:
        Handle(8, false);
        break;
      case EMR_CREATEPEN:
      case EMR_CREATEBRUSHINDIRECT:
      case EMR_EXTCREATEFONTINDIRECTW:
      case EMR_CREATECOLORSPACE:
      case EMR_CREATECOLORSPACEW:
        Handle(8, true);
        break;
      case EMR_CREATEMONOBRUSH:
      case EMR_CREATEDIBPATTERNBRUSHPT:
        Handle(8, true);
        Bitmap(16, "brush bitmap");
        break;
      case EMR_EXTCREATEPEN:
        Handle(8, true);
        Bitmap(12, "pen bitmap");
        Array(52, R.U32(48), 4, "style entry count");
        break;
      case EMR_GDICOMMENT:
        Array(12, R.U32(8), 1, "comment size");
        break;
      case EMR_GLSRECORD:
        Array(12, R.U32(8), 1, "data size");
        break;
      case EMR_GLSBOUNDEDRECORD:
        Array(28, R.U32(24), 1, "data size");
        break;
      case EMR_DRAWESCAPE:
      case EMR_EXTESCAPE:
        Array(16, R.U32(12), 1, "data size");
        break;
      case EMR_NAMEDESCAPE:
        // Two sizes are added in 64 bits, so their sum cannot wrap before it is compared with the
        // record size.
        Array(20, qint64(R.U32(12)) + R.U32(16), 1, "data size");
        break;
      case EMR_SETICMPROFILEA:
      case EMR_SETICMPROFILEW:
        Array(20, qint64(R.U32(12)) + R.U32(16), 1, "profile size");
        break;
      case EMR_COLORMATCHTOTARGETW:
        Array(24, qint64(R.U32(16)) + R.U32(20), 1, "profile size");
        break;
      case EMR_SETLINKEDUFIS:
        Array(12, R.U32(8), 8, "font identifier count");
        break;
      case EMR_FILLRGN:
        Array(32, R.U32(24), 1, "region size");
        Handle(28, false);
        break;
      case EMR_FRAMERGN:
        Array(40, R.U32(24), 1, "region size");
        Handle(28, false);
        break;
      case EMR_INVERTRGN:
      case EMR_PAINTRGN:
        Array(28, R.U32(24), 1, "region size");
        break;
      case EMR_EXTSELECTCLIPRGN:
        Array(16, R.U32(8), 1, "region size");
        break;
      case EMR_GRADIENTFILL: {
        // Vertices are 16 bytes each from 36, with the shapes right behind them. Mode 2 uses 12
        // bytes per shape, any other mode 8.
        const qint64 vertices = R.U32(24), shapes = R.U32(28);
        const qint64 each = R.U32(32) == 2 ? 12 : 8;  // triangles take three indexes
        Array(36, vertices, 16, "vertex count");
        Array(36 + vertices * 16, shapes, each, "shape count");
        break;
      }
      case EMR_BITBLT:
      case EMR_STRETCHBLT:
      case EMR_ALPHABLEND:
      case EMR_TRANSPARENTBLT:
        Bitmap(84, "source bitmap");
        break;
      case EMR_MASKBLT:
        Bitmap(84, "source bitmap");
        Bitmap(112, "mask bitmap");
        break;
      case EMR_PLGBLT:
        Bitmap(96, "source bitmap");
        Bitmap(124, "mask bitmap");
        break;
      case EMR_SETDIBITSTODEVICE:
      case EMR_STRETCHDIBITS:
        Bitmap(48, "bitmap");
        break;
      case EMR_EXTTEXTOUTA:
      case EMR_EXTTEXTOUTW:
        Text(36, R.Type() == EMR_EXTTEXTOUTA);
        break;
      case EMR_POLYTEXTOUTA:
      case EMR_POLYTEXTOUTW: {
        const quint32 n = R.U32(36);
        // The 40-byte text headers are bounded first, so the loop only reads headers inside the
        // record.
        Array(40, n, 40, "string count");
        for (quint32 i = 0; i < n; ++i) Text(40 + 40 * qint64(i), R.Type() == EMR_POLYTEXTOUTA);
        break;
      }
      case EMR_SMALLTEXTOUT: {
        const quint32 options = R.U32(20);
        const qint64 at = TEmrSmallTextOut::TextOffset(options);
        // The count is in characters; the bytes per character depend on ETO_SMALL_CHARS, as in
        // TEmrSmallTextOut.
        Array(at, R.U32(16), (options & ETO_SMALL_CHARS) ? 1 : 2, "character count");
        break;
      }
      default:
        break;
    }
  }

 private:
  // `count` items of `each` bytes from `offset` must lie inside the record.
  void Array(qint64 offset, qint64 count, qint64 each, const char* what) {
    // Counts are at most 32-bit and items at most 40 bytes, so the product fits in qint64.
    Within(offset, count * each, R.Size(), what);
  }
  void Within(qint64 offset, qint64 length, qint64 end, const char* what) {
    // Comparing the length with end − offset avoids adding offset and length, which could
    // overflow.
    if (offset < 0 || length < 0 || offset > end || length > end - offset)
      R.Fail(QStringLiteral("%1 reaches past the end of the record (%2 bytes at offset %3, "
                            "record size %4)")
                 .arg(QLatin1String(what))
                 .arg(length)
                 .arg(offset)
                 .arg(R.Size()));
  }
  // offBmi, cbBmi, offBits, cbBits at `at`.
  void Bitmap(qint64 at, const char* what) {
    // A part of size zero is not located. A non-empty header must have at least 12 bytes.
    const quint32 offBmi = R.U32(at), cbBmi = R.U32(at + 4);
    const quint32 offBits = R.U32(at + 8), cbBits = R.U32(at + 12);
    if (cbBmi) {
      if (cbBmi < 12)
        R.Fail(QStringLiteral("%1 header of %2 bytes is too small")
                   .arg(QLatin1String(what))
                   .arg(cbBmi));
      Within(offBmi, cbBmi, R.Size(), what);
    }
    if (cbBits) Within(offBits, cbBits, R.Size(), what);
  }
  // An EmrText at `at`: reference, count, offString, options, rectangle, offDx.
  void Text(qint64 at, bool narrow) {
    // A text with no characters has its offsets ignored, as TEmrExtTextOut::Read does. Narrow text
    // takes 1 byte per character; advances take 4 bytes each, or 8 with ETO_PDY.
    const quint32 chars = R.U32(at + 8), offString = R.U32(at + 12);
    const quint32 options = R.U32(at + 16), offDx = R.U32(at + 36);
    if (chars == 0) return;
    Within(offString, qint64(chars) * (narrow ? 1 : 2), R.Size(), "text");
    if (offDx) Within(offDx, qint64(chars) * ((options & ETO_PDY) ? 8 : 4), R.Size(), "advances");
  }
  void PolyPoly(qint64 pointSize) {
    // Per-polygon counts start at 32, with the points after them. The loop only runs after Array
    // has bounded those counts. For example, counts 3 and 2 with a total of 5 pass; a total of 6
    // fails.
    const qint64 polys = R.U32(24), points = R.U32(28);
    Array(32, polys, 4, "polygon count");
    Array(32 + polys * 4, points, pointSize, "point count");
    qint64 sum = 0;
    for (qint64 i = 0; i < polys; ++i) sum += R.U32(32 + 4 * i);
    if (sum != points)
      R.Fail(QStringLiteral("polygon point counts add up to %1, not %2").arg(sum).arg(points));
  }
  // An object index: created objects need a table entry (1 .. handles - 1); selected or deleted
  // ones may also name a stock object.
  void Handle(qint64 at, bool creation) {
    // With 4 handles, the valid table indexes are 1 to 3; 0 is never valid. The stock bit is
    // accepted only for selection, deletion and similar uses, never for creation.
    const quint32 index = R.U32(at);
    if (!creation && (index & ENHMETA_STOCK_OBJECT)) return;
    if (index == 0 || index >= FHandles)
      R.Fail(QStringLiteral("object index %1 is outside the handle table of %2 entries")
                 .arg(index)
                 .arg(FHandles));
  }

  const TEmfRecordView& R;
  quint32 FHandles;
};

// A fault of the file as a whole, or of the record at `at` (numbered `index`, of `type`)
// whose own size is wrong.
[[noreturn]] void FailFile(const QString& problem, qint64 at = -1, qint64 index = -1,
                           qint64 type = -1) {
  // The offset, index and type stay -1 when the fault belongs to the file as a whole.
  throw EMetafileError(QStringLiteral("Invalid metafile: %1").arg(problem), {.Offset = at}, index,
                       type);
}

}  // namespace

// Checks the overall size, the header record, the description and pixel-format ranges, and the
// declared byte count. It then checks each record's framing and content, that nothing follows EOF,
// and that the record count matches.
TEmfHeader ValidateEmf(QByteArrayView data) {
  if (data.size() > kEmfMaxBytes)
    FailFile(QStringLiteral("%1 bytes exceed the limit of %2").arg(data.size()).arg(kEmfMaxBytes));
  if (data.size() < kEmfHeaderMinSize)
    FailFile(QStringLiteral("%1 bytes are too few for a header").arg(data.size()));
  if (EmfU32(data.data()) != EMR_HEADER)
    FailFile(QStringLiteral("the first record is no header"), 0, 0, EmfU32(data.data()));
  const quint32 headerSize = EmfU32(data.data() + 4);
  // The header size must cover the fixed part, be a multiple of 4, and fit in the data before any
  // header view is made.
  if (headerSize < quint32(kEmfHeaderMinSize) || headerSize % 4 || headerSize > data.size())
    FailFile(QStringLiteral("header size %1 is invalid").arg(headerSize), 0, 0, EMR_HEADER);
  const TEmfRecordView headerView(data.first(headerSize), 0, 0);
  if (headerView.U32(40) != kEmfSignature)
    FailFile(QStringLiteral("the signature is not \" EMF\""), 0, 0, EMR_HEADER);
  // The description is bounded here so that TEmfHeader::Read can read it, and so that it cannot
  // start inside the fixed part.
  if (headerView.U32(60) > 0) {
    const quint32 chars = headerView.U32(60), off = headerView.U32(64);
    if (off < quint32(kEmfHeaderMinSize) || qint64(off) + qint64(chars) * 2 > headerSize)
      headerView.Fail(QStringLiteral("the description (%1 characters at offset %2) lies outside "
                                     "the header")
                          .arg(chars)
                          .arg(off));
  }
  const TEmfHeader header = TEmfHeader::Read(headerView);
  if (header.PixelFormatSize &&
      (header.PixelFormatOffset < quint32(kEmfHeaderMinSize) ||
       qint64(header.PixelFormatOffset) + header.PixelFormatSize > headerSize))
    headerView.Fail(QStringLiteral("the pixel format lies outside the header"));
  // The declared byte count must equal the data length exactly.
  if (header.Bytes != quint64(data.size()))
    FailFile(QStringLiteral("the header gives %1 bytes, the data holds %2")
                 .arg(header.Bytes)
                 .arg(data.size()));
  if (header.Records > kEmfMaxRecords)
    FailFile(QStringLiteral("%1 records exceed the limit of %2")
                 .arg(header.Records)
                 .arg(kEmfMaxRecords));

  // The header is record 0, so the loop starts counting at 1.
  qint64 pos = headerSize;
  quint32 index = 1;
  quint32 lastType = EMR_HEADER;
  while (pos < data.size()) {
    // Stops at the limit before reading more records, whatever count the header declares.
    if (index >= kEmfMaxRecords)
      FailFile(QStringLiteral("more than %1 records").arg(kEmfMaxRecords));
    if (data.size() - pos < 8)
      FailFile(QStringLiteral("record %1 is truncated: %2 bytes left at offset %3")
                   .arg(index)
                   .arg(data.size() - pos)
                   .arg(pos),
               pos, index);
    const quint32 type = EmfU32(data.data() + pos), size = EmfU32(data.data() + pos + 4);
    // Comparing the size with the remaining bytes avoids an overflowing pos + size.
    if (size < 8 || size % 4 || size > data.size() - pos)
      FailFile(QStringLiteral("record %1 (%2) at offset %3 has size %4, %5")
                   .arg(index)
                   .arg(QString::fromLatin1(EmfRecordName(type)))
                   .arg(pos)
                   .arg(size)
                   .arg(size < 8   ? QStringLiteral("below 8")
                        : size % 4 ? QStringLiteral("not a multiple of 4")
                                   : QStringLiteral("past the end of the data")),
               pos, index, type);
    const TEmfRecordView r(data.sliced(pos, size), int(index), pos);
    // A record after EOF and a second header are rejected before the per-type checks run.
    if (lastType == EMR_EOF) r.Fail(QStringLiteral("a record follows the end-of-file record"));
    if (type == EMR_HEADER) r.Fail(QStringLiteral("a second header"));
    TValidator(r, header.Handles).Check();
    lastType = type;
    pos += size;
    ++index;
  }
  if (lastType != EMR_EOF) FailFile(QStringLiteral("the end-of-file record is missing"));
  // After the loop, index counts the header plus every record, which is the total the header must
  // declare.
  if (header.Records != index)
    FailFile(QStringLiteral("the header gives %1 records, the data holds %2")
                 .arg(header.Records)
                 .arg(index));
  return header;
}

}  // namespace lxr
