/*
 * Finds the ItemActivator on the first frame, then a task waits and appends this object to its
 * addList.
 */
#include "world/disable_if_far_away.h"

#include "platform/world.h"

namespace police {

void DisableIfFarAway::OnFirstFrame() {
  if (ItemActivator* activator = GetWorld().FindSingle<ItemActivator>()) {
    itemActivatorObject = activator->Object();
    activationScript = itemActivatorObject->Component<ItemActivator>();
  }
  started_ = true;
  StartTask(AddToList());
}

void DisableIfFarAway::OnEnabling() {
  // Deactivated during its wait, it would otherwise escape distance control for good.
  if (started_ && !registered_ && RunningTaskCount() == 0) StartTask(AddToList());
}

Task DisableIfFarAway::AddToList() {
  // ItemActivator clears addList on its own first frame, so an entry pushed before that would be
  // lost.
  co_await GameSeconds(kRegistrationDelay);
  // Set even without an activator, so later enablings do not try again.
  registered_ = true;
  if (ItemActivator* activator = activationScript.Get())
    activator->addList.push_back(ActivatorItem{Handle<SceneObject>(Object())});
}

}  // namespace police
