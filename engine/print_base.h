#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "engine/expr_parser.h"
#include "engine/frame.h"
#include "engine/language.h"
#include "engine/printer_settings.h"
#include "engine/report_types.h"
#include "engine/run_context.h"
#include "engine/texts.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"
#include "platform/core/strings.h"
#include "platform/core/variant.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/page_store.h"

class QWidget;

namespace lxr {

class TMetafileCanvas;
class TStrings;

LXR_ENUM(TStatus, stIdle, stPrinting, stPrinted)
LXR_ENUM(TLXROption, roDisableControls)
using TLXROptions = TSet<TLXROption>;
// Page events get the page counted from 1 and the bar counted from 0.
using TPageEvent = std::function<void(TObject* Sender, int Page, int Bar)>;

// Names of system data, variables and parameters are matched in upper case, as QString::toUpper
// gives it. Expressions ask for names on every record, and nearly every name is ASCII, whose
// upper case needs none of the Unicode tables toUpper looks through.
LXR_EXPORT QString UpperName(const QString& Name);
// Whether Upper is UpperName(Name).
LXR_EXPORT bool IsUpperNameOf(const QString& Upper, const QString& Name);

// A page whose drawing the store no longer holds: it was written to a file while the report
// was being prepared and dropped there, as nothing was to read it again (LXRPrepareAndExport
// with TExportedPages::Drop). Page and bar count from 1, as the message names them.
class LXR_EXPORT ELXRPageDropped : public EInvalidOperation {
 public:
  ELXRPageDropped(int Page, int Bar);
  int Page() const noexcept { return FPage; }
  int Bar() const noexcept { return FBar; }

 private:
  int FPage, FBar;
};

// One prepared page: its place (page and bar, from 0), its size and margins in screen pixels,
// and its drawing. A finished drawing is kept packed (platform/graphics/page_store.h), in memory
// or in the store's spill file, and shared read-only, so a composite report can list a
// sub-report's pages without depending on the sub-report keeping them.
class LXR_EXPORT TPageInfo {
 public:
  TPageInfo();
  ~TPageInfo();
  TPageInfo(const TPageInfo&) = delete;
  TPageInfo& operator=(const TPageInfo&) = delete;
  // A second page object with the same fields sharing the same drawing.
  std::unique_ptr<TPageInfo> Share() const;

  int PageWidth() const { return FPageWidth; }
  // A different width also sets the metafile's width.
  void SetPageWidth(int width);
  int PageHeight() const { return FPageHeight; }
  void SetPageHeight(int height);
  // The drawing to read: the metafile itself while it is being recorded or was never packed,
  // otherwise the packed page unpacked for this caller (hold the result while reading it).
  // Every reader of pages comes here. ELXRPageDropped once the drawing was dropped.
  std::shared_ptr<const TMetafile> Data() const;
  // The drawing to record or load into; a packed page is unpacked back for good.
  // ELXRPageDropped once the drawing was dropped.
  TMetafile* EditData();
  // Lets go of the drawing for good (it was written out and nothing reads it again); the page
  // keeps its place, size and margins.
  void Drop();
  bool Dropped() const { return FDropped; }
  // Packs the drawing when it can be (a no-op once packed, and for an empty drawing).
  void Pack();
  // Takes `packed`, made elsewhere from `drawing`, when the page still holds that drawing
  // unpacked; answers whether it did.
  bool SetPacked(const TMetafile* drawing, std::shared_ptr<const TStoredDrawing> packed);
  // Moves the packed drawing into the spill file (after Pack).
  void Spill(const std::shared_ptr<TSpillFile>& file);
  // The bytes of the drawing, unpacked.
  qsizetype DrawingSize() const;
  // The bytes the drawing keeps in memory: packed, or whole while not packed.
  qsizetype HeldBytes() const;

