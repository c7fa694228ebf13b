#pragma once
// The services a benchmark's world runs on: in memory, quiet and seeded.
#include "engine/local_clocks.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"
#include "platform/world.h"

namespace police::bench {

struct BenchServices {
  RecordingLog log;
  MemoryPreferenceStore prefs;
  ManualClock clock;
  Random random{1};
  Application app{"/tmp"};
  Services services() { return {log, prefs, clock, random, app}; }
};

}  // namespace police::bench
