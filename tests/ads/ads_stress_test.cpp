// The callback hand-off under load: a free-running SDK thread fires random event schedules while
// the main thread steps frames. Built with ThreadSanitizer in CI, where a race fails the run.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/ads/ads_world.h"

namespace police {
namespace {

using testing::AdsWorld;
using testing::kProbeReward;

constexpr int kSchedules = 10'000;

std::vector<ShowStep> RandomSchedule(std::mt19937& rng) {
  static constexpr AdEvent kEvents[] = {AdEvent::Opened, AdEvent::Impression,  AdEvent::Click,
                                        AdEvent::Paid,   AdEvent::Earned,      AdEvent::Earned,
                                        AdEvent::Closed, AdEvent::FailedToShow};
  std::uniform_int_distribution<int> count(0, 6), pick(0, 7);
  std::uniform_real_distribution<double> when(0.0, 5.0);
  std::vector<ShowStep> steps;
  for (int n = count(rng); n > 0; --n) steps.push_back({when(rng), kEvents[pick(rng)]});
  return steps;
}

bool Earns(const std::vector<ShowStep>& steps) {
  for (const ShowStep& s : steps)
    if (s.event == AdEvent::Earned) return true;
  return false;
}

TEST(AdsStress, RandomSchedulesFromAFreeRunningSdkPayEveryEarnedVideoExactlyOnce) {
  AdsWorld w(SimulatedAdsSdk::Delivery::FreeRunning);
  w.ads->loadBannerInStart = false;
  std::mt19937 rng(20261224);
  auto settle = [&w] {
    for (int i = 0; i < 3; ++i) {
      w.sdk.Drain();
      w.Frames(1);
    }
  };
  w.Start();
  settle();

  int shows = 0, earning = 0;
  for (int i = 0; i < kSchedules; ++i) {
    AdUnitScript script;
    script.show = RandomSchedule(rng);
    // An empty schedule would mean the usual show; make it a show that reports nothing.
    if (script.show.empty()) script.show.push_back({0, AdEvent::Impression});
    w.sdk.DefaultScript(script);
    const int paidBefore = w.probe->paid;
    const std::size_t showsBefore = w.sdk.ShowCount();
    w.ads->rewardIndex = kProbeReward;
    w.ads->ShowRewardBasedVideo();
    const bool shown = w.sdk.ShowCount() > showsBefore;
    w.Frames(1);  // the SDK thread fires while this frame runs
    settle();
    const int expected = shown && Earns(script.show) ? 1 : 0;
    shows += shown;
    earning += expected;
    ASSERT_EQ(w.probe->paid - paidBefore, expected) << "schedule " << i;
  }
  EXPECT_EQ(w.probe->paidOffMainThread, 0);
  // Every schedule found a reloaded video ready.
  EXPECT_EQ(shows, kSchedules);
  EXPECT_GT(earning, kSchedules / 3);
}

}  // namespace
}  // namespace police
