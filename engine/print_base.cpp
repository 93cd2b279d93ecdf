#include "engine/print_base.h"

#include <QSet>
#include <algorithm>
#include <utility>

#include "engine/export_base.h"
#include "engine/ui_seam.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/cursors.h"
#include "platform/graphics/metafile_canvas.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXProperty, TPersistent)
LXR_IMPLEMENT_CLASS(TLXPrintBaseComponent, TComponent)
LXR_IMPLEMENT_CLASS(TLXPrintComponent, TLXPrintBaseComponent)
LXR_IMPLEMENT_CLASS(TLXRCompositeReport, TLXPrintBaseComponent)

// ---------------------------------------------------------------------------------------------
// TPageInfo

ELXRPageDropped::ELXRPageDropped(int Page, int Bar)
    : EInvalidOperation(
          QStringLiteral("Page %1 of bar %2 is no longer held: it was dropped once it "
                         "was exported; prepare the report again to read it")
              .arg(Page)
              .arg(Bar)),
      FPage(Page),
      FBar(Bar) {}

TPageInfo::TPageInfo() : FData(std::make_shared<TMetafile>()) {
  FData->SetEnhanced(true);
}

TPageInfo::~TPageInfo() = default;

std::unique_ptr<TPageInfo> TPageInfo::Share() const {
  auto copy = std::make_unique<TPageInfo>();
  copy->intNumPage = intNumPage;
  copy->intNumBar = intNumBar;
  copy->OffsetLeft = OffsetLeft;
  copy->OffsetRight = OffsetRight;
  copy->OffsetTop = OffsetTop;
  copy->OffsetBottom = OffsetBottom;
  copy->FPageWidth = FPageWidth;
  copy->FPageHeight = FPageHeight;
  copy->FData = FData;
  copy->FStored = FStored;
  copy->FDropped = FDropped;
  return copy;
}

std::shared_ptr<const TMetafile> TPageInfo::Data() const {
  if (FStored) return FStored->Unpack();
  if (FDropped) throw ELXRPageDropped(intNumPage + 1, intNumBar + 1);
  return FData;
}

TMetafile* TPageInfo::EditData() {
  if (FDropped) throw ELXRPageDropped(intNumPage + 1, intNumBar + 1);
  if (FStored) {
    FData = FStored->Unpack();
    FStored.reset();
  }
  return FData.get();
}

void TPageInfo::Drop() {
  FData.reset();
  FStored.reset();
  FDropped = true;
}

void TPageInfo::Pack() {
  if (FStored || FDropped) return;
  if (auto stored = TStoredDrawing::Pack(*FData)) {
    FStored = std::move(stored);
    FData.reset();
  }
}

bool TPageInfo::SetPacked(const TMetafile* drawing, std::shared_ptr<const TStoredDrawing> packed) {
  if (FStored || FData.get() != drawing || !packed) return false;
  FStored = std::move(packed);
  FData.reset();
  return true;
}

void TPageInfo::Spill(const std::shared_ptr<TSpillFile>& file) {
  if (FStored && !FStored->Spilled()) FStored = FStored->SpillTo(file);
}

qsizetype TPageInfo::DrawingSize() const {
  if (FStored) return FStored->DrawingSize();
  return FData ? FData->Data().size() : 0;
}

qsizetype TPageInfo::HeldBytes() const {
  if (FStored) return FStored->HeldBytes();
  return FData ? FData->Data().size() : 0;
}

void TPageInfo::SetPageWidth(int width) {
  if (width == FPageWidth) return;
  FPageWidth = width;
  EditData()->SetWidth(width);
}

void TPageInfo::SetPageHeight(int height) {
  if (height == FPageHeight) return;
  FPageHeight = height;
  EditData()->SetHeight(height);
}

// ---------------------------------------------------------------------------------------------
// TLXProperty

TLXProperty::TLXProperty() : FComments(std::make_unique<TStringList>()) {}

TLXProperty::~TLXProperty() = default;

