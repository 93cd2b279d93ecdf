#pragma once

// The enhanced-metafile binary format: record numbers, little-endian reading and writing, the
// structures we read and write field by field (never by copying padded structs), record
// builders for everything the recorder writes, and the validation every reader relies on.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QSysInfo>
#include <QVector>
#include <QtEndian>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"
#include "platform/graphics/text_align.h"

namespace lxr {

// Raised on bytes that are not a well-formed enhanced (or Windows) metafile: "Invalid
// metafile: ...". Offset() is the byte where the faulty record (or the fault) begins;
// RecordIndex() counts records from 0 (the header) and with RecordType() is -1 when the fault
// lies in no one record (a size, a count).
class LXR_EXPORT EMetafileError : public EInvalidGraphic {
 public:
  explicit EMetafileError(QString message, TErrorPlace place = {}, qint64 recordIndex = -1,
                          qint64 recordType = -1)
      : EInvalidGraphic(std::move(message), std::move(place)),
        FRecordIndex(recordIndex),
        FRecordType(recordType) {}
  qint64 RecordIndex() const { return FRecordIndex; }
  qint64 RecordType() const { return FRecordType; }

 private:
  qint64 FRecordIndex;
  qint64 FRecordType;
};

// Record types, numbered as the file format numbers them.
enum : quint32 {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPPERFLAGS = 16,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETCOLORADJUSTMENT = 23,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_SETPALETTEENTRIES = 50,
  EMR_RESIZEPALETTE = 51,
  EMR_REALIZEPALETTE = 52,
  EMR_EXTFLOODFILL = 53,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_FLATTENPATH = 65,
  EMR_WIDENPATH = 66,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_RESERVED_69 = 69,
  EMR_GDICOMMENT = 70,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_MASKBLT = 78,
  EMR_PLGBLT = 79,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_POLYTEXTOUTA = 96,
  EMR_POLYTEXTOUTW = 97,
  EMR_SETICMMODE = 98,
  EMR_CREATECOLORSPACE = 99,
  EMR_SETCOLORSPACE = 100,
  EMR_DELETECOLORSPACE = 101,
  EMR_GLSRECORD = 102,
  EMR_GLSBOUNDEDRECORD = 103,
  EMR_PIXELFORMAT = 104,
  EMR_DRAWESCAPE = 105,
  EMR_EXTESCAPE = 106,
  EMR_RESERVED_107 = 107,
  EMR_SMALLTEXTOUT = 108,
  EMR_FORCEUFIMAPPING = 109,
  EMR_NAMEDESCAPE = 110,
  EMR_COLORCORRECTPALETTE = 111,
  EMR_SETICMPROFILEA = 112,
  EMR_SETICMPROFILEW = 113,
  EMR_ALPHABLEND = 114,
  EMR_SETLAYOUT = 115,
  EMR_TRANSPARENTBLT = 116,
  EMR_RESERVED_117 = 117,
  EMR_GRADIENTFILL = 118,
  EMR_SETLINKEDUFIS = 119,
  EMR_SETTEXTJUSTIFICATION = 120,
  EMR_COLORMATCHTOTARGETW = 121,
  EMR_CREATECOLORSPACEW = 122,
};
constexpr quint32 kEmrMaxType = 122;

// "EMR_LINETO" for 54; "EMR_UNKNOWN" outside 1..122.
LXR_EXPORT const char* EmfRecordName(quint32 type);

constexpr quint32 kEmfSignature = 0x464D4520;  // " EMF"
constexpr quint32 kEmfVersion = 0x10000;
constexpr int kEmfHeaderMinSize = 88;
constexpr int kEmfHeaderExt1Size = 100;    // + pixel format and OpenGL fields
constexpr int kEmfHeaderExt2Size = 108;    // + device size in micrometres
constexpr int kEmfHeaderBytesOffset = 48;  // nBytes: the size of the whole metafile

// Limits against hostile counts: a metafile beyond them is refused before anything large is
// allocated.
constexpr qint64 kEmfMaxBytes = qint64(512) * 1024 * 1024;
constexpr quint32 kEmfMaxRecords = 16 * 1024 * 1024;
constexpr quint32 kEmfMaxHandles = 65535;

// Stock objects: the high bit marks an index that names one of them instead of a table entry.
enum : quint32 {
  ENHMETA_STOCK_OBJECT = 0x80000000,
  WHITE_BRUSH = 0x80000000,
  LTGRAY_BRUSH = 0x80000001,
  GRAY_BRUSH = 0x80000002,
  DKGRAY_BRUSH = 0x80000003,
  BLACK_BRUSH = 0x80000004,
  NULL_BRUSH = 0x80000005,
  WHITE_PEN = 0x80000006,
  BLACK_PEN = 0x80000007,
  NULL_PEN = 0x80000008,
  OEM_FIXED_FONT = 0x8000000A,
  ANSI_FIXED_FONT = 0x8000000B,
  ANSI_VAR_FONT = 0x8000000C,
  SYSTEM_FONT = 0x8000000D,
  DEVICE_DEFAULT_FONT = 0x8000000E,
  DEFAULT_PALETTE = 0x8000000F,
  SYSTEM_FIXED_FONT = 0x80000010,
  DEFAULT_GUI_FONT = 0x80000011,
  DC_BRUSH = 0x80000012,
  DC_PEN = 0x80000013,
};

// Values of the mode records.
enum : quint32 { TRANSPARENT = 1, OPAQUE = 2 };
enum : quint32 {
  MM_TEXT = 1,
  MM_LOMETRIC = 2,
  MM_HIMETRIC = 3,
  MM_LOENGLISH = 4,
  MM_HIENGLISH = 5,
  MM_TWIPS = 6,
  MM_ISOTROPIC = 7,
  MM_ANISOTROPIC = 8
};
// ExtTextOut options.
enum : quint32 {
  ETO_OPAQUE = 0x2,
  ETO_CLIPPED = 0x4,
  ETO_GLYPH_INDEX = 0x10,
  ETO_RTLREADING = 0x80,
  ETO_NO_RECT = 0x100,
  ETO_SMALL_CHARS = 0x200,
  ETO_IGNORELANGUAGE = 0x1000,
  ETO_PDY = 0x2000
};
enum : quint32 { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };
// Pen styles (low bits) and the geometric flag of extended pens.
enum : quint32 {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
  PS_USERSTYLE = 7,
  PS_ALTERNATE = 8,
  PS_STYLE_MASK = 0xF,
  PS_ENDCAP_FLAT = 0x200,
  PS_JOIN_MITER = 0x2000,
  PS_GEOMETRIC = 0x10000
};
enum : quint32 {
  BS_SOLID = 0,
  BS_NULL = 1,
  BS_HATCHED = 2,
  BS_PATTERN = 3,
  BS_DIBPATTERN = 5,
  BS_DIBPATTERNPT = 6
};
enum : quint32 {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5
};
enum : quint32 { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
enum : quint32 { BI_RGB = 0, BI_BITFIELDS = 3 };
enum : quint32 {
  SRCCOPY = 0x00CC0020,
  PATCOPY = 0x00F00021,
  BLACKNESS = 0x42,
  WHITENESS = 0xFF0062
};
enum : quint32 { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };
constexpr quint32 FW_NORMAL = 400;
constexpr quint32 FW_BOLD = 700;

struct LXR_EXPORT TEmfPointL {
  qint32 x = 0, y = 0;
  bool operator==(const TEmfPointL&) const = default;
};
struct LXR_EXPORT TEmfPointS {
  qint16 x = 0, y = 0;
  bool operator==(const TEmfPointS&) const = default;
};
struct LXR_EXPORT TEmfSizeL {
  qint32 cx = 0, cy = 0;
  bool operator==(const TEmfSizeL&) const = default;
};
// Bounds in the format are inclusive on every side; other rectangles (boxes of shapes) are
// given as the drawing call received them.
struct LXR_EXPORT TEmfRectL {
  qint32 left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const TEmfRectL&) const = default;
};
struct LXR_EXPORT TEmfXForm {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  bool operator==(const TEmfXForm&) const = default;
};

// ---- Little-endian access ----------------------------------------------------------------

// Unchecked reads at a byte pointer; callers have checked the range.
inline quint16 EmfU16(const char* p) {
  return qFromLittleEndian<quint16>(p);
}
inline qint16 EmfI16(const char* p) {
  return qFromLittleEndian<qint16>(p);
}
inline quint32 EmfU32(const char* p) {
  return qFromLittleEndian<quint32>(p);
}
inline qint32 EmfI32(const char* p) {
  return qFromLittleEndian<qint32>(p);
}

// A view of one record's bytes. Every accessor checks its range against the record and raises
// EMetafileError past it, so a reader that trusts a count it did not validate still stays inside.
class LXR_EXPORT TEmfRecordView {
 public:
  TEmfRecordView() = default;
  // `at` is where the record begins in the metafile, for errors; -1 when not known.
  TEmfRecordView(QByteArrayView bytes, int index, qint64 at = -1)
      : FBytes(bytes), FIndex(index), FAt(at) {}

