// police-game: creates the services, the engine and the runner in one place, runs, and tears
// them down in reverse order.
#include <cstdio>

#include "app/demo_scene.h"
#include "app/options.h"
#include "app/prefs_command.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "engine/sqlite_preference_store.h"
#include "platform/world.h"

namespace police {
namespace {

int Play(const Options& options) {
  RecordingLog log(!options.quiet);
  auto prefs = SqlitePreferenceStore::Open(options.data_dir, log);
  ManualClock clock;
  Random random(options.seed);
  Application app(options.data_dir);
  SceneList scenes;
  scenes.Add("00_Demo", BuildDemoScene);
  {
    World world({log, *prefs, clock, random, app}, std::move(scenes));
    EngineSystems systems(world);
    clock.Follow([&world] { return world.Time().RealNow(); });
    Runner runner(world);
    runner.RealTime(options.realtime);
    log.Info("The autopilot is not built yet: running the engine's demo scene.");
    world.OpenScene(0);
    runner.RunUntil([&app] { return app.QuitRequested(); }, 120.0);
    std::printf("%llu frames, %.2f game seconds, %zu sounds, %zu log lines\n",
                static_cast<unsigned long long>(runner.Frames()), world.Time().Now(),
                systems.audio.HeardCount(), log.Count());
  }
  prefs->Save();
  return 0;
}

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  police::Options options;
  if (const int status = police::ParseCommandLine(argc, argv, options); status >= 0) return status;
  if (options.command == police::Command::Prefs) return police::RunPrefsCommand(options);
  return police::Play(options);
}
