#pragma once
// What a scene object is, for the views that draw it: recognised by what the scene says it is
// (a component, a tag, a prop's name), never by a list of its own. The top-down map and the 3D
// view share it, so both always agree on what stands where.
#include "platform/scene_object.h"

namespace police {

enum class ObjectKind {
  None,
  Zone,
  Pen,
  Checkpoint,
  Building,
  Solid,
  Tree,
  Bench,
  LampPost,
  PickUp,
  Box,
  Stone,
  Animal,
  Vehicle,
  Officer,
};
inline constexpr int kObjectKinds = static_cast<int>(ObjectKind::Officer) + 1;

ObjectKind KindOf(const SceneObject& object);

}  // namespace police
