#include "tools/export_command.h"

#include <unistd.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/export_base.h"
#include "engine/export_stream.h"
#include "engine/expr_parser.h"
#include "engine/prepared_file.h"
#include "engine/report.h"
#include "engine/run_context.h"
#include "engine/texts.h"
#include "engine/ui/parameter_dialog.h"
#include "engine/utils.h"
#include "export/picture_filters.h"
#include "export/worksheet_filters.h"
#include "platform/core/date_parse.h"
#include "platform/core/exceptions.h"
#include "platform/core/file_save.h"
#include "platform/core/stream.h"
#include "platform/core/strings.h"
#include "platform/core/sysutils.h"
#include "platform/data/sql_query.h"
#include "platform/data/sql_scan.h"
#include "platform/data/sql_watchdog.h"
#include "platform/printing/printer.h"
#include "platform/ui/unattended.h"

namespace lxr::tool {

namespace {

std::pair<QString, QString> SplitAssignment(const QString& option, const QString& text) {
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  if (eq <= 0)
    throw TUsageError{QStringLiteral("%1 expects NAME=VALUE, not '%2'").arg(option, text)};
  return {text.left(eq).trimmed(), text.mid(eq + 1)};
}

}  // namespace

int TimeoutSeconds(const QString& option, const QString& value) {
  bool ok = false;
  const int seconds = value.toInt(&ok);
  if (!ok || seconds < 1 || seconds > TSQLConnection::kMaxTimeout)
    throw TUsageError{QStringLiteral("%1 expects seconds from 1 to %2")
                          .arg(option)
                          .arg(TSQLConnection::kMaxTimeout)};
  return seconds;
}

void EndProgramWhenDatabaseHangs() {
  SetDatabaseLastResort([](int seconds) {
    std::fprintf(stderr, "lxreport: the database did not answer within %d seconds\n",
                 seconds + kLastResortSeconds);
    std::fflush(stderr);
    std::_Exit(1);
  });
}

void ProtectRunFiles(const TReportOptions& o, TRunInputs& inputs) {
  inputs.Add(o.Template, IsPreparedReportFile(o.Template) ? QStringLiteral("prepared report")
                                                          : QStringLiteral("template"));
  inputs.Add(o.Database, QStringLiteral("database"));
  TRunInputs::CheckNotAnInput(o.Output);
  if (o.Separate && IsSpecialFile(o.Output))
    throw TUsageError{QStringLiteral("--separate writes a file per page beside '%1', which is a "
                                     "device, a named pipe or the standard output: give a file "
                                     "name")
                          .arg(o.Output)};
  if (o.Timeout) BoundRunByTimeout(o.Timeout);
}

void BoundRunByTimeout(int seconds) {
  // The database's own timeouts say which statement hung: the run's deadline comes later.
  SetRunDeadline(seconds + kRunDeadlineGrace,
                 QStringLiteral("lxreport: the run did not end within its timeout of %1 s "
                                "(--timeout)")
                     .arg(seconds));
}

std::function<void(const QString&)> SayOnStderr(QTextStream& err) {
  return [&err](const QString& message) {
    err << "lxreport: " << message << '\n';
    err.flush();
  };
}

TReportOptions ParseReportOptions(const QStringList& args, TReportCommand command) {
  TReportOptions o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) throw TUsageError{QStringLiteral("%1 needs a value").arg(a)};
      return args[++i];
    };
    if (a == QLatin1String("-o") || a == QLatin1String("--output"))
      o.Output = value();
    else if (a == QLatin1String("--db"))
      o.Database = value();
    else if (a == QLatin1String("--dataset"))
      o.Datasets.push_back(SplitAssignment(a, value()));
    else if (a == QLatin1String("--param"))
      o.Params.push_back(SplitAssignment(a, value()));
    else if (a == QLatin1String("--pages"))
      o.Pages = value();
    else if (a == QLatin1String("--separate"))
      o.Separate = true;
    else if (a == QLatin1String("--timeout") && (command == rcExport || command == rcPrint))
      o.Timeout = TimeoutSeconds(a, value());
    else if (a == QLatin1String("--format") && command == rcExport)
      o.Format = value();
    else if (a == QLatin1String("--printer") && command == rcPrint)
      o.Printer = value();
    else if (a == QLatin1String("--copies") && command == rcPrint) {
      bool ok = false;
      o.Copies = value().toInt(&ok);
      if (!ok) throw TUsageError{QStringLiteral("--copies expects a number")};
    } else if (a == QLatin1String("--collate") && command == rcPrint)
      o.Collate = true;
    else if (a == QLatin1String("--codepage") && command == rcExport) {
      bool ok = false;
      o.CodePage = value().toInt(&ok);
      if (!ok || o.CodePage <= 0)
        throw TUsageError{QStringLiteral("--codepage expects a code page number (1251, ...)")};
    } else if (a == QLatin1String("--screenshot") && (command == rcPreview || command == rcDesign))
      o.Screenshot = value();
    else if (a.startsWith(QLatin1Char('-')))
      throw TUsageError{QStringLiteral("unknown option %1").arg(a)};
    else if (o.Template.isEmpty())
      o.Template = a;
    else
      throw TUsageError{QStringLiteral("more than one template given: %1").arg(a)};
  }
  if (o.Template.isEmpty()) throw TUsageError{QStringLiteral("no template given")};
  if (command == rcExport && o.Output.isEmpty())
    throw TUsageError{QStringLiteral("no output file given (-o OUT.ext)")};
  if (command == rcPreview && (!o.Output.isEmpty() || !o.Pages.isEmpty() || o.Separate))
    throw TUsageError{QStringLiteral("preview takes no output file, pages or --separate")};
  if (command == rcDesign &&
      (!o.Output.isEmpty() || !o.Pages.isEmpty() || o.Separate || !o.Params.empty()))
    throw TUsageError{
        QStringLiteral("design takes no output file, pages, parameters or --separate")};
  if (command == rcPrint && o.Separate)
    throw TUsageError{QStringLiteral("print takes no --separate")};
  if (!o.Datasets.empty() && o.Database.isEmpty())
    throw TUsageError{QStringLiteral("--dataset needs a database (--db DATABASE)")};
  return o;
}

