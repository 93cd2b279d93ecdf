#pragma once

// A small page drawn with the record builders: text, a line, a rectangle, an ellipse, a
// polyline, a 2 x 2 picture, and fonts, pens and brushes created, selected and deleted.
#include <QByteArray>

#include "platform/graphics/emf_builders.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"

namespace lxr::test {

inline TLogFontW SampleFont(const QString& face, qint32 height, qint32 weight) {
  TLogFontW f;
  f.Height = height;
  f.Weight = weight;
  f.CharSet = 0;
  f.OutPrecision = 0;
  f.Quality = 0;
  f.PitchAndFamily = 2 | 0x20;
  f.SetFaceName(face);
  return f;
}

// Text with per-character advances of `advance` pixels.
inline void AppendText(QByteArray& out, TEmfPointL at, const QString& text, int advance) {
  TEmrExtTextOut t;
  t.Reference = at;
  t.Text = text;
  t.Bounds = {at.x, at.y, at.x + advance * int(text.size()) - 1, at.y + 18};
  t.Rect = {at.x, at.y, at.x + advance * int(text.size()), at.y + 19};
  t.Dx = QVector<qint32>(text.size(), advance);
  t.AppendW(out);
}

// The records after the header, without EOF.
inline QByteArray SampleRecords() {
  QByteArray r;
  EmfAppendSetMapMode(r, MM_TEXT);
  EmfAppendSetBkMode(r, TRANSPARENT);
  EmfAppendSetTextAlign(r, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  EmfAppendSetTextColor(r, 0x0000C0);
  EmfAppendExtCreateFontIndirectW(r, 1, SampleFont(QStringLiteral("Liberation Sans"), -16, 700));
  EmfAppendSelectObject(r, 1);
  AppendText(r, {20, 20}, QStringLiteral("Hello EMF"), 10);
  AppendText(r, {20, 50}, QStringLiteral("Second line"), 9);

  EmfAppendCreatePen(r, 2, TLogPen{PS_SOLID, {2, 0}, 0xFF0000});
  EmfAppendSelectObject(r, 2);
  EmfAppendMoveToEx(r, {10, 100});
  EmfAppendLineTo(r, {300, 100});

  EmfAppendCreateBrushIndirect(r, 3, TLogBrush{BS_SOLID, 0x00FFFF, 0});
  EmfAppendSelectObject(r, 3);
  EmfAppendRectangle(r, {20, 120, 120, 180});
  EmfAppendEllipse(r, {150, 120, 250, 180});
  EmfAppendPolyline16(r, {{20, 200}, {60, 240}, {100, 200}});

  // 2 x 2: red, green / blue, white (top-down, BGR).
  const QByteArray px("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF", 12);
  TEmrStretchDIBits s;
  s.xDest = 300;
  s.yDest = 200;
  s.cxDest = 40;
  s.cyDest = 40;
  s.cxSrc = 2;
  s.cySrc = 2;
  s.Bounds = {300, 200, 339, 239};
  s.Dib = TEmfDib::FromBgrRows(2, 2, px);
  s.Append(r);

  EmfAppendSelectObject(r, BLACK_PEN);
  EmfAppendSelectObject(r, WHITE_BRUSH);
  EmfAppendSelectObject(r, DEFAULT_GUI_FONT);
  EmfAppendDeleteObject(r, 1);
  EmfAppendDeleteObject(r, 2);
  EmfAppendDeleteObject(r, 3);
  return r;
}

inline void MakeSample(TMetafile& m) {
  m.SetWidth(400);
  m.SetHeight(300);
  TEmfRecordingInfo info;
  info.Bounds = {0, 0, 399, 299};
  info.CreatedBy = QStringLiteral("lxr tests");
  info.Description = QStringLiteral("sample page");
  m.SetRecords(info, SampleRecords());
}

}  // namespace lxr::test
