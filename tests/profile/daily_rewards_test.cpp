/*
 * Plays the daily reward calendar through the menu scene: the tests seed the stored LastChestOpen
 * and ChestsOpened or leave them empty, open the scene, and move the device clock by hand to cross
 * the wait between claims. Labels, buttons, cash, sounds and the log are then read back from the
 * running world. The store has to be filled before Open, since the manager takes its state from
 * there as the scene starts. Running frames leaves the device clock where it is, so only Set and
 * Advance bring a chest nearer.
 */
#include <gtest/gtest.h>

#include "content/main_menu_scene.h"
#include "content/reward_calendar.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "frontend/mainmenu_manager.h"
#include "platform/ui.h"
#include "profile/daily_reward_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

constexpr Ticks kHour = timespan::kTicksPerHour;
constexpr Ticks kDay = timespan::kTicksPerDay;
// A device clock reading, well past the year 2000.
constexpr Ticks kToday = 638'000'000'000'000'000LL;

struct DailyRewards : ::testing::Test {
  void SetUp() override { tw.clock.Set(kToday); }
  // Opens the menu, as the loader does, with the calendar's panel open.
  void Open() {
    ASSERT_TRUE(tw.world.OpenScene(1));
    tw.Frames(2);
    rewards = Daily_Reward_Manager::Instance.Get();
    ASSERT_NE(rewards, nullptr);
    MainmenuManager::Instance->EnablePanel(main_menu::kRewardsPanel);
    rewards->OpenDailyReward();
    ASSERT_TRUE(tw.runner.RunUntil([] { return !MainmenuManager::Instance->ChangePanel; }, 2));
  }
  // A negative ago puts the claim ahead of the clock. The chest is the zero-based day now current,
  // not the last one claimed: 2 means two days are collected and the third is waiting.
  void ClaimedAgo(Ticks ago, int chest) {
    tw.prefs.SetString("LastChestOpen", std::to_string(kToday - ago));
    tw.prefs.SetInt("ChestsOpened", chest);
  }
  // Relies on the container's children standing in calendar order, one chest for each day, so a
  // zero-based day is also a child index.
  std::string Status(int day) const {
    return rewards->DailyRewardContainer->ChildAt(static_cast<std::size_t>(day))
        .ChildAt(Daily_Reward_Manager::kStatusChild)
        .Component<TextLabel>()
        ->Text();
  }
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rewards->TotalReward.size(); ++i)
      out.push_back(Status(static_cast<int>(i)));
    return out;
  }
  PushButton& Chest(int day) const { return *rewards->chestButton[static_cast<std::size_t>(day)]; }
  // Runs the one frame in which the press is answered; the result stays false when the button
  // refuses it. Cash and store can be checked straight after, while the tests run a further frame
  // before reading the labels.
  bool Claim(int day) {
    bool clicked = false;
    systems.input.PressButton(Chest(day), [&clicked](bool ok) { clicked = ok; });
    tw.Frames(1);
    return clicked;
  }

  // Stands before systems because members are built in the order declared, and systems is
  // constructed from tw.world.
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  // Belongs to the open scene, not to the fixture: null until Open, and looked up again by each
  // further Open.
  Daily_Reward_Manager* rewards = nullptr;
};