  int intNumPage = 0;
  int intNumBar = 0;
  int OffsetLeft = 0;
  int OffsetRight = 0;
  int OffsetTop = 0;
  int OffsetBottom = 0;
  // Width and height as loaded, without touching the drawing (prepared-report files).
  int FPageWidth = 0;
  int FPageHeight = 0;

 private:
  // One of the two: the metafile, or its packed form; neither once dropped.
  std::shared_ptr<TMetafile> FData;
  std::shared_ptr<const TStoredDrawing> FStored;
  bool FDropped = false;
};

// Document properties of a print component and of an export filter.
class LXR_EXPORT TLXProperty : public TPersistent {
  LXR_OBJECT(TLXProperty, TPersistent)
 public:
  TLXProperty();
  ~TLXProperty() override;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  const QString& Author() const { return FAuthor; }
  void SetAuthor(const QString& v) { FAuthor = v; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& v) { FTitle = v; }
  const QString& Subject() const { return FSubject; }
  void SetSubject(const QString& v) { FSubject = v; }
  const QString& Keywords() const { return FKeywords; }
  void SetKeywords(const QString& v) { FKeywords = v; }
  TStringList* Comments() const { return FComments.get(); }
  void SetComments(const TStrings* v) { FComments->Assign(v); }

 private:
  QString FAuthor, FTitle, FSubject, FKeywords;
  std::unique_ptr<TStringList> FComments;
};

// The base of every component that produces pages: the page store, the page-production
// protocol (BeginDoc, NewPage per page or bar, EndDoc, drawing on MFCanvas in between), the
// preparation cycle, system-data values and the name resolver of its expressions.
class LXR_EXPORT TLXPrintBaseComponent : public TComponent {
  LXR_OBJECT(TLXPrintBaseComponent, TComponent)
 public:
  explicit TLXPrintBaseComponent(TComponent* owner);
  ~TLXPrintBaseComponent() override;
  static void DeclareProperties(TPropertyTable& table);

  // --- Page store
  int NumPages() const { return GetNumPages(); }
  int NumBars() const { return GetNumBars(); }
  virtual int GetNumPages() const;
  virtual int GetNumBars() const;
  // The first page with that page and bar number; null when there is none.
  TPageInfo* GetPage(int page, int bar) const;
  TPageInfo* CurrentPage() const { return GetPage(GetCurPage(), GetCurBar()); }
  const std::vector<std::unique_ptr<TPageInfo>>& Pages() const { return FPages; }
  // Takes a page into the store (prepared-report files and composites build stores this way).
  // A page with a drawing is packed, and spilled past the memory budget.
  void AddPage(std::unique_ptr<TPageInfo> page);
  void FreePages();
  // The bytes of packed pages kept in memory beyond which further pages go to a temporary file
  // in PageSpillFolder (empty: the system's temporary folder).
  qint64 PageMemoryBudget() const { return FPageMemoryBudget; }
  void SetPageMemoryBudget(qint64 bytes) { FPageMemoryBudget = bytes; }
  const QString& PageSpillFolder() const { return FPageSpillFolder; }
  void SetPageSpillFolder(const QString& folder) { FPageSpillFolder = folder; }
  // The bytes the store's drawings keep in memory, and those in its spill file.
  qint64 PageBytesHeld() const { return FPageBytesHeld; }
  qint64 PageBytesSpilled() const { return FSpill ? FSpill->Size() : 0; }
  // Told of each page of the final pass as soon as it is finished (nothing draws on it again):
  // the page with its numbers and sizes, and its drawing as recorded, before the store packs it.
  // Never told in a measuring pass, nor of the page a failing run leaves. Runs on the preparing
  // thread; what it throws stops the preparation there. Its answer says what the store does
  // with the page (TSunkPage).
  enum class TSunkPage {
    // Packed and kept, as any page.
    Store,
    // The sink packs the drawing itself (on another thread) and hands it back with
    // StorePacked; the page is kept as recorded until then, or until PackWaitingPages.
    PackedBySink,
    // The sink wrote the drawing out and nothing reads it again: the page keeps its place and
    // sizes, and its drawing goes (reading it raises ELXRPageDropped).
    Drop,
  };
  using TPageSink =
      std::function<TSunkPage(const TPageInfo& Page, std::shared_ptr<const TMetafile> Drawing)>;
  void SetPageSink(TPageSink Sink) { FPageSink = std::move(Sink); }
  // The packed form of a drawing a sink took for packing, stored as the store keeps its pages
  // (spilled past the budget). Nothing happens when its page has left the store.
  void StorePacked(const TMetafile* Drawing, std::shared_ptr<const TStoredDrawing> Packed);
  // Packs here the pages still waiting for their packed drawing from a sink.
  void PackWaitingPages();
  // The pages whose drawings a sink had dropped (TSunkPage::Drop) since the store was last
  // emptied: none of them can be shown, printed, saved or exported again.
  int PagesDropped() const { return FPagesDropped; }
  // Raises ELXRPageDropped for the first page dropped, before a window or a dialog is shown for
  // pages that cannot be read (a page read while painting would raise in the event loop).
  void CheckPagesHeld() const;
  bool Prepared() const { return FPrepared; }
  void SetPrepared(bool v) { FPrepared = v; }
  TStatus Status() const { return FStatus; }
  // The pages in the store are those of a preparation that was cancelled: they end where it
  // stopped (a "Page N of M" on them counts only those), though Prepared() is true and the
  // preview shows them. No export or prepared-report file is written from them (ELXRExportError
  // naming the file); the next preparation or a loaded prepared report clears it.
  bool PreparationCanceled() const { return FPreparationCanceled; }
  // Raises ELXRExportError naming FileName when the pages are those of a cancelled preparation.
  void CheckPagesWhole(const QString& FileName) const;
  // The pages (from 0) a page choice names, in ascending order: the decimal page numbers counted
  // from 1 in lstValidPages, every page of the store when it is null. The rule of every export
  // and prepared-report file.
  std::vector<int> ChosenPages(const TStrings* lstValidPages) const;

