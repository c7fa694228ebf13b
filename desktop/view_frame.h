#pragma once
// A frame of the window or of a picture, into the bound OpenGL framebuffer: the 3D view with
// the screen's widgets over it and the minimap in a corner, or the top-down map with the
// widgets. The widgets, the map and the adverts are painted by SDL's software renderer into a
// picture with see-through parts, which is laid over the 3D view as one texture. Scenes
// without a player (the menus) show their widgets on the plain screen colour.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/font.h"
#include "desktop/frame_painter.h"
#include "desktop/screen_layout.h"
#include "render/scene_view.h"

namespace police {

enum class ViewMode { ThreeD, Map };

class ViewFrame {
 public:
  static constexpr int kMinimapSize = 200;

  // nullptr with a reason when the renderer cannot start (needs a current OpenGL context).
  static std::unique_ptr<ViewFrame> Create(Font& font, std::string& error);
  ~ViewFrame();
  ViewFrame(const ViewFrame&) = delete;
  ViewFrame& operator=(const ViewFrame&) = delete;

  // Draws a frame of width x height; returns its layout, for the clicks and keys of the next.
  ScreenLayout Draw(const World& world, int width, int height, ViewMode mode);

  // Whether the game's debug texts show (object names, the ad manager's status).
  void Debug(bool on) { debug_ = on; }
  bool Debug() const { return debug_; }
  // Whether the player has got into the car since this view began (the get-in hint is gone).
  bool GotIn() const { return got_in_; }
  int DrawCalls() const { return view_->Renderer().DrawCalls(); }

  FramePainter& Painter() { return painter_; }
  render::SceneView& View() { return *view_; }
  // Where the minimap lies in the last 3D frame; empty when it showed none.
  std::optional<SDL_FRect> Minimap() const { return minimap_; }

 private:
  ViewFrame(Font& font, std::unique_ptr<render::SceneView> view)
      : font_(font), painter_(font), view_(std::move(view)) {}
  bool Surface(int width, int height);

  Font& font_;
  FramePainter painter_;
  std::unique_ptr<render::SceneView> view_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::optional<SDL_FRect> minimap_;
  bool debug_ = false;
  bool got_in_ = false;
};

}  // namespace police
