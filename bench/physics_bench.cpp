// The physics step on a city at constant density (one car per 400 m², two trigger volumes per
// car): against a plain loop that only integrates the same bodies, at ten times the city against
// itself, and against testing every pair of colliders for overlap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

// g++ 12 at -O3 reports a false -Warray-bounds inside std::vector::insert in RunWithGoals.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#include "bench/ratio_report.h"
#pragma GCC diagnostic pop
#include "engine/physics_system.h"
#include "platform/physics.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

constexpr float kAreaPerCar = 400.0f;
constexpr int kTriggersPerCar = 2;
constexpr float kStep = 0.02f;
// Cars turn back now and then so the city keeps its density however long a run lasts.
constexpr int kStepsPerTurn = 100;

struct City {
  explicit City(int cars) : physics(tw.world) {
    tw.world.AddSystem(physics);
    std::mt19937 rng(42);
    const float side = std::sqrt(static_cast<float>(cars) * kAreaPerCar);
    std::uniform_real_distribution<float> where(0, side), size(3, 8), speed(-20, 20);
    for (int i = 0; i < cars * kTriggersPerCar; ++i) {
      SceneObject& o = tw.Object("Volume");
      o.Position({where(rng), 0, where(rng)});
      Collider& c = o.Add<Collider>();
      c.Box({size(rng), 3, size(rng)}, {0, 1.5f, 0});
      c.Trigger(true);
    }
    for (int i = 0; i < cars; ++i) {
      SceneObject& o = tw.Object("Car");
      o.Position({where(rng), 0, where(rng)});
      o.Add<Collider>().Box({2, 1.5f, 4}, {0, 0.75f, 0});
      RigidBody& body = o.Add<RigidBody>();
      body.Mass(1000);
      body.Drag(0.01f);
      body.Velocity({speed(rng), 0, speed(rng)});
      bodies.push_back(&body);
    }
  }

  void TurnNowAndThen() {
    if (++steps % kStepsPerTurn != 0) return;
    for (RigidBody* b : bodies) b->Velocity(-b->Velocity());
  }

  testing::TestWorld tw;
  PhysicsSystem physics;
  std::vector<RigidBody*> bodies;
  int steps = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
  City city(static_cast<int>(state.range(0)));
  // The first step sorts out every collider's owner and fills the fixed grid: not steady state.
  for (int i = 0; i < 3; ++i) city.physics.PhysicsStep(kStep);
  for (auto _ : state) {
    city.physics.PhysicsStep(kStep);
    city.TurnNowAndThen();
  }
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What any physics must do at least: move every body (gravity, drag, ground) once.
void BM_IntegrateOnly(benchmark::State& state) {
  City city(static_cast<int>(state.range(0)));
  const Vector3 gravity = city.physics.Gravity();
  for (auto _ : state) {
    for (RigidBody* b : city.bodies) {
      Vector3 v = (b->Velocity() + gravity * kStep) * (1.0f / (1.0f + b->Drag() * kStep));
      SceneObject& o = b->Object();
      Vector3 p = o.Position() + v * kStep;
      if (p.y < 0) {
        p.y = 0;
        v.y = 0;
      }
      b->Velocity(v);
      o.Position(p);
    }
    city.TurnNowAndThen();
  }
}
BENCHMARK(BM_IntegrateOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Bounds of every collider where it is, then every pair tested.
void BM_AllPairsOverlap(benchmark::State& state) {
  City city(static_cast<int>(state.range(0)));
  std::vector<Collider*> all;
  for (Collider* c : city.tw.world.FindAll<Collider>()) all.push_back(c);
  struct Box {
    Vector3 lo, hi;
  };
  std::vector<Box> boxes(all.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Vector3 centre = all[i]->Object().LocalToWorld(all[i]->Centre());
      const Vector3 half = all[i]->Size() * 0.5f;
      boxes[i] = {centre - half, centre + half};
    }
    std::size_t overlaps = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        overlaps += a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.z <= b.hi.z && b.lo.z <= a.hi.z &&
                    a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
      }
    benchmark::DoNotOptimize(overlaps);
  }
}
BENCHMARK(BM_AllPairsOverlap)->Arg(10000)->Iterations(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  return police::bench::RunWithGoals(
      argc, argv,
      {{"physics_vs_integrate", "BM_PhysicsStep/1000", "BM_IntegrateOnly/1000", 50},
       {"physics_scaling_10k_vs_1k", "BM_PhysicsStep/10000", "BM_PhysicsStep/1000", 12},
       {"physics_vs_allpairs_10k", "BM_PhysicsStep/10000", "BM_AllPairsOverlap/10000/iterations:2",
        0.1}});
}
