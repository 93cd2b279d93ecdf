// The lxreport command-line program.
//
//   lxreport export TEMPLATE.lxr -o OUT.ext [--db DATABASE] [--dataset NAME=SQL]...
//                   [--param NAME=VALUE]... [--pages RANGE] [--separate] [--format EXT]
//                   prepares a report (or reads a prepared-report file) and exports it in the
//                   format of OUT's extension (or of --format: -o /dev/stdout --format csv)
//   lxreport table --db DATABASE --sql "SELECT ..." -o OUT.ext|--preview [--title T]
//                  [--totals COL=KIND,...] [--group COL]
//                   prints the rows of a query as a table, with totals and group totals, into
//                   a file or the preview window
//   lxreport table --text FILE|--csv FILE -o OUT.ext|--preview [--title T] [--oem]
//                   prints a text file, or a CSV file as a table
//   lxreport print TEMPLATE.lxr ... [--printer NAME] [--copies N]
//                   prints a report (the built-in virtual printer writes a PDF)
//   lxreport preview TEMPLATE.lxr ...
//                   shows a report in the preview window
//   lxreport dump TEMPLATE.lxr
//                   prints the template in its text form: bands and objects, their properties
//   lxreport design TEMPLATE.lxr [--db DATABASE] [--dataset NAME=SQL]... [--screenshot OUT.png]
//                   opens the designer on a template (a new one when the file does not exist)
//   lxreport formats  lists the export formats
//   lxreport demo [EXAMPLES_DIR DEMO_DB OUT_DIR]
//                   writes every demo template of examples/demos.txt, run on the demo
//                   database, in every format
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>

#include "autoprint/auto_print_startup.h"
#include "engine/export_base.h"
#include "export/picture_filters.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/file_save.h"
#include "tools/design_command.h"
#include "tools/dump_command.h"
#include "tools/export_command.h"
#include "tools/print_command.h"
#include "tools/table_command.h"

namespace {

// The demo templates examples/demos.txt lists, one a line; each carries its own queries.
QStringList ReadDemoList(const QString& examples) {
  QFile file(QDir(examples).filePath(QStringLiteral("demos.txt")));
  if (!file.open(QIODevice::ReadOnly))
    throw lxr::EFOpenError(QStringLiteral("Cannot open the demo list '%1'").arg(file.fileName()));
  QStringList list;
  int number = 0;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    ++number;
    const QString name = line.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('#'))) continue;
    if (!name.endsWith(QLatin1String(".lxr")) || name.contains(QLatin1Char('/')))
      throw lxr::EConvertError(QStringLiteral("%1, line %2: a template file name of the folder "
                                              "expected, not '%3'")
                                   .arg(file.fileName())
                                   .arg(number)
                                   .arg(name));
    list << name;
  }
  return list;
}

// Every demo template prepared once into a prepared-report file, which is then converted into
// every registered format.
int Demo(QTextStream& out, const QStringList& args) {
  // Where the examples are, the demo database and where the outputs go; `make demo` gives all
  // three.
  const QString examples = args.value(0, QStringLiteral("examples"));
  const QString database = args.value(1, QStringLiteral("build/examples/demo.db"));
  const QString folder = args.value(2, QStringLiteral("demo-out"));
  const QStringList templates = ReadDemoList(examples);
  if (!QDir().mkpath(folder))
    throw lxr::EFCreateError(QStringLiteral("Cannot create the folder '%1'").arg(folder));
  QTextStream err(stderr);
  for (const QString& name : templates) {
    const QString base = QDir(folder).filePath(QFileInfo(name).completeBaseName());
    lxr::tool::ExportCommand({QDir(examples).filePath(name), QStringLiteral("-o"),
                              base + QStringLiteral(".lrp"), QStringLiteral("--db"), database},
                             err);
    QStringList written{QFileInfo(base).fileName() + QStringLiteral(".lrp")};
    if (const std::vector<lxr::TLXRRegisterExport>* exports = lxr::LXRExports())
      for (const lxr::TLXRRegisterExport& e : *exports) {
        const QString file = base + '.' + e.FileExtension.toLower();
        QStringList exportArgs{base + QStringLiteral(".lrp"), QStringLiteral("-o"), file};
        // A picture holds its pages one under the other: the first two make the point, and a
        // long report would be refused as too large a picture.
        const lxr::TClass* filter = lxr::GetLXRExportClass(e.ExportClassName);
        if (filter && filter->InheritsFrom(lxr::TLXRExportToEMF::StaticClass()))
          exportArgs << QStringLiteral("--pages") << QStringLiteral("1-2");
        lxr::tool::ExportCommand(exportArgs, err);
        written << QFileInfo(file).fileName();
      }
    out << written.join(QStringLiteral(" ")) << '\n';
  }
  out << "The demo reports are in " << QDir(folder).absolutePath() << '\n';
  return 0;
}

}  // namespace

