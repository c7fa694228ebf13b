#pragma once
// Decoding downloaded images (PNG, JPEG and the other common formats) into textures.
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/texture.h"

namespace police {

struct DecodedImage {
  std::shared_ptr<const Texture> texture;  // never null: the placeholder when !ok
  bool ok = false;
};

// Bytes that are no image, or whose picture has more than `maxPixels` pixels, give the
// placeholder texture (kPlaceholderTextureName, 8 x 8, grey and white squares) and ok false.
DecodedImage DecodeImage(std::string_view bytes, std::size_t maxPixels);

inline constexpr const char* kPlaceholderTextureName = "Placeholder";

}  // namespace police
