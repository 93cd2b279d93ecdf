#include "engine/export_stream.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/export_base.h"
#include "engine/export_run.h"
#include "engine/print_base.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/page_store.h"

namespace lxr {

namespace {

// One finished page on its way to the export thread.
struct TQueuedPage {
  int Page = 0, Place = 0, Width = 0, Height = 0;
  std::shared_ptr<const TMetafile> Drawing;
};

// A page written, packed on the export thread for the store.
struct TPackedPage {
  std::shared_ptr<const TMetafile> Drawing;
  std::shared_ptr<const TStoredDrawing> Packed;
};

// The pages between the preparing thread and the export thread. Put waits while the queue is
// full; either side can end it for the other, so neither waits for a side that has stopped.
class TPageQueue {
 public:
  explicit TPageQueue(size_t limit) : FLimit(std::max<size_t>(limit, 1)) {}

  // False when the export thread has stopped (failed): the page is not taken.
  bool Put(TQueuedPage page) {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return FItems.size() < FLimit || FFailure || FStopped; });
    if (FFailure || FStopped) return false;
    FItems.push_back(std::move(page));
    FChanged.notify_all();
    return true;
  }
  // The next page; none once the queue is closed and empty or stopped.
  bool Take(TQueuedPage& page) {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return !FItems.empty() || FClosed || FStopped; });
    if (FStopped || FItems.empty()) return false;
    page = std::move(FItems.front());
    FItems.pop_front();
    FChanged.notify_all();
    return true;
  }
  // No more pages come: the export thread writes what is queued and ends.
  void Close() {
    std::lock_guard lock(FMutex);
    FClosed = true;
    FChanged.notify_all();
  }
  // The pages queued are dropped and the export thread ends at once.
  void Stop() {
    std::lock_guard lock(FMutex);
    FStopped = true;
    FItems.clear();
    FChanged.notify_all();
  }
  // The export thread failed: the preparing thread learns it at its next page.
  void Fail(std::exception_ptr failure) {
    std::lock_guard lock(FMutex);
    FFailure = std::move(failure);
    FItems.clear();
    FChanged.notify_all();
  }
  // A page written and packed, for the preparing thread to store.
  void Packed(TPackedPage page) {
    std::lock_guard lock(FMutex);
    FPacked.push_back(std::move(page));
  }
  std::vector<TPackedPage> TakePacked() {
    std::lock_guard lock(FMutex);
    return std::exchange(FPacked, {});
  }
  std::exception_ptr Failure() const {
    std::lock_guard lock(FMutex);
    return FFailure;
  }

 private:
  const size_t FLimit;
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<TQueuedPage> FItems;
  std::vector<TPackedPage> FPacked;
  bool FClosed = false, FStopped = false;
  std::exception_ptr FFailure;
};

// Joins the export thread however the preparation ends.
class TExportThread {
 public:
  // `pack`: each page written is packed for the store too.
  TExportThread(TPageQueue& queue, TLXRExportRun& run, bool pack) : FQueue(queue) {
    FThread = std::thread([&queue, &run, pack] {
      TQueuedPage page;
      try {
        while (queue.Take(page)) {
          // One page size for the whole file, as ExportTo takes it; checked against the
          // report's at the end.
          if (page.Place == 0) run.SetPageSize(page.Width, page.Height);
          run.Page(page.Page, 0, page.Place, *page.Drawing);
          if (!pack) continue;
          // Packed here too, so that the preparing thread does not pay for it.
          std::shared_ptr<const TStoredDrawing> packed = TStoredDrawing::Pack(*page.Drawing);
          queue.Packed({std::move(page.Drawing), std::move(packed)});
        }
      } catch (...) {
        queue.Fail(std::current_exception());
      }
    });
  }
  ~TExportThread() {
    if (FThread.joinable()) {
      FQueue.Stop();
      FThread.join();
    }
  }
  // Waits for the queued pages to be written.
  void Finish() {
    FQueue.Close();
    FThread.join();
  }
  TExportThread(const TExportThread&) = delete;
  TExportThread& operator=(const TExportThread&) = delete;

 private:
  TPageQueue& FQueue;
  std::thread FThread;
};

// Takes the report's page sink for the preparation and gives it back afterwards, with every
// page packed.
class TSinkScope {
 public:
  TSinkScope(TLXPrintBaseComponent& report, TLXPrintBaseComponent::TPageSink sink)
      : FReport(report) {
    FReport.SetPageSink(std::move(sink));
  }
  ~TSinkScope() {
    FReport.SetPageSink(nullptr);
    try {
      FReport.PackWaitingPages();
    } catch (...) {
      // Only after a failure (the end of a run packs them itself): the error on its way out is
      // the one to report, and an unpacked page is still read alike.
    }
  }
  TSinkScope(const TSinkScope&) = delete;
  TSinkScope& operator=(const TSinkScope&) = delete;

 private:
  TLXPrintBaseComponent& FReport;
};

// Raised by the page sink of a run that drops its pages, when a page comes that the file cannot
// take as it comes: the pages dropped before it cannot be exported from the store, so the
// preparation stops and runs again keeping them. Not an error: the caller catches it.
struct TPrepareAgain {};

