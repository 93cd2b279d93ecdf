// The data of the standard benchmark report: an SQLite database with an orders table, made
// with a fixed seed so every run and every tool sees the same rows.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <random>
#include <stdexcept>

#include "platform/data/sql_query.h"

namespace lxr::bench {

// The orders table of the standard benchmark: about 50 customers, items of 10 to 30 characters,
// qty 1 to 50, amounts of 1.00 to 2,000.00 in whole cents, dates in 2020 to 2024.
inline void MakeDatabase(const QString& path, int rows) {
  const QString connection = QStringLiteral("bench-make");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open()) throw std::runtime_error("cannot create the benchmark database");
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT, ordered DATE, "
            "item TEXT, qty INTEGER, amount REAL)")))
      throw std::runtime_error("cannot create the orders table");
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO orders VALUES (?, ?, ?, ?, ?, ?)"));
    std::mt19937 random(20261214);
    static const char* words[] = {"bolt",   "nut",   "washer", "bracket", "hinge",
                                  "panel",  "cable", "sensor", "valve",   "gasket",
                                  "spring", "lever", "pulley", "gear"};
    for (int i = 1; i <= rows; ++i) {
      QString item;
      const int length = 10 + int(random() % 21);
      while (item.size() < length) item += QString::fromLatin1(words[random() % 14]) + u' ';
      item.truncate(length);
      const QDate date = QDate(2020, 1, 1).addDays(random() % 1800);
      q.bindValue(0, i);
      q.bindValue(1, QStringLiteral("Customer %1").arg(1 + random() % 50, 2, 10, QChar(u'0')));
      q.bindValue(2, date.toString(Qt::ISODate));
      q.bindValue(3, item.trimmed());
      q.bindValue(4, 1 + int(random() % 50));
      q.bindValue(5, (100 + int(random() % 199901)) / 100.0);
      if (!q.exec()) throw std::runtime_error("cannot fill the orders table");
    }
    db.commit();
  }
  QSqlDatabase::removeDatabase(connection);
}

// Sets up (without opening) the query the standard report reads: the orders sorted by customer.
inline void SetUpOrdersQuery(TSQLConnection& connection, TSQLQuery& orders, const QString& db) {
  connection.SetDatabaseName(db);
  orders.SetName(QStringLiteral("Orders"));
  orders.SetConnection(&connection);
  orders.SQL()->SetText(QStringLiteral(
      "SELECT id, customer, ordered, item, qty, amount FROM orders ORDER BY customer, id"));
}

}  // namespace lxr::bench
