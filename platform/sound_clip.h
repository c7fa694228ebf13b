#pragma once
#include <cmath>
#include <string>
#include <utility>

namespace police {

// A recorded sound: a named asset with a length, shared by every source that plays it.
class SoundClip {
 public:
  // A length that is not a positive number is taken as 0 (the clip ends as it starts).
  SoundClip(std::string name, double lengthSeconds)
      : name_(std::move(name)),
        length_(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0.0) {}

  const std::string& Name() const { return name_; }
  double Length() const { return length_; }

 private:
  std::string name_;
  double length_;
};

}  // namespace police
