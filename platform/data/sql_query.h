#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/core/collection.h"
#include "platform/core/export_macro.h"
#include "platform/core/strings.h"
#include "platform/data/dataset.h"

class QVariant;

namespace lxr {

class TSQLQuery;

// A database connection over Qt SQL. DatabaseName is an SQLite file path, or a URL naming
// another driver: "postgresql://user@host:5432/db", "mysql://user@host/db", "odbc://DSN"
// ("sqlite://path" is also accepted). The password is set by code only: it is never streamed,
// logged or put into an error text, and a password written into DatabaseName is streamed
// without it (a server's password comes from the driver's own sources then: PGPASSWORD,
// ~/.pgpass). A relative SQLite file name is read against BaseFolder when one is set.
//
// A report only reads its data, so a connection is read-only unless ReadOnly is turned off: an
// SQLite file opens read-only (and VACUUM, which writes a new file, is refused), a server
// session runs every statement in a read-only transaction that is rolled back afterwards, and a
// statement holds one command only. Timeout bounds the time a server takes to connect and to
// run one statement.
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
  // Seconds a server may take to connect, and to run one statement (SQLite: to wait for a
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
  struct Target {
    QString driver, host, database, user, password;
    int port = -1;
  };
  Target ParseTarget() const;
  // The driver's connection options for ReadOnly and Timeout.
  QString ConnectOptions(const QString& driver) const;
  // Raises EDatabaseError when a read-only connection must not run the statement.
  void CheckStatement(const QString& sql) const;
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

// A statement parameter: a name and a value. The value is always bound, never written into
// the statement text.
class LXR_EXPORT TParam : public TCollectionItem {
  LXR_OBJECT(TParam, TCollectionItem)
 public:
  explicit TParam(TCollection* collection);

  static void DeclareProperties(TPropertyTable& table);

  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType value) { FDataType = value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& value) { FValue = value; }
  bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
  void Clear() { FValue = Variant::Null(); }

  void SetAsString(const QString& v) { SetTyped(Variant(v), ftString); }
  void SetAsInteger(int v) { SetTyped(Variant(v), ftInteger); }
  void SetAsFloat(double v) { SetTyped(Variant(v), ftFloat); }
  void SetAsCurrency(Currency v) { SetTyped(Variant(v), ftCurrency); }
  void SetAsDate(TDateTime v) { SetTyped(Variant::FromDate(v), ftDate); }
  void SetAsDateTime(TDateTime v) { SetTyped(Variant::FromDate(v), ftDateTime); }
  void SetAsBoolean(bool v) { SetTyped(Variant(v), ftBoolean); }
  void SetAsBlob(const QByteArray& v) { SetTyped(TField::BytesValue(v), ftBlob); }

  QString DisplayName() const override;
  void Assign(const TPersistent* source) override;

 private:
  void SetTyped(const Variant& v, TFieldType t) {
    FValue = v;
    FDataType = t;
  }
  QString FName;
  TFieldType FDataType = ftUnknown;
  Variant FValue = Variant::Null();
};

class LXR_EXPORT TParams : public TTypedCollection<TParam> {
  LXR_OBJECT(TParams, TOwnedCollection)
 public:
  explicit TParams(TPersistent* owner) : TTypedCollection(owner, TParam::StaticClass()) {}
  // Without regard to case; null when there is none.
  TParam* FindParam(const QString& name) const;
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam* ParamByName(const QString& name) const;
};

// The parameter names of a statement (":name", outside quotes and comments), each once, in
// order of first use; and the statement with every parameter replaced by "?" together with the
// name of each placeholder in order.
LXR_EXPORT QStringList ParamNamesOf(const QString& sql);
LXR_EXPORT QString PositionalSql(const QString& sql, QStringList& order);

// Whether a statement holds more than one command (a ';' with more after it). Quotes and
// comments are passed over only where every dialect reads them alike; where the text could be
// read otherwise (a backslash, a '$', a '#'), any ';' before the end counts.
LXR_EXPORT bool HoldsSeveralCommands(const QString& sql);

// The field type and size for a column's declared type text ("VARCHAR(40)", "DECIMAL(10,2)",
// "DATETIME"); ftUnknown when the text names no known type. TEXT without a size gives
// ftString with size 0 (the query then takes the longest value).
LXR_EXPORT TFieldType FieldTypeFromDeclaredType(const QString& declared, int& size);

// An SQL statement run over a TSQLConnection. Open runs it and reads every row once into a
// scrollable cache; ExecSQL runs a statement without a result. Params are refreshed from the
// SQL text whenever it changes (values of parameters that stay are kept).
class LXR_EXPORT TSQLQuery : public TDataSet {
  LXR_OBJECT(TSQLQuery, TDataSet)
 public:
  explicit TSQLQuery(TComponent* owner);
  ~TSQLQuery() override;

  static void DeclareProperties(TPropertyTable& table);

  TSQLConnection* Connection() const { return FConnection; }
  void SetConnection(TSQLConnection* value);
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(const TStrings* value);
  TParams* Params() const { return FParams.get(); }
  void SetParams(const TParams* value);
  TParam* ParamByName(const QString& name) const { return FParams->ParamByName(name); }
  int ParamCount() const { return FParams->Count(); }

  // Runs the statement; returns the number of rows affected.
  int ExecSQL();
  int RowsAffected() const { return FRowsAffected; }

 protected:
  // A query stored open opens when read only on a connection that is open by then: one stored
  // without a connection, or with a template's (which never opens while it is read), stays
  // closed, and the program opens it once it has bound and checked it.
  bool CanOpenWhenLoaded() const override { return FConnection && FConnection->Connected(); }
  void InternalOpen() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void SQLChanged();
  void CheckConnection() const;

  TSQLConnection* FConnection = nullptr;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParams> FParams;
  int FRowsAffected = -1;
};

}  // namespace lxr
