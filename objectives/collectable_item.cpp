/*
 * Turns a vehicle's entry into one count on the handler, with IsCollected as the guard that
 * enabling the object clears.
 */
#include "objectives/collectable_item.h"

#include "objectives/collectable_handler.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"

namespace police {

namespace {

// Searching upwards lets a collider on a part below the vehicle count as the vehicle.
bool IsVehicleCollider(const Collider& collider) {
  return collider.Object().ComponentInAncestors<Vehicle>() != nullptr;
}

}  // namespace

void CollectableItem::OnEnabling() { IsCollected = false; }

void CollectableItem::OnVolumeEntered(Collider& other) {
  if (IsCollected || !IsVehicleCollider(other)) return;
  // Set before the handler is called, so a further collider of the same vehicle adds nothing.
  IsCollected = true;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayIncreaseCashSoundEffect();
  if (CollectableHandler* handler = collectableHandler.Get()) handler->CheckpointCollected();
  Object().Deactivate();
}

void CollectableItem::ReportWiring(Wiring& wiring) const {
  wiring.Required("collectableHandler", collectableHandler);
}

}  // namespace police
