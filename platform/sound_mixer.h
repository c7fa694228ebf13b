#pragma once
// A mixer: a shared asset that sources play through, with named parameters in decibels that
// game code sets (the music and effect levels). One parameter may be named as the mixer's
// volume: its level scales everything played through the mixer, and at the floor the mixer is
// silent.
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace police {

class SoundMixer {
 public:
  // The range of every parameter. A level of 0 (minus infinity decibels) lands on the floor.
  static constexpr float kFloorDecibels = -80.0f;
  static constexpr float kCeilingDecibels = 20.0f;

  SoundMixer(std::string name, Log& log) : name_(std::move(name)), log_(&log) {}

  const std::string& Name() const { return name_; }

  // Publishes a parameter with its starting level; publishing a name again sets its level.
  void AddParameter(std::string name, float decibels = 0.0f);
  bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
  // Clamped to the floor and ceiling. An unknown name or a level that is not a number is
  // refused with a log line: false, and nothing changes.
  bool SetParameter(std::string_view name, float decibels);
  // False (with a log line) for an unknown name; `decibels` is then left alone.
  bool GetParameter(std::string_view name, float& decibels) const;

  // Names the parameter that sets the mixer's level (it must be published).
  bool VolumeParameter(std::string_view name);
  // The linear factor of the volume parameter: 1 at 0 dB, 0 at the floor; 1 without one.
  float Gain() const;

 private:
  struct Parameter {
    std::string name;
    float decibels;
  };
  const Parameter* Find(std::string_view name) const;
  Parameter* Find(std::string_view name);

  std::string name_;
  Log* log_;
  std::vector<Parameter> parameters_;
  std::string volume_parameter_;
};

}  // namespace police
