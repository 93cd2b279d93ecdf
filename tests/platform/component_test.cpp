// Ownership, names, free notification, the class registry and collections.
#include "platform/core/component.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/collection.h"
#include "platform/core/exceptions.h"

namespace lxr {
namespace {

// Records the notifications it hears and keeps one reference that free notification clears.
class TWatcher : public TComponent {
  LXR_OBJECT(TWatcher, TComponent)
 public:
  explicit TWatcher(TComponent* owner) : TComponent(owner) {}
  TWatcher(TComponent* owner, TIgnoreSiblings) : TComponent(owner, TIgnoreSiblings{}) {}
  void SetLink(TComponent* c) {
    if (FLink) FLink->RemoveFreeNotification(this);
    FLink = c;
    if (c) c->FreeNotification(this);
  }
  TComponent* Link() const { return FLink; }
  std::vector<std::pair<TComponent*, TOperation>> heard;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    heard.emplace_back(c, op);
    if (op == opRemove && c == FLink) FLink = nullptr;
  }

 private:
  TComponent* FLink = nullptr;
};
LXR_IMPLEMENT_CLASS(TWatcher, TComponent)

// A class that opted out of its siblings' news, and a subclass that wants them again.
class TQuietWatcher : public TWatcher {
 public:
  explicit TQuietWatcher(TComponent* owner) : TWatcher(owner, TIgnoreSiblings{}) {}
};
class TListeningWatcher : public TQuietWatcher {
 public:
  explicit TListeningWatcher(TComponent* owner) : TQuietWatcher(owner) { ListenToSiblings(); }
};

// Takes any names for its components, so two of them may share one.
class TLaxOwner : public TComponent {
 public:
  TLaxOwner() : TComponent(nullptr) {}

 protected:
  void ValidateRename(TComponent*, const QString&, const QString&) override {}
};

size_t Heard(const TWatcher& w, TComponent* c, TOperation op) {
  return size_t(std::count(w.heard.begin(), w.heard.end(), std::make_pair(c, op)));
}

class TNumberItem : public TCollectionItem {
  LXR_OBJECT(TNumberItem, TCollectionItem)
 public:
  explicit TNumberItem(TCollection* c) : TCollectionItem(c) {}
  void Assign(const TPersistent* source) override {
    if (auto* s = dynamic_cast<const TNumberItem*>(source)) {
      value = s->value;
      return;
    }
    TCollectionItem::Assign(source);
  }
  int value = 0;
};
LXR_IMPLEMENT_CLASS(TNumberItem, TCollectionItem)

class TCountingCollection : public TTypedCollection<TNumberItem, TCollection> {
 public:
  TCountingCollection() : TTypedCollection(TNumberItem::StaticClass()) {}
  int updates = 0;

 protected:
  void Update(TCollectionItem*) override { ++updates; }
};

TEST(Component, OwnerDestroysWhatItOwnsAndChildrenLeaveTheirOwner) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* a = new TComponent(owner.get());
  auto* b = new TWatcher(owner.get());
  a->SetName(QStringLiteral("A"));
  b->SetName(QStringLiteral("B"));
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->FindComponent(QStringLiteral("b")), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  delete a;
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  EXPECT_THROW(owner->Components(1), EListError);
}

TEST(Component, NamesMustBeIdentifiersAndUniqueAmongSiblings) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName(QStringLiteral("Label1"));
  EXPECT_THROW(b->SetName(QStringLiteral("label1")), EComponentError);
  EXPECT_THROW(b->SetName(QStringLiteral("1abc")), EComponentError);
  EXPECT_THROW(b->SetName(QStringLiteral("a b")), EComponentError);
  EXPECT_TRUE(b->Name().isEmpty());
  a->SetName(QStringLiteral("LABEL1"));  // a case change of its own name is allowed
  EXPECT_EQ(a->Name(), QStringLiteral("LABEL1"));
  b->SetName(QStringLiteral("_x9"));
  EXPECT_EQ(b->Name(), QStringLiteral("_x9"));
}

TEST(Component, FreeNotificationClearsReferencesAcrossOwners) {
  TComponent form1(nullptr), form2(nullptr);
  auto* watcher = new TWatcher(&form1);
  auto* dataset = new TComponent(&form2);
  watcher->SetLink(dataset);
  delete dataset;
  EXPECT_EQ(watcher->Link(), nullptr);

  // A watcher that dies first leaves nothing dangling in the other component.
  auto* dataset2 = new TComponent(&form2);
  auto* watcher2 = new TWatcher(&form1);
  watcher2->SetLink(dataset2);
  delete watcher2;
  delete dataset2;  // must not call into the freed watcher
  SUCCEED();
}

TEST(Component, InsertAndRemoveAreBroadcastToTheOwnersComponents) {
  TComponent owner(nullptr);
  auto* watcher = new TWatcher(&owner);
  auto* added = new TComponent(&owner);
  ASSERT_FALSE(watcher->heard.empty());
  EXPECT_EQ(watcher->heard.back(), std::make_pair(added, opInsert));
  delete added;
  EXPECT_EQ(watcher->heard.back(), std::make_pair(added, opRemove));
}

