#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/city_builder.h"
#include "content/gameplay_scene.h"
#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "platform/physics.h"
#include "platform/ui_text_label.h"
#include "tests/support/test_world.h"
#include "world/item_activator.h"

namespace police {
namespace {

using testing::TestWorld;

// A digest of every object of the scene's layout: its name, world position to the centimetre and
// number of components, in hierarchy order. Texts on screen are no part of the layout.
void Digest(const SceneObject& o, std::uint64_t& h) {
  if (o.Component<TextLabel>()) return;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL; };
  for (char c : o.Name()) mix(static_cast<unsigned char>(c));
  const Vector3 p = o.Position();
  for (float v : {p.x, p.y, p.z}) mix(static_cast<std::uint64_t>(std::llround(v * 100.0f)));
  mix(o.ComponentCount());
  for (std::size_t i = 0; i < o.ChildCount(); ++i) Digest(o.ChildAt(i), h);
}

std::uint64_t SceneDigest(const GameplaySceneSettings& settings) {
  TestWorld tw{BuildSceneList(settings)};
  EngineSystems systems{tw.world};
  EXPECT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(kGameplayScene)));
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < tw.world.RootCount(); ++i) Digest(tw.world.RootAt(i), h);
  return h;
}

// The authored city as it was before its size became a setting, at a few placement seeds.
TEST(CitySizeTest, TheAuthoredCityIsTheDefaultAndUnchanged) {
  const struct {
    std::uint64_t seed;
    std::uint64_t digest;
  } cases[] = {{0, 0x25110d74abd931d8ULL}, {3, 0x27300285a891be3cULL}, {11, 0xf441475f5162df5bULL}};
  for (const auto& c : cases) {
    GameplaySceneSettings settings;
    settings.placement_seed = c.seed;
    const std::uint64_t digest = SceneDigest(settings);
    EXPECT_EQ(digest, c.digest) << "placement seed " << c.seed;
    settings.city_blocks = kAuthoredCityBlocks;
    EXPECT_EQ(SceneDigest(settings), digest) << "placement seed " << c.seed;
  }
}

TEST(CitySizeTest, ALargerCityRepeatsTheBlocksAtTheAuthoredDensity) {
  const CityLayout authored = CityLayoutOfSize(kAuthoredCityBlocks);
  for (int blocks : {6, 16, 50}) {
    const CityLayout layout = CityLayoutOfSize(blocks);
    EXPECT_EQ(layout.columns, blocks + 1);
    EXPECT_EQ(layout.rows, blocks + 1);
    EXPECT_TRUE(layout.groupByBlock);
    EXPECT_NEAR(layout.propCount, authored.propCount * blocks * blocks / 25.0, 1.0);
    // Every point within the authored radius of the player lies in a block that is on.
    EXPECT_GE(layout.activationRadius,
              authored.activationRadius + layout.spacing * 0.5f * std::sqrt(2.0f));
  }
  // The authored streets map to themselves; a larger city's run from its first to its last.
  const CityLayout big = CityLayoutOfSize(16);
  EXPECT_EQ(ScaledStreet(authored, 3, 4), std::make_pair(3, 4));
  EXPECT_EQ(ScaledStreet(big, 0, 0), std::make_pair(0, 0));
  EXPECT_EQ(ScaledStreet(big, 4, 5), std::make_pair(12, 16));
}

// A 16 x 16 city, started and run for a while with the officer at his start.
class LargeCity : public ::testing::Test {
 protected:
  void SetUp() override {
    GameplaySceneSettings settings;
    settings.city_blocks = 16;
    tw = std::make_unique<TestWorld>(BuildSceneList(settings));
    systems = std::make_unique<EngineSystems>(tw->world);
    ASSERT_TRUE(tw->world.OpenScene(tw->world.Scenes().IndexOf(kGameplayScene)));
    tw->Frames(60);
    activator = tw->world.FindSingle<ItemActivator>();
    ASSERT_NE(activator, nullptr);
    for (const SceneObject* o : Roots("Blocks")) blocks = o;
    ASSERT_NE(blocks, nullptr);
  }
  std::vector<SceneObject*> Roots(const std::string& name) {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> open;
    for (std::size_t i = 0; i < tw->world.RootCount(); ++i) open.push_back(&tw->world.RootAt(i));
    while (!open.empty()) {
      SceneObject* o = open.back();
      open.pop_back();
      if (o->Name() == name) out.push_back(o);
      for (std::size_t i = 0; i < o->ChildCount(); ++i) open.push_back(&o->ChildAt(i));
    }
    return out;
  }

  std::unique_ptr<TestWorld> tw;
  std::unique_ptr<EngineSystems> systems;
  ItemActivator* activator = nullptr;
  const SceneObject* blocks = nullptr;
};

TEST_F(LargeCity, FarBlocksSleepFromTheStartAndTheirBuildingsAreOutOfPhysics) {
  // The activator walks the blocks, not their thousands of props.
  EXPECT_EQ(activator->activatorItems.size() + activator->addList.size(), 16u * 16u);
  const Vector3 player = activator->player->Position();
  int awake = 0, asleep = 0;
  for (std::size_t i = 0; i < blocks->ChildCount(); ++i) {
    const SceneObject& block = blocks->ChildAt(i);
    const bool far = Distance(block.Position(), player) > activator->distanceFromPlayer;
    EXPECT_EQ(block.IsActiveInHierarchy(), !far) << block.Name();
    (far ? asleep : awake) += 1;
    for (std::size_t k = 0; k < block.ChildCount(); ++k) {
      const Collider* wall = block.ChildAt(k).Component<Collider>();
      if (wall == nullptr) continue;
      // A sleeping building is found by no query of the physics.
      const std::vector<Collider*> found =
          systems->physics.OverlapSphere(block.ChildAt(k).Position() + Vector3{0, 1, 0}, 0.5f);
      EXPECT_EQ(std::count(found.begin(), found.end(), wall), far ? 0 : 1)
          << block.ChildAt(k).Name();
    }
  }
  EXPECT_GT(awake, 0);
  EXPECT_GT(asleep, 16 * 16 - 20);
}

TEST_F(LargeCity, TheMissionZonesSpreadOverTheCity) {
  float lowX = 1e9f, highX = -1e9f, lowZ = 1e9f, highZ = -1e9f;
  std::vector<std::pair<float, float>> spots;
  for (int i = 0; i < 9; ++i) {
    const std::vector<SceneObject*> zone = Roots(gameplay_scene::kZone + std::to_string(i));
    ASSERT_EQ(zone.size(), 1u) << i;
    const Vector3 p = zone[0]->Position();
    lowX = std::min(lowX, p.x);
    highX = std::max(highX, p.x);
    lowZ = std::min(lowZ, p.z);
    highZ = std::max(highZ, p.z);
    spots.emplace_back(p.x, p.z);
  }
  const float side = 16 * 120.0f;
  EXPECT_GT(highX - lowX, 0.5f * side);
  EXPECT_GT(highZ - lowZ, 0.5f * side);
  std::sort(spots.begin(), spots.end());
  EXPECT_EQ(std::unique(spots.begin(), spots.end()), spots.end());
}

}  // namespace
}  // namespace police