void TLXProperty::DeclareProperties(TPropertyTable& table) {
  using C = TLXProperty;
  table.For<C>()
      .String("Author", &C::Author, &C::SetAuthor)
      .String("Title", &C::Title, &C::SetTitle)
      .String("Subject", &C::Subject, &C::SetSubject)
      .String("Keywords", &C::Keywords, &C::SetKeywords)
      .Object<TStrings>("Comments", &C::Comments, &C::SetComments);
}

void TLXProperty::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXProperty*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  FAuthor = s->FAuthor;
  FTitle = s->FTitle;
  FSubject = s->FSubject;
  FKeywords = s->FKeywords;
  FComments->Assign(s->FComments.get());
}

// ---------------------------------------------------------------------------------------------
// TLXPrintBaseComponent

TLXPrintBaseComponent::TLXPrintBaseComponent(TComponent* owner)
    : TComponent(owner),
      FLXProperty(std::make_unique<TLXProperty>()),
      FFrame(std::make_unique<TLXRFrame>()),
      FLanguage(std::make_unique<TLXRLanguage>()),
      FPrinterSetting(std::make_unique<TLXRPrinter>()),
      FOldPrinterSetting(std::make_unique<TLXRPrinter>()),
      FVariables(std::make_unique<TLXRVariables>(this)),
      FOutlines(std::make_unique<TLXROutlines>(this)),
      FProductVersion(GetString(0, 1080) + QLatin1Char(' ') + GetString(0, 1081)),
      FIdleRun(std::make_unique<TRunContext>(DialogProgressSink(), DialogParameterAsker())),
      FRun(FIdleRun.get()) {}

TLXPrintBaseComponent::~TLXPrintBaseComponent() {
  CloseEmbeddedPreviews();
  FMFCanvas.reset();
  FreePages();
}

void TLXPrintBaseComponent::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintBaseComponent;
  table.For<C>()
      .Object<TLXRLanguage>("Language", &C::Language, &C::SetLanguage)
      .Object<TLXProperty>("LXProperty", &C::LXProperty, &C::SetLXProperty)
      .Integer("HelpContext", &C::HelpContext, &C::SetHelpContext, 0)
      .Event("OnBeginDoc", &C::OnBeginDoc)
      .Event("OnEndDoc", &C::OnEndDoc)
      .Event("OnBeginPage", &C::OnBeginPage, "TPageEvent")
      .Event("OnEndPage", &C::OnEndPage, "TPageEvent")
      .Event("OnPreview", &C::OnPreview)
      .Event("OnBeforePreview", &C::OnBeforePreview)
      .Event("OnAfterPreview", &C::OnAfterPreview)
      .Event("OnBeforePrint", &C::OnBeforePrint)
      .Event("OnAfterPrint", &C::OnAfterPrint);
}

void TLXPrintBaseComponent::ReadState(TReader& reader) {
  FPrinterSetting->BeginRead();
  try {
    TComponent::ReadState(reader);
  } catch (...) {
    FPrinterSetting->EndRead();
    throw;
  }
  FPrinterSetting->EndRead();
}

int TLXPrintBaseComponent::GetNumBars() const {
  if (FTwoPass && FRun->PassNumber > 1) return FRun->MeasuredBars;
  return FHighestBar + 1;
}

int TLXPrintBaseComponent::GetNumPages() const {
  if (FTwoPass && FRun->PassNumber > 1) return FRun->MeasuredPages;
  return std::max(FHighestPage, 0) + 1;  // an empty store still counts one page
}

TPageInfo* TLXPrintBaseComponent::GetPage(int page, int bar) const {
  // Drawing asks for the current page again and again: an index answers at once, so drawing
  // does not slow down as the store grows. A page renumbered behind the index's back is still
  // found by the search.
  const auto it = FPageIndex.find(PageKey(page, bar));
  if (it != FPageIndex.end()) {
    TPageInfo* p = FPages[it.value()].get();
    if (p->intNumPage == page && p->intNumBar == bar) return p;
  }
  for (const auto& p : FPages)
    if (p->intNumPage == page && p->intNumBar == bar) return p.get();
  return nullptr;
}

