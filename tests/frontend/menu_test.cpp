#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "ads/ads_manager_script.h"
#include "content/main_menu_scene.h"
#include "content/scene_list.h"
#include "content/startup_scene.h"
#include "engine/engine_systems.h"
#include "frontend/load_scene_handler.h"
#include "frontend/mainmenu_manager.h"
#include "platform/ui.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestDriver;
using testing::TestWorld;

struct Menu : ::testing::Test {
  void Open() {
    ASSERT_TRUE(tw.world.OpenScene(1));
    tw.Frames(1);
    menu = MainmenuManager::Instance.Get();
    ASSERT_NE(menu, nullptr);
  }
  SceneObject& PanelAt(int i) const { return *menu->Panels[static_cast<std::size_t>(i)]; }
  float Opacity(int i) const { return PanelAt(i).Component<PanelGroup>()->Opacity(); }
  int Last() const { return static_cast<int>(menu->Panels.size()) - 1; }
  // The panels shown (active), in draw order.
  std::vector<int> ShownPanels() const {
    std::vector<std::pair<int, int>> shown;
    for (int i = 0; i <= Last(); ++i)
      if (PanelAt(i).IsActive()) shown.push_back({PanelAt(i).SiblingIndex(), i});
    std::sort(shown.begin(), shown.end());
    std::vector<int> out;
    for (auto [order, i] : shown) out.push_back(i);
    return out;
  }
  // The panels shown that a tap reaches.
  std::vector<int> TakingInput() const {
    std::vector<int> out;
    for (int i : ShownPanels())
      if (PanelGroup::AllowsInput(PanelAt(i))) out.push_back(i);
    return out;
  }
  std::string Cash() const { return menu->CashText.front()->Text(); }

  // The order of these members matters: the systems are built on the world, and the driver on the
  // world, its runner and the systems' input. Destruction runs the other way round, so the world
  // goes last.
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
  MainmenuManager* menu = nullptr;
};

TEST_F(Menu, FirstFrameShowsTheBackdropTheCashAndTheMasterVolume) {
  tw.prefs.SetInt("Cash", 1234);
  tw.prefs.SetFloat("volume", 0.6f);
  // The two levels differ on purpose: a slider at 0.6 proves that it took "volume" and not
  // "MusicVolume".
  tw.prefs.SetFloat("MusicVolume", 0.3f);
  tw.world.Time().TimeScale(0.0);  // left over from a paused game
  Open();
  EXPECT_EQ(tw.world.Time().TimeScale(), 1.0);
  EXPECT_TRUE(menu->Envirnment->IsActive());
  for (const auto& label : menu->CashText) EXPECT_EQ(label->Text(), "1234");
  EXPECT_FLOAT_EQ(systems.audio.MasterVolume(), 0.6f);
  EXPECT_FLOAT_EQ(menu->MusicSlider->Value(), 0.6f);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("MusicVolume"), 0.3f) << "showing a level changes no setting";
  EXPECT_EQ(ShownPanels(), std::vector<int>{main_menu::kMainPanel});
  // The ad manager is asked to hide the banner 0.3 s after the first frame.
  tw.Seconds(0.25);
  // Checked on both sides of the delay: nothing at 0.25 s, exactly one line by 0.35 s.
  EXPECT_FALSE(tw.log.Contains("Banner Hidden"));
  tw.Seconds(0.1);
  EXPECT_EQ(tw.log.CountOf("Banner Hidden"), 1);
}

// The gameplay scene's garage button stores "OpenGarage" and loads the menu again.
TEST_F(Menu, OpenGarageStartsOnTheGarageOnceAndIsReset) {
  Open();
  // Stored after the first visit, whose first frame would otherwise have used up the flag.
  tw.prefs.SetInt("OpenGarage", 1);
  Open();
  EXPECT_EQ(menu->lastEnableIndex, main_menu::kGaragePanel);
  EXPECT_EQ(tw.prefs.GetInt("OpenGarage"), 0);
  // Long enough for a whole fade, so the main panel has been switched off and only the garage is
  // left.
  tw.Seconds(1.1);
  EXPECT_EQ(ShownPanels(), std::vector<int>{main_menu::kGaragePanel});
  // The next visit starts on the main panel.
  Open();
  EXPECT_EQ(ShownPanels(), std::vector<int>{main_menu::kMainPanel});
}

