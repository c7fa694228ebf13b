#pragma once
// Scales the colour its light started with by a waveform of the game clock:
// w = y(fraction of (clock + phase) x frequency) x amplitude + baseStart.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/ui_colour.h"
#include "platform/ui_light.h"

namespace police {

class FlickeringLight : public Behaviour {
 public:
  enum class Waveform { sin, tri, sqr, saw, inv, noise };

  Waveform waveform = Waveform::sin;
  float baseStart = 0;
  float amplitude = 1;
  // Seconds.
  float phase = 0;
  // Cycles per second.
  float frequency = 0.5f;
  Colour originalColor;
  Handle<Light> light;

  void OnFirstFrame() override;
  void OnEveryFrame() override;

 private:
  // The factor for the game clock reading `clock`; `noise` draws from the world's generator.
  float EvalWave(double clock) const;
};

}  // namespace police
