/*
 * Implements the base export filter and the process-wide filter registry. The base run steps only
 * fire the program's events, while ReplayPages and SaveMetafileToFile drive a filter through
 * NewPage, the offsets, EnumerateForExport and PageProcessed. Guard objects restore the replay
 * state and the offsets even when a step throws. The registry is a heap vector created at start-up
 * or on the first registration and freed at shut-down. Its entries are matched by class name, and
 * registering also makes the class known by name to the class registry.
 */
#include "engine/export_base.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>

#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/typeinfo.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExport, TComponent)

// ---------------------------------------------------------------------------------------------
// TLXRExport

TLXRExport::TLXRExport(TComponent* AOwner)
    : TComponent(AOwner), FProperties(std::make_unique<TLXProperty>()) {}

TLXRExport::~TLXRExport() = default;

void TLXRExport::DeclareProperties(TPropertyTable& table) {
  using C = TLXRExport;
  table.For<C>()
      .Integer("OffsetX", &C::OffsetX, &C::SetOffsetX, 0)
      .Integer("OffsetY", &C::OffsetY, &C::SetOffsetY, 0)
      .Object<TLXProperty>("Properties", &C::Properties, &C::SetProperties)
      .Event("OnStartExecute", &C::OnStartExecute)
      .Event("OnEndExecute", &C::OnEndExecute)
      .Event("OnNewPage", &C::OnNewPage)
      .Event("OnRecord", &C::OnRecord, "TLXRMFEBeforeRecordEvent");
}

void TLXRExport::StartExport() {
  if (OnStartExecute) OnStartExecute(this);
}

void TLXRExport::EndExport() {
  if (OnEndExecute) OnEndExecute(this);
}

void TLXRExport::NewPage(int /*APage*/, int /*ABar*/) {
  // OnNewPage is held back during a replay so the program hears of each page once, while a
  // filter's own NewPage override still runs.
  if (OnNewPage && !FReplaying) OnNewPage(this);
}

void TLXRExport::ExportEMF() {}

void TLXRExport::ExportEMFRecord(TEmfEnumerator& /*DC*/, const TEmfEnumRecord& EMFRecord) {
  // During a replay the program is not told of the records a second time.
  if (!OnRecord || FReplaying) return;
  // Accept goes in true and is not read afterwards, so the handler's answer changes nothing here.
  bool accept = true;
  OnRecord(this, EMFRecord, accept);
}

void TLXRExport::SaveToFile(const QString& FileName) {
  FDestinationFileName = FileName;
  // Zeroing the offsets after each save means a later page starts at 0,0 until new offsets are
  // set.
  intOffsetX = 0;
  intOffsetY = 0;
}

void TLXRExport::PageProcessed(const TMetafile& /*OriginalMetafile*/) {}

void TLXRExport::AbortExport() {}

void TLXRExport::ReplayPages() {
  if (!FPageReplay)
    throw ELXRExportError(QStringLiteral("%1 cannot read its pages again: it was not given them "
                                         "by the export driver")
                              .arg(ClassName()));
  // A replay started from inside a replay is refused before any state is touched, so the outer
  // walk's flag and offsets stay intact.
  if (FReplaying)
    throw ELXRExportError(
        QStringLiteral("%1 asked for its pages again while reading them").arg(ClassName()));
  // TRestore's destructor runs on a normal return and when a page throws, so FReplaying is cleared
  // and the offsets saved before the walk come back either way.
  struct TRestore {
    TLXRExport* Self;
    int X, Y;
    ~TRestore() {
      Self->FReplaying = false;
      Self->intOffsetX = X;
      Self->intOffsetY = Y;
    }
  } restore{this, intOffsetX, intOffsetY};
  // Set before the walk so that NewPage and ExportEMFRecord suppress the events for every replayed
  // page.
  FReplaying = true;
  // Each page repeats the run's order: NewPage, then the offsets it had (set after NewPage, as the
  // driver does), every record, and PageProcessed.
  FPageReplay([this](int APage, int ABar, int AOffsetX, int AOffsetY, const TMetafile& M) {
    NewPage(APage, ABar);
    intOffsetX = AOffsetX;
    intOffsetY = AOffsetY;
    EnumerateForExport(*this, M);
    PageProcessed(M);
  });
}

