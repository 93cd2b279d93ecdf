#pragma once

// The commands of the lxreport program that produce files: `export` and `formats`.

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <utility>
#include <vector>

namespace lxr {
class TComponent;
class TRunInputs;
class TLXReport;
class TStringList;
}  // namespace lxr

namespace lxr {
class TClass;
}

namespace lxr::tool {

// A command line that cannot be run as given (exit status 2).
struct TUsageError {
  QString Message;
};

enum TReportCommand { rcExport, rcPrint, rcPreview, rcDesign };

// What the commands that prepare a report are given on the command line.
struct TReportOptions {
  QString Template;
  QString Output;
  QString Format;  // export: the format's extension, for an output without one (/dev/stdout)
  QString Database;
  std::vector<std::pair<QString, QString>> Datasets;
  std::vector<std::pair<QString, QString>> Params;
  QString Pages;
  bool Separate = false;
  QString Printer;
  int Copies = 1;
  bool Collate = false;
  QString Screenshot;  // preview, design: a picture of the window instead of showing it
  int CodePage = 0;    // export: the code page of the 8-bit formats; 0 = the filters' default
  int Timeout = 0;     // export, print: --timeout; 0 = each connection's own (30 s for --db)
};

// Seconds the run's deadline gives beyond --timeout, for a database's own timeout to be the one
// that says what hung.
constexpr int kRunDeadlineGrace = 2;

// Whether a file is a prepared report (by its extension) rather than a template.
bool IsPreparedReportFile(const QString& name);
// Before a command's work: its template (or prepared report) and database become inputs no save
// may write; an output that is one of them is refused (EFCreateError), and so is --separate
// onto a device, a named pipe or the standard output (TUsageError). With --timeout the whole
// run gets a deadline (SetRunDeadline), kRunDeadlineGrace seconds beyond it.
void ProtectRunFiles(const TReportOptions& o, TRunInputs& inputs);

// The whole run ends, one line on stderr and status 1, kRunDeadlineGrace seconds after a --timeout
// of `seconds`, whatever it waits for (SetRunDeadline).
void BoundRunByTimeout(int seconds);

// The seconds of a --timeout option; raises TUsageError for a value outside 1 s to a day.
int TimeoutSeconds(const QString& option, const QString& value);
// From here on, a database wait that the statement watch interrupted (platform/data/
// sql_watchdog.h) and that still has not ended a few seconds later ends the program: one line on
// stderr, exit status 1. For the commands that have nothing to show without their data.
void EndProgramWhenDatabaseHangs();

// What a command run from a terminal or a script says instead of asking a dialog: one line on
// stderr, for TUnattendedScope.
std::function<void(const QString&)> SayOnStderr(QTextStream& err);

// Reads the options of a command (args start after its name); raises TUsageError.
TReportOptions ParseReportOptions(const QStringList& args, TReportCommand command);
// Opens the database and the datasets, loads the template into a report owned by `owner` and
// binds and opens its datasets as every command does (or reads a prepared-report file). With
// blankWhenMissing a template file that does not exist yet gives an empty report named after it.
// A query the template carries whose SQL is not one SELECT statement is refused; with setAside
// it is left closed instead, and why is added there.
TLXReport* LoadTemplateWithData(const TReportOptions& o, TComponent& owner, QTextStream& err,
                                bool blankWhenMissing, QStringList* setAside = nullptr);
// Reads the template o.Template into `report` as LoadTemplateWithData does, with the database
// and datasets of `o` made anew beside it: those the previous template was bound to go once the
// new one is read. A template that cannot be read leaves the report and its data as they were.
void ReloadTemplateWithData(const TReportOptions& o, TLXReport& report, QStringList* setAside);
// Opens the database and datasets, loads the template (or reads a prepared-report file) into a
// report owned by `owner` and prepares it, without asking anything.
TLXReport* LoadReportForOutput(const TReportOptions& o, TComponent& owner, QTextStream& err);
// The pages of --pages, every page without it; raises TUsageError when it names none.
void ChoosePages(const TReportOptions& o, const TLXReport& report, TStringList& pages);

// `lxreport export TEMPLATE -o OUT [--db DATABASE] [--dataset NAME=SQL]... [--param NAME=VALUE]...
// [--pages RANGE] [--separate] [--format EXT] [--timeout SECONDS]`; args start after "export".
// --timeout bounds connecting and each statement on every connection the run uses (the --db
// one: 30 s without it; a template's own: its Timeout without it). Raises TUsageError for a
// bad command line and the library's exceptions for everything that fails on the way.
int ExportCommand(const QStringList& args, QTextStream& err);
// `lxreport formats`: one line per format, extension first.
int FormatsCommand(QTextStream& out);
// The export filter for an output file by its extension; null for a prepared-report file.
// Raises ELXRExportError for an extension no format has.
const TClass* ExportFilterFor(const QString& output);

}  // namespace lxr::tool
