#include "designer/dialogs/report_settings_state.h"

#include <algorithm>
#include <utility>

#include "engine/band.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/stream.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"

namespace lxr {

// ---- TPictureValue ---------------------------------------------------------------------------

TPictureValue::TPictureValue() : FPicture(std::make_unique<TPicture>()) {}

TPictureValue::TPictureValue(const TPicture* Source) : TPictureValue() {
  if (Source) FPicture->Assign(Source);
}

TPictureValue::TPictureValue(const TPictureValue& Other) : TPictureValue(Other.Get()) {}

TPictureValue& TPictureValue::operator=(const TPictureValue& Other) {
  if (this != &Other) FPicture->Assign(Other.Get());
  return *this;
}

TPictureValue::~TPictureValue() = default;

bool TPictureValue::operator==(const TPictureValue& Other) const {
  if (FPicture->Empty() || Other.FPicture->Empty())
    return FPicture->Empty() == Other.FPicture->Empty();
  TMemoryStream mine, theirs;
  FPicture->SaveToStream(mine);
  Other.FPicture->SaveToStream(theirs);
  return mine.Bytes() == theirs.Bytes();
}

// ---- Helpers ---------------------------------------------------------------------------------

TBandType StandardBandType(TStandardBand Band) {
  switch (Band) {
    case sbkReportTitle:
      return btReportTitle;
    case sbkPageHeader:
      return btPageHeader;
    case sbkPageFooter:
      return btPageFooter;
    case sbkReportSummary:
      return btReportSummary;
  }
  return btNone;
}

TEditNumber ParseEditNumber(const QString& Text) {
  const QString text = Text.trimmed();
  // Nine digits always fit an int; a longer number is no size, margin or count anyone means.
  if (text.isEmpty() || text.size() > kEditNumberDigits) return std::nullopt;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return text.toInt();
}

QString EditNumberText(TEditNumber Value) {
  return Value ? QString::number(*Value) : QString();
}

namespace {

int Or(TEditNumber Value, int Default) {
  return Value ? *Value : Default;
}

// A count the report needs at least one of: anything below reads as not a number.
TEditNumber AtLeastOne(TEditNumber Value) {
  return Value && *Value >= 1 ? Value : std::nullopt;
}

// The custom sheet of the report as fed, in tenths of a millimetre: the sheet it keeps, else the
// smallest one that gives its page's pixels.
TPaperDimensions CustomSheetAsFed(const TLXRPrinter& Printer) {
  TPaperDimensions sheet = Printer.CustomSheet().value_or(TPaperDimensions{
      ScreenToTenthsMM(Printer.PaperSizeWidth()), ScreenToTenthsMM(Printer.PaperSizeHeight())});
  if (Printer.Orientation() == spoLandscape) std::swap(sheet.Width, sheet.Length);
  return sheet;
}

// The sheet as fed (the shorter side across) of a page of Width x Height pixels, in tenths of a
// millimetre: the named paper's own numbers where the page is one, so that an A4 page reads
// 2100 x 2970 and not the pixels' rounding.
QSize SheetOfPage(int Width, int Height) {
  if (Width > Height) std::swap(Width, Height);
  for (int i = psDefault + 1; i < psCustom; ++i) {
    const TLXRPaperMetric& named = constLXRPaperSizeMetrics[i];
    if (TenthsMMToScreen(named.Width) == Width && TenthsMMToScreen(named.Height) == Height)
      return {named.Width, named.Height};
  }
  return {ScreenToTenthsMM(Width), ScreenToTenthsMM(Height)};
}

// The sheet "Default size" gives: the report's own page while it has that paper, else the
// printer's page; empty when there is no printer to ask.
QSize DefaultSheetOf(const TLXRPrinter& Printer) {
  if (Printer.PaperSize() == psDefault && Printer.PaperSizeWidth() > 0 &&
      Printer.PaperSizeHeight() > 0)
    return SheetOfPage(Printer.PaperSizeWidth(), Printer.PaperSizeHeight());
  try {
    return SheetOfPage(Printer.GetPageWidth(), Printer.GetPageHeight());
  } catch (const ELXRNoPrinterError&) {
    return {};
  }
}

// Paper, custom sheet and orientation; answers whether the page changed.
bool ApplyPage(TLXRPrinter& Printer, const TReportSettingsState& State) {
  const bool samePaper =
      State.PaperSize == Printer.PaperSize() && State.Orientation == Printer.Orientation();
  // Untouched: the printer is not asked again for its default sheet.
  if (samePaper && State.PaperSize != psCustom) return false;
  if (State.PaperSize == psCustom) {
    // Kept as typed; an empty side keeps its size: a sheet without a width is no page.
    const TPaperDimensions old = CustomSheetAsFed(Printer);
    TPaperDimensions sheet = old;
    if (State.PaperWidth.value_or(0) > 0) sheet.Width = *State.PaperWidth;
    if (State.PaperHeight.value_or(0) > 0) sheet.Length = *State.PaperHeight;
    if (samePaper && sheet.Width == old.Width && sheet.Length == old.Length) return false;
    Printer.SetOrientation(State.Orientation);
    Printer.SetPaperSize(psCustom);
    // The sheet is as fed and turns with the orientation.
    if (State.Orientation == spoLandscape) std::swap(sheet.Width, sheet.Length);
    Printer.SetCustomSheet(sheet.Width, sheet.Length);
    return true;
  }

  Printer.SetOrientation(State.Orientation);
  Printer.SetPaperSize(State.PaperSize);
  QSize page(Printer.GetPaperSizeWidth(), Printer.GetPaperSizeHeight());
  // The named sheets are as fed and turn with the orientation; the printer's own sheet comes as
  // the printer holds it and only needs to match the orientation asked for.
  if (State.PaperSize == psDefault) {
    if ((State.Orientation == spoLandscape && page.width() < page.height()) ||
        (State.Orientation == spoPortrait && page.width() > page.height()))
      page.transpose();
  } else if (State.Orientation == spoLandscape) {
    page.transpose();
  }
  Printer.SetPaperSizeWidth(page.width());
  Printer.SetPaperSizeHeight(page.height());
  return true;
}

// Adds or deletes the band of type Type so that its presence is Wanted; a band holding objects
// goes only when Confirm agrees. Answers whether a band was added or deleted.
bool SetBandPresence(TLXReport& Report, TBandType Type, bool Wanted,
                     const TConfirmBandDeletion& Confirm) {
  const int index = Report.GetIndexBand(Type);
  if ((index >= 0) == Wanted) return false;
  if (Wanted) {
    Report.AddBand(Type, true);
    return true;
  }
  const TLXRBand* band = Report.GetBand(index);
  if (band->Objects.Count() > 0 && !(Confirm && Confirm(*band))) return false;
  Report.DeleteBand(index);
  return true;
}

}  // namespace

// ---- Report -> state -------------------------------------------------------------------------

TReportSettingsState ReportSettingsOf(const TLXReport& Report, const QStringList& Printers) {
  TReportSettingsState s;
  const TLXProperty& doc = *Report.LXProperty();
  s.Author = doc.Author();
  s.Title = doc.Title();
  s.Subject = doc.Subject();
  s.Keywords = doc.Keywords();
  s.Comments = doc.Comments()->ToStringList();

  const TFont& font = *Report.Font();
  s.FontName = font.Name();
  s.FontSize = font.Size();
  s.FontBold = font.Style().Contains(fsBold);
  s.FontItalic = font.Style().Contains(fsItalic);
  s.FontUnderline = font.Style().Contains(fsUnderline);
  s.FontColor = font.Color();

  const TLXRPrinter& printer = *Report.PrinterSetting();
  if (!printer.PrinterName().isEmpty()) {
    s.CustomPrinter = true;
    s.PrinterName = printer.PrinterName();
  } else if (printer.PrinterIndex() >= 0 && printer.PrinterIndex() < Printers.size()) {
    s.CustomPrinter = true;
    s.PrinterName = Printers[printer.PrinterIndex()];
  }

  const TLXRPageMargins& margins = *printer.Margins();
  s.DefaultMargins = margins.ByDefault();
  s.MarginLeft = margins.Left();
  s.MarginTop = margins.Top();
  s.MarginRight = margins.Right();
  s.MarginBottom = margins.Bottom();

  s.Orientation = printer.Orientation();
  s.PaperSize = printer.PaperSize();
  s.DefaultSheet = DefaultSheetOf(printer);
  if (s.PaperSize == psDefault) {
    s.PaperWidth = s.DefaultSheet.width();
    s.PaperHeight = s.DefaultSheet.height();
  } else if (s.PaperSize > psDefault && s.PaperSize < psCustom) {
    s.PaperWidth = constLXRPaperSizeMetrics[s.PaperSize].Width;
    s.PaperHeight = constLXRPaperSizeMetrics[s.PaperSize].Height;
  } else {
    s.PaperSize = psCustom;
    const TPaperDimensions sheet = CustomSheetAsFed(printer);
    s.PaperWidth = sheet.Width;
    s.PaperHeight = sheet.Length;
  }
  s.OutputBin = printer.OutputBin();
  s.Duplex = printer.Duplex();

  const TLXRFrame& frame = *Report.Frame();
  s.FrameTop = frame.DrawTop();
  s.FrameBottom = frame.DrawBottom();
  s.FrameLeft = frame.DrawLeft();
  s.FrameRight = frame.DrawRight();
  s.FrameColor = frame.Color();
  s.BackColor = frame.BackColor();
  s.PicType = frame.PicType();
  s.Picture = TPictureValue(frame.Picture());

  s.BarNumber = Report.BarNumber();
  s.ColumnSpace = Report.ColumnSpace();
  s.ColumnNumber = Report.GetColumnNumber();
  s.StartAt = Report.GetPageNoStartAt();
  s.CountBy = Report.GetPageNoCountBy();
  s.TwoPass = Report.TwoPass();

  for (int i = 0; i < kStandardBandCount; ++i) {
    const int index = Report.GetIndexBand(StandardBandType(TStandardBand(i)));
    s.BandPresent[i] = index >= 0;
    // A missing band shows its sub-box as a new band of its type would start.
    const TBandType type = StandardBandType(TStandardBand(i));
    s.BandNewPage[i] = index >= 0 ? Report.GetBand(index)->NewPage()
                                  : type == btPageHeader || type == btPageFooter;
  }
  return s;
}

// ---- State -> report -------------------------------------------------------------------------

bool ApplyReportSettings(TLXReport& Report, const TReportSettingsState& State,
                         const TConfirmBandDeletion& ConfirmDeletion) {
  bool rebuild = false;

  TLXProperty& doc = *Report.LXProperty();
  doc.SetAuthor(State.Author);
  doc.SetTitle(State.Title);
  doc.SetSubject(State.Subject);
  doc.SetKeywords(State.Keywords);
  doc.Comments()->Clear();
  doc.Comments()->AddStrings(State.Comments);

  TFont& font = *Report.Font();
  if (!State.FontName.isEmpty()) font.SetName(State.FontName);
  if (const TEditNumber size = AtLeastOne(State.FontSize)) font.SetSize(*size);
  TFontStyles style;
  if (State.FontBold) style.Include(fsBold);
  if (State.FontItalic) style.Include(fsItalic);
  if (State.FontUnderline) style.Include(fsUnderline);
  font.SetStyle(style);
  font.SetColor(State.FontColor);

  TLXRPrinter& printer = *Report.PrinterSetting();
  if (!State.CustomPrinter) {
    printer.SetPrinterName(QString());
    printer.SetPrinterIndex(-1);
  } else {
    printer.SetPrinterName(State.PrinterName);
  }

  TLXRPageMargins& margins = *printer.Margins();
  margins.SetByDefault(State.DefaultMargins);
  margins.SetLeft(Or(State.MarginLeft, 0));
  margins.SetTop(Or(State.MarginTop, 0));
  margins.SetRight(Or(State.MarginRight, 0));
  margins.SetBottom(Or(State.MarginBottom, 0));

  rebuild |= ApplyPage(printer, State);
  printer.SetOutputBin(State.OutputBin);
  printer.SetDuplex(State.Duplex);

  TLXRFrame& frame = *Report.Frame();
  frame.SetLine(0, State.FrameTop);
  frame.SetLine(1, State.FrameBottom);
  frame.SetLine(2, State.FrameLeft);
  frame.SetLine(3, State.FrameRight);
  frame.SetColor(State.FrameColor);
  frame.SetBackColor(State.BackColor);
  frame.SetPicType(State.PicType);
  frame.SetPicture(State.Picture.Get());

  const int bars = Or(AtLeastOne(State.BarNumber), 1);
  rebuild |= bars != Report.BarNumber();
  Report.SetBarNumber(bars);
  Report.SetColumnSpace(Or(State.ColumnSpace, 0));
  // An emptied edit is no request for a single column.
  const int columns = Or(AtLeastOne(State.ColumnNumber), Report.ColumnNumber());
  Report.SetColumnNumber(columns);
  Report.SetTwoPass(State.TwoPass);
  for (const TBandType type : {btColumnHeader, btColumnFooter})
    rebuild |= SetBandPresence(Report, type, columns > 1, ConfirmDeletion);

  Report.SetPageNoStartAt(Or(State.StartAt, Report.PageNoStartAt()));
  Report.SetPageNoCountBy(Or(State.CountBy, Report.PageNoCountBy()));

  for (int i = 0; i < kStandardBandCount; ++i) {
    const TBandType type = StandardBandType(TStandardBand(i));
    rebuild |= SetBandPresence(Report, type, State.BandPresent[i], ConfirmDeletion);
    const int index = Report.GetIndexBand(type);
    if (State.BandPresent[i] && index >= 0) Report.GetBand(index)->SetNewPage(State.BandNewPage[i]);
  }
  return rebuild;
}

// ---- The paper list ---------------------------------------------------------------------------

QString PaperItemText(int LangShift, int Index, int Width, int Height) {
  int textId = 1980;
  if (Index > psDefault && Index < psCustom) {
    Width = constLXRPaperSizeMetrics[Index].Width;
    Height = constLXRPaperSizeMetrics[Index].Height;
  }
  if (Index >= psDefault && Index < psCustom) textId = 1950 + Index;
  const bool known = Index != psDefault || (Width > 0 && Height > 0);
  const auto number = [known](int Value) {
    return (known ? QString::number(Value) : QString())
        .rightJustified(kPaperNumberWidth, QLatin1Char(' '));
  };
  return GetString(LangShift, textId).leftJustified(kPaperNameWidth, QLatin1Char(' '), true) +
         number(Width) + number(Height);
}

QStringList PaperItems(int LangShift, QSize Default, QSize Custom) {
  QStringList items;
  for (int i = 0; i < kPaperItemCount; ++i) {
    const QSize sheet = i == psDefault ? Default : Custom;
    items << PaperItemText(LangShift, i, sheet.width(), sheet.height());
  }
  return items;
}

QString PaperItemWidthText(const QString& Item) {
  return Item.mid(kPaperNameWidth, kPaperNumberWidth).trimmed();
}

QString PaperItemHeightText(const QString& Item) {
  return Item.mid(kPaperNameWidth + kPaperNumberWidth, kPaperNumberWidth).trimmed();
}

// ---- The page preview -------------------------------------------------------------------------

TPreviewMargins PreviewMargins(QSize BoxSize, TEditNumber PageWidth, TEditNumber PageHeight,
                               TEditNumber Left, TEditNumber Top, TEditNumber Right,
                               TEditNumber Bottom) {
  // 64 bits: nine-digit margins times a box side do not fit an int.
  const auto scale = [](TEditNumber margin, int box, TEditNumber page) {
    if (!page || *page == 0) return 0;
    return int(std::clamp<qint64>(qint64(Or(margin, 0)) * box / *page, 0, box));
  };
  return {scale(Left, BoxSize.width(), PageWidth), scale(Top, BoxSize.height(), PageHeight),
          scale(Right, BoxSize.width(), PageWidth), scale(Bottom, BoxSize.height(), PageHeight)};
}

}  // namespace lxr
