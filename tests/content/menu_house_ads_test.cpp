// The main menu's house ads from the embedded feed, as the scene is built for the program: the
// three main banners come up on the main panel and the back screen's three once the back key
// opens its panel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "content/scene_list.h"
#include "crosspromo/orvo_handler.h"
#include "crosspromo/orvo_manager.h"
#include "engine/content_files.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "platform/ui.h"
#include "platform/ui_texture_image.h"

namespace police {
namespace {

namespace fs = std::filesystem;

std::string FreshDirectory() {
  std::string path = (fs::temp_directory_path() / "menu-house-ads-XXXXXX").string();
  return mkdtemp(path.data()) ? path : std::string{};
}

MainMenuSettings EmbeddedFeed() {
  MainMenuSettings menu;
  menu.crosspromo.feed_url = EmbeddedFeedUrl();
  return menu;
}

struct MenuHouseAds : ::testing::Test {
  ~MenuHouseAds() override {
    std::error_code ec;
    fs::remove_all(data_dir, ec);
  }

  const TextureImage* Image(bool backscreen, int banner) const {
    const SceneObject* slot = world.FindObject(CrossPromoSlotName(backscreen, banner));
    return slot ? slot->Component<TextureImage>() : nullptr;
  }
  // Every slot of the screen shows a decoded banner, fully opaque.
  bool Shows(bool backscreen) const {
    for (int banner = 1; banner <= 3; ++banner) {
      const TextureImage* image = Image(backscreen, banner);
      if (!image || image->Colour().a != 1.0f || !Orvo_Manager::Textured(image->Texture()))
        return false;
    }
    return true;
  }
  std::set<std::string> Opened() const {
    return {app.OpenedUrls().begin(), app.OpenedUrls().end()};
  }
  void Tap(bool backscreen, int banner) {
    systems.input.PressButton(
        *world.FindObject(CrossPromoSlotName(backscreen, banner))->Component<PushButton>());
    runner.Step();
  }

  std::string data_dir = FreshDirectory();
  RecordingLog log;
  MemoryPreferenceStore prefs;
  ManualClock clock;
  Random random{1234};
  Application app{data_dir};
  World world{{log, prefs, clock, random, app}, BuildSceneList({}, EmbeddedFeed())};
  EngineSystems systems{world};
  Runner runner{world};
};

TEST_F(MenuHouseAds, TheEmbeddedFeedFillsTheMainBannersAndTheBackScreen) {
  ASSERT_FALSE(EmbeddedFeedUrl().empty());
  ASSERT_TRUE(world.OpenScene(1));
  // Nothing shows before the feed is read: the slots start transparent.
  for (int banner = 1; banner <= 3; ++banner) {
    ASSERT_NE(Image(false, banner), nullptr);
    EXPECT_EQ(Image(false, banner)->Colour().a, 0.0f);
  }
  ASSERT_TRUE(runner.RunUntil([&] { return Shows(false); }, 1.0));

  // Each main banner opens its own app's store page.
  for (int banner = 1; banner <= 3; ++banner) Tap(false, banner);
  ASSERT_EQ(app.OpenedUrls().size(), 3u);
  EXPECT_EQ(Opened().size(), 3u);
  for (const std::string& url : app.OpenedUrls())
    EXPECT_TRUE(url.starts_with("https://store.example.com/store/apps/details?id=")) << url;

  // The back screen's banners are three different apps, shown once its panel is up; they
  // take taps once it has faded in.
  systems.input.PressKey(Key::Back);
  ASSERT_TRUE(runner.RunUntil([&] { return Shows(true); }, 2.0));
  const PanelGroup& panel = *world.FindObject("ExitPanel")->Component<PanelGroup>();
  ASSERT_TRUE(runner.RunUntil([&] { return panel.BlocksInput(); }, 2.0));
  const std::size_t before = app.OpenedUrls().size();
  for (int banner = 1; banner <= 3; ++banner) Tap(true, banner);
  ASSERT_EQ(app.OpenedUrls().size(), before + 3);
  const std::set<std::string> back(app.OpenedUrls().begin() + static_cast<long>(before),
                                   app.OpenedUrls().end());
  EXPECT_EQ(back.size(), 3u);

  // Through refreshes the banners stay up: a refresh swaps textures, never blanks them.
  for (int frame = 0; frame < 12 * 60; ++frame) {
    runner.Step();
    ASSERT_TRUE(Shows(true)) << "frame " << frame;
  }
  EXPECT_TRUE(fs::is_directory(fs::path(data_dir) / "crosspromo"));
}

}  // namespace
}  // namespace police
