#include "platform/data/sqlite_reader.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include "platform/core/date_parse.h"
#include "platform/data/sql_column_reader.h"

namespace lxr {

namespace {
QString QuoteIdent(const QString& name) {
  QString s = name;
  s.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}
}  // namespace
// The statement under a query of Qt's SQLite driver that reads doubles as doubles; null for
// any other.
sqlite3_stmt* SqliteStatement(const QSqlQuery& q) {
  const QSqlResult* result = q.result();
  if (!result || q.numericalPrecisionPolicy() == QSql::LowPrecisionInt32 ||
      q.numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
    return nullptr;
  const QVariant handle = result->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return nullptr;
  return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// Reads the rows of a statement the SQLite driver has run, straight from SQLite: the driver
// has stepped onto the first row already (a statement not stepped yet holds no values). False
// with the driver's message in `error` when a step fails.
bool ReadSqliteRows(sqlite3_stmt* statement, TRowCache& rows,
                    const std::vector<std::unique_ptr<TColumnReader>>& readers,
                    TStoredDateReader& dates, QString& error) {
  const int columns = int(readers.size());
  bool onRow = sqlite3_data_count(statement) > 0;
  for (;;) {
    if (!onRow) {
      const int status = sqlite3_step(statement);
      if (status == SQLITE_DONE) return true;
      if (status != SQLITE_ROW) {
        sqlite3* db = sqlite3_db_handle(statement);
        error = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(db)));
        // A file another program cut short or rewrote while it was read reads as damaged.
        const int code = sqlite3_errcode(db) & 0xFF;
        if (code == SQLITE_CORRUPT || code == SQLITE_IOERR || code == SQLITE_NOTADB)
          error = QStringLiteral(
                      "reading '%1' failed: %2 (the file is damaged, or was changed "
                      "while it was read)")
                      .arg(QString::fromUtf8(sqlite3_db_filename(db, "main")), error);
        sqlite3_reset(statement);
        return false;
      }
    }
    onRow = false;
    const int row = rows.AppendRow();
    for (int c = 0; c < columns; ++c)
      readers[size_t(c)]->Read(rows, row, c, TSqliteValue(statement, c), dates);
  }
}

// The declared type of each column that SQLite says comes from a table; empty for the others.
std::vector<QString> DeclaredTypes(const QSqlDatabase& db, const QSqlRecord& record) {
  std::vector<QString> declared(size_t(record.count()));
  QHash<QString, QHash<QString, QString>> tables;
  for (int c = 0; c < record.count(); ++c) {
    const QString table = record.field(c).tableName();
    if (table.isEmpty()) continue;
    if (!tables.contains(table)) {
      QHash<QString, QString> cols;
      QSqlQuery info(db);
      if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdent(table))))
        while (info.next())
          cols.insert(info.value(1).toString().toLower(), info.value(2).toString());
      tables.insert(table, cols);
    }
    declared[size_t(c)] = tables[table].value(record.fieldName(c).toLower());
  }
  return declared;
}

}  // namespace lxr
