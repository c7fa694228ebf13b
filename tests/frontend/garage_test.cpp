#include <gtest/gtest.h>

#include "ads/ads_manager_script.h"
#include "content/main_menu_scene.h"
#include "content/scene_list.h"
#include "content/vehicle_catalogue.h"
#include "engine/engine_systems.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/vehicle_lock_hander.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/ui.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestDriver;
using testing::TestWorld;

// The world comes first because the systems and the driver are built from it. The garage pointer
// is null until Open() sets it and goes stale when another scene replaces the menu, so call Open()
// again before using it after Play().
struct Garage : ::testing::Test {
  // Opens the menu on the garage, as the gameplay scene's garage button does.
  void Open() {
    // The menu is loaded twice: the request flag is written while the first one runs, and the
    // second load picks it up and lands on the garage.
    ASSERT_TRUE(tw.world.OpenScene(1));
    tw.Frames(1);
    tw.prefs.SetInt("OpenGarage", 1);
    ASSERT_TRUE(tw.world.OpenScene(1));
    tw.Frames(1);
    garage = VehicleLockHander::Instance.Get();
    ASSERT_NE(garage, nullptr);
    // Waits for the panel change to finish, so that later presses meet a settled garage.
    ASSERT_TRUE(tw.runner.RunUntil([&] { return !MainmenuManager::Instance->ChangePanel; }, 2));
  }
  std::string Text(const Handle<TextLabel>& label) const { return label->Text(); }
  // Gives the index of the one active vehicle, -1 if none is active and 99 if several are. With 2
  // and 4 active, shown becomes 2 and then 99, which matches no valid index and so fails the
  // comparison.
  int Shown() const {
    int shown = -1;
    for (std::size_t i = 0; i < garage->AllVehicles.size(); ++i)
      if (garage->AllVehicles[i].VehicleObject->IsActive())
        shown = shown < 0 ? static_cast<int>(i) : 99;
    return shown;
  }

  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
  VehicleLockHander* garage = nullptr;
};

// The steps cross the end of the list in both directions, from 6 to 0 and from 0 back to 6. The
// label counts from one, so index 6 reads 7/7.
TEST_F(Garage, BrowsingWrapsAroundAndStoresTheVehicleOnShowLockedOrNot) {
  tw.prefs.SetInt("VehicleSelected", 5);
  Open();
  EXPECT_EQ(garage->SelectedVehicleIndex, 5);
  struct Step {
    const char* button;
    int index;
    const char* count;
  } steps[] = {{"NextVehicleButton", 6, "7/7"},     {"NextVehicleButton", 0, "1/7"},
               {"PreviousVehicleButton", 6, "7/7"}, {"PreviousVehicleButton", 5, "6/7"},
               {"NextVehicleButton", 6, "7/7"},     {"NextVehicleButton", 0, "1/7"},
               {"NextVehicleButton", 1, "2/7"},     {"NextVehicleButton", 2, "3/7"}};
  for (const Step& s : steps) {
    ASSERT_TRUE(driver.Press(s.button)) << s.button;
    EXPECT_EQ(garage->SelectedVehicleIndex, s.index);
    EXPECT_EQ(tw.prefs.GetInt("VehicleSelected"), s.index) << "stored even while locked";
    EXPECT_EQ(Text(garage->CarCountText), s.count);
    EXPECT_EQ(Text(garage->CarNameText),
              VehicleOffers()[static_cast<std::size_t>(s.index)].car_name);
    EXPECT_EQ(Shown(), s.index) << "exactly the vehicle on show stands on the stage";
    // The catalogue's starting state can serve as the expected one because this test buys and
    // unlocks nothing.
    const bool locked = VehicleOffers()[static_cast<std::size_t>(s.index)].starts_locked;
    EXPECT_EQ(garage->UnlockPanel->IsActive(), locked);
    EXPECT_EQ(garage->PlayButton->IsActive(), !locked);
    EXPECT_EQ(
        Text(garage->VehiclePriceText),
        locked ? std::to_string(VehicleOffers()[static_cast<std::size_t>(s.index)].price) : "");
  }
}