TEST_F(DailyRewards, TheCountdownReadsHoursMinutesAndRoundedSeconds) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{3 * 3600 + 5 * 60 + 9.2f, " 3h 05m 09s"},
               {82800.0f, " 23h 00m 00s"},
               {59.6f, " 0h 00m 60s"},
               {0.0f, " 0h 00m 00s"},
               {86400.0f, " 24h 00m 00s"},
               {61.4f, " 0h 01m 01s"}};
  for (const Case& c : cases)
    EXPECT_EQ(Daily_Reward_Manager::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(DailyRewards, TheFirstStartWaitsAFullDayForTheFirstChest) {
  Open();
  EXPECT_EQ(tw.prefs.GetString("LastChestOpen"), std::to_string(kToday));
  EXPECT_EQ(tw.prefs.GetInt("ChestsOpened"), 0);
  EXPECT_TRUE(tw.log.Contains("1: " + std::to_string(kToday)));
  EXPECT_TRUE(tw.log.Contains("2: " + std::to_string(kToday)));
  ASSERT_EQ(rewards->chestButton.size(), RewardCalendar().size());
  EXPECT_EQ(Status(0), " 24h 00m 00s");
  EXPECT_EQ(rewards->mainTimer->Text(), " 24h 00m 00s");
  EXPECT_EQ(Status(1), "COMING SOON");
  for (std::size_t i = 0; i < RewardCalendar().size(); ++i) {
    const SceneObject& chest = rewards->DailyRewardContainer->ChildAt(i);
    EXPECT_EQ(chest.ChildAt(3).Component<TextLabel>()->Text(), RewardCalendar()[i].caption);
    EXPECT_EQ(chest.ChildAt(4).Component<TextLabel>()->Text(),
              std::to_string(RewardCalendar()[i].amount));
    EXPECT_EQ(chest.ChildAt(6).Component<Image>()->Picture(), RewardCalendar()[i].picture);
  }
  EXPECT_FALSE(Claim(0));
  // The extra second matters: at exactly one day the remaining time is zero, which still counts as
  // waiting.
  tw.clock.Advance(kDay + timespan::FromSeconds(1));
  tw.Frames(1);
  EXPECT_EQ(Status(0), "CLAIM");
  EXPECT_TRUE(Chest(0).Interactable());
}

TEST_F(DailyRewards, AClaimAnHourAgoShowsTheSameCountdownOnBothLabels) {
  ClaimedAgo(kHour, 2);
  Open();
  EXPECT_EQ(Status(2), " 23h 00m 00s");
  EXPECT_EQ(rewards->mainTimer->Text(), " 23h 00m 00s");
  EXPECT_FALSE(Chest(2).Interactable());
}

// The last claim lies 25 hours back, so the 24-hour wait ended an hour ago. Day index 2 pays 300
// on top of the 40 in the store, giving 340.
TEST_F(DailyRewards, ClaimingTheThirdDayPaysItAndMakesTheFourthCurrent) {
  tw.prefs.SetInt("Cash", 40);
  ClaimedAgo(kDay + kHour, 2);
  Open();
  ASSERT_EQ(RewardCalendar()[2].amount, 300);
  EXPECT_EQ(Status(2), "CLAIM");
  // The chest waits to be claimed for as long as the player looks at it.
  tw.Seconds(5);
  EXPECT_EQ(Status(2), "CLAIM");
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 40);
  ASSERT_TRUE(Claim(2));
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 340);
  EXPECT_EQ(MainmenuManager::Instance->CashText.front()->Text(), "340");
  EXPECT_EQ(tw.prefs.GetInt("ChestsOpened"), 3);
  // The new wait runs from the moment of the claim, not from the end of the old wait, so the spare
  // hour is not credited to day four.
  EXPECT_EQ(tw.prefs.GetString("LastChestOpen"), std::to_string(kToday));
  EXPECT_EQ(systems.audio.CountOf(RewardCalendar()[2].sound), 1u);
  tw.Frames(1);
  EXPECT_EQ(Statuses(),
            (std::vector<std::string>{"COLLECTED", "COLLECTED", "COLLECTED", " 24h 00m 00s",
                                      "COMING SOON", "COMING SOON", "COMING SOON"}));
  EXPECT_FALSE(Claim(2)) << "a claimed chest stays shut";
  EXPECT_FALSE(Claim(3));
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 340);
}

