#pragma once

// `lxreport table`: a table report from any query, without a template.

#include <QStringList>

namespace lxr::tool {

// `lxreport table --db DATABASE --sql "SELECT ..." -o OUT.ext [--title T]
// [--totals COL=KIND,...] [--group COL]`; args start after "table". KIND is count, sum, avg,
// min or max. Rows are grouped as the query orders them (ORDER BY the group column). Raises
// TUsageError for a bad command line. With --text or --csv it prints a file instead
// (TableFileCommand).
int TableCommand(const QStringList& args);

}  // namespace lxr::tool
