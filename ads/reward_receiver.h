#pragma once
// What a watched rewarded video pays for, and who is paid: the current single instance of the
// receiver's class (empty once that scene is gone) and the named operation that pays. The
// scenes' builders wire the receivers (content/reward_receivers.h).
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace police {

class Behaviour;

// The values of `rewardIndex`; 0 asks for nothing. A new reward goes before `Count`.
enum class Reward {
  Fuel = 1,    // the gameplay scene's double fuel
  Garage = 2,  // a video towards a garage vehicle
  Menu = 3,    // the main menu's free cash
  Count
};

constexpr int RewardIndex(Reward reward) { return static_cast<int>(reward); }

inline constexpr std::size_t kRewardCount = static_cast<std::size_t>(Reward::Count) - 1;

// The word a report uses for each reward, in index order.
inline constexpr std::string_view kRewardNames[] = {"fuel", "garage", "menu"};
static_assert(std::size(kRewardNames) == kRewardCount, "every reward has its word");

constexpr std::string_view RewardName(Reward reward) {
  return kRewardNames[static_cast<std::size_t>(RewardIndex(reward) - 1)];
}

// Every reward, in index order.
constexpr std::array<Reward, kRewardCount> AllRewards() {
  std::array<Reward, kRewardCount> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<Reward>(i + 1);
  return all;
}

struct RewardReceiver {
  std::string_view className;
  Behaviour* (*instance)() = nullptr;
  std::string_view operation;
  // Whether the instance asked for a reward and so acts on it; a receiver that did not ask
  // ignores the call. Empty: it always acts.
  bool (*waiting)(const Behaviour&) = nullptr;
};

// Indexed by `rewardIndex`; entry 0 is nobody.
using RewardReceivers = std::array<RewardReceiver, kRewardCount + 1>;

}  // namespace police
