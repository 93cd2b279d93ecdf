// Report generation: from a report's bands and its dataset to the pages of the page store.

#include <algorithm>

#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "engine/ui_seam.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"

namespace lxr {

namespace {

// Whatever way a run ends, the dataset goes back to where it stood, its controls are enabled
// again and the report leaves the preparing state.
class TRunGuard {
 public:
  TRunGuard(TLXReport& report, TDataSet& dataset, bool disableControls)
      : FReport(report), FDataSet(dataset, disableControls) {}
  ~TRunGuard() { FReport.SetReportState(rsNone); }
  TRunGuard(const TRunGuard&) = delete;
  TRunGuard& operator=(const TRunGuard&) = delete;

 private:
  TLXReport& FReport;
  TDataSetGuard FDataSet;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Band operations

void TLXReport::MeasureBand(TLXRBand* Band) {
  TLayoutCursor& cursor = Cursor();
  cursor.LastPageHeight = Band->PrintBand(cursor.CurHeight, cursor.MaxPageHeight, LXRMeasureOnly);
}

void TLXReport::DrawBandAtTop(TLXRBand* Band) {
  TLayoutCursor& cursor = Cursor();
  cursor.LastPageHeight =
      Band->PrintBand(cursor.CurHeight, cursor.CurHeight + cursor.LastPageHeight, 0);
  cursor.CurHeight += cursor.LastPageHeight;
}

void TLXReport::DrawBandAtBottom(TLXRBand* Band) {
  TLayoutCursor& cursor = Cursor();
  cursor.LastPageHeight =
      Band->PrintBand(cursor.MaxPageHeight - cursor.LastPageHeight, cursor.MaxPageHeight, 0);
  cursor.MaxPageHeight -= cursor.LastPageHeight;
}

void TLXReport::PrintBandInFlow(TLXRBand* Band) {
  TLayoutCursor& cursor = Cursor();
  MeasureBand(Band);
  // A band that does not fit goes to the next column or page, also at the end of the data, so
  // the last footers never run into the page footer. It keeps the height measured here.
  if (cursor.CurHeight + cursor.LastPageHeight > cursor.MaxPageHeight) {
    const int measured = cursor.LastPageHeight;
    NewPage(false);
    cursor.LastPageHeight = measured;
  }
  DrawBandAtTop(Band);
}

// ---------------------------------------------------------------------------------------------
// Page furniture

void TLXReport::NewPage(bool isNewBar) {
  TLayoutCursor& cursor = Cursor();
  if (cursor.Column >= 0 && cursor.Column < FColumnNumber && OnEndColumn)
    OnEndColumn(this, cursor.Column);
  if (isNewBar || cursor.Column >= FColumnNumber - 1) {
    cursor.Column = 0;
    cursor.ColumnTop = 0;
    cursor.ColumnBottom = 0;
    TLXPrintComponent::NewPage(isNewBar);
  } else {
    ++cursor.Column;
  }

  const TPageInfo* page = CurrentPage();
  cursor.BarWidth = page->PageWidth() - page->OffsetLeft - page->OffsetRight;
  const int columnWidth = (cursor.BarWidth - (FColumnNumber - 1) * FColumnSpace) / FColumnNumber;
  cursor.ColumnLeft = (columnWidth + FColumnSpace) * cursor.Column + page->OffsetLeft;
  cursor.MaxPageHeight = page->PageHeight() - page->OffsetBottom;
  cursor.CurHeight = page->OffsetTop;
  cursor.LastPageHeight = 0;

  // Page, bar and column numbers are those of the page being started, in system data and in
  // expressions that name them alike. A running calculation is left alone: taking the record
  // again would count it twice.
  for (TLXRBand* band : FBands)
    for (int i = 0; i < band->Objects.Count(); ++i) {
      TLXRControl* object = band->Object(i);
      if (auto* sysData = ObjectAs<TLXRSysData>(object)) {
        const TLXRSysDataType kind = sysData->SysData();
        if (kind == sdPageNo || kind == sdBarNo || kind == sdColumnNo) sysData->UpdateCurValue();
      } else if (auto* expression = ObjectAs<TLXRExpression>(object)) {
        if (expression->Calculation()->CalcType() == ctNothing && expression->NamesPagePosition())
          WithExpressionContext(*band, *expression, expression->Expression(),
                                [&] { expression->UpdateCurValue(); });
      }
    }

  bool titleOnItsOwnPage = false;
  if (cursor.Column == 0) {
    TLXRBand* title = cursor.Page == 0 ? GetBand(GetIndexBand(btReportTitle)) : nullptr;
    if (title) {
      MeasureBand(title);
      DrawBandAtTop(title);
      titleOnItsOwnPage = title->NewPage();
    }
    // Page headers and footers print on the first page of a bar only when NewPage is set.
    TLXRBand* header = GetBand(GetIndexBand(btPageHeader));
    if (header && (cursor.Page > 0 || header->NewPage())) {
      MeasureBand(header);
      DrawBandAtTop(header);
    }
    cursor.ColumnTop = cursor.CurHeight;
    TLXRBand* footer = GetBand(GetIndexBand(btPageFooter));
    if (footer && (cursor.Page > 0 || footer->NewPage())) {
      MeasureBand(footer);
      DrawBandAtBottom(footer);
    }
    cursor.ColumnBottom = cursor.MaxPageHeight;
  }
  if (FColumnNumber > 1) {
    cursor.CurHeight = cursor.ColumnTop;
    cursor.MaxPageHeight = cursor.ColumnBottom;
    if (TLXRBand* header = GetBand(GetIndexBand(btColumnHeader))) {
      MeasureBand(header);
      DrawBandAtTop(header);
    }
    if (TLXRBand* footer = GetBand(GetIndexBand(btColumnFooter))) {
      MeasureBand(footer);
      DrawBandAtBottom(footer);
    }
  }
  cursor.WasNewPage = true;
  RestartPageTotals();

  // Groups still open carry their headers over to the new page or column. A group is open when
  // its header has printed for the value it holds (its PrevValue took it) and its footer has
  // not seen another group: the footer holds the same value, or none yet when the group's first
  // row is the one that starts the page (the footer takes each record only once the detail has
  // moved on, and was cleared when the group before ended). A header that starts the page
  // itself has not printed yet and is not drawn twice; a footer of an ending group that starts
  // the page holds the next group's value.
  if (cursor.Column != 0 || cursor.Page != 0) {
    for (TLXRBand* band : FBands) {
      if (band->BandType() != btGroupHeader || !band->ReprintHeader()) continue;
      const TLXRBand* footer = GetBand(band->GetLinkedFooterIndex());
      if (!footer || footer->BandType() != btGroupFooter) continue;
      bool open = false;
      try {
        const Variant& seen = footer->CurValue();
        open =
            !band->ValueChanged() && (seen.IsEmpty() || seen.IsNull() || band->CurValue() == seen);
      } catch (const Exception&) {
        // Values that cannot be compared belong to different groups.
      }
      if (open) {
        MeasureBand(band);
        DrawBandAtTop(band);
      }
    }
  }
  if (titleOnItsOwnPage) NewPage(false);
  if (OnBeginColumn) OnBeginColumn(this, cursor.Column);
}

void TLXReport::RestartPageTotals() {
  ResetPrintedValues(rtEndPage, QString());
  // The record that opens the page was counted before the break, into the totals of the page
  // before. It belongs to this page, so the fresh totals take it again. At the end of the data
  // every record has printed already; between moving on and the end of the record's pass the
  // footers and variables have not counted the new record yet, and count it then.
  if (FReportState != rsPrepare || !FDataSet || FDataSet->Eof()) return;
  const auto restarts = [](const TLXRCalculation& calc) {
    return calc.ResetType() == rtEndPage && calc.ResetGroup().isEmpty() &&
           calc.StateChanged(QString(), QString());
  };
  for (TLXRBand* band : FBands) {
    if (FFootersBehind && band->BandType() == btGroupFooter) continue;
    for (int i = 0; i < band->Objects.Count(); ++i) {
      auto* expression = ObjectAs<TLXRExpression>(band->Object(i));
      if (expression && restarts(*expression->Calculation()))
        WithExpressionContext(*band, *expression, expression->Expression(),
                              [&] { expression->UpdateCurValue(); });
    }
  }
  if (FFootersBehind) return;
  TLXRVariables& variables = *Variables();
  for (int i = 0; i < variables.Count(); ++i)
    if (restarts(*variables[i]->Calculation())) UpdateVariable(i);
}

// ---------------------------------------------------------------------------------------------
// The run

void TLXReport::CheckPageLayout() const {
  if (FColumnNumber < 1)
    throw EInvalidOperation(
        QStringLiteral("The report has %1 columns; it needs at least one").arg(FColumnNumber));
  if (FBarNumber < 1)
    throw EInvalidOperation(
        QStringLiteral("The report has %1 bars; it needs at least one").arg(FBarNumber));
  TLXRPrinter& printer = *PrinterSetting();
  const int barWidth =
      printer.GetPaperSizeWidth() - printer.GetPageOffsetLeft() - printer.GetPageOffsetRight();
  const int columnWidth = (barWidth - (FColumnNumber - 1) * FColumnSpace) / FColumnNumber;
  if (barWidth <= 0 || columnWidth <= 0)
    throw EInvalidOperation(
        QStringLiteral("The page leaves no room for the report: %1 pixels between the margins "
                       "for %2 columns %3 pixels apart")
            .arg(barWidth)
            .arg(FColumnNumber)
            .arg(FColumnSpace));
}

void TLXReport::PrepareReport() {
  TLayoutCursor& cursor = Cursor();
  const int shift = GetLanguageShift();
  if (!FDataSet)
    throw Exception(Format(GetString(shift, 2076), {FormatArg(QStringLiteral("DataSet"))}));
  if (!FDataSet->Active()) throw Exception(GetString(shift, 2077));
  // The parameters are asked once per preparation: the second of two passes, and the pass
  // that records a cancelled first pass again, use the answers of the first.
  const bool firstPass =
      Run().PassNumber == 0 || (Run().PassNumber == 1 && (!TwoPass() || Measuring()));
  if (firstPass) FParametersAccepted = AskParameters();
  if (!FParametersAccepted) {
    AbandonPreparation();
    return;
  }
  CheckPageLayout();

  TLXPrintComponent::PrepareReport();
  FReportState = rsPrepare;
  for (TLXRBand* band : FBands) band->NoteObjectsForPass();
  // The first NewPage then opens a real page and ends no column.
  cursor.Column = FColumnNumber + 1;
  TDataSet& data = *FDataSet;
  {
    TRunGuard guard(*this, data, Options().Contains(roDisableControls));
    data.First();
    UpdateCurValues(-1, -1, uvOnlyCustomVariables, QString(), QString());
    UpdateControlStates();
    BeginDoc();
    for (int bar = 1; bar <= FBarNumber; ++bar) {
      // Every bar walks all records and prints the objects of its own strip.
      if (bar > 1) data.First();
      ResetPrintedValues(rtEndReport, QString());
      // The reset cleared the variables: they take the first record again, as the objects do.
      UpdateCurValues(-1, -1, uvOnlyCustomVariables, QString(), QString());
      UpdateCurValues(-1, -1, uvAllBand, QString(), QString());
      FFootersBehind = false;
      NewPage(bar > 1);
      cursor.WasNewPage = true;
      while (!data.Eof() && !Canceled()) PrintRecord();
      PrintSummary();
    }
    EndDoc();
    ResetPrintedValues(rtEndReport, QString());
  }
  cursor.Page = 0;
  cursor.Bar = 0;
}

bool TLXReport::AskParameters() {
  return Run().Asker().Ask(*Parameters(), GetLanguageShift());
}

void TLXReport::AdvanceRecord(int FromBand) {
  TDataSet& data = *FDataSet;
  data.Next();
  if (data.Eof()) return;
  TakeNextRecord(FromBand);
  FFootersBehind = true;
}

void TLXReport::TakeNextRecord(int FromBand) {
  UpdateCurValues(-1, -1, uvWithoutGroupFooter, QString(), QString());
  // The footers see the next record's group values, so they know whether their group ends.
  for (int k = FromBand + 1; k < BandCount(); ++k)
    if (FBands[size_t(k)]->BandType() == btGroupFooter) FBands[size_t(k)]->UpdateGroupValue();
}

void TLXReport::PrintRecord() {
  TLayoutCursor& cursor = Cursor();
  TDataSet& data = *FDataSet;
  UpdateControlStates();
  int lastSubDetail = -1;
  bool hasDetail = false;
  for (int i = 0; i < BandCount(); ++i) {
    if (FBands[size_t(i)]->BandType() == btSubDetail) lastSubDetail = i;
    if (FBands[size_t(i)]->BandType() == btDetail) hasDetail = true;
  }
  bool subDetailFollows = false;
  bool advanced = false;
  for (int i = 0; i < BandCount() && !Canceled(); ++i) {
    TLXRBand* band = FBands[size_t(i)];
    const TBandType type = band->BandType();
    // Without a detail band nothing else moves the dataset on: it moves where the details
    // would stand, so the footers after them see the next record's values.
    if (!hasDetail && !advanced && type == btGroupFooter) {
      AdvanceRecord(i - 1);
      advanced = true;
    }
    if (band->IsGroup()) band->UpdateGroupValue();
    const bool due = type == btDetail || type == btSubDetail ||
                     (band->IsGroup() && band->ValueChanged()) ||
                     (type == btGroupFooter && data.Eof());
    if (due && type == btGroupHeader) {
      UpdateCurValues(-1, -1, uvOnlyCustomVariables, band->Expression(), QString());
      UpdateCurValues(-1, -1, uvAllBand, band->Expression(), QString());
      if ((band->NewPage() && !cursor.WasNewPage) ||
          double(cursor.CurHeight) + band->LessThan() > double(cursor.MaxPageHeight) ||
          (band->NewPageIfNotFit() &&
           int64_t(cursor.CurHeight) +
                   band->GetFullGroupHeight(cursor.CurHeight, cursor.MaxPageHeight) >
               cursor.MaxPageHeight))
        NewPage(false);
    }
    TDataSet* own = band->OwnDataset();
    if (due && type == btSubDetail && own && own != FDataSet) {
      own->First();
      while (!own->Eof()) {
        UpdateCurValues(i, i, uvWithoutGroupFooter, QString(), QString());
        PrintBandInFlow(band);
        own->Next();
      }
    } else if (due) {
      PrintBandInFlow(band);
      if (type == btGroupFooter) ResetPrintedValues(rtEndGroup, band->Expression());
      if (type == btGroupHeader) band->SetPrevValue(band->CurValue());
    }
    if (type == btDetail) subDetailFollows = lastSubDetail > i;
    if ((type == btDetail && !subDetailFollows) ||
        (type == btSubDetail && subDetailFollows && i == lastSubDetail)) {
      AdvanceRecord(i);
      advanced = true;
    }
    if (type == btDetail) cursor.WasNewPage = false;
  }
  if (!hasDetail && !advanced && !data.Eof() && !Canceled()) AdvanceRecord(-1);
  // At the end the record pointer stays on the last record, which the values have seen.
  if (data.Eof()) return;
  UpdateCurValues(-1, -1, uvOnlyGroupFooter, QString(), QString());
  UpdateCurValues(-1, -1, uvOnlyCustomVariables, QString(), QString());
  FFootersBehind = false;
}

void TLXReport::PrintSummary() {
  TLXRBand* summary = GetBand(GetIndexBand(btReportSummary));
  if (!summary) return;
  if (summary->NewPage()) NewPage(false);
  PrintBandInFlow(summary);
}

}  // namespace lxr
