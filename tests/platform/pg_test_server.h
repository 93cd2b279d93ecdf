// The throw-away PostgreSQL server the PostgreSQL tests run against (scripts/test-pg-server).
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"

namespace lxr {

struct PgTestServer {
  QString host;
  int port = 0;
  QString user;
  QString password;
  QString folder;  // where the server keeps its files

  // "postgresql://user@host:port/database": the password is set on the connection by code.
  QString Address(const QString& database = QStringLiteral("postgres")) const;
};

// Runs a statement on a connection when the scope ends, whatever the test's outcome: the DROP
// of a table or role the test made on the shared server.
class PgCleanUp {
 public:
  PgCleanUp(TSQLConnection& connection, QString statement)
      : FConnection(connection), FStatement(std::move(statement)) {}
  ~PgCleanUp() {
    try {
      FConnection.ExecuteDirect(FStatement);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  PgCleanUp(const PgCleanUp&) = delete;
  PgCleanUp& operator=(const PgCleanUp&) = delete;

 private:
  TSQLConnection& FConnection;
  QString FStatement;
};

// The server of this test run: the one `ctest` started for the PostgreSQL tests (its state file
// named by LXR_TEST_PG_STATE), else one started on first use for this process and stopped when
// its tests end. Null, with the reason in `error`, when there is none: the tests then fail.
const PgTestServer* TestPgServer(QString& error);

// A server of the test's own, which the test may stop dead and let go on again without touching
// the other tests' server: started by the constructor (Server() null, with the reason in
// Error(), when it could not be), stopped and removed by the destructor.
class PgPrivateServer {
 public:
  PgPrivateServer();
  ~PgPrivateServer();
  PgPrivateServer(const PgPrivateServer&) = delete;
  PgPrivateServer& operator=(const PgPrivateServer&) = delete;

  const PgTestServer* Server() const { return FServer.isEmpty() ? nullptr : &FServerData; }
  const QString& Error() const { return FError; }
  // Stops every process of the server (SIGSTOP), as a machine that hangs would; Thaw lets them
  // go on. The kernel still takes new connections meanwhile: only the server does not answer.
  void Freeze();
  void Thaw();

 private:
  void Signal(int signal);
  QString FFolder, FStateFile, FServer, FError;
  PgTestServer FServerData;
  bool FFrozen = false;
};

}  // namespace lxr
