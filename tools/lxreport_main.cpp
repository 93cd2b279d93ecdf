// The lxreport command-line program.
//
//   lxreport export TEMPLATE.lxr -o OUT.ext [--db DATABASE] [--dataset NAME=SQL]...
//                   [--param NAME=VALUE]... [--pages RANGE] [--separate]
//                   prepares a report (or reads a prepared-report file) and exports it in the
//                   format of OUT's extension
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
//   lxreport formats  lists the export formats
//   lxreport demo   shows what the library does: the interface texts in every language, a
//                   component tree written in the text form and read back, and every demo
//                   report in every format
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include "autoprint/auto_print_startup.h"
#include "engine/export_base.h"
#include "engine/language.h"
#include "engine/print_base.h"
#include "engine/report_types.h"
#include "engine/texts.h"
#include "export/picture_filters.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/text_layout.h"
#include "tools/export_command.h"
#include "tools/print_command.h"
#include "tools/table_command.h"

namespace {

// A small component holding report variables, to show streaming.
class TDemoReport : public lxr::TComponent {
  LXR_OBJECT(TDemoReport, lxr::TComponent)
 public:
  explicit TDemoReport(lxr::TComponent* owner)
      : TComponent(owner),
        FVariables(std::make_unique<lxr::TLXRVariables>(this)),
        FLanguage(std::make_unique<lxr::TLXRLanguage>()) {}
  static void DeclareProperties(lxr::TPropertyTable& t) {
    using C = TDemoReport;
    t.For<C>()
        .Object<lxr::TLXRLanguage>("Language", &C::Language, &C::SetLanguage)
        .Object<lxr::TCollection>("Variables", &C::Variables, nullptr);
  }
  lxr::TLXRVariables* Variables() const { return FVariables.get(); }
  lxr::TLXRLanguage* Language() const { return FLanguage.get(); }
  void SetLanguage(const lxr::TLXRLanguage* l) { FLanguage->Assign(l); }

 private:
  std::unique_ptr<lxr::TLXRVariables> FVariables;
  std::unique_ptr<lxr::TLXRLanguage> FLanguage;
};
LXR_IMPLEMENT_CLASS(TDemoReport, lxr::TComponent)

// Two pages drawn the way a report producer draws them: a frame, a title, wrapped text.
class TDemoPages : public lxr::TLXPrintComponent {
 public:
  using TLXPrintComponent::TLXPrintComponent;
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    for (int page = 0; page < 2; ++page) {
      NewPage(false);
      lxr::TMetafileCanvas* canvas = MFCanvas();
      canvas->Font()->SetName(QStringLiteral("Arial"));
      canvas->Font()->SetSize(16);
      canvas->Font()->SetStyle({lxr::fsBold});
      canvas->TextOut(60, 60,
                      QStringLiteral("LXReport demo, page %1 of %2").arg(page + 1).arg(NumPages()));
      canvas->Font()->SetSize(10);
      canvas->Font()->SetStyle({});
      lxr::TRect box{60, 110, 730, 400};
      canvas->DrawText(
          lxr::GetString(GetLanguageShift(), 1082) +
              QStringLiteral(": pages are enhanced metafiles, measured with fixed font metrics, "
                             "so they come out the same on every machine and stay text in PDF."),
          box, lxr::DT_WORDBREAK | lxr::DT_NOPREFIX);
      canvas->Brush()->SetColor(lxr::RGBColor(220, 230, 250));
      canvas->Rectangle(60, 200, 730, 260);
    }
    EndDoc();
  }
};

