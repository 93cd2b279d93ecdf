#pragma once

// How a read-only connection runs a statement on a server.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <utility>

namespace lxr {

// One line for an error a driver reports: the database's own message (its lines joined, without
// the caret line pointing into the statement), else the driver's. The driver's generic words
// ("Unable to execute statement") add nothing to the database's message and are left out.
QString SqlErrorText(const QSqlError& error);

// A PostgreSQL session's notices (warnings the server sends beside a statement's result) go
// nowhere: the client library would print them on the program's standard error. Nothing for
// another driver.
void QuietServerNotices(const QSqlDatabase& db);
// Whether a PostgreSQL session is gone (the server restarted or went away under it); false for
// another driver.
bool ServerSessionLost(const QSqlDatabase& db);

// Around the end of a statement's query object on a session that is gone: Qt's driver then warns
// that it cannot free the statement on the server, which went with the session. That warning is
// dropped; every other message goes on as before. Lives on the application's thread, as the
// connection does, for no longer than the query object's end.
class TLostSessionScope {
 public:
  TLostSessionScope();
  ~TLostSessionScope();
  TLostSessionScope(const TLostSessionScope&) = delete;
  TLostSessionScope& operator=(const TLostSessionScope&) = delete;

 private:
  QtMessageHandler FPrevious;
};

inline bool IsServerDriver(const QString& driver) {
  return driver == QLatin1String("QPSQL") || driver == QLatin1String("QMYSQL");
}

// A statement of a read-only server connection runs in a read-only transaction that is rolled
// back afterwards, so nothing the statement sets (a session setting among them) outlasts it.
// Declared before the statement's QSqlQuery, so the statement is done before the rollback.
class TReadOnlyScope {
 public:
  TReadOnlyScope(const QSqlDatabase& db, bool readOnly, QString& error)
      : FDb(db), FActive(readOnly && IsServerDriver(db.driverName())) {
    if (!FActive) return;
    QSqlQuery q(FDb);
    if (!q.exec(QStringLiteral("START TRANSACTION READ ONLY"))) {
      error = SqlErrorText(q.lastError());
      FActive = false;
    }
  }
  ~TReadOnlyScope() { End(); }
  // Rolls back now: once the statement's rows are read, before the statement is freed (which
  // fails, with a warning, inside a transaction a failed statement has aborted).
  void End() {
    // A session the server ended has no transaction left (and Qt warns of a closed one).
    if (std::exchange(FActive, false) && FDb.isOpen())
      QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
  }
  TReadOnlyScope(const TReadOnlyScope&) = delete;
  TReadOnlyScope& operator=(const TReadOnlyScope&) = delete;

 private:
  QSqlDatabase FDb;
  bool FActive;
};

}  // namespace lxr
