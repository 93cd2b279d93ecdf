#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"

namespace lxr {

class TStream;
struct TFilerValue;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// An ordered list of strings, each with an optional object pointer.
//
// Text joins the lines with CR LF (LineBreak()) and ends the last line with it too; SetText and
// LoadFromStream split at CR, LF and CR LF. Comparisons (IndexOf, IndexOfName, Values, sorting)
// are locale-aware and ignore case unless CaseSensitive.
//
// Change events: OnChanging fires before a change and OnChange after it. Between BeginUpdate
// and the matching EndUpdate they fire once each: OnChanging before the first change, OnChange
// at the outermost EndUpdate, and neither when nothing changed.
//
// Operations that replace the whole contents (Assign, SetText, SetCommaText, SetDelimitedText,
// LoadFromStream/File, reading from a component stream) change nothing when they fail.
class LXR_EXPORT TStrings : public TPersistent {
  LXR_OBJECT(TStrings, TPersistent)
 public:
  TStrings() = default;
  ~TStrings() override;

  static QString LineBreak() { return QStringLiteral("\r\n"); }

  virtual int Count() const = 0;
  // Index errors raise EStringListError "List index out of bounds (%d)".
  virtual QString Strings(int index) const = 0;
  QString operator[](int index) const { return Strings(index); }
  virtual void Put(int index, const QString& s);
  virtual TObject* Objects(int index) const;
  virtual void PutObject(int index, TObject* object);

  // Returns the index the string got.
  virtual int Add(const QString& s);
  virtual int AddObject(const QString& s, TObject* object);
  void Append(const QString& s) { Add(s); }
  // Adds the strings and objects of another list (which may be this one) in one update.
  virtual void AddStrings(const TStrings* strings);
  void AddStrings(const QStringList& strings);
  virtual void Insert(int index, const QString& s) = 0;
  virtual void InsertObject(int index, const QString& s, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int index1, int index2);
  // Moves the string at curIndex to newIndex; both must be valid indices.
  virtual void Move(int curIndex, int newIndex);

  virtual int IndexOf(const QString& s) const;
  int IndexOfName(const QString& name) const;
  int IndexOfObject(const TObject* object) const;

  // name=value entries. Names(i) is empty when the entry has no separator.
  QString Names(int index) const;
  QString Values(const QString& name) const;
  // Replaces the value of the first entry with that name, adds an entry when there is none,
  // and deletes the entry when value is empty.
  void SetValues(const QString& name, const QString& value);
  QString ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const QString& value);
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }

  QString Text() const;
  virtual void SetText(const QString& text);

  // CommaText is DelimitedText with ',' as delimiter, '"' as quote and StrictDelimiter off.
  // Without StrictDelimiter, white space also separates entries and entries with white space,
  // control characters, quotes or delimiters are quoted (the quote doubled inside). A single
  // empty entry is written as two quotes. QuoteChar NUL turns quoting off.
  QString CommaText() const;
  void SetCommaText(const QString& text);
  QString DelimitedText() const;
  void SetDelimitedText(const QString& text);
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar c) { FDelimiter = c; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar c) { FQuoteChar = c; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

  bool CaseSensitive() const { return FCaseSensitive; }
  virtual void SetCaseSensitive(bool value) { FCaseSensitive = value; }

  void BeginUpdate();
  // An EndUpdate without a BeginUpdate does nothing.
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // Same count and the same strings (exactly, case included); objects are not compared.
  bool Equals(const TStrings* strings) const;
  QStringList ToStringList() const;

  // Copies the strings, objects and text-format settings (separator, delimiter, quote) of
  // another TStrings; objects are shared, not copied. Other sources raise EConvertError.
  void Assign(const TPersistent* source) override;

  // UTF-8 without a byte-order mark, lines ended by CR LF. Loading reads from the stream's
  // position to its end and recognises UTF-8 and UTF-16 byte-order marks; text without a mark
  // that is not valid UTF-8 is read as Latin-1 so that no byte is lost.
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream) const;
  void LoadFromFile(const QString& fileName);
  // Writes a temporary file and renames it: a failed save leaves the old file as it was.
  void SaveToFile(const QString& fileName) const;

  // Streams the strings as the defined property "Strings" (a list of strings).
  void DefineProperties(TFiler& filer) override;

 protected:
  // Fire the events, or note the change while an update is running.
  virtual void Changing();
  virtual void Changed();
  // Called when the outermost update begins (true) and ends (false).
  virtual void SetUpdateState(bool updating);
  // Three-way comparison of two strings by the list's rules.
  virtual int CompareStrings(const QString& s1, const QString& s2) const;
  // Replaces the whole contents; objects may be empty (all null). Descendants override it to
  // change nothing when the new contents are rejected.
  virtual void SetContents(const QStringList& strings, const QList<TObject*>& objects);
  [[noreturn]] static void Error(const QString& message);
  [[noreturn]] static void IndexError(int index);

 private:
  void ReadStrings(const TFilerValue& value);

  QChar FNameValueSeparator = QLatin1Char('=');
  QChar FDelimiter = QLatin1Char(',');
  QChar FQuoteChar = QLatin1Char('"');
  bool FStrictDelimiter = false;
  bool FCaseSensitive = false;
  int FUpdateCount = 0;
  bool FChangingSent = false;
  bool FChangePending = false;
};

