// The grid filters run with their pages to read again (as the export driver runs them) hold one
// page of items at a time, and write byte for byte what they write holding every item.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/export_base.h"
#include "export/markup_filters.h"
#include "export/rtf_filter.h"
#include "export/text_filters.h"
#include "export/worksheet_filters.h"
#include "tests/export/export_fixture.h"

namespace lxr::test {
namespace {

constexpr int kPages = 50;
constexpr int kRowsPerPage = 20;
// Title, three headings, four pieces a row, a picture every fifth row, footer.
constexpr size_t kItemsPerPage = 1 + 3 + 4 * kRowsPerPage + kRowsPerPage / 5 + 1;

// A page of a table: a title alone in its row on its own background (the cells a row before it
// leaves empty look like it, also across pages), headings, rows of an id, a name drawn in two
// pieces that join, a right-aligned amount of varying width and now and then a picture, and a
// footer. With Stray, a text drawn above the page's top, among the rows of the page before.
std::unique_ptr<TMetafile> TablePage(int page, bool stray) {
  TPageBuilder b;
  b.BkColor(clYellow).Text(300, 20, QStringLiteral("Orders, page %1").arg(page + 1));
  b.BkColor(clWhite).Text(50, 60, QStringLiteral("Id")).Text(120, 60, QStringLiteral("Customer"));
  b.Text(362, 60, QStringLiteral("Amount"));
  for (int r = 0; r < kRowsPerPage; ++r) {
    const int top = 90 + r * 20, n = page * kRowsPerPage + r;
    b.Align(TA_LEFT).Text(50, top, QString::number(n + 1));
    const QString first = QStringLiteral("Name%1").arg(n % 7);
    b.Text(120, top, first).Text(120 + 6 * int(first.size()), top, QStringLiteral(" Smith"));
    const QString amount = QString::number(n * 37 % 1000) + QStringLiteral(".50");
    b.Align(TA_RIGHT).Text(400 - 6 * int(amount.size()), top, amount);
    if (r % 5 == 0) b.Picture(450, top, 16, 12);
  }
  b.Align(TA_LEFT).Text(350, 1050, QStringLiteral("Page %1").arg(page + 1));
  if (stray && page == kPages / 2) b.Text(50, -600, QStringLiteral("stray"));
  return b.Metafile();
}

struct TRun {
  QByteArray Bytes;
  size_t MostHeld = 0;
  bool Streamed = false;
};

// The pages through the filter into one file, page under page, as the driver runs it; with
// Replay the filter is given the pages to read again.
TRun RunFilter(TLXRExportAttributes& filter, const std::vector<std::unique_ptr<TMetafile>>& pages,
               bool replay, const QString& name) {
  const int h = pages.front()->Height();
  if (replay)
    filter.SetPageReplay([&](const TLXRExport::TLXRPageVisitor& visit) {
      for (size_t k = 0; k < pages.size(); ++k) visit(int(k), 0, 0, int(k) * h, *pages[k]);
    });
  filter.StartExport();
  for (size_t k = 0; k < pages.size(); ++k) {
    filter.NewPage(int(k), 0);
    filter.SetOffsetX(0);
    filter.SetOffsetY(int(k) * h);
    EnumerateForExport(filter, *pages[k]);
    filter.PageProcessed(*pages[k]);
  }
  TRun run;
  filter.SaveToFile(name);
  run.Streamed = filter.Streamed();
  run.MostHeld = filter.MostItemsHeld();
  filter.EndExport();
  run.Bytes = ReadAll(name);
  return run;
}

// The creation time is the one thing two runs may write differently.
QByteArray WithoutCreationTime(QByteArray bytes) {
  const qsizetype at = bytes.indexOf("\\creatim");
  if (at >= 0) bytes.remove(at, bytes.indexOf('}', at) - at);
  return bytes;
}

class GridStream : public ExportFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  QTemporaryDir Dir;
};

TEST_F(GridStream, WritesWhatHoldingEveryItemWritesWithinAPageOfItems) {
  const std::vector<std::pair<const TClass*, QString>> filters = {
      {&TLXRExportToCSV::StaticClass(), "csv"},   {&TLXRExportToHTML::StaticClass(), "html"},
      {&TLXRExportToXML::StaticClass(), "xml"},   {&TLXRExportToRTF::StaticClass(), "rtf"},
      {&TLXRExportToExcel::StaticClass(), "xls"}, {&TLXRExportToLotus::StaticClass(), "wk1"}};
  for (bool stray : {false, true}) {
    std::vector<std::unique_ptr<TMetafile>> pages;
    for (int k = 0; k < kPages; ++k) pages.push_back(TablePage(k, stray));
    for (const auto& [cls, ext] : filters) {
      SCOPED_TRACE((ext + (stray ? QStringLiteral(" stray") : QString())).toStdString());
      TRun runs[2];
      for (bool replay : {false, true}) {
        // Each run in a folder of its own: the HTML pictures are numbered by the files there.
        const QString folder = Dir.filePath(ext + QString::number(stray) + QString::number(replay));
        ASSERT_TRUE(QDir().mkpath(folder));
        std::unique_ptr<TComponent> made(cls->CreateComponent(nullptr));
        auto* filter = dynamic_cast<TLXRExportAttributes*>(made.get());
        ASSERT_NE(filter, nullptr);
        runs[replay] = RunFilter(*filter, pages, replay, folder + QStringLiteral("/out.") + ext);
      }
      ASSERT_FALSE(runs[0].Bytes.isEmpty());
      EXPECT_TRUE(WithoutCreationTime(runs[0].Bytes) == WithoutCreationTime(runs[1].Bytes));
      EXPECT_FALSE(runs[0].Streamed);
      EXPECT_GE(runs[0].MostHeld, kPages * kItemsPerPage);
      // A stray text sorts among another page's rows: the filter reads the pages again holding
      // every item, so that the table stays the same.
      EXPECT_EQ(runs[1].Streamed, !stray);
      if (!stray) {
        EXPECT_LE(runs[1].MostHeld, 2 * kItemsPerPage);
      }
    }
  }
  // The table is the one meant: names joined, a line a row.
  const QByteArray csv = ReadAll(Dir.filePath(QStringLiteral("csv01/out.csv")));
  EXPECT_TRUE(csv.contains(";Name3 Smith;"));
  EXPECT_EQ(csv.count("\r\n"), kPages * (kRowsPerPage + 3) - 1);
}

}  // namespace
}  // namespace lxr::test
