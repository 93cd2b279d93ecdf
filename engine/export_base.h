#pragma once

// The export plug-in interface: the base class of every export filter, the callback that hands
// it the records of a page metafile, and the process-wide registry of filters offered by the
// export dialog.
//
// A filter sees nothing but page metafiles. The driver (TLXPrintBaseComponent::ExportTo) makes
// one filter per run with the print component as owner and calls, in this order:
//   Properties := a copy of the document properties; page and total sizes set;
//   StartExport;
//   per chosen page and bar: NewPage (page, bar); for one file OffsetX and OffsetY (set after
//     NewPage, so NewPage must not rely on them); ExportEMFRecord once per record, header and
//     EOF included; PageProcessed (the page's metafile); for separate files SaveToFile;
//   for one file SaveToFile (the file name);
//   EndExport; the filter is freed.
// When a run of one file per page fails, the files it saved are taken back and the filter is
// told with AbortExport.
//
// A filter that needs its pages more than once (to learn the table's columns before it writes
// the first row) walks them again with ReplayPages from SaveToFile: the driver hands it the
// pages from its page store, never copies of them.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "engine/print_base.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TEmfEnumerator;
struct TEmfEnumRecord;
class TMetafile;

// An export that cannot run: no pages, no page choice, a filter class that is not there.
LXR_DECLARE_EXCEPTION(ELXRExportError, Exception);

// Called for every record before a filter interprets it. Accept comes in True; nothing reads it
// back, filters that want to drop records decide for themselves.
using TLXRMFEBeforeRecordEvent =
    std::function<void(TObject* Sender, const TEmfEnumRecord& EMFRecord, bool& Accept)>;

// The banner an exporter writes into the files that have room for one (XML comment, RTF
// operator, PDF creator).
inline constexpr char LXRExportProductKey[] = "Varnholt Metafile export engine 1.96";

class LXR_EXPORT TLXRExport : public TComponent {
  LXR_OBJECT(TLXRExport, TComponent)
 public:
  explicit TLXRExport(TComponent* AOwner);
  ~TLXRExport() override;
  static void DeclareProperties(TPropertyTable& table);

  // The steps of an export run, in the order the driver calls them (see above).
  virtual void StartExport();
  virtual void EndExport();
  virtual void NewPage(int APage, int ABar);
  // Not called by the driver; kept for filters that export a whole metafile at once.
  virtual void ExportEMF();
  // One record of the current page. DC is the enumerator: its device-context state (after the
  // record), its handle table and, in its header, the number of handles.
  virtual void ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord);
  // The base remembers the name and resets the offsets; filters call it before writing (the
  // TIFF filter after).
  virtual void SaveToFile(const QString& FileName);
  virtual void PageProcessed(const TMetafile& OriginalMetafile);
  // A run of one file per page failed and its files were taken back: the filter takes back
  // what it made beside them. Must not throw.
  virtual void AbortExport();
  // Whether the filter writes the same file when its pages come while the report is still being
  // prepared, on a thread of their own (engine/export_stream.h): it needs neither the total size
  // (intTotalWidth, intTotalHeight) nor the page count before SaveToFile, never reads its pages
  // again (ReplayPages), asks nothing of the report and touches no state shared with the
  // preparation that is not guarded.
  virtual bool CanExportWhilePreparing() const { return false; }

  // One page of the file being saved as the driver handed it over: page, bar, the offsets it
  // had and its metafile.
  using TLXRPageVisitor =
      std::function<void(int APage, int ABar, int AOffsetX, int AOffsetY, const TMetafile& M)>;
  // Visits the pages handed over since the last SaveToFile, in the order of the run.
  using TLXRPageReplay = std::function<void(const TLXRPageVisitor& Visit)>;
  // Set by the driver before StartExport; none when a filter is run page by page by hand.
  void SetPageReplay(TLXRPageReplay Replay) { FPageReplay = std::move(Replay); }
  bool CanReplayPages() const { return bool(FPageReplay); }
  // True while ReplayPages runs.
  bool Replaying() const { return FReplaying; }

  // Exports one metafile as a whole run of one page into FileName. Does nothing without one.
  void SaveMetafileToFile(const TMetafile* mf, const QString& FileName);

  int OffsetX() const { return intOffsetX; }
  void SetOffsetX(int v) { intOffsetX = v; }
  int OffsetY() const { return intOffsetY; }
  void SetOffsetY(int v) { intOffsetY = v; }
  TLXProperty* Properties() const { return FProperties.get(); }
  void SetProperties(const TLXProperty* v) { FProperties->Assign(v); }
  QString ProductKey() const { return GetProductKey(); }
  QString GetProductKey() const { return QString::fromLatin1(LXRExportProductKey); }

  TNotifyEvent OnStartExecute;
  TNotifyEvent OnEndExecute;
  TNotifyEvent OnNewPage;
  TLXRMFEBeforeRecordEvent OnRecord;

  // Size of one page metafile and of the whole output surface, screen pixels.
  int intPageWidth = 0;
  int intPageHeight = 0;
  // The sheet of a page in tenths of a millimetre, where the report knows it more exactly than
  // the page's pixels (a custom paper size); 0 otherwise.
  int intSheetWidth = 0;
  int intSheetHeight = 0;
  int intTotalWidth = 0;
  int intTotalHeight = 0;

 protected:
  int intOffsetX = 0;
  int intOffsetY = 0;
  // The name given to the last SaveToFile, for filters that write files beside it.
  QString FDestinationFileName;

  // Walks the pages of the file being saved once more, as the run did (NewPage, the offsets,
  // every record, PageProcessed), but tells the program nothing: no OnNewPage, no OnRecord.
  // The offsets are as before afterwards. ELXRExportError when no pages can be replayed.
  void ReplayPages();

 private:
  std::unique_ptr<TLXProperty> FProperties;
  TLXRPageReplay FPageReplay;
  bool FReplaying = false;
};

