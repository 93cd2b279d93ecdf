#pragma once

// The command of the lxreport program that opens the designer: `design`.

#include <QStringList>
#include <QTextStream>

namespace lxr::tool {

// `lxreport design TEMPLATE.lxr [--db DATABASE] [--dataset NAME=SQL]... [--screenshot OUT.png]`:
// the designer window on the template (an empty report named after the file when it does not
// exist yet), with the datasets bound as `export` binds them and the user's saved designer
// layout, written back when the window closes. With --screenshot a picture of the window once
// its page view is drawn, and the window closes; the layout is read and nothing is written.
int DesignCommand(const QStringList& args, QTextStream& err);

}  // namespace lxr::tool
