#pragma once
// One session of a play: the app starts from the start-up scene on the stored profile, goes
// through the privacy popup (first start only) to the main menu, claims the daily chest, buys
// in the garage, plays the missions and goes back to the menu; then the app is closed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/house_ad_screens.h"
#include "app/menu_screens.h"
#include "app/options.h"
#include "app/play_report.h"
#include "platform/world.h"

namespace police {

class DeviceClock;
class SqlitePreferenceStore;
namespace recording {
class Writer;
}

// The progress lines on stdout, and on a terminal an indicator of the game time through the
// long drives that each progress line overwrites.
class Progress {
 public:
  Progress(bool quiet, bool terminal) : quiet_(quiet), terminal_(terminal) {}
  void Say(const std::string& line);
  void GameTime(double seconds);
  bool Indicator() const { return terminal_ && !quiet_; }

 private:
  bool quiet_;
  bool terminal_;
  bool shown_ = false;
};

struct SessionOutcome {
  int day = 0;
  bool reached_game = false;
  bool privacy_popup = false;
  int chest_reward = 0;
  int vehicle_bought = -1;  // garage index, -1 for none
  int vehicle_price = 0;
  int vehicle_used = -1;
  int free_cash = 0;
  MenuScreens::GarageVideo garage_video;
  int cash_after = 0;
  std::vector<MissionOutcome> missions;
  std::vector<HouseAdSeen> house_ads;
  AdsReport ads;
  std::uint64_t frames = 0;
  double game_seconds = 0;
  std::size_t sounds = 0;
  int refuels = 0;
};

struct SessionSetup {
  int day = 1;
  const Options& options;
  const std::vector<int>& missions;
  Log& log;
  PreferenceStore& prefs;
  DeviceClock& clock;
  Random& random;
  Application& app;
  Progress& progress;
  // The cross-promotion feed of the main menu; empty: the menu's own setting.
  std::string feed_url;
  // With --record: the recording the session goes into, and the save it starts from.
  recording::Writer* recording = nullptr;
  const SqlitePreferenceStore* save = nullptr;
};

SessionOutcome PlaySession(const SessionSetup& setup);

}  // namespace police
