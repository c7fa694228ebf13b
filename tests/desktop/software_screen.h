#pragma once
// A screen in memory for the window's tests: a surface with SDL's software renderer on it, and
// the text face the window uses. No display is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/font.h"

namespace police::testing {

struct SoftwareScreen {
  SoftwareScreen(int w, int h)
      : width(w),
        height(h),
        surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {
    std::string error;
    font = Font::Open(Font::kDefaultPath, 16, error);
    EXPECT_TRUE(font) << error;
  }
  ~SoftwareScreen() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  SDL_Color Pixel(float x, float y) const {
    SDL_RenderFlush(renderer);
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0, 0};
    const auto* row = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[px];
    SDL_Color c;
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

  int width, height;
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<Font> font;
};

// Colours compare by their red, green and blue.
inline ::testing::AssertionResult SameColour(SDL_Color expected, SDL_Color actual) {
  if (expected.r == actual.r && expected.g == actual.g && expected.b == actual.b)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b)
         << ") but the pixel is (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
         << ")";
}

}  // namespace police::testing
