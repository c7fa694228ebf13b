/*
 * Builds, at compile time, the table that says for each reward which controller gets it, how to
 * find its live instance, which operation to call and which flag to read back. GameRewardReceivers
 * hands out a copy, and a static_assert stops the build if a reward is left unwired.
 */
#include "content/reward_receivers.h"

#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "gameplay/gameplay_manager.h"

namespace police {

namespace {

constexpr RewardReceivers Wired() {
  RewardReceivers receivers{};
  // The cast in the last lambda is unchecked, so it may only be given the object that the same
  // entry's instance function returned.
  receivers[RewardIndex(Reward::Fuel)] = {
      "GameplayManager", []() -> Behaviour* { return GameplayManager::Instance.Get(); },
      GameplayManager::kGiveRewardFuel,
      [](const Behaviour& b) { return static_cast<const GameplayManager&>(b).isfuel2x; }};
  receivers[RewardIndex(Reward::Garage)] = {
      "VehicleLockHander", []() -> Behaviour* { return VehicleLockHander::Instance.Get(); },
      VehicleLockHander::kEnableGiveRewardedVideoReward,
      [](const Behaviour& b) {
        return static_cast<const VehicleLockHander&>(b).IsWatchAdToUnlock;
      }};
  receivers[RewardIndex(Reward::Menu)] = {
      "MainmenuManager", []() -> Behaviour* { return MainmenuManager::Instance.Get(); },
      MainmenuManager::kGiveRewardOnWatchAd,
      [](const Behaviour& b) { return static_cast<const MainmenuManager&>(b).giveReward; }};
  return receivers;
}

constexpr RewardReceivers kReceivers = Wired();

// An entry forgotten in Wired keeps its null instance and fails here. Index 0 is tested the other
// way round: it has to stay empty.
constexpr bool EveryRewardPaysSomeone() {
  for (std::size_t i = 1; i < kReceivers.size(); ++i)
    if (kReceivers[i].instance == nullptr || kReceivers[i].operation.empty() ||
        kReceivers[i].className.empty())
      return false;
  return kReceivers[0].instance == nullptr;
}
static_assert(EveryRewardPaysSomeone(), "each reward has its receiver; index 0 pays nobody");

}  // namespace

RewardReceivers GameRewardReceivers() { return kReceivers; }

}  // namespace police
