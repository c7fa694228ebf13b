#pragma once
// The game's sounds on an audio device, through OpenAL Soft.
//
// After every frame, Update reads what the engine's audio holds (each running source's sounds,
// their volumes, mixers, pitch and loop flags, the listener's pause and master volume) and the
// main camera's place, and makes the device's voices match; it never changes the scene, so a
// play goes the same with or without it. A sound keeps its engine id: a voice starts when its
// sound first appears (from the point the sound has reached) and stops when the source no
// longer lists it. Sources in the world are heard from their object's position, relative to
// the camera; the others from nowhere.
//
// Nothing here stops a play: no device, a device that goes away, or a clip that is missing or
// unreadable gives one warning line naming it, and the rest goes on without that sound.
//
// Only calls that a browser's OpenAL also offers are used, apart from the loopback device,
// which renders into memory for tests and measurements.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/sound_source.h"

namespace police {

class Camera;
class Log;
class SceneObject;
class World;

class SoundOutput {
 public:
  struct Settings {
    // Where the clips are, as <name>.ogg or <name>.wav (the first found); empty: none.
    std::string clip_directory;
    // A device by name; empty opens the system's default. Ignored for a loopback device.
    std::string device;
    // Renders into memory through Render instead of playing: stereo, 32-bit float.
    bool loopback = false;
    int loopback_rate = 44100;
  };

  SoundOutput(World& world, Log& warnings, Settings settings);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // A device is open and plays.
  bool Audible() const { return context_ != nullptr; }
  // Matches the voices to the scene; call after each frame.
  void Update();
  // Stops every sound and lets the device go; silent from then on.
  void Close();
  // Loopback only: the next `frames` stereo frames (left, right interleaved) of what plays.
  // Silence when nothing is open.
  std::vector<float> Render(std::size_t frames);

 private:
  struct Buffer {
    unsigned id = 0;  // 0: the clip could not be had
    double seconds = 0;
  };
  struct Voice {
    unsigned source = 0;
    double seconds = 0;  // the clip's length in the file
    bool started = false;
    bool seen = false;
    // What the device was last told, so an update sends only what changed.
    float gain = -1, pitch = -1;
    int looping = -1;
    Vector3 at{NAN, NAN, NAN};
  };

  void Open();
  void Warn(const std::string& text);
  bool StillConnected();
  const Buffer& BufferFor(const SoundClip& clip);
  unsigned TakeSource();
  void StartVoice(Voice& voice, const SoundSource::Sound& sound, bool loops, double clock);
  void FollowPause(bool paused);
  void Tell(Voice& voice, float gain, float pitch, bool loops, Vector3 at);
  const SceneObject* Ears();
  static constexpr int kEarsCheck = 8;

  World& world_;
  Log& warnings_;
  Settings settings_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  void* render_ = nullptr;   // alcRenderSamplesSOFT, for a loopback device
  bool can_tell_disconnect_ = false;
  bool paused_ = false;
  float master_ = -1;  // the listener gain the device was last told
  Handle<const Camera> ears_;
  int ears_age_ = 0;
  bool no_folder_warned_ = false;
  std::unordered_map<std::string, Buffer> buffers_;
  std::unordered_map<std::uint64_t, Voice> voices_;
  std::vector<unsigned> free_sources_;
  std::vector<SoundSource::Sound> sounds_;  // reused every update
};

}  // namespace police
