#pragma once
#include <memory>
#include <utility>

#include "platform/behaviour.h"
#include "platform/texture.h"
#include "platform/ui_colour.h"

namespace police {

// An image that shows a texture made at run time (a downloaded banner), tinted by a colour.
class TextureImage : public Behaviour {
 public:
  const std::shared_ptr<const police::Texture>& Texture() const { return texture_; }
  void Texture(std::shared_ptr<const police::Texture> texture) { texture_ = std::move(texture); }
  police::Colour Colour() const { return colour_; }
  // A colour with a channel that is not a number is refused with a log line.
  void Colour(police::Colour colour);

 private:
  std::shared_ptr<const police::Texture> texture_;
  police::Colour colour_ = police::Colour::White();
};

}  // namespace police
