#include "platform/data/sql_session.h"

#include <QRegularExpression>
#include <QStringList>

namespace lxr {

namespace {

QtMessageHandler gOuterHandler = nullptr;

void DropStatementNotFreed(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("Unable to free statement"))) return;
  // Qt hands its own handler back when none was installed.
  if (gOuterHandler) gOuterHandler(type, context, text);
}

}  // namespace

TLostSessionScope::TLostSessionScope() : FPrevious(qInstallMessageHandler(DropStatementNotFreed)) {
  gOuterHandler = FPrevious;
}

TLostSessionScope::~TLostSessionScope() {
  qInstallMessageHandler(FPrevious);
  gOuterHandler = nullptr;
}

QString SqlErrorText(const QSqlError& error) {
  static const QRegularExpression caret(QStringLiteral("^\\s*\\^\\s*$"));
  static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
  QString database = error.databaseText();
  // The PostgreSQL driver puts the error's code after the message, "()" when there is none.
  if (const QString code = QLatin1Char('(') + error.nativeErrorCode() + QLatin1Char(')');
      database.endsWith(code))
    database.chop(code.size());
  QStringList lines;
  for (const QString& line : database.split(QLatin1Char('\n'))) {
    QString text = line.simplified();
    if (text.isEmpty() || caret.match(text).hasMatch()) continue;
    text.remove(severity);
    // An indented line goes on with the sentence before it.
    if (!lines.isEmpty() && line.front().isSpace())
      lines.last() += QLatin1Char(' ') + text;
    else
      lines << text;
  }
  QString text = lines.join(QStringLiteral("; "));
  if (text.isEmpty()) text = error.driverText().simplified();
  if (text.isEmpty()) text = QStringLiteral("the database reported an error without a message");
  return text;
}

}  // namespace lxr
