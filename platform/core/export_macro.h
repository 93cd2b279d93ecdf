#pragma once

// The libraries are compiled with hidden symbols; what a program may use from the shared
// library carries LXR_EXPORT: the classes of the installed headers (so their virtual tables
// and type information are one across the boundary, and exceptions are caught by class) and
// their free functions. Linked statically, the mark changes nothing.
#define LXR_EXPORT __attribute__((visibility("default")))
// What the project's own programs, the lxreport program and the Qt Designer plugin, use beyond
// the installed headers: exported so that they link the shared library like any other program,
// although its header is not installed (a program elsewhere cannot include it).
#define LXR_PROGRAM_EXPORT LXR_EXPORT
// Inline templates that a program instantiates for itself when it needs them, kept out of the
// library's table although they are members of exported classes.
#define LXR_HIDDEN __attribute__((visibility("hidden")))
