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
  if (value.size() >= 2 &&
      ((value.front() == QLatin1Char('{') && value.back() == QLatin1Char('}')) ||
       (value.front() == QLatin1Char('\'') && value.back() == QLatin1Char('\''))))
    return value.mid(1, value.size() - 2);
  return value;
}

bool IsOdbc(const QString& scheme) {
  return scheme.compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0;
}

// The keywords of PostgreSQL's client library a keyword address may hold: what names the
// server, the database and the user, and the settings of its encryption. The timeouts and the
// server options are the connection's own (Timeout, ReadOnly); a service file or a password file
// named in a template is not read.
struct TKeyword {
  const char* Name;
  bool PassedOn;  // given to the driver among its options; the others are fields of the target
};
constexpr TKeyword kPgKeywords[] = {
    {"host", false},
    {"hostaddr", false},
    {"port", false},
    {"dbname", false},
    {"user", false},
    {"password", false},
    {"sslmode", true},
    {"sslrootcert", true},
    {"sslcert", true},
    {"sslkey", true},
    {"sslpassword", true},
    {"sslcrl", true},
    {"sslcrldir", true},
    {"sslsni", true},
    {"channel_binding", true},
    {"gssencmode", true},
    {"application_name", true},
    {"target_session_attrs", true},
    {"require_auth", true},
};

