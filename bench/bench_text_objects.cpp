// Times the values of expression objects the way preparation computes them: six objects, each
// updated once per record, over an in-memory dataset. Their expressions are parsed once and the
// parsed trees evaluated per record; for comparison the same expressions parsed anew on every
// record. Prints the median of several runs.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/bench_orders.h"
#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/parsed_expression.h"
#include "engine/print_base.h"
#include "engine/startup.h"
#include "engine/text_objects.h"
#include "platform/data/mem_dataset.h"

namespace {

// What the objects need of a report: its data and state.
class TBenchReport : public lxr::TLXPrintComponent, public lxr::TLXRReportLink {
 public:
  // Keeps the manager by raw pointer and hands it out from GetDataManager, so the manager must
  // outlive this report, as it does in main where it is declared first.
  explicit TBenchReport(lxr::TLXRDataManager* manager)
      : lxr::TLXPrintComponent(nullptr), FManager(manager) {}
  lxr::TLXPrintComponent* PrintComponent() override { return this; }
  // Always reports the prepare state, so the objects compute values as they would while a report
  // is being prepared.
  lxr::TLXReportState ReportState() const override { return lxr::rsPrepare; }
  bool InternalLoading() const override { return false; }
  lxr::TLXRDataManager* GetDataManager() override { return FManager; }
  lxr::TDataSet* DataSet() const override { return nullptr; }
  // Returns the base unchanged: no name is made unique here.
  QString GetUniqueName(const QString& Base) override { return Base; }
  int GetBandLineNo(lxr::TBandType) override { return -1; }
  void SelectElements(lxr::TLXRSelectMode) override {}

 private:
  lxr::TLXRDataManager* FManager;
};

// Takes the vector by value, so sorting leaves the caller's list alone. The index size/2 picks the
// middle of an odd count: with 5 runs it is index 2. With an even count it picks the upper of the
// two middle values.
double Median(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// Each run walks the dataset from First to Eof and calls perRecord once per record, so the time
// includes moving the cursor. The dataset is left at Eof afterwards.
double Time(int runs, lxr::TDataSet& data, const std::function<void()>& perRecord) {
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (data.First(); !data.Eof(); data.Next()) perRecord();
    const auto stop = std::chrono::steady_clock::now();
    seconds.push_back(std::chrono::duration<double>(stop - start).count());
  }
  return Median(seconds);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  lxr::TEngineScope engine;
  // A non-numeric argument gives atoi's 0, which is raised to 1 row.
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  const int runs = 5;
  const QStringList expressions = {
      QStringLiteral("Orders.Id"),
      QStringLiteral("Orders.Customer"),
      QStringLiteral("Orders.Amount"),
      QStringLiteral("Orders.Amount * 1.2"),
      QStringLiteral("UPPER(Orders.Customer)"),
      QStringLiteral("Orders.Id + 1000"),
  };

  lxr::TMemDataSet orders(nullptr);
  lxr::TLXRDataManager manager(nullptr);
  FillOrders(orders, manager, rows);
  TBenchReport report(&manager);

  std::vector<std::unique_ptr<lxr::TLXRExpression>> objects;
  for (const QString& text : expressions) {
    // No owner is given; the unique_ptr alone frees each object.
    auto object = std::make_unique<lxr::TLXRExpression>(nullptr);
    object->SetLXReport(&report);
    object->SetExpression(text);
    objects.push_back(std::move(object));
  }

  // UpdateCurValue reads the record that Time has moved the dataset to.
  const double parsedOnce = Time(runs, orders, [&] {
    for (auto& object : objects) object->UpdateCurValue();
  });
  // One resolver is taken here and shared by the two loops below.
  const lxr::TGetVariableEvent resolver = report.VariableResolver();
  // The calculation type ctNothing and the null values ask for the plain value, with no sum or
  // other calculation.
  const double parsedEachTime = Time(runs, orders, [&] {
    for (const QString& text : expressions)
      lxr::GetCalculatedValue(&manager, text, QString(), lxr::ctNothing, lxr::Variant::Null(),
                              lxr::Variant::Null(), resolver);
  });

  // The tree alone: the cached parse handed out and evaluated, without turning values to text.
  std::vector<std::unique_ptr<lxr::TLXRParsedExpression>> trees;
  // There is one parsed-expression cache per expression, and the loop below pairs them by index.
  for (int i = 0; i < expressions.size(); ++i)
    trees.push_back(std::make_unique<lxr::TLXRParsedExpression>());
  const double treesOnly = Time(runs, orders, [&] {
    for (int i = 0; i < expressions.size(); ++i)
      trees[size_t(i)]->Get(&manager, expressions[i], resolver).Evaluate();
  });

  // For example, 100000 rows times 6 expressions gives 600000 evaluations, and 0.6 s becomes 1.000
  // us per evaluation.
  const double evaluations = double(rows) * double(expressions.size());
  std::printf("rows: %d, objects: %d, evaluations per run: %.0f, runs: %d\n", rows,
              int(expressions.size()), evaluations, runs);
  std::printf("objects, parsed once:      %.3f s (%.3f us per evaluation)\n", parsedOnce,
              parsedOnce * 1e6 / evaluations);
  std::printf("parsed trees, values only: %.3f s (%.3f us per evaluation)\n", treesOnly,
              treesOnly * 1e6 / evaluations);
  std::printf("same values, parsed anew:  %.3f s (%.3f us per evaluation)\n", parsedEachTime,
              parsedEachTime * 1e6 / evaluations);
  // After the last run, CurValue holds the last record's value of Orders.Id + 1000.
  std::printf("last values: %s\n", qPrintable(lxr::VarToStr(objects.back()->CurValue())));
  return 0;
}
