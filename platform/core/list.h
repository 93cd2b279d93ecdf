#pragma once

#include <functional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"

namespace lxr {

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Orders two items of a list: negative, zero or positive like a three-way comparison.
using TListSortCompare = std::function<int(void* item1, void* item2)>;

// An ordered list of untyped pointers. The list never owns what it points to; descendants that
// do (object lists) react to Notify. Index errors raise EListError.
class LXR_EXPORT TList : public TObject {
  LXR_OBJECT(TList, TObject)
 public:
  TList() = default;
  // Does not reach a descendant's Notify (C++ has already destroyed it): a descendant that owns
  // its items clears the list in its own destructor.
  ~TList() override;

  int Count() const { return int(FList.size()); }
  // Shrinks by dropping the last items (notified as deleted) or grows with null items.
  void SetCount(int count);
  int Capacity() const { return int(FList.capacity()); }
  // Raises EListError "List capacity out of bounds (%d)" below Count or when negative.
  void SetCapacity(int capacity);

  void* Items(int index) const;
  void* operator[](int index) const { return Items(index); }
  void Put(int index, void* item);
  // Raise EListError on an empty list.
  void* First() const;
  void* Last() const;

  int Add(void* item);
  // index may be Count (append).
  void Insert(int index, void* item);
  void Delete(int index);
  // Deletes the first occurrence; returns its former index or -1.
  int Remove(void* item);
  // Takes the first occurrence out without the delete notification; null when absent.
  void* Extract(void* item);
  int IndexOf(const void* item) const;
  void Exchange(int index1, int index2);
  // Takes the item at curIndex out and puts it back at newIndex (both must be valid indices).
  void Move(int curIndex, int newIndex);
  virtual void Clear();
  // Removes every null item.
  void Pack();
  // Stable: items that compare equal keep their order. If compare throws, the list is unchanged.
  void Sort(const TListSortCompare& compare);

  std::vector<void*>::const_iterator begin() const { return FList.begin(); }
  std::vector<void*>::const_iterator end() const { return FList.end(); }

 protected:
  // Called after an item was added, and after it was taken out (extracted or deleted).
  virtual void Notify(void* item, TListNotification action);
  // Raises EListError "List index out of bounds (%d)".
  void CheckIndex(int index) const;

 private:
  std::vector<void*> FList;
};

// A TList whose items are T*: the call sites need no casts and cannot add a pointer of another
// type through it.
template <class T>
class TListOf : public TList {
 public:
  using TCompare = std::function<int(T* item1, T* item2)>;

  T* Items(int index) const { return static_cast<T*>(TList::Items(index)); }
  T* operator[](int index) const { return Items(index); }
  void Put(int index, T* item) { TList::Put(index, item); }
  T* First() const { return static_cast<T*>(TList::First()); }
  T* Last() const { return static_cast<T*>(TList::Last()); }
  int Add(T* item) { return TList::Add(item); }
  void Insert(int index, T* item) { TList::Insert(index, item); }
  int Remove(T* item) { return TList::Remove(item); }
  T* Extract(T* item) { return static_cast<T*>(TList::Extract(item)); }
  int IndexOf(const T* item) const { return TList::IndexOf(item); }
  void Sort(const TCompare& compare) {
    TList::Sort([&](void* a, void* b) { return compare(static_cast<T*>(a), static_cast<T*>(b)); });
  }

  class const_iterator {
   public:
    using inner = std::vector<void*>::const_iterator;
    explicit const_iterator(inner it) : FIt(it) {}
    T* operator*() const { return static_cast<T*>(*FIt); }
    const_iterator& operator++() {
      ++FIt;
      return *this;
    }
    bool operator==(const const_iterator& other) const = default;

   private:
    inner FIt;
  };
  const_iterator begin() const { return const_iterator(TList::begin()); }
  const_iterator end() const { return const_iterator(TList::end()); }
};

}  // namespace lxr
