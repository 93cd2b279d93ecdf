#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/export_macro.h"

class QPainter;

namespace lxr {

// Fields of the device mode that a printer supports or a caller has set.
inline constexpr int DM_ORIENTATION = 0x1;
inline constexpr int DM_PAPERSIZE = 0x2;
inline constexpr int DM_PAPERLENGTH = 0x4;
inline constexpr int DM_PAPERWIDTH = 0x8;
inline constexpr int DM_COPIES = 0x100;
inline constexpr int DM_DEFAULTSOURCE = 0x200;
inline constexpr int DM_DUPLEX = 0x1000;
inline constexpr int DM_COLLATE = 0x8000;

// The most copies one print makes: the print setup dialog takes no more, and a larger number
// is refused rather than printing the pages that many times.
inline constexpr int kMaxCopies = 9999;

inline constexpr int DMORIENT_PORTRAIT = 1;
inline constexpr int DMORIENT_LANDSCAPE = 2;

// A few paper codes; the rest follow the same numbering (see PaperSizeOfCode).
inline constexpr int DMPAPER_LETTER = 1;
inline constexpr int DMPAPER_A4 = 9;
inline constexpr int DMPAPER_USER = 256;

inline constexpr int DMBIN_UPPER = 1;
inline constexpr int DMBIN_LOWER = 2;
inline constexpr int DMBIN_MANUAL = 4;
inline constexpr int DMBIN_AUTO = 7;
inline constexpr int DMBIN_CASSETTE = 14;
inline constexpr int DMBIN_FORMSOURCE = 15;

inline constexpr int DMDUP_SIMPLEX = 1;
inline constexpr int DMDUP_VERTICAL = 2;    // flip on the long edge of a portrait page
inline constexpr int DMDUP_HORIZONTAL = 3;  // flip on the short edge

inline constexpr int DMCOLLATE_FALSE = 0;
inline constexpr int DMCOLLATE_TRUE = 1;

// Device capabilities answered by TPrinter::GetDeviceCaps.
inline constexpr int HORZRES = 8;      // printable width, device pixels
inline constexpr int VERTRES = 10;     // printable height, device pixels
inline constexpr int LOGPIXELSX = 88;  // device pixels per inch
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;  // whole sheet, device pixels
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;  // unprintable strip at the left
inline constexpr int PHYSICALOFFSETY = 113;  // and at the top

// The printer's settings as a driver keeps them. Paper sizes are in tenths of a millimetre and
// describe the sheet as it is fed (portrait); orientation turns it. A field counts only when its
// flag is set in dmFields; a printer's own device mode flags what the printer supports.
struct LXR_EXPORT TDeviceMode {
  int dmFields = 0;
  int dmOrientation = DMORIENT_PORTRAIT;
  int dmPaperSize = DMPAPER_A4;
  int dmPaperLength = 0;
  int dmPaperWidth = 0;
  int dmDefaultSource = DMBIN_AUTO;
  int dmDuplex = DMDUP_SIMPLEX;
  int dmCopies = 1;
  int dmCollate = DMCOLLATE_FALSE;
  bool operator==(const TDeviceMode&) const = default;
};

// The sheet a device mode asks for, in tenths of a millimetre, before orientation: the custom
// width and length when both are flagged and positive, else the flagged paper code's size, else
// A4. Unknown paper codes give A4.
struct LXR_EXPORT TPaperDimensions {
  int Width = 0;
  int Length = 0;
};
LXR_EXPORT TPaperDimensions PaperDimensionsOf(const TDeviceMode& mode);
// Size in tenths of a millimetre of a paper code; nullopt for codes without a known size.
LXR_EXPORT std::optional<TPaperDimensions> PaperSizeOfCode(int code);

// What a device context of a printer answers (see the capability constants above).
struct LXR_EXPORT TPrinterMetrics {
  int LogPixelsX = 0;
  int LogPixelsY = 0;
  int PhysicalWidth = 0;
  int PhysicalHeight = 0;
  int PhysicalOffsetX = 0;
  int PhysicalOffsetY = 0;
  int HorzRes = 0;
  int VertRes = 0;
};

// One running print job of a back end.
class LXR_EXPORT TPrintJob {
 public:
  virtual ~TPrintJob() = default;
  // Painter of the current page: device pixels, origin at the printable area's top left.
  virtual QPainter* Painter() = 0;
  // Raises EPrinter when the page cannot be started.
  virtual void NewPage() = 0;
  // Finishes the document; raises EPrinter when it cannot be delivered.
  virtual void End() = 0;
  // Drops the document. Never raises.
  virtual void Abort() = 0;
};

// A source of printers: the system's, the built-in virtual printer, or a test's own.
class LXR_EXPORT TPrinterBackend {
 public:
  virtual ~TPrinterBackend() = default;
  virtual QStringList PrinterNames() = 0;
  // The one this back end regards as the default; empty when it has none.
  virtual QString DefaultPrinterName() = 0;
  virtual QString DriverName(const QString& printer) = 0;
  virtual QString PortName(const QString& printer) = 0;
  // The printer's own settings; its flags tell which fields it supports.
  virtual TDeviceMode DefaultDeviceMode(const QString& printer) = 0;
  virtual TPrinterMetrics Metrics(const QString& printer, const TDeviceMode& mode) = 0;
  // Raises EPrinter when the job cannot be started.
  virtual std::unique_ptr<TPrintJob> StartJob(const QString& printer, const TDeviceMode& mode,
                                              const QString& title) = 0;
};

// The printers of the system (CUPS through Qt print support).
LXR_EXPORT std::unique_ptr<TPrinterBackend> CreateSystemPrinterBackend();

// The built-in printer that is always there: A4 at 600 dpi by default, with a 100-pixel
// unprintable strip on every side, writing each job to a PDF file. It honours the paper code,
// custom sizes and orientation of the device mode. Derive from it to fake other drivers.
class LXR_EXPORT TVirtualPrinterBackend : public TPrinterBackend {
 public:
  static constexpr int kResolution = 600;
  static constexpr int kUnprintableStrip = 100;
  static QString PrinterName();

