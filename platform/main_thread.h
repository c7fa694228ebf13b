#pragma once
// Actions queued from any thread run on the main thread during the next frame, right after the
// clocks advance and before input is delivered.
#include <functional>
#include <mutex>
#include <vector>

namespace police {

class MainThreadExecutor {
 public:
  void Post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
  }
  // Runs what was queued before this call; actions they queue wait for the next frame.
  void RunQueued() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queue_);
    }
    for (auto& action : batch) action();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace police
