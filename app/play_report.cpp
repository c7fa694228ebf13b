// The only file that includes the JSON library (it is slow to compile).
#include "app/play_report.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

namespace police {

bool WriteReport(const PlayReport& report, const std::string& path, std::string& error) {
  nlohmann::ordered_json missions = nlohmann::ordered_json::array();
  for (const MissionOutcome& m : report.missions)
    missions.push_back({{"index", m.index},
                        {"title", m.title},
                        {"objective", m.objective},
                        {"result", m.won ? "won" : "failed"},
                        {"game_seconds", m.game_seconds},
                        {"reward", m.reward},
                        {"cash_after", m.cash_after}});
  const nlohmann::ordered_json doc = {{"version", 1},
                                      {"seed", report.seed},
                                      {"frames", report.frames},
                                      {"game_seconds", report.game_seconds},
                                      {"wall_seconds", report.wall_seconds},
                                      {"missions", missions},
                                      {"cash", report.cash}};
  std::ofstream out(path);
  if (!out) {
    error = "cannot write the report to " + path;
    return false;
  }
  out << doc.dump(2) << '\n';
  if (!out) {
    error = "writing the report to " + path + " failed";
    return false;
  }
  return true;
}

std::string SummaryTable(const PlayReport& r) {
  int won = 0, earned = 0;
  for (const MissionOutcome& m : r.missions) {
    won += m.won;
    earned += m.reward;
  }
  const double speedUp = r.wall_seconds > 0 ? r.game_seconds / r.wall_seconds : 0;
  char text[512];
  std::snprintf(text, sizeof text,
                "  missions won       %d / %zu\n"
                "  cash earned        %d (balance %d)\n"
                "  game time          %.1f s\n"
                "  wall time          %.2f s (%.0fx real time)\n"
                "  refuels            %d\n"
                "  sounds played      %zu\n"
                "  log lines written  %zu\n",
                won, r.missions.size(), earned, r.cash, r.game_seconds, r.wall_seconds, speedUp,
                r.refuels, r.sounds, r.log_lines);
  std::string table = text;
  if (!r.log_path.empty()) table += "  log file           " + r.log_path + "\n";
  table += r.save_problem.empty() ? "  save kept in       " + r.save_path + "\n"
                                  : "  save NOT KEPT      " + r.save_problem + "\n";
  return table;
}

}  // namespace police
