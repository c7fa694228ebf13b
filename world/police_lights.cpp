/*
 * Advances a step counter by the frame time and switches the red and blue lists to match, with the
 * siren unmuted alongside. The timer holds the share of the current step still to run, counting
 * down from 1. While the bar is inactive the timer and step keep their values, so the pattern
 * resumes where it stopped.
 */
#include "world/police_lights.h"

#include "platform/game_time.h"
#include "platform/world.h"

namespace police {

namespace {
void Switch(const std::vector<Handle<Light>>& lights, bool on) {
  for (const Handle<Light>& handle : lights)
    if (Light* light = handle.Get()) light->Enabled(on);
}
}  // namespace

void PoliceLights::PickSiren(SoundSource& source) {
  if (policeAudioClips.empty()) return;
  const int count = static_cast<int>(policeAudioClips.size());
  source.Clip(policeAudioClips[static_cast<std::size_t>(GetWorld().Rng().Range(0, count))]);
}

void PoliceLights::OnCreation() {
  SoundSource* source = policeAudioSource.Get();
  if (source == nullptr || policeAudioClips.empty()) return;
  PickSiren(*source);
  source->Play();
}

void PoliceLights::OnEveryFrame() {
  SoundSource* source = policeAudioSource.Get();
  if (!activeLight) {
    // The muted flag also marks that the siren was already swapped, so a clip is picked once per
    // switch-off and not on every dark frame.
    if (source != nullptr && !source->Muted()) {
      PickSiren(*source);
      source->Muted(true);
    }
    Switch(RedLights, false);
    Switch(BlueLights, false);
    return;
  }

  const double rate = time;
  // At time 20 and frames of 0.02 s this is 0.4: the timer goes 1, 0.6, 0.2, 0, so a pattern step
  // lasts 3 frames.
  const double step = rate * GetWorld().Time().FrameTime();
  if (step > 0) {
    // A step ends when its time is up within the clocks' rounding tolerance; without it a
    // float remainder of 1e-8 would stretch a 3-frame step to 4.
    const double left = timer - step;
    timer = left <= rate * kClockTolerance ? 0.0f : static_cast<float>(left);
  }
  if (timer <= 0.0f) {
    lightNum = lightNum + 1 > kPatternSteps ? 1 : lightNum + 1;
    // Any overrun is dropped, so one frame advances the pattern by one step at most.
    timer = 1;
  }
  if (source != nullptr) {
    source->Muted(false);
    if (!source->IsPlaying()) source->Play();
  }
  ShowStep();
}

void PoliceLights::ShowStep() {
  switch (lightNum) {
    case 1:
    case 3:
      Switch(RedLights, true);
      Switch(BlueLights, false);
      break;
    case 5:
    case 7:
      Switch(BlueLights, true);
      Switch(RedLights, false);
      break;
    case 2:
    case 4:
    case 6:
    case 8:
      Switch(RedLights, false);
      Switch(BlueLights, false);
      break;
    default:
      break;  // steps 9 to 12 hold the dark of step 8
  }
}

}  // namespace police
