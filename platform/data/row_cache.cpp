#include "platform/data/row_cache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace lxr {

namespace {

// A growable array of plain values. It grows with realloc, which can move large blocks by
// remapping them rather than copying: the arrays of a big result grow without a copy per step.
template <class T>
class TPlainArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  TPlainArray() = default;
  TPlainArray(size_t n, T value) { assign(n, value); }
  TPlainArray(TPlainArray&& o) noexcept
      : FData(std::exchange(o.FData, nullptr)),
        FSize(std::exchange(o.FSize, 0)),
        FCapacity(std::exchange(o.FCapacity, 0)) {}
  TPlainArray& operator=(TPlainArray&& o) noexcept {
    std::swap(FData, o.FData);
    std::swap(FSize, o.FSize);
    std::swap(FCapacity, o.FCapacity);
    return *this;
  }
  ~TPlainArray() { std::free(FData); }

  size_t size() const { return FSize; }
  size_t capacity() const { return FCapacity; }
  T* data() { return FData; }
  const T* data() const { return FData; }
  T& operator[](size_t i) { return FData[i]; }
  const T& operator[](size_t i) const { return FData[i]; }
  T& back() { return FData[FSize - 1]; }

  void push_back(T value) {
    if (FSize == FCapacity) Reallocate(std::max<size_t>(16, FCapacity * 2));
    FData[FSize++] = value;
  }
  // Grows by `n` values left uninitialised; returns the first of them.
  T* grow(size_t n) {
    if (FSize + n > FCapacity) Reallocate(std::max(FSize + n, FCapacity * 2));
    T* p = FData + FSize;
    FSize += n;
    return p;
  }
  // Appends `n` copies of `value`; one at a time, as records come, without a call to fill.
  void append(size_t n, T value) {
    T* p = grow(n);
    if (n == 1)
      *p = value;
    else
      std::fill_n(p, n, value);
  }
  void shrink_by(size_t n) { FSize -= n; }
  void assign(size_t n, T value) {
    FSize = 0;
    std::fill_n(grow(n), n, value);
  }
  void shrink_to_fit() {
    if (FCapacity > FSize) Reallocate(FSize);
  }

 private:
  void Reallocate(size_t capacity) {
    if (capacity == 0) {
      std::free(FData);
      FData = nullptr;
    } else {
      if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
      void* p = std::realloc(FData, capacity * sizeof(T));
      if (!p) throw std::bad_alloc();
      FData = static_cast<T*>(p);
    }
    FCapacity = capacity;
  }

  T* FData = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

// The texts of a column, end to end in one buffer: Latin-1 texts one byte a character, others
// in UTF-16. An open-addressing table finds a text already kept, so a repeated text is kept
// once; it is dropped when the cache is squeezed and built again when the next text comes.
class TTextPool {
 public:
  // A text as UTF-16, or as Latin-1 (one byte a character) when it comes so.
  template <class View>
  quint32 Intern(View s) {
    if (FDistinct) return Append(s);
    if ((size_t(Count()) + 1) * 2 > FSlots.size()) Rehash(Count() + 1);
    const size_t mask = FSlots.size() - 1;
    ++FLookups;
    for (size_t i = Hash(s) & mask;; i = (i + 1) & mask) {
      const quint32 slot = FSlots[i];
      if (slot == 0) {
        const quint32 id = Append(s);
        FSlots[i] = id + 1;
        // Mostly different texts (names, descriptions): looking them up costs more than the
        // few repeats save.
        if (FLookups >= 4096 && size_t(Count()) * 2 > FLookups) {
          FDistinct = true;
          FSlots = {};
        }
        return id;
      }
      if (Equals(slot - 1, s)) return slot - 1;
    }
  }

  QString Text(quint32 id) const {
    const char* p = FBytes.data() + Start(id);
    const qsizetype bytes = qsizetype(End(id) - Start(id));
    if (!Wide(id)) return QString::fromLatin1(p, bytes);
    QString s(bytes / 2, Qt::Uninitialized);
    std::memcpy(s.data(), p, size_t(bytes));
    return s;
  }

