/*
 * Implements the dataset core. Opening and closing wrap a descendant's InternalOpen and
 * InternalClose around the shared row cache FRows. The cursor (FCurrent, FBof, FEof) then moves
 * over that cache, and fields read and write cells at column FieldNo - 1. Fields join and leave
 * the list through AttachField and DetachField, and default fields made while opening are freed on
 * closing. Bookmarks pack a generation counter with a row index, so bumping FGeneration on open,
 * close or row replacement voids every older bookmark. Data sources receive DataChange and
 * StateChange, which DisableControls holds back and EnableControls replays once; TDataSetGuard
 * pairs these with a bookmark restore.
 */
#include "platform/data/dataset.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/sql_query.h"

namespace lxr {

namespace {
// Bookmark layout: a tag, the generation of the rows and the row index.
constexpr quint32 kBookmarkTag = 0x4C584243;  // "LXBC"

// QDataStream writes fixed-width values: 4 bytes of tag, 8 of generation and 4 of row. That is why
// ReadBookmark accepts only 16 bytes.
TBookmark MakeBookmark(quint64 generation, int row) {
  TBookmark b;
  QDataStream out(&b, QIODevice::WriteOnly);
  out << kBookmarkTag << generation << qint32(row);
  return b;
}

// Any other length returns false and leaves generation and row untouched. Callers must check the
// result before using the outputs.
bool ReadBookmark(const TBookmark& b, quint64& generation, int& row) {
  if (b.size() != 16) return false;
  QDataStream in(b);
  quint32 tag = 0;
  qint32 r = 0;
  in >> tag >> generation >> r;
  row = r;
  return tag == kBookmarkTag;
}
}  // namespace

LXR_IMPLEMENT_CLASS(TDataSet, TComponent)

void TDataSet::DeclareProperties(TPropertyTable& table) {
  // While a stream is loading, SetActive only records the value, and Loaded opens the dataset
  // afterwards.
  table.For<TDataSet>().Boolean("Active", &TDataSet::Active, &TDataSet::SetActive, false);
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

// Destroying() comes first so that DetachField, reached when owned fields are deleted, skips the
// FieldRemoved virtual. By the time this base destructor runs, a descendant's overrides no longer
// apply.
TDataSet::~TDataSet() {
  Destroying();
  // Views and fields let go while this is still a dataset.
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->SetDataSet(nullptr);
  FState = dsInactive;
  FRows.Clear();
  // Both loops iterate copies, because SetDataSet and field deletion erase entries from
  // FDataSources and FFields while the loop runs.
  for (TField* f : std::vector<TField*>(FFields)) {
    // Fields owned elsewhere outlive the dataset, so only their back pointer is cleared; the list
    // itself is cleared wholesale below.
    if (f->Owner() == this) {
      delete f;
    } else {
      f->FDataSet = nullptr;
    }
  }
  FFields.clear();
}

// An equal value is a no-op, so Open on an open dataset does not reopen it. While loading, the
// value waits in FStreamedActive until Loaded.
void TDataSet::SetActive(bool value) {
  if (IsLoading()) {
    FStreamedActive = value;
    return;
  }
  if (value == Active()) return;
  if (value)
    DoOpen();
  else
    DoClose();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  // The flag is cleared before opening so a failed open is not retried. A descendant that cannot
  // open yet simply stays closed.
  if (FStreamedActive) {
    FStreamedActive = false;
    if (CanOpenWhenLoaded()) SetActive(true);
  }
}

// BeforeOpen runs before the state changes, so throwing from it cancels the open with the dataset
// still inactive. dsOpening makes Active() true during InternalOpen.
void TDataSet::DoOpen() {
  if (BeforeOpen) BeforeOpen(this);
  FState = dsOpening;
  try {
    FRows.Clear();
    InternalOpen();
  } catch (...) {
    FRows.Clear();
    DestroyDefaultFields();
    FState = dsInactive;
    throw;
  }
  // The new generation voids bookmarks taken before the open. An empty result leaves FCurrent at
  // -1 with both Eof and Bof true.
  ++FGeneration;
  FCurrent = FRows.IsEmpty() ? -1 : 0;
  FBof = true;
  FEof = FRows.IsEmpty();
  // Views hear the state change before the data change, both after the cursor is set.
  SetState(dsBrowse);
  DataChanged();
  if (AfterOpen) AfterOpen(this);
}

// The descendant closes first, then rows go and the generation moves so old bookmarks fail
// BookmarkValid. Views see dsInactive, and only then are default fields freed.
void TDataSet::DoClose() {
  if (BeforeClose) BeforeClose(this);
  InternalClose();
  FRows.Clear();
  ++FGeneration;
  FCurrent = -1;
  FEof = FBof = true;
  SetState(dsInactive);
  DestroyDefaultFields();
  if (AfterClose) AfterClose(this);
}

// DoClose clears FRows again after calling this, so an override need not do so itself.
void TDataSet::InternalClose() {
  FRows.Clear();
}

// Notifies only on a real change. Because DoOpen assigns dsOpening directly, views see a jump from
// dsInactive straight to dsBrowse.
void TDataSet::SetState(TDataSetState state) {
  if (state == FState) return;
  FState = state;
  NotifyStateChange();
}

void TDataSet::CheckActive() const {
  if (!Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const {
  if (Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// --- cursor ----------------------------------------------------------------------------------

void TDataSet::MoveTo(int index) {
  // Sets the index without bounds checks; callers pass a valid row or -1. Every move sends views a
  // whole-record change.
  FCurrent = index;
  DataChanged();
}

void TDataSet::First() {
  CheckActive();
  FBof = true;
  FEof = FRows.IsEmpty();
  // On an empty set the cursor goes to -1 with both flags true.
  MoveTo(FRows.IsEmpty() ? -1 : 0);
}

// With one record, Last leaves Bof false even though the record is also the first.
void TDataSet::Last() {
  CheckActive();
  FEof = true;
  FBof = FRows.IsEmpty();
  // On an empty set RowCount() - 1 gives -1, so no record is current.
  MoveTo(FRows.RowCount() - 1);
}

void TDataSet::Next() {
  MoveBy(1);
}

void TDataSet::Prior() {
  MoveBy(-1);
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  // An empty set leaves FCurrent as it is and only pins both flags.
  if (FRows.IsEmpty()) {
    FEof = FBof = true;
    return 0;
  }
  // With 5 rows on index 3, MoveBy(4) gives min(4, 4 - 3) = 1: it moves to 4, clears Bof and sets
  // Eof because 1 < 4. MoveBy(-10) from there gives -min(10, 4) = -4: it moves to 0, clears Eof
  // and sets Bof.
  const int last = FRows.RowCount() - 1;
  int moved = 0;
  if (distance > 0) {
    moved = std::min(distance, last - FCurrent);
    // A move of exactly the distance asked keeps Eof unchanged. Next from the second-to-last
    // record lands on the last with Eof still false; only the following Next sets it.
    if (moved > 0) FBof = false;
    if (moved < distance) FEof = true;
  } else if (distance < 0) {
    // The negation is done in 64 bits so that a distance of INT_MIN does not overflow.
    moved = -std::min(-qint64(distance), qint64(FCurrent));
    if (moved < 0) FEof = false;
    if (moved > distance) FBof = true;
  }
  // Views are not notified when the cursor could not move.
  if (moved != 0) MoveTo(FCurrent + moved);
  return moved;
}

int TDataSet::RecNo() const {
  if (!Active() || FCurrent < 0) return 0;
  return FCurrent + 1;
}

void TDataSet::SetRecNo(int value) {
  CheckActive();
  if (value < 1 || value > FRows.RowCount())
    throw EDatabaseError(QStringLiteral("Record not found"));
  // Both flags are cleared even for record 1 or the last record, unlike First and Last.
  FBof = FEof = false;
  MoveTo(value - 1);
}

int TDataSet::RecordCount() const {
  // Raises on a closed dataset, whereas RecNo returns 0.
  CheckActive();
  return FRows.RowCount();
}

bool TDataSet::IsEmpty() const {
  CheckActive();
  return FRows.IsEmpty();
}

// --- fields ----------------------------------------------------------------------------------

TField* TDataSet::Fields(int index) const {
  // Raises EListError, with the bad index in the message.
  if (index < 0 || index >= FieldCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FFields[size_t(index)];
}

TField* TDataSet::FindField(const QString& name) const {
  // Linear scan in list order, ignoring case. AddField and SetFieldName refuse names that would
  // collide here.
  for (TField* f : FFields)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f)
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name),
                         {.Object = Name(), .Field = name});
  return f;
}

QStringList TDataSet::FieldNames() const {
  QStringList names;
  for (TField* f : FFields) names << f->FieldName();
  return names;
}

// The field joins FFields through TField's constructor, because its owner is this dataset. Size is
// set before the type, so ApplyTypeDefaults fills in 20 only for a string field given size 0.
TField* TDataSet::AddField(const QString& name, TFieldType type, int size) {
  CheckInactive();
  if (name.isEmpty()) throw EDatabaseError(QStringLiteral("Field name missing"));
  if (FindField(name))
    throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name),
                         {.Object = Name(), .Field = name});
  auto* f = new TField(this);
  f->FFieldName = name;
  f->SetSize(size);
  f->SetDataType(type);
  return f;
}

TField* TDataSet::CreateDefaultField(const QString& name, TFieldType type, int size, int fieldNo) {
  // Created without an owner so TField's constructor does not call SetDataSet, which would throw
  // on the dataset while it is in dsOpening. The field is pushed onto FFields directly, and FSize
  // is assigned without SetSize's check.
  auto* f = new TField(nullptr);
  f->FFieldName = name;
  // Marks the field for DestroyDefaultFields and keeps GetChildren from streaming it.
  f->FDefaultField = true;
  f->FSize = size;
  f->SetDataType(type);
  f->FFieldNo = fieldNo;
  // Joined while the dataset is still opening.
  InsertComponent(f);
  f->FDataSet = this;
  FFields.push_back(f);
  FieldAdded(f);
  return f;
}

// Iterates a copy, because a field's destructor calls SetDataSet(nullptr), which erases it from
// FFields.
void TDataSet::DestroyDefaultFields() {
  for (TField* f : std::vector<TField*>(FFields))
    if (f->FDefaultField) delete f;
}

// Appends without a duplicate check; TField::SetDataSet calls this only when the dataset actually
// changes.
void TDataSet::AttachField(TField* field) {
  field->FDataSet = this;
  FFields.push_back(field);
  FieldAdded(field);
}

// Fields not in the list are ignored. FieldRemoved is skipped while the dataset is being
// destroyed.
void TDataSet::DetachField(TField* field) {
  auto it = std::find(FFields.begin(), FFields.end(), field);
  if (it == FFields.end()) return;
  FFields.erase(it);
  if (!IsDestroying()) FieldRemoved(field);
  field->FDataSet = nullptr;
}

// The index is clamped after removal. With 3 fields, moving one to 10 puts it at index 2 (last),
// and -1 puts it first.
void TDataSet::MoveField(TField* field, int index) {
  auto it = std::find(FFields.begin(), FFields.end(), field);
  if (it == FFields.end()) return;
  FFields.erase(it);
  index = std::clamp(index, 0, int(FFields.size()));
  FFields.insert(FFields.begin() + index, field);
  if (Active()) DataChanged();
}

// Unbound fields (FieldNo 0, giving column -1) and fields past the cache's columns give -1, so
// they read as Null.
int TDataSet::FieldColumn(const TField* field) const {
  if (!Active() || FCurrent < 0 || FCurrent >= FRows.RowCount()) return -1;
  const int col = field->FieldNo() - 1;
  return col < FRows.ColumnCount() ? col : -1;
}

Variant TDataSet::GetFieldValue(const TField* field) const {
  const int col = FieldColumn(field);
  return col < 0 ? Variant::Null() : FRows.Value(FCurrent, col);
}

bool TDataSet::FieldIsNull(const TField* field) const {
  const int col = FieldColumn(field);
  return col < 0 || FRows.IsNull(FCurrent, col);
}

// Checks run in order: dataset open, descendant allows writes (the base CanModify refuses), a
// current record exists, field bound. The value is coerced to the field's type before storing, and
// only that field's change is announced.
void TDataSet::SetFieldValue(TField* field, const Variant& value) {
  CheckActive();
  if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  if (FCurrent < 0) throw EDatabaseError(QStringLiteral("No current record"));
  const int col = field->FieldNo() - 1;
  if (col < 0 || col >= FRows.ColumnCount())
    throw EDatabaseError(QStringLiteral("Field '%1' is not bound").arg(field->FieldName()),
                         {.Object = Name(), .Field = field->FieldName()});
  FRows.SetValue(FCurrent, col, field->Coerce(value));
  DataChanged(field);
}

void TDataSet::GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) {
  // Only non-default fields owned by this dataset are streamed; default fields are made again by
  // each open.
  for (TField* f : FFields)
    if (!f->FDefaultField && f->Owner() == this) proc(f);
}

bool TDataSet::CanReadChild(const TClass& cls) const {
  // Lets the stream reader create TField descendants as children of the dataset.
  return cls.InheritsFrom(TField::StaticClass());
}

// --- bookmarks -------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
  // An empty bookmark stands for no position.
  if (!Active() || FCurrent < 0) return TBookmark();
  return MakeBookmark(FGeneration, FCurrent);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  quint64 generation = 0;
  int row = -1;
  if (!Active() || !ReadBookmark(bookmark, generation, row)) return false;
  // A bookmark from an older generation fails even when its row index still exists.
  return generation == FGeneration && row >= 0 && row < FRows.RowCount();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  if (!BookmarkValid(bookmark)) throw EDatabaseError(QStringLiteral("Record not found"));
  quint64 generation = 0;
  int row = -1;
  // BookmarkValid already checked the result, so this read only recovers the row.
  ReadBookmark(bookmark, generation, row);
  FBof = FEof = false;
  MoveTo(row);
}

