#include "platform/data/sql_query.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>

#include <sqlite3.h>

#include "platform/core/date_parse.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace lxr {

// --- connection ------------------------------------------------------------------------------

LXR_IMPLEMENT_CLASS(TSQLConnection, TComponent)

void TSQLConnection::DeclareProperties(TPropertyTable& table) {
  using C = TSQLConnection;
  table.For<C>()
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

QString TSQLConnection::ConnectOptions(const QString& driver) const {
  QStringList options;
  const QString seconds = QString::number(FTimeout);
  if (driver == QLatin1String("QSQLITE")) {
    // How long to wait for another program's lock.
    options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(FTimeout) * 1000);
    if (FReadOnly) options << QStringLiteral("QSQLITE_OPEN_READONLY");
  } else if (driver == QLatin1String("QPSQL")) {
    // The server stops a statement after statement_timeout; the session's transactions are
    // read-only unless the connection writes (the driver turns ';' into blanks).
    options << QStringLiteral("connect_timeout=") + seconds;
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

namespace {

// The first word of a statement, past blanks and comments; empty when it starts otherwise.
QString LeadingKeyword(const QString& sql) {
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    if (sql[i].isSpace()) {
      ++i;
    } else if (sql[i] == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
    } else if (sql[i] == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else {
      break;
    }
  }
  qsizetype j = i;
  while (j < n && sql[j].isLetter()) ++j;
  return sql.mid(i, j - i).toUpper();
}

bool IsServerDriver(const QString& driver) {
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
      error = q.lastError().text();
      FActive = false;
    }
  }
  ~TReadOnlyScope() {
    if (FActive) QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
  }
  TReadOnlyScope(const TReadOnlyScope&) = delete;
  TReadOnlyScope& operator=(const TReadOnlyScope&) = delete;

 private:
  QSqlDatabase FDb;
  bool FActive;
};

}  // namespace

bool HoldsSeveralCommands(const QString& sql) {
  // Where the dialects read quotes and comments alike, a ';' inside them is text. Otherwise a
  // quote or comment could end elsewhere for the server than here: every ';' counts.
  // ("--" is a comment everywhere only when an ASCII blank follows it.)
  static const QRegularExpression unclear(QStringLiteral("[\\\\$#]|/\\*!|--(?![ \t\n\r\f\v])"));
  const bool plain = !unclear.match(sql).hasMatch();
  const qsizetype n = sql.size();
  bool ended = false;
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace() || c == QLatin1Char(';')) {
      ended = ended || c == QLatin1Char(';');
      ++i;
    } else if (plain && c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      // A comment ends at the first line break of any kind.
      while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r')) ++i;
    } else if (plain && c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (ended) {
      return true;
    } else if (plain &&
               (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))) {
      for (++i; i < n; ++i) {
        if (sql[i] != c) continue;
        if (i + 1 < n && sql[i + 1] == c) {
          ++i;
          continue;
        }
        break;
      }
      ++i;
    } else {
      ++i;
    }
  }
  return false;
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

TSQLConnection::Target TSQLConnection::ParseTarget() const {
  Target t;
  t.user = FUserName;
  t.password = FPassword;
  const auto sqliteFile = [&](const QString& file) {
    t.driver = QStringLiteral("QSQLITE");
    t.database = file;
    if (!FBaseFolder.isEmpty() && !file.isEmpty() && file != QLatin1String(":memory:") &&
        QFileInfo(file).isRelative())
      t.database = QDir::cleanPath(QDir(FBaseFolder).filePath(file));
    return t;
  };
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
  const QRegularExpressionMatch m = scheme.match(FDatabaseName);
  if (!m.hasMatch()) return sqliteFile(FDatabaseName);
  const QString s = m.captured(1).toLower();
  const QString rest = FDatabaseName.mid(m.capturedLength());
  if (s == QLatin1String("sqlite") || s == QLatin1String("file")) return sqliteFile(rest);
  if (s == QLatin1String("odbc")) {
    t.driver = QStringLiteral("QODBC");
    t.database = QUrl::fromPercentEncoding(rest.toUtf8());
    return t;
  }
  if (s == QLatin1String("postgresql") || s == QLatin1String("postgres") ||
      s == QLatin1String("psql"))
    t.driver = QStringLiteral("QPSQL");
  else if (s == QLatin1String("mysql") || s == QLatin1String("mariadb"))
    t.driver = QStringLiteral("QMYSQL");
  else
    throw EDatabaseError(QStringLiteral("Unknown database kind '%1' in '%2'")
                             .arg(m.captured(1), DisplayDatabaseName()));
  const QUrl url(FDatabaseName, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty())
    throw EDatabaseError(
        QStringLiteral("Invalid database address '%1'").arg(DisplayDatabaseName()));
  t.host = url.host();
  t.port = url.port(-1);
  QString path = url.path(QUrl::FullyDecoded);
  if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  t.database = path;
  if (!url.userName().isEmpty()) t.user = url.userName(QUrl::FullyDecoded);
  if (!url.password().isEmpty() && t.password.isEmpty())
    t.password = url.password(QUrl::FullyDecoded);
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
  // user:secret@host -> user@host
  static const QRegularExpression secret(
      QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^/@:]*):[^/@]*@"));
  QString s = FDatabaseName;
  s.replace(secret, QStringLiteral("\\1@"));
  return s;
}