  // --- Prepared-report files
  // The page store with the document properties, prepared first when it is not (engine/
  // prepared_file.h has the layout). A page choice lists pages counted from 1 as decimal
  // texts; null chooses every page. Files are replaced only once completely written.
  void SavePreparedReportToStream(TStream& AStream);
  void SavePreparedReport(const QString& FileName);
  // One file with the chosen pages, or one file per chosen page and bar named by
  // LXRSeparatePageFileName; no file when no page is chosen.
  void SavePreparedPages(const QString& FileName, bool IsSeparatePages,
                         const TStrings* lstValidPages);
  // Replaces the page store and the document properties with the file's. A damaged file
  // raises EPreparedFileError and leaves the component as it was.
  void LoadPreparedReportFromStream(TStream& AStream);
  void LoadPreparedReport(const QString& FileName);

  // --- Page production
  virtual void PrepareReport();
  virtual int GetPageNoCountBy() const { return 1; }
  virtual int GetPageNoStartAt() const { return 0; }
  virtual int GetCurColumn() const { return 0; }
  // The page and bar being produced during a run (from 0); between runs the page and bar the
  // last run or a preview left current.
  int GetCurPage() const { return FRun->Page(); }
  void SetCurPage(int page) { FRun->Cursor().Page = page; }
  int GetCurBar() const { return FRun->Bar(); }
  void SetCurBar(int bar) { FRun->Cursor().Bar = bar; }
  virtual int GetColumnNumber() const { return 1; }
  virtual void LXRGetVariable(TObject* Sender, const QString& VariableName, bool& Accept,
                              TFieldType& VariableType, Variant& Value);
  virtual void BeginDoc();
  virtual void EndDoc();
  virtual void NewPage(bool isNewBar);
  // The resolver as an event for the expression engine.
  TGetVariableEvent VariableResolver();

