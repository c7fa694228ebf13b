#pragma once
// One frame of the window: the ground around the player seen from above (when the scene has a
// player), an arrow beside the player towards the guidance arrow's target, and the screen's
// widgets over it, with the ads SDK's banners and full-screen adverts over all.
#include <SDL.h>

#include <optional>

#include "desktop/font.h"
#include "desktop/screen_layout.h"
#include "desktop/top_down_view.h"
#include "platform/world.h"

namespace police {

class FramePainter {
 public:
  static constexpr float kDefaultZoom = 6;  // pixels per metre

  explicit FramePainter(Font& font) : font_(font) {}

  float Zoom() const { return zoom_; }
  void Zoom(float pixelsPerMetre) { zoom_ = pixelsPerMetre; }

  // The officer while on foot, else the vehicle the player drives; none in scenes without one.
  static std::optional<Vector3> PlayerPosition(const World& world);
  // The view the frame is drawn with: centred on the player.
  TopDownView View(const World& world, int width, int height) const;

  // Returns the layout drawn, for the clicks and keys of the next frame.
  ScreenLayout Paint(SDL_Renderer* renderer, const World& world, int width, int height,
                     ScreenOptions options = {});
  // Only what lies over the scene: the widgets and the adverts.
  ScreenLayout PaintScreen(SDL_Renderer* renderer, const World& world, int width, int height,
                           ScreenOptions options = {});

 private:
  Font& font_;
  float zoom_ = kDefaultZoom;
};

}  // namespace police
