#pragma once

// The form editor's side: one custom-widget interface per widget-box class, and the task menu
// (the context menu's own entries, and the double-click) of the component blocks: the component
// editors' verbs and the three property editors the form editor cannot offer itself.

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <vector>

class QDesignerFormEditorInterface;

namespace lxr {

class TComponent;
class TComponentHost;

// Starts the library once for the life of the application (the designer's classes with the
// engine's windows); the application's end closes it.
void StartDesignTime();

class TDesignWidgetInterface : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)
 public:
  TDesignWidgetInterface(const QString& ClassName, const QString& Group, QObject* parent);

  QString name() const override { return FClassName; }
  QString group() const override { return FGroup; }
  QString toolTip() const override { return FClassName; }
  QString whatsThis() const override { return FClassName; }
  QString includeFile() const override;
  QIcon icon() const override;
  bool isContainer() const override { return false; }
  bool isInitialized() const override { return FInitialized; }
  // Registers the task menus with the form editor (once per editor).
  void initialize(QDesignerFormEditorInterface* core) override;
  QWidget* createWidget(QWidget* parent) override;
  QString domXml() const override;

 private:
  QString FClassName;
  QString FGroup;
  bool FInitialized = false;
  // Set when a form editor initialised the interface: its components are designed.
  bool FDesigning = false;
};

// The interfaces of every widget-box class, group by group in widget-box order.
QList<QDesignerCustomWidgetInterface*> CreateDesignWidgetInterfaces(QObject* parent);

class TComponentTaskMenu : public QObject, public QDesignerTaskMenuExtension {
  Q_OBJECT
  Q_INTERFACES(QDesignerTaskMenuExtension)
 public:
  TComponentTaskMenu(TComponentHost* Host, QObject* parent);

  // Rebuilt at every call, as highlights and calculations come and go. Names: actAbout,
  // actPreview, actPrint, actDesignReport, actHighLightExpression<n>, actCalculationField<n>,
  // actDBGrid.
  QList<QAction*> taskActions() const override;
  // The double-click: design for a report, preview for every other print component.
  QAction* preferredEditAction() const override;

 private:
  void Rebuild() const;
  // The components of the form holding the block (the block's own too).
  std::vector<TComponent*> FormComponents() const;
  // Tells the form editor the component changed: its text property, and the form modified.
  void Changed() const;
  QPointer<TComponentHost> FHost;
  mutable QList<QAction*> FActions;
  mutable QAction* FPreferred = nullptr;
};

class TComponentTaskMenuFactory : public QExtensionFactory {
  Q_OBJECT
 public:
  explicit TComponentTaskMenuFactory(QExtensionManager* parent);

 protected:
  QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};

}  // namespace lxr
