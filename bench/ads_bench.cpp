// The hand-off of one ads SDK callback to the main thread (wrapped as the ad manager wraps its
// callbacks, posted to the main-thread executor and run there) against a bare mutex-guarded
// queue push and pop of the same closure.
#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <mutex>

#include "ads/main_thread_hand_off.h"
#include "bench/ratio_report.h"
#include "platform/handle.h"
#include "platform/main_thread.h"

namespace police {
namespace {

struct Owner : EngineObject {};

struct PaidEvent {
  long long value = 0;
};

void BM_AdCallbackHandOff(benchmark::State& state) {
  MainThreadExecutor executor;
  Owner owner;
  long long total = 0;
  auto callback = HandOffToMainThread(executor, Handle<Owner>(owner),
                                      [&total](const PaidEvent& e) { total += e.value; });
  PaidEvent event{1};
  for (auto _ : state) {
    callback(event);       // on the SDK's thread
    executor.RunQueued();  // at the start of the next frame
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_AdCallbackHandOff);

void BM_MutexQueuePushPop(benchmark::State& state) {
  std::mutex mutex;
  std::deque<std::function<void()>> queue;
  Owner owner;
  Handle<Owner> handle(owner);
  long long total = 0;
  auto handler = [&total](const PaidEvent& e) { total += e.value; };
  PaidEvent event{1};
  for (auto _ : state) {
    {
      std::lock_guard lock(mutex);
      queue.emplace_back([handle, handler, event] {
        if (handle) handler(event);
      });
    }
    std::function<void()> next;
    {
      std::lock_guard lock(mutex);
      next = std::move(queue.front());
      queue.pop_front();
    }
    next();
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_MutexQueuePushPop);

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  return police::bench::RunWithGoals(
      argc, argv, {{"ad_callback_vs_queue", "BM_AdCallbackHandOff", "BM_MutexQueuePushPop", 1.5}});
}
