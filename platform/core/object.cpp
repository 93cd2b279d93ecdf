/*
 * Implements the metaclass side of the object model. Each TClass links to its parent, creates
 * instances through its factory, and on first use builds its published-property list by merging
 * the parent's list with its own declarations. A process-wide registry maps upper-cased class
 * names to metaclasses behind a shared mutex: registration takes an exclusive lock and name
 * lookups take a shared one. TPersistent's Assign hands the copy to the source's AssignTo, whose
 * base version raises the conversion error on the destination. Enumeration types, integer ident
 * maps and property capability checks also live here.
 */
#include "platform/core/object.h"

#include <QHash>
#include <algorithm>
#include <shared_mutex>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/typeinfo.h"

namespace lxr {

const TClass& TObject::StaticClass() {
  // TObject's metaclass has no parent, factory or declarations, so parent walks stop here and it
  // can't be created by name.
  static const TClass cls("TObject", nullptr, nullptr, nullptr);
  return cls;
}

QString TObject::ClassName() const {
  return ClassType().ClassName();
}

bool TObject::InheritsFrom(const TClass& cls) const {
  return ClassType().InheritsFrom(cls);
}

// ---------------------------------------------------------------------------------------------
// TClass

TClass::TClass(const char* name, const TClass* parent, detail::Factory factory, DeclareFn declare)
    : FName(QString::fromLatin1(name)), FParent(parent), FFactory(factory), FDeclare(declare) {}

TClass::~TClass() = default;

// Walks from this class up through its parents, counting the class itself. Identity is by
// metaclass address, not by name.
bool TClass::InheritsFrom(const TClass& other) const {
  for (const TClass* c = this; c; c = c->FParent)
    if (c == &other) return true;
  return false;
}

TComponent* TClass::CreateComponent(TComponent* owner) const {
  // Components must take the owner-taking path. A class without a factory, or outside TComponent's
  // line, is refused.
  if (!FFactory || !InheritsFrom(TComponent::StaticClass()))
    throw EInvalidOperation(QStringLiteral("Cannot create an instance of %1").arg(FName));
  return static_cast<TComponent*>(FFactory(owner));
}

TObject* TClass::CreateInstance() const {
  // Components are refused here, so they are only made with an owner through CreateComponent.
  if (!FFactory || InheritsFrom(TComponent::StaticClass()))
    throw EInvalidOperation(QStringLiteral("Cannot create an instance of %1").arg(FName));
  return FFactory(nullptr);
}

TObject* TClass::CreateWithContext(void* context) const {
  if (!FFactory)
    throw EInvalidOperation(QStringLiteral("Cannot create an instance of %1").arg(FName));
  // There is no kind check: the factory receives `context` as given, and Construct casts it to the
  // owner or collection the class takes.
  return FFactory(context);
}

const std::vector<const TPropInfo*>& TClass::Properties() const {
  // std::call_once builds the table once, even when several threads ask at the same moment; later
  // calls return the cached vector.
  std::call_once(FBuilt, [this] { BuildProperties(); });
  return FAllProps;
}

void TClass::BuildProperties() const {
  // The parent's Properties() is itself built only once, so the chain is built from the root
  // downward on first use. The copy shares the parent's TPropInfo pointers.
  if (FParent) FAllProps = FParent->Properties();
  if (FDeclare) {
    // The declare function fills FOwnProps through the table. Those unique_ptrs own the infos and
    // FAllProps only points at them; the pointers stay valid as the vector grows, because each
    // info lives on the heap.
    TPropertyTable table(FOwnProps);
    FDeclare(table);
  }
  for (const auto& p : FOwnProps) {
    // A redeclared property replaces the inherited one in place, keeping the inherited order.
    auto same = std::find_if(FAllProps.begin(), FAllProps.end(), [&](const TPropInfo* q) {
      return q->Name.compare(p->Name, Qt::CaseInsensitive) == 0;
    });
    // Example: the parent has [Left, Top] and the class declares Top again plus Width. The result
    // is [Left, own Top, Width].
    if (same != FAllProps.end())
      *same = p.get();
    else
      FAllProps.push_back(p.get());
  }
}

const TPropInfo* TClass::FindProperty(const QString& name) const {
  // Linear scan over the merged list, so a redeclared property is found in its inherited place.
  for (const TPropInfo* p : Properties())
    if (p->Name.compare(name, Qt::CaseInsensitive) == 0) return p;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Class registry

namespace {
// Filled on the application thread at start-up, but read wherever component text is read or
// classes are looked up by name, so lookups may come from any thread.
struct ClassRegistry {
  std::shared_mutex lock;
  QHash<QString, const TClass*> byName;  // key: upper-case name
};

ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}
}  // namespace

void RegisterClass(const TClass& cls) {
  ClassRegistry& r = Registry();
  std::unique_lock guard(r.lock);
  // QHash::insert replaces an existing entry, so registering a second class under the same
  // upper-case name makes it the one GetClass returns.
  r.byName.insert(cls.ClassName().toUpper(), &cls);
}

void RegisterClasses(std::initializer_list<const TClass*> classes) {
  for (const TClass* c : classes) RegisterClass(*c);
}

void UnRegisterClass(const TClass& cls) {
  ClassRegistry& r = Registry();
  std::unique_lock guard(r.lock);
  auto it = r.byName.find(cls.ClassName().toUpper());
  // The entry is removed only when it is this very metaclass. Unregistering a class that a
  // same-named one has replaced leaves the newer entry.
  if (it != r.byName.end() && it.value() == &cls) r.byName.erase(it);
}

const TClass* GetClass(const QString& name) {
  ClassRegistry& r = Registry();
  std::shared_lock guard(r.lock);
  return r.byName.value(name.toUpper(), nullptr);
}

const TClass& FindClass(const QString& name) {
  const TClass* cls = GetClass(name);
  if (!cls) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
  return *cls;
}

bool IsClassRegistered(const TClass& cls) {
  // Compares addresses, so a different metaclass with the same name counts as not registered.
  return GetClass(cls.ClassName()) == &cls;
}

std::vector<const TClass*> RegisteredClasses() {
  ClassRegistry& r = Registry();
  std::shared_lock guard(r.lock);
  // Copies the hash's values (metaclass pointers) under the shared lock, then sorts by name with
  // QString's ordering, which is case-sensitive.
  std::vector<const TClass*> classes(r.byName.cbegin(), r.byName.cend());
  std::sort(classes.begin(), classes.end(),
            [](const TClass* a, const TClass* b) { return a->ClassName() < b->ClassName(); });
  return classes;
}

// ---------------------------------------------------------------------------------------------
// TPersistent

const TClass& TPersistent::StaticClass() {
  static const TClass cls("TPersistent", &TObject::StaticClass(), &detail::Construct<TPersistent>,
                          nullptr);
  return cls;
}

void TPersistent::Assign(const TPersistent* source) {
  if (source) {
    // The source decides first, and the base AssignTo turns the call back into AssignError on this
    // object. For two classes X and Y that override neither, x.Assign(y) raises "Cannot assign a Y
    // to a X".
    source->AssignTo(this);
    return;
  }
  // A null source is reported as "nil".
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const {
  dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const {
  const QString from = source ? source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(from, ClassName()));
}

QString TPersistent::GetNamePath() const {
  // Free-standing persistent objects are named by their class, like the class library does.
  return ClassName();
}

void TPersistent::DefineProperties(TFiler&) {}

// ---------------------------------------------------------------------------------------------
// TEnumType, TIntIdents, TPropInfo, TPropertyTable

TEnumType::TEnumType(const char* typeName, const char* names)
    : FName(QString::fromLatin1(typeName)) {
  // Names come from one comma list, each trimmed: "False, True" gives ordinal 0 "False" and
  // ordinal 1 "True".
  for (const QString& part : QString::fromLatin1(names).split(QLatin1Char(',')))
    FValues << part.trimmed();
}

TEnumType::TEnumType(QString typeName, QStringList names)
    : FName(std::move(typeName)), FValues(std::move(names)) {}

QString TEnumType::ValueName(int ordinal) const {
  // Out-of-range ordinals give an empty string rather than failing.
  return ordinal >= 0 && ordinal < FValues.size() ? FValues[ordinal] : QString();
}

int TEnumType::ValueOf(const QString& name) const {
  // Case-insensitive, and the first match wins when names repeat; -1 when none matches.
  for (int i = 0; i < FValues.size(); ++i)
    if (FValues[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TEnumType::IsBoolean() const {
  // Identity with the one shared Boolean type, so a separately built type with the same names is
  // not Boolean.
  return this == &BooleanType();
}

const TEnumType& BooleanType() {
  static const TEnumType type("Boolean", "False, True");
  return type;
}

std::optional<QString> TIntIdents::ToIdent(int value) const {
  // Linear scans; in both directions the first entry wins when values or names repeat.
  for (const auto& [v, name] : FMap)
    if (v == value) return name;
  return std::nullopt;
}

std::optional<int> TIntIdents::FromIdent(const QString& ident) const {
  for (const auto& [v, name] : FMap)
    if (name.compare(ident, Qt::CaseInsensitive) == 0) return v;
  return std::nullopt;
}

bool TPropInfo::IsComponentRef() const {
  // Only class-typed properties whose class descends from TComponent count as references.
  return Kind == tkClass && PropClass && PropClass->InheritsFrom(TComponent::StaticClass());
}

bool TPropInfo::CanRead() const {
  // All ordinal kinds share one getter. Method properties count as readable when they have an
  // assigned test, and writable when they have a clearing function.
  switch (Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
      return bool(GetOrd);
    case tkFloat:
      return bool(GetFloat);
    case tkUString:
      return bool(GetStr);
    case tkVariant:
      return bool(GetVar);
    case tkClass:
      return bool(GetObj);
    case tkMethod:
      return bool(MethodAssigned);
    default:
      return false;
  }
}

bool TPropInfo::CanWrite() const {
  switch (Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
      return bool(SetOrd);
    case tkFloat:
      return bool(SetFloat);
    case tkUString:
      return bool(SetStr);
    case tkVariant:
      return bool(SetVar);
    case tkClass:
      return bool(SetObj);
    case tkMethod:
      return bool(ClearMethod);
    default:
      return false;
  }
}

TPropInfo& TPropertyTable::Add(TPropInfo info) {
  // Each info is heap-owned by the class's own-property list, so the returned reference stays
  // valid for further settings while later Adds grow the vector.
  FOut.push_back(std::make_unique<TPropInfo>(std::move(info)));
  return *FOut.back();
}

}  // namespace lxr
