#pragma once
// One garage vehicle as the gameplay scene knows it.
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

struct VehicleInfo {
  Handle<SceneObject> VehicleModel;
};

}  // namespace police
