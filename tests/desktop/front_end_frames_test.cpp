// The front end in the window, drawn by the software renderer: the privacy popup of the
// start-up scene, and the main menu with its daily rewards, garage and settings panels, each
// reached and used by clicks and keys on what the window lays out.
#include <gtest/gtest.h>

#include <string>

#include "content/main_menu_scene.h"
#include "content/startup_scene.h"
#include "desktop/frame_painter.h"
#include "desktop/keyboard_player.h"
#include "desktop/palette.h"
#include "platform/ui_slider_control.h"
#include "tests/desktop/scene_test.h"
#include "tests/desktop/software_screen.h"

namespace police {
namespace {

using testing::SameColour;
using testing::SoftwareScreen;

constexpr int kWidth = 1024;
constexpr int kHeight = 640;

class FrontEndFrames : public testing::SceneTest {
 protected:
  const ScreenLayout& Paint() {
    layout.emplace(painter.Paint(screen.renderer, tw.world, kWidth, kHeight));
    return *layout;
  }
  const ScreenItem* Card(const char* name) const {
    for (const ScreenItem& item : layout->Items())
      if (item.kind == ScreenItem::Kind::Card && item.name == name) return &item;
    return nullptr;
  }
  // Lets the game run, drawing each frame, until the named button is on screen and can be
  // pressed (a panel fading in is not yet).
  const ScreenItem* WaitForButton(const std::string& name, double seconds = 5) {
    const ScreenItem* found = nullptr;
    tw.runner.RunUntil(
        [&] {
          Paint();
          found = layout->ButtonNamed(name);
          return found != nullptr && found->usable;
        },
        seconds);
    return found != nullptr && found->usable ? found : nullptr;
  }
  bool Click(const ScreenItem& item) {
    return player.Click(*layout, {item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2});
  }
  SDL_Color InsideEdge(const ScreenItem& card) const {
    return screen.Pixel(card.rect.x + 6, card.rect.y + card.rect.h - 5);
  }
  int Cash() const { return UserProfileManager::Instance->Cash(); }

