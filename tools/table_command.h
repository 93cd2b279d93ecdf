#pragma once

// `lxreport table`: a table report from any query, without a template, and where every table
// of the command goes (a file or the preview).

#include <QStringList>
#include <functional>

namespace lxr {
class TClass;
class TLXPrintBaseComponent;
}  // namespace lxr

namespace lxr::tool {

// Where a table goes: a file (-o OUT.ext) or the preview window (--preview, or no -o), which
// --screenshot pictures instead of showing.
struct TTableOutput {
  QString File;
  bool Preview = false;
  QString Screenshot;
};

// Takes -o/--output, --preview and --screenshot into Output (Value gives the option's value);
// false for any other argument.
bool TakeTableOutputOption(const QString& Arg, const std::function<QString()>& Value,
                           TTableOutput& Output);
// After the command line: a file or the preview, never both; the preview when no file is given.
void SettleTableOutput(TTableOutput& Output);
// The export filter of the file's format (null for a prepared-report file or the preview);
// an unknown format fails here, before any work.
const TClass* TableOutputFilter(const TTableOutput& Output);
// Writes every prepared page of a table printer into the file (through Filter, or as a
// prepared-report file when there is none) or shows them in the preview window.
void DeliverTablePages(TLXPrintBaseComponent& Printer, const TTableOutput& Output,
                       const TClass* Filter);

// `lxreport table --db DATABASE --sql "SELECT ..." -o OUT.ext|--preview [--screenshot OUT.png]
// [--title T] [--totals COL=KIND,...] [--group COL] [--timeout SECONDS]`; args start after
// "table". KIND is count, sum, avg, min or max. Rows are grouped as the query orders them (ORDER
// BY the group column). The database is only read. --timeout (default 30) bounds connecting and
// the query (EndProgramWhenDatabaseHangs).
// Without -o the table opens in the preview window. With --text or --csv it prints a file
// instead (TableFileCommand). Raises TUsageError for a bad command line.
int TableCommand(const QStringList& args);

}  // namespace lxr::tool
