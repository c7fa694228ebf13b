#pragma once
// The headless audio output. It is the game's one listener, keeps the playback clock sources
// time their sounds by, and records every sound that would be heard, so tests and the program
// can show what the player heard and when. A sound is recorded once, when it starts: a loop
// is one sound, and a source unmuted in the middle of its clip adds nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound_listener.h"
#include "platform/world.h"

namespace police {

struct HeardSound {
  std::string clip;
  std::string source;  // the name of the source's scene object
  double real_time = 0;
  double game_time = 0;
  float volume = 0;  // with the source's level, its mixer's gain and the master volume applied
};

class AudioSystem final : public EngineSystem, public SoundListener {
 public:
  // Add it with world.AddSystem; it takes itself out of the world when destroyed, so it must
  // be destroyed before the world.
  explicit AudioSystem(World& world) : world_(world) {}
  ~AudioSystem() override { world_.RemoveSystem(*this); }
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool Paused() const override { return paused_; }
  void Paused(bool paused) override { paused_ = paused; }
  float MasterVolume() const override { return master_volume_; }
  void MasterVolume(float volume) override;
  double PlaybackClock() const override { return playback_clock_; }
  bool Hear(const SoundSource& source, const SoundClip& clip, float volume) override;
  const std::vector<Handle<const SoundSource>>& Sounding() const override { return sounding_; }

  const std::vector<HeardSound>& Heard() const { return heard_; }
  std::size_t HeardCount() const { return heard_.size(); }
  std::size_t CountOf(std::string_view clip) const;
  void ClearHeard() { heard_.clear(); }
  // Called with every sound as it is heard (the program prints them).
  void OnHeard(std::function<void(const HeardSound&)> observer) { observer_ = std::move(observer); }

  // The time between the last frame and this one passed as the listener was during it.
  void DeliverInput() override;

 private:
  World& world_;
  std::vector<HeardSound> heard_;
  std::vector<Handle<const SoundSource>> sounding_;
  std::function<void(const HeardSound&)> observer_;
  double playback_clock_ = 0.0;
  float master_volume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace police
