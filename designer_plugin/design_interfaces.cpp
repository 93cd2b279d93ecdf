#include "designer_plugin/design_interfaces.h"

#include <QCoreApplication>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QExtensionManager>

#include "autoprint/auto_print.h"
#include "autoprint/auto_totals.h"
#include "autoprint/print_data.h"
#include "designer/model/designer_component.h"
#include "designer_plugin/design_icons.h"
#include "designer_plugin/design_time.h"
#include "designer_plugin/design_widgets.h"
#include "engine/report_types.h"
#include "platform/ui/dialogs.h"

namespace lxr {

void StartDesignTime() {
  static bool started = false;
  if (started) return;
  started = true;
  InitializeDesigner();
  // The form editor keeps its plugins loaded until it ends; the library ends with it.
  qAddPostRoutine([] { FinalizeDesigner(); });
}

// --- Widget-box entries ---------------------------------------------------------------------

TDesignWidgetInterface::TDesignWidgetInterface(const QString& ClassName, const QString& Group,
                                               QObject* parent)
    : QObject(parent), FClassName(ClassName), FGroup(Group) {}

QString TDesignWidgetInterface::includeFile() const {
  return QStringLiteral("designer_plugin/design_widgets.h");
}

QIcon TDesignWidgetInterface::icon() const { return DesignClassIcon(FClassName); }

void TDesignWidgetInterface::initialize(QDesignerFormEditorInterface* core) {
  // Each form editor that asks gets the task menus, not only the first.
  FInitialized = true;
  StartDesignTime();
  if (!core) return;
  FDesigning = true;
  QExtensionManager* manager = core->extensionManager();
  // One factory per form editor, whichever of our interfaces is initialised first.
  if (manager && !manager->findChild<TComponentTaskMenuFactory*>())
    manager->registerExtensions(new TComponentTaskMenuFactory(manager),
                                Q_TYPEID(QDesignerTaskMenuExtension));
}

QWidget* TDesignWidgetInterface::createWidget(QWidget* parent) {
  StartDesignTime();
  QWidget* widget = CreateDesignWidget(FClassName, parent);
  if (auto* host = qobject_cast<TComponentHost*>(widget); host && FDesigning)
    host->Component()->SetDesigning(true);
  return widget;
}

QString TDesignWidgetInterface::domXml() const {
  // The default object name is the class name without its T and a number, as components are
  // named; the form editor counts it up for the next one.
  return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/></ui>")
      .arg(FClassName, FClassName.mid(1) + QLatin1Char('1'));
}

QList<QDesignerCustomWidgetInterface*> CreateDesignWidgetInterfaces(QObject* parent) {
  QList<QDesignerCustomWidgetInterface*> interfaces;
  for (const TDesignPaletteGroup& group : DesignPaletteGroups())
    for (const QString& className : group.ClassNames)
      interfaces << new TDesignWidgetInterface(className, group.Name, parent);
  return interfaces;
}

// --- Task menus -------------------------------------------------------------------------------

TComponentTaskMenu::TComponentTaskMenu(TComponentHost* Host, QObject* parent)
    : QObject(parent), FHost(Host) {}

QList<QAction*> TComponentTaskMenu::taskActions() const {
  Rebuild();
  return FActions;
}

QAction* TComponentTaskMenu::preferredEditAction() const {
  Rebuild();
  return FPreferred;
}

std::vector<TComponent*> TComponentTaskMenu::FormComponents() const {
  std::vector<TComponent*> components;
  if (!FHost) return components;
  QWidget* root = FHost->window();
  if (auto* form = QDesignerFormWindowInterface::findFormWindow(FHost.data()))
    if (form->mainContainer()) root = form->mainContainer();
  for (TComponentHost* host : root->findChildren<TComponentHost*>())
    components.push_back(host->Component());
  if (root == FHost.data()) components.push_back(FHost->Component());
  return components;
}

void TComponentTaskMenu::Changed() const {
  if (!FHost) return;
  auto* form = QDesignerFormWindowInterface::findFormWindow(FHost.data());
  if (!form) return;
  // Through the cursor, so the change can be undone and the property is stored with the form.
  if (auto* cursor = form->cursor())
    cursor->setWidgetProperty(FHost.data(), QStringLiteral("componentText"), FHost->ComponentText());
  form->setDirty(true);
}

void TComponentTaskMenu::Rebuild() const {
  // Later, not now: an action may be asking for the menu again from its own slot.
  for (QAction* action : FActions) action->deleteLater();
  FActions.clear();
  FPreferred = nullptr;
  if (!FHost) return;
  TComponent* component = FHost->Component();
  auto* self = const_cast<TComponentTaskMenu*>(this);
  // Every action runs guarded: nothing raised reaches the form editor's event loop.
  auto add = [&](const QString& name, const QString& caption, std::function<void()> run) {
    auto* action = new QAction(caption, self);
    action->setObjectName(name);
    QPointer<TComponentHost> host = FHost;
    connect(action, &QAction::triggered, self, [host, run] {
      if (host) RunGuarded(host, run);
    });
    FActions << action;
    return action;
  };

  static const char* const verbNames[] = {"actAbout", "actPreview", "actPrint", "actDesignReport"};
  const std::optional<TComponentVerb> preferred = DefaultComponentVerb(component);
  for (TComponentVerb verb : ComponentVerbs(component)) {
    QAction* action = add(QLatin1String(verbNames[verb]), ComponentVerbCaption(verb), [this, component, verb] {
      ExecuteComponentVerb(FHost, component, verb, [this] { Changed(); });
    });
    if (preferred == verb) FPreferred = action;
  }

  // One entry per item of a collection. Items are looked up when chosen, as reading the
  // component's text replaces them; Edit answers whether the item changed.
  auto perItem = [&](TCollection* items, const QString& name, const QString& caption,
                     std::function<bool(TCollectionItem&)> edit) {
    for (int i = 0; i < items->Count(); ++i)
      add(name.arg(i), caption.arg(items->Items(i)->DisplayName()), [this, items, i, edit] {
        if (i < items->Count() && edit(*items->Items(i))) Changed();
      });
  };
  if (auto* autoPrint = dynamic_cast<TLXAutoPrint*>(component))
    perItem(autoPrint->HighLights(), QStringLiteral("actHighLightExpression%1"),
            QStringLiteral("Expression of %1..."), [this](TCollectionItem& item) {
              return EditHighLightExpression(static_cast<TLXRHighLight&>(item), FormComponents());
            });
  if (auto* printData = dynamic_cast<TLXPrintData*>(component)) {
    perItem(printData->Calculations(), QStringLiteral("actCalculationField%1"),
            QStringLiteral("FieldName of %1..."), [this](TCollectionItem& item) {
              return EditCalculationFieldName(FHost, static_cast<TLXRACalculation&>(item));
            });
    add(QStringLiteral("actDBGrid"), QStringLiteral("DBGrid..."), [this, printData] {
      if (EditDataGrid(FHost, *printData, FormComponents())) Changed();
    });
  }
}

TComponentTaskMenuFactory::TComponentTaskMenuFactory(QExtensionManager* parent)
    : QExtensionFactory(parent) {}

QObject* TComponentTaskMenuFactory::createExtension(QObject* object, const QString& iid,
                                                    QObject* parent) const {
  if (iid != Q_TYPEID(QDesignerTaskMenuExtension)) return nullptr;
  auto* host = qobject_cast<TComponentHost*>(object);
  if (!host) return nullptr;
  const TComponent* component = host->Component();
  if (ComponentVerbs(component).empty() && !dynamic_cast<const TLXAutoPrint*>(component))
    return nullptr;
  return new TComponentTaskMenu(host, parent);
}

}  // namespace lxr