  quint32 Type() const { return FBytes.size() >= 4 ? EmfU32(FBytes.data()) : 0; }
  quint32 Size() const { return quint32(FBytes.size()); }
  int Index() const { return FIndex; }
  QByteArrayView Bytes() const { return FBytes; }

  bool Has(qint64 offset, qint64 length) const {
    return offset >= 0 && length >= 0 && offset <= FBytes.size() &&
           length <= FBytes.size() - offset;
  }
  void Require(qint64 offset, qint64 length) const;
  quint8 U8(qint64 offset) const;
  quint16 U16(qint64 offset) const;
  qint16 I16(qint64 offset) const;
  quint32 U32(qint64 offset) const;
  qint32 I32(qint64 offset) const;
  float F32(qint64 offset) const;
  TEmfPointL PointL(qint64 offset) const { return {I32(offset), I32(offset + 4)}; }
  TEmfSizeL SizeL(qint64 offset) const { return {I32(offset), I32(offset + 4)}; }
  TEmfRectL RectL(qint64 offset) const {
    return {I32(offset), I32(offset + 4), I32(offset + 8), I32(offset + 12)};
  }
  TEmfXForm XForm(qint64 offset) const;
  QByteArrayView Slice(qint64 offset, qint64 length) const;
  // `count` UTF-16 units at `offset`.
  QString Utf16(qint64 offset, qint64 count) const;

