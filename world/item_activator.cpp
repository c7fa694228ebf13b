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

void ItemActivator::FetchAhead(std::size_t next) const {
  // With many thousands registered, the objects ahead are far out of the caches; asking for
  // their memory some steps early lets most of it arrive before it is read. Lifelines go
  // first, as finding an object reads its lifeline; a visit reads only the object's first bytes.
  const std::size_t count = activatorItems.size();
  if (const std::size_t i = next + 2 * kFetchAhead; i < count)
    __builtin_prefetch(activatorItems[i].item.LifelineOf().get());
  if (const std::size_t i = next + kFetchAhead; i < count) {
    if (const SceneObject* object = activatorItems[i].item.Get()) {
      // The object's first 64 bytes: two cache lines, as an object need not start on one.
      const char* bytes = reinterpret_cast<const char*>(object);
      __builtin_prefetch(bytes);
      __builtin_prefetch(bytes + kCacheLine - 1);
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
