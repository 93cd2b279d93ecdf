#include "platform/data/sql_connection.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"
#include "platform/data/sql_scan.h"
#include "platform/data/sql_session.h"
#include "platform/data/sql_statement_watch.h"

namespace lxr {

namespace {

// The SQLite connection under an open connection of Qt's SQLite driver.
sqlite3* SqliteHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

// A statement may not map the file into memory again (see ConfineSqlite).
int RefuseMapping(void*, int action, const char* name, const char* value, const char*,
                  const char*) {
  return action == SQLITE_PRAGMA && value && name && sqlite3_stricmp(name, "mmap_size") == 0
             ? SQLITE_DENY
             : SQLITE_OK;
}

// What a statement of a template may not do to the program through an SQLite connection: in
// defensive mode nothing can corrupt the file on purpose (writable_schema, raw page writes),
// and fts3_tokenizer() gives no tokenizer's address (which would reveal where the library
// lies) and takes none (which would call any address). The file is read through read calls,
// never mapped into memory: a mapped page another program cuts off the file would end the
// program with a signal, where a read gives SQLite an error it reports. Returns SQLite's
// message when that fails.
QString ConfineSqlite(const QSqlDatabase& db) {
  sqlite3* handle = SqliteHandle(db);
  if (!handle) return QStringLiteral("the SQLite driver gives no connection handle");
  int done = 0;
  if (sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, &done) != SQLITE_OK || !done ||
      sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &done) != SQLITE_OK ||
      done)
    return QStringLiteral("SQLite refused defensive mode: %1")
        .arg(QString::fromUtf8(sqlite3_errmsg(handle)));
  // Whatever the library was built with, and whatever a statement asks for.
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("PRAGMA mmap_size=0"))) return SqlErrorText(q.lastError());
  if (sqlite3_set_authorizer(handle, RefuseMapping, nullptr) != SQLITE_OK)
    return QString::fromUtf8(sqlite3_errmsg(handle));
  return QString();
}

}  // namespace

LXR_IMPLEMENT_CLASS(TSQLConnection, TComponent)

void TSQLConnection::DeclareProperties(TPropertyTable& table) {
  using C = TSQLConnection;
  table
      .For<C>()
      // Written without any password it holds.
      .String("DatabaseName", &C::DisplayDatabaseName, &C::SetDatabaseName)
      .String("UserName", &C::UserName, &C::SetUserName)
      .Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly, true)
      .Integer("Timeout", &C::Timeout, &C::SetTimeout, kDefaultTimeout)
      .Boolean("Connected", &C::Connected, &C::SetConnected, false);
}

TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner) {}

TSQLConnection::~TSQLConnection() {
  Destroying();
  for (TSQLQuery* q : std::vector<TSQLQuery*>(FQueries)) q->SetConnection(nullptr);
  SetConnected(false);
}

void TSQLConnection::SetDatabaseName(const QString& value) {
  if (value == FDatabaseName) return;
  SetConnected(false);
  FDatabaseName = value;
}

void TSQLConnection::SetUserName(const QString& value) {
  if (value == FUserName) return;
  SetConnected(false);
  FUserName = value;
}

void TSQLConnection::SetPassword(const QString& value) {
  if (value == FPassword) return;
  SetConnected(false);
  FPassword = value;
}

void TSQLConnection::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  SetConnected(false);
  FReadOnly = value;
}

void TSQLConnection::SetBaseFolder(const QString& folder) {
  if (folder == FBaseFolder) return;
  SetConnected(false);
  FBaseFolder = folder;
}

void TSQLConnection::ConfineToTemplate() {
  FStreamedConnected = false;
  SetReadOnly(true);
}

void TSQLConnection::SetTimeout(int seconds) {
  if (seconds < 1 || seconds > kMaxTimeout)
    throw EDatabaseError(QStringLiteral("Timeout %1 is out of range: from 1 to %2 seconds")
                             .arg(seconds)
                             .arg(kMaxTimeout),
                         {.Object = Name(), .Field = QStringLiteral("Timeout")});
  if (seconds == FTimeout) return;
  SetConnected(false);
  FTimeout = seconds;
}

