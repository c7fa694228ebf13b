// The SDK thread: it runs the commands the game's calls queued, then fires what is due in time
// order (lockstep: up to the frame's real time; free-running: all of it, at once).
#include "engine/simulated_ads_core.h"

#include <thread>

#include "platform/game_time.h"

namespace police {

const char* FormatName(FullScreenFormat format) {
  switch (format) {
    case FullScreenFormat::Interstitial:
      return "interstitial";
    case FullScreenFormat::Rewarded:
      return "rewarded";
    case FullScreenFormat::RewardedInterstitial:
      return "rewarded-interstitial";
    case FullScreenFormat::AppOpen:
      return "app-open";
  }
  return "?";
}
void SimulatedAdsSdk::Core::Run() {
  std::unique_lock lock(m);
  for (;;) {
    if (delivery == Delivery::Lockstep) {
      cv.wait(lock, [&] { return stop || ticks_requested > ticks_done; });
    } else {
      cv.wait(lock, [&] { return stop || !inbox.empty(); });
    }
    if (stop) return;
    working = true;
    const double until = delivery == Delivery::Lockstep ? tick_time + kClockTolerance : kNever;
    for (;;) {
      if (!inbox.empty()) {
        std::vector<Command> batch;
        batch.swap(inbox);
        lock.unlock();
        for (Command& command : batch) command(*this);
        lock.lock();
        continue;
      }
      if (!agenda.empty() && agenda.top().at <= until) {
        std::function<void()> fire = agenda.top().fire;
        agenda.pop();
        lock.unlock();
        fire();
        if (delivery == Delivery::FreeRunning) std::this_thread::yield();
        lock.lock();
        continue;
      }
      break;
    }
    next_due = agenda.empty() ? kNever : agenda.top().at;
    ticks_done = ticks_requested;
    working = false;
    cv.notify_all();
  }
}
}  // namespace police