// Unreadable bookmarks, including empty ones, compare equal to each other and sort before readable
// ones. Readable ones compare by generation, then by row: rows 2 and 5 of one generation give -1.
// The dataset need not be open.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  quint64 ga = 0, gb = 0;
  int ra = -1, rb = -1;
  const bool va = ReadBookmark(a, ga, ra);
  const bool vb = ReadBookmark(b, gb, rb);
  if (!va || !vb) return va == vb ? 0 : (va ? 1 : -1);
  if (ga != gb) return ga < gb ? -1 : 1;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// --- views -----------------------------------------------------------------------------------

void TDataSet::DisableControls() {
  // Only the outermost call resets the pending flag, so nested calls share one record of whether a
  // state change was missed.
  if (FDisableCount++ == 0) FStateChangedWhileDisabled = false;
}

// Calls at a count of zero are ignored. When the count returns to 0, a missed state change is
// replayed first. Every view then gets a whole-record data change, even if nothing changed
// meanwhile.
void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  if (FStateChangedWhileDisabled) {
    FStateChangedWhileDisabled = false;
    for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->StateChange();
  }
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataChange(nullptr);
}

void TDataSet::DataChanged(TField* field) {
  if (FDisableCount > 0) return;
  // Handlers may attach or detach sources, so each loop iterates a copy of the list.
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataChange(field);
}