  qsizetype Length(quint32 id) const {
    const qsizetype bytes = qsizetype(End(id) - Start(id));
    return Wide(id) ? bytes / 2 : bytes;
  }

  quint32 Count() const { return quint32(FStarts.size() - 1); }

  void Squeeze() {
    FBytes.shrink_to_fit();
    FStarts.shrink_to_fit();
    FSlots = {};
  }

  size_t HeapBytes() const {
    return FBytes.capacity() + FStarts.capacity() * sizeof(quint64) +
           FSlots.capacity() * sizeof(quint32);
  }

 private:
  // Set in a text's start when it is kept in UTF-16.
  static constexpr quint64 kWide = quint64(1) << 63;

  quint64 Start(quint32 id) const { return FStarts[id] & ~kWide; }
  quint64 End(quint32 id) const { return FStarts[id + 1] & ~kWide; }
  bool Wide(quint32 id) const { return (FStarts[id] & kWide) != 0; }

  // FNV-1a over the UTF-16 code units, the same for either way of keeping a text.
  template <class Unit>
  static quint32 HashUnits(const Unit* p, qsizetype n) {
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i) {
      h ^= quint16(p[i]);
      h *= 16777619u;
    }
    return h ^ (h >> 15);
  }
  static const char16_t* Units(QStringView s) { return s.utf16(); }
  static const uchar* Units(QLatin1StringView s) {
    return reinterpret_cast<const uchar*>(s.data());
  }
  template <class View>
  static quint32 Hash(View s) {
    return HashUnits(Units(s), s.size());
  }
  quint32 HashOf(quint32 id) const {
    const char* p = FBytes.data() + Start(id);
    if (!Wide(id)) return HashUnits(reinterpret_cast<const uchar*>(p), Length(id));
    std::u16string units(size_t(Length(id)), u'\0');
    std::memcpy(units.data(), p, units.size() * 2);
    return HashUnits(units.data(), qsizetype(units.size()));
  }

  bool Equals(quint32 id, QStringView s) const {
    if (Length(id) != s.size()) return false;
    const char* p = FBytes.data() + Start(id);
    if (Wide(id)) return std::memcmp(p, s.utf16(), size_t(s.size()) * 2) == 0;
    const char16_t* u = s.utf16();
    for (qsizetype i = 0; i < s.size(); ++i)
      if (u[i] != uchar(p[i])) return false;
    return true;
  }
  bool Equals(quint32 id, QLatin1StringView s) const {
    // A text kept in UTF-16 has a character past Latin-1.
    if (Wide(id) || Length(id) != s.size()) return false;
    return std::memcmp(FBytes.data() + Start(id), s.data(), size_t(s.size())) == 0;
  }

  quint32 Append(QStringView s) {
    const char16_t* u = s.utf16();
    const size_t n = size_t(s.size());
    // Narrowed while copied; a character past Latin-1 starts the text again in UTF-16.
    char* p = FBytes.grow(n);
    size_t i = 0;
    for (; i < n && u[i] < 0x100; ++i) p[i] = char(u[i]);
    if (i < n) {
      FBytes.shrink_by(n);
      FStarts.back() |= kWide;
      std::memcpy(FBytes.grow(n * 2), u, n * 2);
    }
    FStarts.push_back(FBytes.size());
    return Count() - 1;
  }
  quint32 Append(QLatin1StringView s) {
    const size_t n = size_t(s.size());
    if (n > 0) std::memcpy(FBytes.grow(n), s.data(), n);
    FStarts.push_back(FBytes.size());
    return Count() - 1;
  }

  void Rehash(size_t count) {
    size_t size = 16;
    while (size < count * 2) size *= 2;
    FSlots.assign(size, 0);
    const size_t mask = size - 1;
    for (quint32 id = 0; id < Count(); ++id) {
      size_t i = HashOf(id) & mask;
      while (FSlots[i] != 0) i = (i + 1) & mask;
      FSlots[i] = id + 1;
    }
  }