// Prepares the demo pages and writes them as EMF files and one PDF into `folder`.
int WritePages(QTextStream& out, const QString& folder) {
  QDir().mkpath(folder);
  TDemoPages pages(nullptr);
  pages.SetAnimatedStatus(false);
  pages.SetTwoPass(true);  // so the first page knows the page count
  pages.Frame()->SetFrameType({lxr::ftTop, lxr::ftBottom, lxr::ftLeft, lxr::ftRight});
  pages.Prepare();
  QPdfWriter pdf(folder + QStringLiteral("/pages.pdf"));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setResolution(96);
  QPainter painter(&pdf);
  for (int i = 0; i < pages.NumPages(); ++i) {
    const lxr::TPageInfo* page = pages.GetPage(i, 0);
    page->Data()->SaveToFile(folder + QStringLiteral("/page%1.emf").arg(i + 1));
    if (i > 0) pdf.newPage();
    lxr::PlayMetafile(*page->Data(), painter, QRectF(0, 0, page->PageWidth(), page->PageHeight()));
  }
  painter.end();
  out << "\nPrepared " << pages.NumPages() << " pages into " << folder
      << ": page1.emf, page2.emf and pages.pdf\n";
  return 0;
}

// One dataset of a demo template, as examples/demos.txt lists them.
struct TDemoDataset {
  QString Template, Name, Sql;
};

std::vector<TDemoDataset> ReadDemoList(const QString& examples) {
  QFile file(QDir(examples).filePath(QStringLiteral("demos.txt")));
  if (!file.open(QIODevice::ReadOnly))
    throw lxr::EFOpenError(QStringLiteral("Cannot open the demo list '%1'").arg(file.fileName()));
  std::vector<TDemoDataset> list;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
    const QStringList parts = line.split(QLatin1Char('|'));
    if (parts.size() != 3)
      throw lxr::EConvertError(QStringLiteral("Bad line in the demo list: %1").arg(line));
    list.push_back({parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed()});
  }
  return list;
}

// Every demo template prepared once into a prepared-report file, which is then converted into
// every registered format.
int WriteDemoReports(QTextStream& out, const QString& examples, const QString& database,
                     const QString& folder) {
  const std::vector<TDemoDataset> list = ReadDemoList(examples);
  QStringList templates;
  for (const TDemoDataset& d : list)
    if (!templates.contains(d.Template)) templates << d.Template;
  QTextStream err(stderr);
  out << "\nDemo reports from " << examples << " on " << database << ":\n";
  for (const QString& name : templates) {
    const QString base = QDir(folder).filePath(QFileInfo(name).completeBaseName());
    QStringList args{QDir(examples).filePath(name), QStringLiteral("-o"),
                     base + QStringLiteral(".lrp"), QStringLiteral("--db"), database};
    for (const TDemoDataset& d : list)
      if (d.Template == name) args << QStringLiteral("--dataset") << d.Name + '=' + d.Sql;
    lxr::tool::ExportCommand(args, err);
    QStringList written{base + QStringLiteral(".lrp")};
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
        written << file;
      }
    out << "  " << written.join(QStringLiteral(", ")) << '\n';
  }
  out << "Every demo is in " << QDir(folder).absolutePath() << "\n";
  return 0;
}

