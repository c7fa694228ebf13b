#include "profile/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "frontend/mainmenu_manager.h"
#include "platform/world.h"

namespace police {

void SoundManager::OnCreation() {
  if (Instance) {
    Object().Destroy();
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

float SoundManager::MusicVolume() const { return GetWorld().Prefs().GetFloat("MusicVolume", 0.3f); }
void SoundManager::MusicVolume(float volume) { GetWorld().Prefs().SetFloat("MusicVolume", volume); }
float SoundManager::SFXVolume() const { return GetWorld().Prefs().GetFloat("SFXVolume", 1.0f); }
void SoundManager::SFXVolume(float volume) { GetWorld().Prefs().SetFloat("SFXVolume", volume); }

float SoundManager::ToDecibels(float level) {
  if (!(level > 0.0f)) return kSilentDecibels;
  return std::max(kSilentDecibels, 20.0f * std::log10(level));
}

void SoundManager::UpdateMusicVolume(float volume) {
  if (MusicAudioMixer) MusicAudioMixer->SetParameter("MusicVolume", ToDecibels(volume));
  MusicVolume(volume);
}

void SoundManager::UpdateSFXVolume(float volume) {
  if (SFXAudioMixer) SFXAudioMixer->SetParameter("SFXVolume", ToDecibels(volume));
  SFXVolume(volume);
}

void SoundManager::OnFirstFrame() {
  GetWorld().Prefs().SetInt("OpenGarage", 0);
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
