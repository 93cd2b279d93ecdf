#include "tools/dump_command.h"

#include <QFileDevice>

#include "engine/report.h"
#include "platform/core/filer.h"
#include "tools/export_command.h"

namespace lxr::tool {

namespace {

// The template read into a report of its own (an error names the file in its fields).
QByteArray TemplateText(const QString& fileName) {
  TComponent owner(nullptr);
  auto* report = new TLXReport(&owner);
  report->LoadReport(fileName);
  // Where it was read from is not part of the template.
  report->SetFileName(QString());
  return ComponentToText(report);
}

}  // namespace

int DumpCommand(const QStringList& args, QFileDevice& Out) {
  if (args.isEmpty()) throw TUsageError{QStringLiteral("no template given")};
  if (args.size() > 1)
    throw TUsageError{QStringLiteral("dump takes one template, not '%1'").arg(args[1])};
  if (args[0].startsWith(QLatin1Char('-')))
    throw TUsageError{QStringLiteral("unknown option %1").arg(args[0])};
  const QByteArray text = TemplateText(args[0]);
  // A full disk or a closed pipe is a failure, not a dump.
  if (Out.write(text) != text.size() || !Out.flush())
    throw EWriteError(QStringLiteral("Cannot write the dump of '%1' to the output: %2")
                          .arg(args[0], Out.errorString()));
  return 0;
}

}  // namespace lxr::tool
