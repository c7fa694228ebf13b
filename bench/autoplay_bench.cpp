// The whole autoplay, every mission of the catalogue, with a fixed seed and no pacing: how many
// game seconds it simulates per wall second, printed as "ratio autoplay_speed VALUE 1000".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/options.h"
#include "app/play.h"
#include "app/play_report.h"

namespace {

police::PlayReport last;

void BM_Autoplay(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "police-autoplay-bench";
  police::Options options;
  options.data_dir = dir.string();
  options.seed = 1;
  options.quiet = true;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    // The play's progress lines would drown the benchmark's table.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, STDOUT_FILENO);
    state.ResumeTiming();
    benchmark::DoNotOptimize(police::RunPlay(options, &last));
    state.PauseTiming();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(sink);
    close(saved);
    state.ResumeTiming();
  }
  state.counters["game_s"] = last.game_seconds;
  fs::remove_all(dir);
}
BENCHMARK(BM_Autoplay)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double speed = last.wall_seconds > 0 ? last.game_seconds / last.wall_seconds : 0;
  std::printf("ratio autoplay_speed %.0f 1000\n", speed);
  return 0;
}
