#include "tools/design_command.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/template_data.h"
#include "platform/core/exceptions.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/unattended.h"
#include "tools/export_command.h"
#include "tools/print_command.h"

namespace lxr::tool {

namespace {

// For the program's tests: where each band and object of the page view is in the window, one
// tab-separated line each (kind, class, display name, left, top, width, height), so that a test
// can hold the screenshot against the report's printed pages.
void WriteGeometry(TfrmReportDesigner& form, const QString& file) {
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    throw EFCreateError(QStringLiteral("Cannot write the geometry file '%1'").arg(file));
  QTextStream text(&out);
  for (const TDesignerPageView::TStrip& strip : form.ScrollBox()->Strips()) {
    TLXRBand* band = strip.Surface ? strip.Surface->Band() : nullptr;
    if (!band) continue;
    const QPoint origin = strip.Surface->mapTo(&form, QPoint(0, 0));
    auto line = [&](const char* kind, const TLXRControl& c) {
      text << kind << '\t' << c.ClassName() << '\t' << c.DisplayName() << '\t'
           << origin.x() + c.Left() << '\t' << origin.y() + c.Top() << '\t' << c.Width() << '\t'
           << c.Height() << '\n';
    };
    line("band", *band);
    for (int i = 0; i < band->Objects.Count(); ++i) line("object", *band->Object(i));
  }
  // And the fields the explorer and the dialogs offer: "field", dataset caption, field name.
  if (TLXReport* report = form.Report(); report && report->GetDataManager()) {
    const TLXRDatasets& sets = *report->GetDataManager()->Datasets();
    for (int i = 0; i < sets.Count(); ++i)
      if (const TDataSet* set = sets[i]->Dataset())
        for (const TField* field : set->FieldList())
          text << "field\t" << sets[i]->Caption() << '\t' << field->FieldName() << '\n';
  }
  text.flush();
  if (out.error() != QFileDevice::NoError)
    throw EWriteError(QStringLiteral("Cannot write the geometry file '%1'").arg(file));
}

}  // namespace

int DesignCommand(const QStringList& args, QTextStream& err) {
  // The designer's classes and the inspector's property editors, for this session.
  TDesignerScope designerScope;
  const TReportOptions o = ParseReportOptions(args, rcDesign);
  TComponent owner(nullptr);
  TLXReport* report;
  // A query of the template's that may not run is left closed, so that it can be mended here.
  QStringList setAside;
  {
    // A template that cannot be read or bound fails here, on stderr, before any window.
    TUnattendedScope unattended(SayOnStderr(err));
    const bool isNew = !QFileInfo::exists(o.Template);
    report = LoadTemplateWithData(o, owner, err, true, &setAside);
    // A new template keeps the database and datasets it was designed on, and one that names
    // its database takes the one given in its place: the template Save writes runs without
    // being told them again. A template made to be run on any database stays so.
    if (isNew || !OwnedConnections(*report).empty())
      TakeDataIntoTemplate(*report, owner, o.Template);
  }
  // Said once, before the window opens (on stderr for a picture).
  const auto sayWhatWasSetAside = [&setAside] {
    if (!setAside.isEmpty())
      ShowMessageBox(nullptr, setAside.join(QLatin1Char('\n')), QString(), mbiWarning);
  };
  // Its queries stay open as they were opened to check them against the database, so the
  // explorer and the dialogs list their fields. A template saved with them open records that,
  // which a later read takes as "open once a connection is bound".
  // Without a screen nobody could ever close the window: the program would wait for good.
  if (o.Screenshot.isEmpty())
    RequireDisplay(QStringLiteral("design"), QStringLiteral("--screenshot OUT.png"));
  // As DesignReport does: the user's layout is read before and written after the session.
  TLXRDesigner designer(&owner);
  designer.SetReport(report);
  designer.Options()->SetAutoSaveOptions(true);
  // A template opened in the window is bound to the session's database and datasets as the
  // first one was; what it sets aside is said once it is shown.
  designer.OnLoadReport = [&o](TLXReport& opened, const QString& file) {
    TReportOptions session = o;
    session.Template = file;
    QStringList aside;
    ReloadTemplateWithData(session, opened, &aside);
    if (!OwnedConnections(opened).empty() && opened.Owner())
      TakeDataIntoTemplate(opened, *opened.Owner(), file);
    return aside.join(QLatin1Char('\n'));
  };
  if (o.Screenshot.isEmpty()) {
    sayWhatWasSetAside();
    designer.Execute();
    return 0;
  }
  // Nobody looks at the window: what it would say goes to stderr. (Its own modal runner gives
  // way to the picture's, installed after it.)
  TUnattendedScope unattended(SayOnStderr(err));
  sayWhatWasSetAside();
  const QString geometry = qEnvironmentVariable("LXR_DESIGN_GEOMETRY");
  TModalRunnerScope runner([&o, &geometry, &designer](QDialog* form) {
    // A picture is no session of the user's: the layout it read is not written back.
    designer.Options()->SetAutoSaveOptions(false);
    form->show();
    SaveScreenPicture(*form, o.Screenshot);
    if (auto* designer = dynamic_cast<TfrmReportDesigner*>(form); designer && !geometry.isEmpty())
      WriteGeometry(*designer, geometry);
    form->hide();
    return mrCancel;
  });
  designer.Execute();
  return 0;
}

}  // namespace lxr::tool