// Tries the two sides of the limit: one unit short must leave the cash alone, and the exact price
// must leave 0. Both cases share one world, so the unlock key is deleted before the garage is
// opened again.
TEST_F(Garage, BuyingTakesExactlyThePriceAndTooLittleCashShowsTheNote) {
  const int price = VehicleOffers()[1].price;
  struct Case {
    int cash;
    bool bought;
  } cases[] = {{price - 1, false}, {price, true}};
  for (const Case& c : cases) {
    tw.prefs.DeleteKey("Vehicle1");
    tw.prefs.SetInt("Cash", c.cash);
    tw.prefs.SetInt("VehicleSelected", 1);
    Open();
    // Forgets sounds from the opening and the previous case, so the count below belongs to this
    // press alone.
    systems.audio.ClearHeard();
    ASSERT_TRUE(driver.Press("BuyButton"));
    EXPECT_EQ(tw.prefs.GetInt("Vehicle1"), c.bought ? 1 : 0) << c.cash;
    EXPECT_EQ(tw.prefs.GetInt("Cash"), c.bought ? 0 : c.cash);
    EXPECT_EQ(MainmenuManager::Instance->CashText.front()->Text(),
              c.bought ? "0" : std::to_string(c.cash));
    EXPECT_EQ(garage->NotEnoughCashText->IsActive(), !c.bought);
    EXPECT_EQ(systems.audio.CountOf(c.bought ? "purchase_success" : "purchase_failed"), 1u);
    EXPECT_EQ(garage->PlayButton->IsActive(), c.bought);
    EXPECT_EQ(Text(garage->VehiclePriceText), c.bought ? "" : std::to_string(price));
    // The note goes away by itself.
    tw.Seconds(2.1);
    EXPECT_FALSE(garage->NotEnoughCashText->IsActive());
  }
}

// Videos unlock on exactly the count; the count belongs to whichever vehicle is on show when
// the payout arrives, and every later payout counts once one video was asked for.
TEST_F(Garage, VideosUnlockOnExactlyTheirCount) {
  tw.prefs.SetInt("VehicleSelected", 3);  // the motorbike: three videos
  Open();
  const int needed = garage->AllVehicles[3].WatchTotalAds;
  ASSERT_EQ(needed, 3);
  EXPECT_EQ(Text(garage->TotalAdsToWatch), "0/3");
  garage->EnableGiveRewardedVideoReward();
  EXPECT_EQ(tw.prefs.GetInt("CarAdWatched3"), 0) << "nobody asked for a video";
  EXPECT_TRUE(tw.log.Contains("GiveReward"));
  ASSERT_TRUE(driver.Press("WatchAdToUnlockButton"));
  EXPECT_EQ(AdsManagerScript::Instance->rewardIndex, RewardIndex(Reward::Garage));
  for (int watched = 1; watched <= needed; ++watched) {
    garage->EnableGiveRewardedVideoReward();
    EXPECT_EQ(tw.prefs.GetInt("CarAdWatched3"), watched) << "counted as the payout is handed over";
    EXPECT_EQ(tw.prefs.GetInt("Vehicle3"), watched == needed ? 1 : 0);
    if (watched < needed) {
      EXPECT_EQ(Text(garage->TotalAdsToWatch), std::to_string(watched) + "/3");
    }
  }
  EXPECT_TRUE(garage->PlayButton->IsActive());
  EXPECT_FALSE(garage->UnlockPanel->IsActive());
  // A count past the goal on an unlocked vehicle only grows.
  garage->UpdateOnWatchAds();
  EXPECT_EQ(tw.prefs.GetInt("CarAdWatched3"), 4);
  EXPECT_EQ(tw.prefs.GetInt("Vehicle3"), 1);
}

