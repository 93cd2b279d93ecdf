#pragma once

#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/typeinfo.h"

namespace lxr {

class TReader;

LXR_ENUM(TComponentStateFlag, csLoading, csReading, csWriting, csDestroying, csDesigning,
         csAncestor, csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance)
using TComponentState = TSet<TComponentStateFlag>;

LXR_ENUM(TOperation, opInsert, opRemove)

// A named object that may own other components and be streamed with them. An owner destroys
// what it owns; references between components are cleared through free notification.
class LXR_EXPORT TComponent : public TPersistent {
  LXR_OBJECT(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* owner);
  // Joins the owner already deaf to its siblings (see Notification): for classes made in great
  // numbers, so that adding one costs no round of the others.
  struct TIgnoreSiblings {};
  TComponent(TComponent* owner, TIgnoreSiblings);
  ~TComponent() override;

  static void DeclareProperties(TPropertyTable& table);

  TComponent* Owner() const { return FOwner; }
  const QString& Name() const { return FName; }
  // Raises EComponentError for a name that is no identifier or is taken by a sibling.
  void SetName(const QString& name);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int index) const;
  const std::vector<TComponent*>& ComponentList() const { return FComponents; }
  int ComponentIndex() const;
  // Owned component by name, without regard to case; null when none. Of two owned components
  // of one name (a subclass may allow it) the first in the list.
  TComponent* FindComponent(const QString& name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();

  TComponentState ComponentState() const { return FState; }
  bool IsDesigning() const { return FState.Contains(csDesigning); }
  bool IsLoading() const { return FState.Contains(csLoading); }
  bool IsDestroying() const { return FState.Contains(csDestroying); }
  // Sets or clears the designing state, for the owned components too unless told otherwise.
  void SetDesigning(bool value, bool setChildren = true);
  void Destroying();

  // Asks `component` to call Notification(component, opRemove) on this one when it goes.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);
  // Whether this component hears its siblings' insertions and removals (see Notification).
  bool ListensToSiblings() const { return FListening; }

  // Streaming hooks: the children written after this component's properties, who owns and
  // parents children read back, and the parent link itself.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  // Whether a child of this class may be read into this component.
  virtual bool CanReadChild(const TClass& cls) const;
  // Reads properties and children; called by the reader with csReading set.
  virtual void ReadState(TReader& reader);
  // Called once a stream has been read completely, references resolved.
  virtual void Loaded();

  QString GetNamePath() const override;

 protected:
  // Told that `component` was inserted into or removed from an owner. Who hears it:
  //  - the owner itself, always;
  //  - the owner's other components that listen to their siblings: every component does unless
  //    its class opted out (IgnoreSiblings, or the TIgnoreSiblings constructor), and a component
  //    that does not listen but owns listening ones still hears and passes the news on to them;
  //  - on a removal, also each component of the owner's tree holding a free notification link
  //    to the one removed, listening or not, so no reference to it outlives its leaving.
  // The library's bands and printable objects opt out: a subclass of such a class that
  // overrides Notification to hear its siblings calls ListenToSiblings in its constructor.
  // The base implementation drops the free notification link to a removed component and passes
  // the news on to this component's listening components.
  virtual void Notification(TComponent* component, TOperation operation);
  // Opting in or out of hearing the siblings' insertions and removals; cheap at any time.
  void ListenToSiblings();
  void IgnoreSiblings();
  virtual void ValidateRename(TComponent* component, const QString& curName,
                              const QString& newName);
  // Stores the name (and keeps the owner's name index right); overrides that keep the name call
  // this one.
  virtual void ChangeName(const QString& newName);
  void SetComponentState(TComponentStateFlag flag, bool on);
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  void InsertInternal(TComponent* component);
  void RemoveInternal(TComponent* component);
  void RemoveNotification(TComponent* component);
  // Whether the owner must pass its components' news on to this one: it listens, or it owns
  // components that do.
  bool WantsNews() const { return FListening || !FListeners.empty(); }
  // Puts this component into its owner's listeners or takes it out as WantsNews says, and so
  // on up the owners.
  void UpdateListed();
  // A removal told to the components of this owner's tree that hold a link to `component`
  // and have not heard of it from the broadcast.
  void NotifyLinked(TComponent* component);
  // The name index: owned components by case-folded name, built once the list is long and
  // kept up to date on insert, remove and rename, so searches only read it.
  static QString NameKey(const QString& name) { return name.toCaseFolded(); }
  // Builds the index of a long list that has none.
  void IndexNames();
  // `last`: the component is the last of the list (just inserted, or the index being built).
  void IndexName(TComponent* component, bool last);
  void UnindexName(TComponent* component, const QString& name);
  void DropNameIndex();

  TComponent* FOwner = nullptr;
  QString FName;
  int FTag = 0;
  TComponentState FState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  // The owned components that want the news of their siblings (WantsNews), so a broadcast
  // costs the listeners, not all the components.
  std::vector<TComponent*> FListeners;
  bool FListening = true;  // hears its siblings' insertions and removals
  bool FListed = false;    // in the owner's FListeners
  QHash<QString, TComponent*> FNameIndex;
  bool FNameIndexed = false;
  bool FNameClash = false;  // two indexed components share a name: the first counts

  friend class TReader;
};

// Counts of the work owners do for their components, for tests that make sure that work grows
// no faster than the number of components: the Notification calls broadcasts make, and the
// names compared one by one searching an owner's list.
struct TComponentWork {
  std::atomic<std::uint64_t> notifications{0};
  std::atomic<std::uint64_t> nameComparisons{0};
};
LXR_EXPORT TComponentWork& ComponentWork();

// True when `name` may name a component: a letter or underscore, then letters, digits and
// underscores (ASCII).
LXR_EXPORT bool IsValidIdent(const QString& name);

}  // namespace lxr
