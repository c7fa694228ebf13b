/*
 * Opens a scene in a world of its own, runs it for two frames and writes it as a PNG seen from
 * above. MapView chooses the area, from the road network if it has junctions and otherwise from
 * the objects with colliders, and GroundPainter draws it onto an SDL surface in memory, so no
 * window is opened. A failure prints its reason to stderr and ends with an exit status that is not
 * the one for success.
 */
#include "desktop/map_command.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "app/exit_status.h"
#include "content/road_network.h"
#include "content/scene_list.h"
#include "desktop/ground_painter.h"
#include "desktop/png_file.h"
#include "engine/engine_systems.h"
#include "engine/local_clocks.h"
#include "engine/memory_preference_store.h"
#include "engine/recording_log.h"
#include "engine/runner.h"
#include "platform/physics.h"

namespace police {

namespace {

constexpr float kMarginMetres = 20;

// Until any is true, low and high hold nothing useful, so the first point sets both. Heights are
// flattened to 0: (3, 5, -2) and then (-1, 0, 4) give low (-1, 0, -2) and high (3, 0, 4).
void Extend(Vector3 p, Vector3& low, Vector3& high, bool& any) {
  if (!any) low = high = p;
  low = {std::min(low.x, p.x), 0, std::min(low.z, p.z)};
  high = {std::max(high.x, p.x), 0, std::max(high.z, p.z)};
  any = true;
}

// Counts positions, not the colliders' sizes, and does not ask whether an object is active.
void ExtendBySolids(const SceneObject& o, Vector3& low, Vector3& high, bool& any) {
  if (o.Component<Collider>()) Extend(o.Position(), low, high, any);
  for (std::size_t i = 0; i < o.ChildCount(); ++i) ExtendBySolids(o.ChildAt(i), low, high, any);
}

}  // namespace

std::optional<TopDownView> MapView(const World& world, int size) {
  Vector3 low, high;
  bool any = false;
  const auto networks = world.FindAll<RoadNetwork>();
  if (!networks.empty()) {
    for (const RoadNetwork::Junction& j : networks.front()->Junctions())
      Extend(j.position, low, high, any);
    float width = 0;
    for (const RoadNetwork::Road& r : networks.front()->Roads()) width = std::max(width, r.width);
    // Junctions are points, while roads are painted half a width past them; growing the area by
    // the widest road keeps those ends in the picture.
    low = low - Vector3{width, 0, width};
    high = high + Vector3{width, 0, width};
  }
  // A network without junctions ends up here too.
  if (!any)
    for (std::size_t i = 0; i < world.RootCount(); ++i)
      ExtendBySolids(world.RootAt(i), low, high, any);
  if (!any) return std::nullopt;
  return TopDownView::Fitting(low, high, kMarginMetres, size, size);
}

int RunMapCommand(const Options& options) {
  RecordingLog log;
  MemoryPreferenceStore prefs;
  ManualClock clock;
  Random random(options.seed);
  Application app(options.data_dir);
  GameplaySceneSettings city;
  city.city_blocks = options.city_blocks;
  // The services are declared before the world, so they are destroyed after it.
  World world({log, prefs, clock, random, app}, BuildSceneList(city));
  EngineSystems systems(world);
  Runner runner(world);
  if (!world.OpenScene(world.Scenes().IndexOf(options.scene))) {
    std::fprintf(stderr, "police-game: unknown scene \"%s\"\n", options.scene.c_str());
    return exit_status::kUsage;
  }
  // The frames run before the area is measured, since scripts may place objects as they start.
  runner.RunFrames(2);

  const std::optional<TopDownView> found = MapView(world, options.size);
  if (!found) {
    // An empty picture would look like a map that failed to draw.
    std::fprintf(stderr,
                 "police-game: the scene \"%s\" has nothing on the ground to draw (no roads, no "
                 "object with a collider), only its screens: police-game window --scene %s "
                 "shows them\n",
                 options.scene.c_str(), options.scene.c_str());
    return exit_status::kUsage;
  }
  const TopDownView& view = *found;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, options.size, options.size, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "police-game: cannot draw the map: %s\n", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return exit_status::kNoWindow;
  }
  GroundPainter::Paint(renderer, world, view, true);
  // SDL may hold drawing back in a queue; presenting carries it out, so the surface is complete
  // before it is written.
  SDL_RenderPresent(renderer);
  std::string error;
  const bool written = WritePng(surface, options.out, error);
  // The renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  if (!written) {
    std::fprintf(stderr, "police-game: %s\n", error.c_str());
    return exit_status::kReportNotWritten;
  }
  // At 4 pixels a metre this prints 0.25 m a pixel.
  std::printf("Map of %s written to %s (%d x %d pixels, %.2f m a pixel)\n", options.scene.c_str(),
              options.out.c_str(), options.size, options.size, 1.0 / view.pixels_per_metre);
  return exit_status::kDone;
}

}  // namespace police
