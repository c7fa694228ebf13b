#pragma once
// What one play of the game did, for the summary and the JSON report.
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ads/reward_receiver.h"
#include "app/autopilot.h"
#include "app/house_ad_screens.h"

namespace police {

// The ads of a play: what came on screen by format ("banner", "interstitial", "rewarded",
// "rewarded-interstitial", "app-open"), the loads the network answered without an ad, and the
// rewards the ad manager paid to each receiver.
struct AdsReport {
  std::map<std::string, int> shown;
  int failed_loads = 0;
  std::array<int, kRewardCount> rewards{};  // by reward, from Reward::Fuel on

  int& Paid(Reward reward) { return rewards[static_cast<std::size_t>(RewardIndex(reward) - 1)]; }
  int Paid(Reward reward) const {
    return rewards[static_cast<std::size_t>(RewardIndex(reward) - 1)];
  }

  void Add(const AdsReport& other);
};

// One start of the app within a play.
struct SessionReport {
  int day = 0;
  bool reached_game = false;
  bool privacy_popup = false;
  int chest_reward = 0;
  int vehicle_bought = -1;  // garage index; -1: none
  int vehicle_used = -1;
  int free_cash = 0;       // what the menu's video paid
  int video_vehicle = -1;  // garage index a video was watched towards; -1: none
  int video_watched = 0;   // its count after the video, of
  int video_needed = 0;
  int cash_after = 0;
};

// One change of the cash: "mission", "chest", "video" or "vehicle".
struct LedgerEntry {
  std::string what;
  int amount = 0;
};

struct PlayReport {
  std::uint64_t seed = 0;
  std::uint64_t layout_seed = 0;
  std::uint64_t frames = 0;
  double game_seconds = 0;
  double wall_seconds = 0;
  std::vector<MissionOutcome> missions;  // of every session, in order
  std::vector<SessionReport> sessions;
  std::vector<LedgerEntry> ledger;
  std::vector<HouseAdSeen> house_ads;  // what the main menu showed, session by session
  int starting_cash = 0;
  int cash = 0;
  std::size_t sounds = 0;
  std::size_t log_lines = 0;
  std::string log_path;     // empty: no log file could be written
  std::string log_problem;  // why lines are missing from the log file; empty when none are
  std::string save_path;
  std::string save_problem;  // why the save was not kept; empty when it was
  int refuels = 0;
  AdsReport ads;
};

// The JSON report: {"version":2, "seed":N, "layout_seed":N, "frames":N, "game_seconds":x,
// "wall_seconds":y, "missions":[...], "cash":n, "starting_cash":n, "sessions":[...],
// "ledger":[...], "ads":{...}, "house_ads":[...]}; the cash is the starting cash plus the
// ledger's sum. The file is opened before the play, so that a path that cannot be written fails
// before minutes of play.
class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();

  // False with a reason when the file cannot be created.
  bool Open(const std::string& path, std::string& error);
  // Writes, flushes and closes the file; false with a reason when any of that fails (a full
  // disk often shows only at the flush or the close).
  bool Write(const PlayReport& report, std::string& error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

std::string SummaryTable(const PlayReport& report);

}  // namespace police
