#include "desktop/map_command.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/exit_status.h"
#include "desktop/palette.h"
#include "objectives/checkpoint_handler.h"
#include "objectives/collectable_item.h"
#include "objectives/destroy_box_script.h"
#include "objectives/stone_clear.h"
#include "platform/physics.h"
#include "tests/desktop/scene_test.h"
#include "tests/desktop/software_screen.h"

namespace police {
namespace {

using testing::SameColour;

constexpr int kSize = 700;

struct Picture {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

  explicit Picture(const std::string& path) {
    int channels = 0;
    pixels.reset(stbi_load(path.c_str(), &width, &height, &channels, 4));
  }
  SDL_Color At(SDL_FPoint p) const {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const unsigned char* px = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {px[0], px[1], px[2], px[3]};
  }
};

class MapCommand : public testing::SceneTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    options.scene = kGameplayScene;
    options.out = (folder / "city.png").string();
    options.size = kSize;
    options.data_dir = (folder / "data").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("police-map-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Options options;
};

// The map of the gameplay city, read back from its file: roads, the mission zones, buildings
// and the pick-ups of a mission that is not running, each where the scene puts it.
TEST_F(MapCommand, GameplayCityShowsRoadsZonesPropsAndMissionSites) {
  ASSERT_EQ(RunMapCommand(options), exit_status::kDone);
  const Picture picture(options.out);
  ASSERT_EQ(picture.width, kSize);
  ASSERT_EQ(picture.height, kSize);

  // The same scene, to know where things are. The city is a 6 x 6 grid 120 m apart around
  // the origin, roads 12 m wide: 624 m across with 20 m around, north up.
  Open(kGameplayScene);
  const float scale = kSize / 664.0f;
  auto at = [&](Vector3 p) {
    return SDL_FPoint{kSize / 2.0f + p.x * scale, kSize / 2.0f - p.z * scale};
  };
  const TopDownView view = *MapView(tw.world, kSize);
  EXPECT_NEAR(view.pixels_per_metre, scale, 1e-4);

  EXPECT_TRUE(SameColour(palette::kRoad, picture.At(at({-60, 0, -303}))));
  EXPECT_TRUE(SameColour(palette::kRoad, picture.At(at({303, 0, 60}))));
  EXPECT_TRUE(SameColour(palette::kGround, picture.At(at({0, 0, -325}))));
  EXPECT_TRUE(SameColour(palette::kGround, picture.At(at({-325, 0, 0}))));

  const SceneObject* zone = tw.world.FindObject("MissionZone_0");
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(SameColour(palette::kZone, picture.At(at(zone->Position()))));

  int buildings = 0;
  for (const Collider* c : tw.world.FindAll<Collider>())
    if (c->Object().Name().rfind("Building ", 0) == 0 && c->Size().x > 8 && c->Size().z > 8 &&
        buildings < 5) {
      ++buildings;
      EXPECT_TRUE(SameColour(palette::kBuilding, picture.At(at(c->Object().Position()))))
          << c->Object().Name();
    }
  EXPECT_EQ(buildings, 5);

  // The missions' objects wait, switched off, for their missions; the map shows them all the
  // same, each in its colour.
  auto shows = [&](const Behaviour* b, SDL_Color colour, const char* what) {
    ASSERT_NE(b, nullptr) << what;
    EXPECT_FALSE(b->Object().IsActiveInHierarchy()) << what;
    EXPECT_TRUE(SameColour(colour, picture.At(at(b->Object().Position())))) << what;
  };
  auto first = [](const auto& all) { return all.empty() ? nullptr : all.front(); };
  shows(first(tw.world.FindAll<CollectableItem>()), palette::kPickUp, "an evidence bag");
  shows(first(tw.world.FindAll<DestroyBoxScript>()), palette::kBox, "a box");
  shows(first(tw.world.FindAll<StoneClear>()), palette::kStone, "a stone");
  shows(first(tw.world.FindAll<CheckpointHandler>()), palette::kCheckpoint, "a checkpoint");
}

TEST_F(MapCommand, RefusesAnUnknownSceneAndReportsAPictureNotWritten) {
  Options unknown = options;
  unknown.scene = "05_Nowhere";
  EXPECT_EQ(RunMapCommand(unknown), exit_status::kUsage);
  EXPECT_FALSE(std::filesystem::exists(options.out));

  Options nowhere = options;
  nowhere.out = (folder / "missing" / "city.png").string();
  EXPECT_EQ(RunMapCommand(nowhere), exit_status::kReportNotWritten);
}

// A scene without ground (the start-up and menu scenes) is refused, saying where its screens
// are shown, rather than drawn as an empty picture.
TEST_F(MapCommand, SceneWithoutGroundIsRefusedSayingWhy) {
  for (const char* scene : {kStartupScene, kMainMenuScene}) {
    options.scene = scene;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunMapCommand(options), exit_status::kUsage) << scene;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("has nothing on the ground to draw"), std::string::npos) << said;
    EXPECT_NE(said.find(std::string("window --scene ") + scene), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(options.out)) << scene;
  }
}

}  // namespace
}  // namespace police
