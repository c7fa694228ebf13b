// The 3D view's cost per frame in a city of 5 by 5 blocks and one of 16 by 16: the CPU's share
// (reading the scene, culling, building the instance lists) should hardly grow with the city,
// since a frame visits only the cells its camera sees. Also a whole frame drawn at 1280 x 720
// (on llvmpipe where there is no GPU), and the draw calls of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_services.h"
#include "bench/ratio_report.h"
#include "content/city_builder.h"
#include "engine/engine_systems.h"
#include "engine/runner.h"
#include "platform/character.h"
#include "platform/physics.h"
#include "render/offscreen_context.h"
#include "render/scene_view.h"

namespace police {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A city of blocks x blocks with the same density of props, the officer on a street near its
// middle looking along it.
struct CityScene {
  explicit CityScene(int blocks) : world(services.services()), systems(world), runner(world) {
    CityLayout layout;
    layout.columns = blocks + 1;
    layout.rows = blocks + 1;
    layout.propCount = 3000 * blocks * blocks / 25;
    SceneObject& officer = world.CreateObject("Officer");
    officer.Add<Collider>().Box({0.6f, 1.8f, 0.6f}, {0, 0.9f, 0});
    officer.Add<Character>();
    const int middle = blocks / 2;
    officer.Position(Lerp(JunctionPosition(layout, middle, middle),
                          JunctionPosition(layout, middle + 1, middle), 0.3f) +
                     Vector3{0, 0, 3});
    officer.Rotation(Quaternion::LookRotation({1, 0, 0.2f}));
    SceneObject& environment = world.CreateObject("Envirnment");
    BuildCity(world, environment, Handle<SceneObject>(officer), layout);
    runner.RunFrames(30);
  }
  bench::BenchServices services;
  World world;
  EngineSystems systems;
  Runner runner;
};

struct Gl {
  Gl() {
    std::string error;
    context = render::OffscreenContext::Create(error);
    view = context ? render::SceneView::Create(error) : nullptr;
    if (!view) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    if (view) target = std::make_unique<render::Framebuffer>(kWidth, kHeight);
  }
  std::unique_ptr<render::OffscreenContext> context;
  std::unique_ptr<render::SceneView> view;
  std::unique_ptr<render::Framebuffer> target;
};

Gl& SharedGl() {
  static Gl gl;
  return gl;
}

void BM_RenderCpu(benchmark::State& state) {
  CityScene scene(static_cast<int>(state.range(0)));
  Gl& gl = SharedGl();
  if (!gl.view) return state.SkipWithError("no OpenGL context");
  gl.view->Advance(scene.world);
  std::size_t instances = 0;
  for (auto _ : state) {
    const render::DrawList& list = gl.view->Gather(scene.world, kWidth, kHeight);
    instances = list.InstanceCount();
    benchmark::DoNotOptimize(instances);
  }
  state.counters["instances"] = static_cast<double>(instances);
}
BENCHMARK(BM_RenderCpu)->Arg(5)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
  CityScene scene(static_cast<int>(state.range(0)));
  Gl& gl = SharedGl();
  if (!gl.view) return state.SkipWithError("no OpenGL context");
  gl.target->Bind();
  for (auto _ : state) {
    gl.view->Draw(scene.world, kWidth, kHeight);
    // Waits for the frame to be done, as a swap would.
    benchmark::DoNotOptimize(render::ReadPixels(1, 1));
  }
  state.counters["draw_calls"] = gl.view->Renderer().DrawCalls();
  static bool said[17] = {};
  if (!said[state.range(0)]) {
    said[state.range(0)] = true;
    std::printf("draw calls per frame, %lld by %lld blocks: %d\n",
                static_cast<long long>(state.range(0)), static_cast<long long>(state.range(0)),
                gl.view->Renderer().DrawCalls());
  }
}
BENCHMARK(BM_RenderFrame)->Arg(5)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  return police::bench::RunWithGoals(
      argc, argv, {{"render_16_vs_5_blocks", "BM_RenderCpu/16", "BM_RenderCpu/5", 1.5}});
}