  TPlainArray<char> FBytes;
  TPlainArray<quint64> FStarts{1, 0};
  std::vector<quint32> FSlots;
  size_t FLookups = 0;
  // Set once the texts proved mostly different: they are no longer looked up.
  bool FDistinct = false;
};

QString TextOf(QStringView text) {
  return text.toString();
}
QString TextOf(QLatin1StringView text) {
  return QString(text);
}

enum class TKind : quint8 { Empty, Integer, Int64, Double, Currency, Date, Boolean, Text, Any };

TKind KindOf(TVarType type) {
  switch (type) {
    case varInteger:
      return TKind::Integer;
    case varInt64:
      return TKind::Int64;
    case varDouble:
      return TKind::Double;
    case varCurrency:
      return TKind::Currency;
    case varDate:
      return TKind::Date;
    case varBoolean:
      return TKind::Boolean;
    case varUString:
      return TKind::Text;
    default:
      return TKind::Any;
  }
}

}  // namespace

// One column: the values of its kind for the records up to the last one given a value, and a
// bit per record that is set while the record holds no value. Records past the arrays, and
// past the bits, are Null: a new record costs nothing until a value is stored in it.
class TRowCache::TColumn {
 public:
  bool IsNull(int row) const {
    return NullBit(row) || (FKind == TKind::Any && FAny[size_t(row)].IsEmpty());
  }

  Variant Value(int row) const {
    if (NullBit(row)) return Variant::Null();
    const size_t r = size_t(row);
    switch (FKind) {
      case TKind::Integer:
        return Variant(int(FInts[r]));
      case TKind::Int64:
        return Variant::FromInt64(FLongs[r]);
      case TKind::Currency:
        return Variant(Currency::FromScaled(FLongs[r]));
      case TKind::Double:
        return Variant(FDoubles[r]);
      case TKind::Date:
        return Variant::FromDate(FDoubles[r]);
      case TKind::Boolean:
        return Variant(FBools[r] != 0);
      case TKind::Text:
        return Variant(Text(FIds[r]));
      case TKind::Any:
        return FAny[r];
      case TKind::Empty:
        break;
    }
    return Variant::Null();
  }

  void SetNull(int row) {
    if (size_t(row) >= FSize) return;
    FNulls[size_t(row) >> 6] |= quint64(1) << (row & 63);
    if (FKind == TKind::Any) FAny[size_t(row)] = Variant::Null();
  }

  // Stores a value that is not Null.
  void Set(int row, const Variant& value) {
    Prepare(KindOf(value.VarType()));
    const size_t r = Reach(row);
    switch (FKind) {
      case TKind::Integer:
        FInts[r] = value.AsInteger();
        break;
      case TKind::Int64:
        FLongs[r] = value.AsInt64();
        break;
      case TKind::Currency:
        FLongs[r] = value.AsCurrency().Scaled();
        break;
      case TKind::Double:
        FDoubles[r] = value.AsDouble();
        break;
      case TKind::Date:
        FDoubles[r] = value.AsDateTime();
        break;
      case TKind::Boolean:
        FBools[r] = value.AsBoolean() ? 1 : 0;
        break;
      case TKind::Text:
        FIds[r] = Intern(value.AsString());
        break;
      case TKind::Any:
      case TKind::Empty:
        FAny[r] = value;
        break;
    }
  }

  template <class View>
  void SetText(int row, View text) {
    Prepare(TKind::Text);
    const size_t r = Reach(row);
    if (FKind == TKind::Text)
      FIds[r] = Intern(text);
    else
      FAny[r] = Variant(TextOf(text));
  }

  void SetDate(int row, TDateTime value) {
    SetPlain(row, TKind::Date, &TColumn::FDoubles, value, &Variant::FromDate);
  }
  void SetInteger(int row, qint32 value) {
    SetPlain(row, TKind::Integer, &TColumn::FInts, value, [](qint32 v) { return Variant(int(v)); });
  }
  void SetDouble(int row, double value) {
    SetPlain(row, TKind::Double, &TColumn::FDoubles, value, [](double v) { return Variant(v); });
  }

