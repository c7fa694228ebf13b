#pragma once
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

// One object under distance control. The handle reads empty once the object is destroyed.
struct ActivatorItem {
  Handle<SceneObject> item;
};

}  // namespace police
