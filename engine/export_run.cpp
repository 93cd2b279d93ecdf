#include "engine/export_run.h"

#include <algorithm>
#include <climits>

#include "engine/print_base.h"
#include "engine/printer_settings.h"
#include "engine/run_context.h"
#include "platform/core/file_save.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/metafile.h"

namespace lxr {

namespace {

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

// Ends the progress display however the run ends.
class TLXRExportRun::TProgress {
 public:
  TProgress(TProgressSink& sink, int shift, const QString& caption, int max)
      : FSink(sink), FShift(shift), FMax(std::max(max, 0)) {
    FSink.Begin({shift, caption, GetString(shift, 2074), GetString(shift, 1104), 0, FMax, 0});
  }
  ~TProgress() { FSink.End(); }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;
  // Bars of unequal length place later steps past the store's page count: the range holds.
  void Step(int page, int bar, int position) {
    FSink.Step(Format(GetString(FShift, 2075), {page + 1, bar + 1}), std::clamp(position, 0, FMax));
  }

 private:
  TProgressSink& FSink;
  int FShift;
  int FMax;
};

void TLXRExportRun::CheckFilterClass(const TClass* FilterClass, const QString& FName) {
  const TErrorPlace place{.FileName = FName};
  if (!FilterClass)
    throw ELXRExportError(QStringLiteral("No export filter class was given"), place);
  if (!FilterClass->InheritsFrom(TLXRExport::StaticClass()) || !FilterClass->CanCreate())
    throw ELXRExportError(
        QStringLiteral("%1 is not an export filter").arg(FilterClass->ClassName()), place);
}

TLXRExportRun::TLXRExportRun(TLXPrintBaseComponent& Report, const QString& FName,
                             bool IsSeparatePages, const TClass* FilterClass, bool OwnedByReport)
    : FReport(Report), FName(FName), FSeparate(IsSeparatePages) {
  CheckFilterClass(FilterClass, FName);
  const TErrorPlace place{.FileName = FName};
  // The page files are named after the output: beside a device or a pipe they would be files in
  // /dev, or anywhere the descriptor's name leads.
  if (IsSeparatePages && IsSpecialFile(FName))
    throw ELXRExportError(QStringLiteral("A file per page cannot be written beside \"%1\", which "
                                         "is not a regular file")
                              .arg(FName),
                          place);
  std::unique_ptr<TComponent> made(FilterClass->CreateComponent(OwnedByReport ? &Report : nullptr));
  FFilter.reset(dynamic_cast<TLXRExport*>(made.get()));
  if (!FFilter)
    throw ELXRExportError(
        QStringLiteral("%1 is not an export filter").arg(FilterClass->ClassName()), place);
  made.release();
  FFilter->SetProperties(Report.LXProperty());
  FSheet = Report.PrinterSetting()->CustomSheet();
}

TLXRExportRun::~TLXRExportRun() {
  if (FStarted && !FEnded) Abort();
  // The progress dialog closes before the filter goes, as it always did.
  FProgress.reset();
  FFilter.reset();
}

void TLXRExportRun::SetPageSize(int PageWidth, int PageHeight) {
  TLXRExport& F = *FFilter;
  F.intPageWidth = PageWidth;
  F.intPageHeight = PageHeight;
  const bool sheet = FSheet && TenthsMMToScreen(FSheet->Width) == PageWidth &&
                     TenthsMMToScreen(FSheet->Length) == PageHeight;
  F.intSheetWidth = sheet ? FSheet->Width : 0;
  F.intSheetHeight = sheet ? FSheet->Length : 0;
}

void TLXRExportRun::SetExtent(int PageWidth, int PageHeight, int Bars, qint64 Pages) {
  TLXRExport& F = *FFilter;
  SetPageSize(PageWidth, PageHeight);
  if (FSeparate) {
    F.intTotalWidth = PageWidth;
    F.intTotalHeight = PageHeight;
  } else {
    F.intTotalWidth = OneFileExtent(Bars, PageWidth, axAcross);
    F.intTotalHeight = OneFileExtent(Pages, PageHeight, axDown);
  }
}

void TLXRExportRun::ReplayFromStore() {
  FFilter->SetPageReplay([this](const TLXRExport::TLXRPageVisitor& Visit) {
    for (const TFilePage& p : FFilePages) {
      const TPageInfo* info = FReport.GetPage(p.Page, p.Bar);
      const std::shared_ptr<const TMetafile> drawing = info ? info->Data() : nullptr;
      if (!drawing)
        throw ELXRExportError(QStringLiteral("Page %1 of bar %2 left the report while it was "
                                             "being exported")
                                  .arg(p.Page + 1)
                                  .arg(p.Bar + 1));
      Visit(p.Page, p.Bar, p.OffsetX, p.OffsetY, *drawing);
    }
  });
}

void TLXRExportRun::ShowProgress(int Steps, TProgressSink& Sink) {
  FProgress = std::make_unique<TProgress>(Sink, FReport.GetLanguageShift(),
                                          FReport.ProgressCaption(), Steps);
}

void TLXRExportRun::Progress(int APage, int ABar, int NumBars) {
  if (FProgress) FProgress->Step(APage, ABar, NumBars * APage + ABar);
}

void TLXRExportRun::Start() {
  if (FSeparate) FBatch.emplace();
  FStarted = true;
  FFilter->StartExport();
}

void TLXRExportRun::Page(int APage, int ABar, int Place, const TMetafile& M) {
  TLXRExport& F = *FFilter;
  F.NewPage(APage, ABar);
  if (!FSeparate) {
    F.SetOffsetX(OneFileExtent(ABar, M.Width(), axAcross));
    F.SetOffsetY(OneFileExtent(Place, M.Height(), axDown));
  }
  EnumerateForExport(F, M);
  F.PageProcessed(M);
  // Only a filter that may read its pages again needs to know them.
  if (F.CanReplayPages()) FFilePages.push_back({APage, ABar, F.OffsetX(), F.OffsetY()});
  if (FSeparate) {
    F.SaveToFile(LXRSeparatePageFileName(FName, APage, ABar));
    FFilePages.clear();
  }
}

void TLXRExportRun::Finish() {
  if (!FSeparate) FFilter->SaveToFile(FName);
  FFilter->EndExport();
  if (FBatch) FBatch->Commit();
  FEnded = true;
}

void TLXRExportRun::Abort() noexcept {
  FEnded = true;
  // The batch takes back the page files; the filter what it made beside them.
  if (FBatch) {
    FBatch.reset();
    FFilter->AbortExport();
  }
}

}  // namespace lxr