TEST(Component, OnlyComponentsThatListenHearTheirSiblingsComeAndGo) {
  TComponent owner(nullptr);
  auto* loud = new TWatcher(&owner);
  auto* quiet = new TQuietWatcher(&owner);
  auto* again = new TListeningWatcher(&owner);
  // A quiet component still passes the news on to the listening components it owns.
  auto* relay = new TComponent(&owner, TComponent::TIgnoreSiblings{});
  auto* inner = new TWatcher(relay);
  EXPECT_FALSE(quiet->ListensToSiblings());
  EXPECT_TRUE(again->ListensToSiblings());

  auto* added = new TComponent(&owner);
  delete added;
  for (TOperation op : {opInsert, opRemove}) {
    SCOPED_TRACE(int(op));
    EXPECT_EQ(Heard(*loud, added, op), 1u);
    EXPECT_EQ(Heard(*again, added, op), 1u);
    EXPECT_EQ(Heard(*inner, added, op), 1u);
    EXPECT_EQ(Heard(*quiet, added, op), 0u);
  }

  // Without a listening component of its own the relay costs the owner's news nothing: the two
  // listening siblings are all that hear.
  delete inner;
  const auto before = ComponentWork().notifications.load();
  delete new TComponent(&owner);
  EXPECT_EQ(ComponentWork().notifications.load() - before, 4u);
}

TEST(Component, ALinkedComponentHearsTheOneItHoldsLeaveItsOwnerListeningOrNot) {
  TComponent owner(nullptr), other(nullptr);
  auto* sibling = new TQuietWatcher(&owner);
  auto* relay = new TComponent(&owner, TComponent::TIgnoreSiblings{});
  auto* nephew = new TQuietWatcher(relay);
  auto* loud = new TWatcher(&owner);
  auto* outsider = new TQuietWatcher(&other);
  auto* held = new TComponent(&owner);
  for (TWatcher* w : std::initializer_list<TWatcher*>{sibling, nephew, loud, outsider})
    w->SetLink(held);

  // Moved to another owner, not destroyed: the old owner's tree lets go of it, each once.
  TComponent elsewhere(nullptr);
  elsewhere.InsertComponent(held);
  for (TWatcher* w : std::initializer_list<TWatcher*>{sibling, nephew, loud}) {
    EXPECT_EQ(w->Link(), nullptr);
    EXPECT_EQ(Heard(*w, held, opRemove), 1u);
  }
  // Outside that tree the reference stays, until the component goes.
  EXPECT_EQ(outsider->Link(), held);
  delete held;
  EXPECT_EQ(outsider->Link(), nullptr);
  EXPECT_EQ(Heard(*outsider, held, opRemove), 1u);
}

TEST(Component, FindComponentFollowsRenamesInsertsAndRemovalsAtAnyCount) {
  // Short lists are searched, long ones indexed: both answer alike.
  for (int count : {4, 40}) {
    SCOPED_TRACE(count);
    TComponent owner(nullptr);
    std::vector<TComponent*> list;
    for (int i = 0; i < count; ++i) {
      list.push_back(new TComponent(&owner));
      list.back()->SetName(QStringLiteral("C%1").arg(i));
    }
    EXPECT_EQ(owner.FindComponent(QStringLiteral("c3")), list[3]);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("C3x")), nullptr);
    list[1]->SetName(QStringLiteral("Renamed"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("C1")), nullptr);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("RENAMED")), list[1]);
    EXPECT_THROW(list[0]->SetName(QStringLiteral("renamed")), EComponentError);
    list[1]->SetName(QString());
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Renamed")), nullptr);
    list[0]->SetName(QStringLiteral("Renamed"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("renamed")), list[0]);

    delete list[2];
    EXPECT_EQ(owner.FindComponent(QStringLiteral("C2")), nullptr);
    auto* fresh = new TComponent(&owner);
    fresh->SetName(QStringLiteral("C2"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("c2")), fresh);

    // One that moves in keeps its name, and stays where it was when the name is taken; one that
    // moves out takes its name along.
    TComponent elsewhere(nullptr);
    auto* mover = new TComponent(&elsewhere);
    mover->SetName(QStringLiteral("Mover"));
    list[3]->SetName(QStringLiteral("Mover"));
    EXPECT_THROW(owner.InsertComponent(mover), EComponentError);
    EXPECT_EQ(mover->Owner(), &elsewhere);
    list[3]->SetName(QString());
    owner.InsertComponent(mover);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("MOVER")), mover);
    EXPECT_EQ(elsewhere.FindComponent(QStringLiteral("Mover")), nullptr);
    elsewhere.InsertComponent(mover);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Mover")), nullptr);
  }
}

