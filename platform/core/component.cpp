#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TComponent, TPersistent)

void TComponent::DeclareProperties(TPropertyTable& table) {
  table.For<TComponent>()
      .String("Name", &TComponent::Name, &TComponent::SetName)
      .Stored(false)
      .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everybody holding a reference to this component that it goes.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& theirs = other->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FComponents[size_t(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  for (TComponent* c : FComponents)
    if (c->FName.compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  ValidateRename(component, QString(), component->FName);
  InsertInternal(component);
  if (FState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  Notification(component, opRemove);
  RemoveInternal(component);
}

void TComponent::InsertInternal(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::RemoveInternal(TComponent* component) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component),
                    FComponents.end());
  component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    RemoveInternal(last);
    delete last;
  }
}

void TComponent::Destroying() {
  if (FState.Contains(csDestroying)) return;
  FState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  SetComponentState(csDesigning, value);
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::SetComponentState(TComponentStateFlag flag, bool on) {
  if (on)
    FState.Include(flag);
  else
    FState.Exclude(flag);
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  auto add = [](std::vector<TComponent*>& list, TComponent* c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  add(FFreeNotifies, component);
  add(component->FFreeNotifies, this);
  FState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                      FFreeNotifies.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Owned components hear about insertions and removals among their siblings. A copy guards
  // against handlers that change the list.
  const std::vector<TComponent*> children = FComponents;
  for (TComponent* c : children)
    if (c != component) c->Notification(component, operation);
}

void TComponent::SetName(const QString& name) {
  if (name == FName) return;
  if (!name.isEmpty() && !IsValidIdent(name))
    throw EComponentError(
        QStringLiteral("Component name \"%1\" is not a valid identifier").arg(name));
  if (FOwner)
    FOwner->ValidateRename(this, FName, name);
  else
    ValidateRename(nullptr, FName, name);
  ChangeName(name);
}

void TComponent::ValidateRename(TComponent* component, const QString& curName,
                                const QString& newName) {
  if (!component || newName.isEmpty() || curName.compare(newName, Qt::CaseInsensitive) == 0) return;
  TComponent* other = FindComponent(newName);
  if (other && other != component)
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(newName));
}

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

bool TComponent::CanReadChild(const TClass& cls) const {
  return cls.InheritsFrom(TComponent::StaticClass());
}

void TComponent::ReadState(TReader& reader) {
  reader.ReadData(this);
}

void TComponent::Loaded() {
  FState.Exclude(csLoading);
}

QString TComponent::GetNamePath() const {
  return FName;
}

bool IsValidIdent(const QString& name) {
  if (name.isEmpty() || name.size() > 255) return false;
  for (int i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!(letter || (i > 0 && digit))) return false;
  }
  return true;
}

}  // namespace lxr
