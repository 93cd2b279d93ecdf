#pragma once

// Drawings a page marks as one picture become one picture item of the record interpreter: the
// bars of a barcode (engine/barcode.h marks them), which the table-shaped formats would
// otherwise drop with the filled rectangles they are made of. The marked records are played,
// after records that set up the drawing state the group starts in, onto white at
// kRecordPictureScale times the page's resolution: every bar keeps whole pixels and sharp
// edges, and the picture stays sharp where a reader enlarges it.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>

#include "export/export_attributes.h"

namespace lxr {

class TEmfEnumerator;
struct TEmfEnumRecord;

inline constexpr int kRecordPictureScale = 2;
// A record picture of more pixels than this is made at the page's own resolution, and beyond
// that keeps its place without pixels, so hostile bounds cannot exhaust memory.
inline constexpr qint64 kMaxRecordPicturePixels = qint64(16) * 1024 * 1024;

// Takes the record when it belongs to a marked group of the page: the group's comments and the
// records that draw. Records that set state (colours, selections, positions) are kept for the
// picture and still answered false, so the interpreter's own state stays whole. When the group
// ends (or its page does) Picture receives its item, in export coordinates. The group's state
// lives in a component the filter owns. Without Pixels the item has its place only (a walk
// that measures the grid draws nothing).
bool TakeRecordPicture(TLXRExport& Filter, TEmfEnumerator& DC, const TEmfEnumRecord& Record,
                       std::unique_ptr<TLXRMFERecord>& Picture, bool Pixels = true);

// Records without header and end played onto white: Bounds (inclusive, page pixels) at Scale
// pixels a page pixel. Handles is the size of the handle table the records use. Null when the
// records cannot be read or the picture would exceed kMaxRecordPicturePixels.
QImage RenderRecords(const QByteArray& Records, const TEmfRectL& Bounds, quint16 Handles,
                     int Scale);

// The size in page pixels a picture item is shown at: a record picture's place on the page
// (its bitmap holds kRecordPictureScale pixels for each), any other picture's bitmap size.
QSize PictureDisplaySize(const TLXRMFERecord& Item);

}  // namespace lxr
