#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/core/export_macro.h"

namespace lxr {

class TClass;
class TComponent;
class TCollection;
class TFiler;
class TPropInfo;
class TPropertyTable;

// Root of the object model. Every class that takes part in streaming, the class registry or
// property access by name carries a metaclass (`TClass`) through LXR_OBJECT.
class LXR_EXPORT TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClass& StaticClass();
  virtual const TClass& ClassType() const { return StaticClass(); }
  QString ClassName() const;
  bool InheritsFrom(const TClass& cls) const;
  static void DeclareProperties(TPropertyTable&) {}
};

namespace detail {
using Factory = TObject* (*)(void* context);

// Creates a T for the metaclass: components take their owner, collection items their
// collection, other persistent classes nothing. Abstract classes have no factory.
template <class T>
TObject* Construct(void* context) {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (std::is_constructible_v<T, TComponent*>) {
    return new T(static_cast<TComponent*>(context));
  } else if constexpr (std::is_constructible_v<T, TCollection*>) {
    return new T(static_cast<TCollection*>(context));
  } else if constexpr (std::is_default_constructible_v<T>) {
    return new T();
  } else {
    return nullptr;
  }
}

template <class T>
constexpr bool kConstructible =
    !std::is_abstract_v<T> &&
    (std::is_constructible_v<T, TComponent*> || std::is_constructible_v<T, TCollection*> ||
     std::is_default_constructible_v<T>);
}  // namespace detail

// The metaclass: name, parent, factory and the published-property table (inherited properties
// first, then the class's own in declared order).
class LXR_EXPORT TClass {
 public:
  using DeclareFn = void (*)(TPropertyTable&);

  TClass(const char* name, const TClass* parent, detail::Factory factory, DeclareFn declare);
  ~TClass();
  TClass(const TClass&) = delete;
  TClass& operator=(const TClass&) = delete;

  const QString& ClassName() const { return FName; }
  const TClass* ClassParent() const { return FParent; }
  bool InheritsFrom(const TClass& other) const;

  // True when the class can be instantiated by name.
  bool CanCreate() const { return FFactory != nullptr; }
  // New component owned by `owner` (may be null). Raises EInvalidOperation for an abstract
  // class or one that is not a component.
  TComponent* CreateComponent(TComponent* owner) const;
  // New instance of a class that is neither component nor collection item.
  TObject* CreateInstance() const;
  // Raw factory access for collections: context is the collection.
  TObject* CreateWithContext(void* context) const;

  const std::vector<const TPropInfo*>& Properties() const;
  // Published property by name, without regard to ASCII case; null when there is none.
  const TPropInfo* FindProperty(const QString& name) const;

 private:
  void BuildProperties() const;

  QString FName;
  const TClass* FParent;
  detail::Factory FFactory;
  DeclareFn FDeclare;
  mutable std::once_flag FBuilt;
  mutable std::vector<std::unique_ptr<TPropInfo>> FOwnProps;
  mutable std::vector<const TPropInfo*> FAllProps;
};

// The object as a T when its class is T or descends from it, else null: the "is" and "as" of the
// object model, a walk up the metaclasses instead of a dynamic_cast comparing type names.
template <class T, class From>
T* ObjectAs(From* object) {
  return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

// The common event: something happened to the sender.
using TNotifyEvent = std::function<void(TObject* sender)>;

// The process-wide class registry, filled at start-up in a fixed order.
LXR_EXPORT void RegisterClass(const TClass& cls);
LXR_EXPORT void RegisterClasses(std::initializer_list<const TClass*> classes);
LXR_EXPORT void UnRegisterClass(const TClass& cls);
// Null when no class of that name is registered (ASCII case-insensitive).
LXR_EXPORT const TClass* GetClass(const QString& name);
// Raises EClassNotFound "Class X not found" when no class of that name is registered.
LXR_EXPORT const TClass& FindClass(const QString& name);
LXR_EXPORT bool IsClassRegistered(const TClass& cls);
// Every registered class, by name.
LXR_EXPORT std::vector<const TClass*> RegisteredClasses();

// Base of everything that can be copied with Assign and streamed.
class LXR_EXPORT TPersistent : public TObject {
 public:
  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }
  using inherited = TObject;
  static void DeclareProperties(TPropertyTable&) {}

  TPersistent() = default;

  // Copies `source` into this object. The base asks the source to AssignTo this object and,
  // when neither knows the other, raises EConvertError "Cannot assign a X to a Y".
  virtual void Assign(const TPersistent* source);
  // Dotted path used by the designer and in error texts (Owner.Name.Property).
  virtual QString GetNamePath() const;
  // Streaming hook for data that is not a published property (string lists, picture data).
  virtual void DefineProperties(TFiler& filer);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
  // The object this one belongs to for name paths; null for free-standing objects.
  virtual TPersistent* GetOwner() const { return nullptr; }
  [[noreturn]] void AssignError(const TPersistent* source) const;

  friend class TCollection;
  friend class TCollectionItem;
};

}  // namespace lxr

// Inside a class body: the metaclass of the class. `Parent` is the direct base.
#define LXR_OBJECT(Class, Parent)                   \
 public:                                            \
  using inherited = Parent;                         \
  static const ::lxr::TClass& StaticClass();        \
  const ::lxr::TClass& ClassType() const override { \
    return StaticClass();                           \
  }                                                 \
                                                    \
 private:

// In the class's source file: defines the metaclass. A class that declares no
// `static void DeclareProperties(TPropertyTable&)` of its own publishes only its parent's.
#define LXR_IMPLEMENT_CLASS(Class, Parent)                                                      \
  const ::lxr::TClass& Class::StaticClass() {                                                   \
    static const ::lxr::TClass cls(                                                             \
        #Class, &Parent::StaticClass(),                                                         \
        ::lxr::detail::kConstructible<Class> ? &::lxr::detail::Construct<Class> : nullptr,      \
        (&Class::DeclareProperties == &Parent::DeclareProperties) ? nullptr                     \
                                                                  : &Class::DeclareProperties); \
    return cls;                                                                                 \
  }
