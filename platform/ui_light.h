#pragma once
#include "platform/behaviour.h"
#include "platform/ui_colour.h"

namespace police {

// A light of the scene. It shines while it is running (its enabled flag is its on switch).
class Light : public Behaviour {
 public:
  police::Colour Colour() const { return colour_; }
  // A colour with a channel that is not a number is refused with a log line.
  void Colour(police::Colour colour);
  float Intensity() const { return intensity_; }
  // Negative intensities become 0; not-a-number is refused with a log line.
  void Intensity(float intensity);
  bool Shining() const { return IsRunning() && intensity_ > 0.0f; }

 private:
  police::Colour colour_ = police::Colour::White();
  float intensity_ = 1.0f;
};

}  // namespace police
