#pragma once

// The commands of the lxreport program that show or print a report: `preview` and `print`.

#include <QImage>
#include <QStringList>
#include <QTextStream>

#include "platform/core/exceptions.h"

namespace lxr {
class TLXPrintBaseComponent;
}
class QWidget;

namespace lxr::tool {

// A command that shows a window was run without a display.
LXR_DECLARE_EXCEPTION(ENoDisplay, Exception);

// `lxreport print TEMPLATE [--db DATABASE] [--dataset NAME=SQL]... [--param NAME=VALUE]...
// [--pages RANGE] [--printer NAME] [--copies N] [--collate] [-o OUT.pdf]`: prints without a
// dialog; -o names the PDF the built-in virtual printer writes.
int PrintCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// `lxreport preview TEMPLATE [--db ...] [--dataset ...] [--param ...] [--screenshot OUT.png]`:
// the preview window, or with --screenshot a picture of it on its first page.
int PreviewCommand(const QStringList& args, QTextStream& err);
// The preview window on prepared pages until it is closed, or with a screenshot file a picture
// of it on the first page instead.
void ShowPreview(TLXPrintBaseComponent& pages, const QString& screenshot);
// Refuses to open a window for `command` where there is no display: nobody could ever see or
// close it, so the program would wait for good. `instead` says what else to give. Raises
// ENoDisplay.
void RequireDisplay(const QString& command, const QString& instead);
// What the screen shows of a window once the window system has drawn it; on a platform without
// a screen (offscreen) the window's own rendering.
QImage ScreenPicture(QWidget& form);
// Saves ScreenPicture in the format its name's extension says, as every output is saved (the old
// file stays should that fail); EFCreateError "Cannot write the picture 'NAME'" when the picture
// itself cannot be written.
void SaveScreenPicture(QWidget& form, const QString& file);

}  // namespace lxr::tool
