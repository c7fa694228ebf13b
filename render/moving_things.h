#pragma once
// The parts of a frame that can move or change from one frame to the next, read from the
// scene's active objects outside the static city: vehicles with turning, steering wheels and
// their light bars, the helicopter and its blades, the officer, mission zones, checkpoints,
// pick-ups, boxes, stones, animals, the pen, and the guidance arrow above the player.
//
// It keeps only what a view needs between frames (how far each vehicle's wheels have turned);
// it never changes the scene.
#include <unordered_map>

#include "platform/world.h"
#include "render/draw_list.h"
#include "render/frustum.h"
#include "render/static_city.h"

namespace police::render {

class MovingThings {
 public:
  // Turns the wheels by the vehicles' speeds over `seconds`.
  void Advance(const World& world, float seconds);
  // Adds what the camera can see. `player` is where the guidance arrow stands over.
  void Collect(const World& world, const StaticCity& city, const Frustum& frustum,
               const Vector3* player, DrawList& out) const;
  // Forgets the vehicles of a scene that is gone.
  void Forget() { wheel_turns_.clear(); }

 private:
  void Walk(const SceneObject& o, const StaticCity& city, const Frustum& frustum,
            DrawList& out) const;
  void AddVehicle(const SceneObject& o, DrawList& out) const;

  // Degrees each vehicle's wheels have turned, by vehicle (used as a key only).
  std::unordered_map<const void*, float> wheel_turns_;
  double now_ = 0;  // game seconds, for the officer's stride
};

}  // namespace police::render
