/*
 * Runs the gameplay manager frame by frame against a hand-built scene and checks fuel, pausing,
 * mission results, leaving the scene, the siren and respawning. Stored preferences that start-up
 * reads are written first, then one frame lets the components start, then the test calls the
 * handlers a button would call. Two clocks are used: fuel tests step frames of 0.02 s, one physics
 * step each, while delays are counted in the TestWorld's own frames, 60 to the second. Many checks
 * come in pairs, one frame before a change and one on it, so they pin the moment as well as the
 * outcome. Table-driven tests build a new world for each case, so no state leaks from one to the
 * next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/gameplay/gameplay_loop_scene.h"

#include "common/game_names.h"
namespace police {
namespace {

using testing::GameplayLoopScene;
using testing::TestWorld;

// A full tank lasts 60 s, so it takes 60 / 0.02 = 3000 of these steps to empty it.
constexpr double kStep = 0.02;  // one physics step per frame of this length

// The member order matters: the scene is built in the world, the reference is taken from the
// scene, and all of it goes in reverse order.
struct GameplayFixture : ::testing::Test {
  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
  GameplayManager& game = *scene.game;
  // Frames of one physics step each, so a count of frames is a count of fuel steps.
  Runner steps{tw.world, kStep};

  // The first frame is where the components start up, so preferences that start-up reads must be
  // set before this call.
  void Start() { tw.Frames(1); }
  // Asks for visibility in the hierarchy, so a panel under a hidden parent counts as not shown.
  bool Shown(const Handle<SceneObject>& o) const { return o->IsActiveInHierarchy(); }
};

// ---- Start-up ----

TEST_F(GameplayFixture, StartUpShowsTheCityAndOverlayAndAppliesTheStoredVolume) {
  tw.prefs.SetInt("Cash", 4250);
  tw.prefs.SetFloat("volume", 0.4f);
  tw.world.Time().TimeScale(0.0);  // left over from the scene before
  // Sound is left paused as well, so start-up has to clear both leftovers of a paused game.
  scene.audio.Paused(true);
  Start();
  EXPECT_EQ(GameplayManager::Instance.Get(), &game);
  EXPECT_TRUE(scene.city->IsActive());
  EXPECT_TRUE(scene.overlayCanvas->IsActive());
  EXPECT_DOUBLE_EQ(tw.world.Time().TimeScale(), 1.0);
  EXPECT_FALSE(scene.audio.Paused());
  EXPECT_FLOAT_EQ(scene.audio.MasterVolume(), 0.4f);
  for (const auto& label : game.CashText) EXPECT_EQ(label->Text(), "4250");
}

// Selections 0 to 6 have a spot, for example 3 gives x = 10 * (3 + 1) = 40. For 7, 9 and -1 there
// is none, and the officer must stay where the scene put him instead of an index running out of
// range.
TEST_F(GameplayFixture, OfficerStartsAtTheSpotOfTheSelectedVehicle) {
  struct Case {
    int selected;
    Vector3 expected;
  } cases[] = {{0, {10, 0, 5}},    {3, {40, 0, 5}},    {6, {70, 0, 5}},
               {7, {-50, 0, -50}}, {9, {-50, 0, -50}}, {-1, {-50, 0, -50}}};
  for (const Case& c : cases) {
    TestWorld local{testing::PlaceholderScenes()};
    GameplayLoopScene s{local};
    // Written before the first frame, since the officer is placed during start-up.
    local.prefs.SetInt("VehicleSelected", c.selected);
    local.Frames(1);
    EXPECT_EQ(s.officer->Position(), c.expected) << "VehicleSelected " << c.selected;
  }
}

TEST_F(GameplayFixture, StartUpRestoresTheTimeScaleAfterOneRealSecondUnlessPaused) {
  Start();
  tw.world.Time().TimeScale(0.25);  // something slowed the game as the scene came up
  // The delay must run on real time. At a scale of 0.25 the 1.02 s waited here amount to only
  // about 0.26 s of game time, so a delay on game time would not have ended.
  tw.Seconds(0.98);
  EXPECT_DOUBLE_EQ(tw.world.Time().TimeScale(), 0.25);
  tw.Seconds(0.04);
  EXPECT_DOUBLE_EQ(tw.world.Time().TimeScale(), 1.0);

  // A pause pressed within the first second is not undone by the start-up step.
  TestWorld local{testing::PlaceholderScenes()};
  GameplayLoopScene s{local};
  local.Frames(1);
  s.game->PauseResumeGame();
  // Long enough to pass the one-second mark at which the scale would be restored.
  local.Seconds(1.5);
  EXPECT_DOUBLE_EQ(local.world.Time().TimeScale(), 0.0);
}

// ---- Fuel ----

TEST_F(GameplayFixture, ATankLastsSixtySecondsOfDrivingThenTheCarStopsDead) {
  // A stored volume above zero, so the silence checked at the end can only come from running out
  // of fuel.
  tw.prefs.SetFloat("volume", 0.8f);
  Start();
  scene.vehicle->Throttle(1.0f);
  steps.RunFrames(1500);  // 30 s
  // 1500 steps of 0.02 s are 30 s, half of the 60 s tank. The tolerance leaves room for rounding
  // over that many small subtractions.
  EXPECT_NEAR(scene.fuel->FillAmount(), 0.5f, 1e-4f);
  steps.RunFrames(1499);
  // After 2999 steps about one three-thousandth of the tank is left.
  EXPECT_GT(scene.fuel->FillAmount(), 0.0f);
  steps.RunFrames(1);  // 60 s
  EXPECT_FLOAT_EQ(scene.fuel->FillAmount(), 0.0f);
  // The step that empties the gauge does not yet stop the car. The empty gauge is acted on one
  // step later, so here the car is still moving fast.
  EXPECT_FALSE(Shown(game.FuelPanel));
  EXPECT_FALSE(scene.body->IsKinematic());
  EXPECT_GT(scene.vehicle->Speed(), 50.0f);

  steps.RunFrames(1);  // the step after the gauge reached 0
  EXPECT_TRUE(Shown(game.FuelPanel));
  EXPECT_TRUE(scene.audio.Paused());
  EXPECT_FLOAT_EQ(scene.audio.MasterVolume(), 0.0f);
  // A kinematic body ignores its velocity and forces, which is why the car halts at once from over
  // 50 and does not roll out.
  EXPECT_TRUE(scene.body->IsKinematic());
  EXPECT_FLOAT_EQ(game.time, 0.0f);
  const Vector3 stopped = scene.car->Position();
  // A further second with the throttle still at 1 must not move the car.
  steps.RunFrames(50);
  EXPECT_EQ(scene.car->Position(), stopped);
}

// Each case sets up one reason not to burn fuel and leaves the rest as in normal driving, so each
// condition is tested alone. The pause panel is opened directly, without stopping time, so the
// panel itself has to hold the fuel.
TEST_F(GameplayFixture, FuelBurnsOnlyWhileThePlayerDrivesFreely) {
  struct Case {
    const char* name;
    void (*set)(GameplayLoopScene&);
  } cases[] = {
      {"mission running", [](GameplayLoopScene& s) { s.missions->IsInMission = true; }},
      {"briefing open", [](GameplayLoopScene& s) { s.game->MissionInfoPanel->Activate(); }},
      {"pause panel open", [](GameplayLoopScene& s) { s.game->GamePausedPanel->Activate(); }},
      {"fuel panel open", [](GameplayLoopScene& s) { s.game->FuelPanel->Activate(); }},
      {"on foot",
       [](GameplayLoopScene& s) {
         // On foot is the pair of driver hidden and officer shown. The last case hides only the
         // driver, and that must stop the burning too.
         s.driver->Deactivate();
         s.officer->Activate();
       }},
      {"getting in (neither shown)", [](GameplayLoopScene& s) { s.driver->Deactivate(); }},
  };
  for (const Case& c : cases) {
    TestWorld local{testing::PlaceholderScenes()};
    GameplayLoopScene s{local};
    Runner run{local.world, kStep};
    run.RunFrames(1);
    c.set(s);
    // Ten seconds. If fuel were burning, the gauge would fall by a sixth, to about 0.83.
    run.RunFrames(500);
    EXPECT_FLOAT_EQ(s.fuel->FillAmount(), 1.0f) << c.name;
    EXPECT_FLOAT_EQ(s.game->time, 0.0f) << c.name;
  }
}

TEST_F(GameplayFixture, RefillFillsTheTankAtFullVolumeEvenWhenTheStoredVolumeIsLower) {
  tw.prefs.SetFloat("volume", 0.3f);
  Start();
  // 3000 steps empty the tank and one more opens the panel.
  steps.RunFrames(3001);
  ASSERT_TRUE(Shown(game.FuelPanel));
  // Taken as a starting point, so the check below counts only the click made by the refill.
  const int clicks = scene.Heard("click");

  game.FuelRefilledContinue();
  EXPECT_FLOAT_EQ(scene.fuel->FillAmount(), 1.0f);
  EXPECT_FALSE(scene.audio.Paused());
  // A refill sets full volume and not the stored 0.3. The double-fuel reward differs here, as it
  // goes back to the stored volume.
  EXPECT_FLOAT_EQ(scene.audio.MasterVolume(), 1.0f);
  EXPECT_FALSE(Shown(game.FuelPanel));
  EXPECT_FALSE(scene.body->IsKinematic());
  steps.RunFrames(1);
  EXPECT_EQ(scene.Heard("click"), clicks + 1);

  // A full tank again: 60 s more.
  steps.RunFrames(2998);
  // The step run for the click burnt fuel too, so this is step 1 + 2998 = 2999 of the new tank.
  EXPECT_GT(scene.fuel->FillAmount(), 0.0f);
  // Brings the total to 3001, one step past empty, which allows for rounding in the gauge.
  steps.RunFrames(2);
  EXPECT_FLOAT_EQ(scene.fuel->FillAmount(), 0.0f);
  steps.RunFrames(1);
  EXPECT_TRUE(Shown(game.FuelPanel));
}

TEST_F(GameplayFixture, DoubleFuelFromThePanelResumesDrivingAndLastsTwoTanks) {
  tw.prefs.SetFloat("volume", 0.6f);
  Start();
  // The high drag has to be gone when driving resumes, or the refuelled car would still be
  // braking.
  scene.body->Drag(3.0f);  // braked hard as the tank ran dry
  steps.RunFrames(3001);
  ASSERT_TRUE(Shown(game.FuelPanel));

  // This only records the request and clears the way for driving. The gauges stay as they are
  // until GiveRewardFuel is called.
  game.WatchVideoToGetDoublefuelonPanel();
  EXPECT_TRUE(game.isfuel2x);
  EXPECT_FALSE(Shown(game.FuelPanel));
  EXPECT_FLOAT_EQ(scene.body->Drag(), ChangeDragCar::kDrivingDrag);
  // While the video plays the gauge is still empty, so the panel comes back behind it.
  steps.RunFrames(2);
  EXPECT_TRUE(Shown(game.FuelPanel));
  EXPECT_TRUE(scene.body->IsKinematic());

  game.GiveRewardFuel();  // the video paid
  EXPECT_FALSE(Shown(game.FuelPanel));
  EXPECT_FALSE(game.Rewarded2xBtn->IsActive());
  EXPECT_FALSE(scene.body->IsKinematic());
  EXPECT_FALSE(scene.audio.Paused());
  // Back to the stored volume, while the body is released and both gauges are filled.
  EXPECT_FLOAT_EQ(scene.audio.MasterVolume(), 0.6f);
  EXPECT_FLOAT_EQ(scene.fuel->FillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(scene.fuel2x->FillAmount(), 1.0f);

  // The double-fuel gauge drains first, then the main one: 120 s in all.
  steps.RunFrames(1500);
  EXPECT_FLOAT_EQ(scene.fuel->FillAmount(), 1.0f);
  EXPECT_NEAR(scene.fuel2x->FillAmount(), 0.5f, 1e-3f);
  // Now 4500 steps, or 90 s, since the reward: the first 3000 emptied the double gauge and the
  // other 1500 took half of the main one.
  steps.RunFrames(3000);
  EXPECT_NEAR(scene.fuel->FillAmount(), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(scene.fuel2x->FillAmount(), 0.0f);
  // Step 5999 of 6000, so a sliver of the main tank is left and the panel must still be closed.
  steps.RunFrames(1499);
  EXPECT_GT(scene.fuel->FillAmount(), 0.0f);
  EXPECT_FALSE(Shown(game.FuelPanel));
  // Step 6000 empties the main gauge and 6001 opens the panel. The third step is slack for
  // rounding where one gauge takes over from the other.
  steps.RunFrames(3);
  EXPECT_TRUE(Shown(game.FuelPanel));
}

TEST_F(GameplayFixture, DoubleFuelWhileDrivingGivesAFullDoubleTank) {
  Start();
  // Leaves a third of the tank, so the reward has to top up the main gauge as well as fill the
  // second one.
  steps.RunFrames(2000);  // 40 s burnt
  game.WatchVideoToGetDoublefuel();
  game.GiveRewardFuel();
  EXPECT_FLOAT_EQ(scene.fuel->FillAmount(), 1.0f);
  // Close to the full 120 s of two tanks. Had the main gauge kept its third, fuel would have run
  // out after about 80 s.
  steps.RunFrames(5990);  // 119.8 s
  EXPECT_GT(scene.fuel->FillAmount(), 0.0f);
  EXPECT_FALSE(Shown(game.FuelPanel));
}

TEST_F(GameplayFixture, ARewardWithoutARequestPaysNothing) {
  Start();
  steps.RunFrames(1500);
  const float level = scene.fuel->FillAmount();
  // No request was made, so the reward must change neither gauge and must leave the offer button
  // in place.
  game.GiveRewardFuel();
  EXPECT_FLOAT_EQ(scene.fuel->FillAmount(), level);
  EXPECT_TRUE(game.Rewarded2xBtn->IsActive());
  EXPECT_FLOAT_EQ(scene.fuel2x->FillAmount(), 0.0f);
}

// ---- Pause ----

TEST_F(GameplayFixture, PauseStopsTimeAndSoundAndResumeBringsThemBack) {
  tw.prefs.SetFloat("volume", 0.5f);
  Start();
  game.PauseResumeGame();
  EXPECT_TRUE(Shown(game.GamePausedPanel));
  EXPECT_DOUBLE_EQ(tw.world.Time().TimeScale(), 0.0);
  EXPECT_TRUE(scene.audio.Paused());
  EXPECT_FLOAT_EQ(scene.audio.MasterVolume(), 0.0f);
  const double before = tw.world.Time().Now();
  // Three real seconds pass while game time stands still, so anything waiting on game time waits
  // as well.
  tw.Seconds(3);
  EXPECT_DOUBLE_EQ(tw.world.Time().Now(), before);

  game.ConGame();
  EXPECT_FALSE(Shown(game.GamePausedPanel));
  EXPECT_DOUBLE_EQ(tw.world.Time().TimeScale(), 1.0);
  EXPECT_FALSE(scene.audio.Paused());
  // Resuming sets full volume and not the stored 0.5, the same as a refill does.
  EXPECT_FLOAT_EQ(scene.audio.MasterVolume(), 1.0f);
}

// ---- The end of a mission run ----

struct ResultFixture : GameplayFixture {
  // The mission is the first in the list, so its index is 0. The running flag is set by hand after
  // start-up, which gives a run in progress without the steps of a real mission start.
  void SetUp() override {
    MissionInfo info;
    info.WinAmount = 1500;
    scene.missions->MissionSelected = scene.AddMission(std::move(info));
    tw.prefs.SetInt("Cash", 100);
    Start();
    scene.missions->IsInMission = true;
  }
};

TEST_F(ResultFixture, AWinPaysTwoGameSecondsLaterAndWaitsThroughAPause) {
  game.GameCompletedDelay(2);
  EXPECT_FALSE(scene.missions->IsInMission);
  EXPECT_TRUE(Shown(game.MissionCompletePopup));
  tw.Frames(60);  // 1 s
  game.PauseResumeGame();
  // These five real seconds must not count towards the two-second delay.
  tw.Seconds(5);
  EXPECT_FALSE(Shown(game.MissionCompletePanel));
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 100);
  game.ConGame();
  // 60 frames before the pause and 59 after it make 119, one short of the 120 that two seconds
  // take.
  tw.Frames(59);
  EXPECT_FALSE(Shown(game.MissionCompletePanel));
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 100);
  tw.Frames(1);
  EXPECT_TRUE(Shown(game.MissionCompletePanel));
  // 100 + 1500. The money arrives together with the panel, not with the popup.
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 1600);
  EXPECT_EQ(scene.missions->CashWonText->Text(), "+1500");
  for (const auto& label : game.CashText) EXPECT_EQ(label->Text(), "1600");
  EXPECT_EQ(scene.Heard("complete"), 1);
}

TEST_F(ResultFixture, AWinNeverOverflowsTheCashBalance) {
  // Changed after start-up, so the payment must add to the stored balance of that moment. INT_MAX
  // - 200 + 1500 would pass the limit by 1300, and the result has to stop at INT_MAX.
  tw.prefs.SetInt("Cash", INT_MAX - 200);
  game.GameCompletedDelay(2);
  tw.Frames(121);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), INT_MAX);
  EXPECT_EQ(game.CashText[0]->Text(), std::to_string(INT_MAX));
}

TEST_F(ResultFixture, ALossShowsTheFailurePanelAndPaysNothing) {
  game.GameFailedDelay(2);
  EXPECT_FALSE(scene.missions->IsInMission);
  EXPECT_TRUE(Shown(game.MissionFailedPopup));
  tw.Frames(119);
  EXPECT_FALSE(Shown(game.MissionFailedPanel));
  tw.Frames(1);
  EXPECT_TRUE(Shown(game.MissionFailedPanel));
  EXPECT_FALSE(Shown(game.MissionCompletePanel));
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 100);
  // A loss writes no amount, so the label keeps its empty text.
  EXPECT_EQ(scene.missions->CashWonText->Text(), "");
  EXPECT_EQ(scene.Heard("failed"), 1);
}

TEST_F(ResultFixture, ContinueHidesBothPanelsHalfASecondLaterAndShowsTheZones) {
  SceneObject& goal = tw.Object("Goal");
  scene.missions->Missions[0].EnableObjectsOnMissionStart.push_back(goal);
  // Hidden beforehand, so the check below proves that Continue brings the zones back.
  scene.container->Deactivate();
  scene.arrow->target = goal;
  // Both panels are opened, which no single result does, because the clean-up must hide them
  // whichever one was shown.
  game.MissionCompletePanel->Activate();
  game.MissionFailedPanel->Activate();

  game.Continue();
  EXPECT_TRUE(Shown(game.FadeInScreen));
  // 29 frames fall just short of half a second. Until frame 30 the old panels stay up behind the
  // fade.
  tw.Frames(29);
  EXPECT_TRUE(Shown(game.MissionCompletePanel));
  EXPECT_TRUE(Shown(game.MissionFailedPanel));
  EXPECT_FALSE(scene.container->IsActive());
  tw.Frames(1);
  EXPECT_FALSE(Shown(game.MissionCompletePanel));
  EXPECT_FALSE(Shown(game.MissionFailedPanel));
  EXPECT_TRUE(scene.container->IsActive());
  // The clean-up also hides what the mission had switched on and clears the arrow's target, so the
  // arrow no longer points at a finished goal.
  EXPECT_FALSE(goal.IsActive());
  EXPECT_FALSE(scene.arrow->target);
  EXPECT_EQ(scene.Heard("purchased"), 1);
}

// The first result of a run stands: a second report of either kind, also one made between
// Continue and the clean-up, pays, plays and shows nothing; the next mission's start opens a
// new run whose result counts again.
TEST(FirstResult, StandsUntilTheNextMissionStarts) {
  struct Case {
    const char* name;
    bool firstWins;
    bool secondWins;
    bool secondAfterContinue;
  } cases[] = {{"win, win", true, true, false},
               {"win, loss", true, false, false},
               {"loss, win", false, true, false},
               {"loss, loss", false, false, false},
               {"loss, win after Continue", false, true, true},
               {"win, win after Continue", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld tw{testing::PlaceholderScenes()};
    GameplayLoopScene s{tw};
    GameplayManager& game = *s.game;
    MissionInfo info;
    info.WinAmount = 1500;
    s.missions->MissionSelected = s.AddMission(std::move(info));
    tw.Frames(1);
    // Starts the mission the regular way, since it is the start that opens a run in which a result
    // counts.
    s.missions->StartNow();
    auto report = [&](bool win) { win ? game.GameCompletedDelay(2) : game.GameFailedDelay(2); };
    bool popupShown = false;
    bool otherPanelShown = false;
    // Looks after every frame, so a popup or panel that shows only briefly is still noticed.
    auto run = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        tw.Frames(1);
        popupShown = popupShown || game.MissionCompletePopup->IsActive() ||
                     game.MissionFailedPopup->IsActive();
        otherPanelShown = otherPanelShown || (c.firstWins ? game.MissionFailedPanel->IsActive()
                                                          : game.MissionCompletePanel->IsActive());
      }
    };

    report(c.firstWins);
    if (c.secondAfterContinue) {
      // 130 frames pass the 120 of the result delay. The 10 after Continue stay below the 30 its
      // clean-up takes, so the second report lands in between.
      run(130);  // the result panel is up
      game.Continue();
      run(10);
    } else {
      // A quarter of the delay, so the second report arrives while the first result is still
      // waiting to be shown.
      run(30);
    }
    // The popups hide themselves in a real scene; here they stay until hidden.
    game.MissionCompletePopup->Deactivate();
    game.MissionFailedPopup->Deactivate();
    // The first report rightly showed a popup, so that flag starts afresh. The flag for the
    // opposite panel is kept, because that panel must not appear at any point so far.
    popupShown = false;
    report(c.secondWins);
    // More than the 120 frames a second result would need, so a wrongly accepted one would show up
    // in the checks below.
    run(200);

    EXPECT_FALSE(popupShown);
    EXPECT_FALSE(otherPanelShown);
    EXPECT_EQ(tw.prefs.GetInt("Cash"), c.firstWins ? 1500 : 0);
    EXPECT_EQ(s.Heard("complete"), c.firstWins ? 1 : 0);
    EXPECT_EQ(s.Heard("failed"), c.firstWins ? 0 : 1);
    // Exactly one log entry: the ignored report leaves a trace and the accepted one does not.
    EXPECT_EQ(tw.log.CountOf(GameplayManager::kResultIgnoredLog), 1);

    // The next mission's run counts again.
    s.missions->StartNow();
    game.GameCompletedDelay(2);
    run(121);
    EXPECT_TRUE(game.MissionCompletePanel->IsActive());
    // The new run is a win in every case, so it adds 1500 to what the first run left: 1500 + 1500
    // = 3000 after a win, 0 + 1500 after a loss.
    EXPECT_EQ(tw.prefs.GetInt("Cash"), c.firstWins ? 3000 : 1500);
  }
}

// ---- Leaving the scene ----

TEST_F(GameplayFixture, LeavingStoresWhichMenuPanelOpensAndLoadsTheScene) {
  struct Case {
    const char* name;
    void (GameplayManager::*leave)();
    int openGarage;  // -1: not written
    const char* scene;
  } cases[] = {{"garage", &GameplayManager::GoToGarage, 1, "02_MainMenu"},
               {"menu", &GameplayManager::GoToMainMenu, 0, "02_MainMenu"},
               {"restart", &GameplayManager::RestartGame, -1, kGameplayScene}};
  for (const Case& c : cases) {
    TestWorld local{testing::PlaceholderScenes()};
    GameplayLoopScene s{local};
    local.Frames(1);
    // A marker that none of the handlers write. After a restart it must still be 7, which shows
    // the setting was left alone.
    local.prefs.SetInt("OpenGarage", 7);
    s.body->Drag(2.0f);
    (s.game->*c.leave)();
    // Checked before the next frame, since the load happens there. Until then the scene's objects
    // still exist and can be read through the pointers.
    EXPECT_EQ(local.prefs.GetInt("OpenGarage"), c.openGarage < 0 ? 7 : c.openGarage) << c.name;
    EXPECT_TRUE(s.game->LoadingScreen->IsActive()) << c.name;
    EXPECT_FLOAT_EQ(s.body->Drag(), ChangeDragCar::kDrivingDrag) << c.name;
    // From here on only the world, the preferences and the static handles are used, because the
    // old scene is gone.
    local.Frames(1);
    EXPECT_EQ(local.world.ActiveSceneName(), c.scene) << c.name;
    // Scene singletons go with their scene; the profile stays.
    EXPECT_FALSE(GameplayManager::Instance) << c.name;
    EXPECT_FALSE(MissionManager::Instance) << c.name;
    EXPECT_TRUE(UserProfileManager::Instance) << c.name;
  }
}

TEST_F(GameplayFixture, RateUsOpensThisAppsStorePage) {
  Start();
  tw.app.PackageId("com.example.policedrive");
  game.RateUs();
  // Stops the test here if nothing was opened, as the next check reads the first entry.
  ASSERT_EQ(tw.app.OpenedUrls().size(), 1u);
  EXPECT_EQ(tw.app.OpenedUrls()[0],
            game.StoreHost + "/store/apps/details?id=com.example.policedrive");
}

// ---- Siren and vehicle ----

TEST_F(GameplayFixture, SirenButtonsSwitchTheLightsAndEachOther) {
  Start();
  // The scene starts with the siren off, so each call here is a real change. The two buttons must
  // swap, leaving just one to press.
  game.EnableSiren();
  EXPECT_TRUE(scene.sirenLights->IsActive());
  EXPECT_TRUE(game.DisableSirenBtn->IsActive());
  EXPECT_FALSE(game.EnableSirenBtn->IsActive());
  game.DisableSiren();
  EXPECT_FALSE(scene.sirenLights->IsActive());
  EXPECT_TRUE(game.EnableSirenBtn->IsActive());
  EXPECT_FALSE(game.DisableSirenBtn->IsActive());
}

TEST_F(GameplayFixture, RespawnRightsTheCarAndLiftsIt) {
  Start();
  scene.car->Position({5, 0, 7});
  // Tilted on all three axes and nearly upside down. Only the heading of 90 may survive the
  // respawn.
  scene.car->EulerAngles({30, 90, 170});
  game.RespawnCar();
  // The car stood at height 0, so this is a lift of 3. No frame runs after the call, so the pose
  // is read just as the call left it.
  EXPECT_NEAR(scene.car->Position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(scene.car->EulerAngles().y, 90.0f, 0.01f);
  EXPECT_NEAR(AngleBetween(scene.car->Rotation(), Quaternion::FromEuler({0, 90, 0})), 0.0f, 0.05f);
}

}  // namespace
}  // namespace police