bool IsPreparedReportFile(const QString& name) {
  return name.endsWith(QLatin1String(LXRPreparedExtension), Qt::CaseInsensitive);
}

namespace {

// A component name made from a file's name: "orders 2024.lxr" -> "orders_2024".
QString ReportNameOfFile(const QString& file) {
  QString name = QFileInfo(file).completeBaseName();
  for (QChar& c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') c = u'_';
  if (name.isEmpty() || name.front().isDigit()) name.prepend(QStringLiteral("Report"));
  return name;
}

// The registered filter whose extension the output file has; null for a prepared-report file.
const TClass* FilterFor(const QString& output) {
  if (IsPreparedReportFile(output)) return nullptr;
  QString ext = QFileInfo(output).suffix();
  // The short form of an extension names the same format.
  if (ext.compare(QLatin1String("tif"), Qt::CaseInsensitive) == 0) ext = QStringLiteral("tiff");
  if (const std::vector<TLXRRegisterExport>* exports = LXRExports())
    for (const TLXRRegisterExport& e : *exports)
      if (e.FileExtension.compare(ext, Qt::CaseInsensitive) == 0)
        if (const TClass* cls = GetLXRExportClass(e.ExportClassName)) return cls;
  QStringList known{QStringLiteral("lrp")};
  if (const std::vector<TLXRRegisterExport>* exports = LXRExports())
    for (const TLXRRegisterExport& e : *exports) known << e.FileExtension.toLower();
  throw ELXRExportError(QStringLiteral("No export format for '%1' (known extensions: %2)")
                            .arg(output, known.join(QStringLiteral(", "))));
}

// Numbers given on the command line compare as numbers in the report's expressions, and dates
// written as 2024-12-31 (or 2024-12-31 18:30) count as dates, in every locale.
Variant GuessedParameterValue(const QString& text) {
  static const QRegularExpression integer(QStringLiteral("^-?[1-9][0-9]{0,8}$|^0$"));
  static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
  static const QRegularExpression isoDate(
      QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}(:[0-9]{2})?)?$"));
  if (integer.match(text).hasMatch()) return Variant(text.toInt());
  if (decimal.match(text).hasMatch()) return Variant(text.toDouble());
  TDateTime date;
  if (isoDate.match(text).hasMatch() && TryParseStoredDateTime(text, date, FormatSettings()))
    return Variant::FromDate(date);
  return Variant(text);
}

// A value from the command line takes the type of the value the template gives the parameter
// (a check box's parameter is a Boolean), read the same way in every locale; a text that is no
// such value names the parameter and what it needs. A parameter without a typed value gets a
// number when the text is one, else the text.
Variant ParameterValue(const TLXRParameter& p, const QString& text) {
  TVarType type = p.Value().VarType();
  if ((type == varEmpty || type == varNull) && p.ParameterEditor() == peCheckBox) type = varBoolean;
  TFormatSettings dotted = FormatSettings();
  dotted.DecimalSeparator = u'.';
  dotted.ThousandSeparator = QChar();
  auto refuse = [&](const QString& needs) -> Variant {
    throw ENamedValueError(ENamedValueError::nkParameter, p.Name(), text, needs);
  };
  switch (type) {
    case varEmpty:
    case varNull:
      return GuessedParameterValue(text);
    case varBoolean: {
      const QString t = text.trimmed().toLower();
      if (t == u"true" || t == u"yes" || t == u"1") return Variant(true);
      if (t == u"false" || t == u"no" || t == u"0") return Variant(false);
      return refuse(QStringLiteral("a Boolean (true or false)"));
    }
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: {
      qint64 value = 0;
      if (TryStrToInt64(text.trimmed(), value)) {
        try {
          return Variant::FromInt64(value).AsType(type);
        } catch (const EVariantError&) {
        }
      }
      const auto [low, high] = [type]() -> std::pair<const char*, const char*> {
        switch (type) {
          case varShortInt:
            return {"-128", "127"};
          case varByte:
            return {"0", "255"};
          case varSmallint:
            return {"-32768", "32767"};
          case varWord:
            return {"0", "65535"};
          case varInteger:
            return {"-2147483648", "2147483647"};
          case varLongWord:
            return {"0", "4294967295"};
          case varUInt64:
            return {"0", "9223372036854775807"};
          default:
            return {"-9223372036854775808", "9223372036854775807"};
        }
      }();
      return refuse(QStringLiteral("a whole number from %1 to %2")
                        .arg(QLatin1String(low), QLatin1String(high)));
    }
    case varSingle:
    case varDouble: {
      double value = 0;
      if (!TryStrToFloat(text.trimmed(), value, dotted))
        return refuse(QStringLiteral("a number (with a point before the decimals)"));
      return type == varSingle ? Variant(float(value)) : Variant(value);
    }
    case varCurrency: {
      Currency value;
      if (!TryStrToCurr(text.trimmed(), value, dotted))
        return refuse(QStringLiteral("an amount (a number with at most four decimals)"));
      return Variant(value);
    }
    case varDate: {
      TDateTime value;
      if (!TryParseStoredDateTime(text, value, FormatSettings()))
        return refuse(QStringLiteral("a date (as 2024-12-31, or 2024-12-31 18:30 with a time)"));
      return Variant::FromDate(value);
    }
    default:
      return Variant(text);
  }
}

class TProgress {
 public:
  TProgress(QTextStream& err) : FErr(err), FShown(::isatty(2) == 1) {}
  void Say(const QString& text) {
    if (!FShown) return;
    FErr << "lxreport: " << text << '\n';
    FErr.flush();
  }

