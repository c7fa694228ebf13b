#pragma once
// The six planes of a camera's view, for telling what it can see.
#include <array>

#include "render/matrix4.h"

namespace police::render {

class Frustum {
 public:
  Frustum() = default;
  // From a projection times view matrix.
  explicit Frustum(const Matrix4& m) {
    for (int i = 0; i < 3; ++i)
      for (int sign = -1; sign <= 1; sign += 2) {
        auto& plane = planes_[static_cast<std::size_t>(i * 2 + (sign + 1) / 2)];
        for (int c = 0; c < 4; ++c)
          plane[static_cast<std::size_t>(c)] = m.At(3, c) + static_cast<float>(sign) * m.At(i, c);
      }
  }
  // Whether any of the box between low and high may be seen.
  bool SeesBox(Vector3 low, Vector3 high) const {
    for (const auto& p : planes_) {
      const Vector3 far{p[0] >= 0 ? high.x : low.x, p[1] >= 0 ? high.y : low.y,
                        p[2] >= 0 ? high.z : low.z};
      if (p[0] * far.x + p[1] * far.y + p[2] * far.z + p[3] < 0) return false;
    }
    return true;
  }
  bool SeesSphere(Vector3 c, float radius) const {
    for (const auto& p : planes_) {
      const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius * length) return false;
    }
    return true;
  }

 private:
  std::array<std::array<float, 4>, 6> planes_{};
};

}  // namespace police::render