QString TSQLConnection::Scrub(QString text) const {
  // Drivers may echo their connection options back in a message.
  if (!FPassword.isEmpty()) text.replace(FPassword, QStringLiteral("***"));
  if (FDatabaseName.contains(QLatin1String("://"))) {
    const QUrl url(FDatabaseName);
    const QString p = url.password(QUrl::FullyDecoded);
    if (!p.isEmpty()) {
      text.replace(p, QStringLiteral("***"));
      text.replace(url.password(QUrl::FullyEncoded), QStringLiteral("***"));
    }
  }
  return text;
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
  const Target t = ParseTarget();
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
    db.setConnectOptions(ConnectOptions(t.driver));
    if (!db.open()) {
      error = db.lastError().text();
    } else if (FReadOnly && t.driver == QLatin1String("QMYSQL")) {
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("SET SESSION TRANSACTION READ ONLY")))
        error = q.lastError().text();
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
    const TReadOnlyScope scope(db, FReadOnly, error);
    QSqlQuery q(db);
    if (error.isNull() && !q.exec(sql)) error = q.lastError().text();
  }
  if (!error.isNull()) throw EDatabaseError(Scrub(error));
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

// --- parameters ------------------------------------------------------------------------------

LXR_IMPLEMENT_CLASS(TParam, TCollectionItem)

void TParam::DeclareProperties(TPropertyTable& table) {
  using C = TParam;
  table.For<C>()
      .String("Name", &C::Name, &C::SetName)
      .Enum("DataType", &C::DataType, &C::SetDataType, ftUnknown)
      .VariantProp("Value", &C::Value, &C::SetValue);
}

TParam::TParam(TCollection* collection) : TCollectionItem(collection) {}

QString TParam::DisplayName() const {
  return FName.isEmpty() ? TCollectionItem::DisplayName() : FName;
}

void TParam::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TParam*>(source)) {
    FName = p->FName;
    FDataType = p->FDataType;
    FValue = p->FValue;
    return;
  }
  TCollectionItem::Assign(source);
}

LXR_IMPLEMENT_CLASS(TParams, TOwnedCollection)

TParam* TParams::FindParam(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    TParam* p = (*this)[i];
    if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p;
  }
  return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const {
  TParam* p = FindParam(name);
  if (!p)
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name), {.Field = name});
  return p;
}

namespace {
bool IsNameStart(QChar c) {
  return c.isLetter() || c == QLatin1Char('_');
}
bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Walks the statement, handing each parameter to `onParam` and every other run of text to
// `onText`. Quoted texts, quoted names and comments are passed over as text.
template <class OnText, class OnParam>
void ScanSql(const QString& sql, OnText onText, OnParam onParam) {
  const qsizetype n = sql.size();
  qsizetype i = 0, textStart = 0;
  auto flush = [&](qsizetype end) {
    if (end > textStart) onText(QStringView(sql).mid(textStart, end - textStart));
  };
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      ++i;
      while (i < n) {
        if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      ++i;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
      i += 2;  // a type cast, not a parameter
    } else if (c == QLatin1Char(':') && i + 1 < n && IsNameStart(sql[i + 1])) {
      flush(i);
      qsizetype j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      onParam(sql.mid(i + 1, j - i - 1));
      i = j;
      textStart = j;
    } else {
      ++i;
    }
  }
  flush(n);
}

