#!/usr/bin/env python3
"""Checks that the widget-free core includes nothing of the user interface.

The core is the platform's core folders, the engine's own folder (not engine/ui) and the export
filters. A core source may include Qt's Core, Gui, PrintSupport and Sql headers but no Qt Widgets
header, none of PrintSupport's dialogs, and of the project only the headers of its own layer or
the layers below it:

    platform core (core, data, graphics, printing, richtext)  <-  engine/  <-  export/

Everything else (platform/ui, engine/ui, autoprint, designer, the programs) is above the core
and may include anything of the project.

The designer is built of rooms, one folder each, on levels; a room includes its own headers and
those of the rooms on lower levels, never one beside it or above it:

    widgets  <-  model  <-  dialogs  <-  editors, inspector, explorer, wizard  <-  pageview  <-  window

A designer source outside every room, and a cycle of includes between the designer's units (a
header with its source file), break the rule as well.

Every include that breaks a rule is listed as file:line (a cycle by its units); the exit status
is 1 when there is one.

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
# The designer's rooms by level, lowest first.
DESIGNER_LEVELS = [("widgets",), ("model",), ("dialogs",),
                   ("editors", "inspector", "explorer", "wizard"), ("pageview",), ("window",)]
DESIGNER_ROOM_LEVEL = {room: level for level, rooms in enumerate(DESIGNER_LEVELS)
                       for room in rooms}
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


def quoted_includes(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match and match.group(1) == '"':
                yield number, match.group(2)


def designer_room(rel):
    # "designer/model/x.h" -> "model"; None for a file directly in designer/.
    parts = rel.split("/")
    return parts[1] if len(parts) > 2 else None


def designer_sources(root):
    base = os.path.join(root, "designer")
    for folder, _, names in os.walk(base):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def designer_violations(root):
    units = {}
    for rel, path in sorted(designer_sources(root)):
        room = designer_room(rel)
        if room not in DESIGNER_ROOM_LEVEL:
            yield f"{rel}: lies in no room of the designer ({', '.join(DESIGNER_ROOM_LEVEL)})"
            continue
        unit = os.path.splitext(rel)[0]
        for number, header in quoted_includes(path):
            if not header.startswith("designer/"):
                continue
            units.setdefault(unit, set()).add(os.path.splitext(header)[0])
            target = designer_room(header)
            if target == room:
                continue
            if target not in DESIGNER_ROOM_LEVEL:
                yield f"{rel}:{number}: includes \"{header}\", which lies in no room"
            elif DESIGNER_ROOM_LEVEL[target] >= DESIGNER_ROOM_LEVEL[room]:
                where = "beside" if DESIGNER_ROOM_LEVEL[target] == DESIGNER_ROOM_LEVEL[room] else "above"
                yield (f"{rel}:{number}: includes \"{header}\" of designer/{target}, a room "
                       f"{where} designer/{room}")
    yield from include_cycles(units)


def include_cycles(units):
    # Depth-first search over the units; each cycle is named once, from its smallest unit.
    state, stack, found = {}, [], set()

    def visit(unit):
        state[unit] = 1
        stack.append(unit)
        for other in sorted(units.get(unit, ())):
            if other == unit:
                continue
            if state.get(other) == 1:
                cycle = stack[stack.index(other):]
                start = cycle.index(min(cycle))
                found.add(tuple(cycle[start:] + cycle[:start]))
            elif other not in state:
                visit(other)
        stack.pop()
        state[unit] = 2

    for unit in sorted(units):
        if unit not in state:
            visit(unit)
    for cycle in sorted(found):
        yield "include cycle: " + " -> ".join(cycle + (cycle[0],))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, qt_dirs = sys.argv[1], [d for d in sys.argv[2].split(":") if d]
    found = list(violations(root, widget_headers(qt_dirs)))
    for line in found:
        print(line)
    rooms = list(designer_violations(root))
    for line in rooms:
        print(line)
    if found:
        print("The core includes the user interface; see docs/ARCHITECTURE.md, Layering.")
    else:
        print("The core includes nothing of the user interface.")
    if rooms:
        print("The designer's rooms include upward or in a cycle; see docs/ARCHITECTURE.md, "
              "The designer's rooms.")
    else:
        print("The designer's rooms include only downward.")
    return 1 if found or rooms else 0


if __name__ == "__main__":
    sys.exit(main())
