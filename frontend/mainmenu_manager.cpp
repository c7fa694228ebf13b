#include "frontend/mainmenu_manager.h"

#include "ads/ads_manager_script.h"
#include "common/game_names.h"
#include "frontend/load_scene_handler.h"
#include "platform/input.h"
#include "platform/sound_listener.h"
#include "platform/world.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"

namespace police {

SceneObject* MainmenuManager::PanelAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Panels.size())) return nullptr;
  return Panels[static_cast<std::size_t>(index)].Get();
}

void MainmenuManager::OnCreation() { Instance = this; }

void MainmenuManager::OnFirstFrame() {
  World& world = GetWorld();
  world.Time().TimeScale(1.0);
  if (SceneObject* backdrop = Envirnment.Get()) backdrop->Activate();
  DisplayCash();
  if (world.Prefs().GetInt(prefs_key::kOpenGarage, 0) == 1) {
    world.Prefs().SetInt(prefs_key::kOpenGarage, 0);
    EnablePanel(kGaragePanel);
  }
  Schedule(kHideBanner, 0.3);
  const float master = world.Prefs().GetFloat(prefs_key::kMasterVolume, 1.0f);
  if (auto* listener = world.FindSystem<SoundListener>()) {
    listener->Paused(false);
    listener->MasterVolume(master);
  }
  // The audio settings' own first frame may have run in an earlier scene, before this menu
  // existed: the sliders take the stored levels here too, then the music slider shows the
  // master volume. Showing a level changes no setting; only the player's moves do.
  UpdateSoundSliders();
  if (SliderControl* music = MusicSlider.Get()) music->ValueWithoutNotice(master);
}

void MainmenuManager::OnEveryFrame() {
  if (ChangePanel) {
    PanelGroup* incoming = CurrentPanelCanvasGroup.Get();
    if (incoming) {
      incoming->Opacity(incoming->Opacity() +
                        static_cast<float>(GetWorld().Time().FrameTime()) * PanelChangeSpeed);
    }
    if (!incoming || incoming->Opacity() >= 1.0f) {
      // The outgoing panel goes, and so does any panel a choice made mid-fade left behind it:
      // once the fade lands only the panel chosen last is on.
      const SceneObject* shown = PanelAt(lastEnableIndex);
      for (const Handle<SceneObject>& panel : Panels)
        if (SceneObject* p = panel.Get(); p && p != shown && p->IsActive()) p->Deactivate();
      ChangePanel = false;
      if (incoming) incoming->BlocksInput(true);
      if (PlayGameCheck) {
        PlayEffect(&SoundManager::PlayStartSoundEffect);
        LoadGamePlayScene();
      }
    }
  }
  if (auto* input = GetWorld().FindSystem<TouchInput>(); input && input->KeyWentDown(Key::Back))
    BackButtonPress();
}

void MainmenuManager::DisplayCash() {
  const int cash = UserProfileManager::StoredCash(GetWorld());
  const std::string text = std::to_string(cash);
  for (const Handle<TextLabel>& label : CashText)
    if (TextLabel* l = label.Get()) l->Text(text);
}

void MainmenuManager::EnablePanel(int index) {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  if (index == lastEnableIndex) return;
  SceneObject* outgoing = PanelAt(lastEnableIndex);
  SceneObject* incoming = PanelAt(index);
  if (!outgoing || !incoming) return;
  LastPanelCanvasGroup = outgoing->Component<PanelGroup>();
  CurrentPanelCanvasGroup = incoming->Component<PanelGroup>();
  if (PanelGroup* last = LastPanelCanvasGroup.Get()) last->BlocksInput(false);
  if (PanelGroup* current = CurrentPanelCanvasGroup.Get()) {
    current->BlocksInput(false);
    current->Opacity(0.0f);
  }
  outgoing->MakeFirstSibling();
  incoming->SiblingIndex(1);
  // A panel still on from a fade this choice cuts short draws behind both.
  for (const Handle<SceneObject>& panel : Panels)
    if (SceneObject* p = panel.Get(); p && p != outgoing && p != incoming && p->IsActive())
      p->MakeFirstSibling();
  incoming->Activate();
  lastEnableIndex = index;
  ChangePanel = true;
}

void MainmenuManager::HideBanner() {
  if (AdsManagerScript* ads = AdsManagerScript::Instance.Get()) ads->HideBannerAd();
}

void MainmenuManager::LoadGamePlayScene() {
  if (LoadSceneHandler* loader = LoadSceneHandler::Instance.Get())
    loader->LoadSceneName(kGameplayScene);
}