  [[noreturn]] void Fail(const QString& problem) const;

 private:
  QByteArrayView FBytes;
  int FIndex = -1;
  qint64 FAt = -1;
};

// Appends little-endian values to a byte buffer.
class LXR_EXPORT TEmfWriter {
 public:
  explicit TEmfWriter(QByteArray& out) : FOut(out) {}
  TEmfWriter(const TEmfWriter&) = delete;
  TEmfWriter& operator=(const TEmfWriter&) = delete;
  void U8(quint8 v) { Put(&v, 1); }
  void U16(quint16 v) {
    v = qToLittleEndian(v);
    Put(&v, 2);
  }
  void I16(qint16 v) { U16(quint16(v)); }
  void U32(quint32 v) {
    v = qToLittleEndian(v);
    Put(&v, 4);
  }
  void I32(qint32 v) { U32(quint32(v)); }
  void F32(float v) { U32(std::bit_cast<quint32>(v)); }
  void PointL(TEmfPointL p) {
    I32(p.x);
    I32(p.y);
  }
  void SizeL(TEmfSizeL s) {
    I32(s.cx);
    I32(s.cy);
  }
  void RectL(const TEmfRectL& r) {
    I32(r.left);
    I32(r.top);
    I32(r.right);
    I32(r.bottom);
  }
  void XForm(const TEmfXForm& x);
  void Bytes(QByteArrayView b) { Put(b.data(), b.size()); }
  void Utf16(const QString& text);
  void Zeros(qint64 count) { std::memset(Grow(qsizetype(count)), 0, size_t(count)); }
  void Pad4() { Zeros((4 - Position() % 4) % 4); }
  qint64 Position() const { return FAhead ? FSize : FOut.size(); }
  void PatchU32(qint64 position, quint32 v);

