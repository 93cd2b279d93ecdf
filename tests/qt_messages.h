// Collects what Qt would print (warnings and the rest) while it lives, in place of printing it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lxr::test {

class TQtMessages {
 public:
  TQtMessages() : FPrevious(qInstallMessageHandler(Collect)) { Lines().clear(); }
  ~TQtMessages() { qInstallMessageHandler(FPrevious); }
  TQtMessages(const TQtMessages&) = delete;
  TQtMessages& operator=(const TQtMessages&) = delete;

  // Every message so far, one an entry.
  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }
  static std::string Text() { return Lines().join(QLatin1Char('\n')).toStdString(); }

 private:
  static void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    Lines() << text;
  }
  QtMessageHandler FPrevious;
};

}  // namespace lxr::test