 private:
  QTextStream& FErr;
  bool FShown;
};

// Why a query a template carries may not run: empty when its SQL is one SELECT statement.
QString TemplateQueryRefusal(const TSQLQuery& query) {
  static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString sql = query.SQL()->Text();
  if (select.match(sql).hasMatch() && !HoldsSeveralCommands(sql)) return {};
  return QStringLiteral(
             "The template's dataset %1 is not one SELECT statement; a template's "
             "queries only read")
      .arg(query.Name());
}

// The queries a template carries run on the --db connection when one is given, else on the
// template's own connections; a --dataset of the same name gives one of them other SQL.
// Afterwards `queries` holds every query to open: the template's own, or, for a template
// without queries of its own, the given ones. A query of the template's whose SQL may not run
// is refused, or, with `setAside`, left closed (on its connection, to be mended) with the
// reason added there.
void BindTemplateDatasets(TLXReport& report, const QString& templateFile,
                          TSQLConnection* connection, int timeout, std::vector<TSQLQuery*>& queries,
                          QStringList* setAside) {
  std::vector<TSQLQuery*> own;
  for (TDataSet* set : report.OwnedDatasets())
    if (auto* q = dynamic_cast<TSQLQuery*>(set)) own.push_back(q);
  std::vector<const TSQLQuery*> overridden;
  for (TSQLQuery*& given : queries) {
    const auto same = std::find_if(own.begin(), own.end(), [&](const TSQLQuery* q) {
      return q->Name().compare(given->Name(), Qt::CaseInsensitive) == 0;
    });
    if (same == own.end()) continue;
    (*same)->SQL()->SetText(given->SQL()->Text());
    overridden.push_back(*same);
    delete given;
    given = nullptr;
  }
  // A template may come from anywhere: the SQL it carries may only read, one statement.
  std::vector<const TSQLQuery*> closed;
  for (const TSQLQuery* q : own) {
    if (std::find(overridden.begin(), overridden.end(), q) != overridden.end()) continue;
    const QString refusal = TemplateQueryRefusal(*q);
    if (refusal.isEmpty()) continue;
    if (!setAside)
      throw ELXRExportError(
          refusal + QStringLiteral(" (give other SQL with --dataset %1=SQL)").arg(q->Name()));
    *setAside << refusal + QStringLiteral(
                               ". It stays closed: its SQL can be mended in the "
                               "explorer's data sources.");
    closed.push_back(q);
  }
  std::erase(queries, nullptr);
  // A template that carries its datasets uses no other: a name that matches none is a mistake.
  if (!own.empty() && !queries.empty()) {
    QStringList names;
    for (const TSQLQuery* q : own) names << q->Name();
    throw TUsageError{QStringLiteral("the template has no dataset '%1' (its datasets: %2)")
                          .arg(queries.front()->Name(), names.join(QStringLiteral(", ")))};
  }
  for (TSQLQuery* q : own) {
    // Whatever connection the template names, its queries run on the one given.
    if (connection) q->SetConnection(connection);
    if (!q->Connection())
      throw ELXRExportError(
          QStringLiteral("The template's dataset %1 runs on a database: give --db DATABASE")
              .arg(q->Name()));
    if (std::find(closed.begin(), closed.end(), q) == closed.end()) queries.push_back(q);
  }
  if (connection) return;
  // The template's own connections open now that what runs on them is checked (read-only, as
  // reading the template made them).
  std::vector<const TSQLConnection*> failed;
  for (TSQLQuery* q : own) {
    TSQLConnection& c = *q->Connection();
    if (std::find(failed.begin(), failed.end(), &c) != failed.end()) continue;
    try {
      if (timeout) c.SetTimeout(timeout);
      c.Open();
    } catch (const Exception& e) {
      const QString why = QStringLiteral("Template '%1', connection %2: %3")
                              .arg(templateFile, c.Name(), e.Message());
      if (!setAside) throw EDatabaseError(why, {.FileName = templateFile, .Object = c.Name()});
      // The template opens all the same, so that its connection can be mended where it shows.
      *setAside << why + QStringLiteral(
                             ". Its datasets stay closed: the connection can be "
                             "mended in the explorer's data sources.");
      failed.push_back(&c);
    }
  }
  std::erase_if(queries, [&failed](const TSQLQuery* q) {
    return std::find(failed.begin(), failed.end(), q->Connection()) != failed.end();
  });
}

// The database and the datasets of the command line, made in `owner`.
struct TGivenData {
  TSQLConnection* Connection = nullptr;
  std::vector<TSQLQuery*> Queries;
};

TGivenData MakeGivenData(const TReportOptions& o, TComponent& owner) {
  TGivenData data;
  if (!o.Database.isEmpty()) {
    // Unnamed: a template's queries get it only after their SQL was checked, never by a
    // reference that opens them while the template is read.
    data.Connection = new TSQLConnection(&owner);
    data.Connection->SetDatabaseName(o.Database);
    if (o.Timeout) data.Connection->SetTimeout(o.Timeout);
    data.Connection->Open();
  }
  // Datasets given on the command line: found by name when the template refers to datasets it
  // does not carry itself.
  for (const auto& [name, sql] : o.Datasets) {
    auto* q = new TSQLQuery(&owner);
    q->SetName(name);
    q->SetConnection(data.Connection);
    q->SQL()->SetText(sql);
    data.Queries.push_back(q);
  }
  return data;
}

// Binds the template read into `report` to the data and opens its datasets.
void BindAndOpen(TLXReport& report, const TReportOptions& o, TGivenData& data,
                 QStringList* setAside) {
  BindTemplateDatasets(report, o.Template, data.Connection, o.Timeout, data.Queries, setAside);
  for (TSQLQuery* q : data.Queries) {
    try {
      q->Open();
    } catch (const Exception& e) {
      throw EDatabaseError(QStringLiteral("Dataset %1: %2").arg(q->Name(), e.Message()));
    }
  }
  // A template that names no dataset (or one not given) takes the only one given.
  if (!report.DataSet() && data.Queries.size() == 1) report.SetDataSet(data.Queries.front());
}

// The datasets before the connections they run on.
void FreeData(std::vector<TComponent*>& components) {
  std::stable_partition(components.begin(), components.end(),
                        [](const TComponent* c) { return dynamic_cast<const TDataSet*>(c); });
  for (TComponent* c : components) delete c;
  components.clear();
}

}  // namespace

