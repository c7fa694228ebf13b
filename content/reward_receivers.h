#pragma once
// Who each reward pays: the gameplay controller's double fuel, the garage's video unlock and
// the menu's free cash. The ad manager is given this table where the start-up scene builds it.
#include "ads/reward_receiver.h"

namespace police {

RewardReceivers GameRewardReceivers();

}  // namespace police
