#pragma once
// Runs callbacks after a delay of real time, independent of the time scale. Calls added while
// the list runs wait in a pending list until the next frame, so a delay of 0 runs on the next
// frame. The invoker lives on an object of its own in the current scene: calls still waiting
// when the scene goes are dropped with it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"

namespace police {

class World;

using Invokable = std::function<void()>;

struct InvokableItem {
  Invokable func;
  // Seconds of real time since start-up.
  double executeAtTime = 0.0;
  // Tells equal-looking items apart when executed ones are removed.
  std::uint64_t serial = 0;
};

class Invoker : public Behaviour {
 public:
  // The live invoker, if any; GetInstance creates one on demand.
  static inline Handle<Invoker> Instance;
  static constexpr const char* kObjectName = "Invoker";

  std::vector<InvokableItem> invokeList;
  std::vector<InvokableItem> invokeListPendingAddition;
  std::vector<InvokableItem> invokeListExecuted;

  // The live invoker of this world's scene, created with an object of its own when none is.
  static Invoker& GetInstance(World& world);
  // Runs `func` once, on the first frame on which `delaySeconds` of real time have passed.
  static void InvokeDelayed(Invokable func, float delaySeconds, World& world);

  void OnCreation() override;
  void OnEveryFrame() override;

 private:
  std::uint64_t next_serial_ = 0;
};

}  // namespace police
