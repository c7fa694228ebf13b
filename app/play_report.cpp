// The only file that includes the JSON library (it is slow to compile).
#include "app/play_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace police {

ReportFile::~ReportFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool ReportFile::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    error = "cannot write the report to " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  path_ = path;
  return true;
}

bool ReportFile::Write(const PlayReport& report, std::string& error) {
  nlohmann::ordered_json missions = nlohmann::ordered_json::array();
  for (const MissionOutcome& m : report.missions)
    missions.push_back({{"index", m.index},
                        {"title", m.title},
                        {"objective", m.objective},
                        {"result", m.won ? "won" : "failed"},
                        {"game_seconds", m.game_seconds},
                        {"reward", m.reward},
                        {"cash_after", m.cash_after}});
  nlohmann::ordered_json sessions = nlohmann::ordered_json::array();
  for (const SessionReport& d : report.sessions)
    sessions.push_back({{"day", d.day},
                        {"privacy_popup", d.privacy_popup ? "accepted" : "not shown"},
                        {"chest_reward", d.chest_reward},
                        {"vehicle_bought", d.vehicle_bought >= 0 ? nlohmann::ordered_json(d.vehicle_bought)
                                                                 : nlohmann::ordered_json(nullptr)},
                        {"vehicle_used", d.vehicle_used},
                        {"cash_after", d.cash_after}});
  nlohmann::ordered_json ledger = nlohmann::ordered_json::array();
  for (const LedgerEntry& e : report.ledger) ledger.push_back({{"what", e.what}, {"amount", e.amount}});
  const nlohmann::ordered_json doc = {{"version", 2},
                                      {"seed", report.seed},
                                      {"layout_seed", report.layout_seed},
                                      {"frames", report.frames},
                                      {"game_seconds", report.game_seconds},
                                      {"wall_seconds", report.wall_seconds},
                                      {"missions", missions},
                                      {"cash", report.cash},
                                      {"starting_cash", report.starting_cash},
                                      {"sessions", sessions},
                                      {"ledger", ledger}};
  const std::string text = doc.dump(2) + "\n";
  std::FILE* file = std::exchange(file_, nullptr);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  error = "writing the report to " + path_ + " failed (" +
          std::strerror(written ? errno : writeError) + ")";
  return false;
}

std::string SummaryTable(const PlayReport& r) {
  int won = 0, earned = 0, chests = 0, bought = 0;
  for (const MissionOutcome& m : r.missions) {
    won += m.won;
    earned += m.reward;
  }
  for (const SessionReport& d : r.sessions) {
    chests += d.chest_reward > 0;
    bought += d.vehicle_bought >= 0;
  }
  const double speedUp = r.wall_seconds > 0 ? r.game_seconds / r.wall_seconds : 0;
  char text[512];
  std::snprintf(text, sizeof text,
                "  missions won       %d / %zu\n"
                "  cash earned        %d (balance %d%s)\n"
                "  game time          %.1f s\n"
                "  wall time          %.2f s (%.0fx real time)\n"
                "  refuels            %d\n"
                "  sounds played      %zu\n"
                "  log lines written  %zu\n"
                "  days played        %zu\n"
                "  chests claimed     %d\n"
                "  vehicles bought    %d\n",
                won, r.missions.size(), earned, r.cash,
                r.cash == std::numeric_limits<int>::max() ? ", its maximum" : "", r.game_seconds,
                r.wall_seconds, speedUp, r.refuels, r.sounds, r.log_lines, r.sessions.size(), chests,
                bought);
  std::string table = text;
  if (!r.log_path.empty())
    table += "  log file           " + r.log_path +
             (r.log_problem.empty() ? "" : " (" + r.log_problem + ")") + "\n";
  table += r.save_problem.empty() ? "  save kept in       " + r.save_path + "\n"
                                  : "  save NOT KEPT      " + r.save_problem + "\n";
  return table;
}

}  // namespace police
