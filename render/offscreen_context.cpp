/*
 * Brings up EGL step by step: display, configuration, context, then making that context current on
 * the calling thread. Each step that fails writes its reason to the caller's string, releases what
 * the earlier steps acquired and yields nullptr. On success the object owns the display and the
 * context, and its destructor gives them back in reverse.
 */
#include "render/offscreen_context.h"

#include <epoxy/egl.h>

namespace police::render {

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
  // The extension entry point: the core one needs EGL 1.5 known before any display exists.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    error =
        "no off-screen drawing: EGL lacks the surfaceless platform (Debian package libegl-mesa0)";
    return nullptr;
  }
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  // Nothing to terminate on this path, as the display was never initialised.
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error = "no off-screen drawing: cannot initialise EGL's surfaceless display";
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig can succeed with no match at all, so the count is tested as well as the
  // result. The colour sizes are minimums.
  if (!eglBindAPI(EGL_OPENGL_API) ||
      !eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
    // Some drivers offer no pbuffer configs on the surfaceless platform; any GL config will do.
    const EGLint anyGl[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    if (!eglChooseConfig(display, anyGl, &config, 1, &configs) || configs < 1) {
      error = "no off-screen drawing: EGL offers no OpenGL configuration";
      eglTerminate(display);
      return nullptr;
    }
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = "no off-screen drawing: EGL cannot create an OpenGL 3.3 core context";
    eglTerminate(display);
    return nullptr;
  }
  // With no surface there is no default framebuffer to draw to, so a framebuffer object must be
  // bound before anything is drawn.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = "no off-screen drawing: EGL cannot make its context current without a surface";
    eglDestroyContext(display, context);
    eglTerminate(display);
    return nullptr;
  }
  return std::unique_ptr<OffscreenContext>(new OffscreenContext(display, context));
}

// Unbinding comes first because EGL only marks a context for deletion while it is still current.
// The unbinding and eglReleaseThread act on the calling thread, so destroy this on the thread that
// holds the context, after whatever still has OpenGL objects to delete.
OffscreenContext::~OffscreenContext() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
  eglReleaseThread();
}

bool OffscreenContext::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace police::render
