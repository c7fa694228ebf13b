/*
 * Tests a mission's course from briefing through accepting or declining to its end, with the
 * reward and the countdown. The fixture fills one mission record with an object for each list, and
 * the tests compare which of these objects are on after each step. Brief stands in for the zone
 * that opens a briefing; AcceptMission or DeclineMission follows, and accepting starts the mission
 * 30 frames later. The countdown tests build on the same record and begin with the mission already
 * running.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/gameplay/gameplay_loop_scene.h"

namespace police {
namespace {

using testing::GameplayLoopScene;
using testing::TestWorld;

// One object per list of the record, so each step's switching shows.
struct MissionFixture : ::testing::Test {
  void SetUp() override {
    SceneObject& briefingOnly = Obj("BriefingOnly", false);
    MissionInfo other;
    other.MissionTitle = "Other";
    // This record goes in first so that the tested mission is not at index 0; code that ignored
    // the index would then show the title "Other".
    scene.AddMission(other);

    MissionInfo m;
    m.MissionNumber = 2;
    m.MissionTitle = "Bank job";
    m.MissionShortDiscription = "Stop the robbers";
    m.MissionDescription = "Robbers are at the bank.";
    m.WinAmount = 1500;
    m.EnableMissionObjects = {Handle<SceneObject>(Obj("Props", false))};
    m.EnableObjectsOnMissionStart = {Handle<SceneObject>(Obj("Objective", false))};
    m.EnableMissionObjectsBeforeMissionStart = {Handle<SceneObject>(briefingOnly)};
    m.DisableMissionObjectsBeforeMissionStart = {Handle<SceneObject>(Obj("Blocker", false))};
    // Traffic is the only listed object that starts on. Blocker starts off yet ends on after a
    // mission, because the steps set fixed states and do not bring back what was there before.
    m.DisableObjectsInMissions = {Handle<SceneObject>(Obj("Traffic", true))};
    SceneObject& robber = Obj("Robber", true);
    robber.Position({300, 0, 300});
    SceneObject& robberSpot = Obj("RobberSpot", true);
    robberSpot.Position({40, 0, 12});
    robberSpot.EulerAngles({0, 90, 0});
    m.ObjectsToReset = {{robber, robberSpot}};
    m.FollowTarget = Obj("Bank", true);
    // The briefing sequence opens the panel, as the scene's timeline does.
    timeline = &Obj("BriefingTimeline", true).Add<TimelinePlayer>();
    // The timeline waits switched off until the briefing enables it; otherwise its activation at
    // time 0 would open the panel in the first frame.
    timeline->Enabled(false);
    timeline->AddActivation(0.0, *scene.game->MissionInfoPanel);
    m.missionTimeline = timeline;
    index = scene.AddMission(m);
    tw.Frames(1);
  }

  SceneObject& Obj(const std::string& name, bool active) {
    SceneObject& o = tw.Object(name);
    o.ActiveState(active);
    return o;
  }
  // Looks at root objects only and takes the first match, so the listed names have to be unique
  // and without a parent. An unknown name is a test failure, as a plain false would pass for an
  // object that is off.
  bool On(const char* name) const {
    for (std::size_t i = 0; i < tw.world.RootCount(); ++i)
      if (tw.world.RootAt(i).Name() == name) return tw.world.RootAt(i).IsActive();
    ADD_FAILURE() << "no object " << name;
    return false;
  }
  // Puts the five states in one string, "+" for on and "-" for off, so a single comparison checks
  // all the lists and a failure prints them together.
  std::string Lists() const {
    std::string out;
    for (const char* n : {"Props", "Objective", "BriefingOnly", "Blocker", "Traffic"})
      out += std::string(n) + (On(n) ? "+ " : "- ");
    return out;
  }
  // Returns the manager's own record, so a test can change the mission in place before the step
  // that reads it.
  MissionInfo& M() { return scene.missions->Missions[static_cast<std::size_t>(index)]; }
  // Starts the briefing as a zone does, but without driving there. The car is frozen first so that
  // the release on accepting or declining can be seen.
  void Brief() {
    scene.body->Kinematic(true);  // the zone froze the car
    scene.missions->PlayerEnterInMissionSelection(index);
  }

  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
  MissionManager& missions = *scene.missions;
  TimelinePlayer* timeline = nullptr;
  int index = 0;
};

TEST_F(MissionFixture, FirstFrameTakesTheControllerAndShowsTheZones) {
  EXPECT_EQ(MissionManager::Instance.Get(), &missions);
  EXPECT_EQ(missions.gameManager.Get(), scene.game);
  EXPECT_TRUE(scene.container->IsActive());
}

TEST_F(MissionFixture, TheBriefingSwitchesItsObjectsAndFillsThePanel) {
  Brief();
  EXPECT_FALSE(scene.container->IsActive());
  EXPECT_EQ(missions.MissionSelected, index);
  EXPECT_TRUE(timeline->Enabled());
  // The briefing uses three lists and the traffic list: Props and BriefingOnly go on, Blocker and
  // Traffic go off. Objective waits for the start of the mission.
  EXPECT_EQ(Lists(), "Props+ Objective- BriefingOnly+ Blocker- Traffic- ");
  EXPECT_EQ(missions.MissionTitleText->Text(), "Bank job");
  EXPECT_EQ(missions.MissionDescriptionText->Text(), "Robbers are at the bank.");
  EXPECT_EQ(missions.WinAmountText->Text(), "1500");
  // Only the position is put back.
  const SceneObject* robber = M().ObjectsToReset[0].Object.Get();
  EXPECT_EQ(robber->Position(), (Vector3{40, 0, 12}));
  EXPECT_NEAR(robber->EulerAngles().y, 0.0f, 1e-3f);

  tw.Frames(1);
  EXPECT_TRUE(scene.game->MissionInfoPanel->IsActive());  // the timeline's work
  // The camera-move sound follows 1.2 s after the zone fired.
  tw.Frames(70);
  EXPECT_EQ(scene.Heard("camera"), 0);
  tw.Frames(1);
  EXPECT_EQ(scene.Heard("camera"), 1);
}

TEST_F(MissionFixture, AcceptingStartsTheMissionHalfASecondLater) {
  Brief();
  tw.Frames(2);
  missions.AcceptMission();
  EXPECT_FALSE(scene.body->IsKinematic());
  EXPECT_FALSE(timeline->Enabled());
  EXPECT_FALSE(scene.game->MissionInfoPanel->IsActive());
  EXPECT_TRUE(scene.game->FadeInScreen->IsActive());
  // The car, the timeline and the panel change at once, but the object lists wait for the delayed
  // start. At 60 frames a second that is the 30th frame, so the 29th still shows the briefing's
  // state.
  tw.Frames(29);
  EXPECT_FALSE(missions.IsInMission);
  EXPECT_EQ(Lists(), "Props+ Objective- BriefingOnly+ Blocker- Traffic- ");
  tw.Frames(1);
  EXPECT_TRUE(missions.IsInMission);
  EXPECT_EQ(Lists(), "Props+ Objective+ BriefingOnly- Blocker+ Traffic- ");
  EXPECT_EQ(missions.MissionShortDiscription->Text(), "Stop the robbers");
  EXPECT_EQ(scene.arrow->target, M().FollowTarget);
  EXPECT_EQ(scene.Heard("start"), 1);
}

TEST_F(MissionFixture, AMissionWithoutAFollowTargetLeavesTheArrowAlone) {
  SceneObject& checkpoint = tw.Object("Checkpoint");
  scene.arrow->target = checkpoint;
  M().FollowTarget.Reset();
  Brief();
  missions.AcceptMission();
  // 30 frames bring the start and one more follows, so an arrow changed by the start would show
  // it.
  tw.Frames(31);
  EXPECT_EQ(scene.arrow->target.Get(), &checkpoint);
}

TEST_F(MissionFixture, DecliningPutsTheWorldBackAndTheZonesReturnEightSecondsLater) {
  Brief();
  tw.Frames(2);
  missions.DeclineMission();
  EXPECT_FALSE(scene.body->IsKinematic());
  EXPECT_FALSE(timeline->Enabled());
  EXPECT_FALSE(scene.game->MissionInfoPanel->IsActive());
  EXPECT_EQ(Lists(), "Props- Objective- BriefingOnly- Blocker+ Traffic+ ");
  EXPECT_FALSE(missions.IsInMission);
  // Eight seconds are 480 frames. The objects are back at once; only the zones wait, which keeps a
  // car still standing in one from setting it off again right away.
  tw.Frames(479);
  EXPECT_FALSE(scene.container->IsActive());
  tw.Frames(1);
  EXPECT_TRUE(scene.container->IsActive());
  EXPECT_EQ(scene.Heard("click"), 1);
}

TEST_F(MissionFixture, MissionOverPutsTheWorldBackAndShowsTheZonesAtOnce) {
  Brief();
  missions.AcceptMission();
  tw.Frames(31);
  ASSERT_TRUE(missions.IsInMission);
  missions.MissionOver();
  EXPECT_EQ(Lists(), "Props- Objective- BriefingOnly- Blocker+ Traffic+ ");
  EXPECT_TRUE(scene.container->IsActive());
  EXPECT_FALSE(missions.IsInMission);
}

TEST_F(MissionFixture, AnObjectInTwoListsEndsAsTheLaterStepLeavesIt) {
  SceneObject& both = tw.Object("Both");
  M().EnableMissionObjects.push_back(both);
  M().DisableMissionObjectsBeforeMissionStart.push_back(both);
  Brief();
  // The object is in a list that this step switches off and in one that it switches on. It ends on
  // because the second list comes later; swapping the two would leave it off.
  missions.DisableMission();
  EXPECT_TRUE(both.IsActive());
}

TEST_F(MissionFixture, GiveCashPaysTheRewardWithoutOverflow) {
  struct Case {
    int start, reward, expected;
    const char* text;
  } cases[] = {
      {0, 1500, 1500, "+1500"}, {250, 500, 750, "+500"}, {2147483000, 1500, 2147483647, "+1500"}};
  for (const Case& c : cases) {
    tw.prefs.SetInt("Cash", c.start);
    M().WinAmount = c.reward;
    missions.MissionSelected = index;
    missions.GiveCash();
    EXPECT_EQ(tw.prefs.GetInt("Cash"), c.expected) << c.start << " + " << c.reward;
    EXPECT_EQ(missions.CashWonText->Text(), c.text);
  }
}

TEST(MissionCountdown, LabelRoundsEachPartToTheNearestWholeNumber) {
  // Whole minutes are taken off first and only the remaining seconds are rounded, with no carry
  // into the minutes. So 89.5 leaves 29.5 and reads "01:30", while 59.6 has no full minute and
  // reads "00:60". A value just below zero reads "00:00", and minutes may grow to three digits.
  struct Case {
    float left;
    const char* text;
  } cases[] = {{90.0f, "01:30"},  {89.98f, "01:30"},  {89.5f, "01:30"}, {89.49f, "01:29"},
               {89.2f, "01:29"},  {60.0f, "01:00"},   {59.6f, "00:60"}, {59.4f, "00:59"},
               {9.5f, "00:10"},   {0.4f, "00:00"},    {0.0f, "00:00"},  {-0.016f, "00:00"},
               {754.0f, "12:34"}, {6000.0f, "100:00"}};
  for (const Case& c : cases) EXPECT_EQ(MissionManager::FormatTimeLeft(c.left), c.text) << c.left;
}

// Leaves a 90 s mission running with its countdown untouched. The limit has to be in the record
// before the mission starts, and the base set-up has to come first because it creates that record.
struct CountdownFixture : MissionFixture {
  void SetUp() override {
    MissionFixture::SetUp();
    M().IsTimeLimited = true;
    M().MissionTime = 90.0f;
    Brief();
    missions.AcceptMission();
    tw.Frames(30);  // StartNow runs at the end of this frame
    ASSERT_TRUE(missions.IsInMission);
  }
};

TEST_F(CountdownFixture, CountsDownInGameTimeAndShowsMinutesAndSeconds) {
  EXPECT_FLOAT_EQ(missions.MissionTimeLeft, 90.0f);
  tw.Frames(1);
  EXPECT_NEAR(missions.MissionTimeLeft, 89.983f, 1e-3f);
  EXPECT_EQ(missions.TimmerText->Text(), "01:30");
  // 29 frames leave 90 - 29/60 = 89.517 s, which rounds up to 30 seconds; 31 frames leave 89.483
  // s, which rounds down to 29. The 30th frame is passed over because it lands on 89.5, where a
  // float error would decide.
  tw.Frames(28);  // 89.52 s left
  EXPECT_EQ(missions.TimmerText->Text(), "01:30");
  tw.Frames(2);  // 89.48 s left
  EXPECT_EQ(missions.TimmerText->Text(), "01:29");
}

TEST_F(CountdownFixture, HoldsWhileThePausePanelIsOpen) {
  tw.Frames(10);
  const float left = missions.MissionTimeLeft;
  scene.game->GamePausedPanel->Activate();  // time still runs: the panel alone holds the count
  tw.Frames(100);
  EXPECT_FLOAT_EQ(missions.MissionTimeLeft, left);
  scene.game->GamePausedPanel->Deactivate();
  tw.Frames(1);
  EXPECT_LT(missions.MissionTimeLeft, left);
}

TEST_F(CountdownFixture, RunningOutFailsTheMissionExactlyOnce) {
  // Each frame takes about 0.0167 s: 0.04 becomes 0.023, then 0.007, then falls below zero. The
  // third frame has to set the value to 0 and report the loss.
  missions.MissionTimeLeft = 0.04f;
  tw.Frames(2);
  EXPECT_TRUE(missions.IsInMission);
  EXPECT_GT(missions.MissionTimeLeft, 0.0f);
  EXPECT_FALSE(scene.game->MissionFailedPopup->IsActive());
  tw.Frames(1);  // goes below zero on this frame
  EXPECT_FALSE(missions.IsInMission);
  EXPECT_FLOAT_EQ(missions.MissionTimeLeft, 0.0f);
  EXPECT_EQ(missions.TimmerText->Text(), "00:00");
  EXPECT_TRUE(scene.game->MissionFailedPopup->IsActive());
  // Five seconds outlast the two-second result delay, so a loss reported on each frame would be
  // heard more than once.
  tw.Frames(300);
  EXPECT_EQ(scene.Heard("failed"), 1);
  EXPECT_TRUE(scene.game->MissionFailedPanel->IsActive());
}

TEST_F(CountdownFixture, AWinStopsTheCountdownWhereItIs) {
  tw.Frames(60);
  scene.game->GameCompletedDelay(2);
  const float left = missions.MissionTimeLeft;
  tw.Frames(200);
  EXPECT_FLOAT_EQ(missions.MissionTimeLeft, left);
  EXPECT_FALSE(scene.game->MissionFailedPopup->IsActive());
}

TEST_F(MissionFixture, AMissionWithoutATimeLimitNeverTouchesTheCountdown) {
  missions.TimmerText->Text("unchanged");
  missions.MissionTimeLeft = 5.0f;  // left from an earlier timed mission
  Brief();
  missions.AcceptMission();
  // 31 frames start the mission and 600 more are 10 s, twice the leftover 5 s. A countdown running
  // by mistake would have reached zero and failed the mission.
  tw.Frames(31 + 600);
  EXPECT_TRUE(missions.IsInMission);
  EXPECT_EQ(missions.TimmerText->Text(), "unchanged");
  EXPECT_FLOAT_EQ(missions.MissionTimeLeft, 5.0f);
}

}  // namespace
}  // namespace police
