#pragma once

#include <QPainter>
#include <QRectF>

#include "platform/core/export_macro.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/emf_format.h"

namespace lxr {

class TMetafile;

// The font a logical font of the records describes.
LXR_EXPORT void FontFromLogFont(const TLogFontW& logFont, TFont& font);

// Plays a metafile stretched into `dest` of a painter, through the canvas primitives of
// TQtCanvas under a world transform: the raster rules of the canvas hold, text stays text (glyph
// runs, searchable in a PDF), clipping adds to the painter's own clip. The painter's state is
// the same afterwards.
//
// Played: lines and current position (MOVETOEX, LINETO, POLYLINETO16), polylines and polygons
// (16 and 32-bit, poly-polylines and poly-polygons 16-bit), RECTANGLE, ELLIPSE, ROUNDRECT, text
// (EXTTEXTOUTW/A, SMALLTEXTOUT; alignment incl. TA_UPDATECP, escapement, clip and opaque boxes),
// STRETCHDIBITS, BITBLT and STRETCHBLT (with a bitmap; without one PATCOPY, BLACKNESS and
// WHITENESS), SAVEDC, RESTOREDC, INTERSECTCLIPRECT, EXTSELECTCLIPRGN resetting the clip, window
// and viewport mapping in every map mode, the world transform, pens (cosmetic and extended),
// solid, hatched and null brushes and stock objects. Bezier curves draw as polylines through
// their points; pattern brushes fill in their colour; regions other than a reset, paths and
// excluded rectangles are left out.
LXR_EXPORT void PlayMetafile(const TMetafile& metafile, QPainter& painter, const QRectF& dest);

// Plays onto any canvas: a canvas drawing with an active painter gets the painter form above;
// any other (a metafile canvas records the calls again) gets the canvas's own drawing calls with
// coordinates mapped to whole pixels of `dest`. The canvas's pen, brush, font, copy mode, pen
// position and clip are the same afterwards.
LXR_EXPORT void PlayMetafile(const TMetafile& metafile, TCanvas& canvas, const TRect& dest);

}  // namespace lxr
