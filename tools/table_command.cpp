/*
 * Builds a table report straight from an SQL query and sends it to a file or to the preview.
 * ParseTableOptions reads the command line into TTableOptions, and the -o, --preview and
 * --screenshot handling is shared with the file commands through TakeTableOutputOption and
 * SettleTableOutput. TableCommand opens a connection and a query, runs a TLXPrintData on the query
 * with an optional title, and adds calculations for the totals. Those are one set over all rows
 * and, with --group, a second set that resets at the end of each group. The pages are then
 * prepared headlessly and DeliverTablePages writes or previews them.
 */
#include "tools/table_command.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "autoprint/print_data.h"
#include "engine/export_base.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"
#include "tools/export_command.h"
#include "tools/print_command.h"
#include "tools/table_command_files.h"

namespace lxr::tool {

namespace {

struct TTableOptions {
  QString Database;
  QString Sql;
  TTableOutput Output;
  QString Title;
  // Kept in command-line order with duplicates allowed, so one column can have several totals.
  std::vector<std::pair<QString, TCalcType>> Totals;
  QString Group;
  int Timeout = TSQLConnection::kDefaultTimeout;
  bool TimeoutGiven = false;  // --timeout also bounds the whole run
};

TCalcType TotalKind(const QString& text) {
  // Trimmed and case-insensitive: " Avg " gives ctAverage, and "average" means the same.
  const QString k = text.trimmed().toLower();
  if (k == QLatin1String("count")) return ctCount;
  if (k == QLatin1String("sum")) return ctSum;
  if (k == QLatin1String("avg") || k == QLatin1String("average")) return ctAverage;
  if (k == QLatin1String("min") || k == QLatin1String("lowest")) return ctLowest;
  if (k == QLatin1String("max") || k == QLatin1String("highest")) return ctHighest;
  throw TUsageError{
      QStringLiteral("unknown total '%1' (count, sum, avg, min or max)").arg(text.trimmed())};
}

// The word a total's kind is given by on the command line, which also labels its value.
QString TotalKindName(TCalcType kind) {
  switch (kind) {
    case ctCount:
      return QStringLiteral("count");
    case ctSum:
      return QStringLiteral("sum");
    case ctAverage:
      return QStringLiteral("avg");
    case ctLowest:
      return QStringLiteral("min");
    case ctHighest:
      return QStringLiteral("max");
    case ctNothing:
      break;
  }
  // ctNothing, and any kind not listed, gives an empty name.
  return QString();
}

// Column names reach the expression engine, so only plain names are taken; anything else can
// be given a plain name in the query (SELECT ... AS name).
QString PlainColumn(const QString& option, const QString& name) {
  // "amount" and "_x1" pass; "a.b", "2x" and "sum(a)" are refused.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  const QString n = name.trimmed();
  if (!plain.match(n).hasMatch())
    throw TUsageError{QStringLiteral("%1: '%2' is not a plain column name; name it in the query "
                                     "with AS")
                          .arg(option, n)};
  return n;
}

TTableOptions ParseTableOptions(const QStringList& args) {
  TTableOptions o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Consumes the next argument by advancing i, so the loop does not read the value again; it
    // fails when the option is the last argument.
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) throw TUsageError{QStringLiteral("%1 needs a value").arg(a)};
      return args[++i];
    };
    // Output options are tried first so the query and file commands read them the same way.
    if (TakeTableOutputOption(a, value, o.Output)) {
      continue;
    } else if (a == QLatin1String("--db")) {
      o.Database = value();
    } else if (a == QLatin1String("--sql")) {
      o.Sql = value();
    } else if (a == QLatin1String("--title")) {
      o.Title = value();
    } else if (a == QLatin1String("--timeout")) {
      o.Timeout = TimeoutSeconds(a, value());
      o.TimeoutGiven = true;
    } else if (a == QLatin1String("--group")) {
      o.Group = PlainColumn(a, value());
    } else if (a == QLatin1String("--totals")) {
      // "a=sum,,b=max" yields two totals because empty parts are skipped. Both sides are trimmed
      // later, so "a = sum" works too.
      for (const QString& item : value().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // A missing '=' ("a") or an empty column ("=sum") is refused.
        if (eq <= 0)
          throw TUsageError{QStringLiteral("--totals expects COL=KIND, not '%1'").arg(item)};
        o.Totals.emplace_back(PlainColumn(a, item.left(eq)), TotalKind(item.mid(eq + 1)));
      }
    } else {
      throw TUsageError{QStringLiteral("unknown argument %1").arg(a)};
    }
  }
  // Required options are checked after the loop, so options can come in any order.
  if (o.Database.isEmpty()) throw TUsageError{QStringLiteral("no database given (--db DATABASE)")};
  if (o.Sql.isEmpty()) throw TUsageError{QStringLiteral("no query given (--sql \"SELECT ...\")")};
  // This can raise ENoDisplay when the preview would open without a display.
  SettleTableOutput(o.Output);
  return o;
}