TEST(Component, OfOwnedComponentsSharingANameTheFirstIsFound) {
  for (int count : {3, 40}) {
    SCOPED_TRACE(count);
    TLaxOwner owner;
    std::vector<TComponent*> list;
    for (int i = 0; i < count; ++i) {
      list.push_back(new TComponent(&owner));
      list.back()->SetName(QStringLiteral("C%1").arg(i));
    }
    TComponent* first = list[0];
    TComponent* second = list[1];
    TComponent* last = list.back();
    second->SetName(QStringLiteral("Dup"));
    last->SetName(QStringLiteral("dup"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("DUP")), second);
    // A rename ahead of it in the list takes the name first.
    first->SetName(QStringLiteral("Dup"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("dup")), first);
    delete first;
    EXPECT_EQ(owner.FindComponent(QStringLiteral("dup")), second);
    second->SetName(QStringLiteral("Other"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("dup")), last);
    delete last;
    EXPECT_EQ(owner.FindComponent(QStringLiteral("dup")), nullptr);
  }
}

// Components that need not hear their siblings cost their owner a fixed amount of work each,
// however many there are: adding, naming and destroying eight times as many costs eight times
// the work (a cost growing with their number would show as sixty-four).
TEST(Component, AnOwnersWorkGrowsInProportionToItsQuietComponents) {
  const auto work = [](int count) {
    TComponentWork& w = ComponentWork();
    const auto before = w.notifications.load() + w.nameComparisons.load();
    {
      TComponent owner(nullptr);
      new TWatcher(&owner);  // listening siblings hear each one come and go
      new TWatcher(&owner);
      for (int i = 0; i < count; ++i) {
        auto* c = new TComponent(&owner, TComponent::TIgnoreSiblings{});
        c->SetName(QStringLiteral("Object%1").arg(i));
        EXPECT_EQ(owner.FindComponent(c->Name()), c);
      }
      for (int i = count - 1; i >= count / 2; --i) delete owner.Components(i + 2);
    }
    return double(w.notifications.load() + w.nameComparisons.load() - before);
  };
  const double small = work(1000), large = work(8000);
  EXPECT_GT(small, 0);
  EXPECT_LT(large / small, 9.0);
}

TEST(Component, DesigningStateReachesOwnedComponents) {
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  owner.SetDesigning(true);
  EXPECT_TRUE(child->IsDesigning());
  auto* later = new TComponent(&owner);
  EXPECT_TRUE(later->IsDesigning());
  owner.SetDesigning(false);
  EXPECT_FALSE(child->IsDesigning());
}

TEST(ClassRegistry, RegistersFindsCreatesAndUnregisters) {
  EXPECT_EQ(GetClass(QStringLiteral("TWatcher")), nullptr);
  EXPECT_THROW(FindClass(QStringLiteral("TWatcher")), EClassNotFound);
  RegisterClass(TWatcher::StaticClass());
  const TClass& cls = FindClass(QStringLiteral("twatcher"));
  EXPECT_EQ(&cls, &TWatcher::StaticClass());
  EXPECT_TRUE(cls.InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(cls.InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(TComponent::StaticClass().InheritsFrom(cls));

  TComponent owner(nullptr);
  TComponent* made = cls.CreateComponent(&owner);
  EXPECT_EQ(made->ClassName(), QStringLiteral("TWatcher"));
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_NE(dynamic_cast<TWatcher*>(made), nullptr);

  UnRegisterClass(cls);
  EXPECT_EQ(GetClass(QStringLiteral("TWatcher")), nullptr);
  // Abstract or non-component classes are not made by the component factory.
  EXPECT_THROW(TCollection::StaticClass().CreateComponent(nullptr), EInvalidOperation);
}

TEST(Persistent, AssignBetweenUnrelatedClassesNamesBothClasses) {
  TComponent c(nullptr);
  TPersistent p;
  try {
    c.Assign(&p);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TPersistent to a TComponent"));
  }
  try {
    p.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a nil to a TPersistent"));
  }
}

TEST(Collection, AddInsertDeleteMoveAndAssign) {
  TCountingCollection a;
  for (int i = 0; i < 3; ++i) a.Add()->value = i;
  a.Insert(0)->value = 9;
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(a[0]->value, 9);
  EXPECT_EQ(a[3]->value, 2);
  a[0]->SetIndex(2);
  EXPECT_EQ(a[2]->value, 9);
  EXPECT_EQ(a[2]->Index(), 2);
  a.Delete(1);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_THROW(a.Items(3), EListError);
  const int id = a[0]->ID();
  EXPECT_EQ(a.FindItemID(id), a[0]);

  TCountingCollection b;
  b.Add();
  b.updates = 0;
  b.Assign(&a);
  ASSERT_EQ(b.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i]->value, a[i]->value);
  EXPECT_EQ(b.updates, 1);  // one notification for the whole copy

  delete b[0];  // an item freed directly leaves its collection
  EXPECT_EQ(b.Count(), 2);
}

TEST(Collection, BeginUpdateDefersChangeNotification) {
  TCountingCollection c;
  c.BeginUpdate();
  c.BeginUpdate();
  c.Add();
  c.Add();
  c.EndUpdate();
  EXPECT_EQ(c.updates, 0);
  c.EndUpdate();
  EXPECT_EQ(c.updates, 1);
}

}  // namespace
}  // namespace lxr