// A player who comes back every day: each claim makes the next day current, the last the
// first, and the wait starts again from the claim.
TEST_F(DailyRewards, EveryClaimMakesTheNextDayCurrentRoundTheWholeCalendar) {
  // The eighth row claims the first day again, showing that the calendar still works after
  // wrapping from index 6 to 0.
  const struct {
    int claimed;
    int next;
  } days[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 0}, {0, 1}};
  ASSERT_EQ(RewardCalendar().size(), 7u);
  Open();
  int cash = 0;
  for (const auto& d : days) {
    SCOPED_TRACE("claiming day " + std::to_string(d.claimed + 1));
    const RewardDay& day = RewardCalendar()[static_cast<std::size_t>(d.claimed)];
    // Counted before the claim because a sound may have played already, as the first day's has by
    // the eighth row.
    const std::size_t sounds = systems.audio.CountOf(day.sound);
    // One second short of the wait must refuse the claim; the two seconds added below land one
    // second past it. The claim then resets the wait, so each row starts from a full day.
    tw.clock.Advance(kDay - timespan::kTicksPerSecond);
    tw.Frames(1);
    EXPECT_EQ(Status(d.claimed), " 0h 00m 01s");
    EXPECT_FALSE(Claim(d.claimed)) << "claimed before its wait was over";
    tw.clock.Advance(2 * timespan::kTicksPerSecond);
    tw.Frames(1);
    ASSERT_EQ(Status(d.claimed), "CLAIM");
    ASSERT_TRUE(Claim(d.claimed));
    cash += day.amount;
    EXPECT_EQ(tw.prefs.GetInt("Cash"), cash);
    EXPECT_EQ(systems.audio.CountOf(day.sound), sounds + 1);
    EXPECT_EQ(tw.prefs.GetInt("ChestsOpened"), d.next);
    tw.Frames(1);
    for (int i = 0; i < static_cast<int>(RewardCalendar().size()); ++i) {
      // With next at 3, days 0 to 2 are collected, 3 counts down and 4 to 6 are still to come.
      // With next at 0 nothing is below it, so no day stays collected.
      const char* expected = i < d.next ? "COLLECTED" : i > d.next ? "COMING SOON" : " 24h 00m 00s";
      EXPECT_EQ(Status(i), expected) << "day " << i + 1;
      EXPECT_FALSE(Chest(i).Interactable()) << "day " << i + 1;
    }
  }
}

TEST_F(DailyRewards, TheLastDayStartsTheCalendarAgain) {
  const int last = static_cast<int>(RewardCalendar().size()) - 1;
  ClaimedAgo(kDay + kHour, last);
  Open();
  ASSERT_TRUE(Claim(last));
  EXPECT_EQ(tw.prefs.GetInt("ChestsOpened"), 0);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), RewardCalendar()[static_cast<std::size_t>(last)].amount);
  tw.Frames(1);
  EXPECT_EQ(Status(0), " 24h 00m 00s");
  for (int i = 1; i <= last; ++i) EXPECT_EQ(Status(i), "COMING SOON") << i;
}

// Taking the elapsed time as minus two hours would leave 26 hours to wait; the chest opens
// instead, so a corrected clock cannot lock the player out.
TEST_F(DailyRewards, AClockSetBackMakesTheChestClaimableAtOnce) {
  ClaimedAgo(-2 * kHour, 1);  // the last claim lies ahead of the device clock
  Open();
  EXPECT_EQ(Status(1), "CLAIM");
  EXPECT_TRUE(Claim(1));
}