  // --- Preparation cycle
  // Prepares the pages: printer settings applied, one or two passes of PrepareReport in a run
  // of their own, everything restored afterwards (also when the work fails). A component is
  // prepared by one run at a time: a second Prepare while its run goes on raises
  // EInvalidOperation.
  //
  // Prepare() is the road of a program with windows: the progress dialog shows the run (with
  // AnimatedStatus) and the parameter dialog asks. The dialog's Cancel stops the record loop,
  // and Prepare returns normally with the pages made so far, Prepared() true, so the preview
  // shows them; PreparationCanceled() then tells the run was cut short, and exports refuse its
  // pages.
  //
  // Prepare(services) is the road of a program that gives the run its own sink, asker and
  // cancel token (a worker thread: a headless sink and asker, engine/run_context.h). The sink
  // hears the run's progress whether or not AnimatedStatus is set. A cancel (the token, or the
  // sink's CancelRequested) raises EAbort once the run has ended and everything is restored;
  // the pages made so far stay in the store, marked as PreparationCanceled(), so an export of
  // them is refused too.
  void Prepare();
  void Prepare(const TRunServices& services);
  // The active run; between runs the component's idle one, whose cursor keeps the page and bar
  // the last run left and whose services are the dialogs.
  TRunContext& Run() const { return *FRun; }
  // The layout cursor of the active run.
  TLayoutCursor& Cursor() const { return FRun->Cursor(); }
  // Whether the active run is to stop (engine/run_context.h).
  bool Canceled() const { return FRun->Canceled(); }
  bool Preparing() const { return FRun != FIdleRun.get(); }
  void PrepareStart();
  void PrepareEnd();
  void PrintStart();
  void PrintEnd();
  void SavePrinter();
  void RestorePrinter();
  // True during the first pass of a two-pass run: pages are counted and measured on MFCanvas,
  // but nothing is recorded (the second pass records them).
  bool Measuring() const { return FRun->Measuring; }
  // Called by a PrepareReport that leaves the page store as it was (the user cancelled its
  // questions): the preparation cycle runs no further pass.
  void AbandonPreparation() { FRun->Abandoned = true; }

  // --- System data
  // The value of a system-data kind; sdBandLineNo answers `current` unchanged.
  Variant GetSysDataValue(TLXRSysDataType kind, const Variant& current = Variant()) const;
  int GetLanguageShift() const;

  // --- Export
  // Asks for a format, a file name and pages in the export face of the setup dialog and saves
  // or exports them. AFileName holds the dialog's file name afterwards (unchanged when the
  // dialog was cancelled). A window: engine/ui/print_output.cpp.
  void SavePageToFile(QString& AFileName);
  // What SavePageToFile does with the dialog's answers: format 0 is the prepared-report file,
  // format i the registered filter i - 1 (LXRExports); lstValidPages holds the chosen page
  // numbers counted from 1.
  void SavePagesAs(int FormatIndex, const QString& FileName, bool IsSeparatePages,
                   const TStrings* lstValidPages);
  // Runs a filter (a class descending from TLXRExport) over the chosen pages, page by page and
  // bar by bar, into one file or one file per page and bar. A null choice is every page, as for
  // SavePreparedPages (ChosenPages). Pages the store does not hold are left out. Raises
  // ELXRExportError on an empty store, a choice naming no page of the store, pages of a
  // cancelled preparation (PreparationCanceled) and a class that is not a filter; an error of
  // the filter passes on after it was freed. The run reports its steps to Progress when one is
  // given, and to the progress dialog with AnimatedStatus otherwise.
  void ExportTo(const QString& FName, bool IsSeparatePages, const TStrings* lstValidPages,
                const TClass* smreFilter, TProgressSink* Progress = nullptr);