void TLXPrintBaseComponent::AddPage(std::unique_ptr<TPageInfo> page) {
  // The first page with a number is the one GetPage answers.
  const quint64 key = PageKey(page->intNumPage, page->intNumBar);
  if (!FPageIndex.contains(key)) FPageIndex.insert(key, int(FPages.size()));
  // Page-count objects ask on every record: the highest numbers are kept, not searched.
  FHighestPage = std::max(FHighestPage, page->intNumPage);
  FHighestBar = std::max(FHighestBar, page->intNumBar);
  FPages.push_back(std::move(page));
  StorePage(*FPages.back());
}

void TLXPrintBaseComponent::StorePage(TPageInfo& page) {
  page.Pack();
  HoldPage(page);
}

void TLXPrintBaseComponent::StorePacked(const TMetafile* Drawing,
                                        std::shared_ptr<const TStoredDrawing> Packed) {
  // A drawing that could not be packed stays waiting, and PackWaitingPages leaves it as
  // StorePage does.
  for (auto it = FWaitingPages.begin(); it != FWaitingPages.end(); ++it) {
    if (!(*it)->SetPacked(Drawing, Packed)) continue;
    TPageInfo& page = **it;
    FWaitingPages.erase(it);
    HoldPage(page);
    return;
  }
}

void TLXPrintBaseComponent::PackWaitingPages() {
  for (TPageInfo* page : std::exchange(FWaitingPages, {})) StorePage(*page);
}

void TLXPrintBaseComponent::CheckPagesHeld() const {
  if (FPagesDropped == 0) return;
  for (const auto& page : FPages)
    if (page->Dropped()) throw ELXRPageDropped(page->intNumPage + 1, page->intNumBar + 1);
}

void TLXPrintBaseComponent::CheckPagesWhole(const QString& FileName) const {
  if (!FPreparationCanceled) return;
  throw ELXRExportError(
      QStringLiteral("The pages of %1 end where its preparation was cancelled; prepare it "
                     "again to write them")
          .arg(Name().isEmpty() ? ClassName() : Name()),
      TErrorPlace{.FileName = FileName});
}

std::vector<int> TLXPrintBaseComponent::ChosenPages(const TStrings* lstValidPages) const {
  QSet<QString> chosen;
  if (lstValidPages)
    for (int i = 0; i < lstValidPages->Count(); ++i) chosen.insert(lstValidPages->Strings(i));
  std::vector<int> pages;
  const int numPages = NumPages();
  for (int page = 0; page < numPages; ++page)
    if (!lstValidPages || chosen.contains(QString::number(page + 1))) pages.push_back(page);
  return pages;
}

void TLXPrintBaseComponent::HoldPage(TPageInfo& page) {
  const qsizetype held = page.HeldBytes();
  if (FPageBytesHeld + held > FPageMemoryBudget && held > 0) {
    if (!FSpill) FSpill = std::make_shared<TSpillFile>(FPageSpillFolder);
    // A failed write raises and leaves the page packed in memory: nothing is lost.
    page.Spill(FSpill);
  }
  FPageBytesHeld += page.HeldBytes();
}

void TLXPrintBaseComponent::FreePages() {
  // The page being drawn belongs to the store; its canvas goes first.
  FMFCanvas.reset();
  FRecording = nullptr;
  FWaitingPages.clear();
  FPagesDropped = 0;
  FPreparationCanceled = false;
  FPages.clear();
  FPageIndex.clear();
  FHighestPage = -1;
  FHighestBar = -1;
  FPageBytesHeld = 0;
  FSpill.reset();
}

void TLXPrintBaseComponent::PrepareReport() {
  FRun->Cursor().Page = -1;
  FRun->Cursor().Bar = 0;
}

void TLXPrintBaseComponent::BeginDoc() {
  FPrepared = false;
  if (OnBeginDoc) OnBeginDoc(this);
  FStatus = stPrinting;
  FreePages();
}

void TLXPrintBaseComponent::EndDoc() {
  ClosePageCanvas();
  FStatus = stPrinted;
  if (OnEndDoc) OnEndDoc(this);
  FPrepared = true;
}

void TLXPrintBaseComponent::ClosePageCanvas() {
  FinishPage(true);
}

