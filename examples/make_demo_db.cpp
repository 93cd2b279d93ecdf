// Builds the demo database from its SQL: make_demo_db DEMO.SQL OUT.db. Statements end with a
// semicolon at the end of a line; "--" starts a comment line. The database is written to a
// temporary name and renamed, so a failed build leaves no half-filled file behind.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  if (argc != 3) {
    err << "usage: make_demo_db DEMO.SQL OUT.db\n";
    return 2;
  }
  QFile sqlFile(QString::fromLocal8Bit(argv[1]));
  if (!sqlFile.open(QIODevice::ReadOnly)) {
    err << "make_demo_db: cannot read " << sqlFile.fileName() << '\n';
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  const QString temporary = out + QStringLiteral(".part");
  QFile::remove(temporary);
  bool ok = true;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
    db.setDatabaseName(temporary);
    if (!db.open()) {
      err << "make_demo_db: " << db.lastError().text() << '\n';
      return 1;
    }
    QString statement;
    const QStringList lines = QString::fromUtf8(sqlFile.readAll()).split(QLatin1Char('\n'));
    db.transaction();
    for (const QString& line : lines) {
      if (line.trimmed().startsWith(QLatin1String("--"))) continue;
      statement += line + QLatin1Char('\n');
      if (!line.trimmed().endsWith(QLatin1Char(';'))) continue;
      QSqlQuery q(db);
      if (!q.exec(statement)) {
        err << "make_demo_db: " << q.lastError().text() << " in\n" << statement;
        ok = false;
        break;
      }
      statement.clear();
    }
    ok = ok && db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("demo"));
  if (!ok) {
    QFile::remove(temporary);
    return 1;
  }
  QFile::remove(out);
  if (!QFile::rename(temporary, out)) {
    err << "make_demo_db: cannot write " << out << '\n';
    return 1;
  }
  return 0;
}