TEST_F(Menu, APanelFadesInOverTheOutgoingOneAndTakesInputWhenFull) {
  Open();
  ASSERT_TRUE(driver.Press("SettingsButton"));
  EXPECT_TRUE(menu->ChangePanel);
  // Both panels are active during the fade, and the incoming one has the higher sibling index, so
  // it draws on top.
  EXPECT_EQ(ShownPanels(), (std::vector<int>{main_menu::kMainPanel, main_menu::kSettingsPanel}));
  EXPECT_FALSE(driver.Press("SettingsBackButton")) << "no input while the fade runs";
  tw.Seconds(0.5);
  // Opacity rises with time, about 0.5 after half a second. The tolerance allows for time
  // advancing in whole frames and for the point at which the fade began.
  EXPECT_NEAR(Opacity(main_menu::kSettingsPanel), 0.5f, 0.05f);
  EXPECT_TRUE(menu->ChangePanel);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 1));
  EXPECT_FLOAT_EQ(Opacity(main_menu::kSettingsPanel), 1.0f);
  EXPECT_EQ(ShownPanels(), std::vector<int>{main_menu::kSettingsPanel});
  EXPECT_TRUE(driver.Press("SettingsBackButton"));
}

TEST_F(Menu, EnablingThePanelShownOnlyClicks) {
  Open();
  // Compared as a difference, so sounds played while the menu opened do not count.
  const std::size_t clicks = systems.audio.CountOf("click");
  menu->EnablePanel(main_menu::kMainPanel);
  tw.Frames(1);
  EXPECT_EQ(systems.audio.CountOf("click"), clicks + 1);
  EXPECT_FALSE(menu->ChangePanel);
  EXPECT_FLOAT_EQ(Opacity(main_menu::kMainPanel), 1.0f);
}

// From the main panel the key leads to the last one, and from the other panels tried here it leads
// back to the main one. The first two steps form a round trip; the later two place the menu on a
// panel first.
TEST_F(Menu, TheBackKeyTogglesBetweenTheMainAndTheLastPanel) {
  Open();
  struct Step {
    int from;  // the panel shown before the key (-1: as left by the previous step)
    int expected;
  } steps[] = {{-1, Last()},
               {-1, main_menu::kMainPanel},
               {main_menu::kGaragePanel, main_menu::kMainPanel},
               {main_menu::kSettingsPanel, main_menu::kMainPanel}};
  for (const Step& s : steps) {
    if (s.from >= 0) {
      menu->EnablePanel(s.from);
      // The fade must be over before the key is pressed, so that the step starts from a settled
      // panel.
      ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
    }
    systems.input.PressKey(Key::Back);
    tw.Frames(1);
    EXPECT_EQ(menu->lastEnableIndex, s.expected) << "from " << s.from;
    // lastEnableIndex changes as soon as the key is handled, but the outgoing panel stays active
    // until the fade ends, so the check of the shown panels has to wait.
    ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
    EXPECT_EQ(ShownPanels(), std::vector<int>{s.expected});
  }
}

// The player picks another panel while a fade runs: the one fading in becomes the outgoing one,
// and the one it was replacing stays on behind both until the fade lands.
TEST_F(Menu, APanelChosenMidFadeTakesOverTheFade) {
  Open();
  menu->EnablePanel(main_menu::kSettingsPanel);
  tw.Seconds(0.4);
  menu->EnablePanel(main_menu::kExitPanel);
  EXPECT_EQ(menu->LastPanelCanvasGroup.Get(),
            PanelAt(main_menu::kSettingsPanel).Component<PanelGroup>());
  EXPECT_FLOAT_EQ(Opacity(main_menu::kExitPanel), 0.0f);
  tw.Frames(1);
  EXPECT_EQ(ShownPanels(), (std::vector<int>{main_menu::kMainPanel, main_menu::kSettingsPanel,
                                             main_menu::kExitPanel}))
      << "the new panel draws over the one it replaces, and that over the one left behind";
  EXPECT_TRUE(TakingInput().empty());
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
  EXPECT_EQ(ShownPanels(), std::vector<int>{main_menu::kExitPanel});
  EXPECT_EQ(TakingInput(), std::vector<int>{main_menu::kExitPanel});
}

