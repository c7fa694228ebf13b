#pragma once
// The daily reward calendar's days, in order, from the catalogue in use (content/catalogue.h).
#include <span>
#include <string_view>

namespace police {

struct RewardDay {
  std::string_view caption;
  std::string_view picture;
  int amount;
  std::string_view sound;
};

std::span<const RewardDay> RewardCalendar();

// The wait between two claims: a day, as a player expects of a daily reward.
inline constexpr float kRewardWaitMs = 24.0f * 60 * 60 * 1000;

}  // namespace police
