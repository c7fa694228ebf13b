#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/ads_manager_script.h"
#include "content/main_menu_scene.h"
#include "desktop/screen_layout.h"
#include "engine/simulated_ads_sdk.h"
#include "frontend/mainmenu_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "tests/desktop/scene_test.h"
#include "tests/desktop/software_screen.h"

namespace police {
namespace {

using Kind = ScreenItem::Kind;

constexpr int kWidth = 1024;
constexpr int kHeight = 640;

class HudLayout : public testing::SceneTest {
 protected:
  ScreenLayout Layout(ScreenOptions options = {}) const {
    return ScreenLayout(tw.world, kWidth, kHeight, *screen.font, options);
  }
  // Every text drawn, in order.
  static std::vector<std::string> Texts(const ScreenLayout& layout) {
    std::vector<std::string> out;
    for (const ScreenItem& item : layout.Items())
      if (!item.text.empty()) out.push_back(item.Shown());
    return out;
  }
  static bool Shows(const ScreenLayout& layout, const std::string& part) {
    for (const std::string& text : Texts(layout))
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
  // Every text lies inside its own box, and every box inside the window.
  void ExpectTextsFit(const ScreenLayout& layout) const {
    for (const ScreenItem& item : layout.Items()) {
      EXPECT_GE(item.rect.x, 0) << item.name;
      EXPECT_GE(item.rect.y, 0) << item.name;
      EXPECT_LE(item.rect.x + item.rect.w, kWidth + 0.5f) << item.name;
      EXPECT_LE(item.rect.y + item.rect.h, kHeight + 0.5f) << item.name;
      if (item.text.empty()) continue;
      EXPECT_LE(screen.font->Width(item.Shown()), item.rect.w)
          << "'" << item.Shown() << "' of " << item.name << " overflows its box";
    }
  }
  MissionManager& Missions() const { return *MissionManager::Instance.Get(); }
  int TimedMission() const {
    for (std::size_t i = 0; i < Missions().Missions.size(); ++i)
      if (Missions().Missions[i].IsTimeLimited) return static_cast<int>(i);
    return -1;
  }
  void StartMission(int index) {
    Missions().PlayerEnterInMissionSelection(index);
    tw.Seconds(1.0);
    Missions().AcceptMission();
    tw.Seconds(1.0);
    ASSERT_TRUE(Missions().IsInMission);
  }
  const ScreenItem* Countdown(const ScreenLayout& layout) const {
    return layout.Named(Kind::Label, Missions().TimmerText->Object().Name());
  }

  testing::SoftwareScreen screen{kWidth, kHeight};
};

class GameplayHud : public HudLayout {
 protected:
  void SetUp() override { Open(kGameplayScene); }
};

// On foot at the start: the fuel gauge, the cash, the buttons with their words and the hint
// that says how to get in, each inside its box; no objective or countdown before a mission.
TEST_F(GameplayHud, ShowsFuelCashButtonsAndTheGetInHintInsideTheirBoxes) {
  const ScreenLayout layout = Layout({false, true});
  ExpectTextsFit(layout);
  const ScreenItem* fuel = layout.Named(Kind::Gauge, "FuelGauge");
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(fuel->text, "Fuel");
  EXPECT_TRUE(Shows(layout, "Cash: 0"));
  const ScreenItem* pause = layout.ButtonNamed("PauseButton");
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->Shown(), "[1] Pause");
  const ScreenItem* hint = nullptr;
  for (const ScreenItem& item : layout.Items())
    if (item.kind == Kind::Hint) hint = &item;
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text, ScreenLayout::kWalkToTheDoor);
  EXPECT_EQ(Countdown(layout), nullptr);
  EXPECT_EQ(layout.Named(Kind::Label, Missions().MissionShortDiscription->Object().Name()),
            nullptr);
  // At the car's door the get-in button comes, pressed by E, and the hint says so.
  const PlayerWithCar* door = nullptr;
  for (const PlayerWithCar* setup : tw.world.FindAll<PlayerWithCar>())
    if (setup->IsRunning()) door = setup;
  ASSERT_NE(door, nullptr);
  SceneObject* officer = tw.world.FindObjectWithTag(PlayerWithCar::kOfficerTag);
  officer->Position(
      {door->Object().Position().x, officer->Position().y, door->Object().Position().z});
  tw.Frames(3);
  const ScreenLayout atTheDoor = Layout({false, true});
  ASSERT_NE(atTheDoor.ButtonNamed("OpenDoor"), nullptr);
  EXPECT_EQ(atTheDoor.ButtonNamed("OpenDoor")->Shown(), "[E] Get in");
  bool pressHint = false;
  for (const ScreenItem& item : atTheDoor.Items())
    pressHint |= item.kind == Kind::Hint && item.text == ScreenLayout::kPressToGetIn;
  EXPECT_TRUE(pressHint);
  // Without the hint asked for (the player has got in before), none.
  const ScreenLayout knowing = Layout();
  for (const ScreenItem& item : knowing.Items()) EXPECT_NE(item.kind, Kind::Hint);
}

// A text longer than the window is cut to its box, not drawn over its neighbours.
TEST_F(GameplayHud, ALongObjectiveIsCutToItsBox) {
  StartMission(TimedMission());
  Missions().MissionShortDiscription->Text(std::string(400, 'w') + " the end");
  const ScreenLayout layout = Layout();
  ExpectTextsFit(layout);
  const ScreenItem* objective =
      layout.Named(Kind::Label, Missions().MissionShortDiscription->Object().Name());
  ASSERT_NE(objective, nullptr);
  EXPECT_EQ(objective->text.substr(objective->text.size() - 3), "...");
}

// The countdown shows while a timed mission runs and counts down; once the mission is won it
// is gone at once, and stays gone while the popup and the completion panel are up and the
// game runs on, though its label still holds the last time.
TEST_F(GameplayHud, CountdownOnlyWhileATimedMissionRuns) {
  const int timed = TimedMission();
  ASSERT_GE(timed, 0);
  StartMission(timed);
  ScreenLayout layout = Layout();
  const ScreenItem* countdown = Countdown(layout);
  ASSERT_NE(countdown, nullptr);
  const std::string first = countdown->text;
  EXPECT_NE(first.find(':'), std::string::npos) << first;
  EXPECT_NE(layout.Named(Kind::Label, Missions().MissionShortDiscription->Object().Name()),
            nullptr);
  tw.Seconds(2.0);
  layout = Layout();
  ASSERT_NE(Countdown(layout), nullptr);
  EXPECT_NE(Countdown(layout)->text, first);
  ExpectTextsFit(layout);

  GameplayManager::Instance->GameCompletedDelay(2);
  for (int step = 0; step < 8; ++step) {
    layout = Layout();
    EXPECT_EQ(Countdown(layout), nullptr) << "after " << step * 0.5 << " s";
    tw.Seconds(0.5);
  }
  EXPECT_FALSE(Missions().TimmerText->Text().empty());
  EXPECT_NE(layout.Named(Kind::Card, "MissionCompletePanel"), nullptr);
}

// The pause panel is a card titled by its own title label, not by its object's name, with the
// buttons' own words.
TEST_F(GameplayHud, APanelIsACardTitledByItsTitleLabel) {
  GameplayManager::Instance->GamePausedPanel->Activate();
  tw.Frames(1);
  for (bool debug : {false, true}) {
    const ScreenLayout layout = Layout({debug, false});
    const ScreenItem* card = layout.Named(Kind::Card, "GamePausedPanel");
    ASSERT_NE(card, nullptr);
    const ScreenItem* title = layout.Named(Kind::Title, "GamePausedPanel");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Paused");
    EXPECT_GE(title->rect.y, card->rect.y);
    EXPECT_FALSE(Shows(layout, "Game Paused"));
    EXPECT_EQ(layout.ButtonNamed("ResumeButton")->Shown(), "[1] Resume");
    EXPECT_EQ(layout.ButtonNamed("MainMenuButton")->text, "Main menu");
    ExpectTextsFit(layout);
  }
}

// The game's texts for developers stay off the player's screen: the ad manager's status line,
// object names of screens without words, ad-unit ids. With debug on, they are there.
TEST_F(GameplayHud, DebugTextsOnlyWithDebug) {
  AdsManagerScript::Instance->statusText->Text("Banner ad loaded.");
  GameplayManager::Instance->FadeInScreen->Activate();
  auto* ads = tw.world.FindSystem<SimulatedAdsSdk>();
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !ads->BannersOnScreen().empty(); }, 5.0));
  AdsManagerScript::Instance->statusText->Text("Banner ad loaded.");
  GameplayManager::Instance->FadeInScreen->Activate();
  const std::string unit = "Advert: " + ads->BannersOnScreen().front();
  const std::vector<std::string> debugTexts{"Banner ad loaded.", "Fade In Screen", unit};

  const ScreenLayout player = Layout();
  for (const std::string& text : debugTexts) EXPECT_FALSE(Shows(player, text)) << text;
  // The fade is there all the same, as a veil over the picture; the banner as an advert strip.
  EXPECT_NE(player.Named(Kind::Veil, "FadeInScreen"), nullptr);
  EXPECT_NE(player.Named(Kind::Advert, ScreenItem::kBanner), nullptr);
  ExpectTextsFit(player);

  const ScreenLayout developer = Layout({true, false});
  for (const std::string& text : debugTexts) EXPECT_TRUE(Shows(developer, text)) << text;
  ExpectTextsFit(developer);
}

