// The animal herd, the box group and the stones, played end to end through the gameplay scene:
// the officer walks to the car and gets in, drives into the mission's zone, accepts, and plays
// on the open ground with the pedals and the steering alone. Each mission is played twice.
#include "content/open_ground_missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/gameplay_scene.h"
#include "content/mission_catalogue.h"
#include "content/road_network.h"
#include "content/scene_list.h"
#include "content/wiring_check.h"
#include "engine/engine_systems.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "objectives/animal_hit_position.h"
#include "objectives/animals_detection.h"
#include "objectives/animals_handler.h"
#include "objectives/box_handler_parent.h"
#include "objectives/destroy_box_script.h"
#include "objectives/stone_clear.h"
#include "objectives/stone_clear_handler.h"
#include "platform/animation.h"
#include "platform/path_agent.h"
#include "platform/physics.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/content/mission_driving.h"
#include "tests/objectives/open_ground_driving.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::OpenGroundDriver;
using testing::TestDriver;
using testing::TestWorld;

// The first catalogue entry with this objective, found by linear search. The result also indexes
// MissionManager's Missions and ends the zone's object name, so all three have to share one order.
// Without a match it is -1, which a cast to size_t would turn into a huge index.
int MissionIndexOf(ObjectiveKind kind) {
  const auto catalogue = MissionCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].objective == kind) return static_cast<int>(i);
  return -1;
}

// Drives a mission as a chain: GetIn, DriveIntoZone, Play, ExpectGoalMet. A failed ASSERT leaves
// just the helper it stands in, so a caller has to look at HasFatalFailure before going on. The
// frame set by Orient outlives a run: the next DriveIntoZone uses it to find the way back.
struct OpenGroundMissions : ::testing::Test {
  void SetUp() override {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
    tw.Frames(2);
  }

  // Reached through its container instead of by name from the world, so it is also found while a
  // mission hides the zones. Index 0 looks for "MissionZone_0".
  SceneObject& Zone(int index) {
    return *MissionManager::Instance->MissionsContainer->FindChild(
        std::string(gameplay_scene::kZone) + std::to_string(index));
  }
  SceneObject& Root(int index) {
    return *MissionManager::Instance->Missions[static_cast<std::size_t>(index)]
                .EnableObjectsOnMissionStart.front();
  }
  const RoadNetwork& Roads() { return *tw.world.FindSingle<RoadNetwork>(); }
  Vector3 Junction(int column, int row) {
    return Roads().Junctions()[static_cast<std::size_t>(Roads().JunctionId(column, row))].position;
  }

  void GetIn() { ASSERT_TRUE(testing::GetIntoTheCar(tw.world, driver)); }

