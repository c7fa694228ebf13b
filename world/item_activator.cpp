#include "world/item_activator.h"

#include <cstddef>

#include "platform/math.h"

namespace police {

void ItemActivator::OnFirstFrame() {
  activatorItems.clear();
  addList.clear();
  started_ = true;
  AddToList();
}

void ItemActivator::OnEnabling() {
  // Deactivating the object ended the walk; without this the city would freeze for good. A
  // behaviour that was only disabled kept its walk, and a second one must never run beside it.
  if (started_ && RunningTaskCount() == 0) AddToList();
}

void ItemActivator::AddToList() {
  if (!addList.empty()) {
    activatorItems.reserve(activatorItems.size() + addList.size());
    for (const ActivatorItem& entry : addList)
      if (entry.item) activatorItems.push_back(entry);
    addList.clear();
  }
  StartTask(CheckActivation());
}

Task ItemActivator::CheckActivation() {
  std::erase_if(activatorItems, [](const ActivatorItem& entry) { return !entry.item; });
  for (std::size_t i = 0; i < activatorItems.size(); ++i) {
    SceneObject* target = activatorItems[i].item.Get();
    if (target == nullptr) continue;  // gone since the walk began: no wait for it
    Visit(*target);
    FetchAhead(i + 1);
    co_await GameSeconds(kStepWait);
  }
  co_await GameSeconds(kStepWait);
  co_await GameSeconds(kStepWait);
  AddToList();
}

namespace {
// A read the processor must carry out, unlike a prefetch hint, which processors may drop when
// the page is not in their address cache: the usual case for an object far ahead in a large
// city, where a hint proved to hide almost nothing. Nothing waits on the value, so the frame
// runs on while the line arrives.
void Touch(const void* address) {
  asm volatile("" ::"r"(*static_cast<const volatile char*>(address)));
}
}  // namespace

void ItemActivator::FetchAhead(std::size_t next) const {
  // With many thousands registered, the objects ahead are far out of the caches. Their memory
  // is read some steps early so that it has arrived when they are visited: lifelines first, as
  // finding an object reads its lifeline; then the object's first 64 bytes, all a visit reads
  // (two cache lines, as an object need not start on one).
  const std::size_t count = activatorItems.size();
  if (const std::size_t i = next + 2 * kFetchAhead; i < count)
    if (const Lifeline* life = activatorItems[i].item.LifelineOf().get()) Touch(life);
  if (const std::size_t i = next + kFetchAhead; i < count) {
    if (const SceneObject* object = activatorItems[i].item.Get()) {
      const char* bytes = reinterpret_cast<const char*>(object);
      Touch(bytes);
      Touch(bytes + kCacheLine - 1);
    }
  }
}

void ItemActivator::Visit(SceneObject& target) const {
  const SceneObject* centre = player.Get();
  if (centre == nullptr) return;
  const float distance = Distance(centre->Position(), target.Position());
  target.ActiveState(!(distance > static_cast<float>(distanceFromPlayer)));
}

}  // namespace police
