// The dataset printer over an SQLite query: break groups and totals read from the recorded pages.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <map>

#include "autoprint/print_data.h"
#include "page_texts.h"
#include "platform/data/sql_query.h"

namespace lxr::test {
namespace {

// Writes 300 rows to an SQLite file in a temporary directory and keeps the expected sum of v and
// highest n for each k. It then prints the table through TLXPrintData and compares the totals'
// texts, in page order, with those values.
TEST(PrintDataSqlite, GroupTotalsOverManyPages) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.db"));
  std::map<QString, double> sums;
  std::map<QString, int> highest;
  {
    // The connection is named "pd" and opened inside a block, so that the QSqlDatabase and
    // QSqlQuery objects are destroyed before removeDatabase is called for that name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pd"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (k TEXT, v REAL, n INTEGER)")));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"));
    for (int i = 0; i < 300; ++i) {
      // i / 70 gives K0 to K3 with 70 rows each, and K4 with rows 280 to 299, that is 20 rows;
      // this is the count of "K4" texts checked at the end.
      const QString k = QStringLiteral("K%1").arg(i / 70);  // 5 groups, the last one short
      // v steps through 0, 0.25, up to 2.0. Sums of quarters are exact doubles, so arg() formats
      // the expected and the printed sums alike.
      const double v = (i % 9) * 0.25;
      q.addBindValue(k);
      q.addBindValue(v);
      q.addBindValue(i);
      ASSERT_TRUE(q.exec());
      // std::map keeps its keys sorted, so the expected list runs K0 to K4, the same order as
      // ORDER BY k.
      sums[k] += v;
      highest[k] = std::max(highest[k], i);
    }
    db.commit();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("pd"));

  TComponent owner(nullptr);
  auto* connection = new TSQLConnection(&owner);
  connection->SetDatabaseName(path);
  connection->Open();
  auto* query = new TSQLQuery(&owner);
  query->SetName(QStringLiteral("T"));
  query->SetConnection(connection);
  query->SQL()->SetText(QStringLiteral("SELECT k, v, n FROM t ORDER BY k, n"));
  query->Open();
  auto* printer = new TLXPrintData(&owner);
  printer->SetAnimatedStatus(false);
  printer->SetColumnSource(csDataSet);
  printer->SetDataSet(query);
  for (TCalcType type : {ctSum, ctHighest}) {
    TLXRACalculation* c = printer->Calculations()->Add();
    // The field names carry the query's name "T" as their prefix.
    c->SetFieldName(type == ctSum ? QStringLiteral("T.v") : QStringLiteral("T.n"));
    c->Calculation()->SetCalcType(type);
    // Both totals restart at every change of k, giving one sum row and one max row per group.
    c->Calculation()->SetResetType(rtEndGroup);
    c->Calculation()->SetResetGroup(QStringLiteral("k"));
    c->SetFieldColNum(type == ctSum ? 1 : 2);
    c->SetCaptionColNum(type == ctSum ? 1 : 2);
    c->SetCaption(type == ctSum ? QStringLiteral("sum ") : QStringLiteral("max "));
  }
  printer->Prepare();
  // More than two pages are required, so that groups run across page breaks.
  ASSERT_GT(printer->NumPages(), 2);
  const QStringList texts = AllPageTexts(*printer);
  QStringList got, expected;
  for (const QString& t : texts)
    if (t.startsWith(QStringLiteral("sum ")) || t.startsWith(QStringLiteral("max "))) got << t;
  for (const auto& [k, sum] : sums)
    expected << QStringLiteral("sum %1").arg(sum) << QStringLiteral("max %1").arg(highest[k]);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(texts.count(QStringLiteral("K4")), 20);
  // The query is back where it was and usable.
  EXPECT_FALSE(query->ControlsDisabled());
  // After printing, the query has its controls enabled again and is back on its first record.
  EXPECT_EQ(query->RecNo(), 1);
}

}  // namespace
}  // namespace lxr::test
