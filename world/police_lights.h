#pragma once
// A police light bar: a red double flash, a blue double flash and a pause, in 12 steps of
// 1/time seconds each, with a siren picked at random. Switched off (activeLight false), the
// bar is dark and the siren muted, and a new siren is picked for the next time it is on.
#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/sound_clip.h"
#include "platform/sound_source.h"
#include "platform/ui_light.h"

namespace police {

class PoliceLights : public Behaviour {
 public:
  static constexpr int kPatternSteps = 12;

  bool activeLight = true;
  // Pattern steps per second.
  float time = 20;
  Handle<SoundSource> policeAudioSource;
  std::vector<std::shared_ptr<const SoundClip>> policeAudioClips;
  std::vector<Handle<Light>> RedLights;
  std::vector<Handle<Light>> BlueLights;
  float timer = 0;
  // The current pattern step, 1 to 12 (0 before the first).
  int lightNum = 0;

  void OnCreation() override;
  void OnEveryFrame() override;

 private:
  void PickSiren(SoundSource& source);
  void ShowStep();
};

}  // namespace police