TLXReport* LoadTemplateWithData(const TReportOptions& o, TComponent& owner, QTextStream& err,
                                bool blankWhenMissing, QStringList* setAside) {
  TProgress progress(err);
  const bool blank = blankWhenMissing && !QFileInfo::exists(o.Template);
  // Before any database work: a missing file, a folder, a pipe or a device fails here, saying
  // which it is.
  if (!blank) TFileStream(o.Template, fmOpenRead);
  // The datasets and the report share one owner, so the template's references find them.
  TGivenData data = MakeGivenData(o, owner);
  auto* report = new TLXReport(&owner);
  // No progress window while writing files; the designer keeps (and saves) the template's own.
  // (Set again once a template is read: it sets what a new report has.)
  const auto quiet = [&] {
    if (!blankWhenMissing) report->SetAnimatedStatus(false);
  };
  quiet();
  if (IsPreparedReportFile(o.Template)) {
    if (blankWhenMissing)
      throw TUsageError{
          QStringLiteral("'%1' is a prepared report, not a template").arg(o.Template)};
    if (!o.Datasets.empty() || !o.Params.empty())
      throw TUsageError{QStringLiteral("a prepared-report file takes no datasets or parameters")};
    progress.Say(QStringLiteral("reading %1").arg(o.Template));
    report->LoadPreparedReport(o.Template);
    return report;
  }
  if (blank) {
    report->SetName(ReportNameOfFile(o.Template));
    // Save offers the file named on the command line, as it does for a template read from it.
    report->SetFileName(o.Template);
  } else {
    progress.Say(QStringLiteral("loading %1").arg(o.Template));
    report->LoadReport(o.Template);
    quiet();
  }
  BindAndOpen(*report, o, data, setAside);
  return report;
}