// The stored count goes from 3 to 4 and so passes the goal without landing on it. A change to an
// at-least comparison would unlock the vehicle and fail this test.
TEST_F(Garage, ACountAlreadyPastTheGoalNeverUnlocks) {
  tw.prefs.SetInt("VehicleSelected", 3);
  tw.prefs.SetInt("CarAdWatched3", 3);  // watched before the catalogue asked for three
  Open();
  garage->UpdateOnWatchAds();
  EXPECT_EQ(tw.prefs.GetInt("Vehicle3"), 0);
  EXPECT_TRUE(garage->UnlockPanel->IsActive());
}

// Valid indices run from 0 to 6, so 12 stands for a preference that no longer fits the catalogue.
// The garage must fall back to vehicle 0 and log the rejected value.
TEST_F(Garage, ADamagedSelectionShowsTheFirstVehicle) {
  tw.prefs.SetInt("VehicleSelected", 12);
  Open();
  EXPECT_EQ(garage->SelectedVehicleIndex, 0);
  EXPECT_EQ(Text(garage->CarCountText), "1/7");
  EXPECT_TRUE(
      tw.log.Contains("VehicleSelected 12 is not a garage vehicle; the garage shows vehicle 0"));
}

// What a locked vehicle offers on screen: its price with the buy button, the video count with
// the watch-video button, both, or neither (an unlocked one).
enum class Offer { None, Price, Video, Both };

Offer OnScreen(World& w) {
  const bool price = w.FindObject("BuyButton") && w.FindObject("VehiclePriceText");
  const bool video = w.FindObject("WatchAdToUnlockButton") && w.FindObject("TotalAdsToWatch");
  return price && video ? Offer::Both : price ? Offer::Price : video ? Offer::Video : Offer::None;
}

TEST_F(Garage, EachVehicleOffersOnlyWhatUnlocksIt) {
  tw.prefs.SetInt("VehicleSelected", 0);
  Open();
  struct Case {
    const char* name;
    Offer offer;
  } cases[] = {{"Patrol Sedan", Offer::None}, {"Interceptor", Offer::Price},
               {"Police SUV", Offer::Price},  {"Police Motorbike", Offer::Both},
               {"Police Van", Offer::Both},   {"Highway Pursuit", Offer::Price},
               {"Riot Truck", Offer::Price}};
  ASSERT_EQ(std::size(cases), VehicleOffers().size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const VehicleOffer& catalogue = VehicleOffers()[i];
    ASSERT_EQ(Text(garage->CarNameText), c.name);
    EXPECT_EQ(OnScreen(tw.world), c.offer);
    const bool price = c.offer == Offer::Price || c.offer == Offer::Both;
    const bool video = c.offer == Offer::Video || c.offer == Offer::Both;
    EXPECT_EQ(price, catalogue.starts_locked && catalogue.price > 0) << "against the catalogue";
    EXPECT_EQ(video, catalogue.starts_locked && catalogue.unlock_on_ads);
    if (price) {
      EXPECT_EQ(Text(garage->VehiclePriceText), std::to_string(catalogue.price));
    }
    if (video) {
      EXPECT_EQ(Text(garage->TotalAdsToWatch), "0/" + std::to_string(catalogue.watch_total_ads));
    }
    EXPECT_EQ(driver.Press("WatchAdToUnlockButton"), video);
    ASSERT_TRUE(driver.Press("NextVehicleButton"));
  }
  // A vehicle that takes videos and has no price offers only the videos; buying it is refused.
  garage->AllVehicles[4].VehiclePrice = 0;
  tw.prefs.SetInt("Cash", 100);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver.Press("NextVehicleButton"));
  ASSERT_EQ(garage->SelectedVehicleIndex, 4);
  EXPECT_EQ(OnScreen(tw.world), Offer::Video);
  garage->BuyVehicle();
  EXPECT_EQ(tw.prefs.GetInt("Vehicle4"), 0);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 100);
}

