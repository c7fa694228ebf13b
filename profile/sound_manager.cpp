/*
 * Keeps the music and effects levels in the preferences, applies them to the audio mixers, and
 * plays single clips through one shared source. A level given to an Update method is checked and
 * clamped, stored, and only then sent to the mixer in decibels. On the first frame the stored
 * levels take the same path, so the mixers start out matching the preferences.
 */
#include "profile/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/game_names.h"
#include "frontend/mainmenu_manager.h"
#include "platform/world.h"

namespace police {

void SoundManager::OnCreation() {
  // The first manager stays and survives scene loads; a later one destroys its own object and
  // returns before it can take over Instance.
  if (Instance) {
    Object().Destroy();
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

float SoundManager::MusicVolume() const {
  return GetWorld().Prefs().GetFloat(prefs_key::kMusicVolume, 0.3f);
}
// Stores the level only; the mixer keeps its setting until UpdateMusicVolume is called.
void SoundManager::MusicVolume(float volume) { Store(prefs_key::kMusicVolume, volume); }
float SoundManager::SFXVolume() const {
  return GetWorld().Prefs().GetFloat(prefs_key::kSFXVolume, 1.0f);
}
void SoundManager::SFXVolume(float volume) { Store(prefs_key::kSFXVolume, volume); }

std::optional<float> SoundManager::Level(const char* setting, float volume) const {
  // Tested before the clamp because std::clamp would hand a NaN back unchanged. Finite values are
  // pulled into range, so 1.5 becomes 1.
  if (!std::isfinite(volume)) {
    GetWorld().GetLog().Error(std::string(setting) + " refused: " + std::to_string(volume) +
                              " is not a level from 0 to 1");
    return std::nullopt;
  }
  return std::clamp(volume, 0.0f, 1.0f);
}

std::optional<float> SoundManager::Store(const char* setting, float volume) {
  const std::optional<float> level = Level(setting, volume);
  if (level) GetWorld().Prefs().SetFloat(setting, *level);
  return level;
}

float SoundManager::ToDecibels(float level) {
  // The logarithm has no finite value at 0, hence the early return. The formula turns 1 into 0 dB
  // and 0.1 into -20 dB; results below kSilentDecibels are raised to it.
  if (!(level > 0.0f)) return kSilentDecibels;
  return std::max(kSilentDecibels, 20.0f * std::log10(level));
}

void SoundManager::UpdateMusicVolume(float volume) {
  const std::optional<float> level = Store(prefs_key::kMusicVolume, volume);
  if (level && MusicAudioMixer) MusicAudioMixer->SetParameter("MusicVolume", ToDecibels(*level));
}

void SoundManager::UpdateSFXVolume(float volume) {
  const std::optional<float> level = Store(prefs_key::kSFXVolume, volume);
  if (level && SFXAudioMixer) SFXAudioMixer->SetParameter("SFXVolume", ToDecibels(*level));
}

void SoundManager::OnFirstFrame() {
  GetWorld().Prefs().SetInt(prefs_key::kOpenGarage, 0);
  // Passing the stored levels through the Update methods also replaces an out-of-range one with
  // its clamped value before the sliders are refreshed.
  UpdateSFXVolume(SFXVolume());
  UpdateMusicVolume(MusicVolume());
  if (MainmenuManager* menu = MainmenuManager::Instance.Get()) menu->UpdateSoundSliders();
}

void SoundManager::PlayOnce(const Clip& clip) {
  if (SoundSource* source = SFXAudioSource.Get(); source && clip) source->PlayOnce(clip);
}

const OperationTable& SoundManager::Operations() const {
  static const OperationTable table{
      {Bind<&SoundManager::UpdateMusicVolume>("UpdateMusicVolume"),
       Bind<&SoundManager::UpdateSFXVolume>("UpdateSFXVolume"),
       Bind<&SoundManager::PlayClickSoundEffect>("PlayClickSoundEffect"),
       Bind<&SoundManager::PlayPurchasedSuccessfulSoundEffect>(
           "PlayPurchasedSuccessfulSoundEffect"),
       Bind<&SoundManager::PlayPurchasedFailedSoundEffect>("PlayPurchasedFailedSoundEffect"),
       Bind<&SoundManager::PlayIncreaseCashSoundEffect>("PlayIncreaseCashSoundEffect"),
       Bind<&SoundManager::PlayCameraMoveSoundEffect>("PlayCameraMoveSoundEffect"),
       Bind<&SoundManager::PlayMissionCompleteSoundEffect>("PlayMissionCompleteSoundEffect"),
       Bind<&SoundManager::PlayMissionFailedSoundEffect>("PlayMissionFailedSoundEffect"),
       Bind<&SoundManager::PlayStartSoundEffect>("PlayStartSoundEffect"),
       Bind<&SoundManager::PlayWoodenBoxCrashSound>("PlayWoodenBoxCrashSound"),
       Bind<&SoundManager::PlayEnablePanelSoundEffect>("PlayEnablePanelSoundEffect")},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