// The index of a column among the printed ones; the column must be in the query.
int ColumnIndex(const TLXPrintData& printer, const TDataSet& data, const QString& name) {
  // Counts only fields that PrintableField accepts, matching names case-insensitively. With fields
  // id (not printable), name and amount, "amount" is at index 1.
  int index = 0;
  for (TField* f : data.FieldList()) {
    if (!printer.PrintableField(f)) continue;
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return index;
    ++index;
  }
  throw ELXRExportError(QStringLiteral("The query has no printable column '%1'").arg(name));
}

}  // namespace

bool TakeTableOutputOption(const QString& Arg, const std::function<QString()>& Value,
                           TTableOutput& Output) {
  // Value is called only for the options that take a value.
  if (Arg == QLatin1String("-o") || Arg == QLatin1String("--output"))
    Output.File = Value();
  else if (Arg == QLatin1String("--preview"))
    Output.Preview = true;
  else if (Arg == QLatin1String("--screenshot"))
    Output.Screenshot = Value();
  else
    return false;
  return true;
}

void SettleTableOutput(TTableOutput& Output) {
  if (Output.Preview && !Output.File.isEmpty())
    throw TUsageError{QStringLiteral("--preview shows the table; -o writes it: give one of them")};
  // Whenever no file is given, the table goes to the preview.
  Output.Preview = Output.File.isEmpty();
  if (!Output.Preview && !Output.Screenshot.isEmpty())
    throw TUsageError{QStringLiteral("--screenshot pictures the preview, which -o does not open")};
  if (Output.Preview && Output.Screenshot.isEmpty())
    RequireDisplay(QStringLiteral("table"), QStringLiteral("-o OUT.ext, or --screenshot OUT.png"));
}

const TClass* TableOutputFilter(const TTableOutput& Output) {
  // The filter is resolved here, before any query runs, so an unknown format fails early.
  return Output.Preview ? nullptr : ExportFilterFor(Output.File);
}

void DeliverTablePages(TLXPrintBaseComponent& Printer, const TTableOutput& Output,
                       const TClass* Filter) {
  if (Output.Preview) {
    ShowPreview(Printer, Output.Screenshot);
    return;
  }
  TStringList pages;
  // All pages are delivered: with 12 prepared pages the range is "1-12".
  GetValidPages(QStringLiteral("1-%1").arg(Printer.NumPages()), &pages);
  if (Filter)
    Printer.ExportTo(Output.File, false, &pages, Filter);
  else
    Printer.SavePreparedPages(Output.File, false, &pages);
}

