#include "gameplay/invoker.h"

#include <algorithm>

#include "platform/game_time.h"
#include "platform/world.h"

namespace police {

void Invoker::OnCreation() { Instance = this; }

Invoker& Invoker::GetInstance(World& world) {
  if (Invoker* live = Instance.Get()) return *live;
  Invoker& created = world.CreateObject(kObjectName).Add<Invoker>();
  // Claimed at once: inside a scene build the creation hook waits for the batch to close.
  Instance = created;
  return created;
}

void Invoker::InvokeDelayed(Invokable func, float delaySeconds, World& world) {
  Invoker& invoker = GetInstance(world);
  // Real time reads 0 on the very first frame, so this also covers calls made then.
  const double at = world.Time().RealNow() + static_cast<double>(delaySeconds);
  invoker.invokeListPendingAddition.push_back({std::move(func), at, invoker.next_serial_++});
}

void Invoker::OnEveryFrame() {
  for (InvokableItem& item : invokeListPendingAddition) invokeList.push_back(std::move(item));
  invokeListPendingAddition.clear();

  const double now = GetWorld().Time().RealNow();
  const Handle<Invoker> self(this);
  // Callbacks add only to the pending list, so invokeList keeps still during the walk.
  for (std::size_t i = 0; i < invokeList.size(); ++i) {
    if (invokeList[i].executeAtTime > now + kClockTolerance) continue;
    InvokableItem item = invokeList[i];
    if (item.func) item.func();
    if (!self) return;  // a callback ended the scene's invoker
    invokeListExecuted.push_back(std::move(item));
  }

  for (const InvokableItem& done : invokeListExecuted) {
    auto it = std::find_if(invokeList.begin(), invokeList.end(),
                           [&done](const InvokableItem& i) { return i.serial == done.serial; });
    if (it != invokeList.end()) invokeList.erase(it);
  }
  invokeListExecuted.clear();
}

}  // namespace police
