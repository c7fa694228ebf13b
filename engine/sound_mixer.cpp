/*
 * Keeps named decibel parameters and turns a chosen one into a linear gain. AddParameter and
 * SetParameter clamp what they store; setting or reading an unknown name logs an error and returns
 * false. VolumeParameter must name an existing parameter before Gain follows it; until then the
 * gain is 1.
 */
#include "platform/sound_mixer.h"

#include <cmath>

namespace police {

namespace {
// NaN fails both comparisons and would come out unchanged, so callers test for it first.
float ClampDecibels(float db) {
  return db < SoundMixer::kFloorDecibels
             ? SoundMixer::kFloorDecibels
             : (db > SoundMixer::kCeilingDecibels ? SoundMixer::kCeilingDecibels : db);
}
}  // namespace

const SoundMixer::Parameter* SoundMixer::Find(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

SoundMixer::Parameter* SoundMixer::Find(std::string_view name) {
  return const_cast<Parameter*>(static_cast<const SoundMixer*>(this)->Find(name));
}

void SoundMixer::AddParameter(std::string name, float decibels) {
  const float db = std::isnan(decibels) ? 0.0f : ClampDecibels(decibels);
  if (Parameter* p = Find(name)) {
    // Adding a name again overwrites its value, which keeps names unique.
    p->decibels = db;
    return;
  }
  parameters_.push_back({std::move(name), db});
}

bool SoundMixer::SetParameter(std::string_view name, float decibels) {
  Parameter* p = Find(name);
  if (p == nullptr) {
    log_->Error("Mixer \"" + name_ + "\" has no parameter \"" + std::string(name) + "\"");
    return false;
  }
  if (std::isnan(decibels)) {
    log_->Error("Mixer \"" + name_ + "\": " + std::string(name) +
                " is not a number; kept as it was");
    return false;
  }
  p->decibels = ClampDecibels(decibels);
  return true;
}

bool SoundMixer::GetParameter(std::string_view name, float& decibels) const {
  const Parameter* p = Find(name);
  if (p == nullptr) {
    log_->Error("Mixer \"" + name_ + "\" has no parameter \"" + std::string(name) + "\"");
    return false;
  }
  decibels = p->decibels;
  return true;
}

bool SoundMixer::VolumeParameter(std::string_view name) {
  if (Find(name) == nullptr) {
    log_->Error("Mixer \"" + name_ + "\" has no parameter \"" + std::string(name) + "\"");
    return false;
  }
  // Kept by name and looked up at each Gain call, so later changes to the parameter take effect.
  volume_parameter_ = std::string(name);
  return true;
}

float SoundMixer::Gain() const {
  if (volume_parameter_.empty()) return 1.0f;
  const Parameter* p = Find(volume_parameter_);
  // The floor means silence; the formula below would still give a small positive gain.
  if (p == nullptr || p->decibels <= kFloorDecibels) return 0.0f;
  // For example, 0 dB gives 1 and -20 dB gives 0.1.
  return std::pow(10.0f, p->decibels / 20.0f);
}

}  // namespace police
