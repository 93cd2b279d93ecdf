// The plugin the form editor loads: the package's classes in three widget-box groups.

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include "designer_plugin/design_interfaces.h"

// The metadata IID is the one the form editor looks for when it loads a widget collection.
class TLXRDesignerPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
 public:
  explicit TLXRDesignerPlugin(QObject* parent = nullptr)
      : QObject(parent), FWidgets(lxr::CreateDesignWidgetInterfaces(this)) {}
  // Each call returns the same list built at construction.
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return FWidgets; }

 private:
  QList<QDesignerCustomWidgetInterface*> FWidgets;
};

#include "plugin.moc"