class TStringList;
// Compares the entries at two indices of the list being sorted.
using TStringListSortCompare = std::function<int(TStringList* list, int index1, int index2)>;

// The concrete string list. A sorted list keeps its order: Add inserts at the sorted place
// (after equal entries), and Insert, Put, Exchange and Move raise EStringListError
// "Operation not allowed on sorted list". Duplicates rules apply to sorted lists only; a
// duplicate ignored by dupIgnore is not stored, nor is its object (which stays the caller's).
// With OwnsObjects the list deletes an object when its entry is deleted or cleared, when
// PutObject replaces it, and when the list is destroyed.
class LXR_EXPORT TStringList : public TStrings {
  LXR_OBJECT(TStringList, TStrings)
 public:
  TStringList() = default;
  explicit TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
  ~TStringList() override;

  int Count() const override { return int(FList.size()); }
  QString Strings(int index) const override;
  void Put(int index, const QString& s) override;
  TObject* Objects(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(const QString& s) override;
  int AddObject(const QString& s, TObject* object) override;
  void Insert(int index, const QString& s) override;
  void InsertObject(int index, const QString& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  int IndexOf(const QString& s) const override;

  // Binary search of a sorted list: true when found, index the first equal entry or the place
  // where s belongs. On an unsorted list it searches linearly (index Count when not found).
  bool Find(const QString& s, int& index) const;
  // Stable sorts; the list is unchanged when compare throws.
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  void SetCaseSensitive(bool value) override;
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }

 protected:
  void SetContents(const QStringList& strings, const QList<TObject*>& objects) override;

 private:
  struct TStringItem {
    QString FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(int index) const;
  void CheckUnsorted() const;
  // Where s goes in the sorted list: after the entries that compare equal to it.
  int SortedInsertIndex(const QString& s) const;
  int AddSorted(const QString& s, TObject* object);
  void InsertItem(int index, const QString& s, TObject* object);
  void SortItems(const TStringListSortCompare& compare);

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FOwnsObjects = false;
};

// The class library's string comparisons, used for sorting and searching string lists.
// Kept here until a shared run-time library provides them.
namespace detail {
// Locale-aware, case-insensitive (text compared in upper case).
LXR_EXPORT int StringsCompareText(const QString& s1, const QString& s2);
// Locale-aware, case-sensitive.
LXR_EXPORT int StringsCompareStr(const QString& s1, const QString& s2);
}  // namespace detail

}  // namespace lxr
