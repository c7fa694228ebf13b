#pragma once
// What the ads SDK stand-in, its full-screen ads and its banner views share: the scripts, the
// records and the SDK thread's schedule, all behind one mutex. The stand-in owns the core and
// its thread; each ad and banner holds it so that a callback still due finds it alive.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

#include "engine/simulated_ads_sdk.h"

namespace police {

inline constexpr double kNever = std::numeric_limits<double>::infinity();
inline constexpr const char* kNoNetwork = "Network is unreachable.";
inline constexpr const char* kNotShowable = "The ad has already been shown or was destroyed.";

struct SimulatedAdsSdk::Core {
  using Command = std::function<void(Core&)>;
  struct Due {
    double at;
    std::uint64_t seq;
    std::function<void()> fire;
    bool operator>(const Due& o) const { return at != o.at ? at > o.at : seq > o.seq; }
  };

  explicit Core(Delivery d) : delivery(d) {}

  // Queues a command for the SDK thread.
  void Post(Command command) {
    std::lock_guard lock(m);
    inbox.push_back(std::move(command));
    cv.notify_all();
  }
  // SDK thread only: fire `what` at real time `at`.
  void At(double at, std::function<void()> what) {
    agenda.push(Due{at, next_seq++, std::move(what)});
  }

  AdUnitScript ScriptFor(const std::string& unit) const {
    if (auto it = scripts.find(unit); it != scripts.end()) return it->second;
    if (unit == AdsSdk::kTestBannerId || unit == AdsSdk::kTestRewardedId) return AdUnitScript{};
    return default_script;
  }

  void Run();

  const Delivery delivery;
  mutable std::mutex m;
  std::condition_variable cv;
  // Guarded by m.
  std::vector<Command> inbox;
  double tick_time = 0;
  std::uint64_t ticks_requested = 0;
  std::uint64_t ticks_done = 0;
  double next_due = kNever;
  bool working = false;
  bool stop = false;
  std::map<std::string, AdUnitScript> scripts;
  AdUnitScript default_script;
  std::vector<AdLoadRecord> loads;
  std::vector<AdShowRecord> shows;
  std::map<std::string, int> shown_by_format;
  int failed_loads = 0;
  std::function<void(AppState)> app_state_handler;
  // Not guarded: an ad freed on any thread, maybe under the lock, takes its show off the screen.
  std::atomic<int> full_screen_up = 0;
  // Guarded by m, but for the flags, which an ad freed under the lock clears without it.
  struct Showing {
    FullScreenAdView view;
    std::shared_ptr<std::atomic<bool>> up;
  };
  std::vector<Showing> showing;
  bool initialised = false;
  bool pause_during_ads = false;
  // SDK thread only.
  std::priority_queue<Due, std::vector<Due>, std::greater<>> agenda;
  std::uint64_t next_seq = 0;
};

// Calls the handler that banners and full-screen ads both have for `event`; false for an
// event only some formats have (earned, failed to show), which the caller handles itself.
template <class Events>
bool FireSharedEvent(AdEvent event, const Events& events, const AdUnitScript& script) {
  switch (event) {
    case AdEvent::Opened:
      if (events.opened) events.opened();
      return true;
    case AdEvent::Impression:
      if (events.impression) events.impression();
      return true;
    case AdEvent::Click:
      if (events.click) events.click();
      return true;
    case AdEvent::Paid:
      if (events.paid) events.paid(script.paid);
      return true;
    case AdEvent::Closed:
      if (events.closed) events.closed();
      return true;
    case AdEvent::Earned:
    case AdEvent::FailedToShow:
      return false;
  }
  return false;
}

}  // namespace police
