#pragma once

// `lxreport dump TEMPLATE.lxr`: the template in its component text form on standard output.

#include <QStringList>

class QFileDevice;

namespace lxr::tool {

// Loads the template (nothing is opened or prepared) and writes its text form, the report with
// its bands and objects and their properties, to Out. Args start after "dump". Raises
// TUsageError for a bad command line and the library's exceptions, naming the file, for a
// template that cannot be read or an output that cannot be written.
int DumpCommand(const QStringList& args, QFileDevice& Out);

}  // namespace lxr::tool
