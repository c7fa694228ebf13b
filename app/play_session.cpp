/*
 * Plays one day, from the app's start to its close, and returns what happened. It builds a new
 * world and engine systems around the store, clock and random source it is handed, works the menu,
 * leaves the driving to the autopilot and then collects the figures. Each stage needs the one
 * before: the garage comes only after the menu is reached, the missions only after the game is,
 * and the menu's free cash only after the way back. The closing figures are read on every path,
 * while the world still exists.
 */
#include "app/play_session.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "ads/ads_manager_script.h"
#include "app/device_clock.h"
#include "app/recording_session.h"
#include "app/sdk_scripts.h"
#include "content/ads_manager_object.h"
#include "content/gameplay_scene.h"
#include "content/mission_catalogue.h"
#include "content/scene_list.h"
#include "content/vehicle_catalogue.h"
#include "engine/engine_systems.h"
#include "engine/runner.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "gameplay/gameplay_manager.h"
#include "profile/user_profile_manager.h"

namespace police {

void Progress::Say(const std::string& line) {
  if (quiet_) return;
  // When the indicator is on the line, the carriage return and the erase sequence clear it first;
  // otherwise its tail would stay behind a shorter text.
  std::printf("%s%s\n", shown_ ? "\r\033[K" : "", line.c_str());
  shown_ = false;
}

void Progress::GameTime(double seconds) {
  if (!Indicator()) return;
  std::printf("\r\033[K  ... %.0f s of game time", seconds);
  // The indicator has no newline, so a line-buffered terminal would hold it back without the
  // flush.
  std::fflush(stdout);
  shown_ = true;
}

namespace {

// The garage index is part of the object's name, so the vehicle is found by trying the name with
// 0, 1, 2 and so on; -1 when none of them exists.
int SpawnedVehicle(const World& world) {
  for (int i = 0; i < kGarageVehicleCount; ++i)
    if (world.FindObject(std::string(gameplay_scene::kVehicle) + std::to_string(i))) return i;
  return -1;
}

void PlayMissions(World& world, Runner& runner, InputSystem& input, const SessionSetup& setup,
                  SessionOutcome& out) {
  auto say = [&setup](const std::string& line) { setup.progress.Say(line); };
  Autopilot pilot(world, runner, input, say);
  if (setup.progress.Indicator())
    pilot.OnFrame([&world, &runner, &setup] {
      if (runner.Frames() % 120 == 0) setup.progress.GameTime(world.Time().Now());
    });
  say("On foot beside the patrol car; walking over and getting in.");
  // Only reported: the missions are still attempted and their outcomes recorded.
  if (!pilot.Board()) say("Could not get into the car.");
  const auto catalogue = MissionCatalogue();
  const std::vector<int>& missions = setup.missions;
  for (std::size_t n = 0; n < missions.size(); ++n) {
    // No range check is needed on the play's path, since SelectMissions yields only indices into
    // this catalogue.
    const MissionEntry& entry = catalogue[static_cast<std::size_t>(missions[n])];
    char line[256];
    // Title and objective name are passed as a length and a pointer, so they need no terminating
    // zero. A line too long for the buffer is cut, not overrun.
    std::snprintf(line, sizeof line, "Mission %zu/%zu: \"%.*s\" (%.*s) - driving to its zone",
                  n + 1, missions.size(), static_cast<int>(entry.title.size()), entry.title.data(),
                  static_cast<int>(ObjectiveName(entry.objective).size()),
                  ObjectiveName(entry.objective).data());
    say(line);
    UserProfileManager* profile = UserProfileManager::Instance.Get();
    const int cashBefore = profile ? profile->Cash() : 0;
    MissionOutcome outcome = pilot.Play(missions[n]);
    // What was added, not the mission's reward: the cash stops at its maximum.
    if (profile) {
      // With 2147483600 before and a reward of 100, the cash stops at 2147483647 and 47 is
      // reported as paid. Without a profile the autopilot's own figures stand.
      outcome.cash_after = profile->Cash();
      outcome.reward = outcome.cash_after - cashBefore;
    }
    const std::string cash = outcome.cash_after == std::numeric_limits<int>::max()
                                 ? "at its maximum"
                                 : std::to_string(outcome.cash_after);
    std::snprintf(line, sizeof line,
                  "Mission %zu/%zu: \"%s\" %s after %.1f s of game time; paid %d, cash %s", n + 1,
                  missions.size(), outcome.title.c_str(), outcome.won ? "won" : "failed",
                  outcome.game_seconds, outcome.reward, cash.c_str());
    say(line);
    out.missions.push_back(std::move(outcome));
  }
  out.refuels = pilot.Refuels();
}

std::string HouseAdsLine(const std::vector<HouseAdSeen>& seen) {
  int main = 0, mainShown = 0, back = 0, backShown = 0;
  // Each ad counts towards its screen's total, and again as shown when it had its texture. Three
  // on the main screen with two textured and one untextured on the back screen read "2 of 3
  // banners, 0 of 1 on the back screen".
  for (const HouseAdSeen& ad : seen) {
    (ad.backscreen ? back : main) += 1;
    (ad.backscreen ? backShown : mainShown) += ad.textured;
  }
  if (mainShown + backShown == 0) return "Main menu: no house ads shown.";
  return "Main menu: house ads on " + std::to_string(mainShown) + " of " + std::to_string(main) +
         " banners, " + std::to_string(backShown) + " of " + std::to_string(back) +
         " on the back screen.";
}

AdsReport AdsOf(const SimulatedAdsSdk& sdk) {
  AdsReport ads;
  ads.shown = sdk.ShownByFormat();
  ads.failed_loads = sdk.FailedLoads();
  // The SDK knows what was shown, but the payments are the manager's. If there is no manager, the
  // rewards stay at 0.
  if (const AdsManagerScript* manager = AdsManagerScript::Instance.Get()) {
    for (Reward reward : AllRewards()) ads.Paid(reward) = manager->RewardsPaid(RewardIndex(reward));
  }
  return ads;
}

// The day of the save a session plays: on the fixed clock, the days since a fresh save's first
// date, so a continued save goes on counting. The system clock keeps no first date: the session
// of this play.
long long DayOfSave(const SessionSetup& setup) {
  if (setup.options.system_clock) return setup.day;
  // At kFreshStart this is day 1, and three kNextDay steps later it is day 4. The lower bound
  // keeps a clock set before the first date from giving day 0 or less.
  return std::max<long long>(
      1, (setup.clock.Now() - DeviceClock::kFreshStart) / DeviceClock::kNextDay + 1);
}

}  // namespace

SessionOutcome PlaySession(const SessionSetup& setup) {
  SessionOutcome out;
  out.day = setup.day;
  // Each session is a new process of the app: the ad manager's process-wide counters start over.
  AdsManagerScript::ResetProcessState();
  GameplaySceneSettings scene;
  // Set from the options each day, so every session is laid out from the same seed, while
  // setup.random runs on from day to day.
  scene.placement_seed = setup.options.layout_seed;
  scene.city_blocks = setup.options.city_blocks;
  MainMenuSettings menuScene;
  menuScene.crosspromo.feed_url = setup.feed_url;
  // Declared before the world, and so destroyed after it, because a recorded world works on the
  // recorder's store and clock. A recording also needs setup.save, whose values are taken here
  // before the app changes any.
  std::optional<SessionRecorder> recorder;
  if (setup.recording)
    recorder.emplace(*setup.recording, setup.prefs, StoreValues(*setup.save), setup.clock,
                     setup.options.data_dir, setup.day);
  World world({setup.log, recorder ? recorder->Store() : setup.prefs,
               recorder ? recorder->Clock() : setup.clock, setup.random, setup.app},
              BuildSceneList(scene, menuScene));
  EngineSystems systems(world);
  // Frames must not depend on how fast the feed's server answers; watching may.
  systems.web.AnswerWithinAFrame(!setup.options.realtime);
  // The answers of the consent and ad networks are scripted before the first scene opens, so that
  // they are in place when the app first asks.
  ScriptConsent(setup.options.consent, systems.consent.Script());
  ScriptAdNetwork(systems.ads);
  // The callback refers to the local world, so EndSession must run before this function returns.
  setup.clock.StartSession([&world] { return world.Time().RealNow(); });
  Runner runner(world);
  runner.RealTime(setup.options.realtime);
  // Attached before the first scene opens, so that the recording covers the start-up as well.
  if (recorder) recorder->Attach(world, systems, runner, 0);
  auto say = [&setup](const std::string& line) { setup.progress.Say(line); };
  say("Day " + std::to_string(DayOfSave(setup)) + ": the app starts.");
  world.OpenScene(0);
  MenuScreens menu(world, runner, systems.input, say);
  // The test is whether the menu was reached, not whether the popup appeared: an optional holding
  // false still enters the branch.
  if (const std::optional<bool> popup = menu.ReachMenu()) {
    out.privacy_popup = *popup;
    if (const int forms = systems.consent.FormsShown())
      say("Start-up: the consent network showed its form " + std::to_string(forms) +
          (forms == 1 ? " time" : " times") + "; consent given.");
    // The ads are looked at first because BuyDearestAndPlay leaves the menu.
    out.house_ads = HouseAdScreens(world, runner, systems.input, menu).Look(setup.day);
    say(HouseAdsLine(out.house_ads));
    out.chest_reward = menu.ClaimChest();
    const MenuScreens::Purchase bought = menu.BuyDearestAndPlay();
    out.vehicle_bought = bought.vehicle;
    out.vehicle_price = bought.price;
    out.garage_video = bought.video;
    out.reached_game = menu.ReachGame();
  }
  if (out.reached_game) {
    // Read from the scene before the missions start, separately from the purchase, because a day
    // without one still has a vehicle to drive.
    out.vehicle_used = SpawnedVehicle(world);
    PlayMissions(world, runner, systems.input, setup, out);
    if (menu.BackToMenu()) {
      out.free_cash = menu.WatchFreeCash();
      say("Back in the main menu; the app is closed.");
    }
  } else {
    say("Could not get from the start-up scene into the game.");
  }
  // Outside the branches, so that a session that never reached the game still reports its balance;
  // AddSession takes it over as the play's cash.
  if (UserProfileManager* profile = UserProfileManager::Instance.Get())
    out.cash_after = profile->Cash();
  out.frames = runner.Frames();
  out.game_seconds = world.Time().Now();
  out.sounds = systems.audio.HeardCount();
  out.ads = AdsOf(systems.ads);
  // Finished while the world and the clock's session it was attached to are still there.
  if (recorder) recorder->Finish();
  setup.clock.EndSession();
  return out;
}

}  // namespace police
