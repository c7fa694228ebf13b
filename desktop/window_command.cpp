#include "desktop/window_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/data_directory_lock.h"
#include "app/exit_status.h"
#include "app/play.h"
#include "app/run_log.h"
#include "content/mission_catalogue.h"
#include "content/scene_list.h"
#include "desktop/game_window.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/runner.h"
#include "engine/sqlite_preference_store.h"

namespace police {

namespace {

// Until the front end's scenes are built, the window starts where the play does.
constexpr const char* kFirstScene = kGameplayScene;

struct Loop {
  World& world;
  Runner& runner;
  GameWindow& window;
  const Options& options;
  bool open = true;

  bool Done() const { return !open || (options.frames > 0 && runner.Frames() >= options.frames); }
};

// The autopilot plays the missions; each frame it runs is drawn. Once the window closes, the
// mission in hand finishes unwatched at full speed and no other starts.
void AutopilotPlays(Loop& loop, InputSystem& input, const std::vector<int>& missions) {
  Autopilot pilot(loop.world, loop.runner, input,
                  [](const std::string& line) { std::printf("%s\n", line.c_str()); });
  pilot.OnFrame([&loop] {
    if (!loop.Done()) loop.open = loop.window.Poll(nullptr);
    if (loop.Done()) {
      loop.runner.RealTime(false);
      return;
    }
    loop.window.Draw(loop.world);
  });
  if (!pilot.Board()) std::printf("The autopilot could not get into the car.\n");
  for (int mission : missions) {
    if (loop.Done()) break;
    const MissionOutcome outcome = pilot.Play(mission);
    std::printf("Mission \"%s\" %s after %.1f s of game time\n", outcome.title.c_str(),
                outcome.won ? "won" : "failed", outcome.game_seconds);
  }
}

void KeyboardPlays(Loop& loop, InputSystem& input) {
  KeyboardPlayer player(loop.world, input);
  while (!loop.Done()) {
    loop.open = loop.window.Poll(&player);
    if (loop.Done()) break;
    loop.runner.Step();
    loop.window.Draw(loop.world);
  }
}

}  // namespace

int RunWindowCommand(const Options& options) {
  std::vector<int> missions;
  std::string error;
  if (options.autopilot && !SelectMissions(options.missions, missions, error)) {
    std::fprintf(stderr, "police-game: %s\n", error.c_str());
    return exit_status::kUsage;
  }
  RunLog log(false);
  const DataDirectoryLock lock = DataDirectoryLock::Acquire(options.data_dir, true);
  if (lock.state() == DataDirectoryLock::State::Busy) {
    log.Diagnostics().Error(lock.Message());
    return exit_status::kBusy;
  }
  std::unique_ptr<GameWindow> window = GameWindow::Open("police-game", error);
  if (!window) {
    log.Diagnostics().Error(error);
    return exit_status::kNoWindow;
  }
  log.OpenFile(options.data_dir);
  auto prefs =
      lock.state() == DataDirectoryLock::State::Held
          ? SqlitePreferenceStore::Open(options.data_dir, log.Diagnostics())
          : SqlitePreferenceStore::MemoryOnly(
                log.Diagnostics(), "the data directory cannot be locked: " + lock.Message());
  SystemLocalClock clock;
  Random random(options.seed);
  Application app(options.data_dir);
  bool screenshotWritten = true;
  {
    World world({log.Game(), *prefs, clock, random, app}, BuildSceneList());
    EngineSystems systems(world);
    Runner runner(world);
    runner.RealTime(true);
    world.OpenScene(world.Scenes().IndexOf(options.scene.empty() ? kFirstScene : options.scene));
    Loop loop{world, runner, *window, options};
    if (options.autopilot) {
      runner.RunFrames(2);
      AutopilotPlays(loop, systems.input, missions);
    }
    KeyboardPlays(loop, systems.input);
    if (!options.screenshot.empty()) {
      window->Draw(world, false);
      screenshotWritten = window->Screenshot(options.screenshot, error);
      if (!screenshotWritten) log.Diagnostics().Error(error);
    }
    std::printf("Closed after %llu frames, %.1f s of game time.\n",
                static_cast<unsigned long long>(runner.Frames()), world.Time().Now());
  }
  window.reset();
  prefs->Save();
  const std::string& problem = prefs->Problem();
  if (problem.empty())
    std::printf("Save kept in %s\n", SqlitePreferenceStore::DatabasePath(options.data_dir).c_str());
  if (!screenshotWritten) return exit_status::kReportNotWritten;
  return problem.empty() ? exit_status::kDone : exit_status::kSaveNotKept;
}

}  // namespace police
