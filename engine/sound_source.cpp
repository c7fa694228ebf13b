/*
 * Tracks what one source is playing: its own clip, restarted by each Play, and overlapping sounds
 * from PlayOnce. Each sound gets a start and an end on the clock of ClockNow, and IsPlaying and
 * Sounds compare those times with the present, so nothing has to be updated per frame. Start also
 * hands each new sound to the listener, if there is one.
 */
#include "platform/sound_source.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/widget_checks.h"
#include "platform/sound_listener.h"
#include "platform/world.h"

namespace police {

namespace {
std::uint64_t NextSoundId() {
  // Relaxed order is enough, since ids only need to be unique.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// Copies the settings but not the sounds under way.
SoundSource::SoundSource(const SoundSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      output_(other.output_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      in_world_(other.in_world_),
      muted_(other.muted_),
      loop_(other.loop_),
      play_when_enabled_(other.play_when_enabled_) {}

const OperationTable& SoundSource::Operations() const {
  static const OperationTable table{
      {Bind<&SoundSource::Play>(kPlay), Bind<&SoundSource::Stop>(kStop)}, &Behaviour::Operations()};
  return table;
}

void SoundSource::Clip(std::shared_ptr<const SoundClip> clip) {
  // The end time was worked out from the old clip. Sounds from PlayOnce hold their own clips and
  // play on.
  if (clip != clip_) own_playing_ = false;
  clip_ = std::move(clip);
}

void SoundSource::Volume(float volume) {
  if (!AcceptNumber(volume, GetWorld().GetLog(), Object().Name(), "sound volume")) return;
  volume_ = Clamp01(volume);
}

void SoundSource::Pitch(float pitch) {
  if (!AcceptNumber(pitch, GetWorld().GetLog(), Object().Name(), "sound pitch")) return;
  pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void SoundSource::Loop(bool loop) {
  // Without this, a repeated Loop(false) would push the end to a full clip length from now each
  // time.
  if (loop == loop_) return;
  loop_ = loop;
  if (!own_playing_ || !clip_) return;
  own_ends_ = loop ? std::numeric_limits<double>::infinity() : ClockNow() + clip_->Length();
}

double SoundSource::ClockNow() const {
  // Without a listener nothing is heard, but sounds still take their time.
  const SoundListener* listener = GetWorld().FindSystem<SoundListener>();
  return listener ? listener->PlaybackClock() : GetWorld().Time().RealNow();
}

void SoundSource::Start(const SoundClip& clip, float volume) {
  const float gain = output_ ? output_->Gain() : 1.0f;
  if (SoundListener* listener = GetWorld().FindSystem<SoundListener>())
    listener->Hear(*this, clip, muted_ ? 0.0f : volume * gain);
}

void SoundSource::Play() {
  if (!IsRunning() || !clip_) return;
  own_playing_ = true;
  own_id_ = NextSoundId();
  own_started_ = ClockNow();
  own_ends_ = loop_ ? std::numeric_limits<double>::infinity() : own_started_ + clip_->Length();
  Start(*clip_, volume_);
}

void SoundSource::PlayOnce(const std::shared_ptr<const SoundClip>& clip, float volumeScale) {
  if (!IsRunning() || !clip) return;
  const double now = ClockNow();
  // Finished sounds are dropped here, so repeated calls do not grow the list without end.
  std::erase_if(once_, [now](const OnceSound& s) { return now + kClockTolerance >= s.ends; });
  // NaN would pass through std::max, so it is caught first and plays at full scale. Negative
  // scales become 0; those above 1 are kept.
  const float scale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
  once_.push_back({clip, NextSoundId(), now, now + clip->Length(), scale});
  Start(*clip, volume_ * scale);
}

void SoundSource::Stop() {
  own_playing_ = false;
  once_.clear();
}

// own_playing_ stays true after a clip runs out, so the end time decides.
bool SoundSource::OwnSounding(double now) const { return own_playing_ && now < own_ends_; }

bool SoundSource::IsPlaying() const {
  if (!IsRunning()) return false;
  const double now = ClockNow() + kClockTolerance;
  if (OwnSounding(now)) return true;
  return std::any_of(once_.begin(), once_.end(),
                     [now](const OnceSound& s) { return now < s.ends; });
}

void SoundSource::Sounds(std::vector<Sound>& out, double clock) const {
  out.clear();
  if (!IsRunning() || (!own_playing_ && once_.empty())) return;
  // The caller's clock must be the one ClockNow reads, or the stored times mean nothing.
  const double now = clock + kClockTolerance;
  // The clip pointer is borrowed, so it holds only while this source keeps the clip. volume_ is
  // read afresh, so a change reaches sounds already started.
  if (clip_ && OwnSounding(now)) out.push_back({clip_.get(), own_id_, own_started_, volume_, true});
  for (const OnceSound& s : once_)
    if (now < s.ends) out.push_back({s.clip.get(), s.id, s.started, volume_ * s.scale, false});
}

void SoundSource::OnEnabling() {
  if (play_when_enabled_) Play();
}

void SoundSource::OnDisabling() { Stop(); }

}  // namespace police