void ReloadTemplateWithData(const TReportOptions& o, TLXReport& report, QStringList* setAside) {
  TComponent* owner = report.Owner();
  if (!owner) {
    report.LoadReport(o.Template);
    return;
  }
  // The data the previous template was bound to stands aside, nameless so that the new data
  // may take its names; it goes once the new template is read, and is back if it cannot be.
  std::vector<TComponent*> old;
  std::vector<QString> names;
  for (TComponent* c : owner->ComponentList())
    if (dynamic_cast<TSQLConnection*>(c) || dynamic_cast<TDataSet*>(c)) old.push_back(c);
  for (TComponent* c : old) {
    names.push_back(c->Name());
    c->SetName(QString());
  }
  bool read = false;
  try {
    TGivenData data = MakeGivenData(o, *owner);
    report.LoadReport(o.Template);
    read = true;
    FreeData(old);
    BindAndOpen(report, o, data, setAside);
  } catch (...) {
    if (!read) {
      std::vector<TComponent*> made;
      for (TComponent* c : owner->ComponentList())
        if (std::find(old.begin(), old.end(), c) == old.end() &&
            (dynamic_cast<TSQLConnection*>(c) || dynamic_cast<TDataSet*>(c)))
          made.push_back(c);
      FreeData(made);
      for (size_t i = 0; i < old.size(); ++i) old[i]->SetName(names[i]);
    }
    throw;
  }
}

