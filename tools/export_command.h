#pragma once

// The commands of the lxreport program that produce files: `export` and `formats`.

#include <QStringList>
#include <QTextStream>

namespace lxr {
class TClass;
}

namespace lxr::tool {

// A command line that cannot be run as given (exit status 2).
struct TUsageError {
  QString Message;
};

// `lxreport export TEMPLATE -o OUT [--db DATABASE] [--dataset NAME=SQL]... [--param NAME=VALUE]...
// [--pages SPEC] [--separate]`; args start after "export". Raises TUsageError for a bad command
// line and the library's exceptions for everything that fails on the way.
int ExportCommand(const QStringList& args, QTextStream& err);
// `lxreport formats`: one line per format, extension first.
int FormatsCommand(QTextStream& out);
// The export filter for an output file by its extension; null for a prepared-report file.
// Raises ELXRExportError for an extension no format has.
const TClass* ExportFilterFor(const QString& output);

}  // namespace lxr::tool
