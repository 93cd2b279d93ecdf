#include "engine/printer_settings.h"

#include <algorithm>

namespace lxr {

const TLXRPaperMetric constLXRPaperSizeMetrics[30] = {
    {0, 0},        // psDefault
    {2159, 2794},  // psLetter
    {2159, 2794},  // psLetterSmall
    {2794, 4318},  // psTabloid
    {4318, 2794},  // psLedger
    {2159, 3556},  // psLegal
    {1397, 2159},  // psStatement
    {1905, 2540},  // psExecutive
    {4200, 5940},  // psA2
    {2970, 4200},  // psA3
    {4200, 2970},  // psA3Transverse
    {2100, 2970},  // psA4
    {2100, 2970},  // psA4Small
    {2970, 2100},  // psA4Transverse
    {1480, 2100},  // psA5
    {2500, 3540},  // psB4
    {1820, 2570},  // psB5
    {2159, 3302},  // psFolio
    {2150, 2750},  // psQuarto
    {2540, 3556},  // psQr10X14
    {2794, 4318},  // psQr11X17
    {2159, 2790},  // psNote
    {984, 2254},   // psEnv9
    {1048, 2413},  // psEnv10
    {1143, 2635},  // psEnv11
    {1016, 2794},  // psEnv12
    {1270, 2921},  // psEnv14
    {1000, 1000},  // psCSheet
    {1000, 1000},  // psDSheet
    {1000, 1000},  // psESheet
};

const int constLXRPaperTranslate[31] = {
    0,   // psDefault
    1,   // psLetter
    2,   // psLetterSmall
    3,   // psTabloid
    4,   // psLedger
    5,   // psLegal
    6,   // psStatement
    7,   // psExecutive
    66,  // psA2
    8,   // psA3
    67,  // psA3Transverse
    9,   // psA4
    10,  // psA4Small
    55,  // psA4Transverse
    11,  // psA5
    12,  // psB4
    13,  // psB5
    14,  // psFolio
    15,  // psQuarto
    16,  // psQr10X14
    17,  // psQr11X17
    18,  // psNote
    19,  // psEnv9
    20,  // psEnv10
    21,  // psEnv11
    22,  // psEnv12
    23,  // psEnv14
    24,  // psCSheet
    25,  // psDSheet
    26,  // psESheet
    256  // psCustom
};

const int constLXRBinTranslate[14] = {
    1,   // sbFirst
    1,   // sbUpper
    2,   // sbLower
    3,   // sbMiddle
    4,   // sbManual
    5,   // sbEnvelope
    6,   // sbEnvManual
    7,   // sbAuto
    8,   // sbTractor
    9,   // sbSmallFormat
    10,  // sbLargeFormat
    11,  // sbLargeCapacity
    14,  // sbCassette
    15   // sbLast
};

namespace {

const QString& NoPrinterText() {
  static const QString text = QStringLiteral("No printer installed in MS Windows");
  return text;
}

// Device pixels to screen pixels, rounded toward zero after the multiplication.
int DeviceToScreen(int device, int dpi) {
  return int(qint64(device) * kLXRScreenPPI / dpi);
}

// Device pixels to tenths of a millimetre, rounded up so a margin this wide stays printable.
int DeviceToTenthsMM(int device, int dpi) {
  return std::max(0, int((qint64(device) * 254 + dpi - 1) / dpi));
}

bool HasCustomDimensions(const TDeviceMode& mode) {
  const int both = DM_PAPERWIDTH | DM_PAPERLENGTH;
  return (mode.dmFields & both) == both && mode.dmPaperWidth > 0 && mode.dmPaperLength > 0;
}

bool ModeIsLandscape(const TDeviceMode& mode) {
  return (mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE;
}

}  // namespace

int TenthsMMToScreen(int tenths) {
  return int(qint64(tenths) * kLXRScreenPPI / 254);
}

int ScreenToTenthsMM(int pixels) {
  if (pixels < 0) return -ScreenToTenthsMM(-pixels);
  return int((qint64(pixels) * 254 + kLXRScreenPPI - 1) / kLXRScreenPPI);
}

// ---- TLXRPageMargins ----------------------------------------------------------------------

LXR_IMPLEMENT_CLASS(TLXRPageMargins, TPersistent)

void TLXRPageMargins::DeclareProperties(TPropertyTable& table) {
  using C = TLXRPageMargins;
  table.For<C>()
      .Boolean("ByDefault", &C::ByDefault, &C::SetByDefault, true)
      .Integer("Left", &C::Left, &C::SetLeft)
      .Integer("Top", &C::Top, &C::SetTop)
      .Integer("Right", &C::Right, &C::SetRight)
      .Integer("Bottom", &C::Bottom, &C::SetBottom);
}

void TLXRPageMargins::Assign(const TPersistent* source) {
  if (auto* m = dynamic_cast<const TLXRPageMargins*>(source)) {
    FByDefault = m->FByDefault;
    FLeft = m->FLeft;
    FTop = m->FTop;
    FRight = m->FRight;
    FBottom = m->FBottom;
    return;
  }
  TPersistent::Assign(source);
}

// ---- TLXRPrinter --------------------------------------------------------------------------

LXR_IMPLEMENT_CLASS(TLXRPrinter, TPersistent)

TLXRPrinter::TLXRPrinter() : FMargins(std::make_unique<TLXRPageMargins>()) {
  SetPaperSize(psDefault);
}

TLXRPrinter::~TLXRPrinter() = default;

void TLXRPrinter::DeclareProperties(TPropertyTable& table) {
  using C = TLXRPrinter;
  table.For<C>()
      .Integer("PrinterIndex", &C::PrinterIndex, &C::SetPrinterIndex, -1)
      .String("PrinterName", &C::PrinterName, &C::SetPrinterName)
      .Object<TLXRPageMargins>("Margins", &C::Margins, &C::SetMargins)
      .Enum("PaperSize", &C::PaperSize, &C::SetPaperSize, psDefault)
      .Integer("PaperSizeWidth", &C::PaperSizeWidth, &C::SetPaperSizeWidth)
      .Integer("PaperSizeHeight", &C::PaperSizeHeight, &C::SetPaperSizeHeight)
      .Enum("Orientation", &C::Orientation, &C::SetOrientation, spoDefault)
      .Enum("OutputBin", &C::OutputBin, &C::SetOutputBin, sbDefault)
      .Enum("Duplex", &C::Duplex, &C::SetDuplex, sdDefault)
      .Integer("Copies", &C::Copies, &C::SetCopies, 1)
      .Boolean("Collate", &C::Collate, &C::SetCollate)
      // Written only for a custom sheet, after the rest: older templates have none.
      .Integer("CustomWidth", &C::CustomWidth, &C::SetCustomWidth, 0)
      .Integer("CustomHeight", &C::CustomHeight, &C::SetCustomHeight, 0);
}

void TLXRPrinter::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TLXRPrinter*>(source)) {
    FPrinterIndex = p->FPrinterIndex;
    FPrinterName = p->FPrinterName;
    FMargins->Assign(p->FMargins.get());
    FPaperSize = p->FPaperSize;
    FPaperSizeWidth = p->FPaperSizeWidth;
    FPaperSizeHeight = p->FPaperSizeHeight;
    FOrientation = p->FOrientation;
    FOutputBin = p->FOutputBin;
    FDuplex = p->FDuplex;
    FCopies = p->FCopies;
    FCollate = p->FCollate;
    FCustomWidth = p->FCustomWidth;
    FCustomHeight = p->FCustomHeight;
    FDriverSource = p->FDriverSource;
    return;
  }
  TPersistent::Assign(source);
}