void TLXRExport::SaveMetafileToFile(const TMetafile* mf, const QString& FileName) {
  if (!mf) return;
  // The one page is the whole output surface, so the page size and the total size are both the
  // metafile's size.
  intPageWidth = intTotalWidth = mf->Width();
  intPageHeight = intTotalHeight = mf->Height();
  // The one page is the file, so a filter may read it again.
  TLXRPageReplay saved = std::move(FPageReplay);
  // The replay is only valid during this call; TRestore puts the driver's replay back afterwards,
  // even when a step throws.
  FPageReplay = [mf](const TLXRPageVisitor& Visit) { Visit(0, 0, 0, 0, *mf); };
  struct TRestore {
    TLXRExport* Self;
    TLXRPageReplay& Saved;
    ~TRestore() { Self->FPageReplay = std::move(Saved); }
  } restore{this, saved};
  // Mirrors the driver's order for a single page, so SaveToFile may call ReplayPages on this same
  // page.
  StartExport();
  NewPage(0, 0);
  intOffsetX = 0;
  intOffsetY = 0;
  EnumerateForExport(*this, *mf);
  PageProcessed(*mf);
  SaveToFile(FileName);
  EndExport();
}

// ---------------------------------------------------------------------------------------------
// Record enumeration

bool LXREnumEMFRecordsProc(const TEmfEnumRecord& EMFRecord, TEmfEnumerator& DC,
                           TLXRExport* AFilter) {
  if (AFilter) AFilter->ExportEMFRecord(DC, EMFRecord);
  // Always true, so the enumeration runs to the end even without a filter.
  return true;
}

void EnumerateForExport(TLXRExport& AFilter, const TMetafile& mf) {
  // An empty metafile has no records to hand on (not even a header).
  if (mf.Empty()) return;
  TEmfEnumerator enumerator(mf);
  // The enumerator passes itself along, so the filter can read the device-context state and handle
  // table after each record.
  enumerator.Enumerate([&AFilter](const TEmfEnumRecord& record, TEmfEnumerator& e) {
    return LXREnumEMFRecordsProc(record, e, &AFilter);
  });
}

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// Null until InitializeExportUnit or the first RegisterLXRExport creates it; FinalizeExportUnit
// frees it, and LXRExports then gives null.
std::unique_ptr<std::vector<TLXRRegisterExport>> gExports;

// Built-in entries are registered with empty literals, so their texts come only from the string
// table.
struct TBuiltInExport {
  const char* ClassName;
  const char* Extension;
  int DescriptionIndex;
  int FilterNameIndex;
};

// The filters of the export layer, registered by name so that the engine needs none of them.
constexpr TBuiltInExport kBuiltInExports[] = {
    {"TLXRExportToText", "TXT", 2170, 2171},  {"TLXRExportToCSV", "CSV", 2172, 2173},
    {"TLXRExportToEMF", "EMF", 2174, 2175},   {"TLXRExportToWMF", "WMF", 2176, 2177},
    {"TLXRExportToBMP", "BMP", 2192, 2193},   {"TLXRExportToHTML", "HTML", 2178, 2179},
    {"TLXRExportToXML", "XML", 2180, 2181},   {"TLXRExportToExcel", "XLS", 2182, 2183},
    {"TLXRExportToLotus", "WK1", 2184, 2185}, {"TLXRExportToQuattroPro", "WQ1", 2186, 2187},
    {"TLXRExportToRTF", "RTF", 2188, 2189},   {"TLXRExportToPDF", "PDF", 2190, 2191},
    {"TLXRExportToTIFF", "TIFF", 2194, 2195},
};

QString IndexedText(int Index, const QString& Literal, int LangShift) {
  // An index of 0 or less falls back to the literal: an entry with DescriptionIndex 0 and "My
  // format" shows "My format" in every language.
  return Index >= 1 ? GetString(LangShift, Index) : Literal;
}

}  // namespace

std::vector<TLXRRegisterExport>* LXRExports() {
  return gExports.get();
}

void RegisterLXRExport(TLXRExportClass AClass, const QString& FileExtension, int DescriptionIndex,
                       const QString& Description, int FilterNameIndex, const QString& FilterName,
                       int hInstance) {
  // A class without a name is ignored, since entries are found and removed by name.
  if (!AClass || AClass->ClassName().isEmpty()) return;
  if (!gExports) gExports = std::make_unique<std::vector<TLXRRegisterExport>>();
  // Removing any earlier entry first means that registering again moves the class to the end
  // instead of adding a duplicate.
  UnRegisterLXRExport(AClass);
  TLXRRegisterExport entry;
  entry.ExportClassName = AClass->ClassName();
  entry.FileExtension = FileExtension;
  entry.DescriptionIndex = DescriptionIndex;
  entry.Description = Description;
  entry.FilterNameIndex = FilterNameIndex;
  entry.FilterName = FilterName;
  entry.hInstance = hInstance;
  // A class already in the class registry is left as it is.
  if (!IsClassRegistered(*AClass)) RegisterClass(*AClass);
  gExports->push_back(std::move(entry));
}

void UnRegisterLXRExport(TLXRExportClass AClass) {
  if (!gExports || !AClass || AClass->ClassName().isEmpty()) return;
  const QString& name = AClass->ClassName();
  auto& list = *gExports;
  const auto removed = std::erase_if(
      list, [&name](const TLXRRegisterExport& e) { return e.ExportClassName == name; });
  // The class leaves the class registry only when it had a filter entry, so a class registered by
  // name elsewhere but never as a filter stays.
  if (removed > 0 && IsClassRegistered(*AClass)) UnRegisterClass(*AClass);
}