 protected:
  // A writer that grows the array ahead in larger steps, so that writing a field costs a
  // copy and no call into the array; Flush gives the room not written back. Until then the
  // array is longer than what was written, and only this writer may touch it.
  struct TAhead {};
  TEmfWriter(QByteArray& out, TAhead)
      : FOut(out), FAhead(true), FSize(out.size()), FCapacity(out.size()) {}
  void Flush() {
    if (FAhead && FOut.size() != FSize) FOut.resize(FSize);
    FCapacity = FSize;
  }

 private:
  // Room for n more bytes at the end. The array grows geometrically, so writing a page costs
  // a few reallocations, not one per field.
  char* Grow(qsizetype n) {
    if (FAhead) {
      if (FSize + n > FCapacity) GrowAhead(n);
      char* at = FData + FSize;
      FSize += n;
      return at;
    }
    const qsizetype at = FOut.size();
    FOut.resize(at + n);
    return FOut.data() + at;
  }
  void GrowAhead(qsizetype n);
  // An empty view may have no data pointer at all, which memcpy must not be given.
  void Put(const void* bytes, qsizetype n) {
    if (n > 0) std::memcpy(Grow(n), bytes, size_t(n));
  }

  QByteArray& FOut;
  bool FAhead = false;
  qsizetype FSize = 0, FCapacity = 0;  // ahead: bytes written, bytes the array holds
  char* FData = nullptr;               // ahead: the array's bytes
};

// Writes one record: the type and a size placeholder now, the padding to a multiple of four and
// the true size at Finish().
class LXR_EXPORT TEmfRecordWriter : public TEmfWriter {
 public:
  // Nothing else may touch `out` until the record is finished.
  TEmfRecordWriter(QByteArray& out, quint32 type);
  ~TEmfRecordWriter() { Finish(); }
  void Finish();
  // Offset of the next byte from the start of the record.
  quint32 Offset() const { return quint32(Position() - FStart); }

 private:
  qint64 FStart;
  bool FDone = false;
};

// ---- Structures -----------------------------------------------------------------------------

// The logical font of font-creation records: 92 bytes, face name in 32 UTF-16 units.
struct LXR_EXPORT TLogFontW {
  static constexpr int kSize = 92;
  qint32 Height = 0;
  qint32 Width = 0;
  qint32 Escapement = 0;
  qint32 Orientation = 0;
  qint32 Weight = 0;
  quint8 Italic = 0;
  quint8 Underline = 0;
  quint8 StrikeOut = 0;
  quint8 CharSet = 0;
  quint8 OutPrecision = 0;
  quint8 ClipPrecision = 0;
  quint8 Quality = 0;
  quint8 PitchAndFamily = 0;
  std::array<char16_t, 32> FaceName{};

  // The face name up to its terminating zero; setting keeps at most 31 units and a zero.
  QString FaceNameString() const;
  void SetFaceName(const QString& name);

