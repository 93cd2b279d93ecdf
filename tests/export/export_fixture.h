// Hand-built page metafiles for the export tests, and the export layer started for each test.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>

#include "export/startup.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"

namespace lxr::test {

// Records of one page, appended in order; Metafile() adds the header and the end record.
class TPageBuilder {
 public:
  TPageBuilder& Text(int left, int top, const QString& text, int width = 0);
  // The same text as 8-bit characters (EMR_EXTTEXTOUTA).
  TPageBuilder& Text8(int left, int top, const QString& text, int width = 0);
  TPageBuilder& SmallText(int x, int y, const QString& text, quint32 options);
  TPageBuilder& Align(quint32 mode);
  TPageBuilder& BkColor(TColor color);
  TPageBuilder& TextColor(TColor color);
  TPageBuilder& MoveTo(int x, int y);
  TPageBuilder& LineTo(int x, int y);
  TPageBuilder& Rectangle(int l, int t, int r, int b);
  TPageBuilder& Font(quint32 handle, const TLogFontW& font);
  TPageBuilder& Select(quint32 handle);
  TPageBuilder& Picture(int l, int t, int w, int h);
  // A picture of the given pixels, rows from the top, blue, green, red.
  TPageBuilder& Picture(int l, int t, int w, int h, const QByteArray& topDownBgr);
  QByteArray Records;

  std::unique_ptr<TMetafile> Metafile(int width = 800, int height = 1100) const;
};

// Glyph bounds of a text of that width at (left, top): the box the interpreter sees is these
// enlarged by one pixel, so a text built at (left, top) lands at (left, top) exactly.
TEmfRectL TextBounds(int left, int top, int width, int height = 14);

// The whole file; a file that cannot be read fails the test.
QByteArray ReadAll(const QString& path);

class ExportFixture : public ::testing::Test {
 protected:
  TExportScope Export;
};

}  // namespace lxr::test