// Taps and back keys at each moment of a fade: once the fades land, exactly the panel chosen
// last is on, on top and taking input, and the next back key reads that panel.
TEST_F(Menu, AfterAnyTapsAndBackKeysThePanelChosenLastIsOnTopAndTakesInput) {
  struct Action {
    const char* tap;  // a button to tap, or null for the back key
    double after;     // seconds of play before the action; -1: once the fade has landed
    bool taken = true;
  };
  constexpr int kMain = main_menu::kMainPanel;
  constexpr int kExit = main_menu::kExitPanel;
  struct Case {
    const char* name;
    std::vector<Action> actions;
    int shown;      // the panel on top, then alone once the fades land
    int afterBack;  // where the next back key leads
  } cases[] = {
      {"the back key in the frame before the tap",
       {{nullptr, 0}, {"GarageButton", 0, false}},
       kExit,
       kMain},
      {"the back key with the tap", {{nullptr, -2}, {"GarageButton", 0}}, kMain, kExit},
      {"garage, back key early in the fade", {{"GarageButton", 0}, {nullptr, 0.1}}, kMain, kExit},
      {"garage, back key mid-fade", {{"GarageButton", 0}, {nullptr, 0.5}}, kMain, kExit},
      {"garage, back key on the fade's last frames",
       {{"GarageButton", 0}, {nullptr, 0.95}},
       kMain,
       kExit},
      {"garage, back key just after the fade", {{"GarageButton", 0}, {nullptr, -1}}, kMain, kExit},
      {"settings, back key mid-fade", {{"SettingsButton", 0}, {nullptr, 0.5}}, kMain, kExit},
      {"daily rewards, back key mid-fade",
       {{"DailyRewardButton", 0}, {nullptr, 0.5}},
       kMain,
       kExit},
      {"garage, two back keys within the fades",
       {{"GarageButton", 0}, {nullptr, 0.3}, {nullptr, 0.3}},
       kExit,
       kMain},
      {"the exit question, back key mid-fade", {{nullptr, 0}, {nullptr, 0.5}}, kMain, kExit},
      {"the exit question, stay mid-fade is refused",
       {{nullptr, 0}, {"StayButton", 0.5, false}},
       kExit,
       kMain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    for (const Action& a : c.actions) {
      if (a.after == -1) {
        ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
      } else if (a.after > 0) {
        tw.Seconds(a.after);
      }
      if (a.tap != nullptr) {
        EXPECT_EQ(driver.Press(a.tap), a.taken) << a.tap;
      } else {
        systems.input.PressKey(Key::Back);
        if (a.after != -2) tw.Frames(1);  // -2: delivered with the next action's frame
      }
    }
    EXPECT_EQ(ShownPanels().back(), c.shown) << "the panel chosen last draws on top";
    ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
    EXPECT_EQ(ShownPanels(), std::vector<int>{c.shown});
    EXPECT_EQ(TakingInput(), std::vector<int>{c.shown});
    systems.input.PressKey(Key::Back);
    tw.Frames(1);
    ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
    EXPECT_EQ(ShownPanels(), std::vector<int>{c.afterBack});
    EXPECT_EQ(TakingInput(), std::vector<int>{c.afterBack});
  }
}

TEST_F(Menu, TwoPayoutsWithinTheirDelayBothPay) {
  tw.prefs.SetInt("Cash", 50);
  Open();
  ASSERT_TRUE(driver.Press("FreeCashButton"));
  EXPECT_TRUE(menu->giveReward);
  EXPECT_EQ(AdsManagerScript::Instance->rewardIndex, RewardIndex(Reward::Menu));
  menu->GiveRewardOnWatchAd();
  tw.Seconds(0.2);
  EXPECT_EQ(Cash(), "150");
  menu->GiveRewardOnWatchAd();
  EXPECT_TRUE(menu->giveReward);
  tw.Seconds(0.15);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 250);
  EXPECT_EQ(Cash(), "250");
  tw.Seconds(0.3);
  EXPECT_FALSE(menu->giveReward);
  // A payout nobody asked for is dropped.
  menu->GiveRewardOnWatchAd();
  tw.Seconds(0.5);
  EXPECT_EQ(tw.prefs.GetInt("Cash"), 250);
  EXPECT_EQ(systems.audio.CountOf("cash"), 2u);
}

