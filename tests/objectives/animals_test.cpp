#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectives/animal_hit_position.h"
#include "objectives/animals_animation_helper.h"
#include "objectives/animals_detection.h"
#include "objectives/animals_handler.h"
#include "platform/animation.h"
#include "platform/path_agent.h"
#include "tests/objectives/open_ground_fixture.h"
#include "tests/support/case_names.h"

namespace police {
namespace {

using testing::OpenGroundFixture;

// A herd as a mission sets it up, under an inactive root: a pen 10 m square at z = 20 with its
// animals 20 m and more in front of it, one behind the other, each sent to its own spot inside; a
// start volume at z = -10; an action camera whose 1 s move ends by setting the herd walking.
struct AnimalsTest : OpenGroundFixture {
  static constexpr float kSpeed = 3.0f;
  static constexpr double kCameraMove = 1.0;

  void Build(int animals = 2, float agentSpeedAtStart = kSpeed) {
    root = &tw.Object("Mission");
    root->Deactivate();
    SceneObject& p = tw.Object("Pen", root);
    p.Position({0, 0, 20});
    auto& volume = p.Add<Collider>();
    volume.Box({10, 3, 10}, {0, 1.5f, 0});
    volume.Trigger(true);
    pen = &p.Add<AnimalsHandler>();
    for (int i = 0; i < animals; ++i) {
      const float x = static_cast<float>(i) * 6.0f - 3.0f;
      SceneObject& spot = tw.Object("Spot_" + std::to_string(i), root);
      spot.Position({x * 0.5f, 0, 20});
      herd.push_back(&Animal("Animal_" + std::to_string(i), &p,
                             {x, 0, -4.0f * static_cast<float>(i)}, {&spot}, agentSpeedAtStart));
    }
    cam = &tw.Object("ActionCam", root);
    auto& relay = cam->Add<AnimalsAnimationHelper>();
    relay.OnEndEvents.Add(*pen, std::string(AnimalsHandler::kStartRunAnimation));
    AnimationState move{"CameraMove", kCameraMove, false, {}, {}};
    move.events.push_back({-1.0, {}});
    move.events.back().calls.Add(relay, std::string(AnimalsAnimationHelper::kOnAnimationEnd));
    cam->Add<AnimationStateMachine>().AddState(move);
    cam->Deactivate();
    pen->ActionCam = *cam;
    start = &tw.Object("StartVolume", root);
    start->Position({0, 0, -10});
    auto& trigger = start->Add<Collider>();
    trigger.Box({6, 4, 2}, {0, 2, 0});
    trigger.Trigger(true);
    auto& hit = start->Add<AnimalHitPosition>();
    hit.ActionCam = *cam;
    for (SceneObject* a : herd) hit.animals.emplace_back(a);
  }

  SceneObject& Animal(const std::string& name, SceneObject* parent, Vector3 at,
                      std::vector<SceneObject*> targets, float agentSpeed = kSpeed,
                      bool complete = true) {
    SceneObject& a = tw.Object(name, parent);
    a.Tag("Animal");
    a.Position(at);
    a.Add<Collider>().Box({1, 1.4f, 2}, {0, 0.7f, 0});
    if (complete) {
      a.Add<PathAgent>().Speed(agentSpeed);
      auto& machine = a.Add<AnimationStateMachine>();
      machine.AddState({"Idle", 1.0, true, {}, {{"Walk", "IsWalk", true}}});
      machine.AddState({"Walk", 1.0, true, {}, {{"Idle", "IsWalk", false}}});
      machine.AddBoolParameter("IsStop");
    }
    auto& d = a.Add<AnimalsDetection>();
    d.movementSpeed = kSpeed;
    d.initialPosition = a.LocalPosition();
    for (SceneObject* t : targets) d.target.emplace_back(t);
    return a;
  }

  static AnimalsDetection& Of(SceneObject& a) { return *a.Component<AnimalsDetection>(); }
  static PathAgent& AgentOf(SceneObject& a) { return *a.Component<PathAgent>(); }
  static bool Param(SceneObject& a, const char* name) {
    return a.Component<AnimationStateMachine>()->BoolParameter(name);
  }
  // Puts an animal somewhere at once, the way it would walk there.
  void Put(SceneObject& a, Vector3 at) {
    a.Position(at);
    tw.Frames(2);
  }

