// The reader of component streams: applies a parsed stream to a component tree, rehearsing it
// on a copy first and taking back what the target got when an error comes later.
#include <QSet>
#include <algorithm>
#include <exception>
#include <typeinfo>

#include "platform/core/checked.h"
#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/typeinfo.h"
#include "platform/core/variant.h"

namespace lxr {

namespace {
[[noreturn]] void ReadFail(const TErrorPlace& place, const QString& message) {
  throw ReadErrorAt(place, message);
}

// Runs `read`, raising what it raises as the reader's error at `place`: an EReadError that
// names its line passes unchanged, any other error gets the line, and the message "Error reading
// <what>: ..." when `what` is given.
template <class F>
void ReadingAt(const TErrorPlace& place, const QString& what, F&& read) {
  try {
    read();
  } catch (const EReadError& e) {
    // A reading error says what is wrong in reading terms already: it only lacks the line.
    if (e.Line() >= 0) throw;
    ReadFail(place, e.Message());
  } catch (const Exception& e) {
    ReadFail(place, what.isEmpty() ? e.Message()
                                   : QStringLiteral("Error reading %1: %2").arg(what, e.Message()));
  }
}

// The name errors give an object: its own, or its class for one without a name.
QString ObjectName(const TFilerObject& node) {
  return node.name.isEmpty() ? node.className : node.name;
}

TErrorPlace NodePlace(const TFilerObject& node) {
  return {.Line = node.line, .Object = ObjectName(node)};
}
}  // namespace

TErrorPlace TReader::At(const TFilerProperty& prop) const {
  return {.Line = prop.line,
          .Object = FCurrent ? ObjectName(*FCurrent) : QString(),
          .Field = prop.name};
}

void TReader::DefineProperty(const QString& name,
                             const std::function<void(const TFilerValue&)>& read,
                             const std::function<TFilerValue()>& write, bool) {
  if (!FPendingDefined || FDefinedHandled || !read) return;
  if (FPendingName.compare(name, Qt::CaseInsensitive) != 0) return;
  FDefinedHandled = true;
  if (FRecord && write) FDefinedOld = write();
  read(FPendingDefined->value);
}

void TReader::ReadData(TComponent* instance) {
  const TFilerObject& node = *FCurrent;
  ReadProperties(instance, node.properties, FDepth);
  // Children are owned and parented as the instance says.
  TComponent* owner = instance->GetChildOwner();
  if (!owner) owner = FRoot;
  TComponent* parent = instance->GetChildParent();
  for (const TFilerObject& child : node.children) ReadChild(instance, owner, parent, child);
}

void TReader::ReadChild(TComponent* container, TComponent* owner, TComponent* parent,
                        const TFilerObject& node) {
  const TClass* cls = GetClass(node.className);
  if (!cls) ReadFail(NodePlace(node), QStringLiteral("Class %1 not found").arg(node.className));
  if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreate() ||
      !container->CanReadChild(*cls))
    ReadFail(NodePlace(node), QStringLiteral("A %1 cannot be placed in a %2")
                                  .arg(cls->ClassName(), container->ClassName()));
  TComponent* child = nullptr;
  if (!node.name.isEmpty()) {
    TComponent* existing = owner->FindComponent(node.name);
    if (existing && &existing->ClassType() == cls) child = existing;
  }
  const bool created = !child;
  const bool record = FUndoable && !created;
  ReadingAt(NodePlace(node), QString(), [&] {
    if (created) {
      child = cls->CreateComponent(owner);
      if (FUndoable) {
        FUndo.push_back([this, child] {
          Forget(child);
          delete child;
        });
      }
      child->SetName(node.name);
      if (Rehearsing()) CheckNameOnTarget(owner, child, node.name);
    }
    if (parent) {
      if (record) {
        TComponent* oldParent = child->GetParentComponent();
        FUndo.push_back([child, oldParent] { child->SetParentComponent(oldParent); });
      }
      child->SetParentComponent(parent);
    }
  });
  ReadComponentState(child, node, record, created);
}

