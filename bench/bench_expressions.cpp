// Times a typical field expression the way the report engine uses it: parsed anew and
// evaluated once per record, over an in-memory dataset. Prints the median of several runs.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/bench_orders.h"
#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/startup.h"
#include "platform/data/mem_dataset.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  lxr::TEngineScope engine;
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  const int runs = 7;
  const QString expression = QStringLiteral("Orders.Amount * 1.2");

  lxr::TMemDataSet orders(nullptr);
  lxr::TLXRDataManager manager(nullptr);
  FillOrders(orders, manager, rows);

  std::vector<double> seconds;
  double check = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (orders.First(); !orders.Eof(); orders.Next())
      sum += lxr::EvaluateValue(&manager, expression, {}).AsDouble();
    const auto stop = std::chrono::steady_clock::now();
    seconds.push_back(std::chrono::duration<double>(stop - start).count());
    check = sum;
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("expression: %s\nrows: %d\nruns: %d\nmedian: %.3f s (%.2f us per row)\n",
              qPrintable(expression), rows, runs, median, median * 1e6 / rows);
  std::printf("checksum: %.2f\n", check);
  return 0;
}
