/*
 * Holds a component pointer that clears itself: Set moves the free-notification link from the old
 * target to the new, and Notification nulls the pointer on removal.
 */
#include "designer/widgets/component_guard.h"

namespace lxr {

TComponentRef::TComponentRef(TComponent* Target) : TComponent(nullptr) {
  Set(Target);
}

// The component's list of listeners forgets this one in ~TComponent.
TComponentRef::~TComponentRef() = default;

void TComponentRef::Set(TComponent* Target) {
  if (Target == FTarget) return;
  if (FTarget) RemoveFreeNotification(FTarget);
  FTarget = Target;
  if (FTarget) FreeNotification(FTarget);
}

TComponent* TComponentRef::Get() const {
  // Also null once the target has begun destroying, even while FTarget is still set.
  return FTarget && !FTarget->IsDestroying() ? FTarget : nullptr;
}

void TComponentRef::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTarget) FTarget = nullptr;
}

}  // namespace lxr