  QStringList PrinterNames() override;
  QString DefaultPrinterName() override;
  QString DriverName(const QString& printer) override;
  QString PortName(const QString& printer) override;
  TDeviceMode DefaultDeviceMode(const QString& printer) override;
  TPrinterMetrics Metrics(const QString& printer, const TDeviceMode& mode) override;
  std::unique_ptr<TPrintJob> StartJob(const QString& printer, const TDeviceMode& mode,
                                      const QString& title) override;
};

// Where the virtual printer writes: LXR_VIRTUAL_PRINTER_OUTPUT when set, else the path given
// here (the settings store passes its value), else a file in the temporary folder. An empty path
// clears the setting.
LXR_EXPORT void SetVirtualPrinterOutputFile(const QString& path);
LXR_EXPORT QString VirtualPrinterOutputFile();

enum TPrinterOrientation { poPortrait, poLandscape };

// The global printer's selection and device mode, to be put back exactly.
struct LXR_EXPORT TPrinterState {
  int PrinterIndex = -1;  // as set, -1 for the default printer
  QString PrinterName;    // the printer then in use, found again by name
  std::optional<TDeviceMode> DeviceMode;
};

// The printer object: a list of printers over the back ends, the selected printer and its
// device mode, its capabilities and the print job. The list and the metrics are cached and
// dropped whenever the printer or its device mode changes (Refresh re-reads the list).
class LXR_EXPORT TPrinter {
 public:
  explicit TPrinter(std::vector<std::unique_ptr<TPrinterBackend>> backends);
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Names of all printers, those of the first back end first.
  const QStringList& Printers();
  // The selected printer's position; the default printer's when none was chosen; -1 when there
  // are no printers.
  int PrinterIndex();
  // -1 selects the default printer; a new choice starts from that printer's own device mode.
  // Raises EPrinter "Printer index out of range" for other
  // values outside the list, and "Printing in progress" during a job.
  void SetPrinterIndex(int index);
  // Empty when there is no printer.
  QString PrinterName();
  QString DriverName();
  QString PortName();
  void Refresh();

  // The selected printer's names and a copy of its device mode.
  void GetPrinter(QString& device, QString& driver, QString& port, TDeviceMode& mode);
  // Selects the printer named `device` (when listed) and gives it `mode`. Raises
  // "Printing in progress" during a job.
  void SetPrinter(const QString& device, const QString& driver, const QString& port,
                  const TDeviceMode& mode);
  TDeviceMode DeviceMode();
  void SetDeviceMode(const TDeviceMode& mode);

  // One of the capability constants; 0 for others. Raises EPrinter when there is no printer.
  int GetDeviceCaps(int index);
  // Printable area in device pixels.
  int PageWidth();
  int PageHeight();
  TPrinterOrientation Orientation();
  void SetOrientation(TPrinterOrientation value);
  int Copies();
  void SetCopies(int value);
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }

  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Aborted() const { return FAborted; }
  bool Printing() const { return FJob != nullptr; }
  int PageNumber() const { return FPageNumber; }
  // The current page's painter in device pixels, origin at the printable area. Raises
  // "Printer is not currently printing" outside a job.
  QPainter* Painter();

  TPrinterState SaveState();
  // Puts back a saved selection and device mode; a printer that has gone falls back to the
  // default one.
  void RestoreState(const TPrinterState& state);

 private:
  struct Entry {
    TPrinterBackend* Backend;
    QString Name;
  };
  const std::vector<Entry>& List();
  int ResolvedIndex();
  const Entry& Current();
  TDeviceMode& CurrentMode();
  const TPrinterMetrics& Metrics();
  void CheckPrinting(bool printing) const;
  void SelectIndex(int index);

  std::vector<std::unique_ptr<TPrinterBackend>> FBackends;
  std::optional<std::vector<Entry>> FList;
  QStringList FNames;
  int FPrinterIndex = -1;
  std::optional<TDeviceMode> FDeviceMode;
  std::optional<TPrinterMetrics> FMetrics;
  QString FTitle;
  std::unique_ptr<TPrintJob> FJob;
  bool FAborted = false;
  int FPageNumber = 0;
};

// The global printer, created on first use over the configured back ends: LXR_PRINTER_BACKEND
// is a comma-separated list of "system", "virtual" and "none"; unset means the program's default
// list (see SetDefaultPrinterBackends), "system,virtual" unless it chose another.
LXR_EXPORT TPrinter* Printer();
// The back ends the global printer is made of when LXR_PRINTER_BACKEND names none; an empty list
// goes back to "system,virtual". A program that only writes files chooses "virtual": its pages
// are laid out alike on every machine and the system's print support is never loaded. Unless
// LXR_PRINTER_BACKEND decides, a printer already made is made again on next use.
LXR_EXPORT void SetDefaultPrinterBackends(const QString& names);
// Destroys the global printer (platform shut-down); the next Printer() makes a new one.
LXR_EXPORT void FreePrinter();
// Replaces the global printer by one over these back ends; none at all means no printer.
LXR_EXPORT void SetPrinterBackendsForTesting(std::vector<std::unique_ptr<TPrinterBackend>> backends);
// The same with a back-end list in the LXR_PRINTER_BACKEND form ("virtual", "none", ...).
LXR_EXPORT void SetPrinterBackendsForTesting(const QString& names);
// Back to the configured back ends.
LXR_EXPORT void ResetPrinterBackends();

}  // namespace lxr
