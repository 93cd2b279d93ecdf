/*
 * Hosts a windowless component in the form editor as a painted block that owns it, and keeps the
 * component's name equal to the widget's object name. The constructor ties object-name changes to
 * TakeObjectName, and SetComponentText calls it again after reading text. Properties pass to and
 * from UTF-8 text inside RunGuarded, with this block as the widget it is given.
 */
#include "designer_plugin/component_host.h"

#include <QPainter>

#include "designer_plugin/design_icons.h"
#include "platform/core/component.h"
#include "platform/core/filer.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {
constexpr int kIconSize = 22;
constexpr int kPadding = 4;
}  // namespace

TComponentHost::TComponentHost(QWidget* parent, std::unique_ptr<TComponent> component)
    : QWidget(parent), FComponent(std::move(component)) {
  connect(this, &QObject::objectNameChanged, this, [this] { TakeObjectName(); });
}

TComponentHost::~TComponentHost() = default;

QString TComponentHost::ComponentText() const {
  QString text;
  // The const_cast is needed because RunGuarded takes a non-const widget; text stays empty unless
  // the lambda reaches its assignment.
  RunGuarded(const_cast<TComponentHost*>(this),
             [&] { text = QString::fromUtf8(ComponentToText(FComponent.get())); });
  return text;
}

void TComponentHost::SetComponentText(const QString& Text) {
  // Whitespace-only text counts as empty and is ignored.
  if (Text.trimmed().isEmpty()) return;
  RunGuarded(this, [&] { ReadComponentText(Text.toUtf8(), FComponent.get()); });
  // The stored text carries the name the component had; the form's name is the one that counts.
  TakeObjectName();
  update();
}

void TComponentHost::TakeObjectName() {
  const QString name = objectName();
  if (name.isEmpty() || name == FComponent->Name()) return;
  RunGuarded(this, [&] { FComponent->SetName(name); });
}

QSize TComponentHost::sizeHint() const {
  const int textWidth = fontMetrics().horizontalAdvance(QString::fromLatin1(metaObject()->className()));
  // Padding sits left of the icon, between icon and name, and right of the name; the height is 22
  // plus 8, which is 30.
  return {kPadding * 3 + kIconSize + textWidth, kIconSize + 2 * kPadding};
}

void TComponentHost::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(palette().color(QPalette::Button));
  painter.drawRoundedRect(frame, 3, 3);
  const QString className = QString::fromLatin1(metaObject()->className());
  const int top = (height() - kIconSize) / 2;
  painter.drawImage(QPoint(kPadding, top), DesignClassPicture(className, kIconSize));
  painter.setPen(palette().color(QPalette::ButtonText));
  // The text box starts after the icon and two paddings, matching the width sizeHint reserves.
  painter.drawText(rect().adjusted(kIconSize + 2 * kPadding, 0, -kPadding, 0),
                   Qt::AlignVCenter | Qt::AlignLeft, className);
}

}  // namespace lxr
