#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/typeinfo.h"

namespace lxr {

class TCollection;
class TReader;

// One element of a TCollection; created by the collection and owned by it.
class LXR_EXPORT TCollectionItem : public TPersistent {
  LXR_OBJECT(TCollectionItem, TPersistent)
 public:
  // Adds itself to `collection` when one is given.
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item into another collection (or out of any with null).
  void SetCollection(TCollection* collection);
  int ID() const { return FID; }
  int Index() const;
  void SetIndex(int index);
  virtual QString DisplayName() const;
  QString GetNamePath() const override;

 protected:
  // Tells the collection that this item (or, with allItems, every item) changed.
  void Changed(bool allItems);
  TPersistent* GetOwner() const override;

 private:
  TCollection* FCollection = nullptr;
  int FID = 0;
  friend class TCollection;
};

// An ordered list of items of one class, streamed as `<item ... end>`.
class LXR_EXPORT TCollection : public TPersistent {
  LXR_OBJECT(TCollection, TPersistent)
 public:
  explicit TCollection(const TClass& itemClass);
  ~TCollection() override;

  const TClass& ItemClass() const { return *FItemClass; }
  int Count() const { return int(FItems.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int id) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Replaces the items with copies of the source collection's items.
  void Assign(const TPersistent* source) override;
  QString GetNamePath() const override;
  // The owner of an owned collection (null for a free-standing one).
  virtual TPersistent* Owner() const { return nullptr; }

 protected:
  // Called when an item (null: everything) changed and no update is pending.
  virtual void Update(TCollectionItem* item);
  virtual void Notify(TCollectionItem* item, bool added);
  void Changed();
  TPersistent* GetOwner() const override { return Owner(); }

 private:
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);

  const TClass* FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
  friend class TCollectionItem;
  friend class TReader;  // keeps the old items aside while a stream is read into the collection
};

// A collection that knows the persistent object it belongs to (for name paths and streaming).
class LXR_EXPORT TOwnedCollection : public TCollection {
  LXR_OBJECT(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* owner, const TClass& itemClass)
      : TCollection(itemClass), FOwner(owner) {}
  TPersistent* Owner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// Typed access for collections of one item class.
template <class Item, class Base = TOwnedCollection>
class TTypedCollection : public Base {
 public:
  using Base::Base;
  Item* Add() { return static_cast<Item*>(Base::Add()); }
  Item* Insert(int index) { return static_cast<Item*>(Base::Insert(index)); }
  Item* operator[](int index) const { return static_cast<Item*>(Base::Items(index)); }
};

}  // namespace lxr