  int MaxTextLength() const {
    qsizetype longest = 0;
    for (size_t r = 0; r < FSize; ++r) {
      if (NullBit(int(r))) continue;
      if (FKind == TKind::Text)
        longest = std::max(longest, FTexts.Length(FIds[r]));
      else if (FKind == TKind::Any && FAny[r].VarType() == varUString)
        longest = std::max(longest, FAny[r].AsString().size());
    }
    return int(std::min<qsizetype>(longest, INT_MAX));
  }

  void Squeeze() {
    FNulls.shrink_to_fit();
    FInts.shrink_to_fit();
    FLongs.shrink_to_fit();
    FDoubles.shrink_to_fit();
    FBools.shrink_to_fit();
    FIds.shrink_to_fit();
    FAny.shrink_to_fit();
    FTexts.Squeeze();
  }

  size_t HeapBytes() const {
    size_t bytes = sizeof(TColumn) + FNulls.capacity() * sizeof(quint64) +
                   FInts.capacity() * sizeof(qint32) + FLongs.capacity() * sizeof(qint64) +
                   FDoubles.capacity() * sizeof(double) + FBools.capacity() +
                   FIds.capacity() * sizeof(quint32) + FAny.capacity() * sizeof(Variant) +
                   FTexts.HeapBytes();
    for (const Variant& v : FAny)
      if (v.VarType() == varUString) bytes += size_t(v.AsString().capacity()) * 2 + 32;
    return bytes;
  }

 private:
  bool NullBit(int row) const {
    const size_t word = size_t(row) >> 6;
    return word >= FNulls.size() || ((FNulls[word] >> (row & 63)) & 1);
  }

  // Stores a value of a kind kept in a plain array; a Variant only for a column of Variants.
  template <class T, class MakeVariant>
  void SetPlain(int row, TKind kind, TPlainArray<T> TColumn::*array, T value, MakeVariant make) {
    Prepare(kind);
    const size_t r = Reach(row);
    if (FKind == kind)
      (this->*array)[r] = value;
    else
      FAny[r] = make(value);
  }

  // Makes the column able to hold a value of `kind`: an empty column takes that kind, a column
  // of another kind becomes one of Variants.
  void Prepare(TKind kind) {
    if (kind == FKind || FKind == TKind::Any) return;
    if (FKind == TKind::Empty) {
      FKind = kind;
      return;
    }
    std::vector<Variant> any(FSize);
    for (size_t r = 0; r < FSize; ++r) any[r] = Value(int(r));
    TColumn column;
    column.FNulls = std::move(FNulls);
    column.FSize = FSize;
    column.FAny = std::move(any);
    column.FKind = TKind::Any;
    *this = std::move(column);
  }

  // Extends the arrays to `row` (with Nulls) and marks it as holding a value; returns its index.
  size_t Reach(int row) {
    const size_t r = size_t(row);
    if (r >= FSize) {
      const size_t n = r + 1 - FSize;
      switch (FKind) {
        case TKind::Integer:
          FInts.append(n, 0);
          break;
        case TKind::Int64:
        case TKind::Currency:
          FLongs.append(n, 0);
          break;
        case TKind::Double:
        case TKind::Date:
          FDoubles.append(n, 0.0);
          break;
        case TKind::Boolean:
          FBools.append(n, 0);
          break;
        case TKind::Text:
          FIds.append(n, 0);
          break;
        case TKind::Any:
        case TKind::Empty:
          FAny.resize(r + 1, Variant::Null());
          break;
      }
      FSize = r + 1;
      while (FNulls.size() <= r >> 6) FNulls.push_back(~quint64(0));
    }
    FNulls[r >> 6] &= ~(quint64(1) << (r & 63));
    return r;
  }

  QString Text(quint32 id) const {
    // Records in a row often share a text (a group's name): hand out the same string again.
    if (id != FLastId) {
      FLastText = FTexts.Text(id);
      FLastId = id;
    }
    return FLastText;
  }

