#pragma once

// Lets GoogleTest show Qt values as text in failure messages, and catches an error for a test
// to look at.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << "[" << l.join(QStringLiteral("|")).toStdString() << "]";
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
  *os << b.toHex(' ').toStdString();
}

namespace lxr {

// The message of the E that `f` raises, or "<no error>".
template <class E, class F>
QString ErrorOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

// The E that `f` raises, for its fields; none when it raises nothing.
template <class E, class F>
std::optional<E> Raised(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace lxr
