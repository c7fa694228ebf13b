/*
 * Mirrors the scene's sounds onto OpenAL sources by mark and sweep. Update clears the seen flag of
 * the voices it holds, walks the sounds the listener reports, creates or adjusts the voice with
 * the same id, then stops the voices no sound claimed. Samples are loaded once per clip name and
 * kept until Close, while sources go back to a free list for the next sound. A null context_ is
 * the shared sign of being off: Open leaves it null on failure, Close resets it, and Update,
 * Render and Close then do nothing.
 */
#include "desktop/sound_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <utility>

#include "desktop/clip_file.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/sound_listener.h"
#include "platform/sound_mixer.h"
#include "platform/ui_camera.h"
#include "platform/world.h"

namespace police {

namespace {

// Sources in the world are heard at full level within this distance of the listener and
// fade with distance beyond it, down to what they have at the far distance.
constexpr float kReferenceDistance = 6.0f;
// With OpenAL's default rolloff of 1 the level is 6 / distance, so 0.5 at 12. From here on it
// stays at 6 / 250 = 0.024 and does not reach zero.
constexpr float kMaxDistance = 250.0f;
// A sound that is found already under way is started at the point it has reached, unless it
// has only just begun: seeking a few milliseconds would cut the attack of a click.
constexpr double kSeekAfter = 0.05;

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

// A failed Open does not throw; the object is simply built without a context. The world and the
// log are held by reference and must outlive it.
SoundOutput::SoundOutput(World& world, Log& warnings, Settings settings)
    : world_(world), warnings_(warnings), settings_(std::move(settings)) {
  Open();
}

SoundOutput::~SoundOutput() { Close(); }

void SoundOutput::Warn(const std::string& text) { warnings_.Error("Sound: " + text); }

// The members device_ and context_ are set only once the context is current, so they are either
// both set or both null.
void SoundOutput::Open() {
  const std::string name = settings_.loopback ? std::string("the loopback device")
                           : settings_.device.empty()
                               ? std::string("the default audio device")
                               : "the audio device \"" + settings_.device + "\"";
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  if (settings_.loopback) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    // Both entry points come from an extension and may be absent. Without the render function a
    // loopback device could not be read, so it is not opened either.
    render_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    device = open && render_ ? open(nullptr) : nullptr;
    // Name and value pairs ended by 0. Stereo and float must agree with the buffer that Render
    // hands over, which has two floats a frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 settings_.loopback_rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    if (device) context = alcCreateContext(device, attributes);
  } else {
    device = alcOpenDevice(settings_.device.empty() ? nullptr : settings_.device.c_str());
    if (device) context = alcCreateContext(device, nullptr);
  }
  // The context belongs to the device, so it is destroyed before the device is closed, here and in
  // Close.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    render_ = nullptr;
    Warn(name + " could not be opened; the game plays on without sound");
    return;
  }
  device_ = device;
  context_ = context;
  can_tell_disconnect_ = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

// May be called again at no cost, as the destructor does after an explicit Close. Sources go
// before buffers, because OpenAL refuses to delete a buffer still attached to a source. A source
// is in voices_ or in free_sources_, not in both, so none is deleted twice.
void SoundOutput::Close() {
  if (!context_) return;
  alcMakeContextCurrent(Context(context_));
  for (const auto& [id, voice] : voices_) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  for (unsigned source : free_sources_) alDeleteSources(1, &source);
  for (const auto& [name, buffer] : buffers_)
    if (buffer.id != 0) alDeleteBuffers(1, &buffer.id);
  voices_.clear();
  free_sources_.clear();
  buffers_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context(context_));
  alcCloseDevice(Device(device_));
  context_ = nullptr;
  device_ = nullptr;
  render_ = nullptr;
}

// Without the extension a loss cannot be seen, so the device counts as connected. The preset
// ALC_TRUE gives the same answer if the query writes nothing.
bool SoundOutput::StillConnected() {
  if (!can_tell_disconnect_) return true;
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(Device(device_), ALC_CONNECTED, 1, &connected);
  return connected == ALC_TRUE;
}

