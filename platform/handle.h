#pragma once
// References that can outlive their target. Every scene object and behaviour owns a lifeline;
// a handle shares it, and the engine cuts it when the target is destroyed, so a handle to a
// destroyed target reads as empty instead of dangling.
#include <cassert>
#include <concepts>
#include <cstddef>
#include <memory>

namespace police {

class EngineObject;

struct Lifeline {
  EngineObject* target = nullptr;
};

class EngineObject {
 public:
  EngineObject() : lifeline_(std::make_shared<Lifeline>(Lifeline{this})) {}
  // A copy is a new object with a lifeline of its own.
  EngineObject(const EngineObject&) : EngineObject() {}
  EngineObject& operator=(const EngineObject&) { return *this; }
  virtual ~EngineObject() { lifeline_->target = nullptr; }

  // False once the object is destroyed (its memory may still be waiting for the frame's end).
  bool IsAlive() const { return lifeline_->target != nullptr; }
  const std::shared_ptr<Lifeline>& LifelineOf() const { return lifeline_; }

 protected:
  void CutLifeline() { lifeline_->target = nullptr; }

 private:
  std::shared_ptr<Lifeline> lifeline_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : life_(target ? target->LifelineOf() : nullptr) {}
  Handle(T& target) : life_(target.LifelineOf()) {}
  template <class U>
  requires std::derived_from<U, T> Handle(const Handle<U>& other) : life_(other.LifelineOf()) {}

  T* Get() const {
    if (!life_ || life_->target == nullptr) return nullptr;
    return static_cast<T*>(life_->target);
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* t = Get();
    assert(t != nullptr && "empty handle dereferenced");
    return t;
  }
  T& operator*() const { return *operator->(); }

  void Reset() { life_.reset(); }
  // Two handles are equal when they name the same target, or are both empty.
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

  const std::shared_ptr<Lifeline>& LifelineOf() const { return life_; }

 private:
  std::shared_ptr<Lifeline> life_;
};

}  // namespace police
