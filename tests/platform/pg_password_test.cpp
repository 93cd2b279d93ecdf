// A PostgreSQL server's password: where a connection takes it from, and that a message leaves it
// out where it stands in the address without garbling the rest.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/data/sql_query.h"
#include "tests/env_scope.h"
#include "tests/platform/pg_test_server.h"
#include "tests/platform/qstring_printer.h"
#include "tests/qt_messages.h"

namespace lxr {
namespace {

using test::TEnvScope;

// Nothing of the user's own PostgreSQL set-up takes part unless a test sets it.
struct TNoOutsidePasswords {
  TEnvScope Password{"PGPASSWORD", QByteArray()};
  TEnvScope File{"PGPASSFILE", QByteArrayLiteral("/nonexistent/lxr-pgpass")};
};

class PgPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    server = TestPgServer(error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    admin.SetDatabaseName(server->Address());
    admin.SetPassword(server->password);
    admin.SetReadOnly(false);
  }
  // "host:port" as the addresses name the server.
  QString Place() const { return QStringLiteral("%1:%2").arg(server->host).arg(server->port); }

  const PgTestServer* server = nullptr;
  TSQLConnection admin{nullptr};
  TNoOutsidePasswords outside;
};

// With a password of one letter, the message is the server's whole and the address is shown
// without the password, whether the password came in the address or was set by code.
TEST_F(PgPassword, AOneLetterPasswordIsLeftOutOfTheAddressAndNothingElse) {
  const QString user = QStringLiteral("alice%1").arg(QCoreApplication::applicationPid());
  admin.ExecuteDirect(QStringLiteral("DROP ROLE IF EXISTS %1").arg(user));
  admin.ExecuteDirect(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'z'").arg(user));
  const PgCleanUp drop(admin, QStringLiteral("DROP ROLE IF EXISTS %1").arg(user));

  const QString shown = QStringLiteral("postgresql://%1@%2/postgres").arg(user, Place());
  const QString expected =
      QStringLiteral(
          "Cannot open database '%1': connection to server at \"%2\", port %3 failed: "
          "FATAL: password authentication failed for user \"%4\"")
          .arg(shown, server->host)
          .arg(server->port)
          .arg(user);
  struct Case {
    QString address;
    QString password;  // set by code
  };
  const Case cases[] = {
      {QStringLiteral("postgresql://%1:a@%2/postgres").arg(user, Place()), QString()},
      {shown, QStringLiteral("a")},
      {QStringLiteral("postgresql://%1@%2/postgres?password=a").arg(user, Place()), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    TSQLConnection conn(nullptr);
    conn.SetDatabaseName(c.address);
    conn.SetPassword(c.password);
    try {
      conn.Open();
      ADD_FAILURE() << "connected with a wrong password";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), expected);
    }
  }
  // The right one letter gets in.
  TSQLConnection right(nullptr);
  right.SetDatabaseName(QStringLiteral("postgresql://%1:z@%2/postgres").arg(user, Place()));
  right.Open();
  EXPECT_TRUE(right.Connected());
  EXPECT_EQ(right.DisplayDatabaseName(), shown);
}

// An address without a password: the client library's own places give it, PGPASSWORD or a
// password file (PGPASSFILE, else ~/.pgpass), so it need not stand on a command line.
TEST_F(PgPassword, ComesFromTheClientLibrarysOwnPlaces) {
  const auto opens = [&] {
    TSQLConnection conn(nullptr);
    conn.SetDatabaseName(server->Address());
    TSQLQuery q(nullptr);
    q.SetConnection(&conn);
    q.SQL()->SetText(QStringLiteral("SELECT current_user AS who"));
    try {
      q.Open();
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
    return q.Fields(0)->AsString();
  };
  // None of them: the server refuses, saying a password was wanted.
  EXPECT_TRUE(opens().contains(QLatin1String("password"))) << opens().toStdString();
  {
    const TEnvScope password("PGPASSWORD", server->password.toUtf8());
    EXPECT_EQ(opens(), server->user);
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("pgpass"));
  {
    QFile pgpass(file);
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
    pgpass.write(QStringLiteral("%1:%2:*:%3:%4\n")
                     .arg(server->host)
                     .arg(server->port)
                     .arg(server->user, server->password)
                     .toUtf8());
    pgpass.close();
    // The library reads only a file no one else may read.
    ASSERT_TRUE(pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
  }
  const TEnvScope passFile("PGPASSFILE", QFile::encodeName(file));
  EXPECT_EQ(opens(), server->user);
}

// The client library's keyword form names a PostgreSQL server: it connects, and is shown, dumped
// and reported without its password; a keyword it does not read is refused without showing it.
TEST_F(PgPassword, TheKeywordFormIsAServerAddress) {
  const QString base = QStringLiteral("host=%1 port=%2 dbname=postgres user=%3")
                           .arg(server->host)
                           .arg(server->port)
                           .arg(server->user);
  TSQLConnection conn(nullptr);
  conn.SetName(QStringLiteral("Sales"));
  conn.SetDatabaseName(base +
                       QStringLiteral(" password='%1' sslmode=disable").arg(server->password));
  EXPECT_EQ(conn.DriverName(), QStringLiteral("QPSQL"));
  EXPECT_EQ(conn.DisplayDatabaseName(), base + QStringLiteral(" sslmode=disable"));
  EXPECT_FALSE(ComponentToText(&conn).contains(server->password.toUtf8()));
  TSQLQuery q(nullptr);
  q.SetConnection(&conn);
  q.SQL()->SetText(QStringLiteral("SELECT current_user AS who"));
  q.Open();
  EXPECT_EQ(q.Fields(0)->AsString(), server->user);

  const QString secret = QStringLiteral("Wr0ngPassw0rd");
  struct Case {
    QString address;
    const char* says;
  };
  const Case cases[] = {
      {base + QStringLiteral(" password=") + secret, "password authentication failed"},
      {base + QStringLiteral(" password='") + secret + QStringLiteral(" x'"),
       "password authentication failed"},
      {base + QStringLiteral(" password=") + secret + QStringLiteral(" service=other"),
       "holds the keyword 'service', which is not read"},
      {base + QStringLiteral(" password='") + secret, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TSQLConnection bad(nullptr);
    bad.SetDatabaseName(c.address);
    EXPECT_FALSE(bad.DisplayDatabaseName().contains(secret));
    try {
      bad.Open();
      ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.says))) << e.what();
      EXPECT_FALSE(e.Message().contains(secret)) << e.what();
    }
  }
}

// The server going down under a statement (a restart stops every session, a crash takes the
// server down at once): one line, and nothing else on the way.
TEST(PgRestart, AStatementCutOffByTheServerFailsInOneLine) {
  const test::TQtMessages warnings;
  PgPrivateServer own;
  const PgTestServer* server = own.Server();
  ASSERT_NE(server, nullptr) << own.Error().toStdString();
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    TSQLConnection c(nullptr);
    c.SetDatabaseName(server->Address());
    c.SetPassword(server->password);
    TSQLQuery q(nullptr);
    q.SetName(QStringLiteral("Totals"));
    q.SetConnection(&c);
    // The server may still be coming back from the last case.
    for (int tries = 0;; ++tries) {
      try {
        q.SQL()->SetText(QStringLiteral("SELECT pg_backend_pid() AS pid"));
        q.Open();
        break;
      } catch (const EDatabaseError& e) {
        c.Close();
        ASSERT_LT(tries, 100) << e.what();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    const pid_t backend = pid_t(q.Fields(0)->AsInteger());
    q.Close();
    q.SQL()->SetText(QStringLiteral("SELECT pg_sleep(30) AS slept, :n AS n"));
    q.Params()->ParamByName(QStringLiteral("n"))->SetAsInteger(1);
    std::thread cut([backend, signal] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ::kill(backend, signal);
    });
    try {
      q.Open();
      ADD_FAILURE() << "the statement outlived its session";
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(e.Message().contains(QLatin1Char('\n'))) << e.what();
      EXPECT_FALSE(e.Message().endsWith(QLatin1String("()"))) << e.what();
      EXPECT_FALSE(e.Message().contains(QLatin1String("; ;"))) << e.what();
      EXPECT_EQ(e.Object(), QStringLiteral("Totals"));
    }
    cut.join();
    q.Close();
    c.Close();
    EXPECT_TRUE(warnings.Lines().isEmpty()) << warnings.Text();
  }
}

}  // namespace
}  // namespace lxr