  // Drives a car through the start volume and out again.
  void DriveThroughStart(SceneObject& car) {
    Place(car, start->Position());
    tw.Frames(2);
    Place(car, {20, 0, -20});
    tw.Frames(1);
  }

  SceneObject* root = nullptr;
  SceneObject* cam = nullptr;
  SceneObject* start = nullptr;
  AnimalsHandler* pen = nullptr;
  std::vector<SceneObject*> herd;
};

TEST_F(AnimalsTest, TheHerdWalksAfterTheCameraMoveAndIsWonWhenTheLastAnimalIsIn) {
  Build();
  SceneObject& car = Car("Car", {20, 0, -20});
  root->Activate();
  tw.Frames(2);
  EXPECT_EQ(pen->no_of_totalAnimals, 2);
  EXPECT_FALSE(cam->IsActive());

  DriveThroughStart(car);
  EXPECT_TRUE(cam->IsActive());
  for (SceneObject* a : herd) EXPECT_TRUE(Of(*a).isWalking);
  // Armed, not moving: the herd walks only once the camera's move has ended.
  tw.Seconds(kCameraMove - 0.1);
  for (SceneObject* a : herd) {
    EXPECT_FALSE(AgentOf(*a).HasDestination()) << a->Name();
    EXPECT_EQ(a->LocalPosition(), Of(*a).initialPosition) << a->Name();
  }
  tw.Seconds(0.2);
  for (SceneObject* a : herd) {
    EXPECT_TRUE(AgentOf(*a).HasDestination()) << a->Name();
    EXPECT_TRUE(Param(*a, "IsWalk")) << a->Name();
  }

  // The first animal in is counted; the win comes with the second.
  ASSERT_TRUE(tw.runner.RunUntil([&] { return pen->no_of_animalReached >= 1; }, 10));
  EXPECT_EQ(pen->no_of_animalReached, 1);
  EXPECT_EQ(Reports(), 0u);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return pen->no_of_animalReached == 2; }, 2));
  EXPECT_EQ(Reports(), 1u);

  // Each stops at its spot: the watch, the walk and the agent's speed all end.
  ASSERT_TRUE(
      tw.runner.RunUntil([&] { return !Of(*herd[0]).isWalking && !Of(*herd[1]).isWalking; }, 5));
  for (SceneObject* a : herd) {
    EXPECT_LT(Of(*a).distance, AnimalsDetection::kArrivalRadius);
    EXPECT_TRUE(Param(*a, "IsStop"));
    EXPECT_FALSE(Param(*a, "IsWalk"));
    EXPECT_EQ(AgentOf(*a).Speed(), 0.0f);
  }
  tw.Seconds(3);
  EXPECT_EQ(Reports(), 1u);
  EXPECT_EQ(Cash(), kWinAmount);
}

struct Arming {
  const char* who;
  bool arms;
};

class WhoArms : public AnimalsTest, public ::testing::WithParamInterface<Arming> {};

TEST_P(WhoArms, OnlyAVehicleArmsTheHerd) {
  Build();
  const std::string who = GetParam().who;
  SceneObject& body =
      who == "cart" ? Cart("Cart", {20, 0, -20}) : Car("Car", {20, 0, -20}, who == "car body part");
  root->Activate();
  tw.Frames(2);
  DriveThroughStart(body);
  EXPECT_EQ(cam->IsActive(), GetParam().arms);
  for (SceneObject* a : herd) EXPECT_EQ(Of(*a).isWalking, GetParam().arms) << a->Name();
}

INSTANTIATE_TEST_SUITE_P(Bodies, WhoArms,
                         ::testing::Values(Arming{"car", true}, Arming{"car body part", true},
                                           Arming{"cart", false}),
                         [](const auto& info) { return testing::CaseName(info.param.who); });

TEST_F(AnimalsTest, AnAnimalIsCountedOnceAndNeverUncounted) {
  Build();
  root->Activate();
  tw.Frames(2);
  SceneObject& a = *herd[0];
  Put(a, {0, 0, 20});
  EXPECT_EQ(pen->no_of_animalReached, 1);
  EXPECT_TRUE(Of(a).isAnimalReached);
  Put(a, {0, 0, 0});
  EXPECT_EQ(pen->no_of_animalReached, 1);
  Put(a, {0, 0, 20});
  EXPECT_EQ(pen->no_of_animalReached, 1);
  EXPECT_EQ(Reports(), 0u);
}

