#pragma once
// The ground seen from straight above: world x to the right, world z up the screen, a fixed
// number of pixels per metre around a centre point.
#include <SDL.h>

#include <algorithm>

#include "platform/math.h"

namespace police {

struct TopDownView {
  Vector3 centre;
  float pixels_per_metre = 4;
  int width = 0;
  int height = 0;

  SDL_FPoint ToScreen(Vector3 world) const {
    return {static_cast<float>(width) * 0.5f + (world.x - centre.x) * pixels_per_metre,
            static_cast<float>(height) * 0.5f - (world.z - centre.z) * pixels_per_metre};
  }
  Vector3 ToWorld(SDL_FPoint screen) const {
    return {centre.x + (screen.x - static_cast<float>(width) * 0.5f) / pixels_per_metre, 0,
            centre.z - (screen.y - static_cast<float>(height) * 0.5f) / pixels_per_metre};
  }
  // Whether a circle of `radius` metres around a point can show on screen.
  bool Shows(Vector3 world, float radius) const {
    const SDL_FPoint p = ToScreen(world);
    const float r = radius * pixels_per_metre;
    return p.x + r >= 0 && p.y + r >= 0 && p.x - r <= static_cast<float>(width) &&
           p.y - r <= static_cast<float>(height);
  }

  // The view that shows the ground rectangle between `low` and `high` whole, `margin` metres
  // around it, in a picture of width x height.
  static TopDownView Fitting(Vector3 low, Vector3 high, float margin, int width, int height) {
    TopDownView view;
    view.centre = Lerp(low, high, 0.5f);
    view.width = width;
    view.height = height;
    const float spanX = std::max(high.x - low.x + 2 * margin, 1.0f);
    const float spanZ = std::max(high.z - low.z + 2 * margin, 1.0f);
    view.pixels_per_metre =
        std::min(static_cast<float>(width) / spanX, static_cast<float>(height) / spanZ);
    return view;
  }
};

}  // namespace police
