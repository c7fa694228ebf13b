#pragma once
// The parts of a scene that never move, read once and kept in a grid of cells so that a frame
// visits only the cells its camera can see, however large the city: the roads of the road
// network with their pavements, and the subtrees that hold only props and street lights
// (buildings, trees, benches, lamp posts). Props are still switched on and off by the game;
// each frame reads their active flags and the lights' state, only their places are kept.
//
// It is read again when the scene changes: another scene, an object of a kept subtree
// destroyed, or a child added to one.
#include <array>
#include <optional>
#include <vector>

#include "platform/handle.h"
#include "platform/ui_light.h"
#include "platform/world.h"
#include "render/draw_list.h"
#include "render/frustum.h"

namespace police::render {

class StaticCity {
 public:
  static constexpr float kCellSize = 80;

  // Reads the scene again when it has changed since the last call.
  void Refresh(const World& world);

  // Whether the per-frame walk can leave this object (and all under it) to the city.
  bool Holds(const SceneObject& object) const;

  // Adds what the camera can see within `reach` metres: instances and the shining lights.
  // `subject`, when given, is what the camera follows: a prop standing on the line from the eye
  // to it (a lamp post, a tree) is left out, so it never hides the car or the officer.
  void Collect(const Frustum& frustum, Vector3 eye, float reach, const Vector3* subject,
               DrawList& out) const;
  // How brightly the scene's fixed lights shine now, 0..1 (0 without any).
  float StreetLightLevel() const;

  // The first point on the way from `from` to `to` inside a building, as a fraction of the
  // way; none when the way is clear.
  std::optional<float> FirstBuildingHit(Vector3 from, Vector3 to) const;

  std::size_t CellCount() const { return cells_.size(); }

 private:
  struct Piece {
    MeshKind mesh;
    Instance instance;
    bool lamp = false;  // glows with the street lights
  };
  struct Entry {
    Handle<SceneObject> object;  // empty: always drawn (the roads)
    std::vector<Piece> pieces;
    bool slender = false;  // a tree or a lamp post: left out where it would hide the subject
  };
  struct Building {
    Handle<SceneObject> object;
    Matrix4 inverse;  // world to the box's unit space
  };
  struct Cell {
    std::vector<Entry> entries;
    std::vector<Handle<Light>> lights;
    std::vector<Building> buildings;
    float top = 1;  // the highest thing in it, metres
  };
  struct Kept {
    Handle<SceneObject> root;
    std::size_t children = 0;
  };

  struct Gathered;

  bool Changed(const World& world) const;
  void Read(const World& world);
  const Cell* Find(int x, int z) const;

  int scene_ = -2;
  std::vector<Kept> kept_;
  std::vector<const SceneObject*> kept_roots_;  // sorted, for Holds()
  std::vector<Handle<Light>> all_lights_;
  // Cells by (x, z), in a dense grid over the scene's extent.
  int low_x_ = 0, low_z_ = 0, columns_ = 0, rows_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace police::render
