#pragma once
// Draws a laid-out screen: strips, cards and banners, then their labels, gauges, sliders,
// buttons (with the digit key that presses them) and the guidance arrow.
#include <SDL.h>

#include "desktop/font.h"
#include "desktop/screen_layout.h"

namespace police {

class ScreenPainter {
 public:
  static void Paint(SDL_Renderer* renderer, Font& font, const ScreenLayout& layout);
};

}  // namespace police
