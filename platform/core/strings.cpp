/*
 * Implements the string lists. TStrings builds its list operations, name=value access, text
 * formats and streaming on a few virtual primitives: Count, Strings, Insert, Delete, Clear,
 * Objects and PutObject. TStringList implements those primitives over a vector of string/object
 * pairs and adds sorted mode, a duplicates rule and optional ownership of the objects. Every
 * change goes through Changing before and Changed after, and BeginUpdate/EndUpdate fold these into
 * one OnChanging/OnChange pair through a nesting counter. InUpdate wraps multi-step edits in such
 * an update. Assign, SetText, SetCommaText, SetDelimitedText, LoadFromStream and ReadStrings each
 * build a complete QStringList first and hand it to SetContents in one call.
 */
#include "platform/core/strings.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TStrings, TPersistent)
LXR_IMPLEMENT_CLASS(TStringList, TStrings)

namespace detail {
namespace {
// Locale collation can call different strings equal (ignorable characters); falling back to
// code units then keeps the order total, so a sorted list never treats them as duplicates.
int Collate(const QString& s1, const QString& s2) {
  int result = QString::localeAwareCompare(s1, s2);
  if (result == 0) result = QString::compare(s1, s2, Qt::CaseSensitive);
  // localeAwareCompare may return any negative or positive value, so the result is brought to -1,
  // 0 or 1.
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}
}  // namespace

int StringsCompareText(const QString& s1, const QString& s2) {
  // Both sides are upper-cased before collation, so "abc" and "ABC" both become "ABC", and both
  // the locale step and the code-unit step return 0 for them.
  return Collate(s1.toUpper(), s2.toUpper());
}

int StringsCompareStr(const QString& s1, const QString& s2) {
  return Collate(s1, s2);
}
}  // namespace detail

namespace {

// Runs f between BeginUpdate and EndUpdate, ending the update also when f throws.
template <class F>
void InUpdate(TStrings& strings, F&& f) {
  strings.BeginUpdate();
  try {
    f();
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
}

// CR, LF and CR LF each end one line; a final line without a break is kept, but a trailing break
// adds no empty line: "a\r\nb\n" gives ["a","b"], "a\n\nb" gives ["a","","b"], and empty text
// gives an empty list.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n;) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << text.mid(start, i - start);
      // CR LF counts as one break, so the LF is skipped with the CR.
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) lines << text.mid(start);
  return lines;
}

// Example with ',' and '"', not strict: ["a b","c","x\"y"] gives "\"a b\",c,\"x\"\"y\"". Empty
// entries elsewhere need no quotes: ["a",""] gives "a,", which ParseDelimited reads back as two
// entries.
QString FormatDelimited(const QStringList& strings, QChar delimiter, QChar quote, bool strict) {
  const bool quoting = !quote.isNull();
  // One empty entry would otherwise give empty text, which ParseDelimited reads as no entries at
  // all; two quotes read back as one empty entry.
  if (strings.size() == 1 && strings[0].isEmpty()) return quoting ? QString(2, quote) : QString();
  QString result;
  for (qsizetype i = 0; i < strings.size(); ++i) {
    const QString& s = strings[i];
    if (i > 0) result += delimiter;
    const bool needsQuotes =
        quoting && std::any_of(s.begin(), s.end(), [&](QChar c) {
          // Outside strict mode ParseDelimited also splits at any character up to space, control
          // characters included, so such entries must be quoted to come back whole.
          return c == quote || c == delimiter || (!strict && c.unicode() <= ' ');
        });
    if (needsQuotes) {
      QString quoted = s;
      quoted.replace(quote, QString(2, quote));
      result += quote + quoted + quote;
    } else {
      result += s;
    }
  }
  return result;
}