const TKeyword* PgKeyword(const QString& key) {
  for (const TKeyword& k : kPgKeywords)
    if (key.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

bool IsPgSecretKeyword(const QString& key) {
  return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
         key.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0;
}

// One "key = value" pair of a keyword address: where it stands and what it says.
struct TKeywordPair {
  QString key, value;
  qsizetype start = 0, end = 0;
};

// Reads the client library's keyword form: "key = value" pairs apart by blanks, a value quoted
// with '...' (\' and \\ escaped inside) when it holds blanks. False when the text is not of that
// form.
bool ReadKeywordPairs(const QString& text, std::vector<TKeywordPair>& pairs) {
  pairs.clear();
  const qsizetype n = text.size();
  qsizetype i = 0;
  const auto skipBlanks = [&] {
    while (i < n && text[i].isSpace()) ++i;
  };
  for (;;) {
    skipBlanks();
    if (i == n) return !pairs.empty();
    TKeywordPair pair;
    pair.start = i;
    while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_')) &&
           text[i].unicode() < 128)
      pair.key += text[i++];
    if (pair.key.isEmpty() || pair.key[0].isDigit()) return false;
    skipBlanks();
    if (i == n || text[i] != QLatin1Char('=')) return false;
    ++i;
    skipBlanks();
    if (i < n && text[i] == QLatin1Char('\'')) {
      ++i;
      bool closed = false;
      while (i < n) {
        const QChar c = text[i++];
        if (c == QLatin1Char('\\') && i < n) {
          pair.value += text[i++];
        } else if (c == QLatin1Char('\'')) {
          closed = true;
          break;
        } else {
          pair.value += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < n && !text[i].isSpace()) {
        if (text[i] == QLatin1Char('\\') && i + 1 < n) ++i;
        pair.value += text[i++];
      }
    }
    pair.end = i;
    pairs.push_back(std::move(pair));
  }
}

// Whether the address is written in the client library's keyword form ("host=db dbname=sales"):
// it starts with a keyword of that library and '='. A file whose name starts so is written as
// "./name" or "sqlite://name".
bool IsKeywordAddress(const QString& address) {
  static const QRegularExpression start(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*="));
  const QRegularExpressionMatch m = start.match(address);
  return m.hasMatch() && PgKeyword(m.captured(1));
}

// Where a secret keyword stands in a keyword address that cannot be read as pairs: everything
// from there on is left out of what is shown.
const QRegularExpression& SecretKeyword() {
  static const QRegularExpression key(QStringLiteral("(^|\\s)(ssl)?password\\s*="),
                                      QRegularExpression::CaseInsensitiveOption);
  return key;
}

QString RedactKeywordAddress(const QString& address) {
  std::vector<TKeywordPair> pairs;
  if (!ReadKeywordPairs(address, pairs)) {
    const QRegularExpressionMatch m = SecretKeyword().match(address);
    return m.hasMatch() ? address.left(m.capturedStart()).trimmed() : address;
  }
  // Each secret pair goes with the blanks before it; the other values stay as written.
  QString shown = address;
  bool any = false;
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
    if (IsPgSecretKeyword(it->key)) {
      qsizetype from = it->start;
      while (from > 0 && shown[from - 1].isSpace()) --from;
      shown.remove(from, it->end - from);
      any = true;
    }
  return any ? shown.trimmed() : address;
}

// The value as the client library reads it from its options: quoted, with ' and \ escaped.
QString QuotedKeywordValue(QString value) {
  value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + value + QLatin1Char('\'');
}

bool IsSqlite(const QString& scheme) {
  return scheme.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0 ||
         scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString RedactDatabaseAddress(const QString& address) {
  const QRegularExpressionMatch m = SchemeOf(address);
  if (!m.hasMatch() && IsKeywordAddress(address)) return RedactKeywordAddress(address);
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
  if (!m.hasMatch() && IsKeywordAddress(address)) {
    std::vector<TKeywordPair> pairs;
    if (ReadKeywordPairs(address, pairs)) {
      for (const TKeywordPair& pair : pairs)
        if (IsPgSecretKeyword(pair.key)) {
          add(pair.value);
          add(address.mid(pair.start, pair.end - pair.start)
                  .section(QLatin1Char('='), 1)
                  .trimmed());
        }
    } else if (const QRegularExpressionMatch key = SecretKeyword().match(address); key.hasMatch()) {
      add(address.mid(key.capturedEnd()).trimmed());
    }
    return secrets;
  }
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

QString ScrubSecrets(QString text, const QString& address) {
  if (!address.isEmpty()) {
    const QString shown = RedactDatabaseAddress(address);
    if (shown != address) text.replace(address, shown);
  }
  // A password pair the driver echoes from its options, however it quotes the value.
  static const QRegularExpression pair(
      QStringLiteral("\\b(pwd|password|passwd|sslpassword)(\\s*=\\s*)"
                     "(\\{(?:[^}]|\\}\\})*\\}?|'(?:[^'\\\\]|\\\\.)*'?|[^\\s;&]*)"),
      QRegularExpression::CaseInsensitiveOption);
  text.replace(pair, QStringLiteral("\\1\\2***"));
  return text;
}

namespace {

TDatabaseTarget ParseKeywordAddress(const QString& address) {
  const QString shown = RedactDatabaseAddress(address);
  std::vector<TKeywordPair> pairs;
  if (!ReadKeywordPairs(address, pairs))
    throw EDatabaseError(
        QStringLiteral("The PostgreSQL connection '%1' cannot be read: each keyword needs "
                       "'=' and a value, and a quoted value its closing quote")
            .arg(shown));
  TDatabaseTarget t;
  t.driver = QStringLiteral("QPSQL");
  for (const TKeywordPair& pair : pairs) {
    const TKeyword* keyword = PgKeyword(pair.key);
    if (!keyword)
      throw EDatabaseError(
          QStringLiteral("The PostgreSQL connection '%1' holds the keyword '%2', which is not "
                         "read (the timeouts come from the connection's Timeout)")
              .arg(shown, pair.key));
    const QString key = pair.key.toLower();
    if (keyword->PassedOn) {
      // The driver turns every ';' of its options into a blank.
      if (pair.value.contains(QLatin1Char(';')))
        throw EDatabaseError(
            QStringLiteral("The value of '%1' in the PostgreSQL connection '%2' holds a ';'")
                .arg(pair.key, shown));
      t.options << key + QLatin1Char('=') + QuotedKeywordValue(pair.value);
    } else if (key == QLatin1String("host") || key == QLatin1String("hostaddr")) {
      t.host = pair.value;
    } else if (key == QLatin1String("port")) {
      bool ok = false;
      t.port = pair.value.toInt(&ok);
      if (!ok || t.port < 1 || t.port > 65535)
        throw EDatabaseError(
            QStringLiteral("The port '%1' of the PostgreSQL connection '%2' is no port number")
                .arg(pair.value, shown));
    } else if (key == QLatin1String("dbname")) {
      t.database = pair.value;
    } else if (key == QLatin1String("user")) {
      t.user = pair.value;
    } else {
      t.password = pair.value;
    }
  }
  return t;
}

}  // namespace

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
  if (!m.hasMatch() && IsKeywordAddress(address)) return ParseKeywordAddress(address);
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
