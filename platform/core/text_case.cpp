// Trimming, casing and comparing text, in the locale's collation where asked.
#include <QCollator>
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

using namespace detail;

// ============================================================================================
// Text
// ============================================================================================

QString Trim(const QString& text) {
  // Blanks are all code units up to 32, so control characters as well as spaces are stripped from
  // both ends; text that is entirely blank gives an empty string.
  return TrimmedView(text).toString();
}

QString TrimLeft(const QString& text) {
  qsizetype b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  return text.mid(b);
}

QString TrimRight(const QString& text) {
  qsizetype e = text.size();
  while (e > 0 && IsBlank(text[e - 1])) --e;
  return text.left(e);
}

namespace {

// Only a to z and A to Z change case, and every other code unit passes through unchanged, so
// UpperCase, LowerCase and CompareText are ASCII-only, unlike the Ansi functions, which use the
// current QLocale.
char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - 32 : c;
}
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + 32 : c;
}

// Holds the locale the collators were built for, so that CurrentCollators can tell when the
// default locale has changed since the last call.
struct Collators {
  QLocale locale;
  QCollator sensitive;
  QCollator insensitive;
  explicit Collators(const QLocale& l) : locale(l), sensitive(l), insensitive(l) {
    insensitive.setCaseSensitivity(Qt::CaseInsensitive);
  }
};

// Building a collator is costly; keep one per thread for the current locale.
Collators& CurrentCollators() {
  // Each thread has its own cache, and it is rebuilt whenever the default QLocale no longer equals
  // the stored one.
  thread_local std::optional<Collators> cache;
  const QLocale current;
  if (!cache || cache->locale != current) cache.emplace(current);
  return *cache;
}

int Sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

QString UpperCase(const QString& text) {
  QString s = text;
  for (QChar& c : s) c = QChar(AsciiUpper(c.unicode()));
  return s;
}

QString LowerCase(const QString& text) {
  QString s = text;
  for (QChar& c : s) c = QChar(AsciiLower(c.unicode()));
  return s;
}

int CompareStr(const QString& a, const QString& b) {
  return Sign(a.compare(b));
}

int CompareText(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Returns the raw difference of the upper-cased code units rather than just its sign. For
    // example, "a" against "C" gives 65 - 67 = -2, and "ab" against "abcd" falls through to the
    // length difference, -2.
    const int d = int(AsciiUpper(a[i].unicode())) - int(AsciiUpper(b[i].unicode()));
    if (d != 0) return d;
  }
  return static_cast<int>(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b) {
  // Strings of different lengths are rejected at once; CompareText would also give a nonzero
  // result for them, since their length difference is not zero.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

QString AnsiUpperCase(const QString& text) {
  return QLocale().toUpper(text);
}
QString AnsiLowerCase(const QString& text) {
  return QLocale().toLower(text);
}

int AnsiCompareStr(const QString& a, const QString& b) {
  // When the collator rates the two strings equal, a code-unit comparison breaks the tie, so
  // distinct strings never compare as 0. The result is always -1, 0 or 1.
  const int c = Sign(CurrentCollators().sensitive.compare(a, b));
  return c != 0 ? c : Sign(a.compare(b));
}

int AnsiCompareText(const QString& a, const QString& b) {
  const int c = Sign(CurrentCollators().insensitive.compare(a, b));
  // The tie-break is case-insensitive too, so AnsiSameText holds only when both the collator and
  // Qt's case-insensitive comparison find the strings equal.
  return c != 0 ? c : Sign(a.compare(b, Qt::CaseInsensitive));
}

bool AnsiSameStr(const QString& a, const QString& b) {
  return a == b;
}

bool AnsiSameText(const QString& a, const QString& b) {
  return AnsiCompareText(a, b) == 0;
}

QString QuotedStr(const QString& text) {
  QString s = text;
  // Each embedded quote is doubled before the whole text is wrapped in quotes: it's becomes
  // 'it''s'.
  s.replace(u'\'', QStringLiteral("''"));
  return u'\'' + s + u'\'';
}

QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags) {
  // An empty pattern leaves the text unchanged; indexOf would otherwise match at every position.
  if (oldPattern.isEmpty()) return text;
  const Qt::CaseSensitivity cs =
      flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(oldPattern, from, cs);
    if (at < 0) break;
    out += QStringView(text).mid(from, at - from);
    out += newPattern;
    // The search resumes after the matched text and never looks inside inserted text, so replacing
    // "a" with "aa" in "aa" using rfReplaceAll gives "aaaa" rather than looping.
    from = at + oldPattern.size();
    if (!flags.testFlag(rfReplaceAll)) break;
  }
  out += QStringView(text).mid(from);
  return out;
}

}  // namespace lxr