void TLXRPrinter::BeginRead() {
  FReading = true;
  FPrinterIndex = -1;
  FPrinterName.clear();
  const TLXRPageMargins defaultMargins;
  FMargins->Assign(&defaultMargins);
  FPaperSize = psDefault;
  // Empty sizes are filled from the paper on first use, as for a new object.
  FPaperSizeWidth = 0;
  FPaperSizeHeight = 0;
  FOrientation = spoDefault;
  FOutputBin = sbDefault;
  FDuplex = sdDefault;
  FCopies = 1;
  FCollate = false;
  FCustomWidth = 0;
  FCustomHeight = 0;
  FDriverSource.reset();
}

void TLXRPrinter::EndRead() {
  FReading = false;
}

void TLXRPrinter::CheckPrinterInstalled() {
  if (Printer()->Printers().isEmpty()) throw ELXRNoPrinterError(NoPrinterText());
}

void TLXRPrinter::SetPrinterIndex(int value) {
  if (value == FPrinterIndex) return;
  FPrinterIndex = value;
  try {
    TPrinter* printer = Printer();
    // A printer this machine does not have gives way to the default one.
    const int count = int(printer->Printers().size());
    printer->SetPrinterIndex(value >= 0 && value < count ? value : -1);
  } catch (const Exception&) {
    // A printer in the middle of a job keeps its selection.
  }
}