namespace {

using TPrepare = std::function<void(TLXReport& report, const TRunServices& services)>;

TLXReport* LoadReportAndPrepare(const TReportOptions& o, TComponent& owner, QTextStream& err,
                                const TPrepare& prepare) {
  TProgress progress(err);
  TLXReport* report = LoadTemplateWithData(o, owner, err, false);
  if (!IsPreparedReportFile(o.Template)) {
    if (!report->DataSet())
      throw ELXRExportError(
          QStringLiteral("The template's dataset was not given; give it with --dataset NAME=SQL"));
    for (const auto& [name, value] : o.Params) {
      TLXRParameter* p = report->Parameters()->ParamByName(name);
      if (!p) throw ELXRExportError(QStringLiteral("The template has no parameter '%1'").arg(name));
      p->SetValue(ParameterValue(*p, value));
      p->SetParameterMode(pmAskUndefined);  // given here, so never asked
    }
    for (int i = 0; i < report->Parameters()->Count(); ++i) {
      const TLXRParameter& p = *report->Parameters()->GetParameter(i);
      if (MustAskParameter(p))
        throw ELXRExportError(
            QStringLiteral("Parameter '%1' needs a value: give --param %1=VALUE").arg(p.Name()));
    }
    // The pages are laid out for the printer they will print on.
    if (!o.Printer.isEmpty()) report->PrinterSetting()->SetPrinterName(o.Printer);
    progress.Say(QStringLiteral("preparing"));
    // No screen to show progress or ask on: a parameter still without a value fails naming it.
    THeadlessProgressSink sink;
    THeadlessParameterAsker asker;
    prepare(*report, {&sink, &asker});
  }
  if (report->NumPages() == 0) throw ELXRExportError(QStringLiteral("The report has no pages"));
  return report;
}

// Runs an export; a picture of all pages too large for one file says how to ask for one file
// per page here.
template <class F>
void SayingSeparate(F&& work) {
  try {
    work();
  } catch (const ELXRExportError& e) {
    if (e.Field() != QLatin1String(kOneFilePerPageSetting)) throw;
    throw ELXRExportError(e.Message() + QStringLiteral(" (--separate)"), e.Place());
  }
}

}  // namespace

TLXReport* LoadReportForOutput(const TReportOptions& o, TComponent& owner, QTextStream& err) {
  return LoadReportAndPrepare(o, owner, err, [](TLXReport& report, const TRunServices& services) {
    report.Prepare(services);
  });
}

void ChoosePages(const TReportOptions& o, const TLXReport& report, TStringList& pages) {
  GetValidPages(o.Pages.isEmpty() ? QStringLiteral("1-%1").arg(report.NumPages()) : o.Pages,
                &pages);
  if (pages.Count() == 0)
    throw TUsageError{QStringLiteral("--pages '%1' names no page").arg(o.Pages)};
}

