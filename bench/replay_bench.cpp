// Replaying a recorded play of the whole catalogue headless: game seconds replayed per wall
// second, printed as "ratio replay_speed VALUE 1000".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/options.h"
#include "app/play.h"
#include "app/recording_replay.h"

namespace {

namespace fs = std::filesystem;

// Record fills this once before the benchmark runs, and each repetition replays the same data.
police::recording::Recording recorded;
police::ReplayResult last;
// Overwritten by each repetition along with last, so main reports the final one.
double wall_seconds = 0;

// The recording is made once, outside the timing, with the play's output out of the way.
void Record() {
  const fs::path dir = fs::temp_directory_path() / "police-replay-bench";
  fs::remove_all(dir);
  police::Options options;
  options.data_dir = (dir / "data").string();
  options.quiet = true;
  options.record = (dir / "play.rec").string();
  fs::create_directories(dir);
  // Text still buffered here would otherwise be flushed into /dev/null after the switch.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY);
  dup2(sink, STDOUT_FILENO);
  police::RunPlay(options);
  // The play's buffered text has to drain while stdout still points at /dev/null, or it would
  // appear once the descriptor is restored.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(sink);
  close(saved);
  std::ifstream in(options.record, std::ios::binary);
  // The whole file is read into memory because the folder is deleted below.
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  police::recording::Parse(bytes, recorded);
  fs::remove_all(dir);
}

void BM_Replay(benchmark::State& state) {
  const fs::path work = fs::temp_directory_path() / "police-replay-bench-work";
  for (auto _ : state) {
    fs::create_directories(work);
    // This clock covers the replay alone, while the benchmark's own time column also includes
    // making and removing the folder.
    const auto start = std::chrono::steady_clock::now();
    last = police::Replay(recorded, work.string());
    wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(work);
  }
  state.counters["game_s"] = last.game_seconds;
  state.counters["identical"] = last.identical;
}
BENCHMARK(BM_Replay)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Record();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!last.identical) std::fprintf(stderr, "the replay differs: %s\n", last.Line().c_str());
  // For example, 7200 game seconds replayed in 6 wall seconds give 1200; if no replay ran, the
  // zero time gives 0 instead of a division by zero.
  const double speed = wall_seconds > 0 ? last.game_seconds / wall_seconds : 0;
  std::printf("ratio replay_speed %.0f 1000\n", speed);
  return 0;
}
