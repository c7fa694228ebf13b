#pragma once
// Draws the scene's ground from above: the roads of its road network, then what stands on it,
// each kind recognised by what the scene says it is (a component, a tag, a prop's name) and
// drawn in layers: mission zones and pens, checkpoints, buildings and other solid objects,
// trees, benches and lamp posts, pick-ups, boxes, stones and animals, vehicles, the officer.
#include <SDL.h>

#include "desktop/top_down_view.h"
#include "platform/world.h"
#include "render/object_kind.h"

namespace police {

class GroundPainter {
 public:
  using Kind = ObjectKind;
  static constexpr int kKinds = kObjectKinds;

  // `everything`: inactive objects too, for the map of a scene (every prop, every mission
  // site); otherwise only what is active now.
  static void Paint(SDL_Renderer* renderer, const World& world, const TopDownView& view,
                    bool everything);
};

}  // namespace police