QString TSQLConnection::ConnectOptions(const QString& driver, const QStringList& own) const {
  QStringList options = own;
  const QString seconds = QString::number(FTimeout);
  if (driver == QLatin1String("QSQLITE")) {
    // How long to wait for another program's lock.
    options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(FTimeout) * 1000);
    if (FReadOnly) options << QStringLiteral("QSQLITE_OPEN_READONLY");
  } else if (driver == QLatin1String("QPSQL")) {
    // The server stops a statement after statement_timeout; the session's transactions are
    // read-only unless the connection writes (the driver turns ';' into blanks).
    options << QStringLiteral("connect_timeout=") + seconds;
    // A server whose machine or network went away is noticed within the timeout (one that
    // stops answering on a live machine is the statement watch's).
    const int idle = std::clamp(FTimeout / 2, 1, 60);
    options << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=%1").arg(idle)
            << QStringLiteral("keepalives_interval=%1").arg(std::clamp(FTimeout / 6, 1, 10))
            << QStringLiteral("keepalives_count=3");
    QString server = QStringLiteral("-c statement_timeout=%1").arg(qint64(FTimeout) * 1000);
    if (FReadOnly) server += QStringLiteral(" -c default_transaction_read_only=on");
    options << QStringLiteral("options='%1'").arg(server);
  } else if (driver == QLatin1String("QMYSQL")) {
    options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + seconds
            << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=") + seconds
            << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=") + seconds;
  } else if (driver == QLatin1String("QODBC")) {
    options << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + seconds
            << QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=") + seconds;
    if (FReadOnly) options << QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
  }
  return options.join(QLatin1Char(';'));
}

void TSQLConnection::CheckStatement(const QString& sql) const {
  if (!FReadOnly) return;
  if (HoldsSeveralCommands(sql))
    throw EDatabaseError(
        QStringLiteral("'%1' is read-only: a statement holds one command only (no ';' before "
                       "its end)")
            .arg(DisplayDatabaseName()));
  if (ParseTarget().driver == QLatin1String("QSQLITE") &&
      LeadingKeyword(sql) == QLatin1String("VACUUM"))
    throw EDatabaseError(QStringLiteral("'%1' is read-only: VACUUM writes a database file")
                             .arg(DisplayDatabaseName()));
}

TDatabaseTarget TSQLConnection::ParseTarget() const {
  TDatabaseTarget t = ParseDatabaseAddress(FDatabaseName, FBaseFolder);
  // The address's own user comes first; a password set by code, before one in the address.
  if (t.user.isEmpty()) t.user = FUserName;
  if (!FPassword.isEmpty()) t.password = FPassword;
  return t;
}

QString TSQLConnection::DriverName() const {
  try {
    return ParseTarget().driver;
  } catch (const EDatabaseError&) {
    return QString();
  }
}

QString TSQLConnection::DisplayDatabaseName() const {
  return RedactDatabaseAddress(FDatabaseName);
}

QString TSQLConnection::Scrub(QString text) const {
  return ScrubSecrets(std::move(text), FDatabaseName);
}