// A full-screen advert covers the window as a card counting down to its close; keys reach
// nothing under it; once closed, the HUD is back.
TEST_F(GameplayHud, AFullScreenAdvertIsACardWithItsCloseCountdown) {
  auto* ads = tw.world.FindSystem<SimulatedAdsSdk>();
  // An interstitial as soon as one has loaded.
  ASSERT_TRUE(tw.runner.RunUntil(
      [&] {
        AdsManagerScript::Instance->ShowInterstitial();
        return ads->FullScreenAdOnScreen();
      },
      10.0))
      << "no interstitial came";
  auto countdown = [&](const ScreenLayout& layout) -> const ScreenItem* {
    for (const ScreenItem& item : layout.Items())
      if (item.kind == Kind::AdvertClose) return &item;
    return nullptr;
  };
  ScreenLayout layout = Layout();
  ASSERT_NE(layout.Named(Kind::Advert, "interstitial"), nullptr);
  const ScreenItem& card = *layout.Named(Kind::Advert, "interstitial");
  EXPECT_EQ(card.rect.w, kWidth);
  EXPECT_EQ(card.rect.h, kHeight);
  ASSERT_NE(countdown(layout), nullptr);
  EXPECT_EQ(countdown(layout)->text, "Close in 5");
  EXPECT_FALSE(Shows(layout, "police-ads/")) << "the ad-unit id is for developers";
  EXPECT_EQ(layout.ForKey(1), nullptr);
  ExpectTextsFit(layout);
  // The game runs on under it: the count goes down.
  tw.Seconds(2.0);
  layout = Layout();
  ASSERT_NE(countdown(layout), nullptr);
  EXPECT_EQ(countdown(layout)->text, "Close in 3");
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !ads->FullScreenAdOnScreen(); }, 5.0));
  tw.Frames(1);
  layout = Layout();
  EXPECT_EQ(countdown(layout), nullptr);
  EXPECT_NE(layout.ButtonNamed("PauseButton"), nullptr);
  EXPECT_NE(layout.ForKey(1), nullptr);
}

