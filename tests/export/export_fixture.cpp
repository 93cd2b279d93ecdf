/*
 * Builds hand-made EMF pages for the export tests. Each TPageBuilder call appends one record to
 * Records and returns the builder, so calls chain in drawing order. Metafile() puts a header
 * before those records and an end record after them, fills in the header's byte and record totals,
 * and loads the result into a TMetafile. Text records get glyph bounds from TextBounds, which is
 * shared with the tests.
 */
#include "tests/export/export_fixture.h"

#include <QFile>

#include "platform/core/stream.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/emf_builders.h"

namespace lxr::test {

// Insets the box one pixel on each side: (10, 20) with width 30 and height 14 gives {11, 21, 39,
// 33}.
TEmfRectL TextBounds(int left, int top, int width, int height) {
  return {left + 1, top + 1, left + width - 1, top + height - 1};
}

namespace {

void AppendText(QByteArray& out, quint32 type, int left, int top, const QString& text, int width) {
  // A width of zero or less means six pixels per character, so "Total" gets 30.
  if (width <= 0) width = 6 * int(text.size());
  TEmrExtTextOut t;
  t.Bounds = TextBounds(left, top, width);
  t.Reference = {left, top};
  t.Text = text;
  // Right and bottom lie before left and top, so this rectangle is empty.
  t.Rect = {0, 0, -1, -1};
  if (type == EMR_EXTTEXTOUTW) {
    t.AppendW(out);
    return;
  }
  // The 8-bit form: the fixed part, then one byte per character.
  const QByteArray chars = TCodePage::Ansi().Encode(text);
  TEmfRecordWriter w(out, EMR_EXTTEXTOUTA);
  w.RectL(t.Bounds);
  w.U32(GM_COMPATIBLE);
  w.F32(0);
  w.F32(0);
  w.PointL(t.Reference);
  w.U32(quint32(chars.size()));
  // The characters come straight after the fixed part, so their offset is that part's size; the
  // later zeros are the options and a spacing-array offset of none.
  w.U32(TEmrExtTextOut::kFixedSize);
  w.U32(0);
  w.RectL(t.Rect);
  w.U32(0);
  w.Bytes(chars);
  // Each record ends on a four-byte boundary.
  w.Pad4();
}

}  // namespace

TPageBuilder& TPageBuilder::Text(int left, int top, const QString& text, int width) {
  AppendText(Records, EMR_EXTTEXTOUTW, left, top, text, width);
  return *this;
}

TPageBuilder& TPageBuilder::Text8(int left, int top, const QString& text, int width) {
  AppendText(Records, EMR_EXTTEXTOUTA, left, top, text, width);
  return *this;
}

TPageBuilder& TPageBuilder::SmallText(int x, int y, const QString& text, quint32 options) {
  TEmrSmallTextOut t;
  t.Reference = {x, y};
  t.Options = options;
  t.Bounds = TextBounds(x, y, 6 * int(text.size()));
  t.Text = text;
  t.Append(Records);
  return *this;
}

TPageBuilder& TPageBuilder::Align(quint32 mode) {
  EmfAppendSetTextAlign(Records, mode);
  return *this;
}

TPageBuilder& TPageBuilder::BkColor(TColor color) {
  EmfAppendSetBkColor(Records, color);
  return *this;
}

TPageBuilder& TPageBuilder::TextColor(TColor color) {
  EmfAppendSetTextColor(Records, color);
  return *this;
}

TPageBuilder& TPageBuilder::MoveTo(int x, int y) {
  EmfAppendMoveToEx(Records, {x, y});
  return *this;
}

TPageBuilder& TPageBuilder::LineTo(int x, int y) {
  EmfAppendLineTo(Records, {x, y});
  return *this;
}

TPageBuilder& TPageBuilder::Rectangle(int l, int t, int r, int b) {
  EmfAppendRectangle(Records, {l, t, r, b});
  return *this;
}

TPageBuilder& TPageBuilder::Font(quint32 handle, const TLogFontW& font) {
  EmfAppendExtCreateFontIndirectW(Records, handle, font);
  return *this;
}

TPageBuilder& TPageBuilder::Select(quint32 handle) {
  EmfAppendSelectObject(Records, handle);
  return *this;
}

TPageBuilder& TPageBuilder::Picture(int l, int t, int w, int h) {
  QByteArray rows;
  // w * h pixels of three bytes each, the top row first.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows.append("\x00\x00\xff", 3);  // red, as BGR
  return Picture(l, t, w, h, rows);
}

TPageBuilder& TPageBuilder::Picture(int l, int t, int w, int h, const QByteArray& topDownBgr) {
  TEmrStretchDIBits r;
  // EMF bounds are inclusive, hence the minus one.
  r.Bounds = {l, t, l + w - 1, t + h - 1};
  r.xDest = l;
  r.yDest = t;
  r.cxDest = w;
  r.cyDest = h;
  r.cxSrc = w;
  r.cySrc = h;
  r.Dib = TEmfDib::FromBgrRows(w, h, topDownBgr);
  r.Append(Records);
  return *this;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

std::unique_ptr<TMetafile> TPageBuilder::Metafile(int width, int height) const {
  TEmfHeader header;
  header.Bounds = {0, 0, width - 1, height - 1};
  // Frame is in hundredths of a millimetre at 96 pixels per inch: a width of 800 gives 21166.
  header.Frame = {0, 0, width * 2540 / 96, height * 2540 / 96};
  header.Device = {width, height};
  // A width of 800 gives 211 millimetres.
  header.Millimeters = {width * 254 / 960, height * 254 / 960};
  header.Handles = 8;
  QByteArray bytes;
  EmfAppendHeader(bytes, header);
  bytes.append(Records);
  EmfAppendEof(bytes);
  // The header's totals: bytes and records.
  int records = 0;
  // Counted after the header and end record are appended, so both are in the total.
  ForEachEmfRecord(bytes, [&records](const TEmfRecordView&) {
    ++records;
    return true;
  });
  // Both totals sit in the header, records four bytes after bytes; they are written after
  // counting.
  qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + kEmfHeaderBytesOffset);
  qToLittleEndian<quint32>(quint32(records), bytes.data() + kEmfHeaderBytesOffset + 4);
  auto mf = std::make_unique<TMetafile>();
  mf->LoadFromBytes(bytes);
  return mf;
}

}  // namespace lxr::test