int ExportCommand(const QStringList& args, QTextStream& err) {
  const TReportOptions o = ParseReportOptions(args, rcExport);
  TRunInputs inputs;
  ProtectRunFiles(o, inputs);
  EndProgramWhenDatabaseHangs();
  TProgress progress(err);
  // Before any work: an unknown format fails fast.
  const TClass* filter =
      FilterFor(o.Format.isEmpty() ? o.Output : QStringLiteral("output.") + o.Format);
  // The 8-bit formats write their texts in the code page asked for; a character it lacks is
  // said once a run. Other formats hold every character, so the option has nothing to do there.
  TLXR8BitTextDefaults& textDefaults = LXR8BitTextDefaults();
  const TLXR8BitTextDefaults savedDefaults = textDefaults;
  struct TRestore {
    TLXR8BitTextDefaults& Defaults;
    const TLXR8BitTextDefaults& Saved;
    ~TRestore() { Defaults = Saved; }
  } restore{textDefaults, savedDefaults};
  const bool eightBit = filter && (filter->InheritsFrom(TLXRExportToExcel::StaticClass()) ||
                                   filter->InheritsFrom(TLXRExportToLotus::StaticClass()));
  if (o.CodePage && !eightBit)
    throw TUsageError{QStringLiteral("--codepage applies to the 8-bit formats (xls, wk1, wq1)")};
  if (o.CodePage) {
    LXR8BitCodePage(o.CodePage);  // refuses a page the formats cannot write, before any work
    textDefaults.CodePage = o.CodePage;
  }
  textDefaults.OnMissingCharacter = [&err](TObject*, char32_t c, int codePage) {
    err << "lxreport: warning: " << MissingCharacterMessage(c, codePage) << '\n';
    err.flush();
  };
  // A program run from a terminal or a script has nobody to answer a dialog.
  TUnattendedScope unattended(SayOnStderr(err));
  // Pages going to a file are laid out on the built-in printer, alike on every machine: the
  // system's printers are never listed (loading the print support costs more than preparing a
  // small report). LXR_PRINTER_BACKEND still decides when it is set.
  struct TFileOutputPrinter {
    TFileOutputPrinter() { SetDefaultPrinterBackends(QStringLiteral("virtual")); }
    ~TFileOutputPrinter() { SetDefaultPrinterBackends(QString()); }
  } fileOutputPrinter;
  TComponent owner(nullptr);
  if (filter && o.Pages.isEmpty() && !IsPreparedReportFile(o.Template)) {
    // Every page of a template: the pages are exported while the report is being prepared,
    // where the filter and the report allow it. Nothing reads them again, so the store lets go
    // of each page once it is handed to the export instead of packing it.
    const TLXReport* report =
        LoadReportAndPrepare(o, owner, err, [&](TLXReport& r, const TRunServices& services) {
          SayingSeparate([&] {
            LXRPrepareAndExport(r, services, o.Output, o.Separate, filter, kLXRExportQueuePages,
                                TExportedPages::Drop);
          });
        });
    progress.Say(QStringLiteral("wrote %1 pages to %2").arg(report->NumPages()).arg(o.Output));
    progress.Say(QStringLiteral("done"));
    return 0;
  }
  TLXReport* report = LoadReportForOutput(o, owner, err);

  TStringList pages;
  ChoosePages(o, *report, pages);
  progress.Say(QStringLiteral("writing %1 of %2 pages to %3")
                   .arg(pages.Count())
                   .arg(report->NumPages())
                   .arg(o.Output));
  if (filter)
    SayingSeparate([&] { report->ExportTo(o.Output, o.Separate, &pages, filter); });
  else
    report->SavePreparedPages(o.Output, o.Separate, &pages);
  progress.Say(QStringLiteral("done"));
  return 0;
}

int FormatsCommand(QTextStream& out) {
  out << QStringLiteral("%1  %2\n").arg(QStringLiteral("lrp"), -5).arg(GetString(0, 2164));
  if (const std::vector<TLXRRegisterExport>* exports = LXRExports())
    for (const TLXRRegisterExport& e : *exports)
      out << QStringLiteral("%1  %2\n")
                 .arg(e.FileExtension.toLower(), -5)
                 .arg(LXRExportDescription(e, 0));
  return 0;
}

}  // namespace lxr::tool

namespace lxr::tool {

const TClass* ExportFilterFor(const QString& output) {
  return FilterFor(output);
}

}  // namespace lxr::tool