namespace {

// Each command's usage, as `lxreport COMMAND --help` prints it; a command may have several
// forms. Continued lines are indented to follow "usage: ".
const struct {
  const char* Command;
  const char* Text;
} kUsage[] = {
    {"export",
     "lxreport export TEMPLATE.lxr|REPORT.lrp -o OUT.ext [--db DATABASE]\n"
     "                       [--dataset NAME=SQL]... [--param NAME=VALUE]... [--pages RANGE]\n"
     "                       [--separate] [--format EXT] [--codepage N] [--timeout SECONDS]\n"},
    {"table",
     "lxreport table --db DATABASE --sql \"SELECT ...\" [-o OUT.ext | --preview]\n"
     "                      [--title T] [--totals COL=count|sum|avg|min|max,...] [--group COL]\n"
     "                      [--screenshot OUT.png] [--timeout SECONDS]\n"},
    {"table",
     "lxreport table --text FILE|--csv FILE [-o OUT.ext | --preview] [--title T] [--oem]\n"
     "                      [--screenshot OUT.png]\n"},
    {"print",
     "lxreport print TEMPLATE.lxr|REPORT.lrp [--db DATABASE] [--dataset NAME=SQL]...\n"
     "                      [--param NAME=VALUE]... [--pages RANGE] [--printer NAME]\n"
     "                      [--copies N] [--collate] [-o OUT.pdf] [--timeout SECONDS]\n"},
    {"preview",
     "lxreport preview TEMPLATE.lxr|REPORT.lrp [--db DATABASE] [--dataset NAME=SQL]...\n"
     "                        [--param NAME=VALUE]... [--screenshot OUT.png]\n"},
    {"dump", "lxreport dump TEMPLATE.lxr\n"},
    {"design",
     "lxreport design TEMPLATE.lxr [--db DATABASE] [--dataset NAME=SQL]...\n"
     "                       [--screenshot OUT.png]\n"},
    {"formats", "lxreport formats\n"},
    {"demo", "lxreport demo [EXAMPLES_DIR DEMO_DB OUT_DIR]\n"},
};

bool IsCommand(const QString& command) {
  for (const auto& u : kUsage)
    if (command == QLatin1String(u.Command)) return true;
  return false;
}

// The usage of one command, or of every command when none is named.
QString Usage(const QString& command = QString()) {
  QString text;
  for (const auto& u : kUsage)
    if (command.isEmpty() || command == QLatin1String(u.Command))
      text += (text.isEmpty() ? QStringLiteral("usage: ") : QStringLiteral("       ")) +
              QString::fromUtf8(u.Text);
  return text;
}

bool AsksForHelp(const QStringList& args) {
  return std::any_of(args.begin(), args.end(), [](const QString& a) {
    return a == QLatin1String("--help") || a == QLatin1String("-h");
  });
}

// Qt wants a runtime folder of this user's alone and says so on stderr when the session has
// none (a script under sudo, a container, ssh without a login session): the program then gets a
// private one of its own for its run, so that stderr holds only what went wrong.
bool UsableRuntimeFolder(const QByteArray& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(QString::fromLocal8Bit(path));
  return info.isDir() && info.ownerId() == ::getuid() &&
         (info.permissions() &
          (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)) == 0;
}

std::unique_ptr<QTemporaryDir> PrivateRuntimeFolder() {
  if (UsableRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"))) return nullptr;
  auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                QStringLiteral("/lxreport-runtime-XXXXXX"));
  if (!folder->isValid()) return nullptr;  // Qt's own fallback and its note remain
  QFile::setPermissions(folder->path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
  return folder;
}

// Qt's messages go on as Qt writes them, but for the note of a platform without window
// management (offscreen) each time a window gets size limits, which nobody can act on.
QtMessageHandler gQtMessages = nullptr;

void QtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  // Qt hands its own handler back when none was installed.
  if (gQtMessages) gQtMessages(type, context, text);
}

// One line, however the message was written.
QString OneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.simplified();
}

// An error as the one line the program prints, from its fields: a reader's error says what is
// wrong at a place in a file (its line or offset), and the file it was comes first; an error
// about a file as a whole (opening, creating, writing it) names the file in its message.
QString ErrorLine(const lxr::Exception& e) {
  const bool inFile = !e.FileName().isEmpty() && (e.Line() >= 0 || e.Offset() >= 0);
  return OneLine(inFile ? QStringLiteral("%1: %2").arg(e.FileName(), e.Message()) : e.Message());
}