TLXRExportClass GetLXRExportClass(const QString& ExportClassName) {
  const TClass* cls = GetClass(ExportClassName);
  // An unknown name and a known class that does not descend from TLXRExport both give null.
  if (!cls || !cls->InheritsFrom(TLXRExport::StaticClass())) return nullptr;
  return cls;
}

QString LXRExportDescription(const TLXRRegisterExport& Entry, int LangShift) {
  return IndexedText(Entry.DescriptionIndex, Entry.Description, LangShift);
}

QString LXRExportFilterName(const TLXRRegisterExport& Entry, int LangShift) {
  return IndexedText(Entry.FilterNameIndex, Entry.FilterName, LangShift);
}

QStringList LXRExportFormatList(int LangShift) {
  // The fixed first item shifts the list, so registry entry i is list item i + 1.
  QStringList list{GetString(LangShift, 2164)};
  if (gExports)
    for (const TLXRRegisterExport& e : *gExports) list << LXRExportDescription(e, LangShift);
  return list;
}

// ---------------------------------------------------------------------------------------------
// Icons

QIcon TLXRRegisterExport::hIcon() const {
  if (!FIconLooked) {
    FIcon = LXRFileTypeIcon(FileExtension);
    // Without a GUI application there is no icon yet; one may come later.
    FIconLooked = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  }
  return FIcon;
}

QIcon LXRGenericFileIcon() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QIcon();
  // One icon object, so callers can tell it by its cache key.
  static const QIcon icon = LXRBuiltInIcon("generic_file.xpm");
  return icon;
}

QIcon LXRFileTypeIcon(const QString& FileExtension) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QIcon();
  if (!FileExtension.isEmpty()) {
    // The file need not exist: the type is told by the extension alone.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QStringLiteral("lxr_ico.") + FileExtension, QMimeDatabase::MatchExtension);
    // An unknown extension resolves to the database's default type, so it falls through to the
    // generic icon.
    if (type.isValid() && !type.isDefault()) {
      QIcon icon = QIcon::fromTheme(type.iconName());
      // The theme's specific icon is tried first, then its generic icon.
      if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
      if (!icon.isNull()) return icon;
    }
  }
  return LXRGenericFileIcon();
}

// ---------------------------------------------------------------------------------------------
// File names

QString LXRSeparatePageFileName(const QString& FileName, int APage, int ABar) {
  // Only the file's own name is split: a dot in a folder name must not take the numbers.
  qsizetype nameStart = FileName.lastIndexOf(QLatin1Char('/')) + 1;
  // For "out/my.report.lrp", page 2, bar 1: nameStart is 4 and the first dot is at 6, giving
  // "out/my2_1.report.lrp".
  qsizetype dot = FileName.indexOf(QLatin1Char('.'), nameStart);
  // Without a dot, the numbers are appended at the end of the name.
  if (dot < 0) dot = FileName.size();
  return FileName.left(dot) + QString::number(APage) + QLatin1Char('_') + QString::number(ABar) +
         FileName.mid(dot);
}

// ---------------------------------------------------------------------------------------------
// Built-in filters and start-up

QStringList BuiltInLXRExportClassNames() {
  QStringList names;
  for (const TBuiltInExport& b : kBuiltInExports) names << QLatin1String(b.ClassName);
  return names;
}

void RegisterBuiltInLXRExports() {
  for (const TBuiltInExport& b : kBuiltInExports) {
    // Only the filters whose classes are in the class registry now are registered; the others are
    // skipped silently.
    if (TLXRExportClass cls = GetLXRExportClass(QLatin1String(b.ClassName)))
      RegisterLXRExport(cls, QLatin1String(b.Extension), b.DescriptionIndex, QString(),
                        b.FilterNameIndex, QString(), 0);
  }
}

void UnRegisterBuiltInLXRExports() {
  for (const TBuiltInExport& b : kBuiltInExports) {
    if (TLXRExportClass cls = GetLXRExportClass(QLatin1String(b.ClassName)))
      UnRegisterLXRExport(cls);
  }
}

void InitializeExportUnit() {
  // Creating the vector even when no built-in class is present makes LXRExports non-null from
  // start-up on.
  if (!gExports) gExports = std::make_unique<std::vector<TLXRRegisterExport>>();
  RegisterBuiltInLXRExports();
}

void FinalizeExportUnit() {
  // Unregistering before the reset takes the built-in classes off the class registry while the
  // list still shows which of them had entries.
  UnRegisterBuiltInLXRExports();
  gExports.reset();
}

}  // namespace lxr
