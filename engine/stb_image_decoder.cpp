// Image decoding with stb_image. Debian's libstb holds the implementation; this file only calls
// it. The picture's size is read from its header first, so an oversized image is refused before
// any pixel memory is taken.
#include <stb_image.h>

#include <climits>

#include "platform/image_decoding.h"

namespace police {

namespace {
std::shared_ptr<const Texture> Placeholder() {
  static const auto texture = [] {
    constexpr int kSize = 8;
    std::vector<std::uint8_t> pixels(kSize * kSize * Texture::kChannels);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const std::uint8_t v = ((x / 2 + y / 2) % 2) ? 255 : 128;
        std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kSize + x) * Texture::kChannels)];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    return std::make_shared<const Texture>(kPlaceholderTextureName, kSize, kSize,
                                           std::move(pixels));
  }();
  return texture;
}
}  // namespace

DecodedImage DecodeImage(std::string_view bytes, std::size_t maxPixels) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {Placeholder(), false};
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 ||
      static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > maxPixels)
    return {Placeholder(), false};
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, Texture::kChannels);
  if (!pixels) return {Placeholder(), false};
  const std::size_t count =
      static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * Texture::kChannels;
  std::vector<std::uint8_t> copy(pixels, pixels + count);
  stbi_image_free(pixels);
  return {std::make_shared<const Texture>("", w, h, std::move(copy)), true};
}

}  // namespace police
