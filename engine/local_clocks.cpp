/*
 * Reads the system clock as local wall-clock ticks counted from 0001-01-01.
 */
#include "engine/local_clocks.h"

#include <chrono>
#include <ctime>

namespace police {

Ticks SystemLocalClock::Now() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto sub = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
  // tm_gmtoff shifts UTC to local wall-clock time.
  const std::int64_t localSeconds = static_cast<std::int64_t>(t) + local.tm_gmtoff;
  // `sub` is in microseconds, at 10 ticks each: a quarter of a second adds 250,000 * 10 =
  // 2,500,000 ticks.
  return kUnixEpochTicks + localSeconds * timespan::kTicksPerSecond + sub * 10;
}

}  // namespace police
