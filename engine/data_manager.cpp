/*
 * Keeps a list of entries, each pairing a dataset component with a caption, so that datasets can
 * be looked up by component name or by caption. An entry reaches the manager through its
 * collection. The manager asks each dataset an entry points at for a free notification, and drops
 * that request only when no other entry still uses the dataset. When a watched dataset is removed,
 * Notification clears every entry that pointed at it. FillDatasetList rebuilds the list from the
 * components of an owner.
 */
#include "engine/data_manager.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRDataset, TCollectionItem)
LXR_IMPLEMENT_CLASS(TLXRDatasets, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TLXRDataManager, TComponent)

// --- TLXRDataset -----------------------------------------------------------------------------

void TLXRDataset::DeclareProperties(TPropertyTable& table) {
  using C = TLXRDataset;
  table.For<C>()
      .Component<TDataSet>("Dataset", &C::Dataset, &C::SetDataset)
      .String("Caption", &C::Caption, &C::SetCaption);
}

TLXRDataset::TLXRDataset(TCollection* collection) : TCollectionItem(collection) {}

TLXRDataset::~TLXRDataset() {
  // Passing `this` keeps the dying entry from counting as a remaining user of its dataset.
  if (TLXRDataManager* m = Manager(); m && FDataset) m->Unwatch(FDataset, this);
}

TLXRDataManager* TLXRDataset::Manager() const {
  // Outside a TLXRDatasets there is no manager, so SetDataset then changes the pointer without
  // watching or unwatching anything.
  auto* coll = dynamic_cast<TLXRDatasets*>(Collection());
  return coll ? coll->Manager() : nullptr;
}

void TLXRDataset::SetDataset(TDataSet* value) {
  if (value != FDataset) {
    TDataSet* old = FDataset;
    // The new value is stored before Unwatch runs, so Unwatch's scan already sees this entry off
    // the old dataset.
    FDataset = value;
    if (TLXRDataManager* m = Manager()) {
      if (old) m->Unwatch(old, this);
      if (value) m->Watch(value);
    }
  }
  // This runs even when the dataset is unchanged, so setting the same dataset again refills an
  // empty caption.
  if (!value)
    FCaption.clear();
  else if (FCaption.isEmpty())
    FCaption = value->Name();
}

void TLXRDataset::Assign(const TPersistent* source) {
  if (auto* src = dynamic_cast<const TLXRDataset*>(source)) {
    TCollection* coll = Collection();
    // The update bracket is closed on both paths; on an exception it is closed and the exception
    // is rethrown, keeping the update count balanced.
    if (coll) coll->BeginUpdate();
    try {
      // The dataset first: taking none clears the caption, which the source may have all the same.
      SetDataset(src->FDataset);
      FCaption = src->FCaption;
    } catch (...) {
      if (coll) coll->EndUpdate();
      throw;
    }
    if (coll) coll->EndUpdate();
    return;
  }
  TCollectionItem::Assign(source);
}

QString TLXRDataset::DisplayName() const {
  return FCaption.isEmpty() ? TCollectionItem::DisplayName() : FCaption;
}

// --- TLXRDatasets ----------------------------------------------------------------------------

TLXRDatasets::TLXRDatasets(TLXRDataManager* manager)
    : TTypedCollection(manager, TLXRDataset::StaticClass()), FManager(manager) {}

void TLXRDatasets::SetDataset(int index, const TLXRDataset* value) {
  GetDataset(index)->Assign(value);
}

TLXRDataset* TLXRDatasets::ItemByDataset(const TDataSet* ds) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->Dataset() == ds) return (*this)[i];
  return nullptr;
}

// --- TLXRDataManager -------------------------------------------------------------------------

void TLXRDataManager::DeclareProperties(TPropertyTable& table) {
  using C = TLXRDataManager;
  table.For<C>()
      .Object<TLXRDatasets>("Datasets", &C::Datasets, &C::SetDatasets)
      .Event("OnQueryBuilder", &C::OnQueryBuilder, "TLXRDQueryBuilder");
}

TLXRDataManager::TLXRDataManager(TComponent* owner)
    : TComponent(owner), FDatasets(std::make_unique<TLXRDatasets>(this)) {}

TLXRDataManager::~TLXRDataManager() {
  // unique_ptr::reset nulls FDatasets before deleting the entries, so their destructors reach the
  // early return in Unwatch instead of scanning a list that is being torn down.
  Destroying();
  FDatasets.reset();
}

void TLXRDataManager::SetDatasets(const TLXRDatasets* value) {
  FDatasets->Assign(value);
}

void TLXRDataManager::FillDatasetList(TComponent* owner, TDataSet* ds) {
  FDatasets->BeginUpdate();
  try {
    FDatasets->Clear();
    if (ds) FDatasets->Add()->SetDataset(ds);
    std::function<void(TComponent*)> walk = [&](TComponent* parent) {
      // The loop runs over a copy of the component list.
      for (TComponent* c : std::vector<TComponent*>(parent->ComponentList())) {
        auto* set = dynamic_cast<TDataSet*>(c);
        if (!set) continue;
        // The given dataset was already added first, so its own children are walked in its place.
        // With owner components A, ds, B, where ds owns C, the list becomes ds, A, C, B.
        if (set == ds)
          walk(set);
        else
          FDatasets->Add()->SetDataset(set);
      }
    };
    if (owner) walk(owner);
  } catch (...) {
    FDatasets->EndUpdate();
    throw;
  }
  FDatasets->EndUpdate();
}

TDataSet* TLXRDataManager::FirstDataset() const {
  for (int i = 0; i < FDatasets->Count(); ++i)
    if (TDataSet* ds = (*FDatasets)[i]->Dataset()) return ds;
  return nullptr;
}

TDataSet* TLXRDataManager::FindDataset(const QString& name) const {
  for (int i = 0; i < FDatasets->Count(); ++i) {
    TLXRDataset* item = (*FDatasets)[i];
    TDataSet* ds = item->Dataset();
    if (!ds) continue;
    // A match on either the component name or the caption wins, and the earliest entry is taken.
    if (ds->Name().compare(name, Qt::CaseInsensitive) == 0 ||
        item->Caption().compare(name, Qt::CaseInsensitive) == 0)
      return ds;
  }
  return nullptr;
}

void TLXRDataManager::Watch(TDataSet* ds) {
  ds->FreeNotification(this);
}

void TLXRDataManager::Unwatch(TDataSet* ds, const TLXRDataset* leaving) {
  if (IsDestroying() && !FDatasets) return;
  for (int i = 0; i < FDatasets->Count(); ++i) {
    TLXRDataset* item = (*FDatasets)[i];
    // Another entry still uses ds, so the notification must stay.
    if (item != leaving && item->FDataset == ds) return;
  }
  ds->RemoveFreeNotification(this);
}

void TLXRDataManager::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // FDatasets is null while the manager is being destroyed.
  if (operation != opRemove || !FDatasets) return;
  // The dataset is going: no entry may keep pointing at it.
  for (int i = 0; i < FDatasets->Count(); ++i) {
    TLXRDataset* item = (*FDatasets)[i];
    // The fields are cleared directly rather than through SetDataset, so nothing tries to unwatch
    // a dataset that is already going away.
    if (static_cast<TComponent*>(item->FDataset) == component) {
      item->FDataset = nullptr;
      item->FCaption.clear();
    }
  }
}

void RegisterDataManagerClasses() {
  RegisterClasses({&TLXRDataManager::StaticClass()});
}

}  // namespace lxr