void TLXRPrinter::SetPrinterName(const QString& value) {
  if (value == FPrinterName) return;
  FPrinterName = value;
  const int index = value.isEmpty() ? -1 : int(Printer()->Printers().indexOf(value));
  SetPrinterIndex(index);
}

void TLXRPrinter::SetMargins(const TLXRPageMargins* value) {
  FMargins->Assign(value);
}

void TLXRPrinter::SetCopies(int value) {
  // Each copy prints every page again: a number past the dialog's own limit is a mistake, not
  // a print run.
  if (value > kMaxCopies)
    throw EPrinter(
        QStringLiteral("%1 copies are more than the %2 a print makes").arg(value).arg(kMaxCopies),
        {.Field = QStringLiteral("Copies")});
  FCopies = value;
}

void TLXRPrinter::SetOutputBin(TLXRBin value) {
  // The same value written back (a settings dialog) keeps the driver's own tray.
  if (value != FOutputBin) FDriverSource.reset();
  FOutputBin = value;
}

void TLXRPrinter::SetPaperSize(TLXRPaperSize value) {
  if (FReading) {
    // The sizes come with the stream, before or after the paper.
    FPaperSize = value;
    return;
  }
  if (value == psDefault) {
    try {
      const int width = GetPageWidth();
      const int height = GetPageHeight();
      FPaperSizeWidth = width;
      FPaperSizeHeight = height;
    } catch (const Exception&) {
      return;  // no printer: nothing changes
    }
  } else if (value != psCustom && value >= 0 && value < psCustom) {
    FPaperSizeWidth = TenthsMMToScreen(constLXRPaperSizeMetrics[value].Width);
    FPaperSizeHeight = TenthsMMToScreen(constLXRPaperSizeMetrics[value].Height);
  }
  // Only the custom paper keeps a sheet of its own.
  if (value != psCustom) {
    FCustomWidth = 0;
    FCustomHeight = 0;
  }
  FPaperSize = value;
}

std::optional<TPaperDimensions> TLXRPrinter::CustomSheet() const {
  if (FPaperSize != psCustom || FCustomWidth <= 0 || FCustomHeight <= 0) return std::nullopt;
  // A page given new pixels since is no longer that sheet.
  if (TenthsMMToScreen(FCustomWidth) != FPaperSizeWidth ||
      TenthsMMToScreen(FCustomHeight) != FPaperSizeHeight)
    return std::nullopt;
  return TPaperDimensions{FCustomWidth, FCustomHeight};
}

void TLXRPrinter::SetCustomSheet(int Width, int Height) {
  FCustomWidth = Width;
  FCustomHeight = Height;
  FPaperSizeWidth = TenthsMMToScreen(Width);
  FPaperSizeHeight = TenthsMMToScreen(Height);
}

int TLXRPrinter::CustomWidth() const {
  const std::optional<TPaperDimensions> sheet = CustomSheet();
  return sheet ? sheet->Width : 0;
}

int TLXRPrinter::CustomHeight() const {
  const std::optional<TPaperDimensions> sheet = CustomSheet();
  return sheet ? sheet->Length : 0;
}

int TLXRPrinter::GetPaperSizeWidth() {
  if (FPaperSizeWidth <= 0) SetPaperSize(FPaperSize);
  return FPaperSizeWidth;
}

int TLXRPrinter::GetPaperSizeHeight() {
  if (FPaperSizeHeight <= 0) SetPaperSize(FPaperSize);
  return FPaperSizeHeight;
}

void TLXRPrinter::SetOrientation(TLXRPrinterOrientation value) {
  if (value == FOrientation) return;
  // A stream holds the sizes as oriented already.
  if (!FReading && ((FOrientation == spoPortrait && value == spoLandscape) ||
                    (FOrientation == spoLandscape && value == spoPortrait))) {
    const int width = GetPaperSizeWidth();
    const int height = GetPaperSizeHeight();
    FPaperSizeWidth = height;
    FPaperSizeHeight = width;
    std::swap(FCustomWidth, FCustomHeight);
  }
  FOrientation = value;
}

