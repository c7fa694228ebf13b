#pragma once
// A world for the cross-promotion tests: the engine's systems (real web requests, the package
// bridge stand-in), a data directory of its own in a fresh temporary folder with a sibling
// folder that nothing may touch, a local clock at a fixed date, and helpers that step frames
// while waiting for the network, feeds and PNG images.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/crosspromo_slots.h"
#include "crosspromo/orvo_manager.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "platform/world.h"

namespace police::testing {

inline std::string MakeTempRoot() {
  std::string path = (std::filesystem::temp_directory_path() / "crosspromo-test-XXXXXX").string();
  if (mkdtemp(path.data()) == nullptr) return {};
  return path;
}

struct FeedEntry {
  std::string slotid;
  std::string adurl;
  std::string imgurl;  // "-": no "imgurl" member
};

// A feed document with the entries in document order.
std::string FeedJson(const std::vector<FeedEntry>& entries);
// A store URL of a promoted app: ".../details?id=" + package.
std::string StoreUrl(const std::string& package);
// A PNG of the given size, one colour.
std::string PngBytes(int width, int height, unsigned char shade = 200);

// 2027-01-01 00:00 local.
inline constexpr Ticks kTestDate = kUnixEpochTicks + 1'798'761'600LL * timespan::kTicksPerSecond;

struct CrossPromoWorld {
  // The data directory is root/<dataFolder>.
  explicit CrossPromoWorld(const std::string& dataFolder = "data")
      : root(MakeTempRoot()),
        data_dir(root + "/" + dataFolder),
        app(data_dir),
        world({log, prefs, clock, random, app}),
        systems(world),
        runner(world) {
    std::filesystem::create_directories(root + "/outside");
    clock.Set(kTestDate);
    clock.Follow([this] { return world.Time().RealNow(); });
  }
  ~CrossPromoWorld() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  std::string CacheDir() const { return data_dir + "/crosspromo"; }

  // Builds the slot scene and returns its manager (not yet past its first frame).
  Orvo_Manager& Open(const CrossPromoSettings& settings) {
    BuildCrossPromoFixtureScene(world, settings);
    return *Orvo_Manager::Instance;
  }

  void Step() {
    runner.Step();
    if (systems.web.InFlight() > 0) systems.web.Wait(0.002);
  }
  // Steps frames until the condition holds (true) or `wallSeconds` pass (false).
  bool RunUntil(const std::function<bool()>& condition, double wallSeconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
    }
    return true;
  }
  // Steps frames for that much game time, waiting on the network as it goes.
  void RunGame(double seconds) {
    const double end = world.Time().Now() + seconds;
    while (world.Time().Now() + 1e-9 < end) Step();
  }
  bool BothReady(const Orvo_Manager& m) {
    return RunUntil([&m] { return m.Main_OrvoReady() && m.Backscreen_OrvoReady(); });
  }

  std::string root;
  std::string data_dir;
  RecordingLog log;
  MemoryPreferenceStore prefs;
  ManualClock clock;
  Random random{1234};
  Application app;
  World world;
  EngineSystems systems;
  Runner runner;
};

}  // namespace police::testing