TEST_F(DailyRewards, RemainingExactlyZeroStillCountsDown) {
  struct Case {
    // A day is 86,400,000 ms, where neighbouring floats lie 8 apart, so a step of 1 ms would be
    // lost. At 5000 ms it still registers.
    float msToWait;
    Ticks step;  // the first step past the wait the float milliseconds resolve
  } cases[] = {{5000.0f, timespan::kTicksPerSecond / 1000},
               {kRewardWaitMs, timespan::kTicksPerSecond}};
  for (const Case& c : cases) {
    tw.clock.Set(kToday);
    Open();
    rewards->msToWait = c.msToWait;
    ClaimedAgo(0, 0);
    // The manager keeps its own copy of the last claim, so changing the store after Open would not
    // reach it. Waiting 5000 ms then means advancing 50,000,000 ticks, at 10,000 a millisecond.
    rewards->LastChestOpen = static_cast<std::uint64_t>(kToday);
    tw.clock.Advance(static_cast<Ticks>(c.msToWait) * 10'000);
    tw.Frames(3);
    EXPECT_EQ(Status(0), " 0h 00m 00s") << c.msToWait;
    EXPECT_FALSE(Chest(0).Interactable());
    tw.clock.Advance(c.step);
    tw.Frames(1);
    EXPECT_EQ(Status(0), "CLAIM") << c.msToWait;
    EXPECT_TRUE(Chest(0).Interactable());
  }
}

// A damaged or edited store restarts the wait from now at the first chest.
TEST_F(DailyRewards, ADamagedStoreRestartsTheCalendar) {
  // The text must be digits from end to end and fit the tick type, so a sign, a leading space, a
  // trailing letter, a decimal point or too many digits fails. The two plain "42" rows fail on the
  // chest instead, as 7 and -1 fall outside 0 to 6.
  struct Case {
    const char* last;
    int chest;
  } cases[] = {{"yesterday", 2}, {"-5", 1}, {"12x", 1}, {"99999999999999999999999", 1},
               {" 42", 1},       {"42", 7}, {"42", -1}, {"4.2", 0}};
  for (const Case& c : cases) {
    // Without this, a line logged for an earlier row would satisfy the check below.
    tw.log.Clear();
    tw.prefs.SetString("LastChestOpen", c.last);
    tw.prefs.SetInt("ChestsOpened", c.chest);
    Open();
    EXPECT_EQ(tw.prefs.GetString("LastChestOpen"), std::to_string(kToday))
        << c.last << " " << c.chest;
    EXPECT_EQ(tw.prefs.GetInt("ChestsOpened"), 0) << c.last << " " << c.chest;
    EXPECT_EQ(Status(0), " 24h 00m 00s") << c.last << " " << c.chest;
    bool logged = false;
    for (const LogLine& l : tw.log.Lines())
      logged |= l.text.rfind("Daily rewards: stored LastChestOpen", 0) == 0;
    EXPECT_TRUE(logged) << c.last << " " << c.chest;
  }
}

// Opens the scene directly because Open would already show the panel, and here the menu's own
// buttons have to do it.
TEST_F(DailyRewards, TheCalendarPanelOpensAndClosesFromTheMenu) {
  ClaimedAgo(kHour, 0);
  ASSERT_TRUE(tw.world.OpenScene(1));
  tw.Frames(2);
  rewards = Daily_Reward_Manager::Instance.Get();
  EXPECT_FALSE(rewards->DailyRewardPanel->IsActiveInHierarchy());
  EXPECT_EQ(MainmenuManager::Instance->CashText.size(), 3u);
  bool clicked = false;
  systems.input.PressButton(tw.world.FindObject("DailyRewardButton")->Component<PushButton>(),
                            [&](bool ok) { clicked = ok; });
  tw.Frames(1);
  ASSERT_TRUE(clicked);
  ASSERT_TRUE(tw.runner.RunUntil([] { return !MainmenuManager::Instance->ChangePanel; }, 2));
  EXPECT_TRUE(rewards->DailyRewardPanel->IsActiveInHierarchy());
  systems.input.PressButton(tw.world.FindObject("CloseRewardsButton")->Component<PushButton>());
  tw.Frames(1);
  EXPECT_FALSE(rewards->DailyRewardPanel->IsActive());
  EXPECT_EQ(MainmenuManager::Instance->lastEnableIndex, main_menu::kMainPanel);
}

}  // namespace
}  // namespace police
