// Shared fixture of the expression tests: two in-memory datasets in a data manager and a name
// resolver that knows a few report variables.
#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/expr_parser.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/data/mem_dataset.h"

namespace lxr {

struct ValueCase {
  const char* Text;
  const char* Expected;  // the value as text, or "error: " and the message
};

class ExprFixture : public ::testing::Test {
 protected:
  // Orders gets 13 fields but each row gives 12 values, filling the fields up to First Name; Calc,
  // marked as calculated, gets none. After Open the cursor is on the first row (Qty 2, Anna,
  // 3/14/2020, Flag true), which the tests rely on.
  void SetUp() override {
    FOrders = std::make_unique<TMemDataSet>(nullptr);
    FOrders->SetName(QStringLiteral("Orders"));
    FOrders->AddField(QStringLiteral("Qty"), ftInteger);
    FOrders->AddField(QStringLiteral("Amount"), ftFloat);
    FOrders->AddField(QStringLiteral("Name"), ftString, 40);
    FOrders->AddField(QStringLiteral("Memo"), ftMemo);
    FOrders->AddField(QStringLiteral("Day"), ftDate);
    FOrders->AddField(QStringLiteral("Small"), ftSmallint);
    FOrders->AddField(QStringLiteral("Big"), ftLargeint);
    FOrders->AddField(QStringLiteral("W"), ftWord);
    FOrders->AddField(QStringLiteral("Flag"), ftBoolean);
    FOrders->AddField(QStringLiteral("Empty"), ftInteger);
    FOrders->AddField(QStringLiteral("Raw"), ftBytes, 4);
    FOrders->AddField(QStringLiteral("First Name"), ftString, 20);
    FOrders->AddField(QStringLiteral("Calc"), ftInteger)->SetFieldKind(fkCalculated);
    FOrders->AppendRow({2, 10.5, "Anna", "long text", Variant::FromDate(EncodeDate(2020, 3, 14)), 7,
                        Variant::FromInt64(5), Variant::FromWord(3), true, Variant::Null(),
                        Variant::Null(), "Ann"});
    // The second row has Qty 3 and Flag false, so tests that call Next see the opposite answers.
    FOrders->AppendRow({3, 20.0, "bob", "memo", Variant::FromDate(EncodeDate(2021, 1, 2)), -4,
                        Variant::FromInt64(6), Variant::FromWord(4), false, Variant::Null(),
                        Variant::Null(), "Bob"});
    FOrders->Open();

    FCustomers = std::make_unique<TMemDataSet>(nullptr);
    FCustomers->SetName(QStringLiteral("Customers"));
    FCustomers->AddField(QStringLiteral("Name"), ftString, 40);
    FCustomers->AddField(QStringLiteral("City"), ftString, 40);
    FCustomers->AppendRow({"Acme", "Oslo"});
    FCustomers->Open();

    // Orders has no caption, and its fields are reached by bare or bracketed names. Customers is
    // reached as Clients.
    FManager = std::make_unique<TLXRDataManager>(nullptr);
    FManager->Datasets()->Add()->SetDataset(FOrders.get());
    TLXRDataset* clients = FManager->Datasets()->Add();
    clients->SetDataset(FCustomers.get());
    clients->SetCaption(QStringLiteral("Clients"));
  }
  // The manager is freed first because it was handed raw pointers to both datasets.
  void TearDown() override {
    FManager.reset();
    FCustomers.reset();
    FOrders.reset();
  }

  // Names known to the resolver: report variables hand their values over as text.
  TGetVariableEvent Resolver() {
    // Every call is logged in FCalls. The checks assert that the evaluator asks with no sender,
    // with accept false and with the type preset to ftString.
    return [this](TObject* sender, const QString& name, bool& accept, TFieldType& type,
                  Variant& value) {
      FCalls << name;
      EXPECT_EQ(sender, nullptr);
      EXPECT_FALSE(accept);
      EXPECT_EQ(type, ftString);
      // The lookup trims and uppercases the name, so PageNo finds PAGENO. An unknown name returns
      // with accept still false.
      auto it = FVariables.find(name.trimmed().toUpper());
      if (it == FVariables.end()) return;
      accept = true;
      type = it->second.first;
      value = it->second.second;
    };
  }

  Variant Eval(const QString& text) { return EvaluateValue(FManager.get(), text, Resolver()); }

  // The message of the error that parsing (and evaluating) the text raises; empty when none.
  QString ErrorOf(const QString& text) {
    // Only the library's Exception is caught; any other exception escapes to the test.
    try {
      Eval(text);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  // Evaluates every case on the current records and compares the value's text.
  void ExpectValues(std::initializer_list<ValueCase> cases, const char* where = "") {
    // A raised error becomes "error: " plus its message, so a case can expect a failure as text.
    // The text in where is added to each failure message.
    for (const ValueCase& c : cases) {
      QString got;
      try {
        got = VarToStr(Eval(QString::fromUtf8(c.Text)));
      } catch (const Exception& e) {
        got = QStringLiteral("error: ") + e.Message();
      }
      EXPECT_EQ(got.toStdString(), std::string(c.Expected)) << c.Text << where;
    }
  }

  int ClassOf(const QString& text) {
    // Builds the parse tree without evaluating it and returns the data type class of its root.
    TExprParser parser(FManager.get(), text, Resolver());
    return parser.Root()->FDataType;
  }

  std::unique_ptr<TMemDataSet> FOrders;
  std::unique_ptr<TMemDataSet> FCustomers;
  std::unique_ptr<TLXRDataManager> FManager;
  // The keys are uppercase because the resolver uppercases the name it is asked for. Most values
  // are texts, while QTY2, PAGENO and BIGVAR carry other field types.
  std::map<QString, std::pair<TFieldType, Variant>> FVariables = {
      {QStringLiteral("V1"), {ftString, Variant("100")}},
      {QStringLiteral("V2"), {ftString, Variant("15")}},
      {QStringLiteral("VT"), {ftString, Variant("abc")}},
      {QStringLiteral("V3"), {ftString, Variant("2.5")}},
      {QStringLiteral("VDATE"), {ftString, Variant("3/20/2020")}},
      {QStringLiteral("QTY2"), {ftInteger, Variant(99)}},
      {QStringLiteral("NAME"), {ftString, Variant("variable")}},
      {QStringLiteral("PAGENO"), {ftInteger, Variant(4)}},
      {QStringLiteral("BIGVAR"), {ftLargeint, Variant(1)}},
  };
  QStringList FCalls;
};

}  // namespace lxr