// A class reference of a filter: ExportTo's filter argument.
using TLXRExportClass = const TClass*;

// The enumeration callback: hands the record to the filter (none: nothing happens) and answers
// true, so the enumeration always runs to the end.
LXR_EXPORT bool LXREnumEMFRecordsProc(const TEmfEnumRecord& EMFRecord, TEmfEnumerator& DC,
                           TLXRExport* AFilter);
// Every record of the metafile, header and EOF included, through LXREnumEMFRecordsProc. The
// record coordinates are the page's own screen pixels, so no play rectangle is needed.
LXR_EXPORT void EnumerateForExport(TLXRExport& AFilter, const TMetafile& mf);

// One registered filter, in the order the export dialog lists them.
struct LXR_EXPORT TLXRRegisterExport {
  QString ExportClassName;
  // Without the dot: "PDF".
  QString FileExtension;
  // Texts of the format list and of the save dialog's filter: the string-table text when the
  // number is 1 or more, otherwise the literal.
  int DescriptionIndex = 0;
  QString Description;
  int FilterNameIndex = 0;
  QString FilterName;
  int hInstance = 0;
  // The desktop's icon of the file type, or the bundled generic one. Looked up on first use:
  // the MIME database and the image plugins behind it cost every start that shows no dialog.
  QIcon hIcon() const;

 private:
  mutable QIcon FIcon;
  mutable bool FIconLooked = false;
};
using PLXRRegisterExport = TLXRRegisterExport*;

// The registry of filters; null before start-up and after shut-down.
LXR_EXPORT std::vector<TLXRRegisterExport>* LXRExports();
// Adds the class at the end of the registry, replacing an earlier entry of it, and makes it
// known by name to the class registry. A class without a name is ignored.
LXR_EXPORT void RegisterLXRExport(TLXRExportClass AClass, const QString& FileExtension, int DescriptionIndex,
                       const QString& Description, int FilterNameIndex, const QString& FilterName,
                       int hInstance);
// Removes every entry of the class and, when it had one, takes it off the class registry.
LXR_EXPORT void UnRegisterLXRExport(TLXRExportClass AClass);

// The filter class of a registered name: the class registry's class of that name when it
// descends from TLXRExport; null otherwise.
LXR_EXPORT TLXRExportClass GetLXRExportClass(const QString& ExportClassName);
// The description and the save-dialog filter text of an entry in a language.
LXR_EXPORT QString LXRExportDescription(const TLXRRegisterExport& Entry, int LangShift);
LXR_EXPORT QString LXRExportFilterName(const TLXRRegisterExport& Entry, int LangShift);
// The format list of the export dialog: text 2164 (the prepared-report file) first, then one
// description per registered filter in registration order.
LXR_EXPORT QStringList LXRExportFormatList(int LangShift);

// The small icon of a file type: the desktop theme's icon for the extension's MIME type, or the
// bundled generic document icon when the theme has none (also without a GUI application).
LXR_EXPORT QIcon LXRFileTypeIcon(const QString& FileExtension);
// The bundled generic document icon.
LXR_EXPORT QIcon LXRGenericFileIcon();

// The file of one page and bar when every page goes to a file of its own: the page (from 0),
// "_" and the bar (from 0) go before the first "." of the file's own name, never into a folder
// name: "out/report.lrp" gives "out/report1_0.lrp" for page 1 of bar 0, "out" gives "out1_0".
LXR_EXPORT QString LXRSeparatePageFileName(const QString& FileName, int APage, int ABar);

// The thirteen built-in filters by class name, in the order the dialog lists them. A name whose
// class is not in the class registry is skipped. Running it again (after the export filters'
// classes were registered) registers what is there now; each entry that was already registered
// moves to the end, so the built-in filters keep their order.
LXR_EXPORT void RegisterBuiltInLXRExports();
LXR_EXPORT void UnRegisterBuiltInLXRExports();
// The names of the built-in filter classes, in registration order.
LXR_EXPORT QStringList BuiltInLXRExportClassNames();

// Start-up and shut-down of the export registry, called by the engine's start-up.
LXR_EXPORT void InitializeExportUnit();
LXR_EXPORT void FinalizeExportUnit();

}  // namespace lxr
