/*
 * Joins the world's physics on enabling and leaves it on disabling; without a physics system both
 * do nothing.
 */
#include "platform/physics.h"
#include "platform/world.h"

namespace police {

void KinematicMover::OnEnabling() {
  if (Physics* physics = GetWorld().FindSystem<Physics>()) physics->Join(*this);
}

void KinematicMover::OnDisabling() {
  if (!registered_) return;
  if (Physics* physics = GetWorld().FindSystem<Physics>()) physics->Leave(*this);
}

}  // namespace police
