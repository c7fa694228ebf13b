#pragma once
// A world for tests: in-memory preferences, a settable clock, a seeded generator, a log that
// keeps every line, and a runner with the default fixed frame time.
#include <filesystem>
#include <string>

#include "engine/local_clocks.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "platform/world.h"

namespace police::testing {

struct TestWorld {
  explicit TestWorld(SceneList scenes = {}, std::uint64_t seed = 1234)
      : random(seed),
        app((std::filesystem::temp_directory_path() / "police-test-data").string()),
        world({log, prefs, clock, random, app}, std::move(scenes)),
        runner(world) {}

  // Steps n frames of the fixed frame time.
  void Frames(int n) { runner.RunFrames(static_cast<std::uint64_t>(n)); }
  // Steps frames until `seconds` of real time have passed.
  void Seconds(double seconds) { runner.RunFor(seconds); }
  SceneObject& Object(std::string name, SceneObject* parent = nullptr) {
    return world.CreateObject(std::move(name), parent);
  }

  RecordingLog log;
  MemoryPreferenceStore prefs;
  ManualClock clock;
  Random random;
  Application app;
  World world;
  Runner runner;
};

}  // namespace police::testing
