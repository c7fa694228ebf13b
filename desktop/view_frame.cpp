/*
 * Builds a frame in two layers. The 3D view is drawn first; widgets and minimap are painted into a
 * memory surface, which is handed over last as the overlay. If the map is asked for or the 3D view
 * fails to draw, the painter fills the surface with the top-down screen instead. The surface and
 * its renderer are kept between frames and rebuilt when the size changes.
 */
#include "desktop/view_frame.h"

#include <algorithm>

#include "desktop/ground_painter.h"
#include "desktop/palette.h"
#include "desktop/shapes.h"
#include "gameplay/player_with_car.h"

namespace police {

std::unique_ptr<ViewFrame> ViewFrame::Create(Font& font, std::string& error) {
  std::unique_ptr<render::SceneView> view = render::SceneView::Create(error);
  if (!view) return nullptr;
  return std::unique_ptr<ViewFrame>(new ViewFrame(font, std::move(view)));
}

ViewFrame::~ViewFrame() {
  // The renderer draws into the surface, so it is destroyed first, here and in Surface.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool ViewFrame::Surface(int width, int height) {
  if (surface_ && surface_->w == width && surface_->h == height) return true;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  return renderer_ != nullptr;
}

ScreenLayout ViewFrame::Draw(const World& world, int width, int height, ViewMode mode) {
  // Cleared up front, so a frame that returns early or shows no minimap reports none.
  minimap_.reset();
  // The officer off the street in a scene with a car to get into: the player is getting in or
  // driving, and knows how.
  if (!got_in_ && world.FindObjectWithTag(PlayerWithCar::kOfficerTag) == nullptr &&
      !world.FindAll<PlayerWithCar>().empty())
    got_in_ = true;
  const ScreenOptions options{debug_, !got_in_};
  if (!Surface(width, height)) return ScreenLayout(world, width, height, font_, options);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Alpha 0 leaves unpainted parts see-through, so the 3D view shows there.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  const bool threeD = mode == ViewMode::ThreeD && view_->Draw(world, width, height);
  std::optional<ScreenLayout> layout;
  if (threeD) {
    layout.emplace(painter_.PaintScreen(renderer_, world, width, height, options));
  }
  // A full-screen advert covers the window, the minimap too.
  const bool advertUp = layout && std::any_of(layout->Items().begin(), layout->Items().end(),
                                              [](const ScreenItem& item) {
                                                return item.kind == ScreenItem::Kind::AdvertClose;
                                              });
  if (threeD && !advertUp) {
    // The minimap: the map around the player, north up, bottom left above the buttons.
    const int size = std::min(kMinimapSize, std::min(width, height) / 3);
    // At 1280 x 720 the size is min(200, 720 / 3) = 200 and the top edge is 720 - 200 - 64 = 456.
    const SDL_Rect box{12, height - size - 64, size, size};
    SDL_RenderSetViewport(renderer_, &box);
    TopDownView map = painter_.View(world, size, size);
    // Replaces the painter's own scale: a box of 200 pixels covers about 167 metres.
    map.pixels_per_metre = 1.2f;
    GroundPainter::Paint(renderer_, world, map, false);
    shapes::FillCircle(renderer_, {size * 0.5f, size * 0.5f}, 4, palette::kGuidance);
    // Inside the viewport, coordinates count from the box's corner; the frame below is in screen
    // coordinates, so the viewport is reset first.
    SDL_RenderSetViewport(renderer_, nullptr);
    const SDL_FRect frame{static_cast<float>(box.x), static_cast<float>(box.y),
                          static_cast<float>(size), static_cast<float>(size)};
    shapes::OutlineRect(renderer_, frame, palette::kPanelEdge, 2);
    minimap_ = frame;
  }
  if (!threeD) layout.emplace(painter_.Paint(renderer_, world, width, height, options));
  // SDL may queue drawing until now, so this must come before the pixels are read.
  SDL_RenderPresent(renderer_);
  view_->Renderer().DrawOverlay(static_cast<const std::uint8_t*>(surface_->pixels), width, height);
  return std::move(*layout);
}

}  // namespace police
