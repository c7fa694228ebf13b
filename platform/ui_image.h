#pragma once
#include <string>
#include <utility>

#include "platform/behaviour.h"
#include "platform/ui_colour.h"

namespace police {

// An image that shows a picture from the game's artwork, by name, tinted by a colour.
class Image : public Behaviour {
 public:
  const std::string& Picture() const { return picture_; }
  void Picture(std::string name) { picture_ = std::move(name); }
  police::Colour Colour() const { return colour_; }
  // A colour with a channel that is not a number is refused with a log line.
  void Colour(police::Colour colour);

 private:
  std::string picture_;
  police::Colour colour_ = police::Colour::White();
};

}  // namespace police
