#pragma once

// One watch of the process's database watchdog (platform/data/sql_watchdog.h), kept by the SQL
// layer around each statement and connection attempt.

#include <QString>
#include <memory>

#include "platform/data/sql_watchdog.h"

class QSqlDatabase;

namespace lxr {

struct TWatchEntry;

// Bounds one statement (from its start to its last row) or one connection attempt to a number
// of seconds. One thread of the process watches every watch armed; when one's time is up it
// ends the wait on that connection: SQLite's statement is interrupted; a PostgreSQL server, which
// stops a statement itself at the timeout, is sent a cancel request a second later, and when it
// has not answered two seconds after that (a server that stopped answering altogether) the
// connection's socket is shut, so the driver's wait ends with an error. Expired() then tells the
// statement's error from any other. A wait that still has not ended kLastResortSeconds after its
// time is handed to the program's last resort (SetDatabaseLastResort); the library's does nothing.
// The watch lives on the thread that runs the statement, as the connection does.
class TStatementWatch {
 public:
  // `db` may be a connection not open yet (a connection attempt), which nothing interrupts.
  TStatementWatch(const QSqlDatabase& db, int seconds);
  ~TStatementWatch();
  TStatementWatch(const TStatementWatch&) = delete;
  TStatementWatch& operator=(const TStatementWatch&) = delete;

  // Whether the time was up before the watch ended.
  bool Expired() const;
  int Seconds() const;
  // The one-line error for a statement whose time was up.
  QString Message() const;

 private:
  std::shared_ptr<TWatchEntry> FEntry;
};

}  // namespace lxr
