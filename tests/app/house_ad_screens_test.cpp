// What the autopilot reads of the back screen's house ads in the moment the manager re-selects
// that feed: the old banners stay on screen but a tap opens nothing, so it taps again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/house_ad_screens.h"
#include "app/menu_screens.h"
#include "content/scene_list.h"
#include "crosspromo/orvo_manager.h"
#include "engine/content_files.h"
#include "engine/engine_systems.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

namespace fs = std::filesystem;

const std::string kStorePage = "https://store.example.com/store/apps/details?id=com.dorvane.";

// A local feed of nine apps, three per main screen, so that the back screen's refreshes keep
// picking banners that no feed has loaded yet.
std::string NineAppFeed(const fs::path& dir) {
  fs::create_directories(dir / "banners");
  const fs::path picture = fs::path(ContentDirectory()) / "crosspromo/ad/banners/citytow.png";
  nlohmann::json slots = nlohmann::json::array();
  for (int screen = 3; screen >= 1; --screen)
    for (const char letter : {'a', 'b', 'c'}) {
      const std::string name = "app" + std::to_string(screen) + letter;
      fs::copy_file(picture, dir / "banners" / (name + ".png"),
                    fs::copy_options::overwrite_existing);
      slots.push_back({{"slotid", std::to_string(screen) + letter},
                       {"adurl", kStorePage + name},
                       {"imgurl", "banners/" + name + ".png?1"}});
    }
  std::ofstream(dir / "1.json") << nlohmann::json{{"slots", slots}}.dump();
  return "file://" + (dir / "1.json").string();
}

TEST(HouseAdScreens, ATapSwallowedByARefreshIsTriedAgain) {
  const fs::path dir =
      fs::temp_directory_path() / ("house-ad-screens-" + std::to_string(::getpid()));
  MainMenuSettings menuScene;
  menuScene.crosspromo.feed_url = NineAppFeed(dir);
  testing::TestWorld tw{BuildSceneList({}, menuScene)};
  EngineSystems systems{tw.world};
  ASSERT_TRUE(tw.world.OpenScene(1));
  MenuScreens menu(tw.world, tw.runner, systems.input, [](const std::string&) {});
  ASSERT_TRUE(menu.OpenBackScreen());
  auto ready = [] {
    return Orvo_Manager::Instance && Orvo_Manager::Instance->Backscreen_OrvoReady();
  };
  ASSERT_TRUE(tw.runner.RunUntil(ready, 2));
  // A refresh that picks a banner not loaded yet: the feed is not ready while it loads.
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !ready(); }, 60));
  tw.log.Clear();

  std::vector<HouseAdSeen> seen;
  HouseAdScreens(tw.world, tw.runner, systems.input, menu).LookAt(true, 1, seen);
  ASSERT_EQ(seen.size(), 3u);
  for (const HouseAdSeen& ad : seen) {
    EXPECT_TRUE(ad.textured) << ad.banner;
    EXPECT_TRUE(ad.adurl.starts_with(kStorePage + "app")) << ad.banner << ": " << ad.adurl;
  }
  EXPECT_EQ(tw.app.OpenedUrls().size(), 3u);
  EXPECT_GT(tw.log.CountOf("OrvoSlot_Back_1: I am clicked."), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace police
