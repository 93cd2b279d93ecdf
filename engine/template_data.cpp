#include "engine/template_data.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "engine/band.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"

namespace lxr {

namespace {

// The SQLite file a connection's database name gives and what stands before it ("sqlite://",
// or nothing); false for a server's address, an in-memory database and no name at all.
bool SqliteFileOf(const QString& databaseName, QString* prefix, QString* file) {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
  const QRegularExpressionMatch m = scheme.match(databaseName);
  if (m.hasMatch()) {
    const QString s = m.captured(1).toLower();
    if (s != QLatin1String("sqlite") && s != QLatin1String("file")) return false;
    *prefix = m.captured(0);
    *file = databaseName.mid(m.capturedLength());
  } else {
    prefix->clear();
    *file = databaseName;
  }
  return !file->isEmpty() && *file != QLatin1String(":memory:");
}

// A relative file name as a connection with that base folder reads it (the working folder's
// when it has none).
QString ReadFrom(const QString& baseFolder, const QString& file) {
  return baseFolder.isEmpty() || QFileInfo(file).isAbsolute() ? file
                                                              : QDir(baseFolder).filePath(file);
}

// The connection names `databaseName` read from `folder`; what was open on it is open again.
void Rebind(TLXReport& report, TSQLConnection& connection, const QString& databaseName,
            const QString& folder) {
  if (connection.DatabaseName() == databaseName && connection.BaseFolder() == folder) return;
  const bool connected = connection.Connected();
  std::vector<TSQLQuery*> open;
  for (TDataSet* set : report.OwnedDatasets())
    if (auto* q = dynamic_cast<TSQLQuery*>(set); q && q->Connection() == &connection && q->Active())
      open.push_back(q);
  connection.SetDatabaseName(databaseName);
  connection.SetBaseFolder(folder);
  if (connected) connection.Open();
  for (TSQLQuery* q : open) q->Open();
}

bool RunsOnIt(const TLXReport& report, const TSQLConnection& connection) {
  for (TDataSet* set : report.OwnedDatasets())
    if (auto* q = dynamic_cast<TSQLQuery*>(set); q && q->Connection() == &connection) return true;
  return false;
}

QString UniqueName(const TComponent& owner, const QString& base) {
  for (int i = 1;; ++i)
    if (const QString name = base + QString::number(i); !owner.FindComponent(name)) return name;
}

}  // namespace

std::vector<TSQLConnection*> OwnedConnections(const TComponent& report) {
  std::vector<TSQLConnection*> connections;
  for (TComponent* c : report.ComponentList())
    if (auto* connection = dynamic_cast<TSQLConnection*>(c)) connections.push_back(connection);
  return connections;
}

QString TemplateDatabaseFile(const QString& file, const QString& templateFolder) {
  const QString absolute = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  const QDir folder(QDir::cleanPath(QFileInfo(templateFolder).absoluteFilePath()));
  const QString relative = folder.relativeFilePath(absolute);
  // Outside the folder a relative name would climb out of it: the template would break when
  // its folder moves, so it keeps the whole path.
  if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) ||
      QFileInfo(relative).isAbsolute())
    return absolute;
  return relative;
}

void PlaceConnectionsBesideTemplate(TLXReport& report, const QString& templateFile) {
  const QString folder = QFileInfo(templateFile).absolutePath();
  for (TSQLConnection* c : OwnedConnections(report)) {
    QString name = c->DatabaseName();
    QString prefix, file;
    if (!c->BaseFolder().isEmpty() && SqliteFileOf(name, &prefix, &file) &&
        QFileInfo(file).isRelative())
      name = prefix + TemplateDatabaseFile(ReadFrom(c->BaseFolder(), file), folder);
    Rebind(report, *c, name, folder);
  }
}

void TakeDataIntoTemplate(TLXReport& report, TComponent& from, const QString& templateFile) {
  std::vector<TSQLConnection*> connections;
  std::vector<TDataSet*> datasets;
  for (TComponent* c : from.ComponentList()) {
    if (auto* connection = dynamic_cast<TSQLConnection*>(c))
      connections.push_back(connection);
    else if (auto* set = dynamic_cast<TDataSet*>(c))
      datasets.push_back(set);
  }
  // Refused before anything moves.
  for (TDataSet* set : datasets)
    if (!set->Name().isEmpty() && report.FindComponent(set->Name()))
      throw EComponentError(
          QStringLiteral("The report already has a component named %1: the dataset of that name "
                         "cannot become the template's")
              .arg(set->Name()));
  // A component leaving its owner is named to the owner's others as removed, and the report and
  // its bands let go of it: their references are put back once the datasets are the report's.
  TDataSet* walked = report.DataSet();
  std::vector<std::pair<TLXRBand*, TDataSet*>> bandSets;
  for (TLXRBand* band : report.Bands())
    if (TDataSet* set = band->OwnDataset()) bandSets.emplace_back(band, set);
  // The datasets first: a connection that moves takes along what is open on it.
  for (TDataSet* set : datasets) report.InsertComponent(set);
  report.SetDataSet(walked);
  for (const auto& [band, set] : bandSets) band->SetDataset(set);
  if (connections.empty()) return;
  for (TSQLConnection* c : OwnedConnections(report))
    if (!RunsOnIt(report, *c)) delete c;
  const QString folder = QFileInfo(templateFile).absolutePath();
  for (TSQLConnection* c : connections) {
    report.InsertComponent(c);
    if (c->Name().isEmpty()) c->SetName(UniqueName(report, QStringLiteral("Connection")));
    QString name = c->DatabaseName();
    QString prefix, file;
    if (SqliteFileOf(name, &prefix, &file))
      name = prefix + TemplateDatabaseFile(ReadFrom(c->BaseFolder(), file), folder);
    Rebind(report, *c, name, folder);
  }
}

}  // namespace lxr
