#include "ads/reward_receiver.h"
#include "gameplay/gameplay_manager.h"

namespace police {

RewardReceivers GameRewardReceivers() {
  return {{
      {},
      {"GameplayManager", []() -> Behaviour* { return GameplayManager::Instance.Get(); },
       GameplayManager::kGiveRewardFuel},
      // The garage and the menu join here once they are built; until then their rewards find
      // no receiver and are dropped with a log line.
      {"VehicleLockHander", []() -> Behaviour* { return nullptr; }, "EnableGiveRewardedVideoReward"},
      {"MainmenuManager", []() -> Behaviour* { return nullptr; }, "GiveRewardOnWatchAd"},
  }};
}

}  // namespace police
