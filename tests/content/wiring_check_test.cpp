#include "content/wiring_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_manager_script.h"
#include "content/front_end_check.h"
#include "content/gameplay_scene_check.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/policy_gdrp.h"
#include "gameplay/mission_manager.h"
#include "gameplay/target_distance_handler.h"
#include "objectives/health_manager.h"
#include "objectives/speed_trap_handler.h"
#include "platform/world.h"
#include "profile/daily_reward_manager.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

struct Scene {
  const char* name;
  std::vector<std::string> (*check)(const World&);
};
const Scene kScenes[] = {{kStartupScene, &CheckStartupScene},
                         {kMainMenuScene, &CheckMainMenuScene},
                         {kGameplayScene, &CheckGameplayScene}};

// A scene freshly built by its real builder, as a player's first visit sees it.
struct BuiltScene {
  explicit BuiltScene(const char* scene) {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    PolicyGDRP::Instance.Reset();
    AdsManagerScript::ResetProcessState();
    EXPECT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(scene)));
  }
  // Every behaviour of the scene, in hierarchy pre-order, active or not.
  std::vector<Behaviour*> Behaviours() const {
    std::vector<Behaviour*> all;
    for (std::size_t i = 0; i < tw.world.RootCount(); ++i) Collect(tw.world.RootAt(i), all);
    return all;
  }
  static void Collect(SceneObject& o, std::vector<Behaviour*>& all) {
    for (std::size_t i = 0; i < o.ComponentCount(); ++i)
      if (o.ComponentAt(i).IsAlive()) all.push_back(&o.ComponentAt(i));
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(o.ChildAt(i), all);
  }

  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
};

Wiring WiringOf(const Behaviour& b) {
  Wiring wiring;
  b.ReportWiring(wiring);
  return wiring;
}

// Destroying what a reference names leaves it empty, as an author who never set it would. The
// behaviour itself must outlive that: not its own object, an ancestor or itself.
bool CanEmpty(const Behaviour& owner, EngineObject* target) {
  if (target == &owner) return false;
  if (auto* object = dynamic_cast<SceneObject*>(target))
    return &owner.Object() != object && !owner.Object().IsDescendantOf(*object);
  return dynamic_cast<Behaviour*>(target) != nullptr;
}

void Empty(World& world, EngineObject* target) {
  if (auto* object = dynamic_cast<SceneObject*>(target)) return world.Destroy(*object);
  world.Destroy(*dynamic_cast<Behaviour*>(target));
}

// One case per behaviour class: where its first reference that can be emptied sits.
struct Case {
  const Scene* scene;
  std::size_t behaviour;  // position in BuiltScene::Behaviours()
  std::size_t reference;  // position in its wiring's references
};

std::map<std::string, Case> OneCasePerClass() {
  std::map<std::string, Case> cases;
  for (const Scene& scene : kScenes) {
    const BuiltScene built(scene.name);
    const auto behaviours = built.Behaviours();
    for (std::size_t b = 0; b < behaviours.size(); ++b) {
      const std::string name = ClassNameOf(*behaviours[b]);
      if (cases.count(name) != 0) continue;
      const Wiring wiring = WiringOf(*behaviours[b]);
      for (std::size_t r = 0; r < wiring.References().size(); ++r)
        if (CanEmpty(*behaviours[b], wiring.References()[r].target)) {
          cases.emplace(name, Case{&scene, b, r});
          break;
        }
    }
  }
  return cases;
}

