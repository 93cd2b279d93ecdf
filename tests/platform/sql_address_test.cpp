// Database addresses: what they name, and that no password in them is ever shown or kept.
#include "platform/data/sql_address.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/data/sql_query.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Every form a password may take in an address, and the address as shown and saved.
TEST(SqlAddress, RedactionLeavesNoPassword) {
  struct Case {
    const char* address;
    const char* shown;
    const char* secret;  // what must not be shown; null: the address holds none
  };
  const Case cases[] = {
      {"postgresql://scott:tiger123@127.0.0.1:1/db", "postgresql://scott@127.0.0.1:1/db",
       "tiger123"},
      // An unencoded '/' or a second '@' in the password.
      {"postgresql://alice:S3cr3tPW77/x@127.0.0.1:1/sales", "postgresql://alice@127.0.0.1:1/sales",
       "S3cr3tPW77"},
      {"postgresql://alice:S3cr@tPW77@127.0.0.1:1/sales", "postgresql://alice@127.0.0.1:1/sales",
       "S3cr"},
      {"postgres://alice:p%40ss%2Fw0rd@h/db", "postgres://alice@h/db", "p%40ss"},
      {"mysql://u:Hunter2Hunter@h:3306/db", "mysql://u@h:3306/db", "Hunter2Hunter"},
      // A password given as a parameter, alone or among others.
      {"postgresql://127.0.0.1:1/sales?password=Qw3rtyPass", "postgresql://127.0.0.1:1/sales",
       "Qw3rtyPass"},
      {"postgresql://bob@h/sales?sslmode=disable&password=Qw3rty%26Pass&application_name=x",
       "postgresql://bob@h/sales?sslmode=disable&application_name=x", "Qw3rty"},
      {"postgresql://h/sales?PassWord=Zx9Zx9Zx9", "postgresql://h/sales", "Zx9Zx9Zx9"},
      {"postgresql://h/sales?sslpassword=KeyPass77", "postgresql://h/sales", "KeyPass77"},
      {"postgresql://h/sales?pass%77ord=Enc0dedKey", "postgresql://h/sales", "Enc0dedKey"},
      // A connection string.
      {"odbc://DSN=sales;UID=bob;PWD=Odbc5ecret", "odbc://DSN=sales;UID=bob", "Odbc5ecret"},
      {"odbc://DSN=sales;Password={br;aced}", "odbc://DSN=sales", "br;aced"},
      {"odbc://PWD=First;DSN=sales", "odbc://DSN=sales", "First"},
      // PostgreSQL's keyword form.
      {"host=db dbname=sales user=ann password=Kw0rdPass", "host=db dbname=sales user=ann",
       "Kw0rdPass"},
      {"password = 'Kw0rd Pass' host=db dbname=sales", "host=db dbname=sales", "Kw0rd"},
      {"host=db sslpassword=KeyPass77 dbname=sales", "host=db dbname=sales", "KeyPass77"},
      {"host=db dbname=sales password='Unclosed77", "host=db dbname=sales", "Unclosed77"},
      // Nothing to take out.
      {"postgresql://bob@h:5432/db", "postgresql://bob@h:5432/db", nullptr},
      {"postgresql://[::1]:5432/db?sslmode=require", "postgresql://[::1]:5432/db?sslmode=require",
       nullptr},
      {"odbc://MyDsn", "odbc://MyDsn", nullptr},
      {"data/sales:2024@x.db", "data/sales:2024@x.db", nullptr},
      {"sqlite://a:b@c.db", "sqlite://a:b@c.db", nullptr},
      {"host=db dbname=sales", "host=db dbname=sales", nullptr},
      {"sales=2024.db", "sales=2024.db", nullptr},
  };
  for (const Case& c : cases) {
    const QString address = QString::fromUtf8(c.address);
    EXPECT_EQ(RedactDatabaseAddress(address), QString::fromUtf8(c.shown)) << c.address;
    const QStringList secrets = DatabaseAddressSecrets(address);
    if (!c.secret) {
      EXPECT_TRUE(secrets.isEmpty()) << c.address;
      continue;
    }
    const QString secret = QString::fromUtf8(c.secret);
    EXPECT_FALSE(RedactDatabaseAddress(address).contains(secret)) << c.address;
    EXPECT_TRUE(secrets.join(' ').contains(secret)) << c.address;
    // A message that echoes the address shows it redacted.
    EXPECT_EQ(ScrubSecrets(QStringLiteral("cannot reach '%1'").arg(address), address),
              QStringLiteral("cannot reach '%1'").arg(RedactDatabaseAddress(address)));
  }
}

