/*
 * Builds oriented boxes and spheres with their world bounds and answers what the physics step asks
 * of them. TouchedDuringStep sweeps one shape against the other held at rest, Penetrate measures
 * the overlap at the current places, and CastDownOnto follows a ray straight down. Both box tests
 * draw their directions from SeparatingAxes: a gap along one direction proves the boxes apart.
 * Penetrate has shorter routes for pairs with a sphere, and its normal points from b towards a
 * whichever is taken.
 */
#include "engine/physics_shapes.h"

#include <algorithm>
#include <cmath>

namespace police {

namespace {

// Compared with the squared length of a cross product of two unit axes, the squared sine of their
// angle: edges within about 0.001 radians count as parallel.
constexpr float kParallel = 1e-6f;

Vector3 Abs(Vector3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Radius of a box's projection onto `l` (any length).
float ProjectedRadius(const WorldShape& s, Vector3 l) {
  return s.half.x * std::abs(Dot(s.axis[0], l)) + s.half.y * std::abs(Dot(s.axis[1], l)) +
         s.half.z * std::abs(Dot(s.axis[2], l));
}

// A sphere seen from a box: a cube of its radius aligned with that box.
WorldShape AsCubeAlong(const WorldShape& sphere, const WorldShape& box) {
  WorldShape cube = sphere;
  cube.sphere = false;
  for (int i = 0; i < 3; ++i) cube.axis[i] = box.axis[i];
  cube.half = {sphere.radius, sphere.radius, sphere.radius};
  return cube;
}

// The axes that separate two boxes if anything does.
int SeparatingAxes(const WorldShape& a, const WorldShape& b, Vector3 (&axes)[15]) {
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = a.axis[i];
  for (int i = 0; i < 3; ++i) axes[n++] = b.axis[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vector3 l = Cross(a.axis[i], b.axis[j]);
      // Nearly parallel edges give a cross product too short to normalise well, and the face axes
      // already cover that case.
      if (l.SquaredLength() > kParallel) axes[n++] = l;
    }
  return n;
}

// Each axis narrows the span of t in which the two projections overlap; the boxes touch if some t
// is left in common after the last axis.
bool BoxesTouchDuringStep(const WorldShape& a, const WorldShape& b, Vector3 move) {
  // Relative to b at rest, a travels from start to start + move over t in [0, 1].
  const Vector3 start = a.centre - move - b.centre;
  Vector3 axes[15];
  const int n = SeparatingAxes(a, b, axes);
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < n; ++k) {
    const Vector3 l = axes[k];
    // The axis needs no unit length here: radii, start and move all scale with it, so the times do
    // not change.
    const float r = ProjectedRadius(a, l) + ProjectedRadius(b, l);
    const float s0 = Dot(start, l);
    const float ds = Dot(move, l);
    if (std::abs(ds) < 1e-9f) {
      if (std::abs(s0) > r) return false;
      continue;
    }
    // With r = 1, s0 = -3 and ds = 4 the projections overlap from t = 0.5 to t = 1. A negative ds
    // swaps the two ends.
    float ta = (-r - s0) / ds, tb = (r - s0) / ds;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

std::optional<Penetration> BoxBox(const WorldShape& a, const WorldShape& b, float margin) {
  const Vector3 d = a.centre - b.centre;
  Vector3 axes[15];
  const int n = SeparatingAxes(a, b, axes);
  Penetration best;
  float best_overlap = INFINITY;
  for (int k = 0; k < n; ++k) {
    // Unit length is needed here, as overlaps along different axes are compared as distances.
    const Vector3 l = axes[k].Normalized();
    const float r = ProjectedRadius(a, l) + ProjectedRadius(b, l);
    const float s = Dot(d, l);
    const float overlap = r - std::abs(s);
    if (overlap < -margin) return std::nullopt;
    // Edge axes win only when clearly shallower: face normals push more steadily.
    const float biased = k < 6 ? overlap : overlap * 1.05f + 1e-4f;
    if (biased < best_overlap) {
      best_overlap = biased;
      best.depth = std::max(overlap, 0.0f);
      best.normal = s >= 0 ? l : -l;
    }
  }
  // The contact point is the middle of the shared part of the world bounds, an estimate rather
  // than the exact place.
  const Vector3 lo{std::max(a.lo.x, b.lo.x), std::max(a.lo.y, b.lo.y), std::max(a.lo.z, b.lo.z)};
  const Vector3 hi{std::min(a.hi.x, b.hi.x), std::min(a.hi.y, b.hi.y), std::min(a.hi.z, b.hi.z)};
  best.point = (lo + hi) * 0.5f;
  return best;
}

std::optional<Penetration> SphereSphere(const WorldShape& a, const WorldShape& b, float margin) {
  const Vector3 d = a.centre - b.centre;
  const float dist = d.Length();
  const float overlap = a.radius + b.radius - dist;
  if (overlap < -margin) return std::nullopt;
  Penetration p;
  // Coinciding centres give no direction, so up is chosen.
  p.normal = dist > 1e-6f ? d / dist : Vector3::Up();
  p.depth = std::max(overlap, 0.0f);
  p.point = b.centre + p.normal * b.radius;
  return p;
}

std::optional<Penetration> SphereBox(const WorldShape& s, const WorldShape& box, float margin) {
  const Vector3 d = s.centre - box.centre;
  const Vector3 local{Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
  const Vector3 clamped{std::clamp(local.x, -box.half.x, box.half.x),
                        std::clamp(local.y, -box.half.y, box.half.y),
                        std::clamp(local.z, -box.half.z, box.half.z)};
  auto to_world = [&box](Vector3 v) {
    return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z;
  };
  Penetration p;
  if (clamped == local) {
    // Centre inside the box: leave through the nearest face.
    int axis = 0;
    float nearest = INFINITY;
    for (int i = 0; i < 3; ++i) {
      const float gap = Component(box.half, i) - std::abs(Component(local, i));
      if (gap < nearest) {
        nearest = gap;
        axis = i;
      }
    }
    p.normal = box.axis[axis] * (Component(local, axis) >= 0 ? 1.0f : -1.0f);
    // The sphere has to clear the face completely: half extent 1, centre at 0.8 and radius 0.5
    // give a gap of 0.2 and a depth of 0.7.
    p.depth = nearest + s.radius;
    p.point = s.centre;
    return p;
  }
  const Vector3 delta = local - clamped;
  const float dist = delta.Length();
  const float overlap = s.radius - dist;
  if (overlap < -margin) return std::nullopt;
  p.normal = to_world(delta / dist);
  p.depth = std::max(overlap, 0.0f);
  p.point = box.centre + to_world(clamped);
  return p;
}

}  // namespace

WorldShape WorldShape::Box(Vector3 centre, Quaternion rotation, Vector3 half) {
  WorldShape s;
  s.centre = centre;
  s.half = half;
  // The columns of the rotation's matrix.
  const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
  s.axis[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
  s.axis[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
  s.axis[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
  // How far the turned box reaches along each world axis: half extents of 1 turned 45 degrees
  // about y reach about 1.41 along x and z.
  const Vector3 extent =
      Abs(s.axis[0]) * half.x + Abs(s.axis[1]) * half.y + Abs(s.axis[2]) * half.z;
  s.lo = centre - extent;
  s.hi = centre + extent;
  return s;
}

WorldShape WorldShape::Sphere(Vector3 centre, float radius) {
  WorldShape s;
  s.centre = centre;
  s.sphere = true;
  s.radius = radius;
  s.half = {radius, radius, radius};
  s.lo = centre - s.half;
  s.hi = centre + s.half;
  return s;
}

bool TouchedDuringStep(const WorldShape& a, Vector3 moveA, const WorldShape& b, Vector3 moveB) {
  const Vector3 move = moveA - moveB;
  if (a.sphere && b.sphere) {
    const Vector3 start = a.centre - move - b.centre;
    const float len2 = move.SquaredLength();
    // The time of closest approach, held within the step: start (-3, 0, 0) and move (4, 0, 0) give
    // t = 12 / 16 = 0.75. Without movement there is nothing to divide by, so the start decides.
    const float t = len2 > 1e-12f ? std::clamp(-Dot(start, move) / len2, 0.0f, 1.0f) : 0.0f;
    const float reach = a.radius + b.radius;
    return (start + move * t).SquaredLength() <= reach * reach;
  }
  if (a.sphere) return BoxesTouchDuringStep(AsCubeAlong(a, b), b, move);
  if (b.sphere) return BoxesTouchDuringStep(a, AsCubeAlong(b, a), move);
  return BoxesTouchDuringStep(a, b, move);
}

std::optional<Penetration> Penetrate(const WorldShape& a, const WorldShape& b, float margin) {
  if (a.sphere && b.sphere) return SphereSphere(a, b, margin);
  if (a.sphere) return SphereBox(a, b, margin);
  if (b.sphere) {
    auto p = SphereBox(b, a, margin);
    // SphereBox points from the box to the sphere, here from a to b.
    if (p) p->normal = -p->normal;
    return p;
  }
  return BoxBox(a, b, margin);
}

std::optional<float> CastDownOnto(const WorldShape& s, Vector3 from, float maxDistance,
                                  Vector3& normal) {
  const Vector3 down{0, -1, 0};
  if (s.sphere) {
    const Vector3 m = from - s.centre;
    const float b = Dot(m, down);
    const float c = m.SquaredLength() - s.radius * s.radius;
    if (c < 0) return std::nullopt;  // starts inside
    const float disc = b * b - c;
    // b above 0 means the ray starts below the centre and leads away; disc below 0 means it passes
    // beside the sphere.
    if (b > 0 || disc < 0) return std::nullopt;
    // The nearer root: 3 above the centre of a sphere of radius 1, b = -3, c = 8 and disc = 1 give
    // t = 2.
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    normal = (from + down * t - s.centre).Normalized();
    return t;
  }
  // Slabs in the box's own frame.
  const Vector3 d = from - s.centre;
  float t_in = -INFINITY, t_out = INFINITY;
  int hit_axis = -1;
  float hit_sign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float o = Dot(d, s.axis[i]);
    const float dir = Dot(down, s.axis[i]);
    const float h = Component(s.half, i);
    if (std::abs(dir) < 1e-9f) {
      if (std::abs(o) > h) return std::nullopt;
      continue;
    }
    const float ta = (-h - o) / dir, tb = (h - o) / dir;
    const float enter = std::min(ta, tb), leave = std::max(ta, tb);
    if (enter > t_in) {
      t_in = enter;
      hit_axis = i;
      hit_sign = dir > 0 ? -1.0f : 1.0f;
    }
    t_out = std::min(t_out, leave);
  }
  // t_in below 0 means the ray starts inside the box or the box lies above it.
  if (hit_axis < 0 || t_in > t_out || t_in < 0.0f || t_in > maxDistance) return std::nullopt;
  normal = s.axis[hit_axis] * hit_sign;
  return t_in;
}

bool OverlapsSphere(const WorldShape& s, Vector3 centre, float radius) {
  return Penetrate(WorldShape::Sphere(centre, radius), s, 0.0f).has_value();
}

}  // namespace police
