#pragma once

// Where a template finds its data: the database files its connections name stay readable from
// the template's folder wherever the program runs, and the connection and datasets a program
// binds to a report can become the report's own, so that the template saved from it carries
// them and runs without being told its data again.

#include <QString>
#include <vector>

#include "platform/core/export_macro.h"

namespace lxr {

class TComponent;
class TLXReport;
class TSQLConnection;

// The database connections the report owns, in order: those its template carries.
LXR_EXPORT std::vector<TSQLConnection*> OwnedConnections(const TComponent& report);

// How a template in `templateFolder` names the database file `file` (absolute, or relative to
// the working folder): relative to the template's folder when the file lies in it or below it,
// else absolute; cleaned either way.
LXR_EXPORT QString TemplateDatabaseFile(const QString& file, const QString& templateFolder);

// For a report about to be written to `templateFile`: each of its connections that names an
// SQLite file by a path relative to its base folder (the folder of the template it was read
// from or saved as, or the one it was given) names the same file as TemplateDatabaseFile gives
// it, and every connection reads from the template's folder. A relative name without a base
// folder is the template's already; absolute file names and servers' addresses stay as they
// are. A connection that was open is open again afterwards, with the report's datasets that
// were open on it.
LXR_EXPORT void PlaceConnectionsBesideTemplate(TLXReport& report, const QString& templateFile);

// Makes the database connections and datasets `from` owns the report's own, as the template to
// be saved as `templateFile` carries them: each connection gets a name (Connection1, ...) unless
// it has one and names its SQLite file as TemplateDatabaseFile gives it, whether it was given
// absolute or relative to the working folder. When a connection is taken, the report's own
// connections that none of its datasets runs on any more (those it took the place of) go. What
// was open stays open. Raises EComponentError, before anything moves, when a dataset's name is
// taken in the report.
LXR_EXPORT void TakeDataIntoTemplate(TLXReport& report, TComponent& from,
                                     const QString& templateFile);

}  // namespace lxr
