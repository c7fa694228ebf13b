#pragma once
// The meshes the renderer draws everything with, made by code: unit shapes centred on the
// origin (a box of side 1, a cylinder of diameter 1 and height 1 along y, a sphere of diameter
// 1, a cone of base 1 and height 1 standing on y = -0.5, a flat arrow along +z), scaled and
// placed per instance.
#include <cstdint>
#include <vector>

#include "render/draw_list.h"

namespace police::render {

struct MeshVertex {
  float position[3];
  float normal[3];
};

struct MeshShape {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
};

MeshShape MakeShape(MeshKind kind);

}  // namespace police::render
