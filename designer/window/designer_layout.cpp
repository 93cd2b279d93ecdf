#include "designer/window/designer_layout.h"

#include <QRect>
#include <QWidget>
#include <array>

#include "designer/model/designer_component.h"
#include "platform/core/typeinfo.h"
#include "platform/ui/settings_store.h"

namespace lxr {

namespace {

// The options in the order they are written, and in the order they are read back. Each is the
// published property of the same name, whose kind says how it is kept: Booleans as 1/0, the
// colour with its 32 bits, the tool bars as a bit set, the grid sizes as integers.
constexpr std::array kWritten{"DisplayGrid",   "SnapToGrid",      "GridSizeX",    "GridSizeY",
                              "ShowBandTitle", "AutoSaveOptions", "CreateBackup", "ShowExplorer",
                              "ShowInspector", "Color",           "Flat",         "Toolbars"};
constexpr std::array kRead{"DisplayGrid",     "SnapToGrid",   "GridSizeX",     "GridSizeY",
                           "ShowBandTitle",   "ShowExplorer", "ShowInspector", "Color",
                           "AutoSaveOptions", "CreateBackup", "Flat",          "Toolbars"};
static_assert(kWritten.size() == 12 && kRead.size() == 12);

const TPropInfo& OptionProperty(const char* name) {
  const TPropInfo* p = TLXRDOptions::StaticClass().FindProperty(QLatin1String(name));
  Q_ASSERT(p && p->IsOrdinal());
  return *p;
}

bool IsColor(const TPropInfo& p) {
  return p.TypeName == QLatin1String("TColor");
}
bool IsGridSize(const TPropInfo& p) {
  return p.Name.startsWith(QLatin1String("GridSize"));
}

// A panel's bounds in its container; anything outside is refused as not a place on a screen.
constexpr int kMaxPlace = 32767;

struct TBound {
  const char* Suffix;
  int (QRect::*Get)() const;
  void (QRect::*Set)(int);
  int Low;
};
constexpr std::array<TBound, 4> kBounds{{{"Left", &QRect::left, &QRect::moveLeft, -kMaxPlace},
                                         {"Top", &QRect::top, &QRect::moveTop, -kMaxPlace},
                                         {"Width", &QRect::width, &QRect::setWidth, 0},
                                         {"Height", &QRect::height, &QRect::setHeight, 0}}};

}  // namespace

QString DesignerSettingsKey() {
  return QStringLiteral("\\SOFTWARE\\Varnholt\\LXReport\\Designer");
}

void WriteDesignerLayout(TSettingsStore& Store, const TLXRDOptions& Options, const QString& Version,
                         const std::vector<QWidget*>& Panels) {
  Store.WriteString(QStringLiteral("Version"), Version);
  for (const char* name : kWritten) {
    const TPropInfo& p = OptionProperty(name);
    const int64_t value = p.GetOrd(Options);
    if (p.IsBoolean())
      Store.WriteBool(p.Name, value != 0);
    else if (IsColor(p) || p.Kind == tkSet)
      Store.WriteBits(p.Name, quint32(value));
    else
      Store.WriteInteger(p.Name, int(value));
  }
  for (QWidget* panel : Panels) {
    if (!panel) continue;
    const QString name = panel->objectName();
    // Its own flag: a bar of a window not shown yet is still visible or hidden.
    Store.WriteBool(name + QStringLiteral("Visible"), !panel->isHidden());
    const QRect bounds = panel->geometry();
    for (const TBound& b : kBounds)
      Store.WriteInteger(name + QLatin1String(b.Suffix), (bounds.*b.Get)());
  }
}

QStringList ReadDesignerLayout(const TSettingsStore& Store, TLXRDOptions& Options,
                               const std::vector<QWidget*>& Panels) {
  // One line for a file that could not be read at all, not one per value.
  if (!Store.FileProblem().isEmpty())
    return {QStringLiteral("The designer's settings in \"%1\" cannot be read: %2")
                .arg(Store.FileName(), Store.FileProblem())};
  QStringList problems;
  for (const char* name : kRead) {
    const TPropInfo& p = OptionProperty(name);
    if (p.IsBoolean()) {
      const TSettingValue<bool> v = Store.ReadBool(p.Name);
      if (v.Present()) p.SetOrd(Options, v.Value ? 1 : 0);
      if (v.State == ssUnreadable) problems << v.Problem;
      continue;
    }
    TSettingValue<int> v = Store.ReadInteger(p.Name);
    if (v.State == ssUnreadable) problems << v.Problem;
    if (!v.Present()) continue;
    if (p.Kind == tkSet)
      p.SetOrd(Options, int64_t(quint32(v.Value)) & p.MaxValue);  // members it does not know go
    else if (IsGridSize(p) && v.Value < 1)
      p.SetOrd(Options, 8);  // the page view divides by it
    else
      p.SetOrd(Options, v.Value);
  }
  for (QWidget* panel : Panels) {
    if (!panel) continue;
    const QString name = panel->objectName();
    const TSettingValue<bool> visible = Store.ReadBool(name + QStringLiteral("Visible"));
    if (visible.Present()) panel->setVisible(visible.Value);
    if (visible.State == ssUnreadable) problems << visible.Problem;
    QRect bounds = panel->geometry();
    for (const TBound& b : kBounds) {
      const QString valueName = name + QLatin1String(b.Suffix);
      const TSettingValue<int> v = Store.ReadInteger(valueName);
      if (v.State == ssUnreadable) problems << v.Problem;
      if (!v.Present()) continue;
      if (v.Value < b.Low || v.Value > kMaxPlace)
        problems << QStringLiteral("The setting %1 of \"%2\" is out of range: %3")
                        .arg(valueName, Store.FileName())
                        .arg(v.Value);
      else
        (bounds.*b.Set)(v.Value);
    }
    panel->setGeometry(bounds);
  }
  return problems;
}

void SaveDesignerLayout(const TLXRDOptions& Options, const QString& Version,
                        const std::vector<QWidget*>& Panels) {
  TSettingsStore store(DesignerSettingsKey());
  WriteDesignerLayout(store, Options, Version, Panels);
  store.Flush();
}

QStringList LoadDesignerLayout(TLXRDOptions& Options, const std::vector<QWidget*>& Panels) {
  const TSettingsStore store(DesignerSettingsKey());
  return ReadDesignerLayout(store, Options, Panels);
}

}  // namespace lxr
