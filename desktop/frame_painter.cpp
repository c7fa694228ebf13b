/*
 * Paints the flat picture of a frame from back to front: the ground and the guidance arrow when
 * the scene has a player, a plain fill when it has none, then the screen's widgets. PlayerPosition
 * decides both whether there is ground to draw and, through View, where it is centred. The layout
 * handed back is the one just drawn.
 */
#include "desktop/frame_painter.h"

#include <cmath>

#include "desktop/ground_painter.h"
#include "desktop/palette.h"
#include "desktop/screen_painter.h"
#include "desktop/shapes.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"

namespace police {

namespace {
// The officer carries this tag in the gameplay scene.
constexpr const char* kOfficerTag = "PoliceMan";

// Shows nothing unless the guidance object and its Arrow are both active and a target is set.
void PaintGuidance(SDL_Renderer* r, const TopDownView& view, Vector3 from) {
  const Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get();
  if (arrow == nullptr || !arrow->Object().IsActiveInHierarchy()) return;
  const SceneObject* target = arrow->target.Get();
  if (target == nullptr || arrow->Arrow.Get() == nullptr || !arrow->Arrow->IsActiveInHierarchy())
    return;
  const SDL_FPoint a = view.ToScreen(from), b = view.ToScreen(target->Position());
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // The tip reaches 44 pixels out, so a nearer target would be overrun. This also keeps d above
  // zero for the division below.
  if (d < 48) return;
  const SDL_FPoint dir{dx / d, dy / d}, side{-dir.y, dir.x};
  // For a target straight to the right, dir is (1, 0) and side is (0, 1): the tip lies 44 pixels
  // right of the player, the base corners 28 pixels right and 9 above and below.
  const SDL_FPoint tip{a.x + dir.x * 44, a.y + dir.y * 44};
  const SDL_FPoint back{a.x + dir.x * 28, a.y + dir.y * 28};
  shapes::FillTriangle(r, tip, {back.x + side.x * 9, back.y + side.y * 9},
                       {back.x - side.x * 9, back.y - side.y * 9}, palette::kGuidance);
}
}  // namespace

std::optional<Vector3> FramePainter::PlayerPosition(const World& world) {
  if (const SceneObject* officer = world.FindObjectWithTag(kOfficerTag)) return officer->Position();
  if (const auto* controller = world.FindSystem<VehicleController>())
    if (const Vehicle* car = controller->PlayerVehicle();
        car && car->Object().IsActiveInHierarchy())
      return car->Object().Position();
  return std::nullopt;
}

TopDownView FramePainter::View(const World& world, int width, int height) const {
  TopDownView view;
  // Without a player the view is centred on the world's origin; Paint asks for a view only when
  // there is one.
  view.centre = PlayerPosition(world).value_or(Vector3{});
  view.pixels_per_metre = zoom_;
  view.width = width;
  view.height = height;
  return view;
}

ScreenLayout FramePainter::Paint(SDL_Renderer* r, const World& world, int width, int height,
                                 ScreenOptions options) {
  const std::optional<Vector3> player = PlayerPosition(world);
  if (player) {
    const TopDownView view = View(world, width, height);
    GroundPainter::Paint(r, world, view, false);
    PaintGuidance(r, view, *player);
  } else {
    // With no ground to cover the window, this fill hides what the last frame left there.
    shapes::FillRect(r, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                     palette::kScreen);
  }
  return PaintScreen(r, world, width, height, options);
}

ScreenLayout FramePainter::PaintScreen(SDL_Renderer* r, const World& world, int width, int height,
                                       ScreenOptions options) {
  ScreenLayout layout(world, width, height, font_, options);
  ScreenPainter::Paint(r, font_, layout);
  return layout;
}

}  // namespace police
