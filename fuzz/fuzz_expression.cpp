// Parses and evaluates arbitrary text as an expression against a small in-memory dataset: it
// must raise a library error or give a value, never crash, hang or overflow the stack.
#include <QCoreApplication>
#include <cstdint>
#include <memory>

#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/startup.h"
#include "platform/core/exceptions.h"
#include "platform/data/mem_dataset.h"

namespace {

// Orders holds one open row of extreme values (the largest int, 1e300, the smallest smallint, a
// Null) and is added to Manager's datasets, so field names in an expression have a row to read.
struct Fixture {
  Fixture() : Orders(nullptr), Manager(nullptr) {
    using namespace lxr;
    Orders.SetName(QStringLiteral("Orders"));
    Orders.AddField(QStringLiteral("Qty"), ftInteger);
    Orders.AddField(QStringLiteral("Amount"), ftFloat);
    Orders.AddField(QStringLiteral("Name"), ftString, 20);
    Orders.AddField(QStringLiteral("Memo"), ftMemo);
    Orders.AddField(QStringLiteral("Day"), ftDate);
    Orders.AddField(QStringLiteral("Small"), ftSmallint);
    Orders.AddField(QStringLiteral("Flag"), ftBoolean);
    Orders.AddField(QStringLiteral("Empty"), ftInteger);
    // The row's values go in the order of the eight AddField calls above, and Open comes only
    // after the fields and the row exist.
    Orders.AppendRow({2147483647, 1e300, "Anna", "text", Variant::FromDate(2958465.5), -32768, true,
                      Variant::Null()});
    Orders.Open();
    Manager.Datasets()->Add()->SetDataset(&Orders);
  }
  lxr::TMemDataSet Orders;
  lxr::TLXRDataManager Manager;
};

// Sets accept only for the six names it knows, compared without case; any other name leaves accept
// and value as the caller passed them, and only PageNo and Today set a type.
void Resolve(lxr::TObject*, const QString& name, bool& accept, lxr::TFieldType& type,
             lxr::Variant& value) {
  // Report variables hand their values over as text: numbers, a date and plain text.
  if (name.compare(QLatin1String("V1"), Qt::CaseInsensitive) == 0) {
    accept = true;
    value = lxr::Variant("100");
  } else if (name.compare(QLatin1String("V2"), Qt::CaseInsensitive) == 0) {
    accept = true;
    value = lxr::Variant("-2.5E3");
  } else if (name.compare(QLatin1String("VD"), Qt::CaseInsensitive) == 0) {
    accept = true;
    value = lxr::Variant("3/20/2020");
  } else if (name.compare(QLatin1String("VT"), Qt::CaseInsensitive) == 0) {
    accept = true;
    value = lxr::Variant("abc");
  } else if (name.compare(QLatin1String("PageNo"), Qt::CaseInsensitive) == 0) {
    accept = true;
    type = lxr::ftInteger;
    value = lxr::Variant(3);
  } else if (name.compare(QLatin1String("Today"), Qt::CaseInsensitive) == 0) {
    accept = true;
    type = lxr::ftDate;
    value = lxr::Variant::FromDate(45000);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication app(argc, argv);
  static lxr::TEngineScope engine;
  // Built on the first input, after the application and the engine, then kept for every later
  // input and never deleted.
  static Fixture* fixture = new Fixture;
  if (size > 4096) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // A library Exception counts as an answer; anything else thrown escapes this function and the
  // fuzzer reports it.
  try {
    lxr::EvaluateValue(&fixture->Manager, text, Resolve);
  } catch (const lxr::Exception&) {
  }
  try {
    // The same text goes through the aggregate path, averaging two values that are given as text.
    lxr::GetCalculatedValue(&fixture->Manager, text, QStringLiteral("@N "), lxr::ctAverage,
                            lxr::Variant("1"), lxr::Variant("2"), Resolve);
  } catch (const lxr::Exception&) {
  }
  return 0;
}
