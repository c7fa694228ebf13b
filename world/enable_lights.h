#pragma once
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/ui_light.h"

namespace police {

// Flashes the light on its own object: on one frame, off the next.
class EnableLights : public Behaviour {
 public:
  Handle<Light> myLight;

  void OnFirstFrame() override;
  void OnEveryFrame() override;
};

}  // namespace police
