/*
 * TList keeps untyped pointers in a vector. Adding, replacing, deleting or extracting a non-null
 * item reports through Notify, which does nothing in TList itself. Any out-of-range index, count
 * or capacity throws EListError. Exchange, Move, Sort, Pack and growing the count change the
 * vector without any notification.
 */
#include "platform/core/list.h"

#include <algorithm>
#include <numeric>

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TList, TObject)

namespace {
[[noreturn]] void ListError(const char* what, int data) {
  throw EListError(QStringLiteral("List %1 out of bounds (%2)").arg(QLatin1String(what)).arg(data));
}
}  // namespace

TList::~TList() = default;

void TList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) ListError("index", index);
}

// Growing pads the list with nulls and sends no notifications. Shrinking deletes from the end one
// by one, so each removed non-null item gets lnDeleted.
void TList::SetCount(int count) {
  if (count < 0) ListError("count", count);
  if (count > Count()) {
    FList.resize(count, nullptr);
    return;
  }
  while (Count() > count) Delete(Count() - 1);
}

// Shrinking copies the items into a vector reserved at exactly the new size, because
// std::vector::reserve never reduces capacity.
void TList::SetCapacity(int capacity) {
  if (capacity < Count()) ListError("capacity", capacity);
  if (capacity == Capacity()) return;
  if (capacity > Capacity()) {
    FList.reserve(capacity);
  } else {
    std::vector<void*> smaller;
    smaller.reserve(capacity);
    smaller.assign(FList.begin(), FList.end());
    FList.swap(smaller);
  }
}

void* TList::Items(int index) const {
  CheckIndex(index);
  return FList[index];
}

// When an item is replaced, the old one is notified as deleted before the new one is notified as
// added. Storing the same pointer again does nothing.
void TList::Put(int index, void* item) {
  CheckIndex(index);
  void* old = FList[index];
  if (old == item) return;
  FList[index] = item;
  if (old) Notify(old, lnDeleted);
  if (item) Notify(item, lnAdded);
}

void* TList::First() const {
  return Items(0);
}

void* TList::Last() const {
  return Items(Count() - 1);
}

int TList::Add(void* item) {
  const int index = Count();
  Insert(index, item);
  return index;
}

void TList::Insert(int index, void* item) {
  if (index < 0 || index > Count()) ListError("index", index);
  FList.insert(FList.begin() + index, item);
  if (item) Notify(item, lnAdded);
}

void TList::Delete(int index) {
  CheckIndex(index);
  void* item = FList[index];
  FList.erase(FList.begin() + index);
  if (item) Notify(item, lnDeleted);
}

// Only the first occurrence is removed. The return value is its former index, or -1 if the item
// was not found.
int TList::Remove(void* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

// This works like Remove but notifies lnExtracted and returns the item, or null when it is absent.
void* TList::Extract(void* item) {
  const int index = IndexOf(item);
  if (index < 0) return nullptr;
  void* found = FList[index];
  FList.erase(FList.begin() + index);
  if (found) Notify(found, lnExtracted);
  return found;
}

int TList::IndexOf(const void* item) const {
  auto it = std::find(FList.begin(), FList.end(), item);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void TList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FList[index1], FList[index2]);
}

// newIndex counts positions after the item is removed. For example, [A,B,C] with Move(0,2) gives
// [B,C,A].
void TList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) {
    CheckIndex(curIndex);
    return;
  }
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  void* item = FList[curIndex];
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, item);
}

// Every non-null item gets lnDeleted before the storage is released.
void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TList::Pack() {
  std::erase(FList, nullptr);
}

// The sort is stable, so items that compare equal keep their order, and compare must return a
// negative value for "less".
void TList::Sort(const TListSortCompare& compare) {
  if (Count() < 2) return;
  // Sorting a copy keeps the list whole when compare throws.
  std::vector<void*> sorted = FList;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](void* a, void* b) { return compare(a, b) < 0; });
  FList.swap(sorted);
}

void TList::Notify(void*, TListNotification) {}

}  // namespace lxr
