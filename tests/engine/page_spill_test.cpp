// The page store keeps finished pages packed and, past its memory budget, in a spill file: every
// reader gets the drawings as recorded, prepared-report files are the same bytes, and a spill
// file that cannot be written stops the run naming it, with the pages made so far kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "engine/print_base.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/file_size_limit.h"

namespace lxr {
namespace {

// Pages of order lines in two bars, with a rule under each line, as a list report draws them.
class TOrderPages : public TLXPrintComponent {
 public:
  explicit TOrderPages(int pages) : TLXPrintComponent(nullptr), FPageCount(pages) {
    SetAnimatedStatus(false);
  }
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    for (int bar = 0; bar < 2; ++bar)
      for (int page = 0; page < FPageCount; ++page) {
        NewPage(bar > 0 && page == 0);
        TMetafileCanvas& c = *MFCanvas();
        c.Font()->SetSize(9 + page % 2);
        for (int line = 0; line < 50; ++line) {
          const int y = 60 + line * 18, n = (page * 50 + line) * (bar + 1);
          c.TextOut(40, y, QStringLiteral("Customer %1").arg(n % 7));
          c.TextOut(200, y, QStringLiteral("Item n\u00b0 %1 \u20ac").arg(n));
          c.TextOut(600, y, QString::number(n * 12.5, 'f', 2));
          c.MoveTo(40, y + 16);
          c.LineTo(700, y + 16);
        }
      }
    EndDoc();
  }

 private:
  int FPageCount;
};

// Page by page and bar by bar, whatever order the store keeps them in.
std::vector<QByteArray> Drawings(const TLXPrintBaseComponent& store) {
  std::vector<QByteArray> out;
  for (int page = 0; page < store.NumPages(); ++page)
    for (int bar = 0; bar < store.NumBars(); ++bar)
      if (const TPageInfo* info = store.GetPage(page, bar)) out.push_back(info->Data()->Data());
  return out;
}

QByteArray Saved(TLXPrintBaseComponent& store) {
  TMemoryStream stream;
  store.SavePreparedReportToStream(stream);
  return stream.Bytes();
}

class PageSpill : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QTemporaryDir dir;
};

TEST_F(PageSpill, PagesReadTheSamePackedInMemoryAndSpilled) {
  TOrderPages held(6);
  held.Prepare();
  TOrderPages spilled(6);
  spilled.SetPageMemoryBudget(0);
  spilled.SetPageSpillFolder(dir.path());
  spilled.Prepare();

  ASSERT_EQ(held.Pages().size(), 12u);
  qint64 drawn = 0;
  for (const auto& page : held.Pages()) drawn += page->DrawingSize();
  // Held packed, at a small part of their size; spilled, none held.
  EXPECT_GT(held.PageBytesHeld(), 0);
  EXPECT_LT(held.PageBytesHeld() * 5, drawn);
  EXPECT_EQ(held.PageBytesSpilled(), 0);
  EXPECT_EQ(spilled.PageBytesHeld(), 0);
  EXPECT_EQ(spilled.PageBytesSpilled(), held.PageBytesHeld());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  const std::vector<QByteArray> pages = Drawings(held);
  EXPECT_EQ(Drawings(spilled), pages);
  for (const auto& page : held.Pages()) EXPECT_EQ(page->Data()->Data().size(), page->DrawingSize());
  const QByteArray file = Saved(held);
  EXPECT_EQ(Saved(spilled), file);

  // Loaded into a store that spills everything, and saved again: the same file.
  TOrderPages loaded(0);
  loaded.SetPageMemoryBudget(0);
  loaded.SetPageSpillFolder(dir.path());
  TBytesStream in(file);
  loaded.LoadPreparedReportFromStream(in);
  EXPECT_EQ(Drawings(loaded), pages);
  EXPECT_EQ(Saved(loaded), file);

  // A composite lists the spilled pages, the sub-report's file kept alive by them.
  TLXRCompositeReport composite(nullptr);
  composite.SetAnimatedStatus(false);
  composite.AddReport(&spilled);
  composite.Prepare();
  EXPECT_EQ(Drawings(composite), pages);
  spilled.FreePages();
  EXPECT_EQ(Drawings(composite), pages);
}

TEST_F(PageSpill, AnEditedPageIsUnpackedForGood) {
  TOrderPages p(1);
  p.Prepare();
  TPageInfo* page = p.GetPage(0, 0);
  const QByteArray before = page->Data()->Data();
  TMetafile* edited = page->EditData();
  EXPECT_EQ(edited->Data(), before);
  edited->SetWidth(page->PageWidth() + 10);
  EXPECT_EQ(page->Data()->Width(), page->PageWidth() + 10);
}

TEST_F(PageSpill, ASpillFileThatCannotBeWrittenStopsTheRunNamingIt) {
  const QString missing = dir.filePath(QStringLiteral("gone"));
  TOrderPages nowhere(3);
  nowhere.SetPageMemoryBudget(0);
  nowhere.SetPageSpillFolder(missing);
  try {
    nowhere.Prepare();
    ADD_FAILURE() << "spilled into a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.FileName(), missing);
  }

  // A disk that fills while spilling: the page that did not fit stays in memory.
  TOrderPages full(40);
  full.SetPageMemoryBudget(0);
  full.SetPageSpillFolder(dir.path());
  {
    test::TFileSizeLimitScope disk(20000);
    ASSERT_TRUE(disk.Active());
    try {
      full.Prepare();
      ADD_FAILURE() << "spilled past a full disk";
    } catch (const EWriteError& e) {
      EXPECT_TRUE(e.FileName().startsWith(dir.path())) << e.FileName().toStdString();
      EXPECT_TRUE(e.Message().contains(e.FileName())) << e.Message().toStdString();
    }
  }
  ASSERT_GE(full.Pages().size(), 2u);
  EXPECT_GT(full.PageBytesSpilled(), 0);
  EXPECT_LE(full.PageBytesSpilled(), 20000);
  for (const auto& page : full.Pages()) EXPECT_NO_THROW(page->Data());
}

}  // namespace
}  // namespace lxr
