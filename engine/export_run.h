#pragma once

// One run of an export filter: the filter made and set up, then the pages handed to it one by
// one, then the file saved (or everything it made taken back). ExportTo feeds it from the page
// store; the streaming export (engine/export_stream.h) feeds it pages as they are finished.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "engine/export_base.h"
#include "platform/core/stream.h"
#include "platform/printing/printer.h"

namespace lxr {

class TClass;
class TLXPrintBaseComponent;
class TMetafile;
class TProgressSink;

class TLXRExportRun {
 public:
  // Checks the class and makes the filter with the report's document properties, owned by the
  // report or (working on another thread than the report's) by the run alone. ELXRExportError
  // names a class that is not a filter.
  TLXRExportRun(TLXPrintBaseComponent& Report, const QString& FName, bool IsSeparatePages,
                const TClass* FilterClass, bool OwnedByReport = true);
  // A run neither finished nor aborted is aborted.
  ~TLXRExportRun();
  TLXRExportRun(const TLXRExportRun&) = delete;
  TLXRExportRun& operator=(const TLXRExportRun&) = delete;

  // ELXRExportError when the class is none or not a filter, naming the file it was for.
  static void CheckFilterClass(const TClass* FilterClass, const QString& FName);

  TLXRExport& Filter() const { return *FFilter; }

  // The size of one page and of the file: for one file, `Bars` pages side by side and `Pages`
  // one under the other. Refused when the sum leaves the filter's 32-bit coordinates.
  void SetExtent(int PageWidth, int PageHeight, int Bars, qint64 Pages);
  // The size of one page, with the report's custom sheet when the page is that sheet.
  void SetPageSize(int PageWidth, int PageHeight);
  // Lets the filter read the pages of the file again from the report's page store.
  void ReplayFromStore();
  // Reports `Steps` page-and-bar steps to Sink, whose display is ended however the run ends.
  void ShowProgress(int Steps, TProgressSink& Sink);
  void Progress(int APage, int ABar, int NumBars);
  void Start();
  // One page and bar; `Place` is the page's place in the file (0 for the first page written).
  void Page(int APage, int ABar, int Place, const TMetafile& M);
  // Saves the one file and ends the run.
  void Finish();
  // Takes back what the run made (page files, the filter's own). Never throws.
  void Abort() noexcept;

 private:
  class TProgress;
  struct TFilePage {
    int Page, Bar, OffsetX, OffsetY;
  };
  TLXPrintBaseComponent& FReport;
  QString FName;
  bool FSeparate;
  std::unique_ptr<TLXRExport> FFilter;
  std::unique_ptr<TProgress> FProgress;
  // All or nothing: when a page fails, none of this run's page files is left behind.
  std::optional<TFileSaveBatch> FBatch;
  // The pages of the file being written, for ReplayFromStore.
  std::vector<TFilePage> FFilePages;
  bool FStarted = false, FEnded = false;
  // The report's custom sheet, taken when the run is made (the preparation may run meanwhile).
  std::optional<TPaperDimensions> FSheet;
};

}  // namespace lxr
