// The export driver of the print components: the export dialog's answers turned into a
// prepared-report file or an export run, and the run of one filter over the page store.

#include <QSet>
#include <climits>
#include <optional>

#include "engine/export_base.h"
#include "engine/print_base.h"
#include "engine/ui_seam.h"
#include "platform/core/stream.h"
#include "platform/core/sysutils.h"

namespace lxr {

namespace {

// Closes the progress dialog however the run ends.
class TExportProgress {
 public:
  TExportProgress(bool show, int shift, const QString& caption, int max) : FShown(show) {
    if (FShown)
      CreateProgressDlg(shift, caption, GetString(shift, 2074), GetString(shift, 1104), 0, max, 0);
  }
  ~TExportProgress() {
    if (FShown) DestroyProgressDlg();
  }
  TExportProgress(const TExportProgress&) = delete;
  TExportProgress& operator=(const TExportProgress&) = delete;

 private:
  bool FShown;
};

enum TOneFileAxis { axAcross, axDown };

// `count` pages of `size` pixels side by side (bars) or one under the other (pages) in one file:
// the filter's coordinates are 32-bit, so a sum past their range is refused rather than wrapped.
int OneFileExtent(qint64 count, int size, TOneFileAxis axis) {
  qint64 extent = 0;
  if (__builtin_mul_overflow(count, qint64(size), &extent) || extent > INT_MAX || extent < INT_MIN)
    throw ELXRExportError(
        QStringLiteral("%1 pages of %2 pixels %3 make a file %4 than the %5 pixels it can "
                       "hold; export fewer pages or each page into a file of its own")
            .arg(count)
            .arg(size)
            .arg(axis == axAcross ? QStringLiteral("side by side")
                                  : QStringLiteral("one under the other"),
                 axis == axAcross ? QStringLiteral("wider") : QStringLiteral("higher"))
            .arg(INT_MAX));
  return int(extent);
}

}  // namespace

void TLXPrintBaseComponent::SavePagesAs(int FormatIndex, const QString& FileName,
                                        bool IsSeparatePages, const TStrings* lstValidPages) {
  if (FormatIndex == 0) {
    SavePreparedPages(FileName, IsSeparatePages, lstValidPages);
    return;
  }
  const std::vector<TLXRRegisterExport>* exports = LXRExports();
  if (!exports || FormatIndex < 0 || FormatIndex > int(exports->size()))
    throw ELXRExportError(QStringLiteral("There is no export format %1").arg(FormatIndex));
  const QString& className = (*exports)[FormatIndex - 1].ExportClassName;
  const TClass* filter = GetLXRExportClass(className);
  if (!filter)
    throw ELXRExportError(
        QStringLiteral("The export filter class %1 is not available").arg(className));
  ExportTo(FileName, IsSeparatePages, lstValidPages, filter);
}

void TLXPrintBaseComponent::ExportTo(const QString& FName, bool IsSeparatePages,
                                     const TStrings* lstValidPages, const TClass* smreFilter) {
  const TErrorPlace place{.FileName = FName};
  if (!smreFilter) throw ELXRExportError(QStringLiteral("No export filter class was given"), place);
  if (!smreFilter->InheritsFrom(TLXRExport::StaticClass()) || !smreFilter->CanCreate())
    throw ELXRExportError(QStringLiteral("%1 is not an export filter").arg(smreFilter->ClassName()),
                          place);
  if (FPages.empty()) throw ELXRExportError(QStringLiteral("There are no pages to export"), place);
  if (!lstValidPages)
    throw ELXRExportError(QStringLiteral("No pages were chosen for export"), place);

  QSet<QString> chosen;
  for (int i = 0; i < lstValidPages->Count(); ++i) chosen.insert(lstValidPages->Strings(i));
  const int numPages = NumPages();
  const int numBars = NumBars();
  // The chosen pages the store holds in at least one bar; only these take room in one file.
  std::vector<int> pages;
  for (int page = 0; page < numPages; ++page) {
    if (!chosen.contains(QString::number(page + 1))) continue;
    for (int bar = 0; bar < numBars; ++bar) {
      if (GetPage(page, bar)) {
        pages.push_back(page);
        break;
      }
    }
  }
  if (pages.empty())
    throw ELXRExportError(QStringLiteral("None of the pages chosen for export is in the report"),
                          place);

  // The page size comes from the current page; a store without one (a prepared-report file
  // holding later pages only) gives the first page exported.
  const TPageInfo* current = CurrentPage();
  if (!current) {
    for (int bar = 0; bar < numBars && !current; ++bar) current = GetPage(pages.front(), bar);
  }

  std::unique_ptr<TComponent> made(smreFilter->CreateComponent(this));
  std::unique_ptr<TLXRExport> F(dynamic_cast<TLXRExport*>(made.get()));
  if (!F)
    throw ELXRExportError(QStringLiteral("%1 is not an export filter").arg(smreFilter->ClassName()),
                          place);
  made.release();
  F->SetProperties(FLXProperty.get());

  const int shift = GetLanguageShift();
  TExportProgress progress(FAnimatedStatus, shift, ProgressCaption(), int(FPages.size()));

  F->intPageWidth = current->PageWidth();
  F->intPageHeight = current->PageHeight();
  if (IsSeparatePages) {
    F->intTotalWidth = current->PageWidth();
    F->intTotalHeight = current->PageHeight();
  } else {
    F->intTotalWidth = OneFileExtent(numBars, current->PageWidth(), axAcross);
    F->intTotalHeight = OneFileExtent(qint64(pages.size()), current->PageHeight(), axDown);
  }

  // The pages of the file being written, so that the filter can read them again from the store.
  struct TFilePage {
    int Page, Bar, OffsetX, OffsetY;
  };
  std::vector<TFilePage> filePages;
  F->SetPageReplay([this, &filePages](const TLXRExport::TLXRPageVisitor& Visit) {
    for (const TFilePage& p : filePages) {
      const TPageInfo* info = GetPage(p.Page, p.Bar);
      const std::shared_ptr<const TMetafile> drawing = info ? info->Data() : nullptr;
      if (!drawing)
        throw ELXRExportError(QStringLiteral("Page %1 of bar %2 left the report while it was "
                                             "being exported")
                                  .arg(p.Page + 1)
                                  .arg(p.Bar + 1));
      Visit(p.Page, p.Bar, p.OffsetX, p.OffsetY, *drawing);
    }
  });

  // All or nothing: when a page fails, none of this run's page files is left behind.
  std::optional<TFileSaveBatch> batch;
  if (IsSeparatePages) batch.emplace();
  F->StartExport();
  try {
    int k = 0;
    for (int page : pages) {
      for (int bar = 0; bar < numBars; ++bar) {
        if (FAnimatedStatus)
          UpdateProgressDlg(Format(GetString(shift, 2075), {page + 1, bar + 1}),
                            numBars * page + bar);
        const TPageInfo* info = GetPage(page, bar);
        if (!info) continue;  // a shorter bar has no such page
        const std::shared_ptr<const TMetafile> drawing = info->Data();
        const TMetafile& M = *drawing;
        F->NewPage(page, bar);
        if (!IsSeparatePages) {
          F->SetOffsetX(OneFileExtent(bar, M.Width(), axAcross));
          F->SetOffsetY(OneFileExtent(k, M.Height(), axDown));
        }
        EnumerateForExport(*F, M);
        F->PageProcessed(M);
        filePages.push_back({page, bar, F->OffsetX(), F->OffsetY()});
        if (IsSeparatePages) {
          F->SaveToFile(LXRSeparatePageFileName(FName, page, bar));
          filePages.clear();
        }
      }
      ++k;
    }
    if (!IsSeparatePages) F->SaveToFile(FName);
    F->EndExport();
    if (batch) batch->Commit();
  } catch (...) {
    // The batch takes back the page files; the filter what it made beside them.
    if (batch) {
      batch.reset();
      F->AbortExport();
    }
    throw;
  }
}

}  // namespace lxr
