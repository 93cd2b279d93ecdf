#pragma once

// `lxreport table --text FILE` and `lxreport table --csv FILE`: a text file, or a CSV file as a
// table, printed without a template.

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

// Whether the table command line prints a file (--text or --csv) rather than a query.
bool TableFromFile(const QStringList& args);

// `lxreport table --text FILE|--csv FILE -o OUT.ext|--preview [--screenshot OUT.png] [--title T]
// [--oem]`; args start after
// "table". A text file prints line by line in a fixed-pitch font (--oem: its 8-bit text is in
// the OEM code page); a CSV file prints as a table whose first record is the title row,
// repeated on every page. Raises TUsageError for a bad command line.
int TableFileCommand(const QStringList& args);

}  // namespace lxr::tool
