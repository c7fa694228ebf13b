/*
 * Serves the days from one static constant table, so the returned span stays valid for the whole
 * run and a caller may keep it without copying.
 */
#include "content/reward_calendar.h"

namespace police {

std::span<const RewardDay> RewardCalendar() {
  static constexpr RewardDay kDays[] = {
      {"Day 1", "chest_wood", 100, "chest_coins"},    {"Day 2", "chest_wood", 200, "chest_coins"},
      {"Day 3", "chest_iron", 300, "chest_coins"},    {"Day 4", "chest_iron", 400, "chest_coins"},
      {"Day 5", "chest_silver", 500, "chest_coins"},  {"Day 6", "chest_silver", 600, "chest_coins"},
      {"Day 7", "chest_gold", 1000, "chest_jackpot"},
  };
  return kDays;
}

}  // namespace police