// The shipped scenes are wired, and in each the check names any one required reference left
// empty: for every class that lists one, its first, emptied in the scene that carries it.
TEST(WiringCheck, EachBehaviourNamesItsOwnUnsetReference) {
  for (const Scene& scene : kScenes) {
    const BuiltScene built(scene.name);
    const auto faults = scene.check(built.tw.world);
    EXPECT_TRUE(faults.empty()) << scene.name << ": " << faults.front();
  }
  const auto cases = OneCasePerClass();
  // The classes whose required references the shipped scenes carry. A class that stops
  // listing its references (or a scene that stops carrying it) drops out of this table. The
  // sleep of far blocks is built only for cities grouped by block, not the shipped one.
  const std::set<std::string> expected = {
      "AIVehicleCarHandler",
      "ActiveVehicleFocus",
      "AdsManagerScript",
      "AnimalHitPosition",
      "AnimalsDetection",
      "AnimalsHandler",
      "AnimationEventsCar",
      "BankRobbersHandler",
      "CarComponentReferencesHelper",
      "CheckpointHandler",
      "CollectableHandler",
      "CollectableItem",
      "Daily_Reward_Manager",
      "DestroyBoxScript",
      "GameplayManager",
      "HealthManager",
      "ItemActivator",
      "LoadSceneHandler",
      "MainmenuManager",
      "Mission2DArrowDirection",
      "MissionManager",
      "PlayerWithCar",
      "PolicyGDRP",
      "SoundManager",
      "SpeedTrapHandler",
      "TargetDistanceHandler",
      "VehicleGameplayHandler",
      "VehicleLockHander",
      "VehicleStartSpot",
  };
  std::set<std::string> found;
  for (const auto& [name, c] : cases) found.insert(name);
  EXPECT_EQ(found, expected);

  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    BuiltScene built(c.scene->name);
    const auto behaviours = built.Behaviours();
    ASSERT_LT(c.behaviour, behaviours.size());
    Behaviour& owner = *behaviours[c.behaviour];
    ASSERT_EQ(ClassNameOf(owner), name);
    const Wiring::Reference reference = WiringOf(owner).References()[c.reference];
    Empty(built.tw.world, reference.target);
    const std::string fault =
        "\"" + PathOf(owner.Object()) + "\" " + name + "." + reference.field + " is not set";
    const auto faults = c.scene->check(built.tw.world);
    EXPECT_NE(std::find(faults.begin(), faults.end(), fault), faults.end())
        << fault << "\nfound: " << (faults.empty() ? "nothing" : faults.front());
  }
}

// A setting out of its range is named with its value.
TEST(WiringCheck, SettingsOutOfRangeAreNamed) {
  struct Case {
    const char* scene;
    void (*spoil)(World&);
    const char* fault;  // the end of the expected line
  } cases[] = {
      {kGameplayScene, [](World& w) { w.FindAll<HealthManager>().front()->MaxHealth = 0; },
       "HealthManager.MaxHealth is 0, not above 0"},
      {kGameplayScene,
       [](World& w) { w.FindAll<TargetDistanceHandler>().front()->SafeDistance = -5; },
       "TargetDistanceHandler.SafeDistance is -5, not above 0"},
      {kGameplayScene, [](World& w) { w.FindAll<SpeedTrapHandler>().front()->RequiredSpeed = 0; },
       "SpeedTrapHandler.RequiredSpeed is 0, not above 0"},
      {kGameplayScene,
       [](World& w) { w.FindSingle<UserProfileManager>()->UpgradeLevelAfterMissionsComplete = 0; },
       "UserProfileManager.UpgradeLevelAfterMissionsComplete is 0, not at least 1"},
      {kGameplayScene,
       [](World& w) {
         MissionInfo& m = w.FindSingle<MissionManager>()->Missions[2];
         m.IsTimeLimited = true;
         m.MissionTime = 0;
       },
       "MissionManager.Missions[2].MissionTime is 0, not above 0"},
      {kMainMenuScene, [](World& w) { w.FindSingle<Daily_Reward_Manager>()->msToWait = 0; },
       "Daily_Reward_Manager.msToWait is 0, not above 0"},
      {kMainMenuScene,
       [](World& w) {
         w.FindSingle<Daily_Reward_Manager>()->TotalReward[3].RewardCollectAudioClip = nullptr;
       },
       "Daily_Reward_Manager.TotalReward[3].RewardCollectAudioClip is not set"},
      {kMainMenuScene, [](World& w) { w.FindSingle<MainmenuManager>()->Panels.resize(2); },
       "MainmenuManager.Panels has 2 entries, not at least 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    BuiltScene built(c.scene);
    c.spoil(built.tw.world);
    const Scene& scene = *std::find_if(std::begin(kScenes), std::end(kScenes),
                                       [&](const Scene& s) { return s.name == c.scene; });
    const auto faults = scene.check(built.tw.world);
    const std::string end = c.fault;
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& line) {
      return line.size() > end.size() &&
             line.compare(line.size() - end.size(), end.size(), end) == 0;
    })) << (faults.empty() ? std::string("no fault") : faults.front());
  }
}

}  // namespace
}  // namespace police
