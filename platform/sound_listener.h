#pragma once
// The one listener of the game: the ears every source plays to. Game code reaches it through
// GetWorld().FindSystem<SoundListener>(). While it is paused nothing is heard and the sources'
// playback holds; the master volume scales every sound, and at 0 nothing is heard.
#include <vector>

#include "platform/handle.h"

namespace police {

class SoundClip;
class SoundSource;

class SoundListener {
 public:
  virtual ~SoundListener() = default;

  virtual bool Paused() const = 0;
  virtual void Paused(bool paused) = 0;
  virtual float MasterVolume() const = 0;
  // Clamped to 0..1; not-a-number is refused with a log line and the volume kept.
  virtual void MasterVolume(float volume) = 0;

  // Real seconds during which the listener was not paused, sampled at the start of the frame.
  // Sources time their sounds by it, so a sound lasts its clip's length of real time and the
  // time scale does not stretch it.
  virtual double PlaybackClock() const = 0;

  // A running source starts a sound at `volume` (its own level times its mixer's gain). True
  // when the sound is heard: the listener is not paused and the level with the master volume
  // applied is above 0.
  // A muted source starts its sounds at `volume` 0.
  virtual bool Hear(const SoundSource& source, const SoundClip& clip, float volume) = 0;

  // The sources that started a sound, heard or not, and may still be sounding, in the order
  // they first did; one that is gone or has gone quiet drops out as the next frame starts. An
  // audio output follows these instead of every source of the scene.
  virtual const std::vector<Handle<const SoundSource>>& Sounding() const = 0;
};

}  // namespace police
