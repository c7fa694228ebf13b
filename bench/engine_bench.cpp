// The engine's per-frame costs against what the same work costs without the engine.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <queue>
#include <vector>

#include "bench/bench_services.h"
#include "bench/ratio_report.h"
#include "platform/world.h"

namespace police {
namespace {

using bench::BenchServices;

// Eight behaviour types that override only the every-frame hook.
template <int K>
class Spinner : public Behaviour {
 public:
  void OnEveryFrame() override { value += K; }
  int value = 0;
};

// Deals the eight types out in turn: object 0 gets Spinner<1>, object 7 Spinner<8>, object 8
// Spinner<1> again. Neighbouring calls therefore go to different overrides, and both dispatch
// benchmarks face the same mix. The pointers in order follow creation order.
void AddMixed(World& world, int n, std::vector<Behaviour*>& order) {
  for (int i = 0; i < n; ++i) {
    SceneObject& o = world.CreateObject("o");
    Behaviour* b = nullptr;
    switch (i % 8) {
      case 0:
        b = &o.Add<Spinner<1>>();
        break;
      case 1:
        b = &o.Add<Spinner<2>>();
        break;
      case 2:
        b = &o.Add<Spinner<3>>();
        break;
      case 3:
        b = &o.Add<Spinner<4>>();
        break;
      case 4:
        b = &o.Add<Spinner<5>>();
        break;
      case 5:
        b = &o.Add<Spinner<6>>();
        break;
      case 6:
        b = &o.Add<Spinner<7>>();
        break;
      default:
        b = &o.Add<Spinner<8>>();
        break;
    }
    order.push_back(b);
  }
}

void BM_FrameDispatch(benchmark::State& state) {
  BenchServices s;
  World world(s.services());
  std::vector<Behaviour*> order;
  AddMixed(world, static_cast<int>(state.range(0)), order);
  world.Time().TimeScale(0);  // the frame's physics and timers stay out of the measurement
  // One frame before the timed loop, so that the first frame after creating the objects is not
  // measured.
  world.StepFrame(0);
  for (auto _ : state) world.StepFrame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Arg(100000);

// The reference for BM_FrameDispatch: the same objects and overrides, called straight through the
// base pointer without StepFrame.
void BM_VirtualLoop(benchmark::State& state) {
  BenchServices s;
  World world(s.services());
  std::vector<Behaviour*> order;
  AddMixed(world, static_cast<int>(state.range(0)), order);
  for (auto _ : state)
    for (Behaviour* b : order) b->OnEveryFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VirtualLoop)->Arg(10000)->Arg(100000);

// The frame's fixed cost: an empty world.
void BM_EmptyFrame(benchmark::State& state) {
  BenchServices s;
  World world(s.services());
  world.StepFrame(0);
  for (auto _ : state) world.StepFrame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame);

// ---- Task resumption ----

constexpr int kTasks = 10000;

class Looper : public Behaviour {
 public:
  Task Loop() {
    for (;;) {
      // A wait of zero seconds still goes through co_await on each turn, which is the cost being
      // measured; BareLoop does the same by pushing the current time as its deadline.
      co_await GameSeconds(0);
      ++turns;
    }
  }
  long turns = 0;
};

void BM_TaskResume(benchmark::State& state) {
  BenchServices s;
  World world(s.services());
  for (int i = 0; i < kTasks; ++i) {
    auto& l = world.CreateObject("t").Add<Looper>();
    l.StartTask(l.Loop());
  }
  world.StepFrame(0);
  for (auto _ : state) world.StepFrame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TaskResume);

// The reference: a bare heap of (deadline, sequence, coroutine) popped, resumed and pushed back.
// The sequence breaks ties first come, first served, which any deterministic frame needs.
struct BareTask {
  struct promise_type {
    BareTask get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    // The body does not run until the first resume, which BM_BareHeapResume makes by hand to get
    // each coroutine into the heap.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  // A plain handle with no destructor, so copies are harmless, but whoever holds it last must call
  // destroy.
  std::coroutine_handle<promise_type> h;
};

struct Entry {
  double deadline;
  std::uint64_t sequence;
  std::coroutine_handle<> h;
  // With std::greater the priority queue keeps its smallest entry on top. Of deadlines 0.5 with
  // sequences 7 and 3, the one with 3 comes out first.
  bool operator>(const Entry& o) const {
    return deadline != o.deadline ? deadline > o.deadline : sequence > o.sequence;
  }
};
using Heap = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;

// Shared by all runs and not reset between them; only the relative order of the entries matters.
inline std::uint64_t next_sequence = 0;

struct HeapWait {
  Heap* heap;
  double deadline;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    heap->push({deadline, next_sequence++, h});
  }
  void await_resume() const noexcept {}
};

BareTask BareLoop(Heap* heap, const double* now, long* turns) {
  for (;;) {
    // The deadline is read from now at the moment of waiting, so a coroutine resumed in a round
    // waits on that round's time.
    co_await HeapWait{heap, *now};
    ++*turns;
  }
}

void BM_BareHeapResume(benchmark::State& state) {
  Heap heap;
  double now = 0;
  long turns = 0;
  std::vector<BareTask> tasks;
  for (int i = 0; i < kTasks; ++i) {
    tasks.push_back(BareLoop(&heap, &now, &turns));
    tasks.back().h.resume();
  }
  for (auto _ : state) {
    now += 1.0 / 60.0;
    // Pop everything due before this round's pushes, as the engine's frame does.
    std::vector<std::coroutine_handle<>> due;
    due.reserve(kTasks);
    // In the first round now is 1/60 and all 10000 deadlines are 0, so all are popped; each then
    // pushes 1/60, which is below the next round's 2/60. Every iteration thus resumes each task
    // once, as the item count assumes.
    while (!heap.empty() && heap.top().deadline < now) {
      due.push_back(heap.top().h);
      heap.pop();
    }
    for (auto h : due) h.resume();
  }
  // The loops never end by themselves, so their frames are freed here while suspended. The heap
  // still holds handles to them, and none may be resumed after this.
  for (auto& t : tasks) t.h.destroy();
  benchmark::DoNotOptimize(turns);
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_BareHeapResume);

}  // namespace
}  // namespace police

// The names must match the registered ones, including the argument that the benchmark library
// appends, as in BM_FrameDispatch/100000. BM_EmptyFrame is in no pair.
int main(int argc, char** argv) {
  return police::bench::RunWithGoals(
      argc, argv,
      {{"dispatch_vs_virtual", "BM_FrameDispatch/100000", "BM_VirtualLoop/100000", 1.5},
       {"dispatch_vs_virtual_10k", "BM_FrameDispatch/10000", "BM_VirtualLoop/10000", 1.5},
       {"task_resume_vs_heap", "BM_TaskResume", "BM_BareHeapResume", 2.0}});
}
