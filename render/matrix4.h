#pragma once
// Column-major 4x4 matrices, as OpenGL takes them, and the few transforms the renderer needs.
#include <array>

#include "platform/math.h"

namespace police::render {

struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

  Matrix4 operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, column);
        r.At(row, column) = s;
      }
    return r;
  }
  Vector3 TransformPoint(Vector3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
  }
  // x, y, z and w of the product with (p, 1).
  std::array<float, 4> Transform4(Vector3 p) const {
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row)
      r[static_cast<std::size_t>(row)] =
          At(row, 0) * p.x + At(row, 1) * p.y + At(row, 2) * p.z + At(row, 3);
    return r;
  }

  // Translation, then rotation, then scale applied to a point: the placement of a scene object.
  static Matrix4 Placement(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4 r;
    const Vector3 axes[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(),
                             rotation * Vector3::Forward()};
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c) {
      r.At(0, c) = axes[c].x * s[c];
      r.At(1, c) = axes[c].y * s[c];
      r.At(2, c) = axes[c].z * s[c];
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
  }
  // A right-handed view: the camera looks along +z of the world's forward when yaw is 0, so
  // the view turns the look direction onto -z, as OpenGL's clip space expects.
  static Matrix4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up()) {
    const Vector3 f = (target - eye).Normalized();
    Vector3 s = Cross(f, up).Normalized();
    if (s.SquaredLength() < 1e-8f) s = Vector3::Right();
    const Vector3 u = Cross(s, f);
    Matrix4 r;
    r.At(0, 0) = s.x;
    r.At(0, 1) = s.y;
    r.At(0, 2) = s.z;
    r.At(1, 0) = u.x;
    r.At(1, 1) = u.y;
    r.At(1, 2) = u.z;
    r.At(2, 0) = -f.x;
    r.At(2, 1) = -f.y;
    r.At(2, 2) = -f.z;
    r.At(0, 3) = -Dot(s, eye);
    r.At(1, 3) = -Dot(u, eye);
    r.At(2, 3) = Dot(f, eye);
    return r;
  }
  static Matrix4 Perspective(float verticalDegrees, float aspect, float nearPlane, float farPlane) {
    const float t = 1.0f / std::tan(verticalDegrees * kDegToRad * 0.5f);
    Matrix4 r;
    r.m.fill(0);
    r.At(0, 0) = t / aspect;
    r.At(1, 1) = t;
    r.At(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.At(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    r.At(3, 2) = -1;
    return r;
  }
};

}  // namespace police::render
