#pragma once
// The showcase camera: orbits a vehicle about the world's up axis. Idle, it settles into a slow
// spin; a one-finger horizontal drag spins it either way, and lifting the finger eases it back.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class RotationScript : public Behaviour {
 public:
  // The idle spin is cameraRotateSpeed x kIdleDrag degrees per frame; a drag is limited to
  // kMaxDrag pixels per frame either way.
  static constexpr float kIdleDrag = 0.02f;
  static constexpr float kMaxDrag = 2.0f;

  float cameraRotateSpeed = 5;
  // Degrees.
  float FieldOfView = 35;
  Handle<SceneObject> vehicleRoot;
  // The spin, degrees per frame.
  float x = 0;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("vehicleRoot", vehicleRoot); }

  void OnEveryFrame() override;
};

}  // namespace police
