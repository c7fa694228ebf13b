#pragma once
// The main menu "02_MainMenu": its panels, switched with a cross-fade (the incoming panel fades
// in over the outgoing one, which is switched off once the fade lands on full opacity; a panel
// chosen mid-fade cuts the fade short, and every panel but the one chosen last goes when it
// lands, so the panel on top is the one that takes input and that the back key reads), the
// cash labels, the back key, the music and effects sliders, and the menu's buttons: play, a
// rewarded video for cash, rate, more games and exit.
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/ui_panel_group.h"
#include "platform/ui_slider_control.h"
#include "platform/ui_text_label.h"

namespace police {

class MainmenuManager : public Behaviour {
 public:
  // The menu of the newest menu scene; empty once that scene is gone.
  static inline Handle<MainmenuManager> Instance;

  static constexpr std::string_view kDisplayCash = "DisplayCash";
  static constexpr std::string_view kEnablePanel = "EnablePanel";
  static constexpr std::string_view kHideBanner = "HideBanner";
  static constexpr std::string_view kLoadGamePlayScene = "LoadGamePlayScene";
  static constexpr std::string_view kBackButtonPress = "BackButtonPress";
  static constexpr std::string_view kWatchAd = "WatchAd";
  static constexpr std::string_view kGiveRewardOnWatchAd = "GiveRewardOnWatchAd";
  static constexpr std::string_view kChangeRewardValue = "ChangeRewardValue";
  static constexpr std::string_view kRewardAddNow = "RewardAddNow";
  static constexpr std::string_view kPlayGame = "PlayGame";
  static constexpr std::string_view kUpdateSoundSliders = "UpdateSoundSliders";
  static constexpr std::string_view kUpdateMusicVolume = "UpdateMusicVolume";
  static constexpr std::string_view kUpdateSFXVolume = "UpdateSFXVolume";
  static constexpr std::string_view kRateus = "Rateus";
  static constexpr std::string_view kExitGame = "ExitGame";
  static constexpr std::string_view kMoreGames = "MoreGames";

  static constexpr int kGaragePanel = 1;
  // Cash paid for one rewarded video.
  static constexpr int kVideoReward = 100;

  Handle<SceneObject> Envirnment;
  // 0 main, 1 garage, the last one opened by the back key from the main panel; each carries a
  // PanelGroup.
  std::vector<Handle<SceneObject>> Panels;
  float PanelChangeSpeed = 1.0f;
  int LoadingScreenIndex = 0;
  std::vector<Handle<TextLabel>> CashText;
  Handle<SliderControl> MusicSlider;
  Handle<SliderControl> SFXSlider;
  Handle<SceneObject> PoliceSirenSound;
  // Web host of the store page that Rateus opens.
  std::string StoreHost = "https://store.example";

  int lastEnableIndex = 0;
  Handle<PanelGroup> CurrentPanelCanvasGroup;
  Handle<PanelGroup> LastPanelCanvasGroup;
  bool ChangePanel = false;
  bool PlayGameCheck = false;
  bool giveReward = false;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("Envirnment", Envirnment);
    // The main, garage and back-key panels.
    wiring.Required("Panels", Panels, 3);
    wiring.Required("CashText", CashText);
    wiring.Required("MusicSlider", MusicSlider);
    wiring.Required("SFXSlider", SFXSlider);
    wiring.Required("PoliceSirenSound", PoliceSirenSound);
  }

  void OnCreation() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  void DisplayCash();
  void EnablePanel(int index);
  void HideBanner();
  void LoadGamePlayScene();
  void BackButtonPress();
  void WatchAd();
  void GiveRewardOnWatchAd();
  void ChangeRewardValue();
  void RewardAddNow();
  void PlayGame();
  void UpdateSoundSliders();
  void UpdateMusicVolume(float volume);
  void UpdateSFXVolume(float volume);
  void Rateus();
  void ExitGame();
  void MoreGames(std::string url);

  const OperationTable& Operations() const override;

 private:
  // Panels[index], or null for an index outside Panels.
  SceneObject* PanelAt(int index) const;
};

}  // namespace police