void TLXPrintBaseComponent::FinishPage(bool tell) {
  // Freeing the canvas completes the page's metafile, which is then kept packed.
  FMFCanvas.reset();
  TPageInfo* finished = std::exchange(FRecording, nullptr);
  if (!finished) return;
  // The sink gets the drawing first, so that it may start on it while the store packs it.
  switch (tell && FPageSink ? FPageSink(*finished, finished->Data()) : TSunkPage::Store) {
    case TSunkPage::PackedBySink:
      FWaitingPages.push_back(finished);
      return;
    case TSunkPage::Drop:
      finished->Drop();
      ++FPagesDropped;
      return;
    case TSunkPage::Store:
      break;
  }
  StorePage(*finished);
}

void TLXPrintBaseComponent::NewPage(bool isNewBar) {
  TRunContext& run = *FRun;
  TLayoutCursor& cursor = run.Cursor();
  if (cursor.Page >= 0 && OnEndPage) OnEndPage(this, cursor.Page + 1, cursor.Bar);
  if (isNewBar) {
    ++cursor.Bar;
    cursor.Page = 0;
  } else {
    ++cursor.Page;
  }

  if (run.ShowsProgress) {
    const int shift = GetLanguageShift();
    QString prefix;
    if (FTwoPass) prefix = GetString(shift, run.PassNumber > 1 ? 2067 : 2066);
    const QString status =
        prefix + Format(GetString(shift, 2051), {cursor.Page + 1, cursor.Bar + 1});
    // Bars of unequal length would pass the store's page count: the display's range holds.
    const int position =
        FTwoPass && run.PassNumber > 1
            ? std::clamp(GetNumPages() * cursor.Bar + cursor.Page, 0, run.ProgressMax)
            : 0;
    run.Progress().Step(status, position);
  }

  auto page = std::make_unique<TPageInfo>();
  page->intNumPage = cursor.Page;
  page->intNumBar = cursor.Bar;
  page->SetPageWidth(FPrinterSetting->GetPaperSizeWidth());
  page->SetPageHeight(FPrinterSetting->GetPaperSizeHeight());
  page->OffsetLeft = FPrinterSetting->GetPageOffsetLeft();
  page->OffsetRight = FPrinterSetting->GetPageOffsetRight();
  page->OffsetTop = FPrinterSetting->GetPageOffsetTop();
  page->OffsetBottom = FPrinterSetting->GetPageOffsetBottom();
  TPageInfo* added = page.get();
  // The page before is finished first, so that it is packed before this one is added.
  ClosePageCanvas();
  AddPage(std::move(page));

  cursor.CurHeight = added->OffsetTop;
  cursor.MaxPageHeight = added->PageHeight() - added->OffsetBottom;

  // Pages of one report are much alike: the last page's size is room enough for this one.
  qsizetype expected = 0;
  if (FPages.size() > 1) expected = FPages[FPages.size() - 2]->DrawingSize();
  // A measuring canvas keeps the drawing state and measures text, but records nothing.
  FRecording = run.Measuring ? nullptr : added;
  FMFCanvas = std::make_unique<TMetafileCanvas>(run.Measuring ? nullptr : added->EditData(),
                                                GetString(0, 1080), FProductVersion, expected);
  FFrame->DrawFrame(*FMFCanvas,
                    {added->OffsetLeft, added->OffsetTop, added->PageWidth() - added->OffsetRight,
                     added->PageHeight() - added->OffsetBottom});
  if (OnBeginPage) OnBeginPage(this, cursor.Page + 1, cursor.Bar);
}

TGetVariableEvent TLXPrintBaseComponent::VariableResolver() {
  return [this](TObject* sender, const QString& name, bool& accept, TFieldType& type,
                Variant& value) { LXRGetVariable(sender, name, accept, type, value); };
}