TEST_F(Menu, TheSlidersSetTheVolumesAndTheMusicOneTheMasterVolume) {
  Open();
  driver.Press("SettingsButton");
  // The settings panel takes no input until its fade is over.
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
  bool moved = false;
  // The move is only requested here. The callback tells whether it was accepted, and it is checked
  // after the next frame.
  systems.input.MoveSlider(menu->MusicSlider, 0.5f, [&](bool ok) { moved = ok; });
  systems.input.MoveSlider(menu->SFXSlider, 0.25f);
  tw.Frames(1);
  ASSERT_TRUE(moved);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("MusicVolume"), 0.5f);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("volume"), 0.5f);
  EXPECT_FLOAT_EQ(systems.audio.MasterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("SFXVolume"), 0.25f);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("volume"), 0.5f)
      << "the effects slider leaves the master volume";
  // The audio settings' own first frame shows the stored levels (a menu opened on its own).
  SoundManager::Instance->OnFirstFrame();
  EXPECT_FLOAT_EQ(menu->SFXSlider->Value(), 0.25f);
  EXPECT_FLOAT_EQ(menu->MusicSlider->Value(), 0.5f);
}

TEST_F(Menu, TheAudioSettingsFirstFrameMovesTheMenuSliders) {
  // Three different levels show where a slider got its value: the music slider ends on 0.9, the
  // master volume, although 0.2 is stored for the music.
  tw.prefs.SetFloat("MusicVolume", 0.2f);
  tw.prefs.SetFloat("SFXVolume", 0.7f);
  tw.prefs.SetFloat("volume", 0.9f);
  Open();
  // A first start in the menu: the audio settings' first frame (created first) shows the stored
  // levels, then the menu's own first frame shows the master volume on the music slider.
  EXPECT_FLOAT_EQ(menu->SFXSlider->Value(), 0.7f);
  EXPECT_FLOAT_EQ(menu->MusicSlider->Value(), 0.9f);
  EXPECT_FLOAT_EQ(tw.prefs.GetFloat("MusicVolume"), 0.2f);
}

// The app as a phone runs it, from the start-up scene, on a store kept across runs.
struct AppRun {
  explicit AppRun(const MemoryPreferenceStore::Values& kept) {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    AdsManagerScript::ResetProcessState();
    for (const auto& [key, value] : kept) {
      if (const int* i = std::get_if<int>(&value)) tw.prefs.SetInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) tw.prefs.SetFloat(key, *f);
      if (const std::string* t = std::get_if<std::string>(&value)) tw.prefs.SetString(key, *t);
    }
  }
  // Answers the privacy popup when it asks, then waits for the main panel to take input.
  MainmenuManager* ReachMenu() {
    if (!tw.world.OpenScene(0)) return nullptr;
    tw.Frames(1);
    answered = driver.Press(startup_scene::kAcceptButton);
    const bool up = tw.runner.RunUntil(
        [&] { return MainmenuManager::Instance && !MainmenuManager::Instance->ChangePanel; }, 5);
    return up ? MainmenuManager::Instance.Get() : nullptr;
  }
  float Decibels(const std::shared_ptr<SoundMixer>& mixer, const char* parameter) const {
    float db = 0;
    mixer->GetParameter(parameter, db);
    return db;
  }

  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
  bool answered = false;  // the privacy popup asked: a first start
};

// The audio settings' first frame runs in the start-up scene, before any menu exists: the menu
// shows the stored levels itself, the music slider the master volume. Showing them changes no
// setting; the player's moves are kept for the next start.
TEST(MenuSliders, ShowTheStoredLevelsOnAFirstStartAndAfterARestart) {
  struct Run {
    const char* name;
    float moveMusic, moveSfx;              // what the player sets in this run, below 0: nothing
    float music, sfx;                      // what the sliders show when the menu opens
    float musicVolume, sfxVolume, volume;  // what the store holds then
  } runs[] = {{"a first start", -1, 0.6f, 1.0f, 1.0f, 0.3f, 1.0f, 1.0f},
              {"a restart after the effects level moved", 0.4f, -1, 1.0f, 0.6f, 0.3f, 0.6f, 1.0f},
              {"a restart after the music level moved", -1, -1, 0.4f, 0.6f, 0.4f, 0.6f, 0.4f}};
  MemoryPreferenceStore::Values kept;
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    AppRun app(kept);
    MainmenuManager* menu = app.ReachMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(app.answered, kept.empty());
    app.tw.Frames(2);
    EXPECT_FLOAT_EQ(menu->MusicSlider->Value(), r.music);
    EXPECT_FLOAT_EQ(menu->SFXSlider->Value(), r.sfx);
    EXPECT_FLOAT_EQ(app.tw.prefs.GetFloat("MusicVolume", -1), r.musicVolume);
    EXPECT_FLOAT_EQ(app.tw.prefs.GetFloat("SFXVolume", -1), r.sfxVolume);
    EXPECT_FLOAT_EQ(app.tw.prefs.GetFloat("volume", 1.0f), r.volume);
    const SoundManager& sound = *SoundManager::Instance;
    EXPECT_NEAR(app.Decibels(sound.SFXAudioMixer, "SFXVolume"), 20 * std::log10(r.sfxVolume), 1e-4);
    EXPECT_NEAR(app.Decibels(sound.MusicAudioMixer, "MusicVolume"), 20 * std::log10(r.musicVolume),
                1e-4);
    ASSERT_TRUE(app.driver.Press("SettingsButton"));
    ASSERT_TRUE(app.tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
    if (r.moveMusic >= 0) app.systems.input.MoveSlider(menu->MusicSlider, r.moveMusic);
    if (r.moveSfx >= 0) app.systems.input.MoveSlider(menu->SFXSlider, r.moveSfx);
    app.tw.Frames(1);
    kept = app.tw.prefs.AllValues();
  }
}

