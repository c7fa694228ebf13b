#pragma once
// The two persisted volume settings, applied to the music and effect mixers, and the game's
// one-shot effects, all played on one source so they may overlap. Lives for the whole run of
// the app; a later copy removes itself.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/sound_clip.h"
#include "platform/sound_mixer.h"
#include "platform/sound_source.h"

namespace police {

class SoundManager : public Behaviour {
 public:
  static inline Handle<SoundManager> Instance;

  // A level of 0 would be minus infinity decibels; the mixer gets this floor instead.
  static constexpr float kSilentDecibels = -80.0f;

  std::shared_ptr<SoundMixer> MusicAudioMixer;
  std::shared_ptr<SoundMixer> SFXAudioMixer;
  Handle<SoundSource> SFXAudioSource;

  using Clip = std::shared_ptr<const SoundClip>;
  Clip ClickSoundEffect;
  Clip PurchasedSuccessfulSoundEffect;
  Clip PurchasedFailedSoundEffect;
  Clip IncreaseCashSoundEffect;
  Clip cameraMoveSoundEffect;
  Clip MissionCompleteSoundEffect;
  Clip MissionFailedSoundEffect;
  Clip StartSoundEffect;
  Clip WoodenCrashSound;
  Clip EnablePanelSoundEffect;

  // Levels are kept within 0..1; one that is not a finite number is refused with an error line
  // and changes nothing.
  float MusicVolume() const;
  void MusicVolume(float volume);
  float SFXVolume() const;
  void SFXVolume(float volume);

  void UpdateMusicVolume(float volume);
  void UpdateSFXVolume(float volume);

  void PlayClickSoundEffect() { PlayOnce(ClickSoundEffect); }
  void PlayPurchasedSuccessfulSoundEffect() { PlayOnce(PurchasedSuccessfulSoundEffect); }
  void PlayPurchasedFailedSoundEffect() { PlayOnce(PurchasedFailedSoundEffect); }
  void PlayIncreaseCashSoundEffect() { PlayOnce(IncreaseCashSoundEffect); }
  void PlayCameraMoveSoundEffect() { PlayOnce(cameraMoveSoundEffect); }
  void PlayMissionCompleteSoundEffect() { PlayOnce(MissionCompleteSoundEffect); }
  void PlayMissionFailedSoundEffect() { PlayOnce(MissionFailedSoundEffect); }
  void PlayStartSoundEffect() { PlayOnce(StartSoundEffect); }
  void PlayWoodenBoxCrashSound() { PlayOnce(WoodenCrashSound); }
  void PlayEnablePanelSoundEffect() { PlayOnce(EnablePanelSoundEffect); }

  // Decibels for a level from 0 to 1: 20 x log10(level), floored at kSilentDecibels.
  static float ToDecibels(float level);

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("SFXAudioSource", SFXAudioSource);
  }

  void OnCreation() override;
  void OnFirstFrame() override;
  const OperationTable& Operations() const override;

 private:
  void PlayOnce(const Clip& clip);
  // `volume` within 0..1, or nothing (with an error line) when it is not a finite number.
  std::optional<float> Level(const char* setting, float volume) const;
  // Stores the checked level under `setting` and returns it.
  std::optional<float> Store(const char* setting, float volume);
};

// Plays an effect of the running sound manager (a scene started on its own may have none).
template <class Play>
void PlayEffect(Play play) {
  if (SoundManager* sound = SoundManager::Instance.Get()) (sound->*play)();
}

}  // namespace police
