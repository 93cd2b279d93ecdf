/*
 * Scans SQL text by hand for the query layer. It finds where a statement starts, tells whether
 * text holds no statement or several commands, turns :name parameters into positional ?
 * placeholders with their names in order, and maps a declared column type to a field type and
 * size. ScanSql, which both parameter functions share, passes over quotes, comments and :: casts,
 * so a colon inside them is not read as a parameter.
 */
#include "platform/data/sql_scan.h"

#include <QRegularExpression>

namespace lxr {

namespace {

// Where a statement's text starts, past blanks and comments; the text's size when none follows.
qsizetype StatementStart(const QString& sql) {
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    if (sql[i].isSpace()) {
      ++i;
    } else if (sql[i] == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
    } else if (sql[i] == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      // An unclosed block comment runs to the end of the text, so text that is only an open
      // comment has no statement start.
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

QString LeadingKeyword(const QString& sql) {
  const qsizetype n = sql.size();
  // E.g. "  -- note\n select 1" gives "SELECT": blanks and the comment are skipped, then the run
  // of letters is taken and upper-cased; a non-letter there gives an empty result.
  const qsizetype i = StatementStart(sql);
  qsizetype j = i;
  while (j < n && sql[j].isLetter()) ++j;
  return sql.mid(i, j - i).toUpper();
}

bool HoldsNoStatement(const QString& sql) {
  return StatementStart(sql) >= sql.size();
}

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
      // A ';' only marks an end. The text counts as several commands only when some other
      // character follows it, so a trailing ';', or one followed by blanks or comments, still
      // counts as one command.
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
        // A doubled quote is an escaped quote inside the text, so the scan moves on past both.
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
      // The text before the colon is handed on first, so onText and onParam are called in the
      // order their pieces appear.
      flush(i);
      qsizetype j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      // The name is passed without its colon: ':cust_id)' gives 'cust_id', and scanning resumes at
      // ')'.
      onParam(sql.mid(i + 1, j - i - 1));
      i = j;
      textStart = j;
    } else {
      ++i;
    }
  }
  flush(n);
}
}  // namespace

QStringList ParamNamesOf(const QString& sql) {
  QStringList names;
  ScanSql(
      sql, [](QStringView) {},
      [&](const QString& name) {
        // Each name is kept once, in order of first use and compared without regard to case, so
        // ':Id' after ':id' adds nothing.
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
        // Unlike ParamNamesOf, a name used twice gets a placeholder and an entry each time, so
        // order lines up one to one with the '?' marks.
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
    // Only these character types keep the declared size. TEXT and CLOB, like every other type,
    // leave size at 0.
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

}  // namespace lxr
