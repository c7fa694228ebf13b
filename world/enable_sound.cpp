/*
 * Inverts the enabled state of a sound source cached on the first frame, once per frame.
 */
#include "world/enable_sound.h"

#include "platform/scene_object.h"

namespace police {

void EnableSound::OnFirstFrame() { pSound = Object().Component<SoundSource>(); }

void EnableSound::OnEveryFrame() {
  if (SoundSource* sound = pSound.Get()) sound->Enabled(!sound->Enabled());
}

}  // namespace police
