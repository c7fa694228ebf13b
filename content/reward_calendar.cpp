/*
 * Looks up the reward days afresh on each call, caching nothing.
 */
#include "content/reward_calendar.h"

#include "content/catalogue.h"

namespace police {

std::span<const RewardDay> RewardCalendar() { return CatalogueInUse().reward_days; }

}  // namespace police
