#pragma once

// The designer's saved layout: the options and the places of the four movable tool bars, kept in
// the user's settings (platform/ui/settings_store.h) under the designer's key.

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace lxr {

class TLXRDOptions;
class TSettingsStore;

// The key of the designer's values in the user's settings.
QString DesignerSettingsKey();

// Writes Version, the twelve options and, for each panel in order, its Visible, Left, Top,
// Width and Height under the panel's objectName, then flushes them; raises ESettingsError naming
// the settings file when they cannot be written.
void SaveDesignerLayout(const TLXRDOptions& Options, const QString& Version,
                        const std::vector<QWidget*>& Panels);
// Reads back what exists into the options, then each panel's visibility (at once) and its bounds
// (what is stored replaces that bound, all in one step). A missing or unreadable value leaves
// its option or bound as it is; grid sizes below 1 read as 8. Answers what could not be read,
// one line each, for the caller to show; reading never fails.
QStringList LoadDesignerLayout(TLXRDOptions& Options, const std::vector<QWidget*>& Panels);

// The same on a given store: the writes are left pending (TSettingsStore::Flush).
void WriteDesignerLayout(TSettingsStore& Store, const TLXRDOptions& Options, const QString& Version,
                         const std::vector<QWidget*>& Panels);
QStringList ReadDesignerLayout(const TSettingsStore& Store, TLXRDOptions& Options,
                               const std::vector<QWidget*>& Panels);

}  // namespace lxr
