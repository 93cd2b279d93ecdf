#pragma once

// `lxreport table --text FILE` and `lxreport table --csv FILE`: a text file, or a CSV file as a
// table, printed without a template.

#include <QStringList>

namespace lxr::tool {

// Whether the table command line prints a file (--text or --csv) rather than a query.
bool TableFromFile(const QStringList& args);

// `lxreport table --text FILE|--csv FILE -o OUT.ext|--preview [--screenshot OUT.png] [--title T]
// [--oem]`; args start after "table". A text file prints line by line in a fixed-pitch font
// (--oem: its 8-bit text is in the OEM code page); a CSV file prints as a table whose first
// record is the title row, repeated on every page. Raises TUsageError for a bad command line.
int TableFileCommand(const QStringList& args);

}  // namespace lxr::tool
