#pragma once
// A sound source: a component that plays its own clip (once or looping) and any number of
// clips played once over it, which overlap. It plays only while it is running: a disabled
// source or one on an inactive object plays nothing, and disabling it stops it.
//
// Sounds last their clip's length of real time on the listener's playback clock, which holds
// while the listener is paused: a player expects the pause menu to freeze sounds, not the time
// scale to stretch them. A muted source goes on playing, unheard.
//
// An audio output reads what a source is sounding through Sounds(); it never changes the
// source, so a play sounds the same whether or not anyone listens.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/sound_clip.h"
#include "platform/sound_mixer.h"

namespace police {

class SoundSource : public Behaviour {
 public:
  static constexpr float kMinPitch = 0.25f;
  static constexpr float kMaxPitch = 4.0f;

  // One sound the source is making. `id` is unique for the run, so a restarted clip is a new
  // sound; `volume` is the source's volume times the scale the sound was played with.
  struct Sound {
    const SoundClip* clip = nullptr;
    std::uint64_t id = 0;
    double started = 0;  // on the listener's playback clock
    float volume = 0;
    bool own = false;  // the source's own clip, which loops while Loop() is set
  };

  SoundSource() = default;
  // A copy takes the settings; it is not playing.
  SoundSource(const SoundSource& other);

  const std::shared_ptr<const SoundClip>& Clip() const { return clip_; }
  // Giving the source another clip stops its own clip (sounds played once go on).
  void Clip(std::shared_ptr<const SoundClip> clip);
  float Volume() const { return volume_; }
  // Clamped to 0..1; not-a-number is refused with a log line and the volume kept.
  void Volume(float volume);
  bool Muted() const { return muted_; }
  void Muted(bool muted) { muted_ = muted; }
  bool Loop() const { return loop_; }
  // A loop switched off while it plays ends one clip's length later.
  void Loop(bool loop);
  // Starts the own clip each time the source starts running.
  bool PlayWhenEnabled() const { return play_when_enabled_; }
  void PlayWhenEnabled(bool play) { play_when_enabled_ = play; }
  // Playback speed: 2 plays an octave higher. Clamped to kMinPitch..kMaxPitch; not-a-number is
  // refused with a log line and the pitch kept. Sounds keep their clip's length of time.
  float Pitch() const { return pitch_; }
  void Pitch(float pitch);
  // A source in the world is heard from its object's position, relative to the listener;
  // otherwise it is heard as it is, from nowhere (music, the interface's clicks).
  bool InWorld() const { return in_world_; }
  void InWorld(bool inWorld) { in_world_ = inWorld; }
  // The mixer this source plays through; none plays at full gain.
  const std::shared_ptr<SoundMixer>& Output() const { return output_; }
  void Output(std::shared_ptr<SoundMixer> mixer) { output_ = std::move(mixer); }

  // (Re)starts the own clip. Nothing happens while the source is not running or has no clip.
  void Play();
  // Plays a clip once over whatever is playing; `volumeScale` multiplies the source's volume.
  void PlayOnce(const std::shared_ptr<const SoundClip>& clip, float volumeScale = 1.0f);
  void Stop();
  // While the own clip or a sound played once is still sounding.
  bool IsPlaying() const;
  // The sounds still sounding at `clock` (the listener's playback clock), replacing `out`'s
  // contents; none while the source is not running.
  void Sounds(std::vector<Sound>& out, double clock) const;

  void OnEnabling() override;
  void OnDisabling() override;
  const OperationTable& Operations() const override;

  static constexpr const char* kPlay = "Play";
  static constexpr const char* kStop = "Stop";

 private:
  double ClockNow() const;
  // Tells the listener, if there is one, that a sound starts.
  void Start(const SoundClip& clip, float volume);
  bool OwnSounding(double now) const;

  struct OnceSound {
    std::shared_ptr<const SoundClip> clip;
    std::uint64_t id;
    double started;
    double ends;
    float scale;
  };

  std::shared_ptr<const SoundClip> clip_;
  std::shared_ptr<SoundMixer> output_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool in_world_ = false;
  bool muted_ = false;
  bool loop_ = false;
  bool play_when_enabled_ = false;
  // Playback-clock times at which the sounds end; the own clip ends never while it loops.
  bool own_playing_ = false;
  std::uint64_t own_id_ = 0;
  double own_started_ = 0.0;
  double own_ends_ = 0.0;
  // Sounds played once that may still sound; ended ones are dropped as new ones start.
  std::vector<OnceSound> once_;
};

}  // namespace police