int TLXRPrinter::GetPixelsPerInchX() const {
  CheckPrinterInstalled();
  return Printer()->GetDeviceCaps(LOGPIXELSX);
}

int TLXRPrinter::GetPixelsPerInchY() const {
  CheckPrinterInstalled();
  return Printer()->GetDeviceCaps(LOGPIXELSY);
}

int TLXRPrinter::GetPageWidth() const {
  CheckPrinterInstalled();
  TPrinter* p = Printer();
  return DeviceToScreen(p->GetDeviceCaps(PHYSICALWIDTH), p->GetDeviceCaps(LOGPIXELSX));
}

int TLXRPrinter::GetPageHeight() const {
  CheckPrinterInstalled();
  TPrinter* p = Printer();
  return DeviceToScreen(p->GetDeviceCaps(PHYSICALHEIGHT), p->GetDeviceCaps(LOGPIXELSY));
}

int TLXRPrinter::GetPageOffsetLeft() const {
  CheckPrinterInstalled();
  if (!FMargins->ByDefault()) return std::max(0, TenthsMMToScreen(FMargins->Left()));
  TPrinter* p = Printer();
  return std::max(0,
                  DeviceToScreen(p->GetDeviceCaps(PHYSICALOFFSETX), p->GetDeviceCaps(LOGPIXELSX)));
}

int TLXRPrinter::GetPageOffsetTop() const {
  CheckPrinterInstalled();
  if (!FMargins->ByDefault()) return std::max(0, TenthsMMToScreen(FMargins->Top()));
  TPrinter* p = Printer();
  return std::max(0,
                  DeviceToScreen(p->GetDeviceCaps(PHYSICALOFFSETY), p->GetDeviceCaps(LOGPIXELSY)));
}

int TLXRPrinter::GetPageOffsetRight() const {
  CheckPrinterInstalled();
  TPrinter* p = Printer();
  const int dpi = p->GetDeviceCaps(LOGPIXELSX);
  // The strip the printer cannot reach at the right, measured from its own left strip.
  int right = GetPageWidth() - DeviceToScreen(p->GetDeviceCaps(PHYSICALOFFSETX), dpi) -
              DeviceToScreen(p->GetDeviceCaps(HORZRES), dpi);
  if (!FMargins->ByDefault()) right = std::max(right, TenthsMMToScreen(FMargins->Right()));
  return std::max(0, right);
}

int TLXRPrinter::GetPageOffsetBottom() const {
  CheckPrinterInstalled();
  TPrinter* p = Printer();
  const int dpi = p->GetDeviceCaps(LOGPIXELSY);
  int bottom = GetPageHeight() - DeviceToScreen(p->GetDeviceCaps(PHYSICALOFFSETY), dpi) -
               DeviceToScreen(p->GetDeviceCaps(VERTRES), dpi);
  if (!FMargins->ByDefault()) bottom = std::max(bottom, TenthsMMToScreen(FMargins->Bottom()));
  return std::max(0, bottom);
}

