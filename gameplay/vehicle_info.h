#pragma once
// One garage vehicle as the gameplay scene knows it.
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

struct VehicleInfo {
  Handle<SceneObject> VehicleModel;
  // Starts locked in the garage (the catalogue's lock state); such a vehicle is driven only
  // once the garage has unlocked it.
  bool LockStatus = false;
};

}  // namespace police
