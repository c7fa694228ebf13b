#pragma once
// A large city starts with every block awake: a block must be active on its first frame to
// register with the item activator. Left alone, the activator's first walk, one block a frame,
// would put the far ones to sleep only after a minute, and until then the whole city runs. Once
// every block has registered, this switches off at once each block the activator would switch
// off on its walk; the walk then keeps them as it finds them.
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "world/item_activator.h"

namespace police {

class FarBlocksAsleep : public Behaviour {
 public:
  Handle<ItemActivator> activator;
  std::vector<Handle<SceneObject>> blocks;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("activator", activator); }

  void OnFirstFrame() override;

 private:
  Task SleepFarBlocks();
};

}  // namespace police