// Any "Vehicle<i>" value but 1 reads as locked: shown locked, for sale, unlockable by videos,
// and driven by nobody; the garage says so once.
TEST_F(Garage, ADamagedUnlockValueReadsAsLocked) {
  for (const int damaged : {2, -1, 7}) {
    SCOPED_TRACE(damaged);
    tw.log.Clear();
    tw.prefs.SetInt("Vehicle3", damaged);
    tw.prefs.DeleteKey("CarAdWatched3");
    tw.prefs.SetInt("VehicleSelected", 3);
    tw.prefs.SetInt("Cash", VehicleOffers()[3].price);
    Open();
    EXPECT_EQ(tw.log.CountOf("Vehicle3 holds " + std::to_string(damaged) +
                             ", not 0 or 1; the vehicle reads as locked"),
              1);
    EXPECT_TRUE(garage->UnlockPanel->IsActive());
    EXPECT_FALSE(garage->PlayButton->IsActive());
    EXPECT_EQ(OnScreen(tw.world), Offer::Both);
    // Unlocked by its videos: the third one counted unlocks it.
    ASSERT_TRUE(driver.Press("WatchAdToUnlockButton"));
    for (int watched = 1; watched <= 3; ++watched) garage->UpdateOnWatchAds();
    EXPECT_EQ(tw.prefs.GetInt("Vehicle3"), 1);
    EXPECT_TRUE(garage->PlayButton->IsActive());
    // Bought with cash.
    tw.prefs.SetInt("Vehicle3", damaged);
    Open();
    ASSERT_TRUE(driver.Press("BuyButton"));
    EXPECT_EQ(tw.prefs.GetInt("Vehicle3"), 1);
    EXPECT_EQ(tw.prefs.GetInt("Cash"), 0);
  }
}

// A video that pays out while a vehicle only cash can buy is on show counts towards nothing
// that unlocks: the vehicle stays locked and still offers only its price.
struct GarageVideos : Garage {
  GarageVideos() {
    AdsManagerScript::ResetProcessState();
    AdUnitScript quick;
    quick.latency = 0.2;
    systems.ads.DefaultScript(quick);
  }
};

TEST_F(GarageVideos, AVideoWatchedOnAVehicleOnlyCashBuysUnlocksNothing) {
  tw.prefs.SetInt("VehicleSelected", 3);
  Open();
  tw.Seconds(0.5);  // the first rewarded video has loaded
  // A designer's leftover count on a vehicle the catalogue sells only for cash.
  garage->AllVehicles[1].WatchTotalAds = 1;
  ASSERT_TRUE(driver.Press("WatchAdToUnlockButton"));
  ASSERT_TRUE(tw.runner.RunUntil([&] { return systems.ads.FullScreenAdOnScreen(); }, 1));
  // Behind the video, the player browses to the Interceptor, which takes no videos.
  ASSERT_TRUE(driver.Press("PreviousVehicleButton"));
  ASSERT_TRUE(driver.Press("PreviousVehicleButton"));
  ASSERT_EQ(garage->SelectedVehicleIndex, 1);
  EXPECT_FALSE(driver.Press("WatchAdToUnlockButton"));
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !systems.ads.FullScreenAdOnScreen(); }, 10));
  tw.Seconds(0.6);
  EXPECT_EQ(tw.log.CountOf("GiveReward"), 1) << "the video paid out";
  EXPECT_EQ(tw.prefs.GetInt("Vehicle1"), 0);
  EXPECT_TRUE(garage->UnlockPanel->IsActive());
  EXPECT_FALSE(garage->PlayButton->IsActive());
  EXPECT_EQ(OnScreen(tw.world), Offer::Price);
}

// ---- The gameplay scene and the garage ----

struct GarageAndGame : Garage {
  // Finds the scene by name, so its place in the list may change. The two frames give the scene
  // time to spawn the vehicle that Spawned() reads.
  void Play() {
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
  }
  std::string Spawned() const { return VehicleGameplayHandler::Instance->CurrentPlayer->Name(); }
};

