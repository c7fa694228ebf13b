#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/gameplay_scene.h"
#include "content/gameplay_scene_check.h"
#include "content/gameplay_scene_reach.h"
#include "content/scene_list.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_selection_handler.h"
#include "objectives/animals_handler.h"
#include "objectives/box_handler_parent.h"
#include "objectives/collectable_item.h"
#include "objectives/stone_clear_handler.h"
#include "platform/physics.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

// The gameplay scene as built for a layout, before its first frame.
struct BuiltScene {
  explicit BuiltScene(std::uint64_t layoutSeed = 0)
      : tw([layoutSeed] {
          UserProfileManager::Instance.Reset();
          SoundManager::Instance.Reset();
          GameplaySceneSettings settings;
          settings.placement_seed = layoutSeed;
          return TestWorld{BuildSceneList(settings)};
        }()) {
    EXPECT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  }
  template <class T>
  SceneObject& First() {
    return tw.world.FindAll<T>().front()->Object();
  }
  SceneObject& City() { return *tw.world.FindAll<GameplayManager>().front()->Envirnment; }
  SceneObject& ABuilding() {
    for (Collider* c : tw.world.FindAll<Collider>())
      if (c->Object().Name().rfind("Building ", 0) == 0) return c->Object();
    ADD_FAILURE() << "no building";
    return City();
  }
  // A solid wall of the city, `size` metres, standing on the ground at `at`.
  void Wall(Vector3 at, Vector3 size) {
    SceneObject& wall = tw.world.CreateObject("TestWall", &City());
    wall.Position(at);
    wall.Add<Collider>().Box(size, {0, size.y / 2, 0});
  }
  TestWorld tw;
};

// Everything the missions need is in reach on the authored layout and on layouts from the
// sweep of placement seeds (among them those where plays were once lost), and the whole content
// check holds there too.
class ReachOnLayout : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ReachOnLayout, EverythingTheMissionsNeedIsInReach) {
  BuiltScene scene(GetParam());
  const auto faults = CheckGameplayScene(scene.tw.world);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReachOnLayout,
                         ::testing::Values(0u, 5u, 96u, 278u, 1006u, 1774u, 19999u,
                                           0x9e3779b97f4a7c15u, 0xffffffffffffffffu));

// What no car reaches: each case moves one thing where the check must find it.
struct OutOfReach {
  const char* name;
  std::function<void(BuiltScene&)> move;
  std::string fault;
};

void PrintTo(const OutOfReach& c, std::ostream* os) { *os << c.name; }

class MovedOutOfReach : public ::testing::TestWithParam<OutOfReach> {};

TEST_P(MovedOutOfReach, TheCheckFindsIt) {
  BuiltScene scene;
  ASSERT_TRUE(CheckMissionReach(scene.tw.world).empty());
  GetParam().move(scene);
  const auto faults = CheckMissionReach(scene.tw.world);
  ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "nothing found" : faults.front());
  EXPECT_EQ(faults.front(), GetParam().fault);
}

// Off the street, inside the block beside the zone's street.
void IntoTheBlock(SceneObject& o) { o.Position(o.Position() + Vector3{0, 0, 30}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MovedOutOfReach,
    ::testing::Values(
        OutOfReach{"ZoneInABlock",
                   [](BuiltScene& s) { IntoTheBlock(s.First<MissionSelectionHandler>()); },
                   "zone \"MissionZone_0\" stands off the roads"},
        OutOfReach{"PickUpInABlock",
                   [](BuiltScene& s) { IntoTheBlock(s.First<CollectableItem>()); },
                   "pick-up \"EvidenceBag_0\" stands off the roads"},
        OutOfReach{"BoxInABuilding",
                   [](BuiltScene& s) {
                     s.First<BoxHandlerParent>().ChildAt(1).Position(s.ABuilding().Position());
                   },
                   "box \"Box_1\" stands where no road or open ground reaches"},
        OutOfReach{"PenInABuilding",
                   [](BuiltScene& s) {
                     SceneObject& pen = s.First<AnimalsHandler>();
                     const Vector3 was = pen.Position();
                     pen.Position(s.ABuilding().Position());
                     // Its animals stay where they stood.
                     for (std::size_t i = 0; i < pen.ChildCount(); ++i)
                       pen.ChildAt(i).Position(pen.ChildAt(i).Position() - pen.Position() + was);
                   },
                   "pen \"Pen\" stands where no road or open ground reaches"},
        // Open ground, but walled in on every side: no way leads there from a road.
        OutOfReach{"StoneWalledIn",
                   [](BuiltScene& s) {
                     const Vector3 at = s.First<StoneClearHandler>().ChildAt(0).Position();
                     s.Wall(at + Vector3{0, 0, 6}, {14, 3, 1});
                     s.Wall(at + Vector3{0, 0, -6}, {14, 3, 1});
                     s.Wall(at + Vector3{6, 0, 0}, {1, 3, 14});
                     s.Wall(at + Vector3{-6, 0, 0}, {1, 3, 14});
                   },
                   "stone \"Stone_0\" stands where no road or open ground reaches"}),
    [](const ::testing::TestParamInfo<OutOfReach>& info) { return info.param.name; });

}  // namespace
}  // namespace police
