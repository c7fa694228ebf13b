// The device clock moved as players move it: a day forward or back, back before the last claim,
// a time-zone change, years forward and back, the end of the 64-bit tick range. Each script runs
// through real frames of the main menu's chest calendar and of the ad manager's app-open ad, and
// is checked step by step against a small model of their rules written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "content/main_menu_scene.h"
#include "content/reward_calendar.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "frontend/mainmenu_manager.h"
#include "profile/daily_reward_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/ads/ads_world.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

constexpr Ticks kSecond = timespan::kTicksPerSecond;
constexpr Ticks kHour = timespan::kTicksPerHour;
constexpr Ticks kDay = timespan::kTicksPerDay;
constexpr Ticks kYear = 365 * kDay;
constexpr Ticks kLastTick = std::numeric_limits<Ticks>::max();
// 2027-03-01 10:00 local time.
constexpr Ticks kToday = kUnixEpochTicks + 1'803'981'600LL * kSecond;

enum class Move { Forward, Back, SetTo, Reopen };
struct Step {
  Move move;
  Ticks by = 0;
};

// The calendar's rules: the wait runs from the last claim (or the first start) on the unsigned
// difference of tick counts, in whole milliseconds, compared as a float; a claim pays the
// current day and makes the next current, the first after the last.
struct CalendarModel {
  std::uint64_t last = 0;
  int chest = 0;
  float waitMs = kRewardWaitMs;
  bool Ready(Ticks now) const {
    const std::uint64_t elapsedMs = (static_cast<std::uint64_t>(now) - last) / 10'000;
    return (waitMs - static_cast<float>(elapsedMs)) / 1000.0f < 0.0f;
  }
  int Claim(Ticks now) {
    const int paid = RewardCalendar()[static_cast<std::size_t>(chest)].amount;
    last = static_cast<std::uint64_t>(now);
    chest = chest + 1 < static_cast<int>(RewardCalendar().size()) ? chest + 1 : 0;
    return paid;
  }
};

struct ClockScript {
  const char* name;
  Ticks start;
  std::vector<Step> steps;
};

const Step kClaimWaitOver{Move::Forward, kDay + kSecond};

std::vector<ClockScript> CalendarScripts() {
  return {
      {"forward a day, twice, with a restart between",
       kToday,
       {kClaimWaitOver,
        {Move::Reopen},
        {Move::Forward, kDay - 2 * kSecond},
        {Move::Forward, 2 * kSecond},
        kClaimWaitOver}},
      {"back a day",
       kToday,
       {kClaimWaitOver, {Move::Back, kDay}, {Move::Forward, kHour}, kClaimWaitOver}},
      {"back before the last claim by a second",
       kToday,
       {kClaimWaitOver, {Move::Back, kSecond}, {Move::Reopen}, {Move::Forward, kDay}}},
      {"time zone nine hours east, then back west, then one more west",
       kToday,
       {kClaimWaitOver,
        {Move::Forward, 9 * kHour},
        {Move::Back, 9 * kHour},
        {Move::Back, kHour},
        {Move::Forward, 2 * kHour}}},
      {"years forward and back",
       kToday,
       {{Move::Forward, 30 * kYear},
        {Move::Reopen},
        {Move::Back, 30 * kYear},
        {Move::Back, 20 * kYear},
        {Move::Forward, 20 * kYear + kDay + kSecond}}},
      {"up to the last tick",
       kLastTick - 3 * kDay,
       {kClaimWaitOver,
        {Move::SetTo, kLastTick - kSecond},
        {Move::SetTo, kLastTick},
        {Move::Reopen},
        {Move::Back, kLastTick - kDay}}},
      {"from the first tick",
       kSecond,
       {{Move::Forward, kDay},
        {Move::Back, kSecond},
        {Move::SetTo, 0},
        {Move::Forward, kLastTick}}},
  };
}

struct Calendar : ::testing::Test {
  void Open() {
    ASSERT_TRUE(tw.world.OpenScene(1));
    tw.Frames(2);
    rewards = Daily_Reward_Manager::Instance.Get();
    ASSERT_NE(rewards, nullptr);
    MainmenuManager::Instance->EnablePanel(main_menu::kRewardsPanel);
    rewards->OpenDailyReward();
    ASSERT_TRUE(tw.runner.RunUntil([] { return !MainmenuManager::Instance->ChangePanel; }, 2));
  }
  PushButton& Chest(int day) const { return *rewards->chestButton[static_cast<std::size_t>(day)]; }
  int Cash() const { return tw.prefs.GetInt("Cash"); }

  testing::TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  Daily_Reward_Manager* rewards = nullptr;
};