void TReader::CheckNameOnTarget(TComponent* owner, TComponent* child, const QString& name) {
  // Applied to the target, the stream meets the target's own components: one of that name
  // and class is read into, any other keeps the name from the new child.
  TComponent* counterpart = Counterpart(owner);
  if (!counterpart || name.isEmpty()) return;
  TComponent* onTarget = counterpart->FindComponent(name);
  if (onTarget && &onTarget->ClassType() == &child->ClassType()) return;
  counterpart->ValidateRename(child, QString(), name);
}

void TReader::ReadComponentState(TComponent* c, const TFilerObject& node, bool record,
                                 bool created) {
  const TFilerObject* savedNode = FCurrent;
  const bool savedRecord = FRecord;
  const bool savedCreated = FCurrentCreated;
  FCurrent = &node;
  FRecord = record;
  FCurrentCreated = created;
  if (++FDepth > TFilerLimits::kMaxDepth)
    ReadFail(NodePlace(node), QStringLiteral("Objects are nested too deeply"));
  // A component the stream names twice is still loaded once.
  if (!FLoadedIndex.contains(c)) {
    FLoadedIndex.insert(c, qsizetype(FLoaded.size()));
    FLoaded.push_back({c, node.line});
  }
  c->SetComponentState(csLoading, true);
  c->SetComponentState(csReading, true);
  ReadingAt(NodePlace(node), QString(), [&] { c->ReadState(*this); });
  c->SetComponentState(csReading, false);
  --FDepth;
  FCurrent = savedNode;
  FRecord = savedRecord;
  FCurrentCreated = savedCreated;
}

void TReader::ReadProperties(TPersistent* instance, const std::vector<TFilerProperty>& props,
                             int depth) {
  for (const TFilerProperty& prop : props) ReadProperty(instance, prop.name, prop, depth);
}

void TReader::ReadProperty(TPersistent* instance, const QString& path, const TFilerProperty& prop,
                           int depth) {
  if (depth > TFilerLimits::kMaxDepth)
    ReadFail(At(prop), QStringLiteral("Properties are nested too deeply"));
  const qsizetype dot = path.indexOf(QLatin1Char('.'));
  const QString head = dot < 0 ? path : path.left(dot);
  const TPropInfo* info = instance->ClassType().FindProperty(head);
  if (info && dot >= 0) {
    // A property of an owned sub-object: Font.Name.
    auto* sub = info->Kind == tkClass && !info->IsComponentRef() && info->GetObj
                    ? dynamic_cast<TPersistent*>(info->GetObj(*instance))
                    : nullptr;
    if (!sub) ReadFail(At(prop), QStringLiteral("Property %1 has no sub-properties").arg(head));
    ReadProperty(sub, path.mid(dot + 1), prop, depth + 1);
    return;
  }
  if (info && info->Kind != tkMethod) {
    ReadValue(instance, *info, prop, depth);
    return;
  }
  // Not published: maybe data the object defines itself.
  if (!ReadDefined(instance, path, prop))
    ReadFail(At(prop),
             QStringLiteral("Property %1 does not exist in %2").arg(path, instance->ClassName()));
}

bool TReader::ReadDefined(TPersistent* instance, const QString& path, const TFilerProperty& prop) {
  const TFilerProperty* savedProp = FPendingDefined;
  const QString savedName = FPendingName;
  const bool savedHandled = FDefinedHandled;
  FPendingDefined = &prop;
  FPendingName = path;
  FDefinedHandled = false;
  FDefinedOld.reset();
  ReadingAt(At(prop), path, [&] { instance->DefineProperties(*this); });
  const bool handled = FDefinedHandled;
  if (FDefinedOld) {
    // Taken back by handing the old data to the same definition.
    FUndo.push_back(
        [this, instance, old = TFilerProperty{path, std::move(*FDefinedOld), prop.line}] {
          ReadDefined(instance, old.name, old);
        });
    FDefinedOld.reset();
  }
  FPendingDefined = savedProp;
  FPendingName = savedName;
  FDefinedHandled = savedHandled;
  return handled;
}