const SoundOutput::Buffer& SoundOutput::BufferFor(const SoundClip& clip) {
  // The entry is added before loading is tried, so a failure stays cached with id 0: the clip
  // gives no second warning and the disk is not searched again. References into an unordered_map
  // survive later insertions, so the result stays valid until Close.
  auto [it, added] = buffers_.try_emplace(clip.Name());
  Buffer& buffer = it->second;
  if (!added) return buffer;
  if (settings_.clip_directory.empty()) {
    if (!no_folder_warned_) Warn("no folder of clips was found; the game plays on without them");
    no_folder_warned_ = true;
    return buffer;
  }
  std::string path;
  for (const char* extension : {".ogg", ".wav"}) {
    const std::string candidate = settings_.clip_directory + "/" + clip.Name() + extension;
    if (files::Exists(candidate)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    Warn("clip \"" + clip.Name() + "\" is missing (no " + clip.Name() + ".ogg or " + clip.Name() +
         ".wav in " + settings_.clip_directory + "); it stays silent");
    return buffer;
  }
  ClipSamples samples;
  std::string error;
  if (!ReadClipFile(path, samples, error)) {
    Warn("clip \"" + clip.Name() + "\" could not be read from " + path + " (" + error +
         "); it stays silent");
    return buffer;
  }
  // Clears any older error, so that the check below speaks only for this buffer.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, AL_FORMAT_MONO16, samples.samples.data(),
               static_cast<ALsizei>(samples.samples.size() * sizeof(std::int16_t)), samples.rate);
  if (alGetError() != AL_NO_ERROR) {
    if (id != 0) alDeleteBuffers(1, &id);
    Warn("clip \"" + clip.Name() + "\" from " + path +
         " was refused by the device; it stays silent");
    return buffer;
  }
  buffer.id = id;
  // The samples are mono, so their count over the rate is the length: 22050 samples at 44100 last
  // 0.5 s.
  buffer.seconds = double(samples.samples.size()) / samples.rate;
  return buffer;
}

// Returns 0 when no source can be had. A recycled source keeps the fixed settings made below, and
// its old gain, pitch, looping and position are overwritten because a new Voice remembers none of
// them as sent.
unsigned SoundOutput::TakeSource() {
  if (!free_sources_.empty()) {
    const unsigned source = free_sources_.back();
    free_sources_.pop_back();
    return source;
  }
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  // Out of voices: this sound is left out; it is tried again on the next update.
  if (alGetError() != AL_NO_ERROR) return 0;
  // Positions are offsets from the listener, so the OpenAL listener itself is never moved. An
  // offset of zero lies within the reference distance and is heard at full level.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
  return source;
}

void SoundOutput::StartVoice(Voice& voice, const SoundSource::Sound& sound, bool loops,
                             double clock) {
  // Set even when the sound turns out to be over, so it is not tried again while its source still
  // lists it.
  voice.started = true;
  const double elapsed = clock - sound.started;
  if (elapsed > kSeekAfter) {
    if (!loops && elapsed >= voice.seconds) return;  // over before it was heard
    // For a clip of 2 s found 5.5 s after its start, a loop enters at 1.5 s, while a single play
    // has already returned above. At 0.03 s either one starts from the beginning.
    const double offset = loops ? std::fmod(elapsed, voice.seconds) : elapsed;
    alSourcef(voice.source, AL_SEC_OFFSET, static_cast<float>(offset));
  }
  alSourcePlay(voice.source);
}

// The starting values in Voice (-1 and NAN) differ from what is normally sent, so the first call
// for a voice sends all four properties.
void SoundOutput::Tell(Voice& voice, float gain, float pitch, bool loops, Vector3 at) {
  if (gain != voice.gain) alSourcef(voice.source, AL_GAIN, voice.gain = gain);
  if (pitch != voice.pitch) alSourcef(voice.source, AL_PITCH, voice.pitch = pitch);
  if (int(loops) != voice.looping) alSourcei(voice.source, AL_LOOPING, voice.looping = loops);
  if (!(at.x == voice.at.x && at.y == voice.at.y && at.z == voice.at.z)) {
    voice.at = at;
    alSource3f(voice.source, AL_POSITION, at.x, at.y, at.z);
  }
}

void SoundOutput::FollowPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& [id, voice] : voices_) {
    // A voice created during the pause has not been played yet; Update starts it after the pause,
    // at the point the clock has then reached. The state checks below keep a finished sound from
    // being played again on resume.
    if (!voice.started) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(voice.source);
    if (!paused && state == AL_PAUSED) alSourcePlay(voice.source);
  }
}

