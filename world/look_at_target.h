#pragma once
// Turns its object to face `target` every frame; without a target it holds still.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class LookAtTarget : public Behaviour {
 public:
  Handle<SceneObject> target;

  void SetTarget(SceneObject* t) { target = t; }

  void OnEveryFrame() override;
};

}  // namespace police
