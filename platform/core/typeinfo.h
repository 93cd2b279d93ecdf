#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"

namespace lxr {

class Variant;

// Kinds of published properties. Boolean is an enumeration whose type is "Boolean".
enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkInt64,
  tkFloat,
  tkUString,
  tkEnumeration,
  tkSet,
  tkVariant,
  tkClass,  // owned persistent sub-object or component reference
  tkMethod  // event
};

// Names of an enumeration's values, in ordinal order (values run from 0 without gaps).
class LXR_EXPORT TEnumType {
 public:
  // `names` is the comma-separated value list as written in the declaration.
  TEnumType(const char* typeName, const char* names);
  TEnumType(QString typeName, QStringList names);

  const QString& Name() const { return FName; }
  int Count() const { return int(FValues.size()); }
  // Name of an ordinal; empty when out of range.
  QString ValueName(int ordinal) const;
  // Ordinal of a name (ASCII case-insensitive); -1 when unknown.
  int ValueOf(const QString& name) const;
  bool IsBoolean() const;

 private:
  QString FName;
  QStringList FValues;
};

LXR_EXPORT const TEnumType& BooleanType();

// An integer type with named constants (colours, cursors, character sets).
class LXR_EXPORT TIntIdents {
 public:
  TIntIdents(QString typeName, std::vector<std::pair<int, QString>> map)
      : FName(std::move(typeName)), FMap(std::move(map)) {}
  const QString& Name() const { return FName; }
  std::optional<QString> ToIdent(int value) const;
  std::optional<int> FromIdent(const QString& ident) const;

 private:
  QString FName;
  std::vector<std::pair<int, QString>> FMap;
};

// A set of up to 32 values of an enumeration, the way a Pascal `set of` works.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) FBits |= Bit(v);
  }
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint32_t Bits() const { return FBits; }
  constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E v) {
    FBits |= Bit(v);
    return *this;
  }
  constexpr TSet& Exclude(E v) {
    FBits &= ~Bit(v);
    return *this;
  }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr uint32_t Bit(E v) { return uint32_t(1) << static_cast<int>(v); }
  uint32_t FBits = 0;
};

// One published property: everything streaming, the object inspector and property access by
// name need to know. Accessors work on any object of the declaring class or a descendant.
class LXR_EXPORT TPropInfo {
 public:
  QString Name;
  TTypeKind Kind = tkUnknown;
  QString TypeName;                     // "Integer", "TColor", "Boolean", "TFont", ...
  const TEnumType* EnumType = nullptr;  // enumeration, or element type of a set
  const TIntIdents* Idents = nullptr;   // named integer constants
  const TClass* PropClass = nullptr;    // class kind: the declared class
  bool HasDefault = false;              // ordinal kinds: a default is declared
  int64_t Default = 0;
  int64_t MinValue = INT32_MIN;  // ordinal range accepted by the setter
  int64_t MaxValue = INT32_MAX;

  std::function<int64_t(const TObject&)> GetOrd;  // integer, Int64, enumeration, set
  std::function<void(TObject&, int64_t)> SetOrd;
  std::function<double(const TObject&)> GetFloat;
  std::function<void(TObject&, double)> SetFloat;
  std::function<QString(const TObject&)> GetStr;
  std::function<void(TObject&, const QString&)> SetStr;
  std::function<Variant(const TObject&)> GetVar;
  std::function<void(TObject&, const Variant&)> SetVar;
  std::function<TObject*(const TObject&)> GetObj;  // class kind
  std::function<void(TObject&, TObject*)> SetObj;  // owned: copies; reference: stores
  std::function<bool(const TObject&)> MethodAssigned;
  std::function<void(TObject&)> ClearMethod;
  std::function<bool(const TObject&)> StoredFn;  // null: always stored

  bool IsOrdinal() const {
    return Kind == tkInteger || Kind == tkInt64 || Kind == tkEnumeration || Kind == tkSet;
  }
  bool IsBoolean() const { return Kind == tkEnumeration && EnumType && EnumType->IsBoolean(); }
  // A class-kind property whose class is a component holds a reference, not an owned object.
  bool IsComponentRef() const;
  bool CanRead() const;
  bool CanWrite() const;
  bool IsStored(const TObject& obj) const { return !StoredFn || StoredFn(obj); }
};

// Collects a class's published properties in declared order. See TPropertyBuilder.
class LXR_EXPORT TPropertyTable {
 public:
  explicit TPropertyTable(std::vector<std::unique_ptr<TPropInfo>>& out) : FOut(out) {}
  TPropInfo& Add(TPropInfo info);
  // The builder for class C, whose member-function accessors the properties use.
  template <class C>
  class Builder;
  template <class C>
  Builder<C> For();

