/*
 * Tests the parts that lead the player into and through a mission: the zones, the delayed calls,
 * the guidance arrow and the watch on a followed target's distance. The zone tests run 0.02 s
 * frames because a zone notices the car in a physics step; the others use the world's own frames.
 * A zone freezes the car and opens the briefing after a real-time delay, and it stays spent until
 * the zones are shown again. Arrow and watch both measure from the player's side of the scene to a
 * target and show the distance in whole metres.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/invoker.h"
#include "gameplay/target_distance_handler.h"
#include "tests/gameplay/gameplay_loop_scene.h"

namespace police {
namespace {

using testing::GameplayLoopScene;
using testing::TestWorld;

constexpr double kStep = 0.02;  // one physics step per frame

// ---- Mission zones ----

struct ZoneFixture : ::testing::Test {
  void SetUp() override {
    // An empty mission comes first, so the zone's LevelNumber is not 0 and a briefing for the
    // wrong mission would show in MissionSelected.
    scene.AddMission({});
    MissionInfo bank;
    bank.MissionTitle = "Bank job";
    scene.zone->LevelNumber = scene.AddMission(bank);
    steps.RunFrames(2);
  }
  // Puts the car in the zone (or out of it); the volume sees it on the next physics step.
  void CarAt(Vector3 p) {
    scene.body->Teleport(p);
    steps.RunFrames(1);
  }

  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
  Runner steps{tw.world, kStep};
};

TEST_F(ZoneFixture, DrivingInFreezesTheCarFadesAndOpensTheBriefingAfterPointFourRealSeconds) {
  for (double timeScale : {1.0, 0.0}) {
    TestWorld local{testing::PlaceholderScenes()};
    GameplayLoopScene s{local};
    s.AddMission({});
    s.zone->LevelNumber = 0;
    Runner run{local.world, kStep};
    run.RunFrames(2);
    s.body->Teleport({100, 0, 0});
    run.RunFrames(1);
    EXPECT_TRUE(s.zone->IsMissionPopupEnabled) << timeScale;
    EXPECT_TRUE(s.body->IsKinematic()) << timeScale;
    EXPECT_TRUE(s.game->FadeInScreen->IsActive()) << timeScale;
    // The scale changes only after the entry, because the zone needs a physics step to notice the
    // car. The 0.4 s are 20 frames of 0.02 s, and at scale 0 they pass only if the delay runs on
    // real time.
    local.world.Time().TimeScale(timeScale);
    run.RunFrames(19);
    EXPECT_TRUE(s.container->IsActive()) << "time scale " << timeScale;
    run.RunFrames(1);  // 0.4 s of real time after the entry
    EXPECT_FALSE(s.container->IsActive()) << "time scale " << timeScale;
  }
}

TEST_F(ZoneFixture, OnlyThePlayersVehicleSetsAZoneOff) {
  SceneObject& traffic = tw.Object("Traffic");
  traffic.Add<RigidBody>().UsesGravity(false);
  traffic.Add<Collider>().Box({2, 1.5f, 4});
  traffic.Component<RigidBody>()->Teleport({100, 0, 0});
  // The traffic car has a body and a collider and stands in the zone like the player's would. 30
  // frames outlast the 20 after which a briefing would hide the zones.
  steps.RunFrames(30);
  EXPECT_FALSE(scene.zone->IsMissionPopupEnabled);
  EXPECT_TRUE(scene.container->IsActive());
}

TEST_F(ZoneFixture, AZoneFiresOnceUntilTheZonesComeBack) {
  CarAt({100, 0, 0});
  ASSERT_TRUE(scene.body->IsKinematic());
  CarAt({0, 0, 0});  // leaving lets the car go
  EXPECT_FALSE(scene.body->IsKinematic());
  // The zone is already spent, so this entry neither freezes the car again nor queues a second
  // briefing.
  CarAt({100, 0, 0});  // a second entry before the zones were hidden
  EXPECT_FALSE(scene.body->IsKinematic());
  // Two seconds cover the 0.4 s until the briefing and the 1.2 s from there to the camera sound,
  // so a second briefing would have been heard too.
  steps.RunFrames(100);
  EXPECT_FALSE(scene.container->IsActive());
  EXPECT_EQ(scene.missions->MissionSelected, scene.zone->LevelNumber);
  EXPECT_EQ(scene.Heard("camera"), 1);  // one briefing

  // Declined; the car is still in the zone when the zones come back, and it fires anew.
  scene.missions->DeclineMission();
  // Eight seconds are 400 frames here. Until the last one the zones stay hidden and the car
  // remains free, although it has not left the spot.
  steps.RunFrames(399);
  EXPECT_FALSE(scene.container->IsActive());
  EXPECT_FALSE(scene.body->IsKinematic());
  steps.RunFrames(1);
  EXPECT_TRUE(scene.container->IsActive());
  EXPECT_FALSE(scene.zone->IsMissionPopupEnabled);
  // Showing the zones made this one ready again, and the next physics step finds the car inside
  // without a new entry.
  steps.RunFrames(1);
  EXPECT_TRUE(scene.zone->IsMissionPopupEnabled);
  EXPECT_TRUE(scene.body->IsKinematic());
  steps.RunFrames(100);
  EXPECT_EQ(scene.Heard("camera"), 2);
}

// ---- Invoker ----

struct InvokerFixture : ::testing::Test {
  std::vector<std::string> calls;  // written by callbacks, so it outlives the world
  TestWorld tw{testing::PlaceholderScenes()};
  World& world = tw.world;
  // The name is captured by value because the callback runs in a later frame, when the caller's
  // string may be gone.
  void Add(const std::string& name, float delay) {
    Invoker::InvokeDelayed([this, name] { calls.push_back(name); }, delay, world);
  }
};

TEST_F(InvokerFixture, ADelayOfZeroRunsOnTheNextFrameAndCallsAddedByCallbacksWaitAFrame) {
  tw.Frames(1);
  Add("a", 0);
  Add("b", 0);
  Invoker::InvokeDelayed(
      [this] {
        calls.push_back("c");
        Add("from c", 0);
      },
      0, world);
  // Even with a delay of zero, nothing runs inside the call that adds it.
  EXPECT_TRUE(calls.empty());
  tw.Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  // "from c" was added while the list was being worked through. It waits for this frame, so a
  // callback that keeps adding calls cannot hold up a single frame for ever.
  tw.Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "from c"}));
  tw.Frames(5);
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_TRUE(Invoker::Instance->invokeList.empty());
}

TEST_F(InvokerFixture, WaitsRealTimeWhateverTheTimeScale) {
  tw.Frames(1);
  world.Time().TimeScale(0.0);
  tw.Seconds(1);  // the game clock now lags the real one
  // The later call is added first, so the order of the results shows that due time decides and not
  // the order of adding. The checks at 0.49, 0.51, 0.99 and 1.01 s bracket both due times.
  Add("late", 1.0f);
  Add("early", 0.5f);
  tw.Seconds(0.49);
  EXPECT_TRUE(calls.empty());
  tw.Seconds(0.02);
  EXPECT_EQ(calls, (std::vector<std::string>{"early"}));
  tw.Seconds(0.48);
  EXPECT_EQ(calls.size(), 1u);
  tw.Seconds(0.02);
  EXPECT_EQ(calls, (std::vector<std::string>{"early", "late"}));
}

TEST_F(InvokerFixture, CallsStillWaitingAreDroppedWithTheScene) {
  tw.Frames(1);
  Add("never", 0.5f);
  ASSERT_TRUE(Invoker::Instance);
  world.LoadScene("02_MainMenu");
  tw.Frames(1);
  EXPECT_FALSE(Invoker::Instance);
  // Two seconds pass the 0.5 s at which the dropped call was due, so it would have run by now if
  // it had outlived its scene.
  tw.Seconds(2);
  EXPECT_TRUE(calls.empty());
  // The next call gets an invoker of the new scene.
  Add("new scene", 0);
  tw.Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"new scene"}));
}

// ---- Guidance arrow ----

struct ArrowFixture : ::testing::Test {
  void SetUp() override { tw.Frames(1); }
  // Image, graphic and distance label have to agree. ArrowShown and ArrowHidden are not opposites:
  // if only some of the parts are on, both are false, so a half-hidden arrow fails either check.
  bool ArrowShown() const {
    return scene.arrowImage->Enabled() && scene.arrowGraphic->IsActive() &&
           scene.arrow->distance->Object().IsActive();
  }
  bool ArrowHidden() const {
    return !scene.arrowImage->Enabled() && !scene.arrowGraphic->IsActive() &&
           !scene.arrow->distance->Object().IsActive();
  }
  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
};

TEST_F(ArrowFixture, FindsTheCameraPointThreeLevelsDownTheRig) {
  EXPECT_FALSE(scene.arrow->CameraPosition);
  // The camera point is looked up by this call and not at start-up, which is why the handle is
  // empty before it.
  scene.arrow->CameraPOsition();
  EXPECT_EQ(scene.arrow->CameraPosition.Get(), scene.cameraPoint);
  EXPECT_EQ(Mission2DArrowDirection::Instance.Get(), scene.arrow);
}

TEST_F(ArrowFixture, StaysHiddenUntilThePlayerHasDrivenOnce) {
  SceneObject& goal = tw.Object("Goal");
  goal.Position({0, 0, 50});
  scene.arrow->target = goal;
  // A target is set, but without the camera point there is nothing to measure the direction from,
  // so the arrow stays hidden.
  tw.Frames(2);
  EXPECT_TRUE(ArrowHidden());
  scene.arrow->CameraPOsition();  // the player got into the vehicle
  tw.Frames(1);
  EXPECT_TRUE(ArrowShown());
}

TEST_F(ArrowFixture, PointsAtTheTargetWithItsDistanceAndHidesWithoutOne) {
  scene.arrow->CameraPOsition();
  SceneObject& goal = tw.Object("Goal");
  // 153.9 / sqrt(2) is about 108.8 on each axis, which puts the goal 153.9 m away. The label cuts
  // off the fraction and reads "153m"; rounding would give 154.
  const float side = 153.9f / std::sqrt(2.0f);  // 153.9 m away, 45 degrees to the right
  goal.Position({side, 0, side});
  scene.arrow->target = goal;
  tw.Frames(1);
  EXPECT_TRUE(ArrowShown());
  EXPECT_EQ(scene.arrow->distance->Text(), "153m");
  // The camera point turns 45 degrees to face the goal. The graphic on screen turns the other way
  // round its z axis, and -45 reads as 315.
  EXPECT_NEAR(scene.cameraPoint->LocalEulerAngles().y, 45.0f, 0.01f);
  EXPECT_NEAR(scene.arrowGraphic->LocalEulerAngles().z, 315.0f, 0.01f);

  scene.arrow->target.Reset();
  tw.Frames(1);
  EXPECT_TRUE(ArrowHidden());

  // A target that is destroyed reads as none.
  SceneObject& next = tw.Object("Next");
  next.Position({0, 0, 12});
  scene.arrow->target = next;
  tw.Frames(1);
  EXPECT_EQ(scene.arrow->distance->Text(), "12m");
  // The arrow's handle is not cleared here; it has to read as empty once its object is gone.
  next.Destroy();
  tw.Frames(1);
  EXPECT_TRUE(ArrowHidden());
}

// ---- Distance watch ----

struct WatchFixture : ::testing::Test {
  // The mission flag is set before the first frame, so the scene starts with a run in progress.
  // The car is checked to stand at the origin, as the tests give the suspect's distance as its x
  // position.
  void SetUp() override {
    scene.missions->IsInMission = true;  // a follow mission runs
    tw.Frames(1);
    ASSERT_EQ(scene.car->Position(), Vector3::Zero());
    SceneObject& followed = tw.Object("Followed");
    suspect = &tw.Object("Suspect", &followed);
    watch = &followed.Add<TargetDistanceHandler>();
    watch->Target = suspect;
    watch->DistanceText = tw.Object("DistanceText").Add<TextLabel>();
    watch->DistaceImage = tw.Object("DistanceBar").Add<FillImage>();
  }
  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
  SceneObject* suspect = nullptr;
  TargetDistanceHandler* watch = nullptr;
};

TEST_F(WatchFixture, TakesThePlayersVehicleAndShowsHowFarTheTargetIs) {
  // The limit is 100 m and still counts as kept; 100.01 loses the target. The bar shows 1 -
  // distance / 100, so 40 m gives 0.6, and the label drops the fraction, so 99.99 reads "99m".
  struct Case {
    float x;
    bool kept;
    const char* text;
    float bar;
  } cases[] = {{40.0f, true, "40m", 0.6f},
               {99.99f, true, "99m", 0.0001f},
               {100.0f, true, "100m", 0.0f},
               {100.01f, false, "", 0.0f}};
  for (const Case& c : cases) {
    TestWorld local{testing::PlaceholderScenes()};
    GameplayLoopScene s{local};
    s.missions->IsInMission = true;
    local.Frames(1);
    SceneObject& suspectCar = local.Object("Suspect");
    suspectCar.Position({c.x, 0, 0});
    auto& w = local.Object("Followed").Add<TargetDistanceHandler>();
    w.Target = suspectCar;
    w.DistanceText = local.Object("DistanceText").Add<TextLabel>();
    w.DistaceImage = local.Object("DistanceBar").Add<FillImage>();
    local.Frames(1);
    EXPECT_EQ(w.Player.Get(), s.car) << c.x;
    EXPECT_EQ(w.IsInMission, c.kept) << c.x;
    EXPECT_EQ(s.game->MissionFailedPopup->IsActive(), !c.kept) << c.x;
    // A lost target ends the watch, so the label and bar are compared only in the rows that keep
    // it.
    if (c.kept) {
      EXPECT_EQ(w.DistanceText->Text(), c.text) << c.x;
      EXPECT_NEAR(w.DistaceImage->FillAmount(), c.bar, 1e-4f) << c.x;
    }
  }
}

TEST_F(WatchFixture, ALossIsReportedOnceAndAWinStopsTheWatch) {
  suspect->Position({150, 0, 0});
  // 200 frames outlast the two-second result delay, so the panel is up, and a loss reported on
  // each frame would have been heard again.
  tw.Frames(200);
  EXPECT_FALSE(watch->IsInMission);
  EXPECT_EQ(scene.Heard("failed"), 1);
  EXPECT_TRUE(scene.game->MissionFailedPanel->IsActive());

  // Re-armed when the mission's objects come on again; a win then stops it.
  watch->Object().Deactivate();
  watch->Object().Activate();
  EXPECT_TRUE(watch->IsInMission);
  EXPECT_FALSE(watch->missionComplete);
  suspect->Position({30, 0, 0});
  tw.Frames(1);
  EXPECT_EQ(watch->DistanceText->Text(), "30m");
  watch->SetMissionCompleteTrue();
  // 500 m is far past the limit, but the win has stopped the measuring: the label keeps "30m" and
  // no loss follows. IsInMission stays true, so it is missionComplete that holds the watch back.
  suspect->Position({500, 0, 0});
  tw.Frames(10);
  EXPECT_TRUE(watch->IsInMission);
  EXPECT_EQ(watch->DistanceText->Text(), "30m");
  EXPECT_EQ(scene.Heard("failed"), 1);
}

}  // namespace
}  // namespace police
