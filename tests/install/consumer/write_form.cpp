// Draws a form as Qt Designer stores it, from what the installed plugin says of its widgets:
// each widget's element from the plugin's domXml, the header the plugin names for it, and the
// report's design in its stored property componentText.
//   write_form PLUGIN_FILE OUT.ui
#include <QCoreApplication>
#include <QFile>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <cstdio>
#include <map>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_form PLUGIN_FILE OUT.ui\n");
    return 2;
  }
  QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
  auto* plugin = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
  if (!plugin) {
    std::fprintf(stderr, "write_form: %s\n", qPrintable(loader.errorString()));
    return 1;
  }
  // The form's widgets and the properties the form gives them.
  const std::map<QString, QString> properties{
      {"TLXReport", R"(
   <property name="componentText">
    <string>object LXReport1: TLXReport
  LXProperty.Title = 'Customers'
  object TLXRBand
    BandType = btDetail
    Height = 20
    object TLXRExpression
      Width = 300
      Expression = 'Name'
    end
  end
end
</string>
   </property>)"},
      {"TLXRExportToCSV", ""},
      {"TLXRPreview", ""},
  };
  QString widgets, customWidgets;
  for (QDesignerCustomWidgetInterface* entry : plugin->customWidgets()) {
    const auto found = properties.find(entry->name());
    if (found == properties.end()) continue;
    const QRegularExpressionMatch element =
        QRegularExpression(QStringLiteral("<widget ([^>]*?)/>")).match(entry->domXml());
    if (!element.hasMatch()) {
      std::fprintf(stderr, "write_form: no widget in the domXml of %s\n",
                   qPrintable(entry->name()));
      return 1;
    }
    widgets +=
        QStringLiteral("  <widget %1>%2\n  </widget>\n").arg(element.captured(1), found->second);
    customWidgets += QStringLiteral(
                         "  <customwidget>\n   <class>%1</class>\n   <extends>QWidget</extends>\n"
                         "   <header>%2</header>\n  </customwidget>\n")
                         .arg(entry->name(), entry->includeFile());
  }
  const QString form = QStringLiteral(
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
                           " <class>CustomersForm</class>\n"
                           " <widget class=\"QWidget\" name=\"CustomersForm\">\n%1 </widget>\n"
                           " <customwidgets>\n%2 </customwidgets>\n</ui>\n")
                           .arg(widgets, customWidgets);
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(form.toUtf8()) < 0 || !out.flush()) {
    std::fprintf(stderr, "write_form: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
