// The gameplay scene's cost per frame as the city grows: the mean wall time of a frame while the
// player's car drives one route (from its start along the first streets and back into the
// city, the same junctions counted from the start corner) in cities of 5, 16 and 50 blocks per
// side. Far blocks sleep, so a frame should cost about the same whatever the size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/autopilot.h"
#include "app/player_controls.h"
#include "bench/bench_services.h"
#include "bench/ratio_report.h"
#include "content/gameplay_scene.h"
#include "content/road_network.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "engine/runner.h"
#include "platform/world.h"

namespace police {
namespace {

struct Drive {
  explicit Drive(int blocks)
      : world(services.services(), Scenes(blocks)), systems(world), runner(world) {
    world.OpenScene(world.Scenes().IndexOf(kGameplayScene));
    runner.RunFrames(2);
    Autopilot pilot(world, runner, systems.input, [](const std::string&) {});
    pilot.Board();
    roads = world.FindSingle<RoadNetwork>();
  }
  static SceneList Scenes(int blocks) {
    GameplaySceneSettings settings;
    settings.city_blocks = blocks;
    return BuildSceneList(settings);
  }
  // Drives the route, counting its frames.
  void Route(std::uint64_t& frames) {
    PlayerControls controls(world, runner, systems.input);
    const std::uint64_t before = runner.Frames();
    for (auto [c, r] : {std::pair{3, 0}, {3, 3}, {0, 3}, {0, 0}})
      controls.DriveTo(roads->Junctions()[roads->JunctionId(c, r)].position, *roads, {}, 120);
    frames += runner.Frames() - before;
  }

  bench::BenchServices services;
  World world;
  EngineSystems systems;
  Runner runner;
  const RoadNetwork* roads = nullptr;
};

void BM_CityFrame(benchmark::State& state) {
  Drive drive(static_cast<int>(state.range(0)));
  std::uint64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::uint64_t driven = 0;
    const auto start = std::chrono::steady_clock::now();
    drive.Route(driven);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames = driven;
    // The time of one frame, the mean over the route.
    state.SetIterationTime(driven > 0 ? seconds / static_cast<double>(driven) : seconds);
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_CityFrame)
    ->Arg(5)
    ->Arg(16)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  return police::bench::RunWithGoals(
      argc, argv,
      {{"frame_16_vs_5_blocks", "BM_CityFrame/16/iterations:2/manual_time",
        "BM_CityFrame/5/iterations:2/manual_time", 1.5},
       {"frame_50_vs_5_blocks", "BM_CityFrame/50/iterations:2/manual_time",
        "BM_CityFrame/5/iterations:2/manual_time", 3.0}});
}