// What a command line asks for, in words: "exporting 'a.lxr' to 'a.pdf'".
QString Activity(const QStringList& args) {
  static const QStringList kSwitches{QStringLiteral("--separate"), QStringLiteral("--collate"),
                                     QStringLiteral("--preview"), QStringLiteral("--oem")};
  const QString command = args.value(1);
  QString input, output;
  for (qsizetype i = 2; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("-o") || a == QLatin1String("--output"))
      output = args.value(++i);
    else if (a == QLatin1String("--text") || a == QLatin1String("--csv"))
      input = args.value(++i);
    else if (a.startsWith(QLatin1Char('-')) && !kSwitches.contains(a))
      ++i;  // the option's value
    else if (a.startsWith(QLatin1Char('-')))
      continue;
    else if (input.isEmpty())
      input = a;
  }
  const QString from = input.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(input);
  const QString to = output.isEmpty() ? QString() : QStringLiteral(" to '%1'").arg(output);
  if (command == QLatin1String("export")) return QStringLiteral("exporting%1%2").arg(from, to);
  if (command == QLatin1String("print")) return QStringLiteral("printing%1%2").arg(from, to);
  if (command == QLatin1String("preview")) return QStringLiteral("previewing%1").arg(from);
  if (command == QLatin1String("table"))
    return QStringLiteral("printing the table%1%2").arg(from, to);
  return QStringLiteral("running '%1'").arg(command);
}

// The first argument whose bytes are no text in the system's encoding (UTF-8), from 1; 0 when
// all are. Qt reads arguments and writes file names through that encoding, so such a name would
// come back with other bytes: a file read or written would not be the one named.
int ArgumentNotInEncoding(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray bytes(argv[i]);
    if (QFile::encodeName(QFile::decodeName(bytes)) != bytes) return i;
  }
  return 0;
}

// The argument as printable text: bytes that are no text as \xHH.
QString ShownBytes(const QByteArray& bytes) {
  QString shown;
  for (const char c : bytes) {
    const uchar u = uchar(c);
    if (u >= 0x20 && u < 0x7f)
      shown += QLatin1Char(c);
    else
      shown += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
  }
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  // A program run from a script or over ssh has no display to open.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::unique_ptr<QTemporaryDir> runtimeFolder = PrivateRuntimeFolder();
  gQtMessages = qInstallMessageHandler(QtMessage);
  QApplication app(argc, argv);
  lxr::TExportScope library;
  lxr::TAutoPrintScope tablePrinters;
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QStringList args = app.arguments();
  const QString command = args.size() > 1 ? args[1] : QString();
  if (const int bad = ArgumentNotInEncoding(argc, argv)) {
    err << "lxreport: the argument '" << ShownBytes(argv[bad])
        << "' is not UTF-8 text; file names are used byte for byte and such a name cannot be "
           "passed on unchanged: rename the file\n";
    return 2;
  }
  // A signal or the deadline ends a run leaving no temporary file and no output half-replaced.
  lxr::EndRunsCleanlyOnSignals();
  // The table printer's database and files are inputs no output may replace.
  lxr::TRunInputs tableInputs;
  if (command == QLatin1String("table"))
    for (qsizetype i = 2; i + 1 < args.size(); ++i)
      if (args[i] == QLatin1String("--db"))
        tableInputs.Add(args[i + 1], QStringLiteral("database"));
  // Help is what was asked for, so it goes to stdout and is no failure.
  if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
      command == QLatin1String("help")) {
    out << Usage(IsCommand(args.value(2)) ? args.value(2) : QString());
    return 0;
  }
  if (IsCommand(command) && AsksForHelp(args.mid(2))) {
    out << Usage(command);
    return 0;
  }
  if (!IsCommand(command)) {
    if (!command.isEmpty()) err << "lxreport: unknown command '" << command << "'\n";
    err << Usage();
    return 2;
  }
  try {
    if (command == QLatin1String("demo")) return Demo(out, args.mid(2));
    if (command == QLatin1String("export")) return lxr::tool::ExportCommand(args.mid(2), err);
    if (command == QLatin1String("formats")) return lxr::tool::FormatsCommand(out);
    if (command == QLatin1String("dump")) {
      QFile standardOutput;
      if (!standardOutput.open(stdout, QIODevice::WriteOnly))
        throw lxr::EWriteError(QStringLiteral("Cannot write to the standard output"));
      return lxr::tool::DumpCommand(args.mid(2), standardOutput);
    }
    if (command == QLatin1String("table")) return lxr::tool::TableCommand(args.mid(2));
    if (command == QLatin1String("print")) return lxr::tool::PrintCommand(args.mid(2), out, err);
    if (command == QLatin1String("preview")) return lxr::tool::PreviewCommand(args.mid(2), err);
    if (command == QLatin1String("design")) return lxr::tool::DesignCommand(args.mid(2), err);
  } catch (const lxr::tool::TUsageError& e) {
    err << "lxreport: " << OneLine(e.Message) << '\n' << Usage(command);
    return 2;
  } catch (const lxr::Exception& e) {
    err << "lxreport: " << ErrorLine(e) << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    // The allocation that failed cannot say what it was for; the command can.
    err << "lxreport: Out of memory while " << Activity(args) << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << "lxreport: " << OneLine(QString::fromLocal8Bit(e.what())) << '\n';
    return 1;
  }
  err << Usage();
  return 2;
}
