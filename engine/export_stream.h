#pragma once

// Export while preparing: the pages of the final pass go to the export filter on a second
// thread as soon as they are finished, while the report goes on preparing, so the export no
// longer waits for the whole report and never unpacks a page from the store.
//
// It runs only where it writes the same file as preparing and then exporting (ExportTo) would:
// a filter that says so (TLXRExport::CanExportWhilePreparing), one file, every page, no progress
// dialog (a sink the program gives the run is no dialog: it hears each page as it is prepared,
// which is the page going to the file), and pages that come in page order in one bar with the page
// size of the end. Anything else (several bars, pages out of order, a composite's pages) is found
// out on the way and exported afterwards from the store as ExportTo does, giving the same file.
//
// The filter's events (OnNewPage, OnRecord) fire on the export thread.

#include <QString>

#include "engine/run_context.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TClass;
class TLXPrintBaseComponent;

// Finished pages waiting for the export thread at most: beyond them the preparation waits, so
// memory stays flat however far the export falls behind.
inline constexpr int kLXRExportQueuePages = 32;

// What becomes of the pages LXRPrepareAndExport wrote while the report was being prepared.
enum class TExportedPages {
  // Packed and kept in the page store, as Prepare keeps them: the report can be shown, printed,
  // saved or exported again afterwards.
  Keep,
  // Dropped as soon as they are handed to the export: nothing is packed or kept, and reading
  // such a page afterwards raises ELXRPageDropped (engine/print_base.h). For a run whose pages
  // nothing reads again (a command that writes one file). Pages that turn out not to fit the
  // file as they come, once some were dropped, make the run stop and prepare the report again
  // with its pages kept, then export them from the store: the file is the same either way.
  Drop,
};

// Whether LXRPrepareAndExport can write FName with this filter while preparing (it still falls
// back when the pages turn out not to fit). Progress is the sink the run is given (null: the
// component's own, the progress dialog with AnimatedStatus).
LXR_EXPORT bool LXRCanExportWhilePreparing(const TLXPrintBaseComponent& Report,
                                           const TClass* FilterClass, bool IsSeparatePages,
                                           const TProgressSink* Progress = nullptr);

// Prepares the report (Prepare with the services) and exports every page into FName, or into a
// file per page and bar. A sink in the services hears the preparation's pages and, where the
// pages are exported afterwards, the export's steps, whether or not AnimatedStatus is set. Answers
// whether the pages went to the filter while being prepared; otherwise the preparation ran first
// and ExportTo after it. An error of the export stops the preparation at the next page and is
// raised as the filter raised it; an error of the preparation is raised as ever. Either way, and
// when the run is cancelled (EAbort), no file is left.
LXR_EXPORT bool LXRPrepareAndExport(TLXPrintBaseComponent& Report, const TRunServices& Services,
                                    const QString& FName, bool IsSeparatePages,
                                    const TClass* FilterClass,
                                    int QueuePages = kLXRExportQueuePages,
                                    TExportedPages Exported = TExportedPages::Keep);

}  // namespace lxr
