// Decoding banners: real pictures of every layout decode, and pictures that claim or inflate to
// more than they may are refused before their pixel memory is taken.
#include "platform/image_decoding.h"

#include <gtest/gtest.h>

#include "tests/support/png_chunks.h"

namespace police::testing {
namespace {

// Smaller than one 8 x 8 Adam7 block, so some interlace passes hold a single pixel and the one
// starting at row 4 holds none.
constexpr int kWidth = 5, kHeight = 3;

// The cast wraps at 256: x 4, y 2, c 2 gives 160 + 140 + 2 = 302, stored as 46.
std::uint8_t Channel(int x, int y, int c) { return static_cast<std::uint8_t>(40 * x + 70 * y + c); }

// Filtered scanlines (filter 0) of the RGB test picture, in Adam7 pass order when interlaced.
std::string Scanlines(bool interlaced) {
  // First pixel of the pass, then the steps to its next column and row.
  struct Pass {
    int x, y, dx, dy;
  };
  const std::vector<Pass> passes =
      interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                 : std::vector<Pass>{{0, 0, 1, 1}};
  std::string raw;
  for (const Pass& p : passes) {
    // A pass without columns adds no rows, not even their filter bytes. At width 5 the furthest
    // start, 4, still fits; a narrower picture would need this check.
    if (p.x >= kWidth) continue;
    for (int y = p.y; y < kHeight; y += p.dy) {
      raw += '\0';
      for (int x = p.x; x < kWidth; x += p.dx)
        for (int c = 0; c < 3; ++c) raw += static_cast<char>(Channel(x, y, c));
    }
  }
  return raw;
}

// The padding goes behind the scanlines before compression, so the header still claims 5 x 3 while
// the data inflates past the 3 x (1 + 15) = 48 bytes of a plain picture.
std::string TestPng(bool interlaced, std::size_t zeroPadding = 0) {
  return PngFile(PngHeader(kWidth, kHeight, 8, 2, interlaced),
                 PngCompress(Scanlines(interlaced) + std::string(zeroPadding, '\0')));
}

TEST(ImageDecoding, PicturesOfEveryLayoutDecodePixelForPixel) {
  const struct {
    const char* name;
    std::string png;
  } cases[] = {{"plain", TestPng(false)},
               {"interlaced", TestPng(true)},
               {"padded with zeros by its encoder", TestPng(false, 64)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage image = DecodeImage(c.png, 100);
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.texture->Width(), kWidth);
    ASSERT_EQ(image.texture->Height(), kHeight);
    // Decoded pixels take four bytes each though the source has three channels; the fourth is not
    // checked.
    const auto& pixels = image.texture->Pixels();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_EQ(pixels[static_cast<std::size_t>((y * kWidth + x) * 4 + ch)], Channel(x, y, ch))
              << x << "," << y;
  }
}

TEST(ImageDecoding, PicturesClaimingOrInflatingPastTheirSizeGiveThePlaceholder) {
  // The first limit is 14, one below the picture's 15 pixels. The padded cases stay within their
  // limit of 100 pixels, so it is the extra 1 MiB of inflated zeros that gets them refused, where
  // 64 bytes were accepted above.
  const struct {
    const char* name;
    std::string bytes;
    std::size_t max_pixels;
  } cases[] = {
      {"more pixels than allowed", TestPng(false), kWidth * kHeight - 1},
      {"data inflating far past the header", TestPng(false, 1 << 20), 100},
      {"interlaced, inflating far past the header", TestPng(true, 1 << 20), 100},
      {"no image", "<html></html>", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage image = DecodeImage(c.bytes, c.max_pixels);
    EXPECT_FALSE(image.ok);
    // A refused picture still comes with a texture, so ok is what tells success from failure.
    EXPECT_EQ(image.texture->Name(), kPlaceholderTextureName);
  }
}

}  // namespace
}  // namespace police::testing