QVariant ToQVariant(const Variant& v, TFieldType type) {
  if (v.IsNull() || v.IsEmpty()) {
    switch (type) {
      case ftInteger:
      case ftSmallint:
      case ftWord:
      case ftAutoInc:
        return QVariant(QMetaType(QMetaType::Int));
      case ftLargeint:
        return QVariant(QMetaType(QMetaType::LongLong));
      case ftFloat:
      case ftCurrency:
      case ftBCD:
        return QVariant(QMetaType(QMetaType::Double));
      case ftBlob:
      case ftGraphic:
        return QVariant(QMetaType(QMetaType::QByteArray));
      default:
        return QVariant(QMetaType(QMetaType::QString));
    }
  }
  if (IsBlobFieldType(type) && !IsTextBlobFieldType(type)) return QVariant(v.AsString().toLatin1());
  switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
      return QVariant(v.AsInteger());
    case varLongWord:
    case varInt64:
    case varUInt64:
      return QVariant(v.AsInt64());
    case varSingle:
    case varDouble:
      return QVariant(v.AsDouble());
    case varCurrency:
      return QVariant(v.AsDouble());
    case varBoolean:
      return QVariant(v.AsBoolean());
    case varDate: {
      const TDateTime d = v.AsDateTime();
      if (type == ftDate || (type != ftDateTime && TimeOf(d) == 0))
        return QVariant(QDateFromDateTime(d).toString(Qt::ISODate));
      if (type == ftTime)
        return QVariant(QTimeFromDateTime(d).toString(QStringLiteral("HH:mm:ss")));
      return QVariant(QDateTimeFromDateTime(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    default:
      return QVariant(v.AsString());
  }
}

Variant FromQVariant(const QVariant& q) {
  if (q.isNull()) return Variant::Null();
  switch (q.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
      return Variant(q.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return Variant::FromInt64(q.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return Variant(q.toDouble());
    case QMetaType::Bool:
      return Variant(q.toBool());
    case QMetaType::QDate:
      return Variant::FromDate(DateFromQDate(q.toDate()));
    case QMetaType::QTime:
      return Variant::FromDate(TimeFromQTime(q.toTime()));
    case QMetaType::QDateTime:
      return Variant::FromDate(DateTimeFromQDateTime(q.toDateTime()));
    case QMetaType::QByteArray:
      return TField::BytesValue(q.toByteArray());
    default:
      return Variant(q.toString());
  }
}

// The declared length of a text column; 0 when it has none. PostgreSQL reports the storage size
// of its fixed-size types (uuid, interval, ...) in the same place: only its character types
// carry a declared length.
int DeclaredLength(const QSqlField& f, const QString& driver) {
  constexpr int kPgChar = 1042, kPgVarchar = 1043;
  if (f.length() <= 0) return 0;
  if (driver == QLatin1String("QPSQL") && f.typeID() != kPgChar && f.typeID() != kPgVarchar)
    return 0;
  return f.length();
}

// The field type for the column type the driver reports.
TFieldType FieldTypeFromMeta(const QSqlField& f, const QString& driver, int& size) {
  size = 0;
  switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
      return ftInteger;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return ftInteger;  // widened to ftLargeint when a value needs it
    case QMetaType::Double:
    case QMetaType::Float:
      return ftFloat;
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QByteArray:
      return ftBlob;
    case QMetaType::QString:
      size = DeclaredLength(f, driver);
      return ftString;
    default:
      return ftUnknown;
  }
}

// The kinds of value an SQLite column without a declared type holds, which decide its type.
struct TValueKinds {
  bool anyInt = false, anyFloat = false, anyText = false, anyBytes = false;

  void Add(const QVariant& v) {
    switch (v.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        anyInt = true;
        break;
      case QMetaType::Double:
        anyFloat = true;
        break;
      case QMetaType::QByteArray:
        anyBytes = true;
        break;
      default:
        anyText = true;
    }
  }

  TFieldType Type() const {
    if (anyBytes) return ftBlob;
    if (anyText || (!anyInt && !anyFloat)) return ftString;
    return anyFloat ? ftFloat : ftInteger;
  }
};

// False for a 64-bit integer outside the 32-bit range: its column becomes ftLargeint.
bool FitsInInteger(const QVariant& q) {
  if (q.isNull()) return true;
  switch (q.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: {
      const qint64 i = q.toLongLong();
      return i >= INT32_MIN && i <= INT32_MAX;
    }
    default:
      return true;
  }
}

bool IsBlankText(const Variant& v) {
  return v.VarType() == varUString && v.AsString().trimmed().isEmpty();
}

// A value read from the database in the kind of `field`. An empty text in a date, time or
// number field holds no value: it reads as Null. Raises EDatabaseError naming the field for a
// value that does not fit.
Variant FieldValue(const TField& field, const Variant& value) {
  const TFieldType t = field.DataType();
  if ((IsDateFieldType(t) || IsNumericFieldType(t)) && IsBlankText(value)) return Variant::Null();
  return field.Coerce(value);
}

// What the driver read, as a Variant; raises EDatabaseError naming the field when the driver
// could not read what the server sent: a time with a zone, 'infinity', a year past 9999.
Variant DriverValue(const TField& column, const QVariant& raw) {
  try {
    return FromQVariant(raw);
  } catch (const EConvertError&) {
    const QString text = raw.toString();
    throw EDatabaseError(
        text.isEmpty()
            ? QStringLiteral("A value in field '%1' is not a date or time that can be read")
                  .arg(column.FieldName())
            : QStringLiteral("'%1' is not a valid date or time in field '%2'")
                  .arg(text, column.FieldName()),
        {.Field = column.FieldName()});
  }
}

// A date or time the database keeps as text, in the kind of `column`.
TDateTime StoredDate(const TField& column, QStringView text, TStoredDateReader& dates) {
  TDateTime d;
  if (!dates.Read(text, d))
    throw EDatabaseError(QStringLiteral("'%1' is not a valid date or time in field '%2'")
                             .arg(text.toString(), column.FieldName()),
                         {.Field = column.FieldName()});
  switch (column.DataType()) {
    case ftDate:
      return DateOf(d);
    case ftTime:
      return TimeOf(d);
    default:
      return d;
  }
}

// The value the driver read for a column, in the kind of the column's own field (FieldValue).
Variant ColumnValue(const TField& column, const QVariant& raw, TStoredDateReader& dates) {
  const Variant value = DriverValue(column, raw);
  if (IsDateFieldType(column.DataType()) && value.VarType() == varUString && !IsBlankText(value))
    return Variant::FromDate(StoredDate(column, value.AsString(), dates));
  return FieldValue(column, value);
}

// Whether a field of this type keeps a text value as it is.
bool KeepsText(TFieldType t) {
  return !IsNumericFieldType(t) && !IsDateFieldType(t) && t != ftBoolean;
}

// Whether every byte is an ASCII character: such UTF-8 is Latin-1 as it is.
bool IsAscii(const char* bytes, int size) {
  unsigned char any = 0;
  for (int i = 0; i < size; ++i) any |= static_cast<unsigned char>(bytes[i]);
  return any < 0x80;
}

// A value of an SQLite result as the statement holds it, texts and bytes as views into it.
// SQLite mostly keeps UTF-8: a text of ASCII characters is taken as it is, which spares SQLite
// a conversion and a copy of each; any other text comes in UTF-16, as Qt's driver reads it.
struct TSqliteValue {
  int type = SQLITE_NULL;
  qint64 integer = 0;
  double real = 0;
  bool isAscii = false;
  QLatin1StringView ascii;  // isAscii
  QStringView text;         // !isAscii
  const char* bytes = nullptr;
  int size = 0;

  TSqliteValue(sqlite3_stmt* statement, int column) : type(sqlite3_column_type(statement, column)) {
    switch (type) {
      case SQLITE_INTEGER:
        integer = sqlite3_column_int64(statement, column);
        break;
      case SQLITE_FLOAT:
        real = sqlite3_column_double(statement, column);
        break;
      case SQLITE_BLOB:
        bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        size = sqlite3_column_bytes(statement, column);
        break;
      case SQLITE_NULL:
        break;
      default: {
        // The text first, then its length, as SQLite asks.
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int length = sqlite3_column_bytes(statement, column);
        if (IsAscii(utf8, length)) {
          isAscii = true;
          ascii = QLatin1StringView(utf8, length);
          break;
        }
        const auto* chars = static_cast<const QChar*>(sqlite3_column_text16(statement, column));
        text = QStringView(chars, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
        break;
      }
    }
  }

  // The text in UTF-16; valid while the value is.
  QStringView Utf16() const {
    if (!isAscii) return text;
    if (ascii.size() <= qsizetype(std::size(FShort))) {
      for (qsizetype i = 0; i < ascii.size(); ++i) FShort[i] = char16_t(uchar(ascii.data()[i]));
      return QStringView(FShort, ascii.size());
    }
    FLong = QString(ascii);
    return FLong;
  }

  // The QVariant Qt's SQLite driver makes of it (with doubles read as doubles).
  QVariant ToQVariant() const {
    switch (type) {
      case SQLITE_INTEGER:
        return QVariant(qlonglong(integer));
      case SQLITE_FLOAT:
        return QVariant(real);
      case SQLITE_BLOB:
        return QVariant(QByteArray(bytes, size));
      case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
      default:
        return QVariant(Utf16().toString());
    }
  }

 private:
  // Room for an ASCII text widened to UTF-16: most (dates, codes) fit the short one.
  mutable char16_t FShort[64];
  mutable QString FLong;
};

// Reads the values of one column into the record cache as they come, each in the kind of the
// column's field (ColumnValue), and settles the column's type once all are in: an integer column
// needing 64 bits becomes ftLargeint, a column typed by its values gets that type.
class TColumnReader {
 public:
  TColumnReader(const QString& name, TFieldType type, bool byValues) : FByValues(byValues) {
    FField.SetFieldName(name);
    FField.SetDataType(type);
    FWide.SetFieldName(name);
    FWide.SetDataType(ftLargeint);
  }

  // A value straight from SQLite: texts, whole numbers and floats of their own columns go into
  // the cache without a QVariant; the rest as the Qt driver would have handed them over.
  void Read(TRowCache& rows, int row, int col, const TSqliteValue& raw,
            TStoredDateReader& dates) {
    if (raw.type == SQLITE_NULL) return;
    if (!FByValues) {
      const TFieldType t = FField.DataType();
      if (raw.type == SQLITE_TEXT && KeepsText(t)) {
        if (raw.isAscii)
          rows.SetText(row, col, raw.ascii);
        else
          rows.SetText(row, col, raw.text);
        return;
      }
      if (raw.type == SQLITE_TEXT && IsDateFieldType(t)) {
        const QStringView text = raw.Utf16();
        if (!text.trimmed().isEmpty()) rows.SetDate(row, col, StoredDate(FField, text, dates));
        return;
      }
      if (raw.type == SQLITE_INTEGER && t == ftInteger && raw.integer >= INT32_MIN &&
          raw.integer <= INT32_MAX) {
        rows.SetInteger(row, col, qint32(raw.integer));
        return;
      }
      if (raw.type == SQLITE_FLOAT && t == ftFloat) {
        rows.SetDouble(row, col, raw.real);
        return;
      }
    }
    Read(rows, row, col, raw.ToQVariant(), dates);
  }

  void Read(TRowCache& rows, int row, int col, const QVariant& raw, TStoredDateReader& dates) {
    if (raw.isNull()) return;
    if (FByValues) {
      FKinds.Add(raw);
      if (!FitsInInteger(raw)) FNeeds64 = true;
      rows.SetValue(row, col, DriverValue(FField, raw));
      return;
    }
    const TFieldType t = FField.DataType();
    if (raw.metaType().id() == QMetaType::QString) {
      // Texts go straight into the cache, and dates kept as text straight from their text.
      const QString& text = *static_cast<const QString*>(raw.constData());
      if (KeepsText(t)) {
        rows.SetText(row, col, text);
        return;
      }
      if (IsDateFieldType(t)) {
        if (!QStringView(text).trimmed().isEmpty())
          rows.SetDate(row, col, StoredDate(FField, text, dates));
        return;
      }
    }
    if (t != ftInteger) {
      rows.SetValue(row, col, ColumnValue(FField, raw, dates));
      return;
    }
    // Values past 32 bits are kept as they are until the column's type is settled.
    const Variant value = FieldValue(FWide, DriverValue(FField, raw));
    if (value.IsNull()) return;
    const qint64 i = value.AsInt64();
    if (i >= INT32_MIN && i <= INT32_MAX) {
      rows.SetValue(row, col, Variant(int(i)));
      return;
    }
    if (!FitsInInteger(raw))
      FNeeds64 = true;
    else if (!FTooWide)
      FTooWide = DriverValue(FField, raw);
    rows.SetValue(row, col, value);
  }

  // The column's type now that every value is in. Raises EDatabaseError naming the field for a
  // value that does not fit it.
  TFieldType Finish(TRowCache& rows, int col) {
    if (FByValues) {
      TFieldType t = FKinds.Type();
      if (t == ftInteger && FNeeds64) t = ftLargeint;
      FField.SetDataType(t);
      rows.ConvertColumn(col, [this](const Variant& v) { return FieldValue(FField, v); });
    } else if (FField.DataType() == ftInteger) {
      if (FNeeds64) {
        FField.SetDataType(ftLargeint);
        rows.ConvertColumn(col, [this](const Variant& v) { return FField.Coerce(v); });
      } else if (FTooWide) {
        FField.Coerce(*FTooWide);
      }
    }
    return FField.DataType();
  }

 private:
  TField FField{nullptr};
  // The column as ftLargeint, converting integers while the type is open.
  TField FWide{nullptr};
  bool FByValues;
  TValueKinds FKinds;
  bool FNeeds64 = false;
  // The first value past 32 bits that did not come as a 64-bit integer (a text, a float): an
  // error unless the column becomes ftLargeint.
  std::optional<Variant> FTooWide;
};

QString QuoteIdent(const QString& name) {
  QString s = name;
  s.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

// Prepares a statement and binds the parameters to its placeholders in order; false with the
// driver's message in `error` when the statement cannot be prepared.
bool PrepareStatement(QSqlQuery& q, const QString& sql, const QStringList& order,
                      const TParams& params, QString& error) {
  if (!q.prepare(sql)) {
    error = q.lastError().text();
    return false;
  }
  for (int i = 0; i < order.size(); ++i) {
    TParam* p = params.ParamByName(order[i]);
    q.bindValue(i, ToQVariant(p->Value(), p->DataType()));
  }
  return true;
}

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
        error = QString::fromUtf16(static_cast<const char16_t*>(
                    sqlite3_errmsg16(sqlite3_db_handle(statement)))) +
                QStringLiteral(" Unable to fetch row");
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
}  // namespace

QStringList ParamNamesOf(const QString& sql) {
  QStringList names;
  ScanSql(
      sql, [](QStringView) {},
      [&](const QString& name) {
        for (const QString& n : names)
          if (n.compare(name, Qt::CaseInsensitive) == 0) return;
        names << name;
      });
  return names;
}

QString PositionalSql(const QString& sql, QStringList& order) {
  QString out;
  order.clear();
  ScanSql(
      sql, [&](QStringView text) { out += text; },
      [&](const QString& name) {
        out += QLatin1Char('?');
        order << name;
      });
  return out;
}

TFieldType FieldTypeFromDeclaredType(const QString& declared, int& size) {
  size = 0;
  static const QRegularExpression re(QStringLiteral(
      "^\\s*([A-Za-z_][A-Za-z0-9_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
  const QRegularExpressionMatch m = re.match(declared);
  if (!m.hasMatch()) return ftUnknown;
  const QString t = m.captured(1).toUpper().simplified();
  const int n = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* s : names)
      if (t == QLatin1String(s)) return true;
    return false;
  };
  if (is({"INTEGER", "INT", "SMALLINT", "TINYINT", "MEDIUMINT", "BIGINT", "INT2", "INT4", "INT8",
          "UNSIGNED BIG INT"}))
    return ftInteger;
  if (is({"REAL", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "NUMERIC"})) return ftFloat;
  if (is({"DECIMAL", "MONEY"})) return ftCurrency;
  if (is({"TEXT", "CLOB"})) return ftString;
  if (is({"VARCHAR", "CHAR", "CHARACTER", "NVARCHAR", "NCHAR", "VARYING CHARACTER",
          "CHARACTER VARYING", "NATIVE CHARACTER", "STRING"})) {
    size = n;
    return ftString;
  }
  if (is({"DATE"})) return ftDate;
  if (is({"TIME"})) return ftTime;
  if (is({"DATETIME", "TIMESTAMP"})) return ftDateTime;
  if (is({"BOOLEAN", "BOOL"})) return ftBoolean;
  if (is({"BLOB", "BYTEA", "BINARY", "VARBINARY"})) return ftBlob;
  return ftUnknown;
}

// --- query -----------------------------------------------------------------------------------

LXR_IMPLEMENT_CLASS(TSQLQuery, TDataSet)

void TSQLQuery::DeclareProperties(TPropertyTable& table) {
  using C = TSQLQuery;
  table.For<C>()
      .Component<TSQLConnection>("Connection", &C::Connection, &C::SetConnection)
      .Object<TStrings>("SQL", &C::SQL, &C::SetSQL)
      .Object<TParams>("Params", &C::Params, &C::SetParams);
}

TSQLQuery::TSQLQuery(TComponent* owner)
    : TDataSet(owner),
      FSQL(std::make_unique<TStringList>()),
      FParams(std::make_unique<TParams>(this)) {
  FSQL->OnChange = [this](TObject*) { SQLChanged(); };
}

TSQLQuery::~TSQLQuery() {
  Destroying();
  FSQL->OnChange = nullptr;
  SetConnection(nullptr);
}

void TSQLQuery::SetConnection(TSQLConnection* value) {
  if (value == FConnection) return;
  if (Active() && !IsDestroying()) Close();
  if (FConnection) {
    FConnection->DetachQuery(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = value;
  if (FConnection) {
    FConnection->AttachQuery(this);
    FConnection->FreeNotification(this);
  }
}

void TSQLQuery::SetSQL(const TStrings* value) {
  FSQL->Assign(value);
}

void TSQLQuery::SetParams(const TParams* value) {
  FParams->Assign(value);
}

void TSQLQuery::SQLChanged() {
  if (Active()) Close();
  // Rebuild the list from the text, keeping the values of parameters that stay.
  const QStringList names = ParamNamesOf(FSQL->Text());
  TParams fresh(this);
  for (const QString& n : names) {
    TParam* p = fresh.Add();
    if (TParam* old = FParams->FindParam(n)) p->Assign(old);
    p->SetName(n);
  }
  FParams->Assign(&fresh);
}

void TSQLQuery::CheckConnection() const {
  if (!FConnection)
    throw EDatabaseError(
        QStringLiteral("%1: Missing connection").arg(Name().isEmpty() ? ClassName() : Name()));
}

void TSQLQuery::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation == opRemove && component == FConnection) {
    if (component->IsDestroying()) {
      // The connection closes its queries as it goes; only the reference is left to clear.
      FConnection = nullptr;
    } else {
      // It only leaves the owner the two share: the link holds, on both ends, until one goes.
      FConnection->FreeNotification(this);
    }
  }
}

int TSQLQuery::ExecSQL() {
  CheckConnection();
  FConnection->Open();
  QStringList order;
  const QString sql = PositionalSql(FSQL->Text(), order);
  if (sql.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("SQL statement is empty"));
  FConnection->CheckStatement(sql);
  QString error;
  int affected = -1;
  {
    const QSqlDatabase db = QSqlDatabase::database(FConnection->ConnectionName(), false);
    const TReadOnlyScope scope(db, FConnection->ReadOnly(), error);
    QSqlQuery q(db);
    if (error.isNull() && PrepareStatement(q, sql, order, *FParams, error)) {
      if (!q.exec())
        error = q.lastError().text();
      else
        affected = q.numRowsAffected();
    }
  }
  if (!error.isNull()) throw EDatabaseError(FConnection->Scrub(error));
  FRowsAffected = affected;
  return affected;
}

void TSQLQuery::InternalOpen() {
  CheckConnection();
  FConnection->Open();
  QStringList order;
  const QString sql = PositionalSql(FSQL->Text(), order);
  if (sql.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("SQL statement is empty"));
  for (const QString& n : order) FParams->ParamByName(n);
  FConnection->CheckStatement(sql);

  QString error;
  QSqlRecord record;
  std::vector<std::unique_ptr<TColumnReader>> readers;
  std::vector<int> sizes;
  {
    QSqlDatabase db = QSqlDatabase::database(FConnection->ConnectionName(), false);
    const TReadOnlyScope scope(db, FConnection->ReadOnly(), error);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (error.isNull() && PrepareStatement(q, sql, order, *FParams, error)) {
      if (!q.exec()) {
        error = q.lastError().text();
      } else if (!q.isSelect()) {
        error = QStringLiteral("The statement returns no result set");
      } else {
        record = q.record();
        const int columns = record.count();
        // Field types: the declared type when known. A server states every column's type
        // itself, expressions included; SQLite has none for an expression, which is then judged
        // by its values.
        const QString driver = db.driverName();
        const bool sqlite = driver == QLatin1String("QSQLITE");
        const std::vector<QString> declared =
            sqlite ? DeclaredTypes(db, record) : std::vector<QString>(size_t(columns));
        sizes.resize(size_t(columns));
        for (int c = 0; c < columns; ++c) {
          int& size = sizes[size_t(c)];
          TFieldType t = FieldTypeFromDeclaredType(declared[size_t(c)], size);
          const bool byValues = t == ftUnknown && sqlite && declared[size_t(c)].isEmpty();
          if (t == ftUnknown && !byValues) t = FieldTypeFromMeta(record.field(c), driver, size);
          if (t == ftUnknown && !byValues) t = ftString;
          readers.push_back(std::make_unique<TColumnReader>(record.fieldName(c), t, byValues));
          FRows.InsertColumn(c);
        }
        // Each value is read once, straight into the record cache; from SQLite without the
        // driver's QVariant of every value.
        TStoredDateReader dates(FormatSettings());
        if (sqlite3_stmt* statement = sqlite ? SqliteStatement(q) : nullptr) {
          ReadSqliteRows(statement, FRows, readers, dates, error);
        } else {
          while (q.next()) {
            const int row = FRows.AppendRow();
            for (int c = 0; c < columns; ++c)
              readers[size_t(c)]->Read(FRows, row, c, q.value(c), dates);
          }
          if (q.lastError().isValid()) error = q.lastError().text();
        }
      }
    }
  }
  if (!error.isNull()) throw EDatabaseError(FConnection->Scrub(error));

  const int columns = record.count();
  std::vector<TFieldType> types(static_cast<size_t>(columns));
  std::vector<int> longest(static_cast<size_t>(columns), 0);
  for (int c = 0; c < columns; ++c) {
    types[size_t(c)] = readers[size_t(c)]->Finish(FRows, c);
    if (types[size_t(c)] != ftString) continue;
    longest[size_t(c)] = std::max(1, FRows.MaxTextLength(c));
    // TEXT without a size: as wide as the longest value.
    if (sizes[size_t(c)] == 0) sizes[size_t(c)] = longest[size_t(c)];
  }

  // Fields defined beforehand bind by name; otherwise every column gets a field.
  bool hasPersistent = false;
  for (TField* f : FieldList())
    if (!f->IsDefaultField()) hasPersistent = true;
  if (hasPersistent) {
    for (TField* f : FieldList()) {
      const int c = record.indexOf(f->FieldName());
      if (c < 0 && f->FieldKind() == fkData)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found")
                                 .arg(Name().isEmpty() ? ClassName() : Name(), f->FieldName()),
                             {.Object = Name(), .Field = f->FieldName()});
      SetFieldNo(f, c + 1);
      // A field defined beforehand keeps its own type: the column's values are converted.
      if (c >= 0 && f->DataType() != types[size_t(c)])
        FRows.ConvertColumn(c, [f](const Variant& v) { return FieldValue(*f, v); });
    }
  } else {
    for (int c = 0; c < columns; ++c) {
      TField* f =
          CreateDefaultField(record.fieldName(c), types[size_t(c)], sizes[size_t(c)], c + 1);
      // A text column shows as wide as its longest value or its name, whichever is wider, and
      // no wider than its declared size: short names in a VARCHAR(40) take no 40 characters.
      if (types[size_t(c)] == ftString)
        f->SetDisplayWidth(std::clamp(std::max(longest[size_t(c)], int(f->FieldName().size())),
                                      1, std::max(sizes[size_t(c)], 1)));
    }
  }
  FRows.Squeeze();
}

}  // namespace lxr