  void Write(TEmfWriter& w) const;
  QByteArray Bytes() const;
  static TLogFontW Read(const TEmfRecordView& r, qint64 offset);
  bool operator==(const TLogFontW&) const = default;
};

struct LXR_EXPORT TLogPen {
  static constexpr int kSize = 16;
  quint32 Style = PS_SOLID;
  TEmfPointL Width;  // only x is used
  TColor Color = 0;
  void Write(TEmfWriter& w) const;
  static TLogPen Read(const TEmfRecordView& r, qint64 offset);
  bool operator==(const TLogPen&) const = default;
};

// The extended pen of EMR_EXTCREATEPEN (without a brush bitmap).
struct LXR_EXPORT TExtLogPen {
  static constexpr int kFixedSize = 24;
  quint32 PenStyle = PS_GEOMETRIC | PS_SOLID;
  quint32 Width = 1;
  quint32 BrushStyle = BS_SOLID;
  TColor Color = 0;
  quint32 BrushHatch = 0;
  QVector<quint32> StyleEntries;
  void Write(TEmfWriter& w) const;
  static TExtLogPen Read(const TEmfRecordView& r, qint64 offset);
  bool operator==(const TExtLogPen&) const = default;
};

struct LXR_EXPORT TLogBrush {
  static constexpr int kSize = 12;
  quint32 Style = BS_SOLID;
  TColor Color = 0;
  quint32 Hatch = 0;
  void Write(TEmfWriter& w) const;
  static TLogBrush Read(const TEmfRecordView& r, qint64 offset);
  bool operator==(const TLogBrush&) const = default;
};

struct LXR_EXPORT TBitmapInfoHeader {
  static constexpr int kSize = 40;
  quint32 HeaderSize = kSize;
  qint32 Width = 0;
  qint32 Height = 0;  // positive: rows bottom-up
  quint16 Planes = 1;
  quint16 BitCount = 24;
  quint32 Compression = BI_RGB;
  quint32 SizeImage = 0;
  qint32 XPelsPerMeter = 3780;  // 96 per inch
  qint32 YPelsPerMeter = 3780;
  quint32 ClrUsed = 0;
  quint32 ClrImportant = 0;
  void Write(TEmfWriter& w) const;
  static TBitmapInfoHeader Read(const TEmfRecordView& r, qint64 offset);
  // Bytes of one row of pixels, padded to four bytes; 0 when the numbers make no sense.
  qint64 StrideBytes() const;
  // Bytes of all rows of an uncompressed bitmap (what a decoder must find in the bits before
  // reading them); 0 when the numbers make no sense.
  qint64 ImageBytes() const;
};

// A device-independent bitmap as block-transfer records carry it: the info block (header and
// colour table) and the pixel bits.
struct LXR_EXPORT TEmfDib {
  QByteArray Info;
  QByteArray Bits;
  bool IsEmpty() const { return Info.isEmpty(); }
  // The pixels, for uncompressed 1, 4, 8, 16, 24 and 32-bit bitmaps (16 and 32 also with
  // BI_BITFIELDS masks) whose colour table and rows are all there; a null image for anything
  // else, including pictures of more than kMaxPixels. Palette-index colour tables
  // (DIB_PAL_COLORS) have no palette to index here and give a null image.
  QImage ToImage(quint32 usage = DIB_RGB_COLORS) const;
  static constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;
  // A 24-bit bottom-up bitmap from rows of BGR pixels given top-down (width * 3 bytes each).
  static TEmfDib FromBgrRows(int width, int height, const QByteArray& topDownBgr);
};

// The header record. On reading, every field is taken as it stands; the description is decoded
// from its UTF-16 units. On writing (Build), the extension fields are always present (108 bytes),
// followed by the description.
struct LXR_EXPORT TEmfHeader {
  TEmfRectL Bounds;  // device pixels, inclusive
  TEmfRectL Frame;   // 0.01 mm, as the metafile defines its picture
  quint32 Signature = kEmfSignature;
  quint32 Version = kEmfVersion;
  quint32 Bytes = 0;
  quint32 Records = 0;
  quint16 Handles = 1;
  quint16 Reserved = 0;
  quint32 DescriptionChars = 0;
  quint32 DescriptionOffset = 0;
  quint32 PalEntries = 0;
  TEmfSizeL Device;       // reference device in pixels
  TEmfSizeL Millimeters;  // reference device in millimetres
  quint32 PixelFormatSize = 0;
  quint32 PixelFormatOffset = 0;
  quint32 OpenGL = 0;
  TEmfSizeL Micrometers;
  bool HasExt1 = false;  // on reading: the extension fields were present
  bool HasExt2 = false;
  QString Description;  // the UTF-16 units, zeros included

  static TEmfHeader Read(const TEmfRecordView& r);
  // The whole header record; DescriptionChars/Offset are computed from Description.
  QByteArray Build() const;

