// Builds a grouped sales report in code over an in-memory dataset (a title, column captions,
// a group per region with its total, a grand total and page numbers), prepares it and exports it
// to PDF and CSV; prepares it once more on a worker thread; prints the same data as a table with
// totals, without a template. Writes into the folder named on the command line.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <thread>

#include "autoprint/auto_print_startup.h"
#include "autoprint/auto_totals.h"
#include "autoprint/print_data.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/run_context.h"
#include "engine/text_objects.h"
#include "export/pdf_export.h"
#include "export/startup.h"
#include "export/text_filters.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/version.h"
#include "platform/data/mem_dataset.h"

namespace {

// A new printable object of class T in the band, at Left, Top and Width wide.
template <class T>
T* Place(lxr::TLXRBand* band, int left, int top, int width) {
  auto* object = static_cast<T*>(band->Object(band->AddElement(&T::StaticClass())));
  object->SetLeft(left);
  object->SetTop(top);
  object->SetWidth(width);
  return object;
}

lxr::TLXRBand* Band(lxr::TLXReport& report, lxr::TBandType type, int height) {
  lxr::TLXRBand* band = report.GetBand(report.AddBand(type, true));
  band->SetHeight(height);
  return band;
}

// A field shown through an expression, right-aligned: a number.
lxr::TLXRExpression* Amount(lxr::TLXRBand* band, int left, const QString& expression) {
  auto* amount = Place<lxr::TLXRExpression>(band, left, 2, 100);
  amount->SetExpression(expression);
  amount->SetAlignment(lxr::taRightJustify);
  return amount;
}

// Every page of a prepared report, as ExportTo takes the pages chosen ("1", "2", ...).
void AllPages(const lxr::TLXPrintBaseComponent& component, lxr::TStringList& pages) {
  for (int page = 1; page <= component.NumPages(); ++page) pages.Add(QString::number(page));
}

void BuildReport(lxr::TLXReport& report) {
  report.DeleteAllBands();  // the bands of a new report come from this code only
  report.SetTwoPass(true);  // "Page N of M" needs the page count: a first pass only measures

  lxr::TLXRBand* title = Band(report, lxr::btReportTitle, 40);
  Place<lxr::TLXRLabel>(title, 0, 0, 400)->SetDisplayName(QStringLiteral("Sales by region"));

  lxr::TLXRBand* captions = Band(report, lxr::btPageHeader, 24);
  Place<lxr::TLXRLabel>(captions, 0, 2, 200)->SetDisplayName(QStringLiteral("Product"));
  auto* amountCaption = Place<lxr::TLXRLabel>(captions, 300, 2, 100);
  amountCaption->SetDisplayName(QStringLiteral("Amount"));
  amountCaption->SetAlignment(lxr::taRightJustify);

  // A group: its header and footer print whenever Region changes.
  int header = 0, footer = 0;
  report.AddGroup(header, footer, false, false, false, 0, QStringLiteral("Region"));
  report.GetBand(header)->SetHeight(24);
  Place<lxr::TLXRExpression>(report.GetBand(header), 0, 2, 300)
      ->SetExpression(QStringLiteral("'Region: ' + Region"));
  report.GetBand(footer)->SetHeight(24);
  Place<lxr::TLXRExpression>(report.GetBand(footer), 0, 2, 200)
      ->SetExpression(QStringLiteral("'Total ' + Region"));
  // A running sum of Amount, started again at the end of each group.
  lxr::TLXRCalculation* groupSum = Amount(report.GetBand(footer), 300, "Amount")->Calculation();
  groupSum->SetCalcType(lxr::ctSum);
  groupSum->SetResetType(lxr::rtEndGroup);
  groupSum->SetResetGroup(QStringLiteral("Region"));

  // The detail band prints once for each record.
  lxr::TLXRBand* detail = Band(report, lxr::btDetail, 20);
  Place<lxr::TLXRExpression>(detail, 0, 2, 200)->SetExpression(QStringLiteral("Product"));
  Amount(detail, 300, QStringLiteral("Amount"));
  // An expression over the record's fields and the expression engine's functions.
  Place<lxr::TLXRExpression>(detail, 420, 2, 200)
      ->SetExpression(QStringLiteral("IIF(Amount > 100, 'large', '') + ' ' + UPPER(Region)"));

  lxr::TLXRBand* summary = Band(report, lxr::btReportSummary, 24);
  Place<lxr::TLXRLabel>(summary, 0, 2, 200)->SetDisplayName(QStringLiteral("Grand total"));
  Amount(summary, 300, QStringLiteral("Amount"))->Calculation()->SetCalcType(lxr::ctSum);

  lxr::TLXRBand* pageFooter = Band(report, lxr::btPageFooter, 24);
  Place<lxr::TLXRSysData>(pageFooter, 0, 2, 100)->SetSysData(lxr::sdPageNo);
}

int Run(const QDir& out) {
  lxr::TComponent owner(nullptr);  // owns the dataset and the components below
  auto* sales = new lxr::TMemDataSet(&owner);
  sales->SetName(QStringLiteral("Sales"));
  sales->AddField(QStringLiteral("Region"), lxr::ftString, 20);
  sales->AddField(QStringLiteral("Product"), lxr::ftString, 30);
  sales->AddField(QStringLiteral("Amount"), lxr::ftFloat);
  sales->AppendRow({QStringLiteral("North"), QStringLiteral("Tea"), 120.0});
  sales->AppendRow({QStringLiteral("North"), QStringLiteral("Bread"), 30.5});
  sales->AppendRow({QStringLiteral("South"), QStringLiteral("Coffee"), 210.0});
  sales->AppendRow({QStringLiteral("South"), QStringLiteral("Milk"), 12.25});
  sales->Open();

  auto* report = new lxr::TLXReport(&owner);
  report->SetAnimatedStatus(false);  // no progress dialog
  report->SetDataSet(sales);
  BuildReport(*report);
  report->Prepare();
  report->SaveReport(out.filePath(QStringLiteral("sales.lxr")));  // the template, for the designer
  lxr::TStringList pages;
  AllPages(*report, pages);
  report->ExportTo(out.filePath(QStringLiteral("sales.pdf")), false, &pages,
                   &lxr::TLXRExportToPDF::StaticClass());
  report->ExportTo(out.filePath(QStringLiteral("sales.csv")), false, &pages,
                   &lxr::TLXRExportToCSV::StaticClass());
  std::printf("report: %d page(s)\n", report->NumPages());

  // The same report prepared on a worker thread: headless progress and parameters, and a token
  // the application thread could cancel it by. Nothing else touches the report meanwhile.
  lxr::THeadlessProgressSink progress;
  lxr::THeadlessParameterAsker parameters;
  lxr::TCancelToken cancel;
  std::thread worker([&] { report->Prepare({&progress, &parameters, &cancel}); });
  worker.join();
  std::printf("report on a worker thread: %d page(s)\n", report->NumPages());

  // The table printer: the dataset as a table, with a total of Amount at the end.
  auto* table = new lxr::TLXPrintData(&owner);
  table->SetAnimatedStatus(false);
  table->SetColumnSource(lxr::csDataSet);
  table->SetDataSet(sales);
  lxr::TLXRACalculation* total = table->Calculations()->Add();
  total->SetFieldName(QStringLiteral("Amount"));
  total->Calculation()->SetCalcType(lxr::ctSum);
  table->Prepare();
  lxr::TStringList tablePages;
  AllPages(*table, tablePages);
  table->ExportTo(out.filePath(QStringLiteral("table.pdf")), false, &tablePages,
                  &lxr::TLXRExportToPDF::StaticClass());
  std::printf("table: %d page(s)\n", table->NumPages());
  return report->NumPages() > 0 && table->NumPages() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: report_in_code OUT_FOLDER\n");
    return 2;
  }
  std::printf("LXReport %s\n", lxr::LibraryVersion());
  lxr::TExportScope filters;    // the engine and the export filters
  lxr::TAutoPrintScope tables;  // the table printers and the engine's windows
  try {
    return Run(QDir(QString::fromLocal8Bit(argv[1])));
  } catch (const lxr::Exception& error) {
    std::fprintf(stderr, "report_in_code: %s\n", qPrintable(error.Message()));
    return 1;
  }
}
