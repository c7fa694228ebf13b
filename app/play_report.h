#pragma once
// What one play of the game did, for the summary and the JSON report.
#include <cstdint>
#include <string>
#include <vector>

#include "app/autopilot.h"

namespace police {

struct PlayReport {
  std::uint64_t seed = 0;
  std::uint64_t frames = 0;
  double game_seconds = 0;
  double wall_seconds = 0;
  std::vector<MissionOutcome> missions;
  int cash = 0;
  std::size_t sounds = 0;
  std::size_t log_lines = 0;
  std::string log_path;     // empty: no log file could be written
  std::string save_path;
  std::string save_problem;  // why the save was not kept; empty when it was
  int refuels = 0;
};

// {"version":1, "seed":N, "frames":N, "game_seconds":x, "wall_seconds":y, "missions":[...],
// "cash":n}; false with a reason when the file cannot be written.
bool WriteReport(const PlayReport& report, const std::string& path, std::string& error);
std::string SummaryTable(const PlayReport& report);

}  // namespace police
