#pragma once
// The device clock of plays. With the fixed clock a fresh data directory starts at a fixed
// date, so plays repeat, and a continued save starts 24 hours after the previous play ended,
// so a continued save never looks like a clock set back. Each session of a play starts 24
// hours after the previous one ended, as a player coming back the next day would see, and runs
// on with the game's real time. The system clock reads the machine's clock, moved on by the
// same days. The latest moment a play reached is the program's own state, kept beside the store
// in DATA_DIR/prefs/play-clock, never among the game's keys; it is written as each session
// starts and ends, so a play killed mid-session still moves the next one on.
#include <functional>
#include <string>

#include "platform/clock.h"

namespace police {

class DeviceClock : public LocalClock {
 public:
  // A fixed local date for the first play on a fresh data directory.
  static const Ticks kFreshStart;
  static constexpr Ticks kNextDay = timespan::kTicksPerDay;

  // Reads the stored end of the previous play; a missing file is a fresh directory, an
  // unreadable one is said in `warning` and treated as fresh. `keep`: write the moments back
  // (not for a play that keeps no save).
  DeviceClock(const std::string& dataDirectory, bool systemClock, bool keep, std::string& warning);

  Ticks Now() const override;

  // The next session: a day after the previous one ended (the first: after the stored play),
  // running on with `realSeconds` (the world's real time since its start).
  void StartSession(std::function<double()> realSeconds);
  // Freezes the clock where the session ended.
  void EndSession();
  // Why a moment could not be kept; empty when every one was.
  const std::string& StoreError() const { return store_error_; }

  static std::string Path(const std::string& dataDirectory);

 private:
  Ticks Base() const;
  // Keeps `moment` as the latest one reached, if it is later.
  void Reached(Ticks moment);

  std::string path_;
  bool system_;
  bool keep_;
  std::string store_error_;
  Ticks session_start_ = 0;  // fixed clock: the session's start
  Ticks days_moved_ = 0;     // system clock: the days the play moved on
  Ticks last_end_ = 0;       // the end of the previous session (or play)
  bool have_end_ = false;
  int sessions_ = 0;
  std::function<double()> real_seconds_;
};

}  // namespace police
