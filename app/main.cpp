// police-game: creates the services, the engine and the runner in one place, runs, and tears
// them down in reverse order.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/demo_scene.h"
#include "app/options.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "engine/sqlite_preference_store.h"
#include "platform/world.h"

namespace {

std::string DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/police-game";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/police-game";
  return "police-game-data";
}

}  // namespace

int main(int argc, char** argv) {
  police::Options options;
  options.data_dir = DefaultDataDirectory();
  CLI::App cli{"police-game: a headless police driving game and the program that plays it"};
  cli.add_option("--data-dir", options.data_dir, "Where the save and caches are kept");
  cli.add_option("--seed", options.seed, "Seed of the game's random numbers");
  cli.add_flag("--realtime", options.realtime, "Pace frames at real speed");
  cli.add_flag("--quiet", options.quiet, "Print only the summary");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  police::RecordingLog log(!options.quiet);
  auto prefs = police::SqlitePreferenceStore::Open(options.data_dir, log);
  police::ManualClock clock;
  police::Random random(options.seed);
  police::Application app(options.data_dir);
  police::SceneList scenes;
  scenes.Add("00_Demo", police::BuildDemoScene);
  {
    police::World world({log, *prefs, clock, random, app}, std::move(scenes));
    police::EngineSystems systems(world);
    clock.Follow([&world] { return world.Time().RealNow(); });
    police::Runner runner(world);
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
