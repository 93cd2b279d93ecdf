/*
 * Components form an ownership tree: an owner keeps a list of what it owns, destroys it with
 * itself and reports insertions and removals. News of a change goes to the owner, then down
 * through FListeners, which holds only owned components that listen or own listeners; UpdateListed
 * keeps this right along the owner chain. A free notification link is recorded in both components'
 * FFreeNotifies, so the removal or destruction of either tells the other. Name searches use a
 * case-folded hash once an owner has 16 components, and insert, remove and rename keep it in step.
 * ComponentWork counts the comparisons and Notification calls for tests.
 */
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

namespace {

// Below this many owned components a search of the list costs less than keeping an index.
constexpr size_t kIndexFrom = 16;

// Lists are mostly emptied from their end: the search starts there.
void EraseFromBack(std::vector<TComponent*>& list, TComponent* item) {
  // std::next(it).base() turns the reverse iterator into the forward one at the same element.
  const auto it = std::find(list.rbegin(), list.rend(), item);
  if (it != list.rend()) list.erase(std::next(it).base());
}

}  // namespace

TComponentWork& ComponentWork() {
  // One counter set, made on first use and shared by all components.
  static TComponentWork work;
  return work;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

// FListening is false before InsertComponent runs, so UpdateListed does not put the new component
// into the owner's listeners.
TComponent::TComponent(TComponent* owner, TIgnoreSiblings) : FListening(false) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole subtree csDestroying before any notification is sent.
  Destroying();
  // Tell everybody holding a reference to this component that it goes.
  while (!FFreeNotifies.empty()) {
    // Popped before the call and erased from the other side, so the other's Notification finds no
    // link left to drop and the entry is not handled twice.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& theirs = other->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, opRemove);
  }
  // The owned components go before this one leaves its owner.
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
  if (FNameIndexed) return FNameIndex.value(NameKey(name), nullptr);
  // A list too short for the index is searched one name at a time; every entry is counted as
  // compared.
  ComponentWork().nameComparisons.fetch_add(FComponents.size(), std::memory_order_relaxed);
  for (TComponent* c : FComponents)
    if (c->FName.compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void TComponent::IndexNames() {
  // With fewer than 16 components the list stays unindexed.
  if (FNameIndexed || FComponents.size() < kIndexFrom) return;
  ComponentWork().nameComparisons.fetch_add(FComponents.size(), std::memory_order_relaxed);
  FNameIndexed = true;
  FNameIndex.reserve(qsizetype(FComponents.size()));
  // Built in list order with last set, so of two namesakes the first stays indexed and FNameClash
  // is raised.
  for (TComponent* c : FComponents) IndexName(c, true);
}

void TComponent::IndexName(TComponent* component, bool last) {
  if (!FNameIndexed || component->FName.isEmpty()) return;
  const QString key = NameKey(component->FName);
  const auto it = FNameIndex.constFind(key);
  if (it == FNameIndex.cend()) {
    FNameIndex.insert(key, component);
    return;
  }
  // With A and B both named X and A indexed, a third X appended sets the clash flag and A stays
  // right; a component renamed to X may stand before A, so the index is dropped and ChangeName
  // rebuilds it.
  if (it.value() == component) return;
  // Two of one name: the first in the list is found. One coming last leaves the indexed one
  // first; otherwise the index is built again in list order.
  if (last)
    FNameClash = true;
  else
    DropNameIndex();
}

void TComponent::UnindexName(TComponent* component, const QString& name) {
  if (!FNameIndexed || name.isEmpty()) return;
  const auto it = FNameIndex.constFind(NameKey(name));
  // Only the entry of this very component is taken out; a namesake indexed in its place stays.
  if (it == FNameIndex.cend() || it.value() != component) return;
  // Another component of the name may be next in line: searches find it until an insertion or
  // rename builds the index again.
  if (FNameClash)
    DropNameIndex();
  else
    FNameIndex.erase(it);
}

void TComponent::DropNameIndex() {
  FNameIndex.clear();
  FNameIndexed = false;
  FNameClash = false;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  // A name taken here leaves the component with the owner it had.
  ValidateRename(component, QString(), component->FName);
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  InsertInternal(component);
  // A component joining a designing owner becomes designing, and so do its own components.
  if (FState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // The broadcast and the linked components' notices come while the component is still owned,
  // before it is taken out.
  Notification(component, opRemove);
  NotifyLinked(component);
  RemoveInternal(component);
}

void TComponent::InsertInternal(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
  // When not yet indexed, IndexNames builds the index if this insertion brought the list to 16.
  if (FNameIndexed)
    IndexName(component, true);
  else
    IndexNames();
  // Listening by default, the new component usually joins the owner's listeners, which may in turn
  // list the owner with its own owner.
  component->UpdateListed();
}

void TComponent::RemoveInternal(TComponent* component) {
  UnindexName(component, component->FName);
  if (component->FListed) {
    EraseFromBack(FListeners, component);
    component->FListed = false;
  }
  EraseFromBack(FComponents, component);
  component->FOwner = nullptr;
  // The owner may have lost its last listener and so stop wanting news from its own owner.
  UpdateListed();
}

void TComponent::UpdateListed() {
  // Climbing stops at the first component whose listed state already matches, as the owners above
  // it are then unchanged. Example: an owner that does not listen gains its first listener, so it
  // is listed with its owner, which is listed with its owner if it had no listeners.
  for (TComponent* c = this; c->FOwner; c = c->FOwner) {
    const bool wants = c->WantsNews();
    if (wants == c->FListed) return;
    if (wants)
      c->FOwner->FListeners.push_back(c);
    else
      EraseFromBack(c->FOwner->FListeners, c);
    c->FListed = wants;
  }
}

void TComponent::ListenToSiblings() {
  FListening = true;
  UpdateListed();
}

void TComponent::IgnoreSiblings() {
  FListening = false;
  UpdateListed();
}

void TComponent::DestroyComponents() {
  // Emptied whole, the list needs no index kept on the way.
  DropNameIndex();
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    // Taken out without notifications and before the delete, so the child's destructor finds no
    // owner to remove itself from.
    RemoveInternal(last);
    delete last;
  }
}

void TComponent::Destroying() {
  // A component already marked stops here, so repeated calls do not walk the subtree again.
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
  // Duplicates are skipped, and both lists get an entry so either side can break the link.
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
  // A removed component's link is dropped, so no reference to it stays behind.
  if (operation == opRemove && component) RemoveFreeNotification(component);
  if (FListeners.empty()) return;
  // The listening owned components hear about insertions and removals among their siblings. A
  // copy guards against handlers that change the list.
  const std::vector<TComponent*> listeners = FListeners;
  auto& delivered = ComponentWork().notifications;
  for (TComponent* c : listeners) {
    // The removed or inserted component is not told about itself.
    if (c == component) continue;
    delivered.fetch_add(1, std::memory_order_relaxed);
    c->Notification(component, operation);
  }
}

void TComponent::NotifyLinked(TComponent* component) {
  if (component->FFreeNotifies.empty()) return;
  const std::vector<TComponent*> linked = component->FFreeNotifies;
  for (TComponent* c : linked) {
    // A listening one heard it from the broadcast; one that let go of the link meanwhile needs
    // no telling.
    if (c == this || c->FListening) continue;
    const auto& still = component->FFreeNotifies;
    if (std::find(still.begin(), still.end(), c) == still.end()) continue;
    // Only this owner's tree hears of the removal, the removed component's own part of it not.
    bool inTree = false;
    // Walks c's owners up to the removed component: a c owned inside the removed component meets
    // it first and is not told.
    for (TComponent* o = c->FOwner; o && o != component; o = o->FOwner)
      if (o == this) {
        inTree = true;
        break;
      }
    if (!inTree) continue;
    ComponentWork().notifications.fetch_add(1, std::memory_order_relaxed);
    c->Notification(component, opRemove);
  }
}

void TComponent::SetName(const QString& name) {
  // Only an exact match is skipped; a case change such as "Band1" to "BAND1" passes
  // ValidateRename, which ignores case.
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

void TComponent::ChangeName(const QString& newName) {
  if (!FOwner) {
    FName = newName;
    return;
  }
  FOwner->UnindexName(this, FName);
  FName = newName;
  // The renamed component may stand anywhere in the list, so last is false; IndexNames then
  // rebuilds an index this dropped.
  FOwner->IndexName(this, false);
  FOwner->IndexNames();
}

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

bool TComponent::CanReadChild(const TClass& cls) const {
  // Any TComponent class may be read as a child unless an override narrows it.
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
  // "_a1" passes; "1a", "a-b" and names over 255 characters fail.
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
