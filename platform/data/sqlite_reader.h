#pragma once

// Reading an SQLite result straight from SQLite's C library, under a query of Qt's driver.

#include <QString>
#include <memory>
#include <vector>

#include <sqlite3.h>

class QSqlDatabase;
class QSqlQuery;
class QSqlRecord;

namespace lxr {

class TColumnReader;
class TRowCache;
class TStoredDateReader;

// The statement under a query of Qt's SQLite driver that reads doubles as doubles; null for
// any other.
sqlite3_stmt* SqliteStatement(const QSqlQuery& q);

// Reads the rows of a statement the SQLite driver has run, straight from SQLite: the driver
// has stepped onto the first row already (a statement not stepped yet holds no values). False
// with SQLite's message in `error` when a step fails.
bool ReadSqliteRows(sqlite3_stmt* statement, TRowCache& rows,
                    const std::vector<std::unique_ptr<TColumnReader>>& readers,
                    TStoredDateReader& dates, QString& error);

// The declared type of each column that SQLite says comes from a table; empty for the others.
std::vector<QString> DeclaredTypes(const QSqlDatabase& db, const QSqlRecord& record);

}  // namespace lxr
