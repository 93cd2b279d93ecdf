#pragma once

// A reference to a component that becomes null when the component is freed (or starts being
// freed), for windows that show model objects they do not own.

#include "platform/core/component.h"

namespace lxr {

class TComponentRef : private TComponent {
 public:
  explicit TComponentRef(TComponent* Target = nullptr);
  ~TComponentRef() override;
  TComponentRef(const TComponentRef&) = delete;
  TComponentRef& operator=(const TComponentRef&) = delete;

  void Set(TComponent* Target);
  // Null once the component is being freed.
  TComponent* Get() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* FTarget = nullptr;
};

template <class T>
class TComponentGuard {
 public:
  explicit TComponentGuard(T* Target = nullptr) : FRef(Target) {}
  void Set(T* Target) { FRef.Set(Target); }
  T* Get() const { return static_cast<T*>(FRef.Get()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  TComponentRef FRef;
};

}  // namespace lxr
