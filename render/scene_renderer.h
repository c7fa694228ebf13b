#pragma once
// Draws a frame's draw list with OpenGL 3.3 core (the subset OpenGL ES 3.0 also has): the sky,
// then one instanced draw call per kind of mesh, lit by one sun, an ambient term and the
// frame's nearest point lights, under distance fog; then a picture over it all (the HUD).
// Needs a current context; draws into whatever framebuffer is bound.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/draw_list.h"
#include "render/matrix4.h"

namespace police::render {

struct Lighting {
  Vector3 sun_direction = Vector3{0.35f, 0.8f, 0.25f}.Normalized();  // towards the sun
  Rgb sun{0.95f, 0.9f, 0.8f};
  Rgb ambient{0.42f, 0.45f, 0.52f};
  Rgb fog{0.72f, 0.8f, 0.88f};  // also the sky at the horizon
  Rgb zenith{0.32f, 0.52f, 0.84f};
  float fog_density = 1.0f / 210.0f;
};

struct ViewMatrices {
  Matrix4 view;
  Matrix4 projection;
  Vector3 eye;
};

class SceneRenderer {
 public:
  // nullptr with a reason when the shaders do not build (no 3.3 context current).
  static std::unique_ptr<SceneRenderer> Create(std::string& error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void Draw(const DrawList& list, const ViewMatrices& view, const Lighting& lighting, int width,
            int height);
  // A picture of width x height RGBA pixels, top row first, blended over the frame.
  void DrawOverlay(const std::uint8_t* rgba, int width, int height);

  // Draw calls since the last Draw began (the sky, each kind of mesh, the overlay).
  int DrawCalls() const { return draw_calls_; }

 private:
  struct Mesh {
    unsigned vao = 0, vertices = 0, indices = 0, instances = 0;
    int index_count = 0;
  };
  SceneRenderer() = default;
  bool Build(std::string& error);

  unsigned scene_program_ = 0, sky_program_ = 0, overlay_program_ = 0;
  unsigned empty_vao_ = 0, overlay_texture_ = 0;
  int overlay_width_ = 0, overlay_height_ = 0;
  std::array<Mesh, kMeshKinds> meshes_{};
  int draw_calls_ = 0;
};

// The pixels of the bound framebuffer's width x height rectangle, RGBA, top row first.
std::vector<std::uint8_t> ReadPixels(int width, int height);

// A colour and depth target to draw off screen into.
class Framebuffer {
 public:
  Framebuffer(int width, int height);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
  bool Complete() const { return complete_; }
  void Bind() const;
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
  bool complete_ = false;
};

}  // namespace police::render
