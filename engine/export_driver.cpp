// The export driver of the print components: the export dialog's answers turned into a
// prepared-report file or an export run, and the run of one filter over the page store.

#include "engine/export_base.h"
#include "engine/export_run.h"
#include "engine/print_base.h"

namespace lxr {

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
                                     const TStrings* lstValidPages, const TClass* smreFilter,
                                     TProgressSink* Progress) {
  const TErrorPlace place{.FileName = FName};
  TLXRExportRun::CheckFilterClass(smreFilter, FName);
  if (FPages.empty()) throw ELXRExportError(QStringLiteral("There are no pages to export"), place);
  CheckPagesWhole(FName);

  const int numBars = NumBars();
  // The chosen pages the store holds in at least one bar; only these take room in one file.
  std::vector<int> pages = ChosenPages(lstValidPages);
  std::erase_if(pages, [&](int page) {
    for (int bar = 0; bar < numBars; ++bar)
      if (GetPage(page, bar)) return false;
    return true;
  });
  if (pages.empty())
    throw ELXRExportError(QStringLiteral("None of the pages chosen for export is in the report"),
                          place);

  // The page size comes from the current page; a store without one (a prepared-report file
  // holding later pages only) gives the first page exported.
  const TPageInfo* current = CurrentPage();
  if (!current) {
    for (int bar = 0; bar < numBars && !current; ++bar) current = GetPage(pages.front(), bar);
  }

  TLXRExportRun run(*this, FName, IsSeparatePages, smreFilter);
  if (ReportsProgressTo(Progress))
    run.ShowProgress(int(FPages.size()), Progress ? *Progress : FRun->Progress());
  run.SetExtent(current->PageWidth(), current->PageHeight(), numBars, qint64(pages.size()));
  run.ReplayFromStore();
  run.Start();
  int k = 0;
  for (int page : pages) {
    for (int bar = 0; bar < numBars; ++bar) {
      run.Progress(page, bar, numBars);
      const TPageInfo* info = GetPage(page, bar);
      if (!info) continue;  // a shorter bar has no such page
      const std::shared_ptr<const TMetafile> drawing = info->Data();
      run.Page(page, bar, k, *drawing);
    }
    ++k;
  }
  run.Finish();
}

}  // namespace lxr