namespace {
[[noreturn]] void BadValue(const TErrorPlace& place) {
  ReadFail(place, QStringLiteral("Invalid property value for %1").arg(place.Field));
}
}  // namespace

void TReader::Remember(TPersistent* instance, const TPropInfo& info) {
  if (!info.CanRead()) return;
  const TPropInfo* p = &info;
  switch (info.Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
      FUndo.push_back([=, old = info.GetOrd(*instance)] { p->SetOrd(*instance, old); });
      return;
    case tkFloat:
      FUndo.push_back([=, old = info.GetFloat(*instance)] { p->SetFloat(*instance, old); });
      return;
    case tkUString:
      FUndo.push_back([=, old = info.GetStr(*instance)] { p->SetStr(*instance, old); });
      return;
    case tkVariant:
      FUndo.push_back([=, old = info.GetVar(*instance)] { p->SetVar(*instance, old); });
      return;
    case tkClass:
      if (info.IsComponentRef())
        FUndo.push_back([=, old = info.GetObj(*instance)] { p->SetObj(*instance, old); });
      return;
    default:
      return;
  }
}

void TReader::ReadValue(TPersistent* instance, const TPropInfo& info, const TFilerProperty& prop,
                        int depth) {
  const TFilerValue& v = prop.value;
  const bool ownedObject = info.Kind == tkClass && !info.IsComponentRef();
  const TErrorPlace place = At(prop);
  if (!ownedObject && !info.CanWrite())
    ReadFail(place, QStringLiteral("Property %1 is read-only").arg(prop.name));
  // A reference is set once the stream is read; the value it had before is the one to restore.
  if (FRecord && !ownedObject) Remember(instance, info);
  ReadingAt(place, prop.name, [&] {
    switch (info.Kind) {
      case tkInteger:
      case tkInt64: {
        int64_t value = 0;
        if (v.kind == TFilerValue::vaInt && v.intType == varEmpty) {
          value = v.integer;
        } else if (v.kind == TFilerValue::vaIdent && info.Idents) {
          auto ident = info.Idents->FromIdent(v.text);
          if (!ident) BadValue(place);
          value = *ident;
        } else {
          BadValue(place);
        }
        info.SetOrd(
            *instance, CheckedRead<int64_t>(value, info.MinValue, info.MaxValue, [&](int64_t v) {
              ReadFail(place, QStringLiteral("Value %1 out of range for %2").arg(v).arg(prop.name));
            }));
        return;
      }
      case tkEnumeration: {
        if (v.kind != TFilerValue::vaIdent) BadValue(place);
        const int ord = info.EnumType->ValueOf(v.text);
        if (ord < 0) BadValue(place);
        info.SetOrd(*instance, ord);
        return;
      }
      case tkSet: {
        if (v.kind != TFilerValue::vaSet) BadValue(place);
        int64_t bits = 0;
        for (const QString& name : v.setNames) {
          const int ord = info.EnumType->ValueOf(name);
          if (ord < 0 || ord >= 32) BadValue(place);
          bits |= int64_t(1) << ord;
        }
        info.SetOrd(*instance, bits);
        return;
      }
      case tkFloat:
        if (v.kind == TFilerValue::vaFloat && v.floatType != TFilerValue::ftCurrency)
          info.SetFloat(*instance, v.real);
        else if (v.kind == TFilerValue::vaFloat)
          info.SetFloat(*instance, double(v.integer) / 10000.0);
        else if (v.kind == TFilerValue::vaInt && v.intType == varEmpty)
          info.SetFloat(*instance, double(v.integer));
        else
          BadValue(place);
        return;
      case tkUString:
        if (v.kind != TFilerValue::vaString) BadValue(place);
        info.SetStr(*instance, v.text);
        return;
      case tkVariant:
        info.SetVar(*instance, VariantFromValue(prop, place));
        return;
      case tkClass:
        if (info.IsComponentRef()) {
          if (v.kind == TFilerValue::vaNil) {
            info.SetObj(*instance, nullptr);
          } else if (v.kind == TFilerValue::vaIdent) {
            FFixups.push_back({instance, &info, v.text, place, FItemPath});
          } else {
            BadValue(place);
          }
          return;
        }
        if (auto* coll = dynamic_cast<TCollection*>(info.GetObj(*instance))) {
          if (v.kind != TFilerValue::vaCollection) BadValue(place);
          ReadCollection(coll, v, depth + 1);
          return;
        }
        BadValue(place);
      default:
        BadValue(place);
    }
  });
}