  template <class View>
  quint32 Intern(View text) {
    const quint32 id = FTexts.Intern(text);
    // Texts replaced by writing stay in the pool: start afresh once they outnumber the records.
    if (FTexts.Count() > 2 * quint32(FSize) + 1024) {
      TTextPool fresh;
      for (size_t r = 0; r < FSize; ++r)
        if (!NullBit(int(r))) FIds[r] = fresh.Intern(FTexts.Text(FIds[r]));
      const quint32 kept = fresh.Intern(FTexts.Text(id));
      FTexts = std::move(fresh);
      FLastId = UINT32_MAX;
      return kept;
    }
    return id;
  }

  TKind FKind = TKind::Empty;
  // Records the arrays reach.
  size_t FSize = 0;
  TPlainArray<quint64> FNulls;
  TPlainArray<qint32> FInts;     // Integer
  TPlainArray<qint64> FLongs;    // Int64; Currency scaled
  TPlainArray<double> FDoubles;  // Double, Date
  TPlainArray<quint8> FBools;    // Boolean
  TPlainArray<quint32> FIds;     // Text: the text's number in FTexts
  std::vector<Variant> FAny;     // Any
  TTextPool FTexts;
  mutable quint32 FLastId = UINT32_MAX;
  mutable QString FLastText;
};

TRowCache::TRowCache() = default;
TRowCache::~TRowCache() = default;
TRowCache::TRowCache(TRowCache&& other) noexcept
    : FColumns(std::move(other.FColumns)), FRowCount(std::exchange(other.FRowCount, 0)) {}

TRowCache& TRowCache::operator=(TRowCache&& other) noexcept {
  FColumns = std::move(other.FColumns);
  FRowCount = std::exchange(other.FRowCount, 0);
  other.FColumns.clear();
  return *this;
}

TRowCache::TColumn& TRowCache::Column(int index) const {
  return *FColumns[size_t(index)];
}

void TRowCache::Clear() {
  FColumns.clear();
  FRowCount = 0;
}

void TRowCache::ClearRows() {
  for (auto& c : FColumns) c = std::make_unique<TColumn>();
  FRowCount = 0;
}

void TRowCache::InsertColumn(int index) {
  FColumns.insert(FColumns.begin() + index, std::make_unique<TColumn>());
}

void TRowCache::RemoveColumn(int index) {
  FColumns.erase(FColumns.begin() + index);
}

int TRowCache::AppendRow() {
  return FRowCount++;
}

bool TRowCache::IsNull(int row, int column) const {
  return Column(column).IsNull(row);
}

Variant TRowCache::Value(int row, int column) const {
  return Column(column).Value(row);
}

void TRowCache::SetValue(int row, int column, const Variant& value) {
  if (value.IsNull())
    Column(column).SetNull(row);
  else
    Column(column).Set(row, value);
}

void TRowCache::SetText(int row, int column, QStringView text) {
  Column(column).SetText(row, text);
}

void TRowCache::SetText(int row, int column, QLatin1StringView text) {
  Column(column).SetText(row, text);
}

void TRowCache::SetDate(int row, int column, TDateTime value) {
  Column(column).SetDate(row, value);
}

void TRowCache::SetInteger(int row, int column, qint32 value) {
  Column(column).SetInteger(row, value);
}

void TRowCache::SetDouble(int row, int column, double value) {
  Column(column).SetDouble(row, value);
}

void TRowCache::SetNull(int row, int column) {
  Column(column).SetNull(row);
}

void TRowCache::ConvertColumn(int column, const std::function<Variant(const Variant&)>& convert) {
  const TColumn& old = Column(column);
  auto fresh = std::make_unique<TColumn>();
  for (int row = 0; row < FRowCount; ++row) {
    const Variant v = convert(old.Value(row));
    if (!v.IsNull()) fresh->Set(row, v);
  }
  FColumns[size_t(column)] = std::move(fresh);
}

int TRowCache::MaxTextLength(int column) const {
  return Column(column).MaxTextLength();
}

void TRowCache::Squeeze() {
  for (auto& c : FColumns) c->Squeeze();
}

size_t TRowCache::HeapBytes() const {
  size_t bytes = FColumns.capacity() * sizeof(void*);
  for (const auto& c : FColumns) bytes += c->HeapBytes();
  return bytes;
}

}  // namespace lxr
