// Times the dataset printer: the orders table of the standard benchmark printed to pages as a
// plain table with a total per customer and a grand total, no template.
//
//   bench_table [--rows N] [--db FILE] [--runs K]
//
// Prints seconds to read the rows and to print them (median of the runs), pages, rows per
// second and peak memory; the last line is `rows=N pages=P read_s=X print_s=Y peak_mib=M`.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "autoprint/print_data.h"
#include "bench/bench_db.h"
#include "bench/bench_measure.h"
#include "engine/startup.h"
#include "platform/data/sql_query.h"

using lxr::bench::Clock;
using lxr::bench::PeakMiB;
using lxr::bench::SecondsSince;

int main(int argc, char** argv) {
  lxr::bench::UseBenchSurroundings();
  QApplication app(argc, argv);
  lxr::TEngineScope engine;
  int rows = 100000, runs = 1;
  QString db;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--rows")) rows = args[i + 1].toInt();
    if (args[i] == QLatin1String("--db")) db = args[i + 1];
    if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());
  }
  QTemporaryDir dir;
  if (db.isEmpty()) {
    db = dir.filePath(QStringLiteral("orders.db"));
    lxr::bench::MakeDatabase(db, rows);
  }

  std::vector<double> reads, prints;
  int pages = 0;
  for (int run = 0; run < runs; ++run) {
    lxr::TComponent owner(nullptr);
    auto* connection = new lxr::TSQLConnection(&owner);
    connection->SetDatabaseName(db);
    connection->Open();
    auto* query = new lxr::TSQLQuery(&owner);
    query->SetName(QStringLiteral("Orders"));
    query->SetConnection(connection);
    query->SQL()->SetText(QStringLiteral(
        "SELECT customer, ordered, item, qty, amount FROM orders ORDER BY customer, id"));
    auto start = Clock::now();
    query->Open();
    reads.push_back(SecondsSince(start));

    auto* printer = new lxr::TLXPrintData(&owner);
    printer->SetAnimatedStatus(false);
    printer->SetColumnSource(lxr::csDataSet);
    printer->SetDataSet(query);
    printer->Style()->SetRowStyle(lxr::rsPriceList);
    for (bool perCustomer : {true, false}) {
      lxr::TLXRACalculation* c = printer->Calculations()->Add();
      c->SetFieldName(QStringLiteral("Orders.amount"));
      c->Calculation()->SetCalcType(lxr::ctSum);
      c->SetFieldColNum(4);
      c->SetCaptionColNum(0);
      c->SetCaption(perCustomer ? QStringLiteral("Customer total") : QStringLiteral("Total"));
      if (perCustomer) {
        c->Calculation()->SetResetType(lxr::rtEndGroup);
        c->Calculation()->SetResetGroup(QStringLiteral("customer"));
      }
    }
    start = Clock::now();
    printer->Prepare();
    prints.push_back(SecondsSince(start));
    pages = printer->NumPages() * printer->NumBars();
  }
  std::sort(reads.begin(), reads.end());
  std::sort(prints.begin(), prints.end());
  const double read = reads[reads.size() / 2], print = prints[prints.size() / 2];
  std::printf("  rows             %d\n  pages            %d\n", rows, pages);
  std::printf("  read             %.3f s\n  print            %.3f s (%.0f rows/s)\n", read, print,
              print > 0 ? rows / print : 0.0);
  std::printf("  peak memory      %.1f MiB\n", PeakMiB());
  std::printf("rows=%d pages=%d read_s=%.3f print_s=%.3f peak_mib=%.1f\n", rows, pages, read, print,
              PeakMiB());
  return 0;
}
