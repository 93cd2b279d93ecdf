#pragma once

#include <QString>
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
  // Owned component by name, without regard to ASCII case; null when none.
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
  virtual void Notification(TComponent* component, TOperation operation);
  virtual void ValidateRename(TComponent* component, const QString& curName,
                              const QString& newName);
  virtual void ChangeName(const QString& newName) { FName = newName; }
  void SetComponentState(TComponentStateFlag flag, bool on);
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  void InsertInternal(TComponent* component);
  void RemoveInternal(TComponent* component);
  void RemoveNotification(TComponent* component);

  TComponent* FOwner = nullptr;
  QString FName;
  int FTag = 0;
  TComponentState FState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;

  friend class TReader;
};

// True when `name` may name a component: a letter or underscore, then letters, digits and
// underscores (ASCII).
LXR_EXPORT bool IsValidIdent(const QString& name);

}  // namespace lxr
