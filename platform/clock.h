/*
 * Converts tick spans to and from fractional hours, days and seconds, and puts the current time
 * behind an interface.
 */
#pragma once
// The local date and time as 100-nanosecond ticks since 0001-01-01 00:00 (local time).
#include <cstdint>

namespace police {

using Ticks = std::int64_t;

namespace timespan {
inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerHour = 3600 * kTicksPerSecond;
inline constexpr Ticks kTicksPerDay = 24 * kTicksPerHour;
// Casting before dividing keeps the fraction: 54'000'000'000 ticks give 1.5 hours, not 1.
inline constexpr double TotalHours(Ticks span) { return static_cast<double>(span) / kTicksPerHour; }
inline constexpr double TotalDays(Ticks span) { return static_cast<double>(span) / kTicksPerDay; }
inline constexpr double TotalSeconds(Ticks span) {
  return static_cast<double>(span) / kTicksPerSecond;
}
// The cast drops any part of a tick, rounding towards zero; the product must be finite and fit in
// 64 bits.
inline constexpr Ticks FromHours(double hours) { return static_cast<Ticks>(hours * kTicksPerHour); }
inline constexpr Ticks FromDays(double days) { return static_cast<Ticks>(days * kTicksPerDay); }
inline constexpr Ticks FromSeconds(double seconds) {
  return static_cast<Ticks>(seconds * kTicksPerSecond);
}
}  // namespace timespan

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual Ticks Now() const = 0;
};

}  // namespace police
