#pragma once
// A colour as red, green, blue and alpha floats. Channels are not limited to 0..1: a light's
// colour can be scaled by any factor (a flicker waveform swings below zero).
#include <cmath>

namespace police {

struct Colour {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Colour White() { return {1, 1, 1, 1}; }
  static constexpr Colour Black() { return {0, 0, 0, 1}; }
  // White with alpha 0: fully transparent, untinted once the alpha is raised.
  static constexpr Colour Clear() { return {1, 1, 1, 0}; }

  constexpr Colour operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Colour&) const = default;
  bool IsFinite() const {
    return std::isfinite(r) && std::isfinite(g) && std::isfinite(b) && std::isfinite(a);
  }
};

inline constexpr Colour operator*(float s, Colour c) { return c * s; }

}  // namespace police
