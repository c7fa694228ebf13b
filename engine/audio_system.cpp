/*
 * Keeps the list of sources now sounding and the log of sounds loud enough to be heard. Hear may
 * add to both, and DeliverInput prunes the first each frame as it moves the playback clock.
 */
#include "engine/audio_system.h"

#include <algorithm>

#include "engine/widget_checks.h"
#include "platform/scene_object.h"
#include "platform/sound_clip.h"
#include "platform/sound_source.h"

namespace police {

void AudioSystem::MasterVolume(float volume) {
  if (!AcceptNumber(volume, world_.GetLog(), "Sound listener", "master volume")) return;
  master_volume_ = Clamp01(volume);
}

bool AudioSystem::Hear(const SoundSource& source, const SoundClip& clip, float volume) {
  // Listed before the loudness test, so a source that starts while paused or at zero volume still
  // counts as sounding.
  if (std::find(sounding_.begin(), sounding_.end(), &source) == sounding_.end())
    sounding_.emplace_back(source);
  const float level = volume * master_volume_;
  // Written as a negation so that a NaN level is refused too.
  if (paused_ || !(level > 0.0f)) return false;
  heard_.push_back(
      {clip.Name(), source.Object().Name(), world_.Time().RealNow(), world_.Time().Now(), level});
  if (observer_) observer_(heard_.back());
  return true;
}

std::size_t AudioSystem::CountOf(std::string_view clip) const {
  std::size_t n = 0;
  for (const HeardSound& s : heard_) n += s.clip == clip;
  return n;
}

void AudioSystem::DeliverInput() {
  if (!paused_) playback_clock_ += world_.Time().RealFrameTime();
  std::erase_if(sounding_,
                [](const Handle<const SoundSource>& s) { return !s || !s->IsPlaying(); });
}

}  // namespace police