// Any animal is counted, also one from outside the pen; a car in the pen is not. The run is
// reported once, though the count goes on past the number of the pen's own animals.
TEST_F(AnimalsTest, AStrayAnimalCountsAndTheWinIsReportedOnce) {
  Build(1);
  SceneObject& spot = tw.Object("StraySpot");
  SceneObject& stray = Animal("Stray", nullptr, {30, 0, 0}, {&spot});
  SceneObject& car = Car("Car", {20, 0, -20});
  root->Activate();
  tw.Frames(2);
  Place(car, {0, 0, 20});
  tw.Frames(2);
  EXPECT_EQ(pen->no_of_animalReached, 0);
  Put(stray, {-2, 0, 20});
  EXPECT_EQ(pen->no_of_animalReached, 1);
  EXPECT_EQ(Reports(), 1u);
  Put(*herd[0], {2, 0, 20});
  EXPECT_EQ(pen->no_of_animalReached, 2);
  EXPECT_EQ(Reports(), 1u);
}

// Only a distance strictly below one metre stops an animal.
TEST_F(AnimalsTest, TheWatchStopsAnAnimalOnlyStrictlyWithinOneMetre) {
  const struct {
    float metres;
    bool stops;
  } cases[] = {{1.5f, false}, {1.0f, false}, {0.999f, true}, {0.0f, true}};
  SceneObject& spot = tw.Object("Spot");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    SceneObject& a = Animal("Animal", nullptr, {c.metres, 0, 0}, {&spot});
    tw.Frames(1);
    Of(a).isWalking = true;
    a.Component<AnimationStateMachine>()->BoolParameter("IsWalk", true);
    tw.Frames(1);
    EXPECT_EQ(Of(a).distance, c.metres);
    EXPECT_EQ(Of(a).isWalking, !c.stops);
    EXPECT_EQ(AgentOf(a).Speed(), c.stops ? 0.0f : kSpeed);
    EXPECT_EQ(Param(a, "IsStop"), c.stops);
    EXPECT_EQ(Param(a, "IsWalk"), !c.stops);
    a.Destroy();
  }
}

TEST_F(AnimalsTest, EnablingThePenAgainPutsTheHerdBackForAnotherRun) {
  Build();
  SceneObject& car = Car("Car", {20, 0, -20});
  root->Activate();
  tw.Frames(2);
  std::vector<int> destinations;
  for (SceneObject* a : herd) destinations.push_back(Of(*a).distination);
  DriveThroughStart(car);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return Reports() == 1; }, 15));

  root->Deactivate();
  tw.Frames(1);
  StartMissionRun();
  root->Activate();
  EXPECT_EQ(pen->no_of_animalReached, 0);
  EXPECT_FALSE(cam->IsActive());
  for (std::size_t i = 0; i < herd.size(); ++i) {
    SceneObject& a = *herd[i];
    EXPECT_EQ(a.LocalPosition(), Of(a).initialPosition) << a.Name();
    EXPECT_FALSE(Of(a).isAnimalReached);
    EXPECT_EQ(AgentOf(a).Speed(), kSpeed);
    EXPECT_EQ(Of(a).distination, destinations[i]);
  }
  tw.Frames(2);
  EXPECT_EQ(pen->no_of_animalReached, 0);
  DriveThroughStart(car);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return Reports() == 2; }, 15));
}

// The pen's enabling comes before its animals' first frame, so an animal finds its agent when it
// is created: the speed is restored at once.
TEST_F(AnimalsTest, ThePensEnablingRestoresTheAgentSpeedBeforeTheAnimalsFirstFrame) {
  Build(2, 0.0f);
  root->Activate();
  for (SceneObject* a : herd) EXPECT_EQ(AgentOf(*a).Speed(), kSpeed) << a->Name();
}

// An animal without an agent or a state machine is a fault of the scene; it must not bring the
// game down.
TEST_F(AnimalsTest, AnAnimalWithoutAgentOrStateMachineIsSkipped) {
  Build(1);
  SceneObject& bare = Animal("Bare", &pen->Object(), {0, 0, 5}, {herd[0]}, kSpeed, false);
  root->Activate();
  tw.Frames(2);
  Of(bare).isWalking = true;
  pen->StartRunAnimation();
  Put(bare, herd[0]->Position() + Vector3{0.5f, 0, 0});
  EXPECT_FALSE(Of(bare).isWalking);
  EXPECT_TRUE(AgentOf(*herd[0]).HasDestination());
}

}  // namespace
}  // namespace police