Variant TReader::VariantFromValue(const TFilerProperty& prop, const TErrorPlace& place) {
  const TFilerValue& v = prop.value;
  switch (v.kind) {
    case TFilerValue::vaNull:
      return Variant::Null();
    case TFilerValue::vaInt:
      // The parser has checked a typed integer against its type's range.
      if (v.intType == varUInt64) return Variant::FromUInt64(quint64(v.integer));
      if (v.intType != varEmpty) return Variant::FromInt64(v.integer).AsType(v.intType);
      if (v.integer >= INT32_MIN && v.integer <= INT32_MAX) return Variant(int(v.integer));
      return Variant(qint64(v.integer));
    case TFilerValue::vaFloat:
      switch (v.floatType) {
        case TFilerValue::ftSingle:
          return Variant::FromSingle(float(v.real));
        case TFilerValue::ftCurrency:
          return Variant(Currency::FromScaled(v.integer));
        case TFilerValue::ftDate:
          return Variant::FromDate(v.real);
        default:
          return Variant(v.real);
      }
    case TFilerValue::vaString:
      return Variant(v.text);
    case TFilerValue::vaIdent:
      if (v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return Variant(true);
      if (v.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return Variant(false);
      if (v.text.compare(QLatin1String("Unassigned"), Qt::CaseInsensitive) == 0) return Variant();
      BadValue(place);
    default:
      BadValue(place);
  }
}

void TReader::KeepItems(TCollection* coll) {
  // The items stay with their collection (their owners look there as they go) but out of its
  // list: put back in place, IDs and all, when the read is undone, deleted once it succeeded.
  struct Kept {
    TCollection* collection = nullptr;
    std::vector<TCollectionItem*> items;
    int nextID = 0;
    ~Kept() {
      if (items.empty()) return;
      collection->BeginUpdate();
      for (TCollectionItem* item : items) delete item;
      collection->EndUpdate();
    }
  };
  auto kept = std::make_shared<Kept>();
  kept->collection = coll;
  kept->nextID = coll->FNextID;
  kept->items.swap(coll->FItems);
  FUndo.push_back([kept] {
    TCollection* c = kept->collection;
    c->BeginUpdate();
    c->Clear();
    c->FItems.swap(kept->items);
    c->FNextID = kept->nextID;
    c->EndUpdate();
  });
}

void TReader::DropFixupsInto(const TCollection* coll) {
  // The items go (or are kept aside for an undo): references read into them are not resolved.
  if (coll->FItems.empty()) return;
  const QSet<const TCollectionItem*> going(coll->FItems.begin(), coll->FItems.end());
  std::erase_if(FFixups, [&going](const Fixup& f) {
    return std::any_of(f.items.begin(), f.items.end(),
                       [&going](const TCollectionItem* item) { return going.contains(item); });
  });
}

void TReader::ReadCollection(TCollection* coll, const TFilerValue& value, int depth) {
  const bool savedRecord = FRecord;
  coll->BeginUpdate();
  try {
    DropFixupsInto(coll);
    if (FRecord)
      KeepItems(coll);
    else
      coll->Clear();
    FRecord = false;  // the items are new
    for (const TFilerValue::Item& item : value.items) {
      TCollectionItem* target = coll->Add();
      FItemPath.push_back(target);
      for (const TFilerProperty& prop : item.properties)
        ReadProperty(target, prop.name, prop, depth + 1);
      FItemPath.pop_back();
    }
  } catch (...) {
    FItemPath.clear();  // the read ends here
    coll->EndUpdate();
    FRecord = savedRecord;
    throw;
  }
  coll->EndUpdate();
  FRecord = savedRecord;
}

TComponent* TReader::Counterpart(TComponent* c) const {
  // A component of the rehearsal copy stands for the target's component at the same owner and
  // name path, when there is one of its class.
  if (c == FRoot) return FTarget;
  if (!c || c->Name().isEmpty() || !c->Owner()) return nullptr;
  TComponent* owner = Counterpart(c->Owner());
  TComponent* found = owner ? owner->FindComponent(c->Name()) : nullptr;
  return found && &found->ClassType() == &c->ClassType() ? found : nullptr;
}

TComponent* TReader::FindOwned(TComponent* owner, const QString& name) const {
  TComponent* c = owner->FindComponent(name);
  // In a rehearsal the target's components the stream does not name are there as well.
  if (!c && Rehearsing())
    if (TComponent* counterpart = Counterpart(owner)) c = counterpart->FindComponent(name);
  return c;
}

TComponent* TReader::FindReference(const QString& path) const {
  const QStringList parts = path.split(QLatin1Char('.'));
  const QString& first = parts.first();
  TComponent* c = nullptr;
  if (FRoot->Name().compare(first, Qt::CaseInsensitive) == 0 && !first.isEmpty()) c = FRoot;
  if (!c) c = FindOwned(FRoot, first);
  if (!c && FTarget->Owner()) {
    TComponent* o = FTarget->Owner();
    if (o->Name().compare(first, Qt::CaseInsensitive) == 0)
      c = o;
    else
      c = o->FindComponent(first);
  }
  if (!c) c = FindGlobalComponent(first);
  for (qsizetype i = 1; c && i < parts.size(); ++i) c = FindOwned(c, parts[i]);
  return c;
}

void TReader::ResolveFixups() {
  for (const Fixup& f : FFixups) {
    TComponent* target = FindReference(f.path);
    // A reference to a component this program does not have is left empty.
    if (target && !target->InheritsFrom(*f.info->PropClass))
      ReadFail(f.place,
               QStringLiteral("%1 is not a %2").arg(f.path, f.info->PropClass->ClassName()));
    ReadingAt(f.place, f.info->Name, [&] { f.info->SetObj(*f.instance, target); });
  }
  FFixups.clear();
}

void TReader::LoadAll() {
  // Every component is loaded, also after one failed, so none is left half loaded; the first
  // failure is raised afterwards.
  std::exception_ptr failure;
  for (const Loading& l : FLoaded) {
    if (!l.component) continue;
    try {
      ReadingAt({.Line = l.line, .Object = l.component->Name()}, QString(),
                [&] { l.component->Loaded(); });
    } catch (const EReadError&) {
      if (!failure) failure = std::current_exception();
    }
    l.component->SetComponentState(csLoading, false);
  }
  if (failure) std::rethrow_exception(failure);
}

void TReader::Forget(TComponent* c) {
  // `c` goes, and with it everything it owns: none of them is loaded any more.
  if (auto it = FLoadedIndex.constFind(c); it != FLoadedIndex.cend()) {
    FLoaded[size_t(*it)].component = nullptr;
    FLoadedIndex.erase(it);
  }
  for (TComponent* owned : c->ComponentList()) Forget(owned);
}

void TReader::Undo() {
  FRecord = false;
  while (!FUndo.empty()) {
    const std::function<void()> step = std::move(FUndo.back());
    FUndo.pop_back();
    // Put back as much as can be: one value that will not go back stops none of the others.
    try {
      step();
    } catch (...) {
    }
  }
}

void TReader::NameRoot(const TFilerObject& node) {
  // The root takes the stream's name unless it has one; a rehearsal copy takes the name its
  // target will have, as references to the root go by it.
  const QString name = FTarget->Name().isEmpty() ? node.name : FTarget->Name();
  if (name.isEmpty() || FRoot->Name() == name) return;
  const QString old = FRoot->Name();
  ReadingAt(NodePlace(node), QString(), [&] { FRoot->SetName(name); });
  if (FUndoable) FUndo.push_back([root = FRoot, old] { root->SetName(old); });
}

void TReader::ReadRoot(TComponent* root, const TFilerObject& node) {
  FRoot = root;
  bool loading = false;
  try {
    NameRoot(node);
    ReadComponentState(root, node, FUndoable, false);
    ResolveFixups();
    // Loading opens files and databases: never on a rehearsal copy.
    loading = !Rehearsing();
    if (loading) LoadAll();
  } catch (...) {
    // The old values go back while the components still load, so what they put off until
    // Loaded is the old too; the target's components then finish loading with it.
    Undo();
    if (FUndoable && !loading) {
      try {
        LoadAll();
      } catch (const Exception&) {
      }
    }
    for (const Loading& l : FLoaded) {
      if (!l.component) continue;
      l.component->SetComponentState(csReading, false);
      l.component->SetComponentState(csLoading, false);
    }
    throw;
  }
  FUndo.clear();
}

namespace {
void CheckRootClass(const TFilerObject& node, const TClass& expected) {
  if (node.className.compare(expected.ClassName(), Qt::CaseInsensitive) != 0)
    ReadFail(NodePlace(node), QStringLiteral("Stream holds a %1 where a %2 was expected")
                                  .arg(node.className, expected.ClassName()));
}

// A fresh object of exactly the class of `instance`, to rehearse a read on; null when the class
// cannot make one (no factory, a constructor that refuses, a C++ class without a metaclass of
// its own, which would be copied as its ancestor and might read differently).
std::unique_ptr<TComponent> RehearsalCopy(const TComponent& instance) {
  const TClass& cls = instance.ClassType();
  if (!cls.CanCreate()) return nullptr;
  std::unique_ptr<TComponent> copy;
  try {
    copy.reset(cls.CreateComponent(nullptr));
  } catch (const Exception&) {
    return nullptr;
  }
  if (!copy) return nullptr;
  const TComponent& made = *copy;
  if (typeid(made) != typeid(instance)) return nullptr;
  return copy;
}
}  // namespace

void ReadComponentText(const QByteArray& text, TComponent* instance) {
  const TFilerObject node = ParseComponentText(text);
  CheckRootClass(node, instance->ClassType());
  // Rehearse on a copy first, so an error that only shows while applying the values is found
  // before the target is touched.
  if (std::unique_ptr<TComponent> copy = RehearsalCopy(*instance)) {
    TReader rehearsal(instance, false);
    rehearsal.ReadRoot(copy.get(), node);
  }
  // What the rehearsal cannot show (loading, a class without a copy) is undone on error.
  TReader reader(instance, true);
  reader.ReadRoot(instance, node);
}

TComponent* CreateComponentFromText(const QByteArray& text, TComponent* owner,
                                    const TClass* baseClass) {
  const TFilerObject node = ParseComponentText(text);
  const TClass* cls = GetClass(node.className);
  if (!cls) ReadFail(NodePlace(node), QStringLiteral("Class %1 not found").arg(node.className));
  if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreate() ||
      (baseClass && !cls->InheritsFrom(*baseClass)))
    ReadFail(NodePlace(node), QStringLiteral("A %1 cannot be read here").arg(cls->ClassName()));
  // Created inside its owner, so references to the owner's other components resolve; an error
  // frees it again, which also takes it out of the owner.
  std::unique_ptr<TComponent> root(cls->CreateComponent(owner));
  TReader reader(root.get(), false);
  reader.ReadRoot(root.get(), node);
  return root.release();
}

}  // namespace lxr
