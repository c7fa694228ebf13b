/*
 * Builds the vertex and index lists of each mesh kind, with MakeShape choosing the builder. Flat
 * faces go through Quad and Triangle, which give each face its own vertices so that edges stay
 * sharp. The cylinder's side and the sphere use outward normals per vertex instead, so they shade
 * as round.
 */
#include "render/mesh_shapes.h"

#include <cmath>

namespace police::render {

namespace {

void Vertex(MeshShape& s, Vector3 p, Vector3 n) {
  s.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
}

// A flat quad a, b, c, d counter-clockwise seen from the side its normal points to.
void Quad(MeshShape& s, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  // One normal serves all four corners, so they must lie in one plane; listing them the other way
  // round flips it.
  const Vector3 n = Cross(b - a, c - a).Normalized();
  // Taken before the corners are added, so the indices below point at this quad's own vertices.
  // Indices are 16 bits wide; the largest shape here, the cylinder, has 12 x 10 = 120 vertices.
  const auto first = static_cast<std::uint16_t>(s.vertices.size());
  for (Vector3 p : {a, b, c, d}) Vertex(s, p, n);
  // The quad is split along its a to c diagonal.
  for (int i : {0, 1, 2, 0, 2, 3}) s.indices.push_back(static_cast<std::uint16_t>(first + i));
}

void Triangle(MeshShape& s, Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = Cross(b - a, c - a).Normalized();
  const auto first = static_cast<std::uint16_t>(s.vertices.size());
  for (Vector3 p : {a, b, c}) Vertex(s, p, n);
  for (int i : {0, 1, 2}) s.indices.push_back(static_cast<std::uint16_t>(first + i));
}

MeshShape Box() {
  MeshShape s;
  const float h = 0.5f;
  Quad(s, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // front (+z)
  Quad(s, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // back
  Quad(s, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // right (+x)
  Quad(s, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // left
  Quad(s, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // top
  Quad(s, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
  return s;
}

// Passing i equal to segments is fine: it lands on the first point again, apart from rounding, so
// callers can ask for i + 1 without wrapping.
Vector3 OnCircle(int i, int segments, float radius, float y) {
  const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
  return {std::cos(a) * radius, y, std::sin(a) * radius};
}

MeshShape Cylinder() {
  constexpr int kSegments = 12;
  MeshShape s;
  for (int i = 0; i < kSegments; ++i) {
    const Vector3 a = OnCircle(i, kSegments, 0.5f, -0.5f),
                  b = OnCircle(i + 1, kSegments, 0.5f, -0.5f);
    const Vector3 c = OnCircle(i + 1, kSegments, 0.5f, 0.5f),
                  d = OnCircle(i, kSegments, 0.5f, 0.5f);
    // Smooth sides: each vertex keeps its own outward normal.
    const auto first = static_cast<std::uint16_t>(s.vertices.size());
    // Neighbouring segments compute the same normal along their shared edge, which hides the seam.
    for (Vector3 p : {a, b, c, d}) Vertex(s, p, Vector3{p.x, 0, p.z}.Normalized());
    // Seen from outside, a, b, c, d run clockwise here, unlike in Quad, so the index order is
    // reversed to keep the triangles counter-clockwise.
    for (int k : {0, 2, 1, 0, 3, 2}) s.indices.push_back(static_cast<std::uint16_t>(first + k));
    // The caps take the rim points in opposite orders so that one faces up and the other down.
    Triangle(s, {0, 0.5f, 0}, c, d);
    Triangle(s, {0, -0.5f, 0}, a, b);
  }
  return s;
}

MeshShape Cone() {
  constexpr int kSegments = 10;
  MeshShape s;
  for (int i = 0; i < kSegments; ++i) {
    const Vector3 a = OnCircle(i, kSegments, 0.5f, -0.5f),
                  b = OnCircle(i + 1, kSegments, 0.5f, -0.5f);
    // Each side facet gets a single normal, so the cone looks faceted where the cylinder looks
    // smooth.
    Triangle(s, {0, 0.5f, 0}, b, a);
    Triangle(s, {0, -0.5f, 0}, a, b);
  }
  return s;
}

MeshShape Sphere() {
  constexpr int kRings = 6, kSegments = 10;
  MeshShape s;
  // Both poles are full rings, and each ring repeats its first point at the end, giving 7 x 11 =
  // 77 vertices.
  for (int r = 0; r <= kRings; ++r) {
    const float v = kPi * static_cast<float>(r) / kRings;
    for (int i = 0; i <= kSegments; ++i) {
      const float u = 2 * kPi * static_cast<float>(i) / kSegments;
      const Vector3 n{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
      Vertex(s, n * 0.5f, n);
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int i = 0; i < kSegments; ++i) {
      // Here b is the vertex straight below a on the next ring: ring 2, segment 3 gives a = 25 and
      // b = 36. At the poles one triangle of each pair shrinks to practically nothing.
      const int a = r * (kSegments + 1) + i, b = a + kSegments + 1;
      for (int k : {a, a + 1, b, a + 1, b + 1, b})
        s.indices.push_back(static_cast<std::uint16_t>(k));
    }
  return s;
}

// A flat arrowhead with a shaft, 1 long along +z, 1 wide, 0.2 thick.
MeshShape Arrow() {
  MeshShape s;
  const float t = 0.1f;
  const Vector3 outline[7] = {{0, 0, 0.5f},      {0.5f, 0, 0},  {0.2f, 0, 0}, {0.2f, 0, -0.5f},
                              {-0.2f, 0, -0.5f}, {-0.2f, 0, 0}, {-0.5f, 0, 0}};
  const Vector3 up{0, t, 0};
  // The whole outline is not convex, so each face is made of two convex pieces: the head from
  // points 0, 1 and 6, and the shaft from points 2 to 5.
  Triangle(s, outline[0] + up, outline[1] + up, outline[6] + up);
  Triangle(s, outline[0] - up, outline[6] - up, outline[1] - up);
  Quad(s, outline[2] + up, outline[3] + up, outline[4] + up, outline[5] + up);
  Quad(s, outline[5] - up, outline[4] - up, outline[3] - up, outline[2] - up);
  for (int i = 0; i < 7; ++i) {
    const Vector3 a = outline[i], b = outline[(i + 1) % 7];
    Quad(s, b - up, a - up, a + up, b + up);
  }
  return s;
}

}  // namespace

MeshShape MakeShape(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return Box();
    case MeshKind::Cylinder:
      return Cylinder();
    case MeshKind::Sphere:
      return Sphere();
    case MeshKind::Cone:
      return Cone();
    case MeshKind::Arrow:
      return Arrow();
  }
  // Reached only by a value outside the enum.
  return Box();
}

}  // namespace police::render
