#!/usr/bin/env python3
"""Checks that every layer includes only its own level and the levels below it.

Each folder of the project is one layer. A source may include the project's headers of the
layers its layer builds on, never one of a layer above it or beside it:

    platform core (platform/core, data, graphics, printing, richtext)
      <- engine/ (its own files)  <- export/
    platform/ui  <- engine/ui  <- autoprint/, designer/ (side by side)
      <- lxreport/ (the shared library's body), designer_plugin/, tools/ (the programs)

platform/ui and engine/ui stand on the core below them (platform/ui on the platform core,
engine/ui on the platform core and engine/). The platform core, engine/ and export/ are the
widget-free core: they include no Qt Widgets header and none of PrintSupport's dialogs either.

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
# Each layer: its name, its folders, the layers its sources may include from (its own among
# them) and whether it stays widget-free. A folder inside another layer's folder (engine/ui in
# engine/) is a layer of its own.
CORE = ("platform core",)
ENGINE = CORE + ("engine core",)
WINDOWS = ENGINE + ("platform/ui", "engine/ui")
LIBRARY = WINDOWS + ("export", "autoprint", "designer")
LAYERS = [
    ("platform core", PLATFORM_CORE, CORE, True),
    ("engine core", ("engine",), ENGINE, True),
    ("export", ("export",), ENGINE + ("export",), True),
    ("platform/ui", ("platform/ui",), CORE + ("platform/ui",), False),
    ("engine/ui", ("engine/ui",), WINDOWS, False),
    ("autoprint", ("autoprint",), WINDOWS + ("autoprint",), False),
    ("designer", ("designer",), WINDOWS + ("designer",), False),
    ("designer_plugin", ("designer_plugin",), LIBRARY + ("designer_plugin",), False),
    ("lxreport", ("lxreport",), LIBRARY + ("designer_plugin", "lxreport"), False),
    ("tools", ("tools",), LIBRARY + ("tools",), False),
]
FOLDER_LAYER = {folder: name for name, folders, _, _ in LAYERS for folder in folders}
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


def layer_of(path):
    # The layer of a project path ("engine/ui/x.h" -> "engine/ui"): its deepest layer folder;
    # None outside every layer.
    folder = os.path.dirname(path)
    while folder:
        if folder in FOLDER_LAYER:
            return FOLDER_LAYER[folder]
        folder = os.path.dirname(folder)
    return None


def layer_sources(root):
    # Every source of every layer, as (layer, path relative to the root, path).
    for folder in sorted(FOLDER_LAYER):
        base = os.path.join(root, folder)
        for where, _, names in os.walk(base):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(where, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                # A file in a deeper layer's folder is checked as that layer's.
                if layer_of(rel) == FOLDER_LAYER[folder]:
                    yield FOLDER_LAYER[folder], rel, path


def violations(root, widgets):
    rules = {name: (set(allowed), widget_free) for name, _, allowed, widget_free in LAYERS}
    for layer, rel, path in sorted(layer_sources(root), key=lambda source: source[1]):
        allowed, widget_free = rules[layer]
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, header = match.groups()
                if kind == "<":
                    if not widget_free:
                        continue
                    module, _, leaf = header.rpartition("/")
                    if (module == "QtWidgets" or header == "QtWidgets" or
                            (not module and leaf in widgets)):
                        yield (f"{rel}:{number}: includes <{header}>, a Qt Widgets "
                               f"header; the {layer} stays widget-free")
                    elif leaf in PRINT_DIALOGS:
                        yield (f"{rel}:{number}: includes <{header}>, a print dialog; "
                               f"the {layer} stays widget-free")
                elif "/" in header:
                    target = layer_of(header)
                    if target not in allowed:
                        where = f"of the {target} layer" if target else "outside every layer"
                        yield (f"{rel}:{number}: includes \"{header}\" {where}, which the "
                               f"{layer} layer may not use")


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
        print("A layer includes one above it or beside it, or the core includes the user "
              "interface; see docs/ARCHITECTURE.md, Layering.")
    else:
        print("Every layer includes only its own level and the levels below it.")
    if rooms:
        print("The designer's rooms include upward or in a cycle; see docs/ARCHITECTURE.md, "
              "The designer's rooms.")
    else:
        print("The designer's rooms include only downward.")
    return 1 if found or rooms else 0


if __name__ == "__main__":
    sys.exit(main())
