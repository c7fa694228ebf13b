#include "app/play.h"

#include <algorithm>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/data_directory_lock.h"
#include "app/exit_status.h"
#include "app/play_report.h"
#include "app/run_log.h"
#include "content/mission_catalogue.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/runner.h"
#include "engine/sqlite_preference_store.h"
#include "platform/world.h"
#include "profile/user_profile_manager.h"

namespace police {

namespace {

// A fixed local date for the start of every play, so two plays with one seed match.
constexpr Ticks kPlayStart = kUnixEpochTicks + 1'798'761'600LL * timespan::kTicksPerSecond;

}  // namespace

bool SelectMissions(const std::string& list, std::vector<int>& out, std::string& error) {
  const auto catalogue = MissionCatalogue();
  if (list.empty()) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) out.push_back(static_cast<int>(i));
    return true;
  }
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) {
      error = "an empty entry in the mission list \"" + list + "\"";
      return false;
    }
    int found = -1;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
      if (item == std::to_string(i) || item == ObjectiveName(catalogue[i].objective))
        found = static_cast<int>(i);
    if (found < 0) {
      error = "unknown mission \"" + item + "\" (indices 0-" +
              std::to_string(catalogue.size() - 1) + " or objective names)";
      return false;
    }
    out.push_back(found);
  }
  return true;
}

int RunPlay(const Options& options, PlayReport* out) {
  std::vector<int> missions;
  std::string error;
  if (!SelectMissions(options.missions, missions, error)) {
    std::fprintf(stderr, "police-game: %s\n", error.c_str());
    return exit_status::kUsage;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  RunLog log(options.verbose);
  const DataDirectoryLock lock = DataDirectoryLock::Acquire(options.data_dir, true);
  if (lock.state() == DataDirectoryLock::State::Busy) {
    log.Diagnostics().Error(lock.Message());
    return exit_status::kBusy;
  }
  ReportFile reportFile;
  if (!options.report.empty() && !reportFile.Open(options.report, error)) {
    log.Diagnostics().Error(error);
    return exit_status::kReportNotWritten;
  }
  log.OpenFile(options.data_dir);
  // Without the lock another run could write the same store: this one keeps nothing.
  auto prefs =
      lock.state() == DataDirectoryLock::State::Held
          ? SqlitePreferenceStore::Open(options.data_dir, log.Diagnostics())
          : SqlitePreferenceStore::MemoryOnly(
                log.Diagnostics(), "the data directory cannot be locked: " + lock.Message());
  ManualClock clock(kPlayStart);
  Random random(options.seed);
  Application app(options.data_dir);
  PlayReport report;
  report.seed = options.seed;
  report.layout_seed = options.layout_seed;
  {
    GameplaySceneSettings scene;
    scene.placement_seed = options.layout_seed;
    World world({log.Game(), *prefs, clock, random, app}, BuildSceneList(scene));
    EngineSystems systems(world);
    clock.Follow([&world] { return world.Time().RealNow(); });
    Runner runner(world);
    runner.RealTime(options.realtime);
    world.OpenScene(world.Scenes().IndexOf(kGameplayScene));
    runner.RunFrames(2);

    // On a terminal, a line that counts the game time through the long drives; each progress
    // line overwrites it. Not between log lines, which do not.
    const bool terminal = !options.quiet && !options.verbose && isatty(STDOUT_FILENO) != 0;
    bool indicator = false;
    auto say = [&indicator, &options](const std::string& line) {
      if (options.quiet) return;
      std::printf("%s%s\n", indicator ? "\r\033[K" : "", line.c_str());
      indicator = false;
    };
    Autopilot pilot(world, runner, systems.input, say);
    if (terminal)
      pilot.OnFrame([&world, &runner, &indicator] {
        if (runner.Frames() % 120 != 0) return;
        std::printf("\r\033[K  ... %.0f s of game time", world.Time().Now());
        std::fflush(stdout);
        indicator = true;
      });
    say("On foot beside the patrol car; walking over and getting in.");
    if (!pilot.Board()) say("Could not get into the car.");
    const auto catalogue = MissionCatalogue();
    for (std::size_t n = 0; n < missions.size(); ++n) {
      const MissionEntry& entry = catalogue[static_cast<std::size_t>(missions[n])];
      char line[256];
      std::snprintf(line, sizeof line, "Mission %zu/%zu: \"%.*s\" (%.*s) - driving to its zone",
                    n + 1, missions.size(), static_cast<int>(entry.title.size()),
                    entry.title.data(), static_cast<int>(ObjectiveName(entry.objective).size()),
                    ObjectiveName(entry.objective).data());
      say(line);
      UserProfileManager* profile = UserProfileManager::Instance.Get();
      const int cashBefore = profile ? profile->Cash() : 0;
      MissionOutcome outcome = pilot.Play(missions[n]);
      // What was added, not the mission's reward: the cash stops at its maximum.
      if (profile) {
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
      report.missions.push_back(std::move(outcome));
    }
    report.frames = runner.Frames();
    report.game_seconds = world.Time().Now();
    report.sounds = systems.audio.HeardCount();
    report.refuels = pilot.Refuels();
    if (UserProfileManager* profile = UserProfileManager::Instance.Get()) report.cash = profile->Cash();
  }
  prefs->Save();
  report.save_problem = prefs->Problem();
  report.save_path = SqlitePreferenceStore::DatabasePath(options.data_dir);
  report.log_lines = log.GameLines();
  report.log_path = log.FilePath();
  report.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("%sSummary\n%s", options.quiet ? "" : "\n", SummaryTable(report).c_str());
  bool reportWritten = true;
  if (!options.report.empty() && !reportFile.Write(report, error)) {
    log.Diagnostics().Error(error);
    reportWritten = false;
  }
  if (out) *out = report;
  const bool everyMissionWon = std::all_of(report.missions.begin(), report.missions.end(),
                                           [](const MissionOutcome& m) { return m.won; });
  return exit_status::AfterPlay(reportWritten, report.save_problem.empty(), everyMissionWon);
}

}  // namespace police

