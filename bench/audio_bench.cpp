// What the sound output adds to a gameplay frame: the gameplay scene with the player's car
// running (engine, siren and the scene's music sounding), with the output following the
// scene after every frame, against the same frames with the silent audio system alone.
//
// A device mixes on its own thread, so the game's frame pays for the output's update only;
// here the loopback device renders each window's samples outside the timed part, so the
// voices move on as they would on a device.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_services.h"
#include "bench/ratio_report.h"
#include "content/scene_list.h"
#include "desktop/sound_output.h"
#include "engine/content_files.h"
#include "engine/engine_systems.h"
#include "engine/runner.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/vehicle.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"

namespace police {
namespace {

constexpr int kRate = 44100;
constexpr int kWindow = 64;  // frames per timed iteration

struct Gameplay {
  explicit Gameplay(bool heard)
      : world(services.services(), BuildSceneList()), systems(world), runner(world) {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    world.OpenScene(world.Scenes().IndexOf(kGameplayScene));
    runner.RunFrames(2);
    SceneObject& car = *VehicleGameplayHandler::Instance->CurrentPlayer;
    car.Component<Vehicle>()->StartEngine();
    car.Component<CarComponentReferencesHelper>()->sirenAudioSource->Enabled(true);
    if (heard) {
      SoundOutput::Settings settings;
      settings.clip_directory = SoundDirectory();
      settings.loopback = true;
      settings.loopback_rate = kRate;
      output = std::make_unique<SoundOutput>(world, services.log, settings);
    }
    for (int i = 0; i < 60; ++i) {
      Frame();
      Render(1);
    }
  }
  void Frame() {
    runner.Step();
    if (output) output->Update();
  }
  void Render(int frames) {
    if (output) benchmark::DoNotOptimize(output->Render(std::size_t(frames) * kRate / 60));
  }

  bench::BenchServices services;
  World world;
  EngineSystems systems;
  Runner runner;
  std::unique_ptr<SoundOutput> output;
};

void BM_GameplayFrame(benchmark::State& state) {
  Gameplay game(state.range(0) != 0);
  for (auto _ : state) {
    for (int i = 0; i < kWindow; ++i) game.Frame();
    state.PauseTiming();
    game.Render(kWindow);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(1);

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  return police::bench::RunWithGoals(
      argc, argv, {{"audio_frame_vs_silent", "BM_GameplayFrame/1", "BM_GameplayFrame/0", 1.2}});
}