int Demo(QTextStream& out, const QStringList& args) {
  out << lxr::GetString(0, 1080) << ' ' << lxr::GetString(0, 1081) << " - "
      << lxr::GetString(0, 1082) << "\n\n";
  const lxr::TEnumType& languages = EnumTypeOf(static_cast<lxr::TLXRLangID*>(nullptr));
  for (int shift = 0; shift < languages.Count(); ++shift) {
    out << QStringLiteral("%1  %2 | %3 | %4\n")
               .arg(languages.ValueName(shift), -12)
               .arg(lxr::GetString(shift, 2054), lxr::GetString(shift, 1104),
                    lxr::GetSysDataName(shift, lxr::sdPageCount));
  }

  lxr::RegisterClass(TDemoReport::StaticClass());
  TDemoReport report(nullptr);
  report.SetName(QStringLiteral("DemoReport"));
  report.Language()->SetLanguageID(lxr::lnGerman);
  lxr::TLXRVariable* total = report.Variables()->Add();
  total->SetName(QStringLiteral("Total"));
  total->SetExpression(QStringLiteral("Orders.Amount"));
  total->Calculation()->SetCalcType(lxr::ctSum);
  total->Calculation()->SetResetType(lxr::rtEndGroup);
  const QByteArray text = lxr::ComponentToText(&report);
  out << "\nA component tree in its text form:\n\n" << QString::fromUtf8(text);

  std::unique_ptr<lxr::TComponent> copy(lxr::CreateComponentFromText(text, nullptr));
  const bool same = lxr::ComponentToText(copy.get()) == text;
  out << "\nRead back and written again: " << (same ? "identical" : "DIFFERENT") << '\n';
  lxr::UnRegisterClass(TDemoReport::StaticClass());
  if (!same) return 1;
  // Where the examples are, the demo database and where the outputs go; `make demo` gives all
  // three.
  const QString examples = args.value(0, QStringLiteral("examples"));
  const QString database = args.value(1, QStringLiteral("build/examples/demo.db"));
  const QString folder = args.value(2, QStringLiteral("demo-out"));
  if (const int status = WritePages(out, folder)) return status;
  return WriteDemoReports(out, examples, database, folder);
}

}  // namespace

namespace {

const char kUsage[] =
    "usage: lxreport export TEMPLATE.lxr|REPORT.lrp -o OUT.ext [--db DATABASE]\n"
    "                       [--dataset NAME=SQL]... [--param NAME=VALUE]... [--pages RANGE]\n"
    "                       [--separate]\n"
    "       lxreport table --db DATABASE --sql \"SELECT ...\" [-o OUT.ext | --preview]\n"
    "                      [--title T] [--totals COL=count|sum|avg|min|max,...] [--group COL]\n"
    "                      [--screenshot OUT.png] [--timeout SECONDS]\n"
    "       lxreport table --text FILE|--csv FILE [-o OUT.ext | --preview] [--title T] [--oem]\n"
    "                      [--screenshot OUT.png]\n"
    "       lxreport print TEMPLATE.lxr|REPORT.lrp [--db DATABASE] [--dataset NAME=SQL]...\n"
    "                      [--param NAME=VALUE]... [--pages RANGE] [--printer NAME]\n"
    "                      [--copies N] [--collate] [-o OUT.pdf]\n"
    "       lxreport preview TEMPLATE.lxr|REPORT.lrp [--db DATABASE] [--dataset NAME=SQL]...\n"
    "                        [--param NAME=VALUE]... [--screenshot OUT.png]\n"
    "       lxreport formats\n"
    "       lxreport demo [EXAMPLES_DIR DEMO_DB OUT_DIR]\n";

// One line, however the message was written.
QString OneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.simplified();
}

}  // namespace

int main(int argc, char** argv) {
  // A program run from a script or over ssh has no display to open.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  lxr::TExportScope library;
  lxr::TAutoPrintScope tablePrinters;
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QStringList args = app.arguments();
  const QString command = args.size() > 1 ? args[1] : QString();
  try {
    if (command == QLatin1String("demo")) return Demo(out, args.mid(2));
    if (command == QLatin1String("export")) return lxr::tool::ExportCommand(args.mid(2), err);
    if (command == QLatin1String("formats")) return lxr::tool::FormatsCommand(out);
    if (command == QLatin1String("table")) return lxr::tool::TableCommand(args.mid(2));
    if (command == QLatin1String("print")) return lxr::tool::PrintCommand(args.mid(2), out, err);
    if (command == QLatin1String("preview")) return lxr::tool::PreviewCommand(args.mid(2), err);
  } catch (const lxr::tool::TUsageError& e) {
    err << "lxreport: " << OneLine(e.Message) << '\n' << kUsage;
    return 2;
  } catch (const lxr::Exception& e) {
    err << "lxreport: " << OneLine(e.Message()) << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << "lxreport: " << OneLine(QString::fromLocal8Bit(e.what())) << '\n';
    return 1;
  }
  err << kUsage;
  return 2;
}
