#pragma once
// An OpenGL 3.3 core context with no window and no display: EGL on Mesa's surfaceless platform
// (llvmpipe where there is no GPU). It draws into a framebuffer object, never a surface.
#include <memory>
#include <string>

namespace police::render {

class OffscreenContext {
 public:
  // nullptr with a reason when EGL or a 3.3 core context is not available.
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes it the thread's current context again.
  bool MakeCurrent();

 private:
  OffscreenContext(void* display, void* context) : display_(display), context_(context) {}
  void* display_;
  void* context_;
};

}  // namespace police::render
