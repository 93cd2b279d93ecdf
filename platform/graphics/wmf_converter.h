#pragma once

#include <QByteArray>
#include <QVector>

#include "platform/graphics/emf_format.h"

namespace lxr {

class TMetafile;

// Windows-metafile (16-bit) record functions used here.
enum : quint16 {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_CREATEPALETTE = 0x00F7,
  META_CREATEREGION = 0x06FF,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

constexpr quint32 kWmfPlaceableKey = 0x9AC6CDD7;

// One record of a Windows metafile: its function and the parameter bytes after the 6-byte
// record head.
struct TWmfRecord {
  quint16 Function = 0;
  QByteArray Params;
  int Index = -1;  // counted from 0, the first record after the header
  qint64 At = -1;  // the byte where the record begins in the file
};

// A Windows metafile taken apart and checked: the placeable header's box and resolution (when
// present), the header's counts and the records up to and including META_EOF.
struct TWmfFile {
  bool Placeable = false;
  qint16 Left = 0, Top = 0, Right = 0, Bottom = 0;
  quint16 Inch = 0;
  quint16 Objects = 0;
  quint32 MaxRecordWords = 0;
  QVector<TWmfRecord> Records;
};

// True for the first bytes of a placeable or standard Windows metafile.
bool IsWindowsMetafile(const QByteArray& head);
// Parses and checks the structure: the placeable checksum, the header, every record's size and
// the final META_EOF. Raises EMetafileError "Invalid metafile: ..." on the first problem.
TWmfFile ReadWmf(const QByteArray& data);

// The records of an enhanced metafile as a placeable Windows metafile (96 units per inch, the
// box the picture's size). Converted: everything the metafile canvas records (see
// kMetafileRecordTable) plus the mode and mapping records, EXTCREATEPEN (as a plain pen),
// POLYLINETO16, poly-polygons and STRETCHBLT/BITBLT. Text becomes 8-bit text in the
// Windows-1252 code page (other characters become '?'); coordinates beyond 16 bits are clamped.
// Other records are left out.
QByteArray ConvertEmfToWmf(const TMetafile& metafile);

// Reads a Windows metafile into enhanced records (replacing the target's contents): objects,
// modes, mapping, lines, shapes, polygons, text (TEXTOUT, EXTTEXTOUT), images (STRETCHDIB,
// DIBSTRETCHBLT, DIBBITBLT, PATBLT), SAVEDC/RESTOREDC and clip rectangles. Pattern brushes
// become solid grey brushes; palettes, regions and escapes are skipped. The picture's size is
// the placeable box at its resolution, or else the window extent in pixels.
void ConvertWmfToEmf(const QByteArray& data, TMetafile& target);

}  // namespace lxr