// Judged by the panel on top (shown, or fading in), not by whether the main panel is still on:
// during a fade the main panel may be on behind the panel the player chose.
void MainmenuManager::BackButtonPress() {
  if (lastEnableIndex == 0) {
    EnablePanel(static_cast<int>(Panels.size()) - 1);
  } else {
    EnablePanel(0);
  }
}

void MainmenuManager::WatchAd() {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  if (AdsManagerScript* ads = AdsManagerScript::Instance.Get()) {
    ads->rewardIndex = RewardIndex(Reward::Menu);
    ads->ShowRewardBasedVideo();
  }
  // Set after the show call: the reward is paid from a later SDK callback, never inside it.
  giveReward = true;
}

void MainmenuManager::GiveRewardOnWatchAd() {
  if (!giveReward) return;
  // Paid as the reward is handed over: a payout scheduled on the menu would be lost with it if
  // the player pressed Play right after the video.
  RewardAddNow();
  Schedule(kChangeRewardValue, 0.3);
}

void MainmenuManager::ChangeRewardValue() { giveReward = false; }

// The cash is added before the labels are redrawn, so 250 shows as 350. Without a profile nothing
// is added and the labels are only refreshed.
void MainmenuManager::RewardAddNow() {
  PlayEffect(&SoundManager::PlayIncreaseCashSoundEffect);
  if (UserProfileManager* profile = UserProfileManager::Instance.Get())
    profile->AddCash(kVideoReward);
  DisplayCash();
}

// The load starts in this same call and does not wait for the fade to the loading panel. The siren
// object is switched off so it does not sound on behind that panel.
void MainmenuManager::PlayGame() {
  EnablePanel(LoadingScreenIndex);
  PlayEffect(&SoundManager::PlayStartSoundEffect);
  if (SceneObject* siren = PoliceSirenSound.Get()) siren->Deactivate();
  LoadGamePlayScene();
}

void MainmenuManager::UpdateSoundSliders() {
  SoundManager* sound = SoundManager::Instance.Get();
  if (sound == nullptr) return;
  // Set without notice, so showing a level does not come back as a change made by the player.
  if (SliderControl* music = MusicSlider.Get()) music->ValueWithoutNotice(sound->MusicVolume());
  if (SliderControl* sfx = SFXSlider.Get()) sfx->ValueWithoutNotice(sound->SFXVolume());
}

void MainmenuManager::UpdateMusicVolume(float volume) {
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->UpdateMusicVolume(volume);
  if (auto* listener = GetWorld().FindSystem<SoundListener>()) listener->MasterVolume(volume);
  GetWorld().Prefs().SetFloat(prefs_key::kMasterVolume, volume);
}

void MainmenuManager::UpdateSFXVolume(float volume) {
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->UpdateSFXVolume(volume);
}

void MainmenuManager::Rateus() {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  Application& app = GetWorld().App();
  // The path begins with a slash, so StoreHost must carry the scheme and end without one.
  app.OpenUrl(StoreHost + "/store/apps/details?id=" + app.PackageId());
}

void MainmenuManager::ExitGame() {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  GetWorld().App().Quit();
}

void MainmenuManager::MoreGames(std::string url) {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  GetWorld().App().OpenUrl(std::move(url));
}

const OperationTable& MainmenuManager::Operations() const {
  // Built once and shared by all menus, so it may hold nothing that belongs to a single instance.
  // Three of these names are also passed to Schedule.
  static const OperationTable table{
      {Bind<&MainmenuManager::DisplayCash>(kDisplayCash),
       Bind<&MainmenuManager::EnablePanel>(kEnablePanel),
       Bind<&MainmenuManager::HideBanner>(kHideBanner),
       Bind<&MainmenuManager::LoadGamePlayScene>(kLoadGamePlayScene),
       Bind<&MainmenuManager::BackButtonPress>(kBackButtonPress),
       Bind<&MainmenuManager::WatchAd>(kWatchAd),
       Bind<&MainmenuManager::GiveRewardOnWatchAd>(kGiveRewardOnWatchAd),
       Bind<&MainmenuManager::ChangeRewardValue>(kChangeRewardValue),
       Bind<&MainmenuManager::RewardAddNow>(kRewardAddNow),
       Bind<&MainmenuManager::PlayGame>(kPlayGame),
       Bind<&MainmenuManager::UpdateSoundSliders>(kUpdateSoundSliders),
       Bind<&MainmenuManager::UpdateMusicVolume>(kUpdateMusicVolume),
       Bind<&MainmenuManager::UpdateSFXVolume>(kUpdateSFXVolume),
       Bind<&MainmenuManager::Rateus>(kRateus), Bind<&MainmenuManager::ExitGame>(kExitGame),
       Bind<&MainmenuManager::MoreGames>(kMoreGames)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
