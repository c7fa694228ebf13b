#include "content/far_blocks_asleep.h"

#include "platform/math.h"
#include "world/disable_if_far_away.h"

namespace police {

void FarBlocksAsleep::OnFirstFrame() { StartTask(SleepFarBlocks()); }

Task FarBlocksAsleep::SleepFarBlocks() {
  // The blocks' registrations fall due at the same moment; one walk step later they are in.
  co_await GameSeconds(DisableIfFarAway::kRegistrationDelay + ItemActivator::kStepWait);
  const ItemActivator* a = activator.Get();
  const SceneObject* centre = a ? a->player.Get() : nullptr;
  if (centre == nullptr) co_return;
  const auto radius = static_cast<float>(a->distanceFromPlayer);
  for (const Handle<SceneObject>& block : blocks)
    if (SceneObject* o = block.Get(); o && Distance(centre->Position(), o->Position()) > radius)
      o->Deactivate();
}

}  // namespace police