  SoftwareScreen screen{kWidth, kHeight};
  FramePainter painter{*screen.font};
  KeyboardPlayer player{tw.world, systems.input};
  std::optional<ScreenLayout> layout;
};

// The first frames of the start-up scene: the privacy popup as a card in the middle of the
// plain screen, its accept button the first key's; accepting goes on to the main menu.
TEST_F(FrontEndFrames, StartupShowsThePrivacyPopupWhoseAcceptLeadsToTheMenu) {
  Open(kStartupScene);
  Paint();
  const ScreenItem* popup = Card(startup_scene::kPopup);
  ASSERT_NE(popup, nullptr);
  EXPECT_NEAR(popup->rect.x + popup->rect.w / 2, kWidth / 2.0f, 1.0f);
  EXPECT_TRUE(SameColour(palette::kPanel, InsideEdge(*popup)));
  EXPECT_TRUE(SameColour(palette::kScreen, screen.Pixel(kWidth / 2.0f, kHeight - 5)));
  EXPECT_TRUE(SameColour(palette::kScreen, screen.Pixel(5, kHeight / 2.0f)));

  const ScreenItem* accept = WaitForButton(startup_scene::kAcceptButton);
  ASSERT_NE(accept, nullptr);
  EXPECT_EQ(accept->key, 1);
  EXPECT_EQ(layout->ForKey(2)->name, startup_scene::kCancelButton);
  EXPECT_TRUE(SameColour(palette::kButton, screen.Pixel(accept->rect.x + 3, accept->rect.y + 3)));
  ASSERT_TRUE(Click(*accept));
  ASSERT_TRUE(tw.runner.RunUntil([&] { return tw.world.ActiveSceneName() == kMainMenuScene; }, 20));
  ASSERT_NE(WaitForButton("PlayButton"), nullptr);
  EXPECT_NE(Card("MainPanel"), nullptr);
  EXPECT_EQ(Card(startup_scene::kPopup), nullptr);
}

// A day after the save's first start the first chest is due: the daily rewards panel lists the
// chests as buttons with their day, amount and state, and a click on the one that reads "CLAIM"
// pays it.
TEST_F(FrontEndFrames, DailyRewardsPanelPaysTheDueChestOnAClick) {
  Open(kMainMenuScene);
  tw.clock.Advance(timespan::FromHours(24) + timespan::FromSeconds(5));
  const ScreenItem* open = WaitForButton("DailyRewardButton");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(Click(*open));
  ASSERT_NE(WaitForButton("CloseRewardsButton"), nullptr);
  const ScreenItem* panel = Card("DailyRewardsPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(SameColour(palette::kPanel, InsideEdge(*panel)));
  EXPECT_EQ(Card("MainPanel"), nullptr);

  tw.Frames(1);  // the chests' labels follow the clock from the next frame
  Paint();
  const ScreenItem* due = nullptr;
  int chests = 0;
  for (const ScreenItem& item : layout->Items())
    if (item.kind == ScreenItem::Kind::Button && item.name.find("DailyRewardPrefab") == 0) {
      ++chests;
      if (item.text.find("CLAIM") != std::string::npos && due == nullptr) due = &item;
    }
  EXPECT_EQ(chests, 7);
  ASSERT_NE(due, nullptr);
  const int before = Cash();
  ASSERT_TRUE(Click(*due));
  tw.Seconds(1.0);
  EXPECT_GT(Cash(), before);
  Paint();
  for (const ScreenItem& item : layout->Items()) {
    if (item.kind == ScreenItem::Kind::Button && item.name.find("DailyRewardPrefab") == 0) {
      EXPECT_EQ(item.text.find("CLAIM"), std::string::npos) << item.text;
    }
  }
}

// The garage shows the vehicle's name and count and its browsing buttons; the settings panel
// shows its two sliders, and a click a quarter of the way along one sets it there.
TEST_F(FrontEndFrames, GarageAndSettingsPanelsShowTheirControls) {
  Open(kMainMenuScene);
  ASSERT_TRUE(Click(*WaitForButton("GarageButton")));
  ASSERT_NE(WaitForButton("NextVehicleButton"), nullptr);
  const ScreenItem* garage = Card("GaragePanel");
  ASSERT_NE(garage, nullptr);
  EXPECT_TRUE(SameColour(palette::kPanel, InsideEdge(*garage)));
  bool named = false;
  for (const ScreenItem& item : layout->Items())
    if (item.kind == ScreenItem::Kind::Label && item.name == "CarCountText") named = true;
  EXPECT_TRUE(named);
  EXPECT_NE(layout->ButtonNamed("GaragePlayButton"), nullptr);

  ASSERT_TRUE(Click(*WaitForButton("GarageBackButton")));
  ASSERT_TRUE(Click(*WaitForButton("SettingsButton")));
  ASSERT_NE(WaitForButton("SettingsBackButton"), nullptr);
  ASSERT_NE(Card("SettingsPanel"), nullptr);
  const ScreenItem* music = nullptr;
  for (const ScreenItem& item : layout->Items())
    if (item.kind == ScreenItem::Kind::Slider && item.name == "MusicSlider") music = &item;
  ASSERT_NE(music, nullptr);
  SliderControl* slider = music->slider.Get();
  ASSERT_NE(slider, nullptr);
  const float quarter = slider->Min() + 0.25f * (slider->Max() - slider->Min());
  const SDL_FRect bar = music->rect;  // the next layout replaces this one
  ASSERT_TRUE(player.Click(*layout, {bar.x + bar.w * 0.25f, bar.y + bar.h - 3}));
  tw.Frames(2);
  EXPECT_NEAR(slider->Value(), quarter, 0.01f * (slider->Max() - slider->Min()));
  Paint();
  EXPECT_TRUE(SameColour(palette::kButton, screen.Pixel(bar.x + bar.w * 0.2f, bar.y + bar.h - 3)));
  EXPECT_TRUE(
      SameColour(palette::kGaugeBack, screen.Pixel(bar.x + bar.w * 0.3f, bar.y + bar.h - 3)));
}

// Escape is the phone's back key: in the main menu it opens the exit question, whose first
// button leaves the game.
TEST_F(FrontEndFrames, BackKeyInTheMenuAsksAndLeaves) {
  Open(kMainMenuScene);
  ASSERT_NE(WaitForButton("PlayButton"), nullptr);
  player.Press(Key::Back);
  ASSERT_NE(WaitForButton("ConfirmExitButton"), nullptr);
  const ScreenItem* question = Card("ExitPanel");
  ASSERT_NE(question, nullptr);
  bool asked = false;
  for (const ScreenItem& item : layout->Items())
    if (item.kind == ScreenItem::Kind::Label && item.text == "Leave the game?") asked = true;
  EXPECT_TRUE(asked);
  const ScreenItem* leave = layout->ForKey(1);
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->name, "ConfirmExitButton");
  EXPECT_FALSE(tw.app.QuitRequested());
  player.Press(leave->button);
  tw.Frames(2);
  EXPECT_TRUE(tw.app.QuitRequested());
}

// Play from the garage loads the gameplay scene behind the loading panel; after its opening
// advert the officer stands in the middle of the street view.
TEST_F(FrontEndFrames, PlayFromTheGarageOpensTheGameplayScene) {
  Open(kMainMenuScene);
  ASSERT_TRUE(Click(*WaitForButton("GarageButton")));
  ASSERT_TRUE(Click(*WaitForButton("GaragePlayButton")));
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] {
        Paint();
        return tw.world.ActiveSceneName() == kGameplayScene;
      },
      20));
  tw.Frames(2);
  Paint();
  ASSERT_NE(tw.world.FindObjectWithTag("PoliceMan"), nullptr);
  // The game opens with an advert: its loading panel, then the advert over the whole window.
  EXPECT_NE(Card("LoadingAdvertPanel"), nullptr);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return systems.ads.FullScreenAdOnScreen(); }, 10));
  Paint();
  EXPECT_TRUE(SameColour(palette::kAdvert, screen.Pixel(kWidth / 2.0f, kHeight - 5)));
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !systems.ads.FullScreenAdOnScreen(); }, 30));
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] {
        Paint();
        return Card("LoadingAdvertPanel") == nullptr;
      },
      10));
  EXPECT_TRUE(SameColour(palette::kOfficer, screen.Pixel(kWidth / 2.0f, kHeight / 2.0f)));
  EXPECT_NE(layout->ButtonNamed("PauseButton"), nullptr);
}

}  // namespace
}  // namespace police
