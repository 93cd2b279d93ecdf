#pragma once

// The form editor's stand-in for a component without a window: a small block showing the
// class's picture and name that owns the component. The component's published properties
// travel with the form as their text form in the property "componentText".

#include <QWidget>
#include <memory>

#include "platform/core/export_macro.h"

namespace lxr {

class TComponent;

class LXR_EXPORT TComponentHost : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString componentText READ ComponentText WRITE SetComponentText)
 public:
  TComponentHost(QWidget* parent, std::unique_ptr<TComponent> component);
  ~TComponentHost() override;

  TComponent* Component() const { return FComponent.get(); }
  // The component's published properties as text (as templates store them).
  QString ComponentText() const;
  // Reads the properties from their text form; a text that does not read leaves the component
  // as it was and says why over this block. An empty text changes nothing.
  void SetComponentText(const QString& Text);
  // The same under the name the code uic makes from a form calls for the property.
  void setComponentText(const QString& Text) { SetComponentText(Text); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The component takes the block's object name, so references name it as the form does.
  void TakeObjectName();
  std::unique_ptr<TComponent> FComponent;
};

}  // namespace lxr
