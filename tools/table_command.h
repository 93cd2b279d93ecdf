#pragma once

// `lxreport table`: a table report from any query, without a template.

#include <QStringList>

namespace lxr::tool {

// `lxreport table --db DATABASE --sql "SELECT ..." -o OUT.ext|--preview [--screenshot OUT.png]
// [--title T] [--totals COL=KIND,...] [--group COL]`; args start after "table". KIND is count,
// sum, avg, min or max. Rows are grouped as the query orders them (ORDER BY the group column).
// Without -o the table opens in the preview window. With --text or --csv it prints a file
// instead (TableFileCommand). Raises TUsageError for a bad command line.
int TableCommand(const QStringList& args);

}  // namespace lxr::tool
