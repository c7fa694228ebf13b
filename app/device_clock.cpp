/*
 * Gives plays a clock that moves a day on between sessions, and keeps the latest moment reached in
 * a small text file. The constructor reads that file, StartSession sets the base and the source of
 * running seconds, and EndSession fixes the end; both pass their moment to Reached, which stores
 * it. Without an EndSession in between, the next fixed start would count from the previous start
 * instead of its end.
 */
#include "app/device_clock.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/local_clocks.h"

namespace police {

// 2027-01-01 00:00.
const Ticks DeviceClock::kFreshStart =
    kUnixEpochTicks + 1'798'761'600LL * timespan::kTicksPerSecond;

std::string DeviceClock::Path(const std::string& dataDirectory) {
  return (std::filesystem::path(dataDirectory) / "prefs" / "play-clock").string();
}

DeviceClock::DeviceClock(const std::string& dataDirectory, bool systemClock, bool keep,
                         std::string& warning)
    : path_(Path(dataDirectory)), system_(systemClock), keep_(keep) {
  std::ifstream in(path_);
  if (!in) return;
  std::string text;
  std::getline(in, text);
  Ticks stored = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stored);
  // The whole line must be one positive number: "12x" stops the parse early, and an empty line or
  // "0" is refused too.
  if (error != std::errc() || end != text.data() + text.size() || stored <= 0) {
    warning = path_ + " does not hold a time; the device clock starts afresh";
    return;
  }
  last_end_ = stored;
  have_end_ = true;
}

Ticks DeviceClock::Base() const {
  return system_ ? SystemLocalClock().Now() + days_moved_ : session_start_;
}

Ticks DeviceClock::Now() const {
  return Base() + (real_seconds_ && !system_ ? timespan::FromSeconds(real_seconds_()) : 0);
}

void DeviceClock::StartSession(std::function<double()> realSeconds) {
  if (system_) {
    // The count is raised only afterwards, so the first session adds no days and the third adds
    // two.
    days_moved_ = sessions_ * kNextDay;
  } else {
    session_start_ = have_end_ ? last_end_ + kNextDay : kFreshStart;
  }
  ++sessions_;
  real_seconds_ = std::move(realSeconds);
  Reached(Now());
}

void DeviceClock::EndSession() {
  // Read before the callback is dropped, because Now() adds its seconds; the fixed clock then
  // rests at this moment.
  const Ticks end = Now();
  real_seconds_ = nullptr;
  session_start_ = end;
  Reached(end);
}

void DeviceClock::Reached(Ticks moment) {
  // The clock of plays only moves forward, whatever the machine's clock did.
  if (have_end_ && moment <= last_end_) return;
  last_end_ = moment;
  have_end_ = true;
  // After one failed write no more are tried and the first reason stays, while the moment in
  // memory still advances.
  if (!keep_ || !store_error_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  // Written in full under another name and then renamed over the old file, so a run killed while
  // writing leaves the earlier time whole.
  const std::string temporary = path_ + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << last_end_ << '\n';
    out.flush();
    if (!out) {
      store_error_ = "cannot keep the device clock in " + path_;
      out.close();
      std::filesystem::remove(temporary, ec);  // no empty leftover beside the store
      return;
    }
  }
  std::filesystem::rename(temporary, path_, ec);
  if (ec) store_error_ = "cannot keep the device clock in " + path_ + " (" + ec.message() + ")";
}

}  // namespace police
