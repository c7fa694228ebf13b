/*
 * Reads the target's position afresh each frame, so a moving target is followed.
 */
#include "world/look_at_target.h"

namespace police {

void LookAtTarget::OnEveryFrame() {
  if (const SceneObject* t = target.Get()) Object().TurnToFace(t->Position());
}

}  // namespace police