void TSQLConnection::SetConnected(bool value) {
  if (IsLoading()) {
    FStreamedConnected = value;
    return;
  }
  if (value == Connected()) return;
  if (!value) {
    for (TSQLQuery* q : std::vector<TSQLQuery*>(FQueries))
      if (!q->IsDestroying()) q->Close();
    const QString name = FConnectionName;
    FConnectionName.clear();
    {
      QSqlDatabase db = QSqlDatabase::database(name, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return;
  }
  if (QCoreApplication* app = QCoreApplication::instance();
      app && QThread::currentThread() != app->thread())
    throw EDatabaseError(
        QStringLiteral("A database connection can only be opened in the application's thread"));
  const TDatabaseTarget t = ParseTarget();
  if (t.database.isEmpty()) throw EDatabaseError(QStringLiteral("No database name given"));
  if (t.driver == QLatin1String("QSQLITE") && t.database != QLatin1String(":memory:")) {
    // SQLite would quietly make an empty database: a report reads data, it never invents it.
    const QFileInfo file(t.database);
    if (!file.exists())
      throw EDatabaseError(QStringLiteral("Database file '%1' does not exist").arg(t.database),
                           {.FileName = t.database, .Object = Name()});
    if (!file.isFile())
      throw EDatabaseError(QStringLiteral("'%1' is not a database file").arg(t.database),
                           {.FileName = t.database, .Object = Name()});
  }
  if (!QSqlDatabase::isDriverAvailable(t.driver))
    throw EDatabaseError(QStringLiteral("Database driver %1 is not available for '%2'")
                             .arg(t.driver, DisplayDatabaseName()));
  static std::atomic<quint64> counter{0};
  const QString name = QStringLiteral("lxr-sql-%1").arg(++counter);
  QString error;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(t.driver, name);
    db.setDatabaseName(t.database);
    if (!t.host.isEmpty()) db.setHostName(t.host);
    if (t.port >= 0) db.setPort(t.port);
    if (!t.user.isEmpty()) db.setUserName(t.user);
    if (!t.password.isEmpty()) db.setPassword(t.password);
    db.setConnectOptions(ConnectOptions(t.driver, t.options));
    bool opened = false;
    {
      // The driver's own connect timeout ends most waits; this ends the program's, as a last
      // resort, when even that does not.
      const TStatementWatch watch(QSqlDatabase(), FTimeout);
      opened = db.open();
    }
    if (!opened) {
      error = SqlErrorText(db.lastError());
    } else if (t.driver == QLatin1String("QSQLITE")) {
      error = ConfineSqlite(db);
    } else if (t.driver == QLatin1String("QPSQL")) {
      QuietServerNotices(db);
    } else if (FReadOnly && t.driver == QLatin1String("QMYSQL")) {
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("SET SESSION TRANSACTION READ ONLY")))
        error = SqlErrorText(q.lastError());
    }
  }
  if (!error.isNull()) {
    QSqlDatabase::removeDatabase(name);
    throw EDatabaseError(
        QStringLiteral("Cannot open database '%1': %2").arg(DisplayDatabaseName(), Scrub(error)));
  }
  FConnectionName = name;
}

void TSQLConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected) {
    FStreamedConnected = false;
    SetConnected(true);
  }
}

void TSQLConnection::ExecuteDirect(const QString& sql) {
  Open();
  CheckStatement(sql);
  QString error;
  {
    const QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    // Declared first, so the watch also bounds the read-only transaction's start and end.
    const TStatementWatch watch(db, FTimeout);
    TReadOnlyScope scope(db, FReadOnly, error);
    std::optional<TLostSessionScope> lost;
    QSqlQuery q(db);
    if (error.isNull() && !q.exec(sql)) error = SqlErrorText(q.lastError());
    if (!error.isNull() && watch.Expired()) error = watch.Message();
    scope.End();
    // After the rollback, which may be what finds the session gone.
    if (!error.isNull() && ServerSessionLost(db)) lost.emplace();
  }
  if (!error.isNull()) throw EDatabaseError(Scrub(error), {.Object = Name()});
}

void TSQLConnection::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // The query may be half destroyed: compare addresses only.
  for (TSQLQuery* q : FQueries)
    if (static_cast<TComponent*>(q) == component) {
      // A query that only leaves the owner the two share (a report reading a template sets its
      // old components aside) keeps its connection; one being freed lets go.
      if (component->IsDestroying())
        DetachQuery(q);
      else
        FreeNotification(component);
      break;
    }
}

void TSQLConnection::AttachQuery(TSQLQuery* query) {
  if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
    FQueries.push_back(query);
}

void TSQLConnection::DetachQuery(TSQLQuery* query) {
  FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}
}  // namespace lxr