// The garage stores the vehicle on show even while it is locked, and the menu's own play button
// starts the game with it: the scene drives vehicle 0 instead and leaves the choice stored.
TEST_F(GarageAndGame, ALockedChoiceSpawnsTheFirstVehicle) {
  struct Case {
    int selected;
    bool unlocked;
    const char* spawned;
  } cases[] = {
      {2, false, "PoliceVehicle_0"}, {2, true, "PoliceVehicle_2"}, {0, false, "PoliceVehicle_0"}};
  for (const Case& c : cases) {
    // Clears the fallback line a previous case may have logged; otherwise the second case, which
    // expects none, would find it.
    tw.log.Clear();
    tw.prefs.SetInt("VehicleSelected", c.selected);
    tw.prefs.SetInt("Vehicle2", c.unlocked ? 1 : 0);
    Play();
    EXPECT_EQ(Spawned(), c.spawned) << c.selected << " " << c.unlocked;
    EXPECT_EQ(tw.prefs.GetInt("VehicleSelected"), c.selected);
    // Vehicle 0 needs no unlock, so a fallback is expected just for a locked choice other than 0.
    // Of the three cases that is the first one.
    const bool fellBack = c.selected != 0 && !c.unlocked;
    EXPECT_EQ(tw.log.Contains("VehicleSelected 2 is still locked; vehicle 0 is used"), fellBack);
    // The officer starts beside the vehicle spawned.
    const GameplayManager& game = *GameplayManager::Instance;
    // The expected start point depends on the vehicle actually spawned, not on the one selected:
    // pos1 for vehicle 0 and pos3 for vehicle 2.
    EXPECT_EQ(
        Distance(game.BodyGuard->Position(),
                 (std::string(c.spawned) == "PoliceVehicle_0" ? game.pos1 : game.pos3)->Position()),
        0.0f)
        << c.selected << " " << c.unlocked;
  }
}

TEST_F(GarageAndGame, TheGarageButtonOfTheGameOpensTheMenuOnTheGarage) {
  Open();
  Play();
  GameplayManager::Instance->GoToGarage();
  tw.Frames(1);
  ASSERT_EQ(tw.world.ActiveSceneName(), kMainMenuScene);
  tw.Frames(1);
  EXPECT_EQ(MainmenuManager::Instance->lastEnableIndex, main_menu::kGaragePanel);
  // The request must be used up by the menu that honours it. The second half of the test relies on
  // this: a flag left at 1 would bring up the garage again where the main panel is expected.
  EXPECT_EQ(tw.prefs.GetInt("OpenGarage"), 0);
  // Empties the shared handle, so that the manager called below is one registered after the
  // gameplay scene is opened again.
  GameplayManager::Instance.Reset();
  ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  tw.Frames(2);
  GameplayManager::Instance->GoToMainMenu();
  tw.Frames(2);
  EXPECT_EQ(MainmenuManager::Instance->lastEnableIndex, main_menu::kMainPanel);
}

// A garage video paid out while the menu runs counts through the game's relay; once the menu is
// gone the garage is gone with it and nothing is counted.
TEST_F(GarageAndGame, TheGameRelaysAGarageVideoOnlyWhileAGarageRuns) {
  tw.prefs.SetInt("VehicleSelected", 4);
  Open();
  garage->WatchAdToUnlockCar();
  Play();
  // Loading the game has destroyed the garage that asked for the video, and the handle reads
  // empty. The payout that follows has no receiver, so the count stays at 0 even after the delay.
  EXPECT_FALSE(VehicleLockHander::Instance);
  GameplayManager::Instance->EnableGiveRewardedVideoReward();
  tw.Seconds(0.6);
  EXPECT_EQ(tw.prefs.GetInt("CarAdWatched4"), 0);
  // A garage and a game at once (the game's relay is called directly).
  Open();
  // The request is made again because the earlier one went to a garage that no longer exists.
  // GiveReward() is then called on a manager added by hand, and the count rises at once, without
  // the delay.
  garage->WatchAdToUnlockCar();
  SceneObject& relay = tw.Object("Relay");
  GameplayManager& game = relay.Add<GameplayManager>();
  game.GiveReward();
  EXPECT_EQ(tw.prefs.GetInt("CarAdWatched4"), 1);
}

}  // namespace
}  // namespace police