  // The description holds "creator\0title\0\0"; these split and join it.
  QString CreatedBy() const;
  QString Title() const;
  static QString MakeDescription(const QString& createdBy, const QString& title);
};

// Text of EMR_EXTTEXTOUTW / EMR_EXTTEXTOUTA. The fixed part is 76 bytes (the text's rectangle is
// always present, as writers write it); the string and the advances follow at their offsets.
struct LXR_EXPORT TEmrExtTextOut {
  static constexpr int kFixedSize = 76;
  static constexpr int kOffReference = 36;
  static constexpr int kOffChars = 44;
  static constexpr int kOffString = 48;
  static constexpr int kOffOptions = 52;
  static constexpr int kOffRect = 56;
  static constexpr int kOffDx = 72;
  TEmfRectL Bounds;
  quint32 GraphicsMode = GM_COMPATIBLE;
  float ExScale = 0;
  float EyScale = 0;
  TEmfPointL Reference;
  quint32 Options = 0;
  TEmfRectL Rect;
  QString Text;
  QVector<qint32> Dx;  // one advance per character (two with ETO_PDY), or empty

  // Appends an EMR_EXTTEXTOUTW record.
  void AppendW(QByteArray& out) const;
  // The same with the advances given here in place of Dx (empty, or one a character).
  void AppendW(QByteArray& out, std::span<const qint32> dx) const;
  // Reads a record of type 83 (8-bit characters, decoded as Windows-1252) or 84 (UTF-16).
  static TEmrExtTextOut Read(const TEmfRecordView& r);
};

// EMR_SMALLTEXTOUT: characters after the fixed part, 8-bit with ETO_SMALL_CHARS, no bounds
// with ETO_NO_RECT.
struct LXR_EXPORT TEmrSmallTextOut {
  TEmfPointL Reference;
  quint32 Options = 0;
  quint32 GraphicsMode = GM_COMPATIBLE;
  float ExScale = 0;
  float EyScale = 0;
  TEmfRectL Bounds;
  QString Text;
  static qint64 TextOffset(quint32 options) { return (options & ETO_NO_RECT) ? 36 : 52; }
  void Append(QByteArray& out) const;
  static TEmrSmallTextOut Read(const TEmfRecordView& r);
};

struct LXR_EXPORT TEmrStretchDIBits {
  static constexpr int kFixedSize = 80;
  TEmfRectL Bounds;
  qint32 xDest = 0, yDest = 0;
  qint32 xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
  quint32 UsageSrc = DIB_RGB_COLORS;
  quint32 Rop = SRCCOPY;
  qint32 cxDest = 0, cyDest = 0;
  TEmfDib Dib;
  void Append(QByteArray& out) const;
  static TEmrStretchDIBits Read(const TEmfRecordView& r);
};

// EMR_BITBLT (100 bytes fixed) and EMR_STRETCHBLT (108, adding the source size). A blit without
// a source bitmap (cbBmiSrc 0) is a pattern fill with the selected brush.
struct LXR_EXPORT TEmrBitBlt {
  static constexpr int kBitBltFixedSize = 100;
  static constexpr int kStretchBltFixedSize = 108;
  bool Stretch = false;
  TEmfRectL Bounds;
  qint32 xDest = 0, yDest = 0, cxDest = 0, cyDest = 0;
  quint32 Rop = SRCCOPY;
  qint32 xSrc = 0, ySrc = 0;
  TEmfXForm XFormSrc;
  TColor BkColorSrc = 0;
  quint32 UsageSrc = DIB_RGB_COLORS;
  qint32 cxSrc = 0, cySrc = 0;
  TEmfDib Dib;
  void Append(QByteArray& out) const;
  static TEmrBitBlt Read(const TEmfRecordView& r);
};

// ---- Validation --------------------------------------------------------------------------------

// Checks a whole metafile: the header, every record's size and type-specific offsets and counts,
// handle indexes against the header's handle count, EOF last. Returns the parsed header; raises
// EMetafileError "Invalid metafile: ..." on the first problem.
LXR_EXPORT TEmfHeader ValidateEmf(QByteArrayView data);

// Calls `visit` for every record of validated data, in order.
template <class F>
void ForEachEmfRecord(QByteArrayView data, F&& visit) {
  qint64 pos = 0;
  int index = 0;
  while (pos + 8 <= data.size()) {
    const quint32 size = EmfU32(data.data() + pos + 4);
    if (size < 8 || size > data.size() - pos) break;
    if (!visit(TEmfRecordView(data.sliced(pos, size), index, pos))) break;
    pos += size;
    ++index;
  }
}

}  // namespace lxr
