// A small orders database for the tests that prepare the standard orders report.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/data/sql_query.h"

namespace lxr::test {

// `rows` orders of seven customers in a new SQLite file.
inline void MakeOrders(const QString& file, int rows) {
  QFile empty(file);
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  TSQLConnection connection(nullptr);
  connection.SetDatabaseName(file);
  connection.SetReadOnly(false);
  connection.ExecuteDirect(
      QStringLiteral("CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT, ordered DATE, "
                     "item TEXT, qty INTEGER, amount REAL)"));
  connection.ExecuteDirect(
      QStringLiteral("INSERT INTO orders WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                     "FROM n WHERE i < %1) SELECT i, 'Customer ' || (i % 7), '2024-03-01', "
                     "'item number ' || i, i % 50 + 1, (i % 2000) + 0.25 FROM n")
          .arg(rows));
}

// `lxreport export` of the orders example over such a database into `out`.
inline QStringList OrdersExportArgs(const QString& database, const QString& out) {
  return {
      "export",
      QStringLiteral(LXR_EXAMPLES_DIR "/orders.lxr"),
      "--db",
      database,
      "--dataset",
      "Orders=SELECT id, customer, ordered, item, qty, amount FROM orders ORDER BY customer, id",
      "-o",
      out};
}

}  // namespace lxr::test
