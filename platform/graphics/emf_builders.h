#pragma once
// Builders of metafile records: how the metafile canvas, the converter and the picture exports
// write records. Internal to the library; the record layouts are in emf_format.h.
#include <QByteArray>
#include <QByteArrayView>
#include <QVector>

#include "platform/graphics/emf_format.h"

namespace lxr {

// ---- Record builders -------------------------------------------------------------------------
// Each appends one complete record to `out`.

void EmfAppendHeader(QByteArray& out, const TEmfHeader& header);
void EmfAppendEof(QByteArray& out);
void EmfAppendSetWindowExtEx(QByteArray& out, TEmfSizeL extent);
void EmfAppendSetWindowOrgEx(QByteArray& out, TEmfPointL origin);
void EmfAppendSetViewportExtEx(QByteArray& out, TEmfSizeL extent);
void EmfAppendSetViewportOrgEx(QByteArray& out, TEmfPointL origin);
void EmfAppendSetMapMode(QByteArray& out, quint32 mode);
void EmfAppendSetBkMode(QByteArray& out, quint32 mode);
void EmfAppendSetPolyFillMode(QByteArray& out, quint32 mode);
void EmfAppendSetRop2(QByteArray& out, quint32 mode);
void EmfAppendSetStretchBltMode(QByteArray& out, quint32 mode);
void EmfAppendSetTextAlign(QByteArray& out, quint32 mode);
void EmfAppendSetTextColor(QByteArray& out, TColor color);
void EmfAppendSetBkColor(QByteArray& out, TColor color);
void EmfAppendMoveToEx(QByteArray& out, TEmfPointL point);
void EmfAppendLineTo(QByteArray& out, TEmfPointL point);
void EmfAppendIntersectClipRect(QByteArray& out, const TEmfRectL& clip);
void EmfAppendExcludeClipRect(QByteArray& out, const TEmfRectL& clip);
void EmfAppendSaveDC(QByteArray& out);
void EmfAppendRestoreDC(QByteArray& out, qint32 relative = -1);
void EmfAppendSetWorldTransform(QByteArray& out, const TEmfXForm& xform);
void EmfAppendModifyWorldTransform(QByteArray& out, const TEmfXForm& xform, quint32 mode);
void EmfAppendSelectObject(QByteArray& out, quint32 handle);
void EmfAppendDeleteObject(QByteArray& out, quint32 handle);
void EmfAppendCreatePen(QByteArray& out, quint32 handle, const TLogPen& pen);
void EmfAppendExtCreatePen(QByteArray& out, quint32 handle, const TExtLogPen& pen);
void EmfAppendCreateBrushIndirect(QByteArray& out, quint32 handle, const TLogBrush& brush);
// The 104-byte form: the logical font alone.
void EmfAppendExtCreateFontIndirectW(QByteArray& out, quint32 handle, const TLogFontW& font);
void EmfAppendRectangle(QByteArray& out, const TEmfRectL& box);
void EmfAppendEllipse(QByteArray& out, const TEmfRectL& box);
void EmfAppendRoundRect(QByteArray& out, const TEmfRectL& box, TEmfSizeL corner);
// Polyline16/Polygon16; the bounds are computed from the points (inclusive).
void EmfAppendPolyline16(QByteArray& out, const QVector<TEmfPointS>& points);
void EmfAppendPolygon16(QByteArray& out, const QVector<TEmfPointS>& points);
// 32-bit forms, for coordinates beyond 16 bits.
void EmfAppendPolyline(QByteArray& out, const QVector<TEmfPointL>& points);
void EmfAppendPolygon(QByteArray& out, const QVector<TEmfPointL>& points);
void EmfAppendGdiComment(QByteArray& out, QByteArrayView data);
// Bounds (inclusive) of points, as records carry them; (0, 0, -1, -1) for none.
TEmfRectL EmfPointBounds(const QVector<TEmfPointL>& points);

}  // namespace lxr
