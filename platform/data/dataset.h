#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"
#include "platform/data/row_cache.h"

namespace lxr {

class TDataSource;

LXR_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter,
         dsNewValue, dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening)

// A position in a dataset that survives scrolling; empty means none. Valid until the dataset
// closes or its rows are replaced.
using TBookmark = QByteArray;

// A set of records with a cursor over them, and its fields in order. Descendants fill the
// record cache when they open; the cursor, fields, bookmarks and view notifications live here.
//
// Cursor rules: an open dataset stands on its first record with Bof True. Next on the last
// record sets Eof and stays there; Prior on the first sets Bof. An empty open dataset has Eof
// and Bof both True and no current record (RecNo 0, every field Null). Cursor calls on a closed
// dataset raise EDatabaseError.
class LXR_EXPORT TDataSet : public TComponent {
  LXR_OBJECT(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;

  static void DeclareProperties(TPropertyTable& table);

  bool Active() const { return FState != dsInactive; }
  // While the dataset is being read from a stream, opening waits until the stream is loaded.
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by `distance` records (negative: backwards) and returns how far it moved. Running
  // past the last record sets Eof, past the first sets Bof.
  int MoveBy(int distance);
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  // Number of the current record, from 1; 0 when there is none.
  int RecNo() const;
  // Goes to the record of that number (1 .. RecordCount); raises EDatabaseError otherwise.
  void SetRecNo(int value);
  int RecordCount() const;
  bool IsEmpty() const;

  // Fields in their order.
  int FieldCount() const { return int(FFields.size()); }
  TField* Fields(int index) const;
  const std::vector<TField*>& FieldList() const { return FFields; }
  // The field of that name without regard to case; null when there is none.
  TField* FindField(const QString& name) const;
  // As FindField, raising EDatabaseError "Field 'X' not found" when there is none.
  TField* FieldByName(const QString& name) const;
  // Defines a field of the dataset (which must be closed): the field is owned by the dataset
  // and streamed with it.
  TField* AddField(const QString& name, TFieldType type, int size = 0);
  QStringList FieldNames() const;

  TBookmark GetBookmark() const;
  // Raises EDatabaseError "Record not found" for a bookmark that is no longer valid.
  void GotoBookmark(const TBookmark& bookmark);
  void FreeBookmark(TBookmark& bookmark) const { bookmark.clear(); }
  bool BookmarkValid(const TBookmark& bookmark) const;
  // -1, 0 or 1 by record order; an empty bookmark sorts before every other one.
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

  // Views (data sources) are not told about changes while disabled; when the last
  // EnableControls balances the first DisableControls they refresh once.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // Data sources looking at this dataset, in the order they attached.
  const std::vector<TDataSource*>& DataSources() const { return FDataSources; }

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  bool CanReadChild(const TClass& cls) const override;
  void Loaded() override;

  // Event hooks as in the class library: before and after opening and closing.
  TNotifyEvent BeforeOpen;
  TNotifyEvent AfterOpen;
  TNotifyEvent BeforeClose;
  TNotifyEvent AfterClose;

 protected:
  // Fills FRows and binds the fields (through BindFields or CreateDefaultField).
  virtual void InternalOpen() = 0;
  // Whether a dataset stored open opens when it has been read; a dataset that cannot open yet
  // (its connection is bound by the program afterwards) stays closed instead of failing the read.
  virtual bool CanOpenWhenLoaded() const { return true; }
  // Forgets the record cache; the default drops FRows.
  virtual void InternalClose();
  // Whether field values of the current record may be written.
  virtual bool CanModify() const { return false; }
  // A field joined or left the field list (also while closed).
  virtual void FieldAdded(TField*) {}
  virtual void FieldRemoved(TField*) {}

  // A field made by the dataset on opening; freed again on closing.
  TField* CreateDefaultField(const QString& name, TFieldType type, int size, int fieldNo);
  void DestroyDefaultFields();
  void SetFieldNo(TField* field, int fieldNo) { field->FFieldNo = fieldNo; }
  // Raises EDatabaseError unless the dataset is open / closed.
  void CheckActive() const;
  void CheckInactive() const;
  // Tells the views that the data changed (field null: the whole record or set).
  void DataChanged(TField* field = nullptr);
  // The rows were replaced: old bookmarks stop being valid.
  void InvalidateBookmarks() { ++FGeneration; }
  // Row index of the current record; -1 when there is none.
  int CurrentIndex() const { return FCurrent; }

  // The record cache: a column per field, indexed by FieldNo - 1.
  TRowCache FRows;

 private:
  friend class TField;
  friend class TDataSource;
  void DoOpen();
  void DoClose();
  void SetState(TDataSetState state);
  void MoveTo(int index);
  // The cache column of `field` in the current record; -1 when there is none.
  int FieldColumn(const TField* field) const;
  Variant GetFieldValue(const TField* field) const;
  bool FieldIsNull(const TField* field) const;
  void SetFieldValue(TField* field, const Variant& value);
  void AttachField(TField* field);
  void DetachField(TField* field);
  void MoveField(TField* field, int index);
  void AttachSource(TDataSource* source);
  void DetachSource(TDataSource* source);
  void NotifyStateChange();

  TDataSetState FState = dsInactive;
  bool FStreamedActive = false;
  int FCurrent = -1;
  bool FEof = true;
  bool FBof = true;
  std::vector<TField*> FFields;
  std::vector<TDataSource*> FDataSources;
  int FDisableCount = 0;
  bool FStateChangedWhileDisabled = false;
  quint64 FGeneration = 0;
};

using TDataChangeEvent = std::function<void(TObject* sender, TField* field)>;

// Connects views to a dataset: tells them when the data or the dataset's state changed.
class LXR_EXPORT TDataSource : public TComponent {
  LXR_OBJECT(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;

  static void DeclareProperties(TPropertyTable& table);

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  TDataSetState State() const { return FDataSet ? FDataSet->State() : dsInactive; }

  // Field null: the current record or the whole set changed.
  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TDataSet;
  void DataChange(TField* field);
  void StateChange();

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
};

// Puts a dataset back on the record it stood on and enables its controls again (when it
// disabled them) however the work in between ends: report runs and table printers walk a
// dataset the program is showing.
class LXR_EXPORT TDataSetGuard {
 public:
  TDataSetGuard(TDataSet& DataSet, bool DisableControls);
  ~TDataSetGuard();
  TDataSetGuard(const TDataSetGuard&) = delete;
  TDataSetGuard& operator=(const TDataSetGuard&) = delete;

 private:
  TDataSet& FDataSet;
  TBookmark FBookmark;
  bool FControlsDisabled;
};

// Registers the data classes for streaming.
LXR_EXPORT void RegisterDataClasses();

}  // namespace lxr