int TableCommand(const QStringList& args) {
  // --text or --csv switches to the file command before any query option is parsed.
  if (TableFromFile(args)) return TableFileCommand(args);
  const TTableOptions o = ParseTableOptions(args);
  // The filter is looked up before connecting, so a bad output format costs no database work.
  const TClass* filter = TableOutputFilter(o.Output);
  if (o.TimeoutGiven) BoundRunByTimeout(o.Timeout);

  TComponent owner(nullptr);
  auto* connection = new TSQLConnection(&owner);
  connection->SetName(QStringLiteral("Database"));
  connection->SetDatabaseName(o.Database);
  connection->SetTimeout(o.Timeout);
  auto* query = new TSQLQuery(&owner);
  // The expressions below refer to columns as "Data.COLUMN", so this name has to stay "Data".
  query->SetName(QStringLiteral("Data"));
  query->SetConnection(connection);
  query->SQL()->SetText(o.Sql);
  EndProgramWhenDatabaseHangs();
  // The connection opens first; query errors are raised again as EDatabaseError with a "Query: "
  // prefix and their original place.
  connection->Open();
  try {
    query->Open();
  } catch (const Exception& e) {
    throw EDatabaseError(QStringLiteral("Query: %1").arg(e.Message()), e.Place());
  }

  auto* printer = new TLXPrintData(&owner);
  printer->SetAnimatedStatus(false);
  printer->SetColumnSource(csDataSet);
  printer->SetDataSet(query);
  if (!o.Title.isEmpty()) {
    QString title = o.Title;
    // For example "50% off" becomes "50%% off", and the title is inserted above any other header
    // lines.
    title.replace(QLatin1Char('%'), QStringLiteral("%%"));  // the title is text, never macros
    printer->Header()->Insert(0, QStringLiteral("%O%C") + title);
    printer->LXProperty()->SetTitle(o.Title);
  }
  // A value of -1 means no grouping, and a named group column missing from the printable columns
  // fails here.
  const int groupColumn = o.Group.isEmpty() ? -1 : ColumnIndex(*printer, *query, o.Group);
  // A caption of its own, left-aligned in the first column (the group column for a group's
  // totals), while the values keep their field's alignment.
  auto addTotal = [&](bool perGroup, const QString& expression, TCalcType kind, int valueColumn,
                      const QString& caption, int captionColumn, TAlignment alignment) {
    // A caption-only row uses an empty expression and value column -1.
    TLXRACalculation* c = printer->Calculations()->Add();
    c->SetFieldName(expression);
    c->Calculation()->SetCalcType(kind);
    c->SetFieldColNum(valueColumn);
    c->SetCaption(caption);
    c->SetCaptionColNum(captionColumn);
    c->SetAlignment(alignment);
    if (perGroup) {
      // Per-group totals reset at the end of each group of the group column, so rows must arrive
      // ordered by it.
      c->Calculation()->SetResetType(rtEndGroup);
      c->Calculation()->SetResetGroup(o.Group);
    }
  };
  if (!o.Totals.empty()) {
    // A count with no field carries the "Total" caption in column 0, and with a group a "Subtotal"
    // in the group column. These rows are added only when some total was asked for.
    addTotal(false, QString(), ctCount, -1, QStringLiteral("Total"), 0, taLeftJustify);
    if (groupColumn >= 0)
      addTotal(true, QString(), ctCount, -1, QStringLiteral("Subtotal"), groupColumn,
               taLeftJustify);
  }
  // Each value names its kind ("sum: 12.5"): several totals of one column print one under
  // another, and a lone one says whether it is a sum or a highest.
  for (const auto& [column, kind] : o.Totals) {
    // The same index serves the value and its caption, so "sum: " sits in the column it totals.
    const int index = ColumnIndex(*printer, *query, column);
    const QString expression = QStringLiteral("Data.") + column;
    const TAlignment alignment = query->FieldByName(column)->Alignment();
    const QString label = TotalKindName(kind) + QStringLiteral(": ");
    addTotal(false, expression, kind, index, label, index, alignment);
    if (groupColumn >= 0) addTotal(true, expression, kind, index, label, index, alignment);
  }
  THeadlessProgressSink sink;
  THeadlessParameterAsker asker;
  // The headless sink and asker let preparing run without a window or a dialog.
  printer->Prepare({&sink, &asker});
  DeliverTablePages(*printer, o.Output, filter);
  return 0;
}

}  // namespace lxr::tool
