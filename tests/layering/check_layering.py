#!/usr/bin/env python3
"""Checks that the widget-free core includes nothing of the user interface.

The core is the platform's core folders, the engine's own folder (not engine/ui) and the export
filters. A core source may include Qt's Core, Gui, PrintSupport and Sql headers but no Qt Widgets
header, none of PrintSupport's dialogs, and of the project only the headers of its own layer or
the layers below it:

    platform core (core, data, graphics, printing, richtext)  <-  engine/  <-  export/

Everything else (platform/ui, engine/ui, autoprint, designer, the programs) is above the core
and may include anything. Every include that breaks the rule is listed as file:line; the exit
status is 1 when there is one.

    check_layering.py SOURCE_ROOT QT_INCLUDE_DIRS

QT_INCLUDE_DIRS are Qt's include folders (as CMake reports them for Qt6::Widgets), joined by
":"; the header names only the QtWidgets folder holds are the Widgets headers.
"""
import os
import re
import sys

PLATFORM_CORE = ("platform/core", "platform/data", "platform/graphics", "platform/printing",
                 "platform/richtext")
# Each core layer and the project folders its sources may include from.
LAYERS = [
    ("platform core", PLATFORM_CORE, PLATFORM_CORE),
    ("engine core", ("engine",), PLATFORM_CORE + ("engine",)),
    ("export", ("export",), PLATFORM_CORE + ("engine", "export")),
]
PRINT_DIALOGS = {"QAbstractPrintDialog", "QPageSetupDialog", "QPrintDialog",
                 "QPrintPreviewDialog", "QPrintPreviewWidget", "QtPrintSupport"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def widget_headers(qt_dirs):
    def names(module):
        found = set()
        for folder in qt_dirs:
            if os.path.basename(os.path.normpath(folder)) == module and os.path.isdir(folder):
                found.update(os.listdir(folder))
        return found

    widgets = names("QtWidgets")
    if not widgets:
        sys.exit("check_layering: no QtWidgets folder among " + ":".join(qt_dirs))
    return widgets - names("QtGui") - names("QtCore") - names("QtPrintSupport")


def folder_of(header):
    # The project folder a quoted include names: "engine/ui/x.h" -> engine/ui.
    return os.path.dirname(header)


def violations(root, widgets):
    for layer, folders, allowed in LAYERS:
        for folder in folders:
            base = os.path.join(root, folder)
            if not os.path.isdir(base):
                continue
            for name in sorted(os.listdir(base)):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        kind, header = match.groups()
                        if kind == "<":
                            module, _, leaf = header.rpartition("/")
                            if (module == "QtWidgets" or header == "QtWidgets" or
                                    (not module and leaf in widgets)):
                                yield (f"{rel}:{number}: includes <{header}>, a Qt Widgets "
                                       f"header; the {layer} stays widget-free")
                            elif leaf in PRINT_DIALOGS:
                                yield (f"{rel}:{number}: includes <{header}>, a print dialog; "
                                       f"the {layer} stays widget-free")
                        elif "/" in header and folder_of(header) not in allowed:
                            yield (f"{rel}:{number}: includes \"{header}\" of "
                                   f"{folder_of(header)}, which the {layer} may not use")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, qt_dirs = sys.argv[1], [d for d in sys.argv[2].split(":") if d]
    found = list(violations(root, widget_headers(qt_dirs)))
    for line in found:
        print(line)
    if found:
        print("The core includes the user interface; see docs/ARCHITECTURE.md, Layering.")
        return 1
    print("The core includes nothing of the user interface.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