Variant TLXPrintBaseComponent::GetSysDataValue(TLXRSysDataType kind, const Variant& current) const {
  switch (kind) {
    case sdDate:
      return Variant(int(Trunc(Now())));
    case sdTime:
      return Variant(double(Frac(Now())));
    case sdDateTime:
      return Variant::FromDate(Now());
    case sdAuthor:
      return Variant(FLXProperty->Author());
    case sdReportTitle:
      return Variant(FLXProperty->Title());
    case sdSubject:
      return Variant(FLXProperty->Subject());
    case sdKeywords:
      return Variant(FLXProperty->Keywords());
    case sdPageNo:
      return Variant(GetPageNoCountBy() * (GetCurPage() + 1) + GetPageNoStartAt());
    case sdPageCount:
      return Variant(GetNumPages());
    case sdBarNo:
      return Variant(GetCurBar() + 1);
    case sdBarCount:
      return Variant(GetNumBars());
    case sdColumnNo:
      return Variant(GetCurColumn() + 1);
    case sdColumnCount:
      return Variant(GetColumnNumber());
    case sdDetailNo:
      return Variant::FromShortInt(-1);
    case sdBandLineNo:
      return current;
  }
  return current;
}

namespace {
TFieldType SysDataFieldType(TLXRSysDataType kind) {
  switch (kind) {
    case sdDate:
      return ftDate;
    case sdTime:
      return ftTime;
    case sdDateTime:
      return ftDateTime;
    case sdAuthor:
    case sdReportTitle:
    case sdSubject:
    case sdKeywords:
      return ftString;
    default:
      return ftInteger;
  }
}
}  // namespace

namespace {

bool IsAscii(const QString& Text) {
  return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

}  // namespace

QString UpperName(const QString& Name) {
  if (!IsAscii(Name)) return Name.toUpper();
  QString upper = Name;
  for (qsizetype i = 0; i < upper.size(); ++i)
    if (const char16_t c = upper.at(i).unicode(); c != AsciiUpper(c))
      upper[i] = QChar(AsciiUpper(c));
  return upper;
}

bool IsUpperNameOf(const QString& Upper, const QString& Name) {
  if (!IsAscii(Name)) return Name.toUpper() == Upper;
  if (Name.size() != Upper.size()) return false;
  for (qsizetype i = 0; i < Name.size(); ++i)
    if (AsciiUpper(Name.at(i).unicode()) != Upper.at(i).unicode()) return false;
  return true;
}

void TLXPrintBaseComponent::LXRGetVariable(TObject*, const QString& VariableName, bool& Accept,
                                           TFieldType& VariableType, Variant& Value) {
  const QString name = UpperName(VariableName.trimmed());
  bool found = false;
  if (const int k = FindSysDataKind(name); k >= 0) {
    const auto kind = TLXRSysDataType(k);
    Accept = true;
    VariableType = SysDataFieldType(kind);
    Value = GetSysDataValue(kind, Variant());
    found = true;
  }
  // Variables answer only names nothing else (a report's parameters) has answered yet.
  if (!found && !Accept) {
    for (int i = 0; i < FVariables->Count(); ++i) {
      const TLXRVariable* v = (*FVariables)[i];
      if (IsUpperNameOf(name, v->Name())) {
        Accept = true;
        VariableType = ftString;
        Value = VarIsNull(v->CurValue()) ? Variant(QString()) : v->CurValue();
        break;
      }
    }
  }
  // The program sees every name last and may change the answer.
  if (OnGetVariable) OnGetVariable(this, VariableName, Accept, VariableType, Value);
}

int TLXPrintBaseComponent::GetLanguageShift() const {
  try {
    return int(FLanguage->GetLangID());
  } catch (...) {
    return 0;
  }
}

QString TLXPrintBaseComponent::ProgressCaption() const {
  return FLXProperty->Title().isEmpty() ? FProductVersion : FLXProperty->Title();
}

void TLXPrintBaseComponent::SavePrinter() {
  FOldPrinterSetting->SavePrinterState();
  FPrinterSaved = true;
}

void TLXPrintBaseComponent::RestorePrinter() {
  if (!FPrinterSaved) return;
  FOldPrinterSetting->RestorePrinterState();
  FPrinterSaved = false;
}

bool TLXPrintBaseComponent::ReportsProgressTo(const TProgressSink* Sink) const {
  return (Sink && Sink != &FIdleRun->Progress()) || FAnimatedStatus;
}

TRunServices TLXPrintBaseComponent::RunServices() const {
  return {&FRun->Progress(), &FRun->Asker(), &FRun->CancelToken()};
}

void TLXPrintBaseComponent::PrepareStart() {
  TRunContext& run = *FRun;
  run.Progress().Busy(true);
  if (run.ShowsProgress) {
    const int shift = GetLanguageShift();
    // The bar counts the pages of the first pass in the second one; otherwise there is none.
    run.ProgressMax = FTwoPass && run.PassNumber > 1 ? int(FPages.size()) : 0;
    run.Progress().Begin({shift, ProgressCaption(), GetString(shift, 2054), GetString(shift, 1104),
                          0, run.ProgressMax, 0});
  }
  FOutlines->Clear();
  if (run.PassNumber <= 1) {
    try {
      SavePrinter();
    } catch (const ELXRNoPrinterError&) {
      // Without a printer there is nothing to save; page metrics report the problem.
    }
  }
  FPrinterSetting->SetPrinterSettings();
}

void TLXPrintBaseComponent::PrepareEnd() {
  RestorePrinter();
  if (FRun->ShowsProgress) FRun->Progress().End();
  FRun->Progress().Busy(false);
}

namespace {

// Points a component's generation code at a run while it lasts; afterwards the idle context
// keeps where the run left the cursor.
class TActiveRun {
 public:
  TActiveRun(TRunContext*& active, TRunContext& idle, TRunContext& run)
      : FActive(active), FIdle(idle) {
    run.Cursor() = idle.Cursor();
    FActive = &run;
  }
  ~TActiveRun() {
    FIdle.Cursor() = FActive->Cursor();
    FActive = &FIdle;
  }
  TActiveRun(const TActiveRun&) = delete;
  TActiveRun& operator=(const TActiveRun&) = delete;

