/*
 * Tests the simulated SDK directly, without the ad manager, to pin down the timing and order of
 * callbacks that other tests build on. Each test makes an SdkWorld, starts loads or shows, steps
 * simulated time and compares what a Trace collected. Callbacks can arrive on the SDK's own
 * thread, so the Trace locks around each entry and notes where it came from. An ad's events have
 * to be attached before it is shown if they are to be traced.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/simulated_ads_sdk.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// What the SDK called back, in order, and from which thread.
struct Trace {
  // Guards events and offMain while the SDK's thread adds entries.
  std::mutex m;
  std::vector<std::string> events;
  int offMain = 0;
  // Takes the id of the thread that creates the Trace, so it must be created on the test's own
  // thread.
  std::thread::id main = std::this_thread::get_id();
  void Add(std::string e) {
    std::lock_guard lock(m);
    events.push_back(std::move(e));
    offMain += std::this_thread::get_id() != main;
  }
  // Returns a copy made under the lock, so a test can compare it while more callbacks arrive.
  std::vector<std::string> Events() {
    std::lock_guard lock(m);
    return events;
  }
};

struct SdkWorld {
  SdkWorld() { tw.world.AddSystem(sdk); }
  // Starts a load and hands its answer to `out`. A failed load stores null there, which also
  // replaces an ad that was held before.
  void LoadInto(std::shared_ptr<FullScreenAd>& out, Trace& trace, const std::string& unit,
                FullScreenFormat format = FullScreenFormat::Rewarded) {
    sdk.Load(format, unit, AdRequest{}, [&out, &trace, unit](auto ad, auto error) {
      // A failure with a message reads like "fail failed: No fill."; without an error object,
      // nothing follows the word "failed".
      trace.Add(unit + (ad ? " loaded" : " failed") + (error ? ": " + error->message : ""));
      out = ad;
    });
  }
  TestWorld tw;
  SimulatedAdsSdk sdk{tw.world};
};

// The handlers hold their own copy of the name, since the argument may be a temporary that is gone
// when they run.
FullScreenAdEvents Traced(Trace& trace, const std::string& name) {
  FullScreenAdEvents e;
  e.opened = [&trace, name] { trace.Add(name + " opened"); };
  e.closed = [&trace, name] { trace.Add(name + " closed"); };
  e.failedToShow = [&trace, name](const AdError& err) {
    trace.Add(name + " failed: " + err.message);
  };
  e.impression = [&trace, name] { trace.Add(name + " impression"); };
  e.paid = [&trace, name](const PaidValue& v) {
    // Currency and value are joined without a space: USD and 12000 give "ad paid USD12000".
    trace.Add(name + " paid " + v.currencyCode + std::to_string(v.value));
  };
  return e;
}

TEST(SimulatedAdsSdk, ALoadCompletesOnItsOwnThreadWhenTheRealClockReachesItsLatency) {
  SdkWorld s;
  AdUnitScript slow;
  slow.latency = 0.5;
  s.sdk.Script("slow", slow);
  Trace trace;
  std::shared_ptr<FullScreenAd> ad;
  s.tw.Frames(1);
  s.tw.world.Time().TimeScale(0.0);  // a paused game does not hold loads back
  s.LoadInto(ad, trace, "slow");
  // The latency is 0.5 seconds: nothing may arrive by 0.49, and the next step passes the mark at
  // 0.51.
  s.tw.Seconds(0.49);
  EXPECT_TRUE(trace.Events().empty());
  s.tw.Seconds(0.02);
  EXPECT_EQ(trace.Events(), std::vector<std::string>{"slow loaded"});
  // One callback ran, and it ran off the main thread.
  EXPECT_EQ(trace.offMain, 1);
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->CanShowAd());
}

TEST(SimulatedAdsSdk, TheSameCallsGiveTheSameCallbacksInTheSameFrames) {
  // Each call builds a new world and stamps every callback with its frame number, so two runs are
  // equal only if both order and timing repeat.
  auto play = [] {
    SdkWorld s;
    AdUnitScript fast, fail;
    fast.latency = 0.2;
    fail.fill = AdUnitScript::Fill::Error;
    fail.latency = 0.2;
    s.sdk.Script("fast", fast);
    s.sdk.Script("fail", fail);
    Trace trace;
    std::shared_ptr<FullScreenAd> a, b, c;
    s.tw.Frames(1);
    // This unit has no script and uses the default latency. Although requested first, it answers
    // after the two units set to 0.2 seconds.
    s.LoadInto(a, trace, "slow");
    s.LoadInto(b, trace, "fast");
    s.LoadInto(c, trace, "fail");
    std::vector<std::string> frames;
    for (int frame = 0; frame < 120; ++frame) {
      s.tw.Frames(1);
      // Showing the ad makes CanShowAd false, so this block runs once although it is tested every
      // frame.
      if (b && b->CanShowAd()) {
        b->Events(Traced(trace, "fast"));
        b->Show([&trace](const AdReward& r) { trace.Add("earned " + r.type); });
      }
      for (auto& e : trace.Events()) frames.push_back(std::to_string(frame) + " " + e);
      std::lock_guard lock(trace.m);
      // Emptied after each frame, so an event is stamped only with the frame in which it was first
      // seen.
      trace.events.clear();
    }
    return frames;
  };
  const auto first = play();
  EXPECT_EQ(first, play());
  // Ties keep the order of the calls.
  ASSERT_GE(first.size(), 2u);
  EXPECT_NE(first[0].find("fast loaded"), std::string::npos);
  EXPECT_NE(first[1].find("fail failed: No fill."), std::string::npos);
}

TEST(SimulatedAdsSdk, AShownOrDestroyedAdCannotBeShownButARunningShowStillReports) {
  SdkWorld s;
  Trace trace;
  std::shared_ptr<FullScreenAd> ad;
  s.tw.Frames(1);
  s.LoadInto(ad, trace, "unit", FullScreenFormat::Interstitial);
  s.tw.Seconds(1.1);
  ASSERT_TRUE(ad);
  ad->Events(Traced(trace, "ad"));
  ad->Show();
  // Destroying the ad during its show rules out another show but doesn't cut off the running one,
  // which still reports up to "closed".
  ad->Destroy();
  EXPECT_FALSE(ad->CanShowAd());
  // The refused show reports a failure through the same events. It lands after the first show's
  // opening, impression and payment, although both calls were made back to back.
  ad->Show();
  s.tw.Seconds(5.1);
  EXPECT_EQ(trace.Events(),
            (std::vector<std::string>{
                "unit loaded", "ad opened", "ad impression", "ad paid USD12000",
                "ad failed: The ad has already been shown or was destroyed.", "ad closed"}));
  EXPECT_FALSE(s.sdk.FullScreenAdOnScreen());
  // The refused show isn't counted, so the total stays at 1.
  EXPECT_EQ(s.sdk.ShownByFormat(), (std::map<std::string, int>{{"interstitial", 1}}))
      << "one came on screen";
}

TEST(SimulatedAdsSdk, ABannerShowsItselfOnLoadAndADestroyedOneNeverLoads) {
  SdkWorld s;
  Trace trace;
  s.tw.Frames(1);
  auto shown = s.sdk.CreateBanner("b1", BannerSize::Standard(), BannerPosition::Bottom);
  auto gone = s.sdk.CreateBanner("b2", BannerSize::Standard(), BannerPosition::Top);
  BannerEvents events;
  events.loaded = [&trace] { trace.Add("loaded"); };
  shown->Events(events);
  // Both banners report to the same handler, so a load of the destroyed one would appear as a
  // second "loaded".
  gone->Events(events);
  shown->Load(AdRequest{});
  gone->Load(AdRequest{});
  gone->Destroy();
  // Asking for a load puts nothing on screen; the banner appears when the answer arrives.
  EXPECT_TRUE(s.sdk.BannersOnScreen().empty());
  s.tw.Seconds(1.1);
  EXPECT_EQ(trace.Events(), std::vector<std::string>{"loaded"});
  EXPECT_EQ(s.sdk.BannersOnScreen(), std::vector<std::string>{"b1"});
  shown->Hide();
  EXPECT_TRUE(s.sdk.BannersOnScreen().empty());
  shown->Show();
  EXPECT_EQ(s.sdk.BannersOnScreen(), std::vector<std::string>{"b1"});
  shown->Show();
  EXPECT_EQ(s.sdk.ShownByFormat(), (std::map<std::string, int>{{"banner", 2}}))
      << "on loading and after the hide; a show of a banner on screen adds nothing";
}

TEST(SimulatedAdsSdk, EveryLoadWithoutAnAdCountsAsFailed) {
  SdkWorld s;
  Trace trace;
  AdUnitScript error, empty;
  error.fill = AdUnitScript::Fill::Error;
  empty.fill = AdUnitScript::Fill::NoAd;
  s.sdk.Script("error", error);
  s.sdk.Script("empty", empty);
  s.sdk.Script("banner-error", error);
  s.tw.Frames(1);
  std::shared_ptr<FullScreenAd> a, b, c;
  s.LoadInto(a, trace, "error");
  s.LoadInto(b, trace, "empty");
  s.LoadInto(c, trace, "fills");
  auto banner = s.sdk.CreateBanner("banner-error", BannerSize::Standard(), BannerPosition::Top);
  banner->Load(AdRequest{});
  EXPECT_EQ(s.sdk.FailedLoads(), 0) << "counted when the answer comes";
  s.tw.Seconds(1.1);
  // The three are "error", "empty" and "banner-error"; "fills" has no script and succeeds.
  EXPECT_EQ(s.sdk.FailedLoads(), 3);
  s.tw.app.Reachability(NetworkReachability::NotReachable);
  // The same unit loaded a moment ago, so the missing network alone makes it fail. No frame runs
  // before the count is read, and it has already gone from 3 to 4.
  s.LoadInto(a, trace, "fills");
  EXPECT_EQ(s.sdk.FailedLoads(), 4) << "no network fails inside the call";
}

TEST(SimulatedAdsSdk, TheAppStateNotifierTellsItsHandler) {
  SdkWorld s;
  Trace trace;
  s.sdk.OnAppStateChanged([&trace](AppState st) { trace.Add(AppStateName(st)); });
  // Both states are sent before any frame runs, and the handler must get each of them in the order
  // sent, not just the latest.
  s.sdk.SendAppState(AppState::Background);
  s.sdk.SendAppState(AppState::Foreground);
  s.tw.Frames(2);
  EXPECT_EQ(trace.Events(), (std::vector<std::string>{"Background", "Foreground"}));
}

}  // namespace
}  // namespace police