void TDataSet::NotifyStateChange() {
  // While disabled only the flag is kept. Data changes are dropped outright because EnableControls
  // sends one anyway.
  if (FDisableCount > 0) {
    FStateChangedWhileDisabled = true;
    return;
  }
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->StateChange();
}

void TDataSet::AttachSource(TDataSource* source) {
  // Duplicates are ignored, so a source is notified once per change.
  if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end())
    FDataSources.push_back(source);
}

void TDataSet::DetachSource(TDataSource* source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source),
                     FDataSources.end());
}

// --- TDataSource -----------------------------------------------------------------------------

LXR_IMPLEMENT_CLASS(TDataSource, TComponent)

void TDataSource::DeclareProperties(TPropertyTable& table) {
  using C = TDataSource;
  table.For<C>()
      .Boolean("Enabled", &C::Enabled, &C::SetEnabled, true)
      .Component<TDataSet>("DataSet", &C::DataSet, &C::SetDataSet)
      .Event("OnDataChange", &C::OnDataChange, "TDataChangeEvent")
      .Event("OnStateChange", &C::OnStateChange);
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  // Detaches from the dataset so it never calls back into this source after it is freed.
  SetDataSet(nullptr);
}

// Removes this source from the old dataset's list and free notification, then registers with the
// new one so that freeing it clears FDataSet. Views get a StateChange because State() now reads a
// different dataset.
void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (FDataSet) {
    FDataSet->DetachSource(this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = value;
  if (FDataSet) {
    FDataSet->AttachSource(this);
    FDataSet->FreeNotification(this);
  }
  if (!IsDestroying()) StateChange();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Only the pointer is cleared; nothing is called on the dataset being removed.
  if (operation == opRemove && component == FDataSet) FDataSet = nullptr;
}

void TDataSource::DataChange(TField* field) {
  // A disabled source drops notifications; nothing is queued for when it is enabled again.
  if (FEnabled && OnDataChange) OnDataChange(this, field);
}

void TDataSource::StateChange() {
  if (FEnabled && OnStateChange) OnStateChange(this);
}

void RegisterDataClasses() {
  // Registers the field, source and concrete dataset classes so streams can name them. TDataSet is
  // abstract (pure virtual InternalOpen) and is not listed.
  RegisterClasses({&TField::StaticClass(), &TDataSource::StaticClass(), &TMemDataSet::StaticClass(),
                   &TSQLConnection::StaticClass(), &TSQLQuery::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// TDataSetGuard

TDataSetGuard::TDataSetGuard(TDataSet& DataSet, bool DisableControls)
    : FDataSet(DataSet), FControlsDisabled(DisableControls) {
  // An empty dataset stands on no record and has none to go back to.
  if (!DataSet.Eof() || !DataSet.Bof()) FBookmark = DataSet.GetBookmark();
  // Balanced by EnableControls in the destructor, and only when this guard did the disabling.
  if (FControlsDisabled) DataSet.DisableControls();
}

// Restoring is skipped when the dataset closed or its rows were replaced meanwhile, since the
// generation no longer matches. Exceptions are swallowed because a destructor throwing during
// unwinding would terminate the program.
TDataSetGuard::~TDataSetGuard() {
  try {
    if (FDataSet.Active() && !FBookmark.isEmpty() && FDataSet.BookmarkValid(FBookmark))
      FDataSet.GotoBookmark(FBookmark);
  } catch (const std::exception&) {
    // A dataset that cannot go back keeps its place; the error that ended the work counts.
  }
  FDataSet.FreeBookmark(FBookmark);
  // Controls come back after the move, so views refresh once at the restored record.
  if (FControlsDisabled) FDataSet.EnableControls();
}

}  // namespace lxr
