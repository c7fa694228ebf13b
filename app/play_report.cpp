// The only file that includes the JSON library (it is slow to compile).
#include "app/play_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "content/reward_receivers.h"

namespace police {

namespace {
// Every format is listed, shown or not.
constexpr const char* kAdFormats[] = {"banner", "interstitial", "rewarded", "rewarded-interstitial",
                                      "app-open"};

// A format that never came on screen has no entry in the map and counts as 0. The look-up uses
// find because operator[] would insert and is not available on a const map.
int ShownOf(const AdsReport& ads, const char* format) {
  const auto it = ads.shown.find(format);
  return it == ads.shown.end() ? 0 : it->second;
}
}  // namespace

void AdsReport::Add(const AdsReport& other) {
  // operator[] starts a format not seen before at 0, so {banner 2} plus {banner 1, rewarded 3}
  // gives {banner 3, rewarded 3}.
  for (const auto& [format, count] : other.shown) shown[format] += count;
  failed_loads += other.failed_loads;
  for (std::size_t i = 0; i < rewards.size(); ++i) rewards[i] += other.rewards[i];
}

ReportFile::~ReportFile() {
  // Still set only when Write has not taken the handle, for instance when RunPlay returns early
  // because the recording could not be opened. The report file is then left empty.
  if (file_ != nullptr) std::fclose(file_);
}

// Call it once per object and before Write, which uses the handle without checking it. The path is
// kept for Write's error message.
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
  // ordered_json keeps keys in the order they are added, where the plain json type would sort
  // them. Starting from array() makes a play without missions write [] instead of null.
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
  // Garage index 0 is a real vehicle, so "none" is tested as below 0 and written as null. Both
  // arms of each choice are wrapped in ordered_json because the conditional operator needs one
  // common type.
  for (const SessionReport& d : report.sessions)
    sessions.push_back(
        {{"day", d.day},
         {"privacy_popup", d.privacy_popup ? "accepted" : "not shown"},
         {"chest_reward", d.chest_reward},
         {"vehicle_bought", d.vehicle_bought >= 0 ? nlohmann::ordered_json(d.vehicle_bought)
                                                  : nlohmann::ordered_json(nullptr)},
         {"vehicle_used", d.vehicle_used},
         {"free_cash", d.free_cash},
         {"garage_video", d.video_vehicle >= 0
                              ? nlohmann::ordered_json{{"vehicle", d.video_vehicle},
                                                       {"watched", d.video_watched},
                                                       {"needed", d.video_needed}}
                              : nlohmann::ordered_json(nullptr)},
         {"cash_after", d.cash_after}});
  nlohmann::ordered_json ledger = nlohmann::ordered_json::array();
  for (const LedgerEntry& e : report.ledger)
    ledger.push_back({{"what", e.what}, {"amount", e.amount}});
  nlohmann::ordered_json houseAds = nlohmann::ordered_json::array();
  for (const HouseAdSeen& ad : report.house_ads)
    houseAds.push_back({{"day", ad.day},
                        {"screen", ad.backscreen ? "back" : "main"},
                        {"banner", ad.banner},
                        {"adurl", ad.adurl},
                        {"textured", ad.textured}});
  nlohmann::ordered_json shown = nlohmann::ordered_json::object();
  for (const char* format : kAdFormats) shown[format] = ShownOf(report.ads, format);
  nlohmann::ordered_json rewards = nlohmann::ordered_json::object();
  const RewardReceivers receivers = GameRewardReceivers();
  // Two index bases meet here. The receivers are indexed by RewardIndex itself, while Paid
  // subtracts one because its array starts at Reward::Fuel: index 1 reads receivers[1] and
  // rewards[0].
  for (Reward reward : AllRewards())
    rewards[std::string(receivers[static_cast<std::size_t>(RewardIndex(reward))].className)] =
        report.ads.Paid(reward);
  const nlohmann::ordered_json ads = {
      {"shown", shown}, {"failed_loads", report.ads.failed_loads}, {"rewards", rewards}};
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
                                      {"ledger", ledger},
                                      {"ads", ads},
                                      {"house_ads", houseAds}};
  // The whole text is built before the file is touched. dump throws on a string that is not valid
  // UTF-8; file_ still holds the handle at this point, so the destructor closes it.
  const std::string text = doc.dump(2) + "\n";
  // Taken out of the object first, because fclose ends the handle's life whether or not it
  // succeeds, and the destructor must not close it again. Write can therefore be called only once
  // per Open.
  std::FILE* file = std::exchange(file_, nullptr);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  // Saved before fclose, which may change errno. On a full disk fwrite may only fill the buffer
  // and fflush then fail; the message needs that error, not one from the close. If only the close
  // fails, the current errno is the right one.
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  error = "writing the report to " + path_ + " failed (" +
          std::strerror(written ? errno : writeError) + ")";
  return false;
}

