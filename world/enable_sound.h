#pragma once
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/sound_source.h"

namespace police {

// Blinks the sound source on its own object: on one frame, off the next.
class EnableSound : public Behaviour {
 public:
  Handle<SoundSource> pSound;

  void OnFirstFrame() override;
  void OnEveryFrame() override;
};

}  // namespace police