// A message loses the password where it stands in the address, or in a password pair a driver
// echoes from its options; the same letters elsewhere in it are not the password.
TEST(SqlAddress, ScrubbingLeavesTheRestOfTheMessageAlone) {
  struct Case {
    const char* address;
    const char* message;
    const char* scrubbed;
  };
  const Case cases[] = {
      {"postgresql://alice:a@127.0.0.1:5/db",
       "connection to server at \"127.0.0.1\", port 5 failed: FATAL: password authentication "
       "failed for user \"alice\"",
       "connection to server at \"127.0.0.1\", port 5 failed: FATAL: password authentication "
       "failed for user \"alice\""},
      {"postgresql://alice:a@127.0.0.1:5/db", "cannot reach postgresql://alice:a@127.0.0.1:5/db",
       "cannot reach postgresql://alice@127.0.0.1:5/db"},
      {"odbc://DSN=x;PWD=s", "[driver] bad options DSN=x;PWD=s;UID=u",
       "[driver] bad options DSN=x;PWD=***;UID=u"},
      {"host=h dbname=d password=s", "invalid option password='s' given",
       "invalid option password=*** given"},
      {"x.db", "no such table: passwords", "no such table: passwords"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrubSecrets(QString::fromUtf8(c.message), QString::fromUtf8(c.address)),
              QString::fromUtf8(c.scrubbed))
        << c.message;
}

// The keyword form's parts reach the driver: the server, the database, the user and password,
// and the encryption settings as the driver's options; anything else is refused.
TEST(SqlAddress, TheKeywordFormReachesTheDriver) {
  TDatabaseTarget t = ParseDatabaseAddress(QStringLiteral(
      "host = db.example port=6543 dbname='sales db' user=bob password='p w' sslmode=require"));
  EXPECT_EQ(t.driver, QStringLiteral("QPSQL"));
  EXPECT_EQ(t.host, QStringLiteral("db.example"));
  EXPECT_EQ(t.port, 6543);
  EXPECT_EQ(t.database, QStringLiteral("sales db"));
  EXPECT_EQ(t.user, QStringLiteral("bob"));
  EXPECT_EQ(t.password, QStringLiteral("p w"));
  EXPECT_EQ(t.options, QStringList{QStringLiteral("sslmode='require'")});
  t = ParseDatabaseAddress(QStringLiteral("dbname=x password='a\\'b' application_name='a b'"));
  EXPECT_EQ(t.password, QStringLiteral("a'b"));
  EXPECT_EQ(t.options, QStringList{QStringLiteral("application_name='a b'")});
  struct Case {
    const char* address;
    const char* says;
  };
  const Case cases[] = {
      {"host=h dbname=d password=Secret77 options='-c x=1'", "keyword 'options'"},
      {"host=h dbname=d password=Secret77 connect_timeout=1", "keyword 'connect_timeout'"},
      {"host=h dbname=d password=Secret77 port=high", "no port number"},
      {"host=h dbname=d password=Secret77 sslmode", "cannot be read"},
      {"host=h dbname=d application_name='a;b' password=Secret77", "holds a ';'"},
  };
  for (const Case& c : cases) {
    try {
      ParseDatabaseAddress(QString::fromUtf8(c.address));
      ADD_FAILURE() << c.address;
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.says))) << e.what();
      EXPECT_FALSE(e.Message().contains(QLatin1String("Secret77"))) << e.what();
    }
  }
}

TEST(SqlAddress, PartsOfTheAddressReachTheDriver) {
  TDatabaseTarget t =
      ParseDatabaseAddress(QStringLiteral("postgresql://bob:pw%2F1@db.example:6543/sales%20db"));
  EXPECT_EQ(t.driver, QStringLiteral("QPSQL"));
  EXPECT_EQ(t.host, QStringLiteral("db.example"));
  EXPECT_EQ(t.port, 6543);
  EXPECT_EQ(t.database, QStringLiteral("sales db"));
  EXPECT_EQ(t.user, QStringLiteral("bob"));
  EXPECT_EQ(t.password, QStringLiteral("pw/1"));
  t = ParseDatabaseAddress(QStringLiteral("postgresql://h/sales?user=ann&password=a%26b"));
  EXPECT_EQ(t.user, QStringLiteral("ann"));
  EXPECT_EQ(t.password, QStringLiteral("a&b"));
  EXPECT_EQ(t.database, QStringLiteral("sales"));
  t = ParseDatabaseAddress(QStringLiteral("orders.db"), QStringLiteral("/data/reports"));
  EXPECT_EQ(t.driver, QStringLiteral("QSQLITE"));
  EXPECT_EQ(t.database, QStringLiteral("/data/reports/orders.db"));
}

// The connection shows, streams and reports its address without the password, whatever the
// form: in "Invalid database address", in the text a template is saved and dumped as, and in
// the error of a server that cannot be reached.
TEST(SqlAddress, AConnectionNeverShowsThePassword) {
  const char* addresses[] = {
      "postgresql://alice:S3cr3tPW77/x@127.0.0.1:1/sales",
      "postgresql://alice:S3cr3tPW77@x@127.0.0.1:1/sales",
      "postgresql://alice@127.0.0.1:1/sales?password=S3cr3tPW77",
      "postgresql://alice:S3cr3tPW77@127.0.0.1:1/sales",
      "odbc://DSN=none;PWD=S3cr3tPW77",
  };
  for (const char* address : addresses) {
    TSQLConnection c(nullptr);
    c.SetName(QStringLiteral("Sales"));
    c.SetDatabaseName(QString::fromUtf8(address));
    EXPECT_FALSE(c.DisplayDatabaseName().contains(QLatin1String("S3cr3tPW77"))) << address;
    EXPECT_FALSE(ComponentToText(&c).contains("S3cr3tPW77")) << address;
    try {
      c.Open();
      ADD_FAILURE() << "connected to " << address;
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(e.Message().contains(QLatin1String("S3cr3tPW77"))) << e.what();
      EXPECT_FALSE(e.Message().contains(QLatin1Char('\n'))) << e.what();
    }
  }
  TSQLConnection c(nullptr);
  c.SetDatabaseName(QStringLiteral("postgresql://alice:S3cr3tPW77/x@127.0.0.1:1/sales"));
  try {
    c.Open();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Invalid database address 'postgresql://alice@127.0.0.1:1/sales'"));
  }
}

}  // namespace
}  // namespace lxr
