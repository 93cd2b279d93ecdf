// The throw-away PostgreSQL server the PostgreSQL tests run against (scripts/test-pg-server).
#pragma once

#include <QString>

namespace lxr {

struct PgTestServer {
  QString host;
  int port = 0;
  QString user;
  QString password;

  // "postgresql://user@host:port/database": the password is set on the connection by code.
  QString Address(const QString& database = QStringLiteral("postgres")) const;
};

// The server of this test run: the one `ctest` started for the PostgreSQL tests (its state file
// named by LXR_TEST_PG_STATE), else one started on first use for this process and stopped when
// its tests end. Null, with the reason in `error`, when there is none: the tests then fail.
const PgTestServer* TestPgServer(QString& error);

}  // namespace lxr
