#pragma once
// What one frame draws: instances grouped by the kind of mesh they use, so each kind is one
// instanced draw call whatever the number of objects, and the lights that shine on them.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/math.h"
#include "render/matrix4.h"

namespace police::render {

enum class MeshKind { Box, Cylinder, Sphere, Cone, Arrow };
inline constexpr std::size_t kMeshKinds = 5;

// How a surface is shaded, beyond its colour.
enum class Surface { Plain = 0, Windows = 1, Road = 2, Grass = 3 };

struct Rgb {
  float r = 1, g = 1, b = 1;
};

struct Instance {
  Matrix4 model;
  float colour[4];  // rgb; a: how much it glows by itself, 0..1
  float params[4];  // x: its Surface; y, z: the surface's own values
};
static_assert(sizeof(Instance) == 24 * sizeof(float));

struct PointLight {
  Vector3 position;
  Rgb colour;
  float intensity = 1;
  float range = 18;
};

struct DrawList {
  std::array<std::vector<Instance>, kMeshKinds> instances;
  std::vector<PointLight> lights;

  void Clear() {
    for (auto& list : instances) list.clear();
    lights.clear();
  }
  void Add(MeshKind kind, const Matrix4& model, Rgb colour, float glow = 0,
           Surface surface = Surface::Plain, float a = 0, float b = 0) {
    instances[static_cast<std::size_t>(kind)].push_back(
        {model, {colour.r, colour.g, colour.b, glow}, {static_cast<float>(surface), a, b, 0}});
  }
  std::size_t InstanceCount() const {
    std::size_t n = 0;
    for (const auto& list : instances) n += list.size();
    return n;
  }
};

}  // namespace police::render
