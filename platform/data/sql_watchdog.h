#pragma once

// The time bound of the database work: one watchdog for the whole process. Its watches
// (platform/data/sql_statement_watch.h) are the SQL layer's own; a program chooses here only
// what happens when a wait outlives its bound.

#include <functional>

#include "platform/core/export_macro.h"

namespace lxr {

constexpr int kLastResortSeconds = 5;

// What the process does when a database wait has not ended kLastResortSeconds after its time
// (`seconds`, the watch's bound) although it was interrupted: a program that cannot go on
// without its data ends itself here. Runs on the watchdog's thread; empty: nothing.
LXR_EXPORT void SetDatabaseLastResort(std::function<void(int seconds)> action);

}  // namespace lxr
