/*
 * Builds the table that ties a reward index to the class name, instance lookup and operation that
 * pay it; each lookup reads Instance only when called, so the table itself keeps no pointer to an
 * object of a scene.
 */
#include "ads/reward_receiver.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "gameplay/gameplay_manager.h"

namespace police {

RewardReceivers GameRewardReceivers() {
  RewardReceivers receivers{};
  receivers[GameplayManager::kDoubleFuelReward] = {
      "GameplayManager", []() -> Behaviour* { return GameplayManager::Instance.Get(); },
      GameplayManager::kGiveRewardFuel};
  receivers[VehicleLockHander::kRewardIndex] = {
      "VehicleLockHander", []() -> Behaviour* { return VehicleLockHander::Instance.Get(); },
      VehicleLockHander::kEnableGiveRewardedVideoReward};
  receivers[MainmenuManager::kRewardIndex] = {
      "MainmenuManager", []() -> Behaviour* { return MainmenuManager::Instance.Get(); },
      MainmenuManager::kGiveRewardOnWatchAd};
  return receivers;
}

}  // namespace police