  // --- Preview and printing (the windows in engine/ui/print_output.cpp, the printing in
  // engine/print_pages.cpp)
  // Prepares and shows the preview window modally (or runs OnPreview outside design time).
  void Preview();
  // Shows the pages already in the store; nothing when it holds none.
  void PreviewPreparedReport();
  // The same inside AParent: the window stays there after the call returns.
  void PreviewParentedControl(QWidget* ParentControl);
  void PreviewParentedControlPreparedReport(QWidget* ParentControl);
  void InternalPreview(bool DoPrepare, QWidget* AParent);
  // The print face of the setup dialog, then PrintPages with the pages chosen there. Copies and
  // collation stay in PrinterSetting.
  void Print();
  // Every page, without a dialog.
  void PrintReport();
  // Prints the listed pages (counted from 1, decimal texts) in every bar, PrinterSetting's
  // copies (at least one) collated or not, each page stretched over the printable area. A
  // printer error aborts the job and reaches the caller; OnAfterPrint then does not fire.
  void PrintPages(const TStrings* lstValidPages);
  // The about box, modally.
  void About();
  // Closes the preview windows embedded by PreviewParentedControl that are still open (the
  // component is going away).
  void CloseEmbeddedPreviews();

  // --- Settings
  TLXProperty* LXProperty() const { return FLXProperty.get(); }
  void SetLXProperty(const TLXProperty* v) { FLXProperty->Assign(v); }
  TLXRFrame* Frame() const { return FFrame.get(); }
  void SetFrame(const TLXRFrame* v) { FFrame->Assign(v); }
  TLXRLanguage* Language() const { return FLanguage.get(); }
  void SetLanguage(const TLXRLanguage* v) { FLanguage->Assign(v); }
  TLXRPrinter* PrinterSetting() const { return FPrinterSetting.get(); }
  // Reading a stream gives the printer settings exactly as stored (descendants publish them).
  void ReadState(TReader& reader) override;
  void SetPrinterSettings(const TLXRPrinter* v) { FPrinterSetting->Assign(v); }
  TLXRPrinter* OldPrinterSetting() const { return FOldPrinterSetting.get(); }
  TLXRVariables* Variables() const { return FVariables.get(); }
  void SetVariables(const TLXRVariables* v) { FVariables->Assign(v); }
  TLXROutlines* Outlines() const { return FOutlines.get(); }
  void SetOutlines(const TLXROutlines* v) { FOutlines->Assign(v); }
  bool AnimatedStatus() const { return FAnimatedStatus; }
  void SetAnimatedStatus(bool v) { FAnimatedStatus = v; }
  bool TwoPass() const { return FTwoPass; }
  void SetTwoPass(bool v) { FTwoPass = v; }
  TLXROptions Options() const { return FOptions; }
  void SetOptions(TLXROptions v) { FOptions = v; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int v) { FHelpContext = v; }
  // The product identification: texts 1080 and 1081 of the English band.
  const QString& ProductVersion() const { return FProductVersion; }
  TMetafileCanvas* MFCanvas() const { return FMFCanvas.get(); }

  TNotifyEvent OnBeginDoc;
  TNotifyEvent OnEndDoc;
  // Fired as each page opens, after its frame is drawn (page from 1, bar from 0).
  TPageEvent OnBeginPage;
  // Fired for the page being closed when the next one opens (NewPage), never for the last page
  // of a run: EndDoc closes that one and fires OnEndDoc instead. A program that counts every
  // page takes the last one from OnEndDoc (CurrentPage is still the last page there, its
  // drawing already closed); to draw on every page, draw in OnBeginPage.
  TPageEvent OnEndPage;
  TNotifyEvent OnBeforePreview;
  TNotifyEvent OnPreview;
  TNotifyEvent OnAfterPreview;
  TNotifyEvent OnBeforePrint;
  TNotifyEvent OnAfterPrint;
  TGetVariableEvent OnGetVariable;

 protected:
  void ClosePageCanvas();
  QString ProgressCaption() const;
  // Whether a run or an export reports to Sink: a sink of the program's own always, the
  // component's own (the progress dialog), given as null, with AnimatedStatus.
  bool ReportsProgressTo(const TProgressSink* Sink) const;
  friend class TLXRExportRun;
  friend class TLXRCompositeReport;
  // The services of a run inside this one (the parts of a composite): the same sink, asker and
  // cancel token.
  TRunServices RunServices() const;

