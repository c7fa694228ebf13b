// Image decoding with stb_image. Debian's libstb holds the implementation; this file only calls
// it. The picture's size is read from its header first, so an oversized image is refused before
// any pixel memory is taken, and a PNG's compressed data is inflated once with a bound first:
// stb grows its buffer for whatever the data inflate to, and deflate packs over a thousand to
// one, so a small file could otherwise take gigabytes and seconds of the frame.
#include <stb_image.h>
#include <zlib.h>

#include <array>
#include <climits>
#include <cstdint>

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

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

// The bytes of filtered scanlines a PNG header asks for (all seven passes when interlaced);
// UINT64_MAX for a colour type stb will refuse anyway.
std::uint64_t PngRawBytes(std::string_view header) {
  const std::uint64_t w = BigEndian32(header, 0), h = BigEndian32(header, 4);
  const auto depth = static_cast<unsigned char>(header[8]);
  const auto colour = static_cast<unsigned char>(header[9]);
  const bool interlaced = header[12] != 0;
  constexpr std::array<int, 7> kChannels = {1, 0, 3, 1, 2, 0, 4};
  if (colour >= kChannels.size() || kChannels[colour] == 0) return UINT64_MAX;
  const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(kChannels[colour]) * depth;
  const auto rows = [&](std::uint64_t width, std::uint64_t height) {
    return width == 0 || height == 0 ? 0 : height * ((width * bitsPerPixel + 7) / 8 + 1);
  };
  if (!interlaced) return rows(w, h);
  struct Pass {
    std::uint64_t x, y, dx, dy;
  };
  constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t total = 0;
  for (const Pass& p : kAdam7)
    total +=
        rows(w > p.x ? (w - p.x + p.dx - 1) / p.dx : 0, h > p.y ? (h - p.y + p.dy - 1) / p.dy : 0);
  return total;
}

// False for a PNG whose image data inflate to far more than its header asks for. Damage of
// any other kind is left to stb to refuse.
bool PngInflatesWithinHeader(std::string_view png) {
  if (!png.starts_with("\x89PNG\r\n\x1a\n")) return true;
  std::uint64_t limit = 0, inflated = 0;
  bool raw = false;  // the iOS variant: deflate without the zlib wrapper
  bool started = false, ended = false, within = true;
  z_stream z{};
  std::array<unsigned char, 64 * 1024> out;
  for (std::size_t at = 8; within && !ended && png.size() - at >= 12;) {
    const std::uint32_t length = BigEndian32(png, at);
    if (length > png.size() - at - 12) break;
    const std::string_view type = png.substr(at + 4, 4);
    const std::string_view data = png.substr(at + 8, length);
    at += 12 + std::size_t{length};
    if (type == "CgBI") raw = true;
    if (type == "IHDR" && length >= 13) {
      // Twice the need and a little more: some encoders pad the data with zeros.
      const std::uint64_t need = PngRawBytes(data);
      limit = need >= UINT64_MAX / 4 ? UINT64_MAX : 2 * need + 65536;
    }
    if (type == "IEND") break;
    if (type != "IDAT") continue;
    if (!started && inflateInit2(&z, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) return true;
    started = true;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    while (within && !ended && z.avail_in > 0) {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      const int result = inflate(&z, Z_NO_FLUSH);
      inflated += out.size() - z.avail_out;
      within = inflated <= limit;
      ended = result != Z_OK;  // the end of the data, or damage for stb to judge
    }
  }
  if (started) inflateEnd(&z);
  return within;
}
}  // namespace

DecodedImage DecodeImage(std::string_view bytes, std::size_t maxPixels) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {Placeholder(), false};
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 ||
      static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > maxPixels ||
      !PngInflatesWithinHeader(bytes))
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