  // Free driving burns fuel; a player refills from the out-of-fuel panel and drives on.
  bool Leg(const std::function<bool()>& leg) {
    // A leg cut short by an empty tank is called again from where the car stands, so it has to
    // work from a halfway position. Running dry twice still leaves a third call to succeed; after
    // a third empty tank the result is false. A leg that fails with the fuel panel closed is not
    // repeated.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (leg()) return true;
      if (!GameplayManager::Instance->FuelPanel->IsActive() || !driver.Press("RefillButton"))
        return false;
    }
    return false;
  }

  // From the parking street along row 0 and up a column to the zone's street, which passes no
  // other mission's zone; from the open ground, back over the block's edge onto that street.
  void DriveIntoZone(int index, bool fromOpenGround) {
    SceneObject& zone = Zone(index);
    SceneObject& briefing = *GameplayManager::Instance->MissionInfoPanel;
    if (fromOpenGround) {
      // zone_ and along_ come from the Orient call of the run before, so this branch needs the
      // same mission to have been played already. The point is 25 m from the zone on the
      // objective's side.
      ASSERT_TRUE(Leg([&] { return og.DriveOver(zone_ + along_ * 25, 30, 3); }));
    } else {
      const RoadNetwork::RoadLocation at = Roads().NearestRoadPoint(zone.Position());
      const RoadNetwork::Road& road = Roads().Roads()[static_cast<std::size_t>(at.road)];
      const Vector3 end = Roads().Junctions()[static_cast<std::size_t>(road.b)].position;
      const Vector3 start = Roads().Junctions()[static_cast<std::size_t>(road.a)].position;
      // The end of the zone's street nearer the parking street's column.
      const Vector3 corner =
          std::abs(start.x - Junction(1, 0).x) <= std::abs(end.x - Junction(1, 0).x) ? start : end;
      ASSERT_TRUE(Leg([&] { return driver.DriveTo({corner.x, 0, Junction(0, 0).z}, Roads()); }));
      ASSERT_TRUE(Leg([&] { return driver.DriveTo(corner, Roads()); }));
    }
    ASSERT_TRUE(Leg([&] {
      return driver.DriveTo(zone.Position(), Roads(), [&] { return briefing.IsActive(); });
    }));
    // Proves that the open briefing belongs to this zone and not to one passed on the way.
    ASSERT_EQ(MissionManager::Instance->MissionSelected, index);
    ASSERT_TRUE(driver.Press("AcceptButton"));
    ASSERT_TRUE(tw.runner.RunUntil([&] { return MissionManager::Instance->IsInMission; }, 2));
  }

  // The open ground lies off the zone's street; `along` runs from the zone towards it.
  void Orient(int index, Vector3 objective) {
    // Builds a flat frame: along_ is the unit vector from the zone to the objective and across_ is
    // square to it. For along_ (0, 0, 1), up cross along_ gives across_ (1, 0, 0). The two points
    // must differ on the ground, or there is no direction to normalise.
    zone_ = OpenGroundDriver::Flat(Zone(index).Position());
    along_ = OpenGroundDriver::Flat(objective - zone_).Normalized();
    across_ = Cross(Vector3::Up(), along_);
  }
  // The ground point `a` metres along and `c` metres across from `origin`. Negative `a` lies
  // towards the zone: At(p, -18, 0) is 18 m short of p.
  Vector3 At(Vector3 origin, float a, float c) const {
    return OpenGroundDriver::Flat(origin) + along_ * a + across_ * c;
  }
  float Along(Vector3 p, Vector3 origin) const {
    return Dot(OpenGroundDriver::Flat(p - origin), along_);
  }

  void PlayAnimals(int index) {
    SceneObject& pen = *Root(index).FindChild("Pen");
    SceneObject& start = *Root(index).FindChild("AnimalStartVolume");
    Orient(index, start.Position());
    // Lines up 18 m short of the start volume, then crosses its centre and stops about 3 m past
    // it. From there the herd walks without further driving; the caller waits for the win.
    ASSERT_TRUE(og.DriveOver(At(start.Position(), -18, 0), 30, 3));
    ASSERT_TRUE(og.FollowLine(At(start.Position(), -18, 0), At(start.Position(), 3, 0), 20));
    ASSERT_TRUE(og.Stop());
    for (std::size_t i = 0; i < pen.ChildCount(); ++i)
      EXPECT_TRUE(pen.ChildAt(i).Component<AnimalsDetection>()->isWalking);
  }

  void PlayBoxes(int index) {
    SceneObject& group = *Root(index).FindChild("BoxGroup");
    Orient(index, group.Position());
    std::vector<SceneObject*> boxes;
    for (std::size_t i = 0; i < group.ChildCount(); ++i) boxes.push_back(&group.ChildAt(i));
    // Nearest to the zone first, so the car smashes its way outwards in one direction and need not
    // turn back.
    std::sort(boxes.begin(), boxes.end(), [&](SceneObject* a, SceneObject* b) {
      return Along(a->Position(), zone_) < Along(b->Position(), zone_);
    });
    ASSERT_TRUE(og.DriveOver(At(boxes.front()->Position(), -20, 0), 30, 3));
    for (SceneObject* box : boxes) {
      auto* script = box->Component<DestroyBoxScript>();
      ASSERT_TRUE(og.DriveOver(box->Position(), 25, 1.5f)) << box->Name();
      ASSERT_TRUE(tw.runner.RunUntil([&] { return script->IsBoxDestroyed; }, 1)) << box->Name();
    }
    ASSERT_TRUE(og.Stop());
  }

  void PlayStones(int index) {
    SceneObject& zone = *Root(index).FindChild("ClearingZone");
    Orient(index, zone.Position());
    std::vector<SceneObject*> stones;
    for (std::size_t i = 0; i < zone.ChildCount(); ++i) stones.push_back(&zone.ChildAt(i));
    std::sort(stones.begin(), stones.end(), [&](SceneObject* a, SceneObject* b) {
      return Dot(a->Position(), across_) < Dot(b->Position(), across_);
    });
    for (SceneObject* stone : stones) {
      const bool first = stone == stones.front();
      auto* clear = stone->Component<StoneClear>();
      // Both ends of the push are fixed before the stone moves. They share the stone's sideways
      // offset, so the line runs straight along along_: a stone 4 m across from the zone's centre
      // is pushed towards the point 6 m past the centre and 4 m across.
      const Vector3 behind = At(stone->Position(), -26, 0);
      const Vector3 beyond =
          At(zone.Position(), 6, Dot(stone->Position() - zone.Position(), across_));
      // Later stones skip this drive: the car has already backed up from the stone before, and
      // FollowLine takes it over to the new line.
      if (first) {
        ASSERT_TRUE(og.DriveOver(behind, 30, 3)) << stone->Name();
      }
      // The cleared flag alone does not end the push; the stone must also be less than 1 m short
      // of the zone's centre, measured along along_, or beyond it.
      ASSERT_TRUE(og.FollowLine(behind, beyond, 15, [&] {
        return clear->IsStoneCleared && Along(stone->Position(), zone.Position()) > -1;
      })) << stone->Name();
      ASSERT_TRUE(og.Stop());
      if (stone != stones.back()) {
        // Backs off the stone just placed, far enough to have a run at the next one; after the
        // last stone there is nothing to line up for.
        ASSERT_TRUE(og.Reverse(34)) << stone->Name();
      }
    }
  }

  // The objective's own account of the win.
  void ExpectGoalMet(ObjectiveKind kind, int index) {
    // Animals and stones count up to their total, while boxes count down to 0. Another kind would
    // land in the stone branch, so Play must have turned it away first.
    SceneObject& root = Root(index);
    if (kind == ObjectiveKind::Animals) {
      const auto& pen = *root.FindChild("Pen")->Component<AnimalsHandler>();
      EXPECT_EQ(pen.no_of_animalReached, pen.no_of_totalAnimals);
    } else if (kind == ObjectiveKind::Boxes) {
      EXPECT_EQ(root.FindChild("BoxGroup")->Component<BoxHandlerParent>()->no_of_Boxes, 0);
    } else {
      const auto& zone = *root.FindChild("ClearingZone")->Component<StoneClearHandler>();
      EXPECT_EQ(zone.stoneClear, zone.no_of_TotalStones);
    }
  }

  void Play(ObjectiveKind kind, int index) {
    switch (kind) {
      case ObjectiveKind::Animals:
        return PlayAnimals(index);
      case ObjectiveKind::Boxes:
        return PlayBoxes(index);
      case ObjectiveKind::Stones:
        return PlayStones(index);
      default:
        FAIL() << "not an open-ground mission";
    }
  }

  // Members are built in this order and lean on earlier ones: systems on tw, driver on tw and
  // systems, og on tw and driver. Reordering them would hand over references to objects not yet
  // built.
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
  OpenGroundDriver og{tw.runner, driver};
  Vector3 zone_, along_, across_;
};

