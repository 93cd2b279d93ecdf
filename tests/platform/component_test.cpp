// Ownership, names, free notification, the class registry and collections.
#include "platform/core/component.h"

#include <gtest/gtest.h>

#include "platform/core/collection.h"
#include "platform/core/exceptions.h"

namespace lxr {
namespace {

// Records the notifications it hears and keeps one reference that free notification clears.
class TWatcher : public TComponent {
  LXR_OBJECT(TWatcher, TComponent)
 public:
  explicit TWatcher(TComponent* owner) : TComponent(owner) {}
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
