#pragma once
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/ui_light.h"

namespace police {

// A police vehicle's flashing light and siren object, running while the scene's vehicle accepts
// player control. The vehicle is found through the scene's index by type, so the two lookups of
// every frame cost the same in any size of scene.
class EnableLightsGP : public Behaviour {
 public:
  Handle<Light> myLight;
  Handle<SceneObject> policesirensound;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("policesirensound", policesirensound);
  }

  void OnFirstFrame() override;
  void OnEveryFrame() override;
};

}  // namespace police