// Where the player hears from: the main camera, else the first running camera. Looking for it
// walks every camera, so the one found is kept while it runs and looked for again only now
// and then; a camera taking over is followed within kEarsCheck updates.
const SceneObject* SoundOutput::Ears() {
  const Camera* kept = ears_.Get();
  // The count moves only for a kept camera that is not the main one: seven calls reuse it and the
  // eighth searches. With no camera kept, each call searches.
  if (kept && kept->IsRunning() && (kept->Main() || ++ears_age_ < kEarsCheck))
    return &kept->Object();
  ears_age_ = 0;
  const Camera* first = nullptr;
  for (const Camera* camera : world_.FindAll<Camera>()) {
    if (!camera->IsRunning()) continue;
    if (camera->Main()) {
      first = camera;
      break;
    }
    if (first == nullptr) first = camera;
  }
  ears_ = first;
  return first ? &first->Object() : nullptr;
}

void SoundOutput::Update() {
  if (!context_) return;
  // OpenAL calls act on whichever context is current, so ours is put back if another was made
  // current since.
  if (alcGetCurrentContext() != Context(context_)) alcMakeContextCurrent(Context(context_));
  if (!StillConnected()) {
    Warn("the audio device was lost; the game plays on without sound");
    Close();
    return;
  }
  // Without a listener the list is empty, so the sweep at the end stops whatever was still
  // playing.
  const SoundListener* listener = world_.FindSystem<SoundListener>();
  static const std::vector<Handle<const SoundSource>> kNone;
  const auto& sounding = listener ? listener->Sounding() : kNone;
  const double clock = listener ? listener->PlaybackClock() : world_.Time().RealNow();
  const float master = listener ? listener->MasterVolume() : 1.0f;
  if (master != master_) alListenerf(AL_GAIN, master_ = master);
  FollowPause(listener && listener->Paused());
  // Voices left over with nothing sounding must still reach the sweep, so both have to be empty.
  if (sounding.empty() && voices_.empty()) return;

  // Sources are placed relative to the listener, in its own axes; OpenAL's forward is -z.
  const SceneObject* ears = Ears();
  const Vector3 here = ears ? ears->Position() : Vector3{};
  const Vector3 right = ears ? ears->Right() : Vector3::Right();
  const Vector3 up = ears ? ears->Up() : Vector3::Up();
  const Vector3 forward = ears ? ears->Forward() : Vector3::Forward();

  for (auto& [id, voice] : voices_) voice.seen = false;
  for (const Handle<const SoundSource>& handle : sounding) {
    const SoundSource* source = handle.Get();
    if (source == nullptr) continue;
    source->Sounds(sounds_, clock);
    if (sounds_.empty()) continue;
    const float mixer = source->Output() ? source->Output()->Gain() : 1.0f;
    Vector3 at{};
    if (source->InWorld()) {
      const Vector3 d = source->Object().Position() - here;
      // An object 10 ahead and 3 to the right gives (3, 0, -10).
      at = {Dot(d, right), Dot(d, up), -Dot(d, forward)};
    }
    for (const SoundSource::Sound& sound : sounds_) {
      auto it = voices_.find(sound.id);
      if (it == voices_.end()) {
        const Buffer& buffer = BufferFor(*sound.clip);
        // Neither failure leaves a voice behind. A clip that failed to load stays silent from the
        // cache, while a lack of sources is tried again on the next update.
        if (buffer.id == 0) continue;
        const unsigned al = TakeSource();
        if (al == 0) continue;
        alSourcei(al, AL_BUFFER, static_cast<ALint>(buffer.id));
        it = voices_.emplace(sound.id, Voice{al, buffer.seconds}).first;
      }
      Voice& voice = it->second;
      voice.seen = true;
      const bool loops = sound.own && source->Loop();
      // Muting sends a gain of 0 and leaves the voice running, so it keeps its place. This comes
      // before StartVoice so that the first samples already have the right level and position.
      Tell(voice, source->Muted() ? 0.0f : sound.volume * mixer, source->Pitch(), loops, at);
      if (!voice.started && !paused_) StartVoice(voice, sound, loops, clock);
    }
  }
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    // OpenAL accepts a change of buffer only on a source that is not playing or paused, so the
    // stop comes first.
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    free_sources_.push_back(it->second.source);
    it = voices_.erase(it);
  }
}

// The result has 2 * frames floats whatever happens, 1024 for 512 frames, and stays zero if there
// is no loopback device to render from.
std::vector<float> SoundOutput::Render(std::size_t frames) {
  std::vector<float> out(frames * 2, 0.0f);
  if (!context_ || !render_ || frames == 0) return out;
  if (alcGetCurrentContext() != Context(context_)) alcMakeContextCurrent(Context(context_));
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(Device(device_), out.data(),
                                                    static_cast<ALCsizei>(frames));
  return out;
}

}  // namespace police
