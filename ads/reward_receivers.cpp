/*
 * Builds the table that leads from a reward index to the instance and operation that pay it,
 * looking the instance up at each call.
 */
#include "ads/reward_receiver.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "gameplay/gameplay_manager.h"

namespace police {

RewardReceivers GameRewardReceivers() {
  // Value-initialised, so entry 0 keeps null function pointers; test them before calling.
  RewardReceivers receivers{};
  receivers[GameplayManager::kDoubleFuelReward] = {
      "GameplayManager", []() -> Behaviour* { return GameplayManager::Instance.Get(); },
      GameplayManager::kGiveRewardFuel,
      [](const Behaviour& b) { return static_cast<const GameplayManager&>(b).isfuel2x; }};
  receivers[VehicleLockHander::kRewardIndex] = {
      "VehicleLockHander", []() -> Behaviour* { return VehicleLockHander::Instance.Get(); },
      VehicleLockHander::kEnableGiveRewardedVideoReward,
      [](const Behaviour& b) {
        // The downcast is unchecked: pass only the object that this entry's own instance function
        // returned.
        return static_cast<const VehicleLockHander&>(b).IsWatchAdToUnlock;
      }};
  receivers[MainmenuManager::kRewardIndex] = {
      "MainmenuManager", []() -> Behaviour* { return MainmenuManager::Instance.Get(); },
      MainmenuManager::kGiveRewardOnWatchAd,
      [](const Behaviour& b) { return static_cast<const MainmenuManager&>(b).giveReward; }};
  return receivers;
}

}  // namespace police
