#pragma once
// Who is paid for a watched rewarded video: the current single instance of the receiver's class
// (empty once that scene is gone) and the named operation that pays.
#include <array>
#include <string_view>

namespace police {

class Behaviour;

struct RewardReceiver {
  std::string_view className;
  Behaviour* (*instance)() = nullptr;
  std::string_view operation;
  // Whether the instance asked for a reward and so acts on it; a receiver that did not ask
  // ignores the call. Empty: it always acts.
  bool (*waiting)(const Behaviour&) = nullptr;
};

// Indexed by `rewardIndex`; entry 0 is nobody.
using RewardReceivers = std::array<RewardReceiver, 4>;

// 1: the gameplay refuel, 2: the garage's video unlock, 3: the menu's free cash.
RewardReceivers GameRewardReceivers();

}  // namespace police
