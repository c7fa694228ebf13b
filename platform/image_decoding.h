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

// Where the bytes come from. A download's compressed data are inflated once under a bound before
// decoding; the game's own cache holds only images that passed that check when they arrived, so
// reading one back skips it.
enum class ImageSource { Download, OwnCache };

// Bytes that are no image, or whose picture has more than `maxPixels` pixels, give the
// placeholder texture (kPlaceholderTextureName, 8 x 8, grey and white squares) and ok false.
DecodedImage DecodeImage(std::string_view bytes, std::size_t maxPixels,
                         ImageSource source = ImageSource::Download);

inline constexpr const char* kPlaceholderTextureName = "Placeholder";

}  // namespace police