 private:
  // Prepare with its services; a cancel raises EAbort when RaiseOnCancel is set.
  void RunPreparation(const TRunServices& services, bool RaiseOnCancel);
  bool FPrepared = false;
  bool FPreparationCanceled = false;
  TStatus FStatus = stIdle;
  std::vector<std::unique_ptr<TPageInfo>> FPages;
  // Keeps a finished page packed, or spilled once the pages held reach the budget.
  void StorePage(TPageInfo& page);
  static constexpr qint64 kDefaultPageMemoryBudget = qint64(64) << 20;
  qint64 FPageMemoryBudget = kDefaultPageMemoryBudget;
  QString FPageSpillFolder;
  qint64 FPageBytesHeld = 0;
  std::shared_ptr<TSpillFile> FSpill;
  TPageInfo* FRecording = nullptr;  // the page MFCanvas draws on
  TPageSink FPageSink;
  // Pages a sink packs, waiting for StorePacked; cleared with the pages.
  std::vector<TPageInfo*> FWaitingPages;
  int FPagesDropped = 0;
  // Counts the bytes a stored page keeps, spilling it past the budget.
  void HoldPage(TPageInfo& page);
  // Closes the page canvas; `tell` hands the finished page to the sink.
  void FinishPage(bool tell);
  static quint64 PageKey(int page, int bar) { return quint64(quint32(page)) << 32 | quint32(bar); }
  QHash<quint64, int> FPageIndex;  // (page, bar) -> the first page with these numbers
  int FHighestPage = -1;           // the highest page and bar numbers added
  int FHighestBar = -1;
  std::unique_ptr<TLXProperty> FLXProperty;
  std::unique_ptr<TLXRFrame> FFrame;
  bool FAnimatedStatus = true;
  std::unique_ptr<TLXRLanguage> FLanguage;
  std::unique_ptr<TLXRPrinter> FPrinterSetting;
  std::unique_ptr<TLXRPrinter> FOldPrinterSetting;
  bool FTwoPass = false;
  std::unique_ptr<TLXRVariables> FVariables;
  std::unique_ptr<TLXROutlines> FOutlines;
  TLXROptions FOptions{roDisableControls};
  int FHelpContext = 0;
  QString FProductVersion;
  std::unique_ptr<TMetafileCanvas> FMFCanvas;
  bool FPrinterSaved = false;
  std::unique_ptr<TRunContext> FIdleRun;
  TRunContext* FRun = nullptr;
  std::vector<QPointer<QObject>> FEmbeddedPreviews;
};

// Adds the report font and publishes TwoPass; the base of reports and table printers.
class LXR_EXPORT TLXPrintComponent : public TLXPrintBaseComponent {
  LXR_OBJECT(TLXPrintComponent, TLXPrintBaseComponent)
 public:
  explicit TLXPrintComponent(TComponent* owner);
  ~TLXPrintComponent() override;
  static void DeclareProperties(TPropertyTable& table);

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* font) { FFont->Assign(font); }

 private:
  std::unique_ptr<TFont> FFont;
};

// Prepares several print components one after another into one page list, numbered on.
class LXR_EXPORT TLXRCompositeReport : public TLXPrintBaseComponent {
  LXR_OBJECT(TLXRCompositeReport, TLXPrintBaseComponent)
 public:
  explicit TLXRCompositeReport(TComponent* owner);
  ~TLXRCompositeReport() override;

  const std::vector<TLXPrintBaseComponent*>& Reports() const { return FReports; }
  int AddReport(TLXPrintBaseComponent* report);
  void RemoveReport(int index);
  void ClearReports();
  void PrepareReport() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TLXPrintBaseComponent*> FReports;
};

}  // namespace lxr
