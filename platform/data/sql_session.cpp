#include "platform/data/sql_session.h"

#include <QRegularExpression>
#include <QStringList>

namespace lxr {

QString SqlErrorText(const QSqlError& error) {
  static const QRegularExpression caret(QStringLiteral("^\\s*\\^\\s*$"));
  static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
  QStringList lines;
  for (const QString& line : error.databaseText().split(QLatin1Char('\n'))) {
    QString text = line.simplified();
    if (text.isEmpty() || caret.match(text).hasMatch()) continue;
    text.remove(severity);
    lines << text;
  }
  QString text = lines.join(QStringLiteral("; "));
  if (text.isEmpty()) text = error.driverText().simplified();
  if (text.isEmpty()) text = QStringLiteral("the database reported an error without a message");
  return text;
}

}  // namespace lxr
