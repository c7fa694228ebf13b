#pragma once
// Collider shapes placed in the world, and the tests the physics step runs on them. Boxes are
// oriented; a sphere against a box is treated as a cube of its radius aligned with the box when
// swept (a little early at the box's corners), exactly when resting.
#include <optional>

#include "platform/math.h"

namespace police {

// Rotates v by a unit quaternion; inline, as the step does it for every collider.
inline Vector3 Rotate(Quaternion q, Vector3 v) {
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

struct WorldShape {
  Vector3 centre;
  Vector3 axis[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  Vector3 half;  // box half extents along the axes
  float radius = 0.0f;
  bool sphere = false;
  Vector3 lo, hi;  // world bounds

  static WorldShape Box(Vector3 centre, Quaternion rotation, Vector3 half);
  static WorldShape Sphere(Vector3 centre, float radius);
  void Shift(Vector3 by) {
    centre += by;
    lo += by;
    hi += by;
  }
  bool IsFinite() const { return lo.IsFinite() && hi.IsFinite(); }
};

// True when `a`, having moved by `moveA` this step, and `b`, by `moveB`, touched at any moment
// of the step (both end where they are now). Pure translation: rotation over a step is ignored.
bool TouchedDuringStep(const WorldShape& a, Vector3 moveA, const WorldShape& b, Vector3 moveB);

struct Penetration {
  Vector3 normal;      // unit, from b towards a
  float depth = 0.0f;  // 0 when only within the margin
  Vector3 point;
};
// How deep `a` and `b` overlap now; nullopt when they are further apart than `margin`.
std::optional<Penetration> Penetrate(const WorldShape& a, const WorldShape& b, float margin);

// Distance along a ray straight down from `from` to the shape's surface, if it is hit from outside
// within `maxDistance`; `normal` receives the surface normal.
std::optional<float> CastDownOnto(const WorldShape& s, Vector3 from, float maxDistance,
                                  Vector3& normal);

bool OverlapsSphere(const WorldShape& s, Vector3 centre, float radius);

}  // namespace police