 private:
  TRunContext*& FActive;
  TRunContext& FIdle;
};

}  // namespace

void TLXPrintBaseComponent::Prepare() {
  RunPreparation(TRunServices{}, false);
}

void TLXPrintBaseComponent::Prepare(const TRunServices& services) {
  RunPreparation(services, true);
}

void TLXPrintBaseComponent::RunPreparation(const TRunServices& services, bool RaiseOnCancel) {
  if (Preparing())
    throw EInvalidOperation(QStringLiteral("%1 is being prepared already")
                                .arg(Name().isEmpty() ? ClassName() : Name()));
  TRunContext run(services.Progress ? *services.Progress : FIdleRun->Progress(),
                  services.Asker ? *services.Asker : FIdleRun->Asker(), services.Cancel);
  TActiveRun active(FRun, *FIdleRun, run);
  TRunContext::TCurrentScope current(run);
  run.ShowsProgress = ReportsProgressTo(services.Progress);
  run.PassNumber = 1;
  // The first of two passes only needs to know where the pages break: it measures them
  // without recording, and the second pass records them.
  run.Measuring = FTwoPass;
  bool measuringStarted = false;
  run.BeginCount();
  try {
    PrepareStart();
    measuringStarted = run.Measuring;
    if (run.ShowsProgress)
      run.Progress().Run([this] { PrepareReport(); });
    else
      PrepareReport();
    run.Measuring = false;
    if (run.Abandoned) {
      // Nothing was made; the pages of an earlier run stay as they were.
    } else if (FTwoPass && run.Canceled()) {
      // A cancelled first pass ends the run as a cancelled single pass does: its pages are
      // recorded up to the point where it stopped, with no pass against the cancelled count.
      run.ReplayStop();
      PrepareReport();
    } else if (FTwoPass) {
      run.MeasuredBars = GetNumBars();
      run.MeasuredPages = GetNumPages();
      run.PassNumber = 2;
      if (run.ShowsProgress) run.Progress().End();
      PrepareStart();
      run.Progress().Busy(false);  // the second PrepareStart showed the busy run once more
      PrepareReport();
    }
  } catch (...) {
    if (run.Measuring && measuringStarted) {
      // The measuring pass drew nothing: its pages are recorded again, up to where it failed,
      // as a failing single pass leaves them. The first error is the one reported.
      run.Measuring = false;
      try {
        run.ReplayStop();
        PrepareReport();
        FPrepared = false;  // stopped where the first run failed, so the run is still unfinished
      } catch (...) {
      }
    }
    run.Measuring = false;
    run.EndReplay();
    // A run that fails leaves no open page canvas behind; its last page is unfinished.
    FinishPage(false);
    PrepareEnd();
    throw;
  }
  // A cancel asked at any moment of the run counts, also one that came after the last record:
  // the pages cannot pass for those of a whole run.
  const bool canceled = !run.Abandoned && run.CancelToken().Canceled();
  if (!run.Abandoned) FPreparationCanceled = canceled;
  PrepareEnd();
  if (canceled && RaiseOnCancel)
    throw EAbort(QStringLiteral("%1 was cancelled while it was being prepared; its pages end "
                                "where it stopped")
                     .arg(Name().isEmpty() ? ClassName() : Name()));
}

void TLXPrintBaseComponent::PrintStart() {
  if (FAnimatedStatus) {
    const int shift = GetLanguageShift();
    FRun->Progress().Begin({shift, ProgressCaption(), GetString(shift, 2053),
                            GetString(shift, 1104), 0, int(FPages.size()), 0});
  }
  SavePrinter();
  FPrinterSetting->SetPrinterSettings();
}

void TLXPrintBaseComponent::PrintEnd() {
  RestorePrinter();
  if (FAnimatedStatus) FRun->Progress().End();
}

// ---------------------------------------------------------------------------------------------
// TLXPrintComponent

TLXPrintComponent::TLXPrintComponent(TComponent* owner)
    : TLXPrintBaseComponent(owner), FFont(std::make_unique<TFont>()) {
  FFont->SetName(QStringLiteral("Arial"));
}

TLXPrintComponent::~TLXPrintComponent() = default;

void TLXPrintComponent::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintComponent;
  table.For<C>().Boolean("TwoPass", &C::TwoPass, &C::SetTwoPass, false);
}

