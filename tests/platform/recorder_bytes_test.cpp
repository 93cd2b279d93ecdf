// The recorder's output is pinned byte for byte: pages recorded today must equal the pages kept
// in tests/data/recorder, so a faster recorder cannot change a single record. Set
// LXR_WRITE_RECORDER_FIXTURES=1 to write the files anew after a deliberate change of the format.
#include <gtest/gtest.h>

#include <QFile>

#include "metafile_page.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

namespace lxr {
namespace {

// A page of a typical report: many short texts in a few fonts, frame lines and fills, the
// objects selected again and again.
void DrawReportPage(TCanvas& c) {
  c.Font()->SetName(QStringLiteral("Arial"));
  c.Font()->SetSize(9);
  for (int row = 0; row < 60; ++row) {
    const int y = 40 + row * 16;
    c.Font()->SetStyle(row % 10 == 0 ? TFontStyles{fsBold} : TFontStyles{});
    c.Font()->SetColor(row % 7 == 0 ? clMaroon : clBlack);
    for (int col = 0; col < 6; ++col)
      c.TextOut(20 + col * 110, y, QStringLiteral("R%1 C%2 %3").arg(row).arg(col).arg(row * 31.25));
    c.Pen()->SetColor(row % 5 == 0 ? clGray : clSilver);
    c.MoveTo(20, y + 15);
    c.LineTo(680, y + 15);
    if (row % 4 == 0) {
      c.Brush()->SetStyle(bsSolid);
      c.Brush()->SetColor(clCream);
      c.FillRect({690, y, 760, y + 14});
      c.Brush()->SetStyle(bsClear);
    }
  }
}

QByteArray Record(void (*draw)(TCanvas&)) {
  TMetafile m;
  {
    TMetafileCanvas canvas(&m, QStringLiteral("Recorder test"), QStringLiteral("Fixture"));
    draw(canvas);
  }
  return m.Data();
}

TEST(RecorderBytes, PagesEqualTheKeptRecordings) {
  const struct {
    const char* file;
    void (*draw)(TCanvas&);
  } pages[] = {{"every_operation.emf", test::DrawEveryOperation},
               {"report_page.emf", DrawReportPage}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.file);
    const QByteArray recorded = Record(page.draw);
    const QString path = QStringLiteral(LXR_TEST_DATA_DIR "/recorder/") + page.file;
    if (qEnvironmentVariableIsSet("LXR_WRITE_RECORDER_FIXTURES")) {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(recorded);
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = kept.readAll();
    ASSERT_EQ(recorded.size(), expected.size());
    qsizetype first = 0;
    while (first < recorded.size() && recorded[first] == expected[first]) ++first;
    EXPECT_EQ(first, recorded.size()) << "first different byte at offset " << first;
  }
}

}  // namespace
}  // namespace lxr