TEST_F(Calendar, ClockScriptsFollowTheModel) {
  // A failed step ends its script, not the table.
  auto play = [this](const ClockScript& script) {
    tw.prefs = {};
    tw.clock.Set(script.start);
    Open();
    CalendarModel model;
    model.last = static_cast<std::uint64_t>(script.start);
    ASSERT_EQ(tw.prefs.GetString("LastChestOpen"), std::to_string(model.last));
    ASSERT_FALSE(Chest(0).Interactable());
    int claims = 0;
    for (std::size_t n = 0; n < script.steps.size(); ++n) {
      SCOPED_TRACE("step " + std::to_string(n + 1));
      const Step& step = script.steps[n];
      Ticks now = tw.clock.Now();
      if (step.move == Move::Forward) now += step.by;
      if (step.move == Move::Back) now -= step.by;
      if (step.move == Move::SetTo) now = step.by;
      tw.clock.Set(now);
      if (step.move == Move::Reopen) Open();
      tw.Frames(5);  // the calendar runs on at the new time before the player acts
      const bool ready = model.Ready(now);
      ASSERT_EQ(Chest(model.chest).Interactable(), ready) << "chest " << model.chest;
      if (!ready) continue;
      const int cashBefore = Cash();
      bool clicked = false;
      systems.input.PressButton(Chest(model.chest), [&clicked](bool ok) { clicked = ok; });
      tw.Frames(3);
      ASSERT_TRUE(clicked);
      const int paid = model.Claim(now);
      ++claims;
      EXPECT_EQ(Cash() - cashBefore, paid);
      EXPECT_EQ(tw.prefs.GetString("LastChestOpen"), std::to_string(model.last));
      EXPECT_EQ(tw.prefs.GetInt("ChestsOpened"), model.chest);
      EXPECT_FALSE(Chest(model.chest).Interactable());  // the next chest waits its day
    }
    EXPECT_GT(claims, 0) << "a script that claims nothing proves little";
  };
  for (const ClockScript& script : CalendarScripts()) {
    SCOPED_TRACE(script.name);
    play(script);
  }
}

TEST_F(Calendar, AClaimStoredAtTheLastUnsignedTickIsBehindEveryClock) {
  tw.prefs.SetString("LastChestOpen", std::to_string(std::numeric_limits<std::uint64_t>::max()));
  tw.clock.Set(kToday);
  Open();
  tw.Frames(3);
  CalendarModel model;
  model.last = std::numeric_limits<std::uint64_t>::max();
  EXPECT_TRUE(model.Ready(kToday));
  EXPECT_TRUE(Chest(0).Interactable());
}

// The app-open ad's rules: valid from its load for four hours of the local clock (to the last
// tick, where the window is cut short), shown on a return to the game while valid, reloaded
// when it closes.
struct AppOpenModel {
  Ticks expire = 0;
  void Loaded(Ticks now) {
    expire = now > kLastTick - AdsManagerScript::APPOPEN_TIMEOUT
                 ? kLastTick
                 : now + AdsManagerScript::APPOPEN_TIMEOUT;
  }
  bool Available(Ticks now) const { return now < expire; }
};

std::vector<ClockScript> AppOpenScripts() {
  return {
      {"forward within the window, then a day",
       kToday,
       {{Move::Forward, 4 * kHour - kSecond}, {Move::Forward, kDay}}},
      {"back a day",
       kToday,
       {{Move::Forward, 5 * kHour}, {Move::Back, kDay}, {Move::Forward, 2 * kHour}}},
      {"time zone nine hours east, then back west",
       kToday,
       {{Move::Forward, 9 * kHour}, {Move::Back, 9 * kHour}, {Move::Back, 9 * kHour}}},
      {"years forward and back",
       kToday,
       {{Move::Forward, 30 * kYear},
        {Move::Back, 30 * kYear},
        {Move::Back, 30 * kYear},
        {Move::Forward, 60 * kYear + 4 * kHour}}},
      {"loaded two hours before the last tick",
       kLastTick - 2 * kHour,
       {{Move::Forward, kHour}, {Move::SetTo, kLastTick - 1}, {Move::SetTo, kLastTick}}},
      {"loaded at the first tick", 0, {{Move::Forward, kHour}, {Move::Forward, 3 * kHour}}},
  };
}

TEST(AppOpenClock, ClockScriptsFollowTheModel) {
  auto play = [](const ClockScript& script) {
    testing::AdsWorld w;
    w.ads->loadBannerInStart = false;
    w.tw.clock.Set(script.start);
    w.Start();
    w.Seconds(1.1);
    ASSERT_TRUE(w.ads->appOpenAd);
    AppOpenModel model;
    model.Loaded(script.start);
    int shows = 0;
    for (std::size_t n = 0; n < script.steps.size(); ++n) {
      SCOPED_TRACE("step " + std::to_string(n + 1));
      const Step& step = script.steps[n];
      Ticks now = w.tw.clock.Now();
      if (step.move == Move::Forward) now += step.by;
      if (step.move == Move::Back) now -= step.by;
      if (step.move == Move::SetTo) now = step.by;
      w.tw.clock.Set(now);
      w.Frames(3);
      EXPECT_EQ(w.ads->IsAppOpenAdAvailable(), model.Available(now));
      // Away and back: the held ad is shown only while the model says it is valid.
      w.sdk.SendAppState(AppState::Background);
      w.Frames(3);
      w.sdk.SendAppState(AppState::Foreground);
      w.Frames(3);
      if (model.Available(now)) {
        ++shows;
        w.Seconds(5.2);  // it closes and a new one loads, at this clock
        w.Seconds(1.1);
        ASSERT_TRUE(w.ads->appOpenAd);
        model.Loaded(now);
      }
      EXPECT_EQ(w.ShowsOf(testing::kAppOpenUnit), shows);
    }
  };
  for (const ClockScript& script : AppOpenScripts()) {
    SCOPED_TRACE(script.name);
    play(script);
  }
}

}  // namespace
}  // namespace police