TEST_F(Menu, PlayFadesInTheLoadingPanelAndLoadsTheGameBehindIt) {
  Open();
  ASSERT_TRUE(driver.Press("PlayButton"));
  EXPECT_EQ(menu->lastEnableIndex, main_menu::kLoadingPanel);
  EXPECT_FALSE(menu->PoliceSirenSound->IsActive());
  EXPECT_EQ(systems.audio.CountOf("start"), 1u);
  TextLabel& percent = *LoadSceneHandler::Instance->LoadingText;
  tw.Frames(5);
  // The progress gains ten points a frame, so five frames show 50%.
  EXPECT_EQ(percent.Text(), "50%");
  ASSERT_TRUE(tw.runner.RunUntil([&] { return tw.world.ActiveSceneName() == kGameplayScene; }, 2));
}

// The stored garage flag makes the first frame begin a fade, and with PlayGameCheck set the end of
// that fade starts the game without a press of the Play button.
TEST_F(Menu, WithPlayGameCheckTheFirstFadeStartsTheGame) {
  Open();
  tw.prefs.SetInt("OpenGarage", 1);
  // Opened without Open(), because PlayGameCheck has to be set after the menu exists but before
  // its first frame. Instance already refers to the new menu at that point.
  ASSERT_TRUE(tw.world.OpenScene(1));
  MainmenuManager::Instance->PlayGameCheck = true;
  tw.Frames(1);
  menu = MainmenuManager::Instance.Get();
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
  EXPECT_EQ(systems.audio.CountOf("start"), 1u);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return tw.world.ActiveSceneName() == kGameplayScene; }, 1));
}

TEST_F(Menu, RateMoreGamesAndExit) {
  Open();
  // Set after the menu has opened, so the link must be built when the button is pressed.
  tw.app.PackageId("com.police.test");
  ASSERT_TRUE(driver.Press("RateButton"));
  ASSERT_TRUE(driver.Press("MoreGamesButton"));
  ASSERT_EQ(tw.app.OpenedUrls().size(), 2u);
  EXPECT_EQ(tw.app.OpenedUrls()[0], "https://store.example/store/apps/details?id=com.police.test");
  // rfind with position 0 can match at the start only, so a result of 0 means that the address
  // begins with this text.
  EXPECT_EQ(tw.app.OpenedUrls()[1].rfind("https://store.example/store/apps/developer?id=", 0), 0u);
  menu->EnablePanel(main_menu::kExitPanel);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return !menu->ChangePanel; }, 2));
  // Opening the exit panel does not quit; only the confirming button does.
  EXPECT_FALSE(tw.app.QuitRequested());
  ASSERT_TRUE(driver.Press("ConfirmExitButton"));
  EXPECT_TRUE(tw.app.QuitRequested());
}

// ---- The scene loader ----

struct Loader : ::testing::Test {
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
};