TEST_F(OpenGroundMissions, TheBuiltObjectivesPassTheContentCheck) {
  const auto faults = CheckOpenGroundMissions(tw.world);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// Each fault of a hand-made scene is named: missions without their objective objects, and
// pens, box groups and stone zones whose children are not what they hold.
TEST(OpenGroundContentCheck, NamesEveryFault) {
  TestWorld t;
  MissionManager& missions = t.Object("MissionManager").Add<MissionManager>();
  // Titles alone, in catalogue order: with no objects to switch on, the animal, box and stone
  // missions each lack their objective.
  for (const MissionEntry& entry : MissionCatalogue()) {
    MissionInfo info;
    info.MissionTitle = std::string(entry.title);
    missions.Missions.push_back(info);
  }
  SceneObject& pen = t.Object("Pen");
  pen.Add<AnimalsHandler>();
  t.Object("Fence", &pen);
  // Tagged and fully equipped, so the pen accepts it; its unset target shows up in the wiring
  // check alone.
  SceneObject& lost = t.Object("Lost", &pen);
  lost.Tag("Animal");
  lost.Add<Collider>();
  lost.Add<PathAgent>();
  lost.Add<AnimationStateMachine>();
  lost.Add<AnimalsDetection>();
  t.Object("StartVolume").Add<AnimalHitPosition>();
  SceneObject& group = t.Object("BoxGroup");
  group.Add<BoxHandlerParent>();
  t.Object("Sign", &group);
  SceneObject& box = t.Object("Box", &group);
  box.Add<Collider>().Trigger(true);
  box.Add<DestroyBoxScript>();
  SceneObject& zone = t.Object("ClearingZone");
  zone.Add<Collider>().Trigger(true);
  zone.Add<StoneClearHandler>();
  t.Object("Bush", &zone);
  SceneObject& bare = t.Object("Bare", &zone);
  bare.Tag("Stone");
  bare.Add<RigidBody>();
  bare.Add<Collider>();
  bare.Add<StoneClear>();

  const auto faults = CheckOpenGroundMissions(t.world);
  auto mission = [](ObjectiveKind kind) {
    const int i = MissionIndexOf(kind);
    return "mission " + std::to_string(i) + " (" +
           std::string(MissionCatalogue()[static_cast<std::size_t>(i)].title) + ")";
  };
  const std::string expected[] = {
      mission(ObjectiveKind::Animals) + " has no pen and start volume",
      mission(ObjectiveKind::Boxes) + " has no box group",
      mission(ObjectiveKind::Stones) + " has no stone zone",
      "pen \"Pen\" \"Fence\" is not an animal",
      "box group \"BoxGroup\" \"Sign\" is not a box",
      "stone zone \"ClearingZone\" \"Bush\" is not a stone",
      "stone zone \"ClearingZone\" \"Bare\" has no marker child",
  };
  // Compares the whole list, so a missing, extra or reordered fault fails the test.
  EXPECT_EQ(faults, std::vector<std::string>(std::begin(expected), std::end(expected)));

  // What is only unset is named by the behaviours' own wiring.
  const auto wiring = CheckWiring(t.world);
  // Looked up one by one, in contrast to the list above, so further wiring faults in this bare
  // scene do no harm.
  for (const char* fault : {
           "\"Pen\" AnimalsHandler.ActionCam is not set",
           "\"Pen/Lost\" AnimalsDetection.target has 0 entries, not at least 1",
           "\"StartVolume\" AnimalHitPosition.ActionCam is not set",
           "\"StartVolume\" AnimalHitPosition.animals has 0 entries, not at least 1",
           "\"BoxGroup/Box\" DestroyBoxScript.DestroyableObj is not set",
           "\"BoxGroup/Box\" DestroyBoxScript.CollectableObj is not set",
           "\"BoxGroup/Box\" DestroyBoxScript.SmokeParticles is not set",
       })
    EXPECT_NE(std::find(wiring.begin(), wiring.end(), fault), wiring.end()) << fault;
}

class EachOpenGroundMission : public OpenGroundMissions,
                              public ::testing::WithParamInterface<ObjectiveKind> {};

// Two runs in one world show that a won mission can be started afresh. The second starts on the
// open ground where the first ended and takes DriveIntoZone's other branch.
TEST_P(EachOpenGroundMission, IsWonByDrivingPaysOnceAndPlaysAgain) {
  const ObjectiveKind kind = GetParam();
  const int index = MissionIndexOf(kind);
  ASSERT_GE(index, 0);
  const MissionEntry& entry = MissionCatalogue()[static_cast<std::size_t>(index)];
  SceneObject& complete = *GameplayManager::Instance->MissionCompletePanel;
  GetIn();
  ASSERT_FALSE(HasFatalFailure());
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    DriveIntoZone(index, run > 1);
    ASSERT_FALSE(HasFatalFailure());
    // Taken after the briefing is accepted, so the drive to the zone does not count against the
    // limit.
    const double started = tw.world.Time().Now();
    Play(kind, index);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tw.runner.RunUntil([&] { return complete.IsActive(); }, 30));
    ExpectGoalMet(kind, index);
    if (entry.time_limited) {
      EXPECT_LT(tw.world.Time().Now() - started, entry.time_seconds);
    }
    // Cash is the total so far: a reward of 500 has to read 500 after run 1 and 1000 after run 2.
    EXPECT_EQ(tw.prefs.GetInt("Cash"), run * entry.win_amount);
    ASSERT_TRUE(driver.Press("ContinueButton"));
    ASSERT_TRUE(tw.runner.RunUntil(
        [&] { return MissionManager::Instance->MissionsContainer->IsActive(); }, 2));
    tw.Seconds(3);
    EXPECT_EQ(tw.prefs.GetInt("Cash"), run * entry.win_amount);
    EXPECT_FALSE(Root(index).IsActive());
  }
}

// The family word becomes the end of the test name, as in "/animals", so it must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, EachOpenGroundMission,
                         ::testing::Values(ObjectiveKind::Animals, ObjectiveKind::Boxes,
                                           ObjectiveKind::Stones),
                         [](const auto& info) { return std::string(ObjectiveName(info.param)); });

}  // namespace
}  // namespace police