// ---------------------------------------------------------------------------------------------
// TLXRCompositeReport

TLXRCompositeReport::TLXRCompositeReport(TComponent* owner) : TLXPrintBaseComponent(owner) {
  SetAnimatedStatus(false);  // the sub-reports show their own progress
}

TLXRCompositeReport::~TLXRCompositeReport() {
  for (TLXPrintBaseComponent* r : FReports) r->RemoveFreeNotification(this);
}

int TLXRCompositeReport::AddReport(TLXPrintBaseComponent* report) {
  FReports.push_back(report);
  if (report) report->FreeNotification(this);
  return int(FReports.size()) - 1;
}

void TLXRCompositeReport::RemoveReport(int index) {
  if (index < 0 || index >= int(FReports.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  TLXPrintBaseComponent* r = FReports[size_t(index)];
  FReports.erase(FReports.begin() + index);
  if (r && std::find(FReports.begin(), FReports.end(), r) == FReports.end())
    r->RemoveFreeNotification(this);
}

void TLXRCompositeReport::ClearReports() {
  FreePages();
  while (!FReports.empty()) RemoveReport(int(FReports.size()) - 1);
}

void TLXRCompositeReport::Notification(TComponent* component, TOperation operation) {
  TLXPrintBaseComponent::Notification(component, operation);
  if (operation == opRemove)
    FReports.erase(std::remove(FReports.begin(), FReports.end(), component), FReports.end());
}

void TLXRCompositeReport::PrepareReport() {
  TLXPrintBaseComponent::PrepareReport();
  FreePages();
  BeginDoc();
  if (FReports.empty()) {
    NewPage(false);
  } else {
    Cursor().Page = 0;
    int offset = 0;
    for (TLXPrintBaseComponent* report : FReports) {
      if (!report) continue;
      // The parts run with this run's sink, asker and token: a cancel stops the whole.
      if (Canceled()) break;
      // A part cut short keeps its pages as the whole does; the composite reports the cancel.
      report->RunPreparation(RunServices(), false);
      const int n = report->NumPages();
      // The composite lists its own page objects sharing the sub-report's drawings, so the
      // sub-report keeps its numbering and may be prepared again or freed.
      for (const auto& page : report->Pages()) {
        std::unique_ptr<TPageInfo> shared = page->Share();
        shared->intNumPage += offset;
        AddPage(std::move(shared));
      }
      offset += n;
    }
  }
  EndDoc();
}

}  // namespace lxr