// Example, not strict, with ',' and '"': " a, \"b c\" ,,d" gives ["a","b c","","d"]; "a b" gives
// ["a","b"] because a blank also ends an unquoted entry; empty text gives no entries.
QStringList ParseDelimited(const QString& text, QChar delimiter, QChar quote, bool strict) {
  QStringList result;
  const qsizetype n = text.size();
  qsizetype i = 0;
  // In strict mode no character counts as a blank, so only the delimiter separates entries.
  auto isSpace = [&](qsizetype at) { return !strict && text[at].unicode() <= ' '; };
  auto skipSpace = [&] {
    while (i < n && isSpace(i)) ++i;
  };
  skipSpace();
  while (i < n) {
    QString s;
    if (!quote.isNull() && text[i] == quote) {
      // A doubled quote stands for one; an unterminated quote runs to the end of the text.
      ++i;
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            s += quote;
            i += 2;
          } else {
            ++i;
            break;
          }
        } else {
          s += text[i++];
        }
      }
    } else {
      const qsizetype start = i;
      while (i < n && text[i] != delimiter && !isSpace(i)) ++i;
      s = text.mid(start, i - start);
    }
    result << s;
    skipSpace();
    if (i < n && text[i] == delimiter) {
      ++i;
      // A delimiter at the very end stands for one more, empty entry: "a," gives ["a",""].
      if (i == n) result << QString();
      skipSpace();
    }
  }
  return result;
}