// Percents are cut off, not rounded: 0.899 gives 89%. From 0.9 on the label jumps to 100% and
// ShowProgress() returns true, which allows the switch.
TEST_F(Loader, TheLabelShowsWholePercentsAndOneHundredFromTheLastStage) {
  ASSERT_TRUE(tw.world.OpenScene(1));
  tw.Frames(1);
  LoadSceneHandler& loader = *LoadSceneHandler::Instance;
  struct Case {
    float progress;
    const char* label;
    bool allowed;
  } cases[] = {{0.0f, "0%", false},
               {0.37f, "37%", false},
               {0.899f, "89%", false},
               {0.9f, "100%", true},
               {0.95f, "100%", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(loader.ShowProgress(c.progress), c.allowed) << c.progress;
    EXPECT_EQ(loader.LoadingText->Text(), c.label) << c.progress;
    // The bar shows the raw progress, so at 0.9 it stands at 0.9 beside a label of 100%.
    EXPECT_FLOAT_EQ(loader.LoadingFillAmount->FillAmount(), c.progress);
  }
}

// A loader kept across the switch, so its labels can be read after it.
TEST_F(Loader, HoldsTheSwitchUntilTheLastStageThenSwitches) {
  ASSERT_TRUE(tw.world.OpenScene(1));
  tw.Frames(1);
  SceneObject& panel = tw.Object("KeptLoadingPanel");
  panel.SurviveSceneLoads();
  // A separate loader beside the menu's own, with its label and bar as children of the surviving
  // panel so that they outlive the switch with it.
  LoadSceneHandler& loader = panel.Add<LoadSceneHandler>();
  loader.LoadingText = tw.Object("Percent", &panel).Add<TextLabel>();
  loader.LoadingFillAmount = tw.Object("Bar", &panel).Add<FillImage>();
  loader.LoadSceneName(kGameplayScene);
  EXPECT_EQ(loader.SceneName, kGameplayScene);
  EXPECT_EQ(loader.LoadingText->Text(), "0%") << "the first pass runs inside the call";
  std::vector<std::string> labels;
  // The cap of 20 ends the loop if the switch never comes; the checks below then fail instead of
  // the test hanging.
  while (tw.world.ActiveSceneName() == kMainMenuScene && labels.size() < 20) {
    tw.Frames(1);
    labels.push_back(loader.LoadingText->Text());
  }
  EXPECT_EQ(tw.world.ActiveSceneName(), kGameplayScene);
  ASSERT_GE(labels.size(), 3u);
  // 90% never appears: the frame that reaches 0.9 already counts as the last stage and shows 100%.
  EXPECT_EQ(labels[labels.size() - 3], "70%");
  EXPECT_EQ(labels[labels.size() - 2], "80%");
  EXPECT_EQ(labels.back(), "100%") << "from the hold at 0.9 the switch is allowed";
  EXPECT_FLOAT_EQ(loader.LoadingFillAmount->FillAmount(), 0.9f);
  // The task needs one more frame after the switch to finish.
  tw.Frames(1);
  EXPECT_EQ(loader.RunningTaskCount(), 0) << "the load is done";
}

TEST_F(Loader, TwoLoadsAtOnceRunATaskEach) {
  ASSERT_TRUE(tw.world.OpenScene(1));
  tw.Frames(1);
  LoadSceneHandler& loader = *LoadSceneHandler::Instance;
  loader.LoadSceneName(kGameplayScene);
  loader.LoadSceneName(kStartupScene);
  EXPECT_EQ(loader.RunningTaskCount(), 2);
  // SceneName keeps the latest request only. The first task still loads the scene it was given,
  // which is why the gameplay scene wins below.
  EXPECT_EQ(loader.SceneName, kStartupScene);
  // Both reach the last stage on the same frame; the first one asked for switches first.
  ASSERT_TRUE(tw.runner.RunUntil([&] { return tw.world.ActiveSceneName() != kMainMenuScene; }, 1));
  EXPECT_EQ(tw.world.ActiveSceneName(), kGameplayScene);
}

TEST_F(Loader, AnUnknownSceneIsReportedByTheEngine) {
  ASSERT_TRUE(tw.world.OpenScene(1));
  tw.Frames(1);
  LoadSceneHandler::Instance->LoadSceneName("03_Missing");
  // A listed scene gains ten points a frame and would have been switched to by now.
  tw.Frames(12);
  EXPECT_EQ(tw.world.ActiveSceneName(), kMainMenuScene);
  EXPECT_TRUE(tw.log.Contains("Scene \"03_Missing\" is not in the build's scene list"));
}

}  // namespace
}  // namespace police
