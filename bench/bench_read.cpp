// Reading the rows of the standard benchmark report (bench_db.h) three ways, to show what the
// SQL layer costs above the floor:
//   sqlite3   the C API: step through the statement and touch every value (texts as UTF-16,
//             as the Qt driver asks for them)
//   qsqlquery Qt's SQL module: next() and value() of every column
//   tsqlquery TSQLQuery::Open, which reads every row into its record cache
// Prints the median seconds of K runs of each; the last line is
//
//   rows=N sqlite3_s=A qsqlquery_s=B tsqlquery_s=C
//
//   bench_read --rows N [--db FILE] [--runs K]
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

#include "bench/bench_db.h"
#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSql =
    "SELECT id, customer, ordered, item, qty, amount FROM orders ORDER BY customer, id";

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Seconds of one call of `work`, which answers a checksum so nothing is left out.
double Time(const std::function<qint64()>& work, qint64& checksum) {
  const auto start = Clock::now();
  checksum = work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

qint64 ReadWithSqlite(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the database");
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, kSql, -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot prepare the statement");
  qint64 checksum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int c = 0; c < 6; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
          checksum += sqlite3_column_int64(statement, c);
          break;
        case SQLITE_FLOAT:
          checksum += qint64(sqlite3_column_double(statement, c));
          break;
        case SQLITE_TEXT:
          sqlite3_column_text16(statement, c);
          checksum += sqlite3_column_bytes16(statement, c);
          break;
        default:
          break;
      }
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return checksum;
}

qint64 ReadWithQSqlQuery(const QString& path) {
  const QString connection = QStringLiteral("bench-read");
  qint64 checksum = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) throw std::runtime_error("cannot open the database");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kSql))) throw std::runtime_error("cannot run the statement");
    while (q.next())
      for (int c = 0; c < 6; ++c) checksum += q.value(c).toString().size();
  }
  QSqlDatabase::removeDatabase(connection);
  return checksum;
}

qint64 ReadWithTSQLQuery(const QString& path) {
  lxr::TSQLConnection connection(nullptr);
  lxr::TSQLQuery orders(nullptr);
  lxr::bench::SetUpOrdersQuery(connection, orders, path);
  orders.Open();
  return orders.RecordCount();
}

// A count of 1 to 100,000,000; 0 for anything else.
int CountOf(const char* text) {
  bool ok = false;
  const int value = QByteArray(text).toInt(&ok);
  return ok && value >= 1 && value <= 100000000 ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int rows = 0, runs = 5;
  QString db;
  // --rows N, --runs K and --db FILE, in any order.
  bool understood = argc % 2 == 1;
  for (int i = 1; understood && i + 1 < argc; i += 2) {
    const QByteArray option = argv[i];
    if (option == "--db")
      db = QString::fromLocal8Bit(argv[i + 1]);
    else if (option == "--rows")
      rows = CountOf(argv[i + 1]);
    else if (option == "--runs")
      runs = CountOf(argv[i + 1]);
    else
      understood = false;
  }
  if (!understood || rows == 0 || runs == 0) {
    std::fprintf(stderr, "usage: bench_read --rows N [--db FILE] [--runs K]\n");
    return 2;
  }
  QTemporaryDir scratch;
  if (db.isEmpty()) db = scratch.filePath(QStringLiteral("orders.db"));
  try {
    if (!QFile::exists(db)) lxr::bench::MakeDatabase(db, rows);
    std::vector<double> sqlite, qt, ours;
    qint64 checksum = 0;
    for (int run = 0; run < runs; ++run) {
      sqlite.push_back(Time([&] { return ReadWithSqlite(db); }, checksum));
      qt.push_back(Time([&] { return ReadWithQSqlQuery(db); }, checksum));
      ours.push_back(Time([&] { return ReadWithTSQLQuery(db); }, checksum));
      if (checksum != rows) throw std::runtime_error("the query did not read every row");
    }
    std::printf("reading %d orders, median of %d runs\n", rows, runs);
    std::printf("  sqlite3 C API    %.3f s\n", Median(sqlite));
    std::printf("  QSqlQuery        %.3f s\n", Median(qt));
    std::printf("  TSQLQuery::Open  %.3f s\n", Median(ours));
    std::printf("rows=%d sqlite3_s=%.3f qsqlquery_s=%.3f tsqlquery_s=%.3f\n", rows, Median(sqlite),
                Median(qt), Median(ours));
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_read: %s\n", qPrintable(e.Message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_read: %s\n", e.what());
    return 1;
  }
  return 0;
}
