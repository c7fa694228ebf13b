/*
 * Starts clips through the listener and works out from end times whether they still play. The
 * source's own clip and its one-shots are tracked apart: Play sets one end time, PlayOnce extends
 * another, and IsPlaying compares both with the same clock. Stop and disabling clear both.
 */
#include "platform/sound_source.h"

#include <algorithm>
#include <limits>

#include "engine/widget_checks.h"
#include "platform/sound_listener.h"
#include "platform/world.h"

namespace police {

// Whether the other source is playing is not copied.
SoundSource::SoundSource(const SoundSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      output_(other.output_),
      volume_(other.volume_),
      muted_(other.muted_),
      loop_(other.loop_),
      play_when_enabled_(other.play_when_enabled_) {}

const OperationTable& SoundSource::Operations() const {
  static const OperationTable table{
      {Bind<&SoundSource::Play>(kPlay), Bind<&SoundSource::Stop>(kStop)}, &Behaviour::Operations()};
  return table;
}

void SoundSource::Clip(std::shared_ptr<const SoundClip> clip) {
  // Setting the same clip again leaves it playing; one-shots run on either way.
  if (clip != clip_) own_playing_ = false;
  clip_ = std::move(clip);
}

void SoundSource::Volume(float volume) {
  if (!AcceptNumber(volume, GetWorld().GetLog(), Object().Name(), "sound volume")) return;
  volume_ = Clamp01(volume);
}

void SoundSource::Loop(bool loop) {
  if (loop == loop_) return;
  loop_ = loop;
  if (!own_playing_ || !clip_) return;
  // Ending a loop allows one full length from now: a 3 s clip unlooped at 10 ends at 13.
  own_ends_ = loop ? std::numeric_limits<double>::infinity() : ClockNow() + clip_->Length();
}

double SoundSource::ClockNow() const {
  // Without a listener nothing is heard, but sounds still take their time.
  const SoundListener* listener = GetWorld().FindSystem<SoundListener>();
  return listener ? listener->PlaybackClock() : GetWorld().Time().RealNow();
}

void SoundSource::Start(const SoundClip& clip, float volume) {
  // Callers set the end time before this, so a muted source still counts as playing.
  if (muted_) return;
  const float gain = output_ ? output_->Gain() : 1.0f;
  if (SoundListener* listener = GetWorld().FindSystem<SoundListener>())
    listener->Hear(*this, clip, volume * gain);
}

void SoundSource::Play() {
  if (!IsRunning() || !clip_) return;
  own_playing_ = true;
  own_ends_ = loop_ ? std::numeric_limits<double>::infinity() : ClockNow() + clip_->Length();
  Start(*clip_, volume_);
}

void SoundSource::PlayOnce(const std::shared_ptr<const SoundClip>& clip, float volumeScale) {
  if (!IsRunning() || !clip) return;
  // One-shots overlap, so the latest end wins: with one ending at 5, a 1 s clip started at 2
  // leaves it at 5.
  once_ends_ = std::max(once_ends_, ClockNow() + clip->Length());
  // NaN counts as full scale and negatives as silence; there is no upper limit.
  const float scale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
  Start(*clip, volume_ * scale);
}

void SoundSource::Stop() {
  own_playing_ = false;
  once_ends_ = -1.0;
}

bool SoundSource::IsPlaying() const {
  if (!IsRunning()) return false;
  // The tolerance goes on the current time, so a sound counts as finished just before its end.
  const double now = ClockNow() + kClockTolerance;
  return (own_playing_ && now < own_ends_) || now < once_ends_;
}

void SoundSource::OnEnabling() {
  if (play_when_enabled_) Play();
}

void SoundSource::OnDisabling() { Stop(); }

}  // namespace police
