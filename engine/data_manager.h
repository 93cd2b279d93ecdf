#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/data/dataset.h"

namespace lxr {

class TLXRDataManager;

// One dataset an expression may name, under a caption.
class LXR_EXPORT TLXRDataset : public TCollectionItem {
  LXR_OBJECT(TLXRDataset, TCollectionItem)
 public:
  explicit TLXRDataset(TCollection* collection);
  ~TLXRDataset() override;

  static void DeclareProperties(TPropertyTable& table);

  TDataSet* Dataset() const { return FDataset; }
  // Null clears the caption; a dataset fills an empty caption with its component name.
  void SetDataset(TDataSet* value);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value) { FCaption = value; }

  // From another entry: the caption first, then the dataset (so the copied caption stays).
  void Assign(const TPersistent* source) override;
  QString DisplayName() const override;

 private:
  friend class TLXRDataManager;
  TLXRDataManager* Manager() const;

  TDataSet* FDataset = nullptr;
  QString FCaption;
};

class LXR_EXPORT TLXRDatasets : public TTypedCollection<TLXRDataset> {
  LXR_OBJECT(TLXRDatasets, TOwnedCollection)
 public:
  explicit TLXRDatasets(TLXRDataManager* manager);

  TLXRDataManager* Manager() const { return FManager; }
  TLXRDataset* GetDataset(int index) const { return (*this)[index]; }
  // Copies `value` into the existing entry at `index`.
  void SetDataset(int index, const TLXRDataset* value);
  // The first entry whose dataset is `ds`; null when there is none.
  TLXRDataset* ItemByDataset(const TDataSet* ds) const;

 private:
  TLXRDataManager* FManager;
};

// Lets the program edit the SQL text of a query in the designer's dataset dialog.
using TLXRDQueryBuilder = std::function<void(TObject* sender, QString& sql)>;

// The datasets expressions may name, each under a caption.
class LXR_EXPORT TLXRDataManager : public TComponent {
  LXR_OBJECT(TLXRDataManager, TComponent)
 public:
  explicit TLXRDataManager(TComponent* owner);
  ~TLXRDataManager() override;

  static void DeclareProperties(TPropertyTable& table);

  TLXRDatasets* Datasets() const { return FDatasets.get(); }
  void SetDatasets(const TLXRDatasets* value);

  // Refills the list: `ds` first (when given), then the datasets owned by `owner` in their
  // order; in place of `ds` itself the datasets owned by `ds` are taken.
  void FillDatasetList(TComponent* owner, TDataSet* ds);

  // The dataset of the first entry that has one; null when none has.
  TDataSet* FirstDataset() const;
  // The dataset of the first entry whose dataset's component name or whose caption equals
  // `name` without regard to case; entries without a dataset are passed over.
  TDataSet* FindDataset(const QString& name) const;

  TLXRDQueryBuilder OnQueryBuilder;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TLXRDataset;
  void Watch(TDataSet* ds);
  void Unwatch(TDataSet* ds, const TLXRDataset* leaving);

  std::unique_ptr<TLXRDatasets> FDatasets;
};

// Registers the data manager classes for streaming.
LXR_EXPORT void RegisterDataManagerClasses();

}  // namespace lxr
