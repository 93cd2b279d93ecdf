#include "tools/design_command.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImage>

#include "designer/designer_component.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/ui/form.h"
#include "platform/ui/unattended.h"
#include "tools/export_command.h"
#include "tools/print_command.h"

namespace lxr::tool {

int DesignCommand(const QStringList& args, QTextStream& err) {
  const TReportOptions o = ParseReportOptions(args, rcDesign);
  TComponent owner(nullptr);
  TLXReport* report;
  {
    // A template that cannot be read or bound fails here, on stderr, before any window.
    TUnattendedScope unattended(SayOnStderr(err));
    report = LoadTemplateWithData(o, owner, err, true);
  }
  // Without a screen nobody could ever close the window: the program would wait for good.
  const QString platform = QGuiApplication::platformName();
  if (o.Screenshot.isEmpty() &&
      (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")))
    throw TUsageError{QStringLiteral("design shows a window and there is no display to show it on "
                                     "(set DISPLAY, or give --screenshot OUT.png)")};
  // As DesignReport does: the user's layout is read before and written after the session.
  TLXRDesigner designer(&owner);
  designer.SetReport(report);
  designer.Options()->SetAutoSaveOptions(true);
  if (o.Screenshot.isEmpty()) {
    designer.Execute();
    return 0;
  }
  TModalRunnerScope runner([&o](QDialog* form) {
    form->show();
    const bool saved = ScreenPicture(*form).save(o.Screenshot);
    form->hide();
    if (!saved)
      throw EFCreateError(QStringLiteral("Cannot write the picture '%1'").arg(o.Screenshot));
    return mrCancel;
  });
  designer.Execute();
  return 0;
}

}  // namespace lxr::tool