 private:
  std::vector<std::unique_ptr<TPropInfo>>& FOut;
};

namespace detail {
// Delays naming a type until a template is instantiated (Variant may be incomplete here).
template <class T, class U>
struct Dependent {
  using type = T;
};

template <class E>
concept EnumWithInfo = std::is_enum_v<E> && requires {
  EnumTypeOf(static_cast<E*>(nullptr));
};

template <class C, class G>
decltype(auto) CallGet(const TObject& o, G get) {
  return std::invoke(get, static_cast<const C&>(o));
}
template <class C, class S, class V>
void CallSet(TObject& o, S set, V&& v) {
  std::invoke(set, static_cast<C&>(o), std::forward<V>(v));
}
}  // namespace detail

template <class C>
class LXR_HIDDEN TPropertyTable::Builder {
 public:
  explicit Builder(TPropertyTable& table) : FTable(table) {}

  // Integer property. Without `def` the property declares no default and is always written.
  template <class G, class S>
  Builder& Integer(const char* name, G get, S set, std::optional<int> def = std::nullopt) {
    TPropInfo p = Ordinal(name, tkInteger, "Integer", get, set);
    if (def) SetDefault(p, *def);
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  template <class G, class S>
  Builder& Int64(const char* name, G get, S set) {
    TPropInfo p = Ordinal(name, tkInt64, "Int64", get, set);
    p.MinValue = INT64_MIN;
    p.MaxValue = INT64_MAX;
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  template <class G, class S>
  Builder& Boolean(const char* name, G get, S set, std::optional<bool> def = std::nullopt) {
    TPropInfo p = Ordinal(name, tkEnumeration, "Boolean", get, set);
    p.EnumType = &BooleanType();
    p.MinValue = 0;
    p.MaxValue = 1;
    if (def) SetDefault(p, *def ? 1 : 0);
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  template <class G, class S>
  Builder& Enum(const char* name, G get, S set) {
    using E = std::decay_t<std::invoke_result_t<G, const C&>>;
    const TEnumType& type = EnumTypeOf(static_cast<E*>(nullptr));
    TPropInfo p = Ordinal(name, tkEnumeration, type.Name(), get, set);
    p.EnumType = &type;
    p.MinValue = 0;
    p.MaxValue = type.Count() - 1;
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  template <class G, class S, class E>
  Builder& Enum(const char* name, G get, S set, E def) {
    Enum(name, get, set);
    SetDefault(*FLast, static_cast<int64_t>(def));
    return *this;
  }
  // Set property; the getter returns a TSet<E>. `def` is the declared default as bits.
  template <class G, class S>
  Builder& Set(const char* name, G get, S set, const char* typeName,
               std::optional<int64_t> def = std::nullopt) {
    using SetT = std::decay_t<std::invoke_result_t<G, const C&>>;
    using E = decltype(ElementOf(static_cast<SetT*>(nullptr)));
    const TEnumType& type = EnumTypeOf(static_cast<E*>(nullptr));
    TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = tkSet;
    p.TypeName = QString::fromLatin1(typeName);
    p.EnumType = &type;
    p.MinValue = 0;
    p.MaxValue = type.Count() >= 32 ? INT64_C(0xFFFFFFFF) : (INT64_C(1) << type.Count()) - 1;
    p.GetOrd = [get](const TObject& o) { return int64_t(detail::CallGet<C>(o, get).Bits()); };
    if constexpr (!std::is_null_pointer_v<S>) {
      p.SetOrd = [set](TObject& o, int64_t v) {
        detail::CallSet<C>(o, set, SetT::FromBits(uint32_t(v)));
      };
    }
    if (def) SetDefault(p, *def);
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  template <class G, class S>
  Builder& Float(const char* name, G get, S set, const char* typeName = "Double") {
    TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = tkFloat;
    p.TypeName = QString::fromLatin1(typeName);
    p.GetFloat = [get](const TObject& o) { return double(detail::CallGet<C>(o, get)); };
    if constexpr (!std::is_null_pointer_v<S>) {
      p.SetFloat = [set](TObject& o, double v) { detail::CallSet<C>(o, set, v); };
    }
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  template <class G, class S>
  Builder& String(const char* name, G get, S set) {
    TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = tkUString;
    p.TypeName = QStringLiteral("string");
    p.GetStr = [get](const TObject& o) { return QString(detail::CallGet<C>(o, get)); };
    if constexpr (!std::is_null_pointer_v<S>) {
      p.SetStr = [set](TObject& o, const QString& v) { detail::CallSet<C>(o, set, v); };
    }
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  template <class G, class S>
  Builder& VariantProp(const char* name, G get, S set) {
    TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = tkVariant;
    p.TypeName = QStringLiteral("Variant");
    using V = typename detail::Dependent<Variant, G>::type;
    p.GetVar = [get](const TObject& o) -> V { return detail::CallGet<C>(o, get); };
    if constexpr (!std::is_null_pointer_v<S>) {
      p.SetVar = [set](TObject& o, const V& v) { detail::CallSet<C>(o, set, v); };
    }
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  // Owned persistent sub-object (font, frame, collection, string list). The getter returns a
  // pointer to the owned object; the setter, when given, copies into it.
  template <class T, class G, class S>
  Builder& Object(const char* name, G get, S set) {
    TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = tkClass;
    p.PropClass = &T::StaticClass();
    p.TypeName = p.PropClass->ClassName();
    p.GetObj = [get](const TObject& o) -> TObject* {
      return const_cast<T*>(static_cast<const T*>(detail::CallGet<C>(o, get)));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
      p.SetObj = [set](TObject& o, TObject* v) { detail::CallSet<C>(o, set, dynamic_cast<T*>(v)); };
    }
    FLast = &FTable.Add(std::move(p));
    return *this;
  }
  // Reference to another component (not owned; cleared by free notification).
  template <class T, class G, class S>
  Builder& Component(const char* name, G get, S set) {
    return Object<T>(name, get, set);
  }
  // Event: a std::function member. Events are listed but never streamed.
  template <class M>
  Builder& Event(const char* name, M member, const char* typeName = "TNotifyEvent") {
    TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = tkMethod;
    p.TypeName = QString::fromLatin1(typeName);
    p.MethodAssigned = [member](const TObject& o) {
      return bool(static_cast<const C&>(o).*member);
    };
    p.ClearMethod = [member](TObject& o) { static_cast<C&>(o).*member = nullptr; };
    FLast = &FTable.Add(std::move(p));
    return *this;
  }

  // Modifiers of the property declared last.
  Builder& Stored(bool (C::*fn)() const) {
    FLast->StoredFn = [fn](const TObject& o) { return (static_cast<const C&>(o).*fn)(); };
    return *this;
  }
  Builder& Stored(bool stored) {
    if (!stored) FLast->StoredFn = [](const TObject&) { return false; };
    return *this;
  }
  Builder& Type(const char* typeName, const TIntIdents* idents = nullptr) {
    FLast->TypeName = QString::fromLatin1(typeName);
    FLast->Idents = idents;
    return *this;
  }
  Builder& Range(int64_t minValue, int64_t maxValue) {
    FLast->MinValue = minValue;
    FLast->MaxValue = maxValue;
    return *this;
  }

 private:
  template <class E>
  static E ElementOf(TSet<E>*);

  static void SetDefault(TPropInfo& p, int64_t v) {
    p.HasDefault = true;
    p.Default = v;
  }

  template <class G, class S>
  static TPropInfo Ordinal(const char* name, TTypeKind kind, const QString& typeName, G get,
                           S set) {
    TPropInfo p;
    p.Name = QString::fromLatin1(name);
    p.Kind = kind;
    p.TypeName = typeName;
    p.GetOrd = [get](const TObject& o) { return int64_t(detail::CallGet<C>(o, get)); };
    if constexpr (!std::is_null_pointer_v<S>) {
      p.SetOrd = [set](TObject& o, int64_t v) {
        using Arg = std::decay_t<std::invoke_result_t<G, const C&>>;
        detail::CallSet<C>(o, set, static_cast<Arg>(v));
      };
    }
    return p;
  }

  TPropertyTable& FTable;
  TPropInfo* FLast = nullptr;
};

template <class C>
TPropertyTable::Builder<C> TPropertyTable::For() {
  return Builder<C>(*this);
}

}  // namespace lxr

// Declares an enumeration together with the names of its values, for published properties.
#define LXR_ENUM(Name, ...)                                  \
  enum Name { __VA_ARGS__ };                                 \
  inline const ::lxr::TEnumType& EnumTypeOf(Name*) {         \
    static const ::lxr::TEnumType type(#Name, #__VA_ARGS__); \
    return type;                                             \
  }

// The same for a scoped enumeration (value names shared with another enumeration).
#define LXR_ENUM_CLASS(Name, ...)                            \
  enum class Name { __VA_ARGS__ };                           \
  inline const ::lxr::TEnumType& EnumTypeOf(Name*) {         \
    static const ::lxr::TEnumType type(#Name, #__VA_ARGS__); \
    return type;                                             \
  }
