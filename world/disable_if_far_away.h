#pragma once
// Puts its object under the scene's ItemActivator, once, 0.1 game seconds after its first frame.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "world/item_activator.h"

namespace police {

class DisableIfFarAway : public Behaviour {
 public:
  // Game seconds from the first frame to the registration.
  static constexpr double kRegistrationDelay = 0.1;

  Handle<SceneObject> itemActivatorObject;
  Handle<ItemActivator> activationScript;

  void OnEnabling() override;
  void OnFirstFrame() override;

 private:
  Task AddToList();

  bool started_ = false;
  bool registered_ = false;
};

}  // namespace police