void TLXRPrinter::GetPrinterSettings() {
  CheckPrinterInstalled();
  TPrinter* p = Printer();
  QString driver;
  TDeviceMode mode;
  p->GetPrinter(FDevice, driver, FPort, mode);
  if (!driver.isEmpty()) FDriver = driver.left(63);

  FPaperSize = psDefault;
  if (mode.dmFields & DM_PAPERSIZE) {
    for (int ps = psDefault; ps <= psCustom; ++ps) {
      if (constLXRPaperTranslate[ps] == mode.dmPaperSize) {
        FPaperSize = TLXRPaperSize(ps);
        break;
      }
    }
  }

  // The page as the printer turns it, so orientation swaps nothing below.
  const bool landscape = ModeIsLandscape(mode);
  FCustomWidth = 0;
  FCustomHeight = 0;
  if (HasCustomDimensions(mode)) {
    // A custom sheet comes back exactly as it was written.
    if (landscape)
      SetCustomSheet(mode.dmPaperLength, mode.dmPaperWidth);
    else
      SetCustomSheet(mode.dmPaperWidth, mode.dmPaperLength);
  } else {
    FPaperSizeWidth = GetPageWidth();
    FPaperSizeHeight = GetPageHeight();
  }
  if (FMargins->ByDefault()) {
    // The printer's own strips, in the unit the user's margins have.
    FMargins->SetLeft(
        DeviceToTenthsMM(p->GetDeviceCaps(PHYSICALOFFSETX), p->GetDeviceCaps(LOGPIXELSX)));
    FMargins->SetTop(
        DeviceToTenthsMM(p->GetDeviceCaps(PHYSICALOFFSETY), p->GetDeviceCaps(LOGPIXELSY)));
  }

  FOutputBin = sbFirst;
  FDriverSource.reset();
  if (mode.dmFields & DM_DEFAULTSOURCE) {
    // A tray of the driver's own stays in force rather than becoming the first one.
    FOutputBin = sbDefault;
    FDriverSource = TDriverSource{FDevice, mode.dmDefaultSource};
    for (int bin = sbFirst; bin <= sbLast; ++bin) {
      if (constLXRBinTranslate[bin - sbFirst] == mode.dmDefaultSource) {
        FOutputBin = TLXRBin(bin);
        FDriverSource.reset();
        break;
      }
    }
  }

  FOrientation = landscape ? spoLandscape : spoPortrait;
  if ((mode.dmFields & DM_DUPLEX) && mode.dmDuplex >= sdNone && mode.dmDuplex <= sdVertical)
    FDuplex = TLXRDuplex(mode.dmDuplex);
}

void TLXRPrinter::SetPrinterSettings(TPrinter* printer) {
  try {
    TPrinter* p = printer ? printer : Printer();
    if (p->Printers().isEmpty()) throw ELXRNoPrinterError(NoPrinterText());
    TDeviceMode mode;
    p->GetPrinter(FDevice, FDriver, FPort, mode);
    FDriver = FDriver.left(63);

    if (FPaperSize == psCustom) {
      const int width = GetPaperSizeWidth();
      const int height = GetPaperSizeHeight();
      if (width > 0 && height > 0) {
        // The kept sheet, else the smallest one that gives these pixels.
        TPaperDimensions sheet =
            CustomSheet().value_or(TPaperDimensions{ScreenToTenthsMM(width), ScreenToTenthsMM(height)});
        // The device mode holds the sheet as fed; a landscape page is a turned sheet.
        const bool landscape =
            FOrientation == spoLandscape || (FOrientation == spoDefault && ModeIsLandscape(mode));
        if (landscape) std::swap(sheet.Width, sheet.Length);
        mode.dmPaperWidth = sheet.Width;
        mode.dmPaperLength = sheet.Length;
        mode.dmPaperSize = DMPAPER_USER;
        mode.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
      }
    } else if (FPaperSize != psDefault && (mode.dmFields & DM_PAPERSIZE)) {
      mode.dmPaperSize = constLXRPaperTranslate[FPaperSize];
      // A custom sheet left from before would otherwise win over the named paper.
      mode.dmPaperWidth = 0;
      mode.dmPaperLength = 0;
    }

    if (mode.dmFields & DM_DEFAULTSOURCE) {
      if (FOutputBin != sbDefault)
        mode.dmDefaultSource = constLXRBinTranslate[FOutputBin - sbFirst];
      else if (FDriverSource && FDriverSource->Device == FDevice)
        mode.dmDefaultSource = FDriverSource->Code;  // another driver's code means nothing here
    }
    if (FOrientation != spoDefault && (mode.dmFields & DM_ORIENTATION))
      mode.dmOrientation = FOrientation == spoLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (FDuplex != sdDefault && (mode.dmFields & DM_DUPLEX)) mode.dmDuplex = int(FDuplex);

    p->SetPrinter(FDevice, FDriver, FPort, mode);
  } catch (const Exception&) {
    // No printer, or one that refuses: it keeps its settings.
  }
}

void TLXRPrinter::SavePrinterState() {
  GetPrinterSettings();
  FSavedState = Printer()->SaveState();
}

void TLXRPrinter::RestorePrinterState() {
  try {
    if (FSavedState)
      Printer()->RestoreState(*FSavedState);
    else
      SetPrinterSettings();
  } catch (const Exception&) {
    // A printer still printing keeps its settings.
  }
}

}  // namespace lxr
