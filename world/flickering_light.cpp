/*
 * Caches the light and its starting colour on the first frame, then each frame writes that colour
 * times the wave factor, so the scaling does not build up.
 */
#include "world/flickering_light.h"

#include <cmath>

#include "platform/math.h"
#include "platform/world.h"

namespace police {

void FlickeringLight::OnFirstFrame() {
  light = Object().Component<Light>();
  if (const Light* l = light.Get()) originalColor = l->Colour();
}

float FlickeringLight::EvalWave(double clock) const {
  // Only the fraction of the cycle count is used: clock 3.5, phase 0 and frequency 0.5 give 1.75
  // cycles, so x is 0.75 and tri yields 0.
  const double cycles = (clock + phase) * frequency;
  float x = static_cast<float>(cycles - std::floor(cycles));
  if (x >= 1.0f) x = 0.0f;  // a fraction just below 1 can round up in float
  float y = 0;
  switch (waveform) {
    case Waveform::sin:
      y = std::sin(2 * kPi * x);
      break;
    case Waveform::tri:
      y = x < 0.5f ? 4 * x - 1 : 3 - 4 * x;
      break;
    case Waveform::sqr:
      y = 1;
      break;
    case Waveform::saw:
      y = x;
      break;
    case Waveform::inv:
      y = 1 - x;
      break;
    case Waveform::noise:
      y = 1 - 2 * GetWorld().Rng().Value();
      break;
  }
  return y * amplitude + baseStart;
}

void FlickeringLight::OnEveryFrame() {
  if (Light* l = light.Get()) l->Colour(originalColor * EvalWave(GetWorld().Time().Now()));
}

}  // namespace police