std::string SummaryTable(const PlayReport& r) {
  int won = 0, earned = 0, chests = 0, bought = 0, houseAds = 0;
  for (const MissionOutcome& m : r.missions) {
    // A bool adds 0 or 1. Only mission rewards go into the "cash earned" line; chest and video
    // money shows up in the balance alone.
    won += m.won;
    earned += m.reward;
  }
  for (const SessionReport& d : r.sessions) {
    chests += d.chest_reward > 0;
    // At least 0, not above 0, since the vehicle at index 0 counts as bought too.
    bought += d.vehicle_bought >= 0;
  }
  for (const HouseAdSeen& ad : r.house_ads) houseAds += ad.textured;
  // 600 s of game time in 4 s of wall time is 150x; a wall time of 0 gives 0 instead of a division
  // by zero.
  const double speedUp = r.wall_seconds > 0 ? r.game_seconds / r.wall_seconds : 0;
  // Holds only the lines made of fixed text and numbers. Paths, problems and ad lists have no
  // length limit and are appended to a std::string below, as snprintf would cut them off at the
  // buffer's end.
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
                "  vehicles bought    %d\n"
                "  house ads shown    %d of %zu\n",
                won, r.missions.size(), earned, r.cash,
                r.cash == std::numeric_limits<int>::max() ? ", its maximum" : "", r.game_seconds,
                r.wall_seconds, speedUp, r.refuels, r.sounds, r.log_lines, r.sessions.size(),
                chests, bought, houseAds, r.house_ads.size());
  std::string table = text;
  std::string shownAds;
  // Unlike the JSON report, formats with a count of 0 are left out, giving for example "banner 3,
  // rewarded 1", in the order of kAdFormats.
  for (const char* format : kAdFormats)
    if (const int n = ShownOf(r.ads, format))
      shownAds += (shownAds.empty() ? "" : ", ") + std::string(format) + " " + std::to_string(n);
  table += "  ads shown          " + (shownAds.empty() ? std::string("none") : shownAds) + "\n";
  table += "  ad loads failed    " + std::to_string(r.ads.failed_loads) + "\n";
  std::string paid;
  // Each reward is listed even at 0, so this line needs no "none".
  for (Reward reward : AllRewards())
    paid += (paid.empty() ? "" : ", ") + std::string(RewardName(reward)) + " " +
            std::to_string(r.ads.Paid(reward));
  table += "  rewards paid       " + paid + "\n";
  if (!r.log_path.empty())
    table += "  log file           " + r.log_path +
             (r.log_problem.empty() ? "" : " (" + r.log_problem + ")") + "\n";
  // RunPlay fills in save_path whether or not the save was kept, so save_problem alone decides
  // which line is printed.
  table += r.save_problem.empty() ? "  save kept in       " + r.save_path + "\n"
                                  : "  save NOT KEPT      " + r.save_problem + "\n";
  return table;
}

}  // namespace police
