/*
 * Builds rotations from an axis, Euler angles or a viewing direction, applies them to vectors and
 * reads angles back. Angles are in degrees at the interface and radians inside. The vector product
 * and the angle formulas hold for unit quaternions only, so results are normalised where rounding
 * or input could break that.
 */
#include "platform/math.h"

#include <algorithm>

namespace police {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about up gives y = w = sin 45 = 0.707.
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return Quaternion{n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Applied to a vector, the rightmost factor acts first: roll, then pitch, then yaw. EulerAngles
// relies on this order.
Quaternion Quaternion::FromEuler(Vector3 d) {
  return AngleAxis(d.y, Vector3::Up()) * AngleAxis(d.x, Vector3::Right()) *
         AngleAxis(d.z, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f.SquaredLength() < 1e-12f) return Identity();
  Vector3 r = Cross(up, f).Normalized();
  // An `up` parallel to `forward` leaves no sideways direction, as when looking straight up, so
  // another reference axis is tried.
  if (r.SquaredLength() < 1e-12f) r = Cross(Vector3::Forward(), f).Normalized();
  if (r.SquaredLength() < 1e-12f) r = Vector3::Right();
  const Vector3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component known to be large, which keeps the divisor away
  // from 0. For the identity the trace is 3, s is 4 and w comes out as 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

// Expands q * v * conjugate(q) into two cross products; a quaternion that is not of unit length
// would distort the result.
Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 u{x, y, z};
  const Vector3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
  const float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which has to read as 0.
  return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  // Inverse of FromEuler (yaw about y, then pitch about x, then roll about z).
  const Quaternion q = Normalized();
  const float sinPitch = std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
  float pitch, yaw, roll;
  // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis, so the
  // whole turn is given to yaw.
  if (std::abs(sinPitch) > 0.9999f) {
    pitch = std::copysign(90.0f, sinPitch);
    yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
          kRadToDeg;
    roll = 0;
  } else {
    pitch = std::asin(sinPitch) * kRadToDeg;
    yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
          kRadToDeg;
    roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
           kRadToDeg;
  }
  return {Wrap360(pitch), Wrap360(yaw), Wrap360(roll)};
}

float AngleBetween(Quaternion a, Quaternion b) {
  const Quaternion an = a.Normalized(), bn = b.Normalized();
  // q and -q are the same rotation, so the sign is dropped and the result stays within 0 to 180
  // degrees.
  const float d = std::abs(an.x * bn.x + an.y * bn.y + an.z * bn.z + an.w * bn.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

}  // namespace police
