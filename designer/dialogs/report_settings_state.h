#pragma once

// What the report settings dialog edits, as plain values, and the two mappings between it and a
// report. The dialog only shows and reads this state; filling it from a report and writing it
// back are these functions, so they are tested without widgets.
//
// Units: margins, the paper sizes shown and the custom sheet are tenths of a millimetre
// everywhere in the dialog, as the report keeps its margins; the page size the report keeps in
// screen pixels is converted here and nowhere else. Paper sizes describe the sheet as fed
// (portrait); the orientation turns it.

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/frame.h"
#include "engine/printer_settings.h"
#include "engine/report_link.h"
#include "platform/graphics/color.h"

namespace lxr {

class TLXRBand;
class TLXReport;
class TPicture;

// A copy of a picture that behaves as a value: copies copy the graphic, equality compares the
// stored bytes.
class TPictureValue {
 public:
  TPictureValue();
  explicit TPictureValue(const TPicture* Source);
  TPictureValue(const TPictureValue& Other);
  TPictureValue& operator=(const TPictureValue& Other);
  ~TPictureValue();
  TPicture* Get() const { return FPicture.get(); }
  bool operator==(const TPictureValue& Other) const;

 private:
  std::unique_ptr<TPicture> FPicture;
};

// The four standard bands in the order the dialog writes them back.
enum TStandardBand { sbkReportTitle, sbkPageHeader, sbkPageFooter, sbkReportSummary };
inline constexpr int kStandardBandCount = 4;
TBandType StandardBandType(TStandardBand Band);

// A number edit read: nullopt when its text is not a number (empty, too long).
using TEditNumber = std::optional<int>;
// Digits only, at most kEditNumberDigits of them, as the number edits accept; anything else is
// nullopt.
inline constexpr int kEditNumberDigits = 9;
TEditNumber ParseEditNumber(const QString& Text);
QString EditNumberText(TEditNumber Value);

struct TReportSettingsState {
  // Common
  QString Author, Title, Subject, Keywords;
  QStringList Comments;
  // Default font; an empty name keeps the report's.
  QString FontName;
  TEditNumber FontSize;
  bool FontBold = false, FontItalic = false, FontUnderline = false;
  TColor FontColor = clBlack;
  // Printer: empty for the default printer.
  bool CustomPrinter = false;
  QString PrinterName;
  // Margins, tenths of a millimetre.
  bool DefaultMargins = true;
  TEditNumber MarginLeft, MarginTop, MarginRight, MarginBottom;
  // Paper: the sheet shown in the width and height edits.
  TLXRPaperSize PaperSize = psDefault;
  TEditNumber PaperWidth, PaperHeight;
  // The printer's own sheet, which "Default size" gives, as fed; empty when no printer tells.
  QSize DefaultSheet;
  TLXRPrinterOrientation Orientation = spoDefault;
  TLXRBin OutputBin = sbDefault;
  TLXRDuplex Duplex = sdDefault;
  // Page frame and background.
  bool FrameTop = false, FrameBottom = false, FrameLeft = false, FrameRight = false;
  TColor FrameColor = clBlack;
  TColor BackColor = clWhite;
  TLXPicType PicType = TLXPicType::btNone;
  TPictureValue Picture;
  // Bars, columns, page numbers.
  TEditNumber BarNumber, ColumnSpace, ColumnNumber, StartAt, CountBy;
  bool TwoPass = false;
  // Standard bands by TStandardBand: present, and the band's NewPage ("on new page", "on first
  // page", "on last page").
  std::array<bool, kStandardBandCount> BandPresent{};
  std::array<bool, kStandardBandCount> BandNewPage{};

  bool operator==(const TReportSettingsState&) const = default;
};

// The state the dialog opens with. Printers is the list the dialog offers: a printer the report
// names but this machine lacks stays chosen, so that OK keeps it.
TReportSettingsState ReportSettingsOf(const TLXReport& Report, const QStringList& Printers);

// Asked before a band that holds objects is deleted; false keeps the band.
using TConfirmBandDeletion = std::function<bool(const TLXRBand& Band)>;

// Writes State into Report. Answers whether the page view must be rebuilt (bands added or
// deleted, another page size or orientation, another bar count); otherwise a repaint does.
// Numbers that are not numbers take their defaults: margins and column space 0, bar number 1;
// column number, start, step, font size and an empty or zero custom side keep the report's.
// Values the report refuses (no bars, no columns) count as not numbers, so a report is never
// left half written.
bool ApplyReportSettings(TLXReport& Report, const TReportSettingsState& State,
                         const TConfirmBandDeletion& ConfirmDeletion);

// --- The paper list ---------------------------------------------------------------------------

inline constexpr int kPaperNameWidth = 200;
inline constexpr int kPaperNumberWidth = 20;
inline constexpr int kPaperItemCount = 31;  // psDefault .. psCustom

// Item Index (a TLXRPaperSize) of the paper list: the name padded to 200 characters, then the
// width and the height in tenths of a millimetre, each right-aligned in 20 characters. The
// named papers carry their own sizes; the default and the custom item carry Width and Height,
// the default item without numbers where they are not known (0).
QString PaperItemText(int LangShift, int Index, int Width, int Height);
// The 31 items, the default item with the sheet Default, the custom one with Custom.
QStringList PaperItems(int LangShift, QSize Default, QSize Custom);
// Characters 201-220 and 221-240 of an item, blanks trimmed.
QString PaperItemWidthText(const QString& Item);
QString PaperItemHeightText(const QString& Item);

// --- The page preview -------------------------------------------------------------------------

// The margins drawn in a preview box of BoxSize for a page of PageWidth x PageHeight (both in
// the margins' unit): scaled by integer arithmetic; 0 where the page side is 0 or unknown.
struct TPreviewMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TPreviewMargins&) const = default;
};
TPreviewMargins PreviewMargins(QSize BoxSize, TEditNumber PageWidth, TEditNumber PageHeight,
                               TEditNumber Left, TEditNumber Top, TEditNumber Right,
                               TEditNumber Bottom);

}  // namespace lxr