// A byte-order mark picks the encoding and is cut off before decoding. Without one, the bytes are
// decoded as UTF-8, and Latin-1 is used only when that reports an error.
QString DecodeText(const QByteArray& bytes) {
  auto decode = [](QStringConverter::Encoding encoding, QByteArrayView data, bool* ok) {
    QStringDecoder decoder(
        encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(data);
    if (ok) *ok = !decoder.hasError();
    return text;
  };
  const QByteArrayView view(bytes);
  if (view.startsWith("\xEF\xBB\xBF"))
    return decode(QStringConverter::Utf8, view.sliced(3), nullptr);
  if (view.startsWith("\xFF\xFE"))
    return decode(QStringConverter::Utf16LE, view.sliced(2), nullptr);
  if (view.startsWith("\xFE\xFF"))
    return decode(QStringConverter::Utf16BE, view.sliced(2), nullptr);
  bool ok = false;
  QString text = decode(QStringConverter::Utf8, view, &ok);
  // Latin-1 maps each byte to one character, so invalid UTF-8 still loads with every byte kept.
  return ok ? text : QString::fromLatin1(bytes);
}

// Deletes each object once, also when the list held it twice; `keep` are left alone.
template <class Items>
void DeleteObjects(const Items& items, QSet<TObject*> keep = {}) {
  // Adding null to keep skips null entries without a delete.
  keep.insert(nullptr);
  for (const auto& item : items)
    if (!keep.contains(item.FObject)) {
      // The pointer is recorded before it is deleted, so a later entry holding the same object is
      // skipped.
      keep.insert(item.FObject);
      delete item.FObject;
    }
}

[[noreturn]] void InvalidPropertyValue() {
  throw EReadError(QStringLiteral("Invalid property value"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

TStrings::~TStrings() = default;

void TStrings::Error(const QString& message) {
  throw EStringListError(message);
}

void TStrings::IndexError(int index) {
  Error(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The base class has no slot to overwrite, so the string is replaced by Delete and InsertObject
// with the old object read first. The update makes listeners see one OnChanging/OnChange pair
// instead of two.
void TStrings::Put(int index, const QString& s) {
  TObject* object = Objects(index);
  InUpdate(*this, [&] {
    Delete(index);
    InsertObject(index, s, object);
  });
}

// Without object storage every index has a null object and PutObject drops its argument; a
// descendant that stores objects overrides both.
TObject* TStrings::Objects(int) const {
  return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

// The new index is the count before the insertion, because Insert puts the string at the end.
int TStrings::Add(const QString& s) {
  const int index = Count();
  Insert(index, s);
  return index;
}

// PutObject uses the index Add returned, which for a sorted TStringList is the sorted position,
// not the end.
int TStrings::AddObject(const QString& s, TObject* object) {
  const int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings* strings) {
  if (!strings) return;
  // Taken first, so adding a list to itself doubles it once.
  const QStringList texts = strings->ToStringList();
  QList<TObject*> objects;
  // The objects are also taken before any addition, so their indices still match the texts taken
  // above.
  for (int i = 0; i < texts.size(); ++i) objects << strings->Objects(i);
  InUpdate(*this, [&] {
    for (qsizetype i = 0; i < texts.size(); ++i) AddObject(texts[i], objects[i]);
  });
}

void TStrings::AddStrings(const QStringList& strings) {
  InUpdate(*this, [&] {
    for (const QString& s : strings) Add(s);
  });
}

void TStrings::InsertObject(int index, const QString& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

// Both entries are read before anything is written, because writing index1 first would lose its
// old values.
void TStrings::Exchange(int index1, int index2) {
  const QString s1 = Strings(index1);
  const QString s2 = Strings(index2);
  TObject* o1 = Objects(index1);
  TObject* o2 = Objects(index2);
  InUpdate(*this, [&] {
    // Put is followed by PutObject because the base Put keeps the object already at that index.
    Put(index1, s2);
    PutObject(index1, o2);
    Put(index2, s1);
    PutObject(index2, o1);
  });
}

// Deleting first and then inserting leaves the entry exactly at newIndex: ["a","b","c"] with
// Move(0,2) becomes ["b","c"] and then ["b","c","a"].
void TStrings::Move(int curIndex, int newIndex) {
  const QString s = Strings(curIndex);
  if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
  if (curIndex == newIndex) return;
  TObject* object = Objects(curIndex);
  InUpdate(*this, [&] {
    Delete(curIndex);
    InsertObject(newIndex, s, object);
  });
}

// Linear scan with CompareStrings, so CaseSensitive applies; the first match wins.
int TStrings::IndexOf(const QString& s) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (CompareStrings(Strings(i), s) == 0) return i;
  return -1;
}

// The name is the text before the first separator, so "a=b=c" has the name "a"; entries without a
// separator never match.
int TStrings::IndexOfName(const QString& name) const {
  for (int i = 0, n = Count(); i < n; ++i) {
    const QString s = Strings(i);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    if (p >= 0 && CompareStrings(s.left(p), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (Objects(i) == object) return i;
  return -1;
}

QString TStrings::Names(int index) const {
  const QString s = Strings(index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.left(p) : QString();
}

QString TStrings::Values(const QString& name) const {
  const int index = IndexOfName(name);
  return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStrings::SetValues(const QString& name, const QString& value) {
  const int index = IndexOfName(name);
  if (!value.isEmpty()) {
    const QString entry = name + FNameValueSeparator + value;
    if (index < 0)
      Add(entry);
    else
      Put(index, entry);
  } else if (index >= 0) {
    Delete(index);
  }
}

// The value is everything after the first separator: "k=a=b" gives "a=b".
QString TStrings::ValueFromIndex(int index) const {
  const QString s = Strings(index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.mid(p + 1) : QString();
}

// An empty value deletes the entry, as in SetValues. For an entry without a separator Names is
// empty, so the entry becomes "=value".
void TStrings::SetValueFromIndex(int index, const QString& value) {
  if (!value.isEmpty())
    Put(index, Names(index) + FNameValueSeparator + value);
  else
    Delete(index);
}

// Each line, the last one too, is followed by CR LF: ["a","b"] gives "a\r\nb\r\n" and an empty
// list gives empty text. SplitLines adds no line for the trailing break, so SetText(Text()) gives
// back the same lines.
QString TStrings::Text() const {
  QString text;
  const QString lineBreak = LineBreak();
  for (int i = 0, n = Count(); i < n; ++i) text += Strings(i) + lineBreak;
  return text;
}

void TStrings::SetText(const QString& text) {
  SetContents(SplitLines(text), {});
}

QString TStrings::CommaText() const {
  return FormatDelimited(ToStringList(), QLatin1Char(','), QLatin1Char('"'), false);
}

void TStrings::SetCommaText(const QString& text) {
  SetContents(ParseDelimited(text, QLatin1Char(','), QLatin1Char('"'), false), {});
}

QString TStrings::DelimitedText() const {
  return FormatDelimited(ToStringList(), FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const QString& text) {
  SetContents(ParseDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter), {});
}

// Only the outermost BeginUpdate resets the flags and calls SetUpdateState(true); nested calls
// only count.
void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) {
    FChangingSent = false;
    FChangePending = false;
    SetUpdateState(true);
  }
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  SetUpdateState(false);
  // The flags are cleared before OnChange runs, so a handler that edits the list gets events of
  // its own instead of having them folded into the update that just ended.
  const bool changed = FChangePending;
  FChangePending = false;
  FChangingSent = false;
  if (changed && OnChange) OnChange(this);
}

void TStrings::SetUpdateState(bool) {}

// Inside an update only the first Changing reaches OnChanging; outside one, every call does.
void TStrings::Changing() {
  if (FUpdateCount > 0) {
    if (FChangingSent) return;
    FChangingSent = true;
  }
  if (OnChanging) OnChanging(this);
}

// Inside an update the change is only noted; the outermost EndUpdate reports it once.
void TStrings::Changed() {
  if (FUpdateCount > 0) {
    FChangePending = true;
    return;
  }
  if (OnChange) OnChange(this);
}

int TStrings::CompareStrings(const QString& s1, const QString& s2) const {
  return FCaseSensitive ? detail::StringsCompareStr(s1, s2) : detail::StringsCompareText(s1, s2);
}

// Clear and the additions run in one update, so listeners see one pair of events. An objects list
// shorter than strings leaves the remaining entries with null objects.
void TStrings::SetContents(const QStringList& strings, const QList<TObject*>& objects) {
  InUpdate(*this, [&] {
    Clear();
    for (qsizetype i = 0; i < strings.size(); ++i)
      AddObject(strings[i], i < objects.size() ? objects[i] : nullptr);
  });
}

// Strings are compared exactly, whatever CaseSensitive says.
bool TStrings::Equals(const TStrings* strings) const {
  if (!strings) return false;
  const int n = Count();
  if (strings->Count() != n) return false;
  for (int i = 0; i < n; ++i)
    if (Strings(i) != strings->Strings(i)) return false;
  return true;
}

QStringList TStrings::ToStringList() const {
  QStringList list;
  const int n = Count();
  list.reserve(n);
  for (int i = 0; i < n; ++i) list << Strings(i);
  return list;
}

void TStrings::Assign(const TPersistent* source) {
  // Copying from itself returns at once; going through SetContents would clear the source while
  // reading it.
  if (source == this) return;
  if (const auto* strings = dynamic_cast<const TStrings*>(source)) {
    QList<TObject*> objects;
    for (int i = 0, n = strings->Count(); i < n; ++i) objects << strings->Objects(i);
    // The contents are replaced before the settings are copied, so when SetContents throws the
    // settings stay as they were too. CaseSensitive is not copied.
    SetContents(strings->ToStringList(), objects);
    FNameValueSeparator = strings->FNameValueSeparator;
    FDelimiter = strings->FDelimiter;
    FQuoteChar = strings->FQuoteChar;
    FStrictDelimiter = strings->FStrictDelimiter;
    return;
  }
  inherited::Assign(source);
}

void TStrings::LoadFromStream(TStream& stream) {
  // Reads from the current position to the end; the max keeps the count at zero when the position
  // lies past the size.
  const qint64 left = std::max<qint64>(0, stream.Size() - stream.Position());
  SetText(DecodeText(stream.ReadBytes(left)));
}

void TStrings::SaveToStream(TStream& stream) const {
  // Saved as UTF-8 without a byte-order mark; DecodeText reads it back through its UTF-8 attempt.
  stream.WriteBytes(Text().toUtf8());
}

void TStrings::LoadFromFile(const QString& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStrings::SaveToFile(const QString& fileName) const {
  SaveToFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TStrings::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      QStringLiteral("Strings"), [this](const TFilerValue& value) { ReadStrings(value); },
      [this] { return TFilerValue::StringList(ToStringList()); }, Count() > 0);
}

void TStrings::ReadStrings(const TFilerValue& value) {
  // Every item is checked before SetContents runs, so a bad item leaves the list unchanged.
  if (value.kind != TFilerValue::vaList) InvalidPropertyValue();
  QStringList strings;
  strings.reserve(qsizetype(value.list.size()));
  for (const TFilerValue& item : value.list) {
    if (item.kind != TFilerValue::vaString) InvalidPropertyValue();
    strings << item.text;
  }
  SetContents(strings, {});
}

// ---------------------------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  // DeleteObjects deletes an object that the list holds twice only once.
  if (FOwnsObjects) DeleteObjects(FList);
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

void TStringList::CheckUnsorted() const {
  if (FSorted) Error(QStringLiteral("Operation not allowed on sorted list"));
}

QString TStringList::Strings(int index) const {
  CheckIndex(index);
  return FList[index].FString;
}

// Replacing a string could break a sorted order, so Put is refused on sorted lists; the object at
// the index stays.
void TStringList::Put(int index, const QString& s) {
  CheckUnsorted();
  CheckIndex(index);
  Changing();
  FList[index].FString = s;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return FList[index].FObject;
}

// PutObject is allowed on sorted lists because the strings, and so the order, stay the same.
void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  TObject* old = std::exchange(FList[index].FObject, object);
  // Putting back the pointer already stored does not delete it, even when the list owns its
  // objects.
  if (FOwnsObjects && old != object) delete old;
  Changed();
}

int TStringList::Add(const QString& s) {
  return AddObject(s, nullptr);
}

int TStringList::AddObject(const QString& s, TObject* object) {
  // In a sorted list the position comes from the search, and the end of the list plays no part.
  if (FSorted) return AddSorted(s, object);
  const int index = Count();
  InsertItem(index, s, object);
  return index;
}

// Find gives the first equal entry or the place where s belongs. Example with dupAccept:
// ["a","b","b","c"] plus "b" finds index 1, SortedInsertIndex returns 3, and the list becomes
// ["a","b","b","b","c"].
int TStringList::AddSorted(const QString& s, TObject* object) {
  int index = 0;
  if (Find(s, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        // The existing entry's index is returned, and the new string and its object are not
        // stored.
        return index;
      case dupError:
        Error(QStringLiteral("String list does not allow duplicates"));
      case dupAccept:
        index = SortedInsertIndex(s);
        break;
    }
  }
  InsertItem(index, s, object);
  return index;
}

// An upper-bound search (<= moves right past equal entries), so a duplicate goes after all entries
// equal to it.
int TStringList::SortedInsertIndex(const QString& s) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[mid].FString, s) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// On a sorted list this is a lower-bound search: for ["a","c"] and "b", index 1 and false; for
// "c", index 1 and true.
bool TStringList::Find(const QString& s, int& index) const {
  if (!FSorted) {
    index = TStrings::IndexOf(s);
    if (index >= 0) return true;
    index = Count();
    return false;
  }
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[mid].FString, s) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < Count() && CompareStrings(FList[lo].FString, s) == 0;
}

void TStringList::Insert(int index, const QString& s) {
  InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const QString& s, TObject* object) {
  CheckUnsorted();
  // An insertion index may equal Count, which appends.
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, object);
}

// Does no checks; callers validate the index and sorted state. The new entry lies between Changing
// and Changed.
void TStringList::InsertItem(int index, const QString& s, TObject* object) {
  Changing();
  FList.insert(FList.begin() + index, TStringItem{s, object});
  Changed();
}

// The object is taken before the erase and deleted after it, so the entry is already gone when the
// object is destroyed.
void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  TObject* object = FList[index].FObject;
  FList.erase(FList.begin() + index);
  if (FOwnsObjects) delete object;
  Changed();
}

void TStringList::Clear() {
  // An empty list fires no events.
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> old;
  // The entries are swapped out first, so the list is already empty while the owned objects are
  // deleted.
  old.swap(FList);
  if (FOwnsObjects) DeleteObjects(old);
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckUnsorted();
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  // The whole items swap, strings and objects together, with one pair of events.
  std::swap(FList[index1], FList[index2]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  CheckUnsorted();
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  if (curIndex == newIndex) return;
  Changing();
  TStringItem item = std::move(FList[curIndex]);
  // After the erase, the insert at newIndex leaves the entry exactly there, as in the base Move.
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(const QString& s) const {
  // A sorted list uses Find's binary search, which also returns the first equal entry.
  if (!FSorted) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int a, int b) {
    return list->CompareStrings(list->FList[a].FString, list->FList[b].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  // A sorted list is in order already; sorting it by another rule would break Find.
  if (!FSorted) SortItems(compare);
}

void TStringList::SortItems(const TStringListSortCompare& compare) {
  if (Count() < 2) return;
  // Sorting a permutation leaves the list untouched while compare runs (and when it throws),
  // so compare sees stable indices.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(this, a, b) < 0; });
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(FList[i]);
  // Changing fires only after compare has finished, so a compare that throws leaves both the list
  // and the events untouched.
  Changing();
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  // The list is sorted before the flag is set, because CustomSort does nothing once FSorted is
  // true. Turning sorting off keeps the current order.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == CaseSensitive()) return;
  TStrings::SetCaseSensitive(value);
  // The order depends on how strings compare, so a sorted list is sorted again, through SortItems
  // because CustomSort skips sorted lists.
  if (FSorted) {
    SortItems([](TStringList* list, int a, int b) {
      return list->CompareStrings(list->FList[a].FString, list->FList[b].FString);
    });
  }
}

// The new entries are built, sorted and checked in a separate vector, so a duplicate error is
// thrown before Changing and the list stays as it was. Example with dupIgnore: ["b","a","b"]
// becomes ["a","b"].
void TStringList::SetContents(const QStringList& strings, const QList<TObject*>& objects) {
  std::vector<TStringItem> items;
  items.reserve(strings.size());
  for (qsizetype i = 0; i < strings.size(); ++i)
    items.push_back({strings[i], i < objects.size() ? objects[i] : nullptr});
  if (FSorted && items.size() > 1) {
    // The same result as adding the entries one by one, but checked before anything changes.
    std::stable_sort(items.begin(), items.end(), [&](const TStringItem& a, const TStringItem& b) {
      return CompareStrings(a.FString, b.FString) < 0;
    });
    // The stable sort keeps equal entries in their given order, so the first one stays, just as
    // adding them one by one under dupIgnore would.
    if (FDuplicates != dupAccept) {
      std::vector<TStringItem> unique;
      unique.reserve(items.size());
      for (TStringItem& item : items) {
        if (!unique.empty() && CompareStrings(unique.back().FString, item.FString) == 0) {
          if (FDuplicates == dupError)
            Error(QStringLiteral("String list does not allow duplicates"));
          // An entry dropped here is in neither vector, so its object is never deleted and stays
          // the caller's.
          continue;
        }
        unique.push_back(std::move(item));
      }
      items.swap(unique);
    }
  }
  // Replacing an empty list with nothing fires no events.
  if (items.empty() && FList.empty()) return;
  Changing();
  // After the swap, items holds the old entries.
  items.swap(FList);
  if (FOwnsObjects) {
    // Objects that stay in the list must survive the swap.
    QSet<TObject*> kept;
    // Old objects that the new contents still hold, such as objects Assign shares from another
    // list, are left alive.
    for (const TStringItem& item : FList) kept.insert(item.FObject);
    DeleteObjects(items, kept);
  }
  Changed();
}

}  // namespace lxr
