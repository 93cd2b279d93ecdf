#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/typeinfo.h"
#include "platform/printing/printer.h"

namespace lxr {

LXR_ENUM(TLXRPaperSize, psDefault, psLetter, psLetterSmall, psTabloid, psLedger, psLegal,
         psStatement, psExecutive, psA2, psA3, psA3Transverse, psA4, psA4Small, psA4Transverse,
         psA5, psB4, psB5, psFolio, psQuarto, psQr10X14, psQr11X17, psNote, psEnv9, psEnv10,
         psEnv11, psEnv12, psEnv14, psCSheet, psDSheet, psESheet, psCustom)
LXR_ENUM(TLXRBin, sbDefault, sbFirst, sbUpper, sbLower, sbMiddle, sbManual, sbEnvelope, sbEnvManual,
         sbAuto, sbTractor, sbSmallFormat, sbLargeFormat, sbLargeCapacity, sbCassette, sbLast)
LXR_ENUM(TLXRPrinterOrientation, spoDefault, spoPortrait, spoLandscape)
// The values after sdDefault are the device-mode duplex codes themselves.
LXR_ENUM(TLXRDuplex, sdDefault, sdNone, sdHorizontal, sdVertical)

// Raised by every page metric when the machine has no printer at all.
LXR_DECLARE_EXCEPTION(ELXRNoPrinterError, Exception);

struct LXR_EXPORT TLXRPaperMetric {
  int Width;  // tenths of a millimetre
  int Height;
};
// Sheet sizes of psDefault to psESheet (psCustom has none).
extern LXR_EXPORT const TLXRPaperMetric constLXRPaperSizeMetrics[30];
// Device-mode paper code of every paper size, psDefault to psCustom.
extern LXR_EXPORT const int constLXRPaperTranslate[31];
// Device-mode paper source of sbFirst to sbLast: constLXRBinTranslate[bin - sbFirst].
extern LXR_EXPORT const int constLXRBinTranslate[14];

// Screen pixels (96 per inch) and tenths of a millimetre. Sizes become pixels rounded down and
// tenths rounded up, so pixels -> tenths -> pixels gives the same number back.
inline constexpr int kLXRScreenPPI = 96;
LXR_EXPORT int TenthsMMToScreen(int tenths);
LXR_EXPORT int ScreenToTenthsMM(int pixels);

// Page margins. With ByDefault the printer's unprintable strips are the margins; otherwise Left,
// Top, Right and Bottom are the user's margins in tenths of a millimetre.
class LXR_EXPORT TLXRPageMargins : public TPersistent {
  LXR_OBJECT(TLXRPageMargins, TPersistent)
 public:
  TLXRPageMargins() = default;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  bool ByDefault() const { return FByDefault; }
  void SetByDefault(bool value) { FByDefault = value; }
  int Left() const { return FLeft; }
  void SetLeft(int value) { FLeft = value; }
  int Top() const { return FTop; }
  void SetTop(int value) { FTop = value; }
  int Right() const { return FRight; }
  void SetRight(int value) { FRight = value; }
  int Bottom() const { return FBottom; }
  void SetBottom(int value) { FBottom = value; }

 private:
  bool FByDefault = true;
  int FLeft = 0;
  int FTop = 0;
  int FRight = 0;
  int FBottom = 0;
};

// The printer settings a report keeps: which printer, the paper and its size, orientation,
// source, duplex, copies, collation and margins. It moves them to and from the global printer
// and answers the page metrics in screen pixels. PaperSizeWidth and PaperSizeHeight are screen
// pixels of the page as oriented.
class LXR_EXPORT TLXRPrinter : public TPersistent {
  LXR_OBJECT(TLXRPrinter, TPersistent)
 public:
  TLXRPrinter();
  ~TLXRPrinter() override;
  static void DeclareProperties(TPropertyTable& table);
  // From another TLXRPrinter: the stored values, without selecting a printer or looking up the
  // paper.
  void Assign(const TPersistent* source) override;

