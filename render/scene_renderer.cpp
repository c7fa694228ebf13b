/*
 * Draws a frame from a draw list with OpenGL: a sky, then the instanced meshes over it, then
 * optionally a flat picture blended on top. Build links the three programs and uploads each mesh's
 * fixed shape once; Draw refills only the per-instance buffers. Drawing goes to whichever
 * framebuffer is bound, so a caller binds its Framebuffer first and calls ReadPixels while it is
 * still bound. Everything here needs the same OpenGL context current, destructors included. Draw
 * resets the draw call count and DrawOverlay adds to it, so the overlay follows the scene.
 */
#include "render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "render/mesh_shapes.h"
#include "render/shaders.h"

namespace police::render {

namespace {

// Desktop GL 3.3 here; "#version 300 es" is the only change a phone or a browser needs.
constexpr const char* kVersion = "#version 330 core\n";

// Returns 0 on failure, with the driver's log in `error`; otherwise the caller owns the shader.
unsigned Compile(GLenum type, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  // GLSL wants the version line before any other code, so it goes in as the first of two strings
  // that OpenGL joins. The null lengths mean both end in a zero byte.
  const char* parts[] = {kVersion, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("a shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

unsigned Link(const char* vertex, const char* fragment, std::string& error) {
  const unsigned v = Compile(GL_VERTEX_SHADER, vertex, error);
  // The fragment shader is not tried once the vertex shader has failed, so `error` keeps the first
  // reason.
  const unsigned f = v ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here. It lives on until the program goes, so
  // neither path below has shaders left to free.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("the shaders do not link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// An unknown name, or a uniform the driver dropped as unused, gives -1, which the glUniform calls
// silently ignore.
GLint Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

void SetRgb(unsigned program, const char* name, Rgb c) {
  glUniform3f(Uniform(program, name), c.r, c.g, c.b);
}

Matrix4 Inverse(const Matrix4& a) {
  // Cofactor expansion; the view-projection matrices here are always invertible.
  const auto& m = a.m;
  Matrix4 r;
  auto& inv = r.m;
  // Each entry is a signed 3x3 determinant of what remains of `a` without one row and one column,
  // already in transposed position. The division by the determinant waits until all sixteen are
  // there.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Reuses four of the cofactors above. For a diagonal of 2, 2, 2, 1, inv[0] is 2 * 2 * 1 = 4 and
  // the determinant 2 * 4 = 8, so the first entry ends as 4 / 8 = 0.5.
  const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  // A zero determinant gives an all-zero matrix instead of infinities.
  const float scale = det != 0 ? 1.0f / det : 0.0f;
  for (float& v : inv) v *= scale;
  return r;
}

}  // namespace

// Needs a current OpenGL context. A renderer whose Build fails is destroyed here, so callers never
// hold a half-built one.
std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
  if (!renderer->Build(error)) return nullptr;
  return renderer;
}

bool SceneRenderer::Build(std::string& error) {
  // epoxy packs the version as ten times the major number plus the minor: 3.3 is 33, 4.6 is 46.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + ")";
    return false;
  }
  scene_program_ = Link(shaders::kSceneVertex, shaders::kSceneFragment, error);
  // Each program is linked only if the one before it succeeded, so testing the last covers all
  // three and `error` names the first failure.
  sky_program_ = scene_program_ ? Link(shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
  overlay_program_ =
      sky_program_ ? Link(shaders::kOverlayVertex, shaders::kOverlayFragment, error) : 0;
  if (!overlay_program_) return false;
  glGenVertexArrays(1, &empty_vao_);
  for (std::size_t k = 0; k < kMeshKinds; ++k) {
    const MeshShape shape = MakeShape(static_cast<MeshKind>(k));
    Mesh& mesh = meshes_[k];
    glGenVertexArrays(1, &mesh.vao);
    // The vertex array records the attribute layout and the index buffer bound below, which is why
    // Draw has only to bind it again.
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shape.vertices.size() * sizeof(MeshVertex)),
                 shape.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    // Indices are 16 bits wide, matching GL_UNSIGNED_SHORT in Draw, so a shape can address at most
    // 65536 vertices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shape.indices.size() * sizeof(std::uint16_t)),
                 shape.indices.data(), GL_STATIC_DRAW);
    mesh.index_count = static_cast<int>(shape.indices.size());
    glGenBuffers(1, &mesh.instances);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    // An Instance is read as six groups of four floats at locations 2 to 7; group 2, for example,
    // starts at byte 2 * 4 * 4 = 32. The field order of Instance and the shader's inputs must
    // change together with this.
    for (GLuint a = 0; a < 6; ++a) {
      glEnableVertexAttribArray(2 + a);
      glVertexAttribPointer(
          2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
          reinterpret_cast<void*>(static_cast<std::size_t>(a) * 4 * sizeof(float)));
      // A divisor of 1 moves on once per instance, not once per vertex.
      glVertexAttribDivisor(2 + a, 1);
    }
  }
  // Unbound so that later buffer bindings cannot alter the last mesh's vertex array.
  glBindVertexArray(0);
  glGenTextures(1, &overlay_texture_);
  glBindTexture(GL_TEXTURE_2D, overlay_texture_);
  // Only level 0 is ever uploaded, and the default minifying filter expects mipmaps, without which
  // the texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

// OpenGL names belong to the context, so it must still exist and be current here.
SceneRenderer::~SceneRenderer() {
  for (Mesh& mesh : meshes_) {
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
    glDeleteBuffers(1, &mesh.instances);
    glDeleteVertexArrays(1, &mesh.vao);
  }
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteTextures(1, &overlay_texture_);
  glDeleteProgram(scene_program_);
  glDeleteProgram(sky_program_);
  glDeleteProgram(overlay_program_);
}

void SceneRenderer::Draw(const DrawList& list, const ViewMatrices& view, const Lighting& lighting,
                         int width, int height) {
  draw_calls_ = 0;
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glClearColor(lighting.fog.r, lighting.fog.g, lighting.fog.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Matrix4 viewProjection = view.projection * view.view;

  // With the depth test off the sky writes no depth either, so every mesh drawn afterwards can
  // cover it.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(sky_program_);
  glUniformMatrix4fv(Uniform(sky_program_, "uInverseViewProjection"), 1, GL_FALSE,
                     Inverse(viewProjection).m.data());
  SetRgb(sky_program_, "uFogColour", lighting.fog);
  SetRgb(sky_program_, "uZenith", lighting.zenith);
  // The sky's three vertices read no attribute arrays, but a core profile still refuses to draw
  // without a vertex array bound.
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls_;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glUseProgram(scene_program_);
  glUniformMatrix4fv(Uniform(scene_program_, "uViewProjection"), 1, GL_FALSE,
                     viewProjection.m.data());
  glUniform3f(Uniform(scene_program_, "uEye"), view.eye.x, view.eye.y, view.eye.z);
  const Vector3 sun = lighting.sun_direction.Normalized();
  glUniform3f(Uniform(scene_program_, "uSunDirection"), sun.x, sun.y, sun.z);
  SetRgb(scene_program_, "uSunColour", lighting.sun);
  SetRgb(scene_program_, "uAmbient", lighting.ambient);
  SetRgb(scene_program_, "uFogColour", lighting.fog);
  glUniform1f(Uniform(scene_program_, "uFogDensity"), lighting.fog_density);
  // Lights beyond kMaxLights are dropped in list order, so whatever fills the list decides which
  // ones count.
  const int lights = std::min(static_cast<int>(list.lights.size()), shaders::kMaxLights);
  float positions[shaders::kMaxLights * 4] = {}, colours[shaders::kMaxLights * 4] = {};
  for (int i = 0; i < lights; ++i) {
    const PointLight& l = list.lights[static_cast<std::size_t>(i)];
    // The fourth component carries the range, and the colour is multiplied by its intensity
    // beforehand: red 0.5 at intensity 2 goes in as 1.0.
    const float p[4] = {l.position.x, l.position.y, l.position.z, l.range};
    const float c[4] = {l.colour.r * l.intensity, l.colour.g * l.intensity,
                        l.colour.b * l.intensity, 1};
    std::copy(p, p + 4, positions + i * 4);
    std::copy(c, c + 4, colours + i * 4);
  }
  glUniform1i(Uniform(scene_program_, "uLightCount"), lights);
  // The arrays go up whole, with zeros in the unused slots; uLightCount says how many are real.
  glUniform4fv(Uniform(scene_program_, "uLightPositions"), shaders::kMaxLights, positions);
  glUniform4fv(Uniform(scene_program_, "uLightColours"), shaders::kMaxLights, colours);
  for (std::size_t k = 0; k < kMeshKinds; ++k) {
    const std::vector<Instance>& instances = list.instances[k];
    if (instances.empty()) continue;
    const Mesh& mesh = meshes_[k];
    glBindVertexArray(mesh.vao);
    // The array buffer binding is not part of the vertex array, so it is set again for the upload.
    // Refilling the same buffer name keeps the attribute pointers from Build valid even when the
    // size changes.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    // One call for each mesh kind in use: four kinds and the sky make 5, and an overlay makes 6.
    ++draw_calls_;
  }
  glBindVertexArray(0);
}

// `rgba` holds width * height * 4 bytes with straight, not premultiplied, alpha. Rows of four-byte
// pixels are always multiples of 4, so the alignment adds no padding.
void SceneRenderer::DrawOverlay(const std::uint8_t* rgba, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, overlay_texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Storage is allocated anew only when the size changes; otherwise the pixels are replaced in
  // place.
  if (width != overlay_width_ || height != overlay_height_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    overlay_width_ = width;
    overlay_height_ = height;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(overlay_program_);
  glUniform1i(Uniform(overlay_program_, "uPicture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls_;
  glBindVertexArray(0);
  // The depth test stays off; Draw sets both states itself at the start of a frame.
  glDisable(GL_BLEND);
}

// Reads the bound framebuffer, waiting for its drawing to finish, and returns tightly packed RGBA
// with the top row first.
std::vector<std::uint8_t> ReadPixels(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom up.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // Swaps rows from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 change places,
  // and the middle row stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
        pixels.begin() +
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
  return pixels;
}

// Leaves itself bound, so drawing can follow at once. Colour and depth are renderbuffers, which
// can be drawn to and read back but not sampled as textures.
Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // Failure is only recorded here, as a constructor has no result to return.
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Returns to the default framebuffer first, whichever one was bound.
Framebuffer::~Framebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &framebuffer_);
}

void Framebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

}  // namespace police::render
