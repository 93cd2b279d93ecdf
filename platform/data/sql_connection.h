#pragma once

#include <QString>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/data/sql_address.h"

namespace lxr {

class TSQLQuery;

// A database connection over Qt SQL. DatabaseName is an SQLite file path, or a URL naming
// another driver: "postgresql://user@host:5432/db" (or PostgreSQL's keywords "host=h dbname=d"),
// "mysql://user@host/db", "odbc://DSN"
// ("sqlite://path" is also accepted; sql_address.h). The password is set by code only: it is
// never streamed, logged or put into an error text, and a password written into DatabaseName,
// in any form, is streamed and shown without it (RedactDatabaseAddress; a server's password
// comes from the driver's own sources then: PGPASSWORD, ~/.pgpass). A relative SQLite file name
// is read against BaseFolder when one is set. SQLite runs in defensive mode, without the
// fts3_tokenizer() that reveals or takes addresses.
//
// A report only reads its data, so a connection is read-only unless ReadOnly is turned off: an
// SQLite file opens read-only (and VACUUM, which writes a new file, is refused), a server
// session runs every statement in a read-only transaction that is rolled back afterwards, and a
// statement holds one command only. Timeout bounds the time a server takes to connect and the
// time any statement runs (sql_watchdog.h).
class LXR_EXPORT TSQLConnection : public TComponent {
  LXR_OBJECT(TSQLConnection, TComponent)
 public:
  explicit TSQLConnection(TComponent* owner);
  ~TSQLConnection() override;

  static void DeclareProperties(TPropertyTable& table);

  const QString& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString& value);
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& value);
  void SetPassword(const QString& value);
  bool HasPassword() const { return !FPassword.isEmpty(); }
  // True (the default): nothing the connection runs can change the database. A program that
  // writes turns it off before connecting.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // Seconds a server may take to connect, and a statement to run (SQLite: also to wait for a
  // lock), from 1 to kMaxTimeout; 30 by default. EDatabaseError names a value out of range.
  int Timeout() const { return FTimeout; }
  void SetTimeout(int seconds);
  static constexpr int kDefaultTimeout = 30;
  static constexpr int kMaxTimeout = 24 * 60 * 60;

  bool Connected() const { return !FConnectionName.isEmpty(); }
  // Opens the connection; raises EDatabaseError with the driver's message when the driver is
  // missing or the database cannot be opened. Must run in the application's thread.
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // The folder a relative SQLite file name is read against (a template's folder); empty: the
  // working folder. Not streamed: it is where the stream was read from.
  const QString& BaseFolder() const { return FBaseFolder; }
  void SetBaseFolder(const QString& folder);

  // For a connection read from a template, which may come from anywhere: it stays read-only
  // whatever the template says, and a streamed Connected is dropped, so it opens only when the
  // program opens it (after checking what it will run). Called while the template is read,
  // before the components are loaded.
  void ConfineToTemplate();

  // The Qt driver DatabaseName maps to ("QSQLITE", "QPSQL", "QMYSQL", "QODBC").
  QString DriverName() const;
  // DatabaseName without any password it holds, for messages.
  QString DisplayDatabaseName() const;
  // The Qt connection name while connected (unique per connection); empty otherwise.
  const QString& ConnectionName() const { return FConnectionName; }

  // Runs a statement without a result on the open connection (opening it first when needed).
  void ExecuteDirect(const QString& sql);

  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TSQLQuery;
  // What DatabaseName names, with UserName and the password set by code.
  TDatabaseTarget ParseTarget() const;
  // The driver's connection options for ReadOnly and Timeout, after the address's own.
  QString ConnectOptions(const QString& driver, const QStringList& own) const;
  // Raises EDatabaseError when a read-only connection must not run the statement.
  void CheckStatement(const QString& sql) const;
  // The text with the address, where a driver echoes it, shown without its password.
  QString Scrub(QString text) const;
  void AttachQuery(TSQLQuery* query);
  void DetachQuery(TSQLQuery* query);

  QString FDatabaseName;
  QString FUserName;
  QString FPassword;
  QString FConnectionName;
  QString FBaseFolder;
  bool FReadOnly = true;
  int FTimeout = kDefaultTimeout;
  bool FStreamedConnected = false;
  std::vector<TSQLQuery*> FQueries;
};

}  // namespace lxr
