/*
 * Keeps an ordered list of items that join and leave only through the private InsertItem and
 * RemoveItem, which the item's constructor, destructor and SetCollection call; Add builds an item
 * of the item class with CreateWithContext(this) and does not insert it itself. Each insertion
 * gives the item an ID from a counter that only grows, so IDs survive reordering and are not
 * reused. Change reports go to Update and are held back while BeginUpdate calls outnumber
 * EndUpdate calls; the EndUpdate that brings the count to zero makes one report for everything.
 * Clear and the destructor delete the items, and each item's destructor takes it out of the list.
 */
#include "platform/core/collection.h"

#include <algorithm>

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TCollectionItem, TPersistent)
LXR_IMPLEMENT_CLASS(TCollection, TPersistent)
LXR_IMPLEMENT_CLASS(TOwnedCollection, TCollection)

// ---------------------------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* collection) {
  SetCollection(collection);
}

TCollectionItem::~TCollectionItem() {
  SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  // FCollection and the list entry are set and cleared together in InsertItem and RemoveItem, so
  // an item with a collection is found in its list.
  return int(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int cur = Index();
  if (cur < 0 || index == cur) return;
  auto& items = FCollection->FItems;
  // Out-of-range targets go to the nearer end: with 3 items, SetIndex(7) moves the item to 2 and
  // SetIndex(-1) to 0. After the erase the list is one shorter, so inserting at the old last index
  // appends.
  index = std::clamp(index, 0, int(items.size()) - 1);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + index, this);
  // A move shifts every item between the old and new place, so the whole collection is reported.
  Changed(true);
}

QString TCollectionItem::DisplayName() const {
  return ClassName();
}

QString TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  // An owner path "Pages" and index 2 give "Pages[2]".
  return QStringLiteral("%1[%2]").arg(FCollection->GetNamePath()).arg(Index());
}

void TCollectionItem::Changed(bool allItems) {
  // Inside BeginUpdate/EndUpdate nothing is reported; the final EndUpdate reports the whole
  // collection instead.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(allItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const {
  return FCollection;
}

// ---------------------------------------------------------------------------------------------
// TCollection

TCollection::TCollection(const TClass& itemClass) : FItemClass(&itemClass) {}

TCollection::~TCollection() {
  // Clear's own BeginUpdate takes the count to 2 and its EndUpdate back to 1, never 0, so Update
  // is not called.
  FUpdateCount = 1;  // no change notifications while tearing down
  Clear();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[size_t(index)];
}

TCollectionItem* TCollection::Add() {
  auto* item = dynamic_cast<TCollectionItem*>(FItemClass->CreateWithContext(this));
  if (!item)
    throw EInvalidOperation(
        QStringLiteral("Cannot create an item of class %1").arg(FItemClass->ClassName()));
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  // The item is appended first and then moved, so Update can be called twice: once from InsertItem
  // and once from SetIndex.
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  delete Items(index);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

void TCollection::BeginUpdate() {
  ++FUpdateCount;
}

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate leaves the count at zero and reports nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TCollection*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning to itself would clear the source before copying it.
  if (other == this) return;
  BeginUpdate();
  // An exception from Add or an item's Assign must still drop the count, or every later change
  // would go unreported.
  try {
    Clear();
    for (TCollectionItem* item : other->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

QString TCollection::GetNamePath() const {
  TPersistent* owner = Owner();
  if (!owner) return ClassName();
  // The property of the owner that holds this collection names it.
  for (const TPropInfo* p : owner->ClassType().Properties()) {
    if (p->Kind == tkClass && p->GetObj && p->GetObj(*owner) == this) {
      const QString ownerPath = owner->GetNamePath();
      // An owner path "Report" and property "Items" give "Report.Items".
      return ownerPath.isEmpty() ? p->Name : ownerPath + QLatin1Char('.') + p->Name;
    }
  }
  return ClassName();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, bool) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
  FItems.push_back(item);
  item->FCollection = this;
  item->FID = FNextID++;
  Notify(item, true);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  Notify(item, false);
  FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
  item->FCollection = nullptr;
  Changed();
}

}  // namespace lxr
