#include "platform/data/sql_address.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "platform/core/exceptions.h"

namespace lxr {

namespace {

// "scheme://" at the start of an address; no match for a file path.
QRegularExpressionMatch SchemeOf(const QString& address) {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
  return scheme.match(address);
}

bool IsSecretKey(QString key) {
  key = QUrl::fromPercentEncoding(key.trimmed().toUtf8()).toLower();
  return key.contains(QLatin1String("password")) || key == QLatin1String("pwd") ||
         key == QLatin1String("passwd") || key == QLatin1String("pass");
}

QString Decoded(const QString& text) {
  return QUrl::fromPercentEncoding(text.toUtf8());
}

// The pieces of a URL's text after "scheme://" as far as secrets go: the user information (up
// to the last '@': a password may hold any character, a host never holds '@'), and the query.
struct TUrlParts {
  QString user;          // before the first ':' of the user information
  QString password;      // after it, as written; null without one
  QString rest;          // from the last '@' on (host, path, query), or everything without '@'
  qsizetype query = -1;  // where the query's '?' is in `rest`
};

TUrlParts SplitUrl(const QString& afterScheme) {
  TUrlParts parts;
  const qsizetype at = afterScheme.lastIndexOf(QLatin1Char('@'));
  parts.rest = afterScheme;
  if (at >= 0) {
    const QString info = afterScheme.left(at);
    const qsizetype colon = info.indexOf(QLatin1Char(':'));
    parts.user = colon >= 0 ? info.left(colon) : info;
    if (colon >= 0) parts.password = info.mid(colon + 1);
    parts.rest = afterScheme.mid(at);
  }
  parts.query = parts.rest.indexOf(QLatin1Char('?'));
  return parts;
}

// The items of a query, split at '&' and ';'.
QStringList QueryItems(const QString& query) {
  static const QRegularExpression separator(QStringLiteral("[&;]"));
  return query.split(separator);
}

// A connection string's "KEY=value" pairs whose key names a password; each match spans the
// pair with the ';' before it. A value may be braced ({a;b}) or quoted.
const QRegularExpression& SecretPair() {
  static const QRegularExpression pair(
      QStringLiteral("(^|;)\\s*(pwd|password|passwd|pass|sslpassword)\\s*=\\s*"
                     "(\\{(?:[^}]|\\}\\})*\\}?|'(?:[^'\\\\]|\\\\.)*'?|[^;]*)"),
      QRegularExpression::CaseInsensitiveOption);
  return pair;
}

QString StripBraces(QString value) {
  value = value.trimmed();
  if (value.size() >= 2 && ((value.front() == QLatin1Char('{') && value.back() == QLatin1Char('}')) ||
                            (value.front() == QLatin1Char('\'') && value.back() == QLatin1Char('\''))))
    return value.mid(1, value.size() - 2);
  return value;
}

bool IsOdbc(const QString& scheme) {
  return scheme.compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0;
}

bool IsSqlite(const QString& scheme) {
  return scheme.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0 ||
         scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString RedactDatabaseAddress(const QString& address) {
  const QRegularExpressionMatch m = SchemeOf(address);
  if (!m.hasMatch() || IsSqlite(m.captured(1))) return address;
  const QString head = address.left(m.capturedLength());
  const QString after = address.mid(m.capturedLength());
  if (IsOdbc(m.captured(1))) {
    // The driver is given the decoded text, so a key may be written encoded.
    QString text = Decoded(after);
    if (!SecretPair().match(text).hasMatch()) return address;
    text.remove(SecretPair());
    if (text.startsWith(QLatin1Char(';'))) text.remove(0, 1);
    return head + text;
  }
  const TUrlParts parts = SplitUrl(after);
  QString rest = parts.rest;
  if (parts.query >= 0) {
    QStringList kept;
    const QStringList items = QueryItems(rest.mid(parts.query + 1));
    for (const QString& item : items)
      if (!IsSecretKey(item.section(QLatin1Char('='), 0, 0))) kept << item;
    if (kept.size() != items.size()) {
      rest.truncate(parts.query);
      if (!kept.isEmpty()) rest += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    }
  }
  // user:secret@host -> user@host
  return head + parts.user + rest;
}

QStringList DatabaseAddressSecrets(const QString& address) {
  QStringList secrets;
  auto add = [&](const QString& s) {
    if (!s.isEmpty() && !secrets.contains(s)) secrets << s;
  };
  const QRegularExpressionMatch m = SchemeOf(address);
  if (!m.hasMatch() || IsSqlite(m.captured(1))) return secrets;
  const QString after = address.mid(m.capturedLength());
  if (IsOdbc(m.captured(1))) {
    for (const QString& text : {after, Decoded(after)}) {
      QRegularExpressionMatchIterator it = SecretPair().globalMatch(text);
      while (it.hasNext()) {
        const QString value = it.next().captured(3);
        add(value.trimmed());
        add(StripBraces(value));
      }
    }
    return secrets;
  }
  const TUrlParts parts = SplitUrl(after);
  add(parts.password);
  add(Decoded(parts.password));
  if (parts.query >= 0)
    for (const QString& item : QueryItems(parts.rest.mid(parts.query + 1)))
      if (IsSecretKey(item.section(QLatin1Char('='), 0, 0))) {
        const QString value = item.section(QLatin1Char('='), 1);
        add(value);
        add(Decoded(value));
        add(Decoded(QString(value).replace(QLatin1Char('+'), QLatin1Char(' '))));
      }
  return secrets;
}

QString ScrubSecrets(QString text, const QString& address, const QStringList& secrets) {
  if (!address.isEmpty()) {
    const QString shown = RedactDatabaseAddress(address);
    if (shown != address) text.replace(address, shown);
  }
  // The longest first, so a secret holding a shorter one goes whole.
  QStringList ordered = secrets;
  std::sort(ordered.begin(), ordered.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& s : ordered)
    if (!s.isEmpty()) text.replace(s, QStringLiteral("***"));
  return text;
}

TDatabaseTarget ParseDatabaseAddress(const QString& address, const QString& baseFolder) {
  TDatabaseTarget t;
  const auto sqliteFile = [&](const QString& file) {
    t.driver = QStringLiteral("QSQLITE");
    t.database = file;
    if (!baseFolder.isEmpty() && !file.isEmpty() && file != QLatin1String(":memory:") &&
        QFileInfo(file).isRelative())
      t.database = QDir::cleanPath(QDir(baseFolder).filePath(file));
    return t;
  };
  const QRegularExpressionMatch m = SchemeOf(address);
  if (!m.hasMatch()) return sqliteFile(address);
  const QString s = m.captured(1).toLower();
  const QString rest = address.mid(m.capturedLength());
  if (IsSqlite(s)) return sqliteFile(rest);
  if (IsOdbc(s)) {
    t.driver = QStringLiteral("QODBC");
    t.database = Decoded(rest);
    return t;
  }
  if (s == QLatin1String("postgresql") || s == QLatin1String("postgres") ||
      s == QLatin1String("psql"))
    t.driver = QStringLiteral("QPSQL");
  else if (s == QLatin1String("mysql") || s == QLatin1String("mariadb"))
    t.driver = QStringLiteral("QMYSQL");
  else
    throw EDatabaseError(QStringLiteral("Unknown database kind '%1' in '%2'")
                             .arg(m.captured(1), RedactDatabaseAddress(address)));
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty())
    throw EDatabaseError(
        QStringLiteral("Invalid database address '%1'").arg(RedactDatabaseAddress(address)));
  t.host = url.host();
  t.port = url.port(-1);
  QString path = url.path(QUrl::FullyDecoded);
  if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  t.database = path;
  t.user = url.userName(QUrl::FullyDecoded);
  t.password = url.password(QUrl::FullyDecoded);
  const QUrlQuery query(url);
  if (t.user.isEmpty()) t.user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
  if (t.password.isEmpty())
    t.password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
  return t;
}

}  // namespace lxr
