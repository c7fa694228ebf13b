// The living city's per-frame costs as the scene grows.
//
// The activator walks one registered object per frame, so its steady cost per frame must not
// depend on how many are registered. BM_ActivatorWalk times fixed windows of frames that lie
// inside a walk (each frame: one visit and its wait), never the frame of a merge; the merge at
// the start of each walk, linear in the list, is timed apart by BM_ActivatorMerge.
// BM_BeaconLookup times the police beacon's per-frame step, whose two vehicle lookups go
// through the scene's index by type.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "bench/bench_services.h"
#include "bench/ratio_report.h"
#include "platform/ui_light.h"
#include "platform/vehicle.h"
#include "platform/world.h"
#include "world/disable_if_far_away.h"
#include "world/enable_lights_gp.h"
#include "world/item_activator.h"

namespace police {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWindow = 64;  // frames per timed window; an iteration's time is a window's

using bench::BenchServices;

// A city of n props on a square grid around the player, about half of them within the radius,
// after one whole walk has put each in its place.
struct City {
  explicit City(int n) : world(services.services()) {
    SceneObject& player = world.CreateObject("Player");
    activator = &world.CreateObject("Activator").Add<ItemActivator>();
    activator->player = player;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float spacing = 4.0f;
    activator->distanceFromPlayer = static_cast<int>(side * spacing * 0.4f);
    for (int i = 0; i < n; ++i) {
      SceneObject& prop = world.CreateObject("Prop");
      prop.Position({(static_cast<float>(i % side) - side / 2.0f) * spacing, 0,
                     (static_cast<float>(i / side) - side / 2.0f) * spacing});
      prop.Add<DisableIfFarAway>();
    }
    world.StepFrame(0);
    while (activator->activatorItems.size() < static_cast<std::size_t>(n)) world.StepFrame(kFrame);
    period = n + 2;
    StepThroughMerge();
    StepThroughMerge();
  }

  // Steps up to and including the next merge frame: an entry of no object in addList shows
  // when addList was emptied, and the merge drops it.
  void StepThroughMerge() {
    activator->addList.push_back(ActivatorItem{});
    while (!activator->addList.empty()) world.StepFrame(kFrame);
    sinceMerge = 0;
  }
  void Step() {
    world.StepFrame(kFrame);
    ++sinceMerge;
  }
  // Makes sure the next window of frames holds no merge.
  void PrepareWindow() {
    if (sinceMerge + kWindow >= period) StepThroughMerge();
  }
  void Window() {
    for (int i = 0; i < kWindow; ++i) world.StepFrame(kFrame);
    sinceMerge += kWindow;
  }

  BenchServices services;
  World world;
  ItemActivator* activator = nullptr;
  int period = 0;      // frames from one merge to the next
  int sinceMerge = 0;  // frames since the last merge frame
};

// One city per size, kept across the benchmark's runs: building 100,000 props and walking
// them once takes far longer than the measurement.
City& CityOf(int n) {
  static std::map<int, std::unique_ptr<City>> cities;
  auto& city = cities[n];
  if (!city) city = std::make_unique<City>(n);
  return *city;
}

using Clock = std::chrono::steady_clock;

void BM_ActivatorWalk(benchmark::State& state) {
  City& city = CityOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    city.PrepareWindow();
    const auto start = Clock::now();
    city.Window();
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  // items_per_second reads as frames per second.
  state.SetItemsProcessed(state.iterations() * kWindow);
  state.counters["registered"] = static_cast<double>(city.activator->activatorItems.size());
}
BENCHMARK(BM_ActivatorWalk)->Arg(100)->Arg(10000)->Arg(100000)->UseManualTime()->MinTime(0.2);

// The frame of the merge and of the walk's first step, which drops destroyed entries.
void BM_ActivatorMerge(benchmark::State& state) {
  City& city = CityOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    while (city.sinceMerge < city.period - 1) city.Step();
    city.activator->addList.push_back(ActivatorItem{});
    const auto start = Clock::now();
    city.world.StepFrame(kFrame);
    const auto end = Clock::now();
    if (!city.activator->addList.empty()) state.SkipWithError("the timed frame held no merge");
    city.sinceMerge = 0;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_ActivatorMerge)->Arg(100)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(4);

// A scene of n objects: street lamps, parked traffic and the player's police car with its
// beacon, created first as the scene lists it.
struct Street {
  explicit Street(int n) : world(services.services()) {
    SceneObject& car = world.CreateObject("PoliceCar");
    car.Add<Vehicle>();
    SceneObject& bar = world.CreateObject("Beacon", &car);
    bar.Add<Light>();
    beacon = &bar.Add<EnableLightsGP>();
    beacon->policesirensound = world.CreateObject("Siren", &car);
    for (int i = 3; i < n; ++i) {
      SceneObject& o = world.CreateObject(i % 10 == 0 ? "Traffic" : "Lamp");
      if (i % 10 == 0) {
        o.Add<Vehicle>().CanControl(false);
      } else {
        o.Add<Light>();
      }
    }
    world.StepFrame(0);
  }

  BenchServices services;
  World world;
  EnableLightsGP* beacon = nullptr;
};

void BM_BeaconLookup(benchmark::State& state) {
  Street street(static_cast<int>(state.range(0)));
  for (auto _ : state) street.beacon->OnEveryFrame();
}
BENCHMARK(BM_BeaconLookup)->Arg(100)->Arg(10000);

// User-space instructions retired, where the machine lets a process count them (a virtual
// machine often has no counters). Unlike time, the count does not vary with the load of a
// shared machine.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  bool Available() const { return fd_ >= 0; }
  template <class F>
  std::uint64_t Count(F&& work) {
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    work();
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    std::uint64_t count = 0;
    if (read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
    return count;
  }

 private:
  int fd_ = -1;
};

// Instructions per window at 100,000 registered over those at 100, windows taken in turns.
double InstructionRatio(InstructionCounter& counter) {
  City& small = CityOf(100);
  City& large = CityOf(100000);
  std::uint64_t smallCount = 0;
  std::uint64_t largeCount = 0;
  for (int round = 0; round < 200; ++round) {
    small.PrepareWindow();
    smallCount += counter.Count([&] { small.Window(); });
    large.PrepareWindow();
    largeCount += counter.Count([&] { large.Window(); });
  }
  return smallCount > 0 ? static_cast<double>(largeCount) / static_cast<double>(smallCount) : 0;
}

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  // The sizes' repetitions take turns, so a slow spell of this shared machine does not fall on
  // one size alone. Flags given on the command line still come after and win.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, interleave);
  // The activator's flatness is judged by instruction counts where the machine has counters,
  // by time medians where it has none.
  police::InstructionCounter counter;
  std::vector<police::bench::Goal> goals{
      {"lookup_10k_vs_100", "BM_BeaconLookup/10000", "BM_BeaconLookup/100", 1.2}};
  if (!counter.Available())
    goals.push_back({"activator_flat_100k_vs_100",
                     "BM_ActivatorWalk/100000/min_time:0.200/manual_time",
                     "BM_ActivatorWalk/100/min_time:0.200/manual_time", 1.05});
  const int result = police::bench::RunWithGoals(static_cast<int>(args.size()), args.data(), goals);
  if (counter.Available())
    std::printf("ratio activator_flat_100k_vs_100 %.3f %.2f\n", police::InstructionRatio(counter),
                1.05);
  return result;
}
