#pragma once
// Local date and time sources: the system's clock, and a settable one for tests and for a
// deterministic program run (it follows the game's real time from a fixed start).
#include <functional>

#include "platform/clock.h"

namespace police {

// Ticks of 1970-01-01 00:00 counted from 0001-01-01.
inline constexpr Ticks kUnixEpochTicks = 621355968000000000LL;

class SystemLocalClock : public LocalClock {
 public:
  Ticks Now() const override;
};

class ManualClock : public LocalClock {
 public:
  explicit ManualClock(Ticks start = kUnixEpochTicks) : now_(start) {}
  Ticks Now() const override { return now_ + (follow_ ? timespan::FromSeconds(follow_()) : 0); }
  void Set(Ticks now) { now_ = now; }
  void Advance(Ticks span) { now_ += span; }
  // Adds the seconds this returns (for example the world's real clock) to the set time.
  void Follow(std::function<double()> seconds) { follow_ = std::move(seconds); }

 private:
  Ticks now_;
  std::function<double()> follow_;
};

}  // namespace police
