/*
 * Offers printing through a list of printers drawn from back ends: the system's printers via Qt
 * print support and a built-in virtual printer that writes PDF files. A device mode in tenths of a
 * millimetre is turned into Qt page sizes, orientation, duplex, copies and paper source. TPrinter
 * merges the back ends' printer names and resolves the selection to an explicit index or a back
 * end's default. It caches the device mode and metrics of that selection and drives one print job
 * at a time. A lazily built global TPrinter is made from a back-end list taken from
 * LXR_PRINTER_BACKEND or the program's default, and is destroyed whenever that list changes.
 */
#include "platform/printing/printer.h"

#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/file_save_device.h"

namespace lxr {

namespace {

// 25.4 millimetres per inch, counted in tenths.
constexpr double kTenthsPerInch = 254.0;

// Converts a length in the unit Qt defines a page size in into tenths of a millimetre, rounded to
// nearest; e.g. 8.5 inches gives 2159, 210 mm gives 2100, 595 points gives 2099.
int TenthsFromDefinition(double value, QPageSize::Unit unit) {
  switch (unit) {
    case QPageSize::Millimeter:
      return int(std::lround(value * 10.0));
    case QPageSize::Inch:
      return int(std::lround(value * kTenthsPerInch));
    case QPageSize::Cicero:
      return int(std::lround(value * 12.0 * kTenthsPerInch / 67.5));
    case QPageSize::Didot:
      return int(std::lround(value * kTenthsPerInch / 67.5));
    case QPageSize::Pica:
      return int(std::lround(value * kTenthsPerInch / 6.0));
    case QPageSize::Point:
    default:
      return int(std::lround(value * kTenthsPerInch / 72.0));
  }
}

// Device pixels covering `tenths` of a millimetre at `dpi`, rounded up so that a size given in
// coarser screen pixels comes back whole.
int TenthsToDevice(int tenths, int dpi) {
  // 64-bit product so large sizes at high dpi cannot overflow; adding 253 before dividing by 254
  // rounds up, e.g. 2100 tenths at 600 dpi gives 1,260,253 / 254 = 4961.
  return int((qint64(tenths) * dpi + 253) / 254);
}

// Both custom dimensions must be flagged and positive; a mode that flags them but leaves them 0
// falls through to its paper code.
bool HasCustomSize(const TDeviceMode& mode) {
  const int both = DM_PAPERWIDTH | DM_PAPERLENGTH;
  return (mode.dmFields & both) == both && mode.dmPaperWidth > 0 && mode.dmPaperLength > 0;
}

// ExactMatch keeps a custom size from being snapped to a nearby standard size; an unflagged or
// unknown paper code gives A4.
QPageSize PageSizeOf(const TDeviceMode& mode) {
  if (HasCustomSize(mode))
    return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0),
                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  if (mode.dmFields & DM_PAPERSIZE) {
    const QPageSize::PageSizeId id = QPageSize::id(mode.dmPaperSize);
    if (id != QPageSize::Custom) return QPageSize(id);
  }
  return QPageSize(QPageSize::A4);
}

// An unflagged orientation counts as portrait whatever dmOrientation holds.
bool IsLandscape(const TDeviceMode& mode) {
  return (mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE;
}

// Unknown codes, including simplex, give no duplex.
QPrinter::DuplexMode DuplexOf(int code) {
  switch (code) {
    case DMDUP_VERTICAL:
      return QPrinter::DuplexLongSide;
    case DMDUP_HORIZONTAL:
      return QPrinter::DuplexShortSide;
    default:
      return QPrinter::DuplexNone;
  }
}

// Inverse of DuplexOf; any other Qt mode is reported as simplex.
int DuplexCode(QPrinter::DuplexMode mode) {
  switch (mode) {
    case QPrinter::DuplexLongSide:
      return DMDUP_VERTICAL;
    case QPrinter::DuplexShortSide:
      return DMDUP_HORIZONTAL;
    default:
      return DMDUP_SIMPLEX;
  }
}

// Bin codes 1 to 11 follow the paper-source order; cassette and form source come after a gap.
std::optional<QPrinter::PaperSource> SourceOf(int code) {
  // E.g. DMBIN_AUTO (7) gives source 6; codes 12 and 13 and anything outside fall to nullopt,
  // leaving the printer's source unchanged.
  if (code >= DMBIN_UPPER && code <= 11) return QPrinter::PaperSource(code - 1);
  if (code == DMBIN_CASSETTE) return QPrinter::Cassette;
  if (code == DMBIN_FORMSOURCE) return QPrinter::FormSource;
  return std::nullopt;
}

// ---- The system's printers ----------------------------------------------------------------

void ApplyMode(QPrinter& printer, const TDeviceMode& mode) {
  // Paper size and orientation are always set, defaulting to A4 portrait; the remaining settings
  // are touched only when flagged.
  printer.setPageSize(PageSizeOf(mode));
  printer.setPageOrientation(IsLandscape(mode) ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (mode.dmFields & DM_DUPLEX) printer.setDuplex(DuplexOf(mode.dmDuplex));
  // A non-positive copy count becomes 1.
  if (mode.dmFields & DM_COPIES) printer.setCopyCount(qMax(1, mode.dmCopies));
  if (mode.dmFields & DM_COLLATE) printer.setCollateCopies(mode.dmCollate == DMCOLLATE_TRUE);
  if (mode.dmFields & DM_DEFAULTSOURCE) {
    if (auto source = SourceOf(mode.dmDefaultSource)) printer.setPaperSource(*source);
  }
}

// Print job on a system printer. FPrinter is declared before FPainter, so the painter is destroyed
// first.
class TSystemPrintJob : public TPrintJob {
 public:
  TSystemPrintJob(const QString& name, const TDeviceMode& mode, const QString& title)
      : FPrinter(QPrinterInfo::printerInfo(name), QPrinter::HighResolution) {
    FPrinter.setOutputFormat(QPrinter::NativeFormat);
    ApplyMode(FPrinter, mode);
    FPrinter.setDocName(title);
    // Not full page: the painter's origin is the printable area's top left, as TPrintJob::Painter
    // promises.
    FPrinter.setFullPage(false);
    // On failure the constructor throws, so no job object exists and the destructor never runs.
    if (!FPainter.begin(&FPrinter))
      throw EPrinter(QStringLiteral("Cannot start printing on %1").arg(name), {.Object = name});
  }
  ~TSystemPrintJob() override {
    // A job dropped without End or Abort is cancelled rather than sent.
    if (FPainter.isActive()) Abort();
  }
  QPainter* Painter() override { return &FPainter; }
  void NewPage() override {
    if (!FPrinter.newPage()) throw EPrinter(QStringLiteral("Cannot start a new printer page"));
  }
  void End() override {
    if (!FPainter.end()) throw EPrinter(QStringLiteral("The printer did not accept the job"));
  }
  void Abort() override {
    // Aborts at the printer first, then ends the painter only if it is still open, so Abort works
    // after a failed End too.
    FPrinter.abort();
    if (FPainter.isActive()) FPainter.end();
  }

 private:
  QPrinter FPrinter;
  QPainter FPainter;
};

class TSystemPrinterBackend : public TPrinterBackend {
 public:
  QStringList PrinterNames() override { return QPrinterInfo::availablePrinterNames(); }
  QString DefaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
  QString DriverName(const QString& printer) override {
    return QPrinterInfo::printerInfo(printer).makeAndModel();
  }
  // The port is reported as the printer's location text.
  QString PortName(const QString& printer) override {
    return QPrinterInfo::printerInfo(printer).location();
  }
  TDeviceMode DefaultDeviceMode(const QString& printer) override {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    TDeviceMode mode;
    // Custom width and length are flagged even when a paper code is used; they stay 0 then, so
    // HasCustomSize ignores them.
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                    DM_COLLATE | DM_DEFAULTSOURCE;
    const QPageSize size = info.defaultPageSize();
    // Sizes without a paper code, or whose code is the user-defined one, are stored as custom
    // tenths of a millimetre; an invalid size leaves the A4 default.
    const int code = size.isValid() ? size.windowsId() : 0;
    if (code > 0 && code != DMPAPER_USER) {
      mode.dmPaperSize = code;
    } else if (size.isValid()) {
      const QSizeF mm = size.size(QPageSize::Millimeter);
      mode.dmPaperSize = DMPAPER_USER;
      mode.dmPaperWidth = int(std::lround(mm.width() * 10));
      mode.dmPaperLength = int(std::lround(mm.height() * 10));
    }
    const QList<QPrinter::DuplexMode> duplex = info.supportedDuplexModes();
    // Duplex is flagged as supported only when the printer offers a choice, i.e. more than one
    // mode.
    if (duplex.size() > 1) {
      mode.dmFields |= DM_DUPLEX;
      mode.dmDuplex = DuplexCode(info.defaultDuplexMode());
    }
    return mode;
  }
  TPrinterMetrics Metrics(const QString& printer, const TDeviceMode& mode) override {
    // A throwaway printer set up with the mode answers the geometry; nothing is printed.
    QPrinter p(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
    ApplyMode(p, mode);
    const QRectF paper = p.paperRect(QPrinter::DevicePixel);
    const QRectF page = p.pageRect(QPrinter::DevicePixel);
    TPrinterMetrics m;
    m.LogPixelsX = p.logicalDpiX();
    m.LogPixelsY = p.logicalDpiY();
    m.PhysicalWidth = int(std::lround(paper.width()));
    m.PhysicalHeight = int(std::lround(paper.height()));
    // The unprintable offset is the printable rectangle's distance from the sheet's corner, in
    // device pixels.
    m.PhysicalOffsetX = int(std::lround(page.left() - paper.left()));
    m.PhysicalOffsetY = int(std::lround(page.top() - paper.top()));
    m.HorzRes = int(std::lround(page.width()));
    m.VertRes = int(std::lround(page.height()));
    return m;
  }
  std::unique_ptr<TPrintJob> StartJob(const QString& printer, const TDeviceMode& mode,
                                      const QString& title) override {
    return std::make_unique<TSystemPrintJob>(printer, mode, title);
  }
};

// ---- The virtual printer ------------------------------------------------------------------

QString& OutputSetting() {
  // Path set by SetVirtualPrinterOutputFile; empty means not set.
  static QString path;
  return path;
}

// The saving road's errors as the printer's, in their own words and with their file.
template <class Work>
void AsPrinterError(Work&& work) {
  // EPrinter is caught first so it passes on unchanged; any other Exception is rebuilt as EPrinter
  // with the same message and place.
  try {
    work();
  } catch (const EPrinter&) {
    throw;
  } catch (const Exception& e) {
    throw EPrinter(e.Message(), e.Place());
  }
}

// Print job of the virtual printer: pages are painted into a PDF writer whose device is a file
// save device, committed only by End.
class TVirtualPrintJob : public TPrintJob {
 public:
  TVirtualPrintJob(const QString& path, const TDeviceMode& mode, const QString& title) {
    // The PDF goes where every saved file goes: the old file stays until the job is done.
    AsPrinterError([&] { FFile = std::make_unique<TFileSaveDevice>(path); });
    FWriter = std::make_unique<QPdfWriter>(FFile.get());
    // Same resolution that TVirtualPrinterBackend::Metrics reports, so device pixels match the
    // caps callers laid out with.
    FWriter->setResolution(TVirtualPrinterBackend::kResolution);
    FWriter->setTitle(title);
    FWriter->setCreator(QStringLiteral("LXReport"));
    // The unprintable strip as a page margin puts the painter's origin at the printable area.
    const double strip =
        TVirtualPrinterBackend::kUnprintableStrip * 72.0 / TVirtualPrinterBackend::kResolution;
    // With the 600 dpi resolution the strip is 100 * 72 / 600 = 12 points on each side.
    FWriter->setPageLayout(QPageLayout(
        PageSizeOf(mode), IsLandscape(mode) ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(strip, strip, strip, strip), QPageLayout::Point));
    // If this throws, the members are freed and the file device is dropped without a commit.
    if (!FPainter.begin(FWriter.get()))
      throw EPrinter(QStringLiteral("Cannot start printing to %1").arg(path), {.FileName = path});
  }
  ~TVirtualPrintJob() override {
    if (FPainter.isActive()) Abort();
  }
  QPainter* Painter() override { return &FPainter; }
  void NewPage() override {
    if (!FWriter->newPage()) throw EPrinter(QStringLiteral("Cannot start a new printer page"));
  }
  void End() override {
    // Ending the painter finishes the PDF into the device before it is committed.
    FPainter.end();
    AsPrinterError([&] { FFile->Commit(); });
  }
  // The file is dropped with the job, never committed.
  void Abort() override {
    if (FPainter.isActive()) FPainter.end();
  }

 private:
  // In this order: the painter ends before the writer, the writer before its file.
  std::unique_ptr<TFileSaveDevice> FFile;
  // Writes into FFile through a raw pointer, so it must be destroyed before FFile.
  std::unique_ptr<QPdfWriter> FWriter;
  QPainter FPainter;
};

// ---- The global printer -------------------------------------------------------------------

std::unique_ptr<TPrinter>& GlobalPrinter() {
  // Null until Printer() or SetPrinterBackendsForTesting makes one.
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

// Entries are trimmed and case-insensitive; "none" adds nothing, and an empty list yields a
// printer without back ends. A name listed twice adds two back ends, and List keeps the first
// one's printers.
std::vector<std::unique_ptr<TPrinterBackend>> BackendsFromList(const QString& names) {
  std::vector<std::unique_ptr<TPrinterBackend>> result;
  const QStringList parts = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& raw : parts) {
    const QString part = raw.trimmed().toLower();
    if (part == QLatin1String("system"))
      result.push_back(CreateSystemPrinterBackend());
    else if (part == QLatin1String("virtual"))
      result.push_back(std::make_unique<TVirtualPrinterBackend>());
    else if (part != QLatin1String("none"))
      qWarning("LXR_PRINTER_BACKEND: unknown printer back end \"%s\"", qPrintable(part));
  }
  return result;
}

QString& DefaultList() {
  // Set by SetDefaultPrinterBackends; empty means "system,virtual".
  static QString list;
  return list;
}

QString ConfiguredList() {
  // A variable holding only spaces trims to empty and does not override the default.
  const QString list = qEnvironmentVariable("LXR_PRINTER_BACKEND").trimmed();
  if (!list.isEmpty()) return list;
  return DefaultList().isEmpty() ? QStringLiteral("system,virtual") : DefaultList();
}

void ReplaceGlobalPrinter() {
  // A printer that is still printing drops its job when destroyed.
  GlobalPrinter().reset();
}

}  // namespace

std::optional<TPaperDimensions> PaperSizeOfCode(int code) {
  // Codes Qt does not recognise map to Custom and give nullopt.
  const QPageSize::PageSizeId id = QPageSize::id(code);
  if (id == QPageSize::Custom) return std::nullopt;
  const QPageSize::Unit unit = QPageSize::definitionUnits(id);
  const QSizeF size = QPageSize::definitionSize(id);
  // Converted from the unit the size is defined in, so Letter (8.5 × 11 in) gives 2159 × 2794 and
  // A4 (210 × 297 mm) gives 2100 × 2970.
  return TPaperDimensions{TenthsFromDefinition(size.width(), unit),
                          TenthsFromDefinition(size.height(), unit)};
}

TPaperDimensions PaperDimensionsOf(const TDeviceMode& mode) {
  if (HasCustomSize(mode)) return {mode.dmPaperWidth, mode.dmPaperLength};
  if (mode.dmFields & DM_PAPERSIZE) {
    if (auto size = PaperSizeOfCode(mode.dmPaperSize)) return *size;
  }
  // A4 always has a known size, so dereferencing here cannot hit nullopt.
  return *PaperSizeOfCode(DMPAPER_A4);
}

std::unique_ptr<TPrinterBackend> CreateSystemPrinterBackend() {
  return std::make_unique<TSystemPrinterBackend>();
}

QString TVirtualPrinterBackend::PrinterName() {
  return QStringLiteral("LXReport PDF Printer");
}

QStringList TVirtualPrinterBackend::PrinterNames() {
  return {PrinterName()};
}

QString TVirtualPrinterBackend::DefaultPrinterName() {
  return PrinterName();
}

QString TVirtualPrinterBackend::DriverName(const QString&) {
  return QStringLiteral("LXReport PDF");
}

QString TVirtualPrinterBackend::PortName(const QString&) {
  return VirtualPrinterOutputFile();
}

TDeviceMode TVirtualPrinterBackend::DefaultDeviceMode(const QString&) {
  TDeviceMode mode;
  // All fields are flagged, but width and length stay 0, so the A4 default code decides the size.
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                  DM_DEFAULTSOURCE | DM_DUPLEX | DM_COLLATE;
  return mode;
}

TPrinterMetrics TVirtualPrinterBackend::Metrics(const QString&, const TDeviceMode& mode) {
  const TPaperDimensions paper = PaperDimensionsOf(mode);
  // Default A4: 2100 × 2970 tenths become 4961 × 7016 pixels at 600 dpi, leaving 4761 × 6816
  // printable after the two strips.
  int width = TenthsToDevice(paper.Width, kResolution);
  int height = TenthsToDevice(paper.Length, kResolution);
  // Paper dimensions are portrait; landscape swaps the sheet after conversion.
  if (IsLandscape(mode)) std::swap(width, height);
  TPrinterMetrics m;
  m.LogPixelsX = m.LogPixelsY = kResolution;
  m.PhysicalWidth = width;
  m.PhysicalHeight = height;
  m.PhysicalOffsetX = m.PhysicalOffsetY = kUnprintableStrip;
  // Clamped so a sheet narrower than both strips reports no printable area rather than a negative
  // one.
  m.HorzRes = qMax(0, width - 2 * kUnprintableStrip);
  m.VertRes = qMax(0, height - 2 * kUnprintableStrip);
  return m;
}

std::unique_ptr<TPrintJob> TVirtualPrinterBackend::StartJob(const QString&, const TDeviceMode& mode,
                                                            const QString& title) {
  // The output path is resolved at each job start, so a changed setting or environment takes
  // effect on the next job.
  return std::make_unique<TVirtualPrintJob>(VirtualPrinterOutputFile(), mode, title);
}

void SetVirtualPrinterOutputFile(const QString& path) {
  OutputSetting() = path;
}

QString VirtualPrinterOutputFile() {
  const QString env = qEnvironmentVariable("LXR_VIRTUAL_PRINTER_OUTPUT");
  if (!env.isEmpty()) return env;
  if (!OutputSetting().isEmpty()) return OutputSetting();
  // Fallback when neither the environment nor the setting gives a path; each job overwrites this
  // one file.
  return QDir(QDir::tempPath()).filePath(QStringLiteral("lxreport-printout.pdf"));
}

// ---- TPrinter -----------------------------------------------------------------------------

TPrinter::TPrinter(std::vector<std::unique_ptr<TPrinterBackend>> backends)
    : FBackends(std::move(backends)) {}

// Destroying the printer during a job cancels the job instead of delivering it.
TPrinter::~TPrinter() {
  if (FJob) FJob->Abort();
}

const std::vector<TPrinter::Entry>& TPrinter::List() {
  // Built once and kept until Refresh; FNames is filled in the same order, so an index means the
  // same printer in both.
  if (!FList) {
    std::vector<Entry> list;
    QStringList names;
    for (auto& backend : FBackends) {
      for (const QString& name : backend->PrinterNames()) {
        if (names.contains(name)) continue;  // the first back end naming a printer owns it
        list.push_back({backend.get(), name});
        names.append(name);
      }
    }
    FList = std::move(list);
    FNames = std::move(names);
  }
  return *FList;
}

const QStringList& TPrinter::Printers() {
  // Called for its side effect of building the list and FNames.
  List();
  return FNames;
}

void TPrinter::Refresh() {
  // Raises during a job, since the selection must not change under it.
  CheckPrinting(false);
  // Only an explicit selection is remembered; with -1 the default is resolved again from the new
  // list.
  const QString current = FPrinterIndex >= 0 && FList && FPrinterIndex < int(FList->size())
                              ? (*FList)[FPrinterIndex].Name
                              : QString();
  FList.reset();
  List();
  const int again = current.isEmpty() ? -1 : int(FNames.indexOf(current));
  // An index that shifted is updated and its mode and metrics dropped; a printer that vanished
  // falls back to -1, the default.
  if (again != FPrinterIndex) SelectIndex(again);
}

// Resolution order: an explicit in-range index; else the first back end whose named default it
// owns in the list, e.g. with no system default the virtual printer; else the first printer.
int TPrinter::ResolvedIndex() {
  const auto& list = List();
  if (list.empty()) return -1;
  if (FPrinterIndex >= 0 && FPrinterIndex < int(list.size())) return FPrinterIndex;
  for (auto& backend : FBackends) {
    const QString name = backend->DefaultPrinterName();
    if (name.isEmpty()) continue;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].Backend == backend.get() && list[i].Name == name) return int(i);
  }
  return 0;
}

int TPrinter::PrinterIndex() {
  return ResolvedIndex();
}

void TPrinter::SelectIndex(int index) {
  // Any new choice, including -1, forgets the device mode and metrics, so the next use reads the
  // printer's own mode.
  FPrinterIndex = index;
  FDeviceMode.reset();
  FMetrics.reset();
}

void TPrinter::SetPrinterIndex(int index) {
  CheckPrinting(false);
  if (index < -1 || index >= int(List().size()))
    throw EPrinter(QStringLiteral("Printer index out of range"));
  // Choosing the printer already chosen keeps its device mode.
  if (index != FPrinterIndex) SelectIndex(index);
}

// Raises when the list is empty, which guards every method that needs a printer.
const TPrinter::Entry& TPrinter::Current() {
  const int index = ResolvedIndex();
  if (index < 0) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
  return List()[index];
}

QString TPrinter::PrinterName() {
  const int index = ResolvedIndex();
  return index < 0 ? QString() : List()[index].Name;
}

QString TPrinter::DriverName() {
  const int index = ResolvedIndex();
  if (index < 0) return QString();
  const Entry& e = List()[index];
  return e.Backend->DriverName(e.Name);
}

QString TPrinter::PortName() {
  const int index = ResolvedIndex();
  if (index < 0) return QString();
  const Entry& e = List()[index];
  return e.Backend->PortName(e.Name);
}

// Read lazily from the back end on first use and cached until the selection changes.
TDeviceMode& TPrinter::CurrentMode() {
  if (!FDeviceMode) {
    const Entry& e = Current();
    FDeviceMode = e.Backend->DefaultDeviceMode(e.Name);
  }
  return *FDeviceMode;
}

void TPrinter::GetPrinter(QString& device, QString& driver, QString& port, TDeviceMode& mode) {
  const Entry& e = Current();
  device = e.Name;
  driver = e.Backend->DriverName(e.Name);
  port = e.Backend->PortName(e.Name);
  // Copies the cached mode, so changing the caller's copy has no effect until SetPrinter or
  // SetDeviceMode.
  mode = CurrentMode();
}

void TPrinter::SetPrinter(const QString& device, const QString&, const QString&,
                          const TDeviceMode& mode) {
  CheckPrinting(false);
  const int index = int(Printers().indexOf(device));
  // Compared with the resolved index, so naming the printer already in use keeps both the index
  // (even -1) and its mode; an unlisted name leaves the selection as it was and still applies the
  // mode.
  if (index >= 0 && index != ResolvedIndex()) SelectIndex(index);
  Current();  // raises when there is no printer
  FDeviceMode = mode;
  FMetrics.reset();
}

TDeviceMode TPrinter::DeviceMode() {
  return CurrentMode();
}

void TPrinter::SetDeviceMode(const TDeviceMode& mode) {
  CheckPrinting(false);
  // Raises before storing anything when there is no printer.
  Current();
  FDeviceMode = mode;
  FMetrics.reset();
}

const TPrinterMetrics& TPrinter::Metrics() {
  if (!FMetrics) {
    const Entry& e = Current();
    TPrinterMetrics m = e.Backend->Metrics(e.Name, CurrentMode());
    // A zero resolution would make every conversion from inches meaningless, so it is refused and
    // nothing is cached.
    if (m.LogPixelsX <= 0 || m.LogPixelsY <= 0)
      throw EPrinter(QStringLiteral("The printer %1 reports no resolution").arg(e.Name),
                     {.Object = e.Name});
    FMetrics = m;
  }
  return *FMetrics;
}

int TPrinter::GetDeviceCaps(int index) {
  const TPrinterMetrics& m = Metrics();
  switch (index) {
    case HORZRES:
      return m.HorzRes;
    case VERTRES:
      return m.VertRes;
    case LOGPIXELSX:
      return m.LogPixelsX;
    case LOGPIXELSY:
      return m.LogPixelsY;
    case PHYSICALWIDTH:
      return m.PhysicalWidth;
    case PHYSICALHEIGHT:
      return m.PhysicalHeight;
    case PHYSICALOFFSETX:
      return m.PhysicalOffsetX;
    case PHYSICALOFFSETY:
      return m.PhysicalOffsetY;
    default:
      // Unknown capability indices answer 0; the metrics are still read, so it raises when there
      // is no printer.
      return 0;
  }
}

int TPrinter::PageWidth() {
  return Metrics().HorzRes;
}

int TPrinter::PageHeight() {
  return Metrics().VertRes;
}

TPrinterOrientation TPrinter::Orientation() {
  return IsLandscape(CurrentMode()) ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
  // Goes through SetDeviceMode, so it raises during a job and drops the cached metrics.
  TDeviceMode mode = CurrentMode();
  mode.dmFields |= DM_ORIENTATION;
  mode.dmOrientation = value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  SetDeviceMode(mode);
}

int TPrinter::Copies() {
  const TDeviceMode& mode = CurrentMode();
  // Unflagged or non-positive counts read as one copy.
  return (mode.dmFields & DM_COPIES) && mode.dmCopies > 0 ? mode.dmCopies : 1;
}

void TPrinter::SetCopies(int value) {
  TDeviceMode mode = CurrentMode();
  mode.dmFields |= DM_COPIES;
  // E.g. 0 becomes 1 and 20000 becomes kMaxCopies.
  mode.dmCopies = std::clamp(value, 1, kMaxCopies);
  SetDeviceMode(mode);
}

// `printing` is the state the caller requires; the message names the state found instead.
void TPrinter::CheckPrinting(bool printing) const {
  if (Printing() == printing) return;
  throw EPrinter(printing ? QStringLiteral("Printer is not currently printing")
                          : QStringLiteral("Printing in progress"));
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  const Entry& e = Current();
  // If StartJob throws, FJob stays null and no state below changes.
  FJob = e.Backend->StartJob(e.Name, CurrentMode(), FTitle);
  FAborted = false;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  // The page counter advances only after the job accepted the new page.
  FJob->NewPage();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  // Moved out first, so Printing() is false even when End throws; the job is then destroyed and
  // its destructor cancels anything left open.
  std::unique_ptr<TPrintJob> job = std::move(FJob);
  FPageNumber = 0;
  job->End();
}

void TPrinter::Abort() {
  CheckPrinting(true);
  std::unique_ptr<TPrintJob> job = std::move(FJob);
  FPageNumber = 0;
  // Stays true until the next BeginDoc clears it.
  FAborted = true;
  job->Abort();
}

QPainter* TPrinter::Painter() {
  CheckPrinting(true);
  return FJob->Painter();
}

TPrinterState TPrinter::SaveState() {
  TPrinterState state;
  // The raw index keeps -1 as "the default", while the name records the printer actually in use.
  state.PrinterIndex = FPrinterIndex;
  state.PrinterName = PrinterName();
  state.DeviceMode = FDeviceMode;
  return state;
}

void TPrinter::RestoreState(const TPrinterState& state) {
  CheckPrinting(false);
  int index = state.PrinterIndex;
  if (index >= 0) {
    const int byName = int(Printers().indexOf(state.PrinterName));
    // An explicit selection is found again by name, because indices shift when printers come or
    // go.
    index = byName;  // -1, the default, when the printer has gone
  }
  SelectIndex(index);
  // A device mode only belongs to the printer it was read from.
  if (state.DeviceMode && !List().empty() && PrinterName() == state.PrinterName)
    FDeviceMode = state.DeviceMode;
}

TPrinter* Printer() {
  auto& printer = GlobalPrinter();
  if (!printer) {
    // Made on first use; the back-end list is read at that moment, not at each call.
    printer = std::make_unique<TPrinter>(BackendsFromList(ConfiguredList()));
  }
  return printer.get();
}

void FreePrinter() {
  ReplaceGlobalPrinter();
}

void SetDefaultPrinterBackends(const QString& names) {
  // Only a change in the effective list drops the printer, so an unchanged list or one overridden
  // by the environment keeps the current printer and its selection.
  const QString before = ConfiguredList();
  DefaultList() = names.trimmed();
  if (ConfiguredList() != before) ReplaceGlobalPrinter();
}

void SetPrinterBackendsForTesting(std::vector<std::unique_ptr<TPrinterBackend>> backends) {
  // The old printer is destroyed first, so its job is aborted before the replacement exists.
  ReplaceGlobalPrinter();
  GlobalPrinter() = std::make_unique<TPrinter>(std::move(backends));
}

void SetPrinterBackendsForTesting(const QString& names) {
  SetPrinterBackendsForTesting(BackendsFromList(names));
}

void ResetPrinterBackends() {
  // The next Printer() rebuilds from the configured list, discarding test back ends.
  ReplaceGlobalPrinter();
}

}  // namespace lxr
