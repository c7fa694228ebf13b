/*
 * Turns the profile's vehicle choice into the scene vehicle the player drives. OnFirstFrame checks
 * the choice against the Vehicles list and the locks, publishes the result in CurrentPlayer for
 * other classes, and activates it.
 */
#include "gameplay/vehicle_gameplay_handler.h"

#include <string>

#include "frontend/vehicle_lock_hander.h"
#include "platform/navigation_overlay.h"
#include "platform/world.h"
#include "profile/user_profile_manager.h"

namespace police {

void VehicleGameplayHandler::OnCreation() { Instance = this; }

// Any number outside the list becomes 0: with 5 vehicles, 4 stays 4 but 5 and -1 give 0. The list
// must not be empty, which OnFirstFrame checks first.
int VehicleGameplayHandler::VehicleIndex(int selected) const {
  return selected >= 0 && selected < static_cast<int>(Vehicles.size()) ? selected : 0;
}

bool VehicleGameplayHandler::IsLocked(int index) const {
  // An index outside the list counts as not locked, which also keeps the lookup below in range.
  if (index < 0 || index >= static_cast<int>(Vehicles.size())) return false;
  return !VehicleLockHander::IsUnlocked(GetWorld().Prefs(), index,
                                        Vehicles[static_cast<std::size_t>(index)].LockStatus);
}

void VehicleGameplayHandler::OnFirstFrame() {
  if (Vehicles.empty()) return;
  // Without a profile (a scene started on its own) the stored default applies.
  const int selected =
      UserProfileManager::Instance ? UserProfileManager::Instance->VehicleSelected() : 0;
  int index = VehicleIndex(selected);
  // A changed index means the choice was out of range; the lock is checked only for a choice that
  // names a real vehicle.
  if (index != selected) {
    GetWorld().GetLog().Info("VehicleSelected " + std::to_string(selected) +
                             " is not a vehicle of the scene; vehicle 0 is used");
  } else if (IsLocked(index)) {
    GetWorld().GetLog().Info("VehicleSelected " + std::to_string(selected) +
                             " is still locked; vehicle 0 is used");
    index = 0;
  }

  CurrentPlayer = Vehicles[static_cast<std::size_t>(index)].VehicleModel;
  SceneObject* vehicle = CurrentPlayer.Get();
  if (vehicle == nullptr) return;
  // The overlay is optional and gets the vehicle before it is activated.
  if (auto* overlay = GetWorld().FindSingle<NavigationOverlay>()) overlay->Player(vehicle);
  vehicle->Activate();
}

}  // namespace police
