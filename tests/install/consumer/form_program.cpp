// A program built from a form drawn with the Qt Designer widgets: the code uic made from the
// form creates them, the report keeps the design the form stored, and the form's CSV filter
// exports it.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "engine/report.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/version.h"
#include "platform/data/mem_dataset.h"
#include "ui_customers_form.h"

static bool Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "form_program: %s\n", what);
  return ok;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lxr::TExportScope library;
  QWidget window;
  Ui::CustomersForm form;
  form.setupUi(&window);

  // The host's component is the library's own class, named as the form names it, with the
  // properties and bands the form stored.
  auto* report = dynamic_cast<lxr::TLXReport*>(form.LXReport1->Component());
  auto* preview = dynamic_cast<lxr::TLXRPreview*>(form.LXRPreview1);
  if (!Check(report, "the form's report is no lxr::TLXReport") ||
      !Check(preview, "the form's preview is no lxr::TLXRPreview") ||
      !Check(report->Name() == QStringLiteral("LXReport1"),
             "the report is not named as the form names it") ||
      !Check(report->LXProperty()->Title() == QStringLiteral("Customers"),
             "the stored title was not read"))
    return 1;

  // One version everywhere: the headers, the library and the name the components show.
  const QString shortVersion =
      QStringLiteral("%1.%2").arg(LXR_VERSION_MAJOR).arg(LXR_VERSION_MINOR);
  std::printf("version=%s product=%s\n", lxr::LibraryVersion(),
              qPrintable(report->ProductVersion()));
  if (!Check(QString::fromLatin1(lxr::LibraryVersion()) == QStringLiteral(LXR_VERSION_STRING),
             "the library's version is not the headers'") ||
      !Check(report->ProductVersion().endsWith(QLatin1Char(' ') + shortVersion),
             "the product version is not the package's"))
    return 1;

  lxr::TMemDataSet customers(nullptr);
  customers.AddField(QStringLiteral("Name"), lxr::ftString, 20);
  customers.AppendRow({QStringLiteral("Ada")});
  customers.AppendRow({QStringLiteral("Grace")});
  customers.Open();
  report->SetAnimatedStatus(false);
  report->SetDataSet(&customers);
  report->Prepare();
  QTemporaryDir folder;
  const QString csv = folder.filePath(QStringLiteral("customers.csv"));
  lxr::TStringList pages;
  for (int page = 1; page <= report->NumPages(); ++page) pages.Add(QString::number(page));
  report->ExportTo(csv, false, &pages, &form.LXRExportToCSV1->Component()->ClassType());
  QFile file(csv);
  if (!Check(file.open(QIODevice::ReadOnly), "no CSV file was written")) return 1;
  const QByteArray text = file.readAll();
  std::printf("csv=%s\n", text.simplified().constData());
  return Check(text.contains("Ada") && text.contains("Grace"), "the CSV file lacks the records")
             ? 0
             : 1;
}