void ExportEveryPage(TLXPrintBaseComponent& report, const QString& fileName, bool separate,
                     const TClass* filter, TProgressSink* progress) {
  TStringList pages;
  for (int page = 1; page <= report.NumPages(); ++page) pages.Add(QString::number(page));
  report.ExportTo(fileName, separate, &pages, filter, progress);
}

void PrepareCancellable(TLXPrintBaseComponent& report, TRunServices services,
                        TCancelToken& ownToken) {
  // A token of its own when none is given: the second preparation of a run whose pages were
  // dropped stops too once the first was cancelled. A cancel raises EAbort in Prepare.
  if (!services.Cancel) services.Cancel = &ownToken;
  report.Prepare(services);
}

}  // namespace

bool LXRCanExportWhilePreparing(const TLXPrintBaseComponent& Report, const TClass* FilterClass,
                                bool IsSeparatePages, const TProgressSink* Progress) {
  // The progress dialog shows the export's own steps afterwards; a sink of the program's hears
  // the pages as they are prepared and written.
  const bool dialog = Report.AnimatedStatus() && (!Progress || Progress == &DialogProgressSink());
  if (IsSeparatePages || dialog || !FilterClass) return false;
  if (!FilterClass->InheritsFrom(TLXRExport::StaticClass()) || !FilterClass->CanCreate())
    return false;
  // Asked of a filter of the class: whether it writes the same file from pages as they come.
  std::unique_ptr<TComponent> made(FilterClass->CreateComponent(nullptr));
  const auto* filter = dynamic_cast<const TLXRExport*>(made.get());
  return filter && filter->CanExportWhilePreparing();
}

bool LXRPrepareAndExport(TLXPrintBaseComponent& Report, const TRunServices& Services,
                         const QString& FName, bool IsSeparatePages, const TClass* FilterClass,
                         int QueuePages, TExportedPages Exported) {
  TLXRExportRun::CheckFilterClass(FilterClass, FName);
  TCancelToken ownToken;
  if (!LXRCanExportWhilePreparing(Report, FilterClass, IsSeparatePages, Services.Progress)) {
    PrepareCancellable(Report, Services, ownToken);
    ExportEveryPage(Report, FName, IsSeparatePages, FilterClass, Services.Progress);
    return false;
  }

  const bool drop = Exported == TExportedPages::Drop;
  // The filter works on the export thread: it stays out of the report's components, which the
  // preparation goes through.
  TLXRExportRun run(Report, FName, false, FilterClass, false);
  run.Start();
  TPageQueue queue(size_t(std::max(QueuePages, 1)));
  // What the preparing thread knows of the pages handed over.
  int handed = 0, width = 0, height = 0;
  bool fallBack = false, raised = false;
  try {
    TExportThread thread(queue, run, !drop);
    // The pages packed on the export thread go into the store here, on the preparing thread.
    const auto storePacked = [&] {
      for (TPackedPage& p : queue.TakePacked()) Report.StorePacked(p.Drawing.get(), p.Packed);
    };
    using TSunkPage = TLXPrintBaseComponent::TSunkPage;
    TSinkScope sink(Report, [&](const TPageInfo& page, std::shared_ptr<const TMetafile> drawing) {
      storePacked();
      if (fallBack || raised) return TSunkPage::Store;
      // A file takes its pages one after another in one bar: anything else is exported
      // afterwards from the store.
      if (page.intNumBar != 0 || page.intNumPage != handed || !drawing) {
        fallBack = true;
        queue.Stop();
        if (drop && handed > 0) throw TPrepareAgain{};
        return TSunkPage::Store;
      }
      if (handed == 0) {
        width = page.PageWidth();
        height = page.PageHeight();
      }
      if (!queue.Put(
              {page.intNumPage, handed, page.PageWidth(), page.PageHeight(), std::move(drawing)})) {
        // The export failed: the preparation stops here with the export's own error.
        raised = true;
        if (std::exception_ptr failure = queue.Failure()) std::rethrow_exception(failure);
        throw ELXRExportError(QStringLiteral("The export of %1 stopped").arg(FName));
      }
      ++handed;
      // The queue holds the drawing until it is written; the store lets go of it at once.
      return drop ? TSunkPage::Drop : TSunkPage::PackedBySink;
    });
    PrepareCancellable(Report, Services, ownToken);
    thread.Finish();
    storePacked();
    Report.PackWaitingPages();
  } catch (const TPrepareAgain&) {
    // The thread is joined and the sink gone: prepared again below.
  }
  if (std::exception_ptr failure = queue.Failure()) std::rethrow_exception(failure);

  // The file holds what ExportTo would have put there: every page of the store, one bar, at the
  // page size of the report's current page.
  const TPageInfo* current = Report.CurrentPage();
  if (!current) current = Report.GetPage(0, 0);
  if (!fallBack && handed > 0 && size_t(handed) == Report.Pages().size() && Report.NumBars() == 1 &&
      Report.NumPages() == handed && current && current->PageWidth() == width &&
      current->PageHeight() == height) {
    run.SetExtent(width, height, 1, handed);
    run.Finish();
    return true;
  }
  run.Abort();
  // Pages dropped on the way are not there to export from the store: the report is prepared
  // again, keeping them.
  if (Report.PagesDropped() > 0) PrepareCancellable(Report, Services, ownToken);
  ExportEveryPage(Report, FName, false, FilterClass, Services.Progress);
  return false;
}

}  // namespace lxr