class MenuHud : public HudLayout {
 protected:
  void SetUp() override { Open(kMainMenuScene); }
};

// The settings card: its sliders read as their captions with the level each stands at.
TEST_F(MenuHud, SlidersShowTheirCaptionsAndValues) {
  MainmenuManager::Instance->EnablePanel(main_menu::kSettingsPanel);
  tw.Seconds(1.5);  // the panels' cross-fade
  systems.input.MoveSlider(MainmenuManager::Instance->SFXSlider, 0.42f);
  tw.Frames(2);
  for (bool debug : {false, true}) {
    const ScreenLayout layout = Layout({debug, false});
    const ScreenItem* effects = layout.Named(Kind::Slider, "SFXSlider");
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->text, "Sound effects  42%");
    EXPECT_NEAR(effects->value, 0.42f, 1e-4f);
    const float music = MainmenuManager::Instance->MusicSlider->Value();
    EXPECT_EQ(layout.Named(Kind::Slider, "MusicSlider")->text,
              "Music  " + std::to_string(static_cast<int>(std::lround(music * 100))) + "%");
    EXPECT_EQ(layout.Named(Kind::Title, "SettingsPanel")->text, "Settings");
    EXPECT_FALSE(Shows(layout, "Music Slider"));
    ExpectTextsFit(layout);
  }
}

}  // namespace
}  // namespace police
