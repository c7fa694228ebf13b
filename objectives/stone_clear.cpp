#include "objectives/stone_clear.h"

#include "platform/physics.h"
#include "platform/scene_object.h"

namespace police {

const OperationTable& StoneClear::Operations() const {
  static const OperationTable table{{Bind<&StoneClear::ResetStonePosition>(kResetStonePosition)},
                                    &Behaviour::Operations()};
  return table;
}

void StoneClear::ResetStonePosition() {
  SceneObject& stone = Object();
  stone.LocalPosition(initialPosition);
  IsStoneCleared = false;
  // A stone put back keeps no speed from its last push, and is not swept over the way back.
  if (RigidBody* body = stone.Component<RigidBody>()) {
    body->Velocity(Vector3::Zero());
    body->Teleport(stone.Position());
  }
}

}  // namespace police
