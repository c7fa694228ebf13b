#include "desktop/window_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/data_directory_lock.h"
#include "app/exit_status.h"
#include "app/menu_screens.h"
#include "app/play.h"
#include "app/recording_files.h"
#include "app/recording_session.h"
#include "app/run_log.h"
#include "content/scene_list.h"
#include "desktop/game_window.h"
#include "desktop/sound_output.h"
#include "engine/content_files.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/runner.h"
#include "engine/sqlite_preference_store.h"

namespace police {

namespace {

// Thrown from the after-frame hook once the window is closed, to end the autopilot's play
// wherever it stands: no frame runs after the last one the window showed.
struct WindowClosed {};

// Every frame the runner steps is drawn, and the window's events are taken, from the runner's
// after-frame hook, whoever steps it: the keyboard loop, the autopilot or the menu screens.
struct Loop {
  World& world;
  Runner& runner;
  GameWindow& window;
  const Options& options;
  Log& diagnostics;
  KeyboardPlayer* player = nullptr;  // none while the autopilot plays
  SoundOutput* sound = nullptr;
  bool open = true;
  bool closed = false;
  bool screenshot_written = true;

  // Closed by the player, left by the game (the menu's exit), or the frames asked for run.
  bool Done() const {
    return !open || world.App().QuitRequested() ||
           (options.frames > 0 && runner.Frames() >= options.frames);
  }
  void AfterFrame() {
    if (sound && !Done()) sound->Update();
    if (!Done()) open = window.Poll(player);
    if (!Done()) return window.Draw(world);
    if (!closed) Close();
    if (player == nullptr) throw WindowClosed{};
  }
  // The screenshot is of the frame at which the window closes.
  void Close() {
    closed = true;
    if (sound) sound->Close();
    if (options.screenshot.empty()) return;
    std::string error;
    window.Draw(world, false);
    screenshot_written = window.Screenshot(options.screenshot, error);
    if (!screenshot_written) diagnostics.Error(error);
  }
};

void Say(const std::string& line) { std::printf("%s\n", line.c_str()); }

// From the start-up scene: the privacy popup, the daily chest and the garage first, as a
// play's autopilot does; then the missions. Throws WindowClosed once the window is closed.
void AutopilotPlays(Loop& loop, InputSystem& input, const std::vector<int>& missions) {
  if (loop.world.ActiveSceneName() != kGameplayScene) {
    MenuScreens menu(loop.world, loop.runner, input, Say);
    if (!menu.ReachMenu()) return;
    menu.ClaimChest();
    menu.BuyDearestAndPlay();
    if (!menu.ReachGame()) return;
  } else {
    loop.runner.RunFrames(2);
  }
  Autopilot pilot(loop.world, loop.runner, input, Say);
  if (!pilot.Board()) Say("The autopilot could not get into the car.");
  for (int mission : missions) {
    const MissionOutcome outcome = pilot.Play(mission);
    std::printf("Mission \"%s\" %s after %.1f s of game time\n", outcome.title.c_str(),
                outcome.won ? "won" : "failed", outcome.game_seconds);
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
  std::unique_ptr<GameWindow> window =
      GameWindow::Open("police-game", error,
                       options.view == "map" ? ViewMode::Map : ViewMode::ThreeD, options.debug);
  if (!window) {
    log.Diagnostics().Error(error);
    return exit_status::kNoWindow;
  }
  // Every session is recorded, so a player can send the one that shows a fault.
  recording::Writer recording;
  const std::string recordPath =
      options.record.empty() ? NewSessionRecording(options.data_dir, error) : options.record;
  const bool recorded =
      !recordPath.empty() &&
      recording.Open(recordPath, HeaderFor(options, "window", EmbeddedFeedUrl()), error);
  if (!recorded && !options.record.empty()) {
    log.Diagnostics().Error(error);
    return exit_status::kReportNotWritten;
  }
  if (!recorded) log.Diagnostics().Error(error + "; the session is not recorded");
  if (options.record.empty()) PruneRecordings(options.data_dir);
  log.OpenFile(options.data_dir);
  auto prefs = OpenSave(lock, options.data_dir, log.Diagnostics());
  // The machine's clock, as on a phone: a chest claimed today is due again tomorrow.
  SystemLocalClock clock;
  Random random(options.seed);
  Application app(options.data_dir);
  bool screenshotWritten = true;
  {
    // The menu's house ads come from the embedded feed, as in a play.
    MainMenuSettings menuScene;
    menuScene.crosspromo.feed_url = EmbeddedFeedUrl();
    GameplaySceneSettings city;
    city.city_blocks = options.city_blocks;
    std::optional<SessionRecorder> recorder;
    if (recorded)
      recorder.emplace(recording, *prefs, StoreValues(*prefs), clock, options.data_dir, 1);
    World world({log.Game(), recorder ? recorder->Store() : *prefs,
                 recorder ? recorder->Clock() : static_cast<LocalClock&>(clock), random, app},
                BuildSceneList(city, menuScene));
    EngineSystems systems(world);
    Runner runner(world);
    runner.RealTime(true);
    const int scene = options.scene.empty() ? 0 : world.Scenes().IndexOf(options.scene);
    if (recorder) recorder->Attach(world, systems, runner, scene);
    world.OpenScene(scene);
    Loop loop{world, runner, *window, options, log.Diagnostics()};
    SoundOutput::Settings heard;
    heard.clip_directory = SoundDirectory();
    SoundOutput sound(world, log.Diagnostics(), heard);
    loop.sound = &sound;
    runner.AfterEachFrame([&loop] { loop.AfterFrame(); });
    if (options.autopilot) {
      try {
        AutopilotPlays(loop, systems.input, missions);
      } catch (const WindowClosed&) {
        // The play ends with the window, in the frame the window closed at.
      }
    }
    KeyboardPlayer player(world, systems.input);
    loop.player = &player;
    while (!loop.Done()) runner.Step();
    runner.AfterEachFrame({});
    if (!loop.closed) loop.Close();
    screenshotWritten = loop.screenshot_written;
    if (recorder) recorder->Finish();
    std::printf("Closed after %llu frames, %.1f s of game time.\n",
                static_cast<unsigned long long>(runner.Frames()), world.Time().Now());
  }
  window.reset();
  if (recorded && !recording.Close()) log.Diagnostics().Error(recording.Error());
  if (recorded) std::printf("Recorded in %s\n", recordPath.c_str());
  prefs->Save();
  const std::string& problem = prefs->Problem();
  if (problem.empty())
    std::printf("Save kept in %s\n", SqlitePreferenceStore::DatabasePath(options.data_dir).c_str());
  if (!screenshotWritten) return exit_status::kReportNotWritten;
  return problem.empty() ? exit_status::kDone : exit_status::kSaveNotKept;
}

}  // namespace police