  int PrinterIndex() const { return FPrinterIndex; }
  // Selects the printer on the global printer too; an index that is not listed selects the
  // default printer.
  void SetPrinterIndex(int value);
  const QString& PrinterName() const { return FPrinterName; }
  void SetPrinterName(const QString& value);
  TLXRPageMargins* Margins() const { return FMargins.get(); }
  void SetMargins(const TLXRPageMargins* value);
  TLXRPaperSize PaperSize() const { return FPaperSize; }
  void SetPaperSize(TLXRPaperSize value);
  int GetPaperSizeWidth();
  int GetPaperSizeHeight();
  int PaperSizeWidth() const { return const_cast<TLXRPrinter*>(this)->GetPaperSizeWidth(); }
  int PaperSizeHeight() const { return const_cast<TLXRPrinter*>(this)->GetPaperSizeHeight(); }
  void SetPaperSizeWidth(int value) { FPaperSizeWidth = value; }
  void SetPaperSizeHeight(int value) { FPaperSizeHeight = value; }
  // The custom sheet in tenths of a millimetre, as the page is oriented (like PaperSizeWidth and
  // PaperSizeHeight). Pixels cannot hold a typed or a driver's sheet exactly, so it is kept
  // beside them and stored with the report; it counts with psCustom while the page in pixels is
  // still that sheet, and is empty otherwise.
  std::optional<TPaperDimensions> CustomSheet() const;
  // Makes the page the custom sheet Width x Height (tenths of a millimetre, as oriented): the
  // pixel sizes follow and the sheet is kept.
  void SetCustomSheet(int Width, int Height);
  // The sides of CustomSheet as stored (0 without one); read back as given.
  int CustomWidth() const;
  void SetCustomWidth(int value) { FCustomWidth = value; }
  int CustomHeight() const;
  void SetCustomHeight(int value) { FCustomHeight = value; }
  TLXRPrinterOrientation Orientation() const { return FOrientation; }
  // Swaps width and height when turning between portrait and landscape.
  void SetOrientation(TLXRPrinterOrientation value);
  // sbDefault leaves the printer's tray alone, or keeps the driver's own tray when that was
  // read from the printer.
  TLXRBin OutputBin() const { return FOutputBin; }
  void SetOutputBin(TLXRBin value);
  TLXRDuplex Duplex() const { return FDuplex; }
  void SetDuplex(TLXRDuplex value) { FDuplex = value; }
  int Copies() const { return FCopies; }
  // At most kMaxCopies; EPrinter names a larger number.
  void SetCopies(int value);
  bool Collate() const { return FCollate; }
  void SetCollate(bool value) { FCollate = value; }

  // The names last exchanged with the global printer.
  const QString& Device() const { return FDevice; }
  const QString& Driver() const { return FDriver; }
  const QString& Port() const { return FPort; }

  // Page metrics of the global printer in screen pixels. Raise ELXRNoPrinterError without a
  // printer.
  int GetPageWidth() const;
  int GetPageHeight() const;
  int GetPixelsPerInchX() const;
  int GetPixelsPerInchY() const;
  int GetPageOffsetLeft() const;
  int GetPageOffsetRight() const;
  int GetPageOffsetTop() const;
  int GetPageOffsetBottom() const;
  static int GetScreenPPI() { return kLXRScreenPPI; }

  // Reads the global printer's current settings. Raises ELXRNoPrinterError without a printer.
  void GetPrinterSettings();
  // Applies these settings to `printer` (the global one by default). Never raises: a printer
  // that is missing or refuses keeps its settings.
  void SetPrinterSettings(TPrinter* printer = nullptr);

  // Around a preparation: reads the global printer's settings into this object and keeps an
  // exact snapshot of the printer, which RestorePrinterState puts back (printer, paper, custom
  // size, tray and the rest). SavePrinterState raises like GetPrinterSettings; restoring never
  // raises.
  void SavePrinterState();
  void RestorePrinterState();

  static void CheckPrinterInstalled();

  // Around reading a stream into the owner: the object starts from the stored values of a new
  // one, and until EndRead the paper size and orientation are taken as given, in whatever
  // order they come: no paper size is looked up and the page is not turned.
  void BeginRead();
  void EndRead();

 private:
  int FPrinterIndex = -1;
  QString FPrinterName;
  QString FDevice;
  QString FDriver;
  QString FPort;
  std::unique_ptr<TLXRPageMargins> FMargins;
  TLXRPaperSize FPaperSize = psDefault;
  int FPaperSizeWidth = 0;
  int FPaperSizeHeight = 0;
  TLXRPrinterOrientation FOrientation = spoDefault;
  TLXRBin FOutputBin = sbDefault;
  TLXRDuplex FDuplex = sdDefault;
  int FCopies = 1;
  bool FCollate = false;
  // The custom sheet typed or read from the driver (CustomSheet); 0 for none.
  int FCustomWidth = 0;
  int FCustomHeight = 0;
  // The driver's own paper source, none of the named ones, and the printer it belongs to: kept
  // in force there while OutputBin is sbDefault.
  struct TDriverSource {
    QString Device;
    int Code = 0;
  };
  std::optional<TDriverSource> FDriverSource;
  bool FReading = false;
  std::optional<TPrinterState> FSavedState;
};

}  // namespace lxr
