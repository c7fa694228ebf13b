/*
 * Holds the GLSL source of three programs as strings without a version line, which has to be put
 * in front before they compile. The scene pair places and lights instanced unit shapes, and paints
 * windows, road lines and grass from the instance's parameters instead of textures. The sky and
 * overlay pairs make one screen-covering triangle from gl_VertexID, so they read no vertex
 * attributes and need a draw of three vertices.
 */
#pragma once
// The renderer's shaders. They keep to what GLSL ES 3.00 also has, so only the version line
// differs on a phone or in a browser.
namespace police::render::shaders {

// The fragment shader writes this number out as the size of its two light arrays, so change them
// together; a larger uLightCount would index past them.
inline constexpr int kMaxLights = 16;

// Dividing the normal by the squared scale before the model matrix multiplies the scale back in
// leaves normal / scale, turned, which keeps it square to a stretched surface. With scale (2, 1,
// 1), normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing. This holds for matrices built from
// a turn and a scale, without shear.
inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColour;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec4 vParams;
out vec3 vLocal;   // on the unit shape, in metres of the instance's own axes
out vec3 vLocalNormal;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 scale = vec3(length(iModel0.xyz), length(iModel1.xyz), length(iModel2.xyz));
  vWorld = world.xyz;
  vNormal = normalize(mat3(model) * (aNormal / max(scale * scale, vec3(1e-6))));
  vColour = iColour;
  vParams = iParams;
  vLocal = aPosition * scale;
  vLocalNormal = aNormal;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kSceneFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec4 vParams;
in vec3 vLocal;
in vec3 vLocalNormal;
uniform vec3 uEye;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPositions[16];  // xyz; w: range
uniform vec4 uLightColours[16];    // rgb times intensity
out vec4 fragColour;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uEye - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 albedo = vColour.rgb;
  float glow = vColour.a;
  int surface = int(vParams.x + 0.5);
  if (surface == 1 && abs(vLocalNormal.y) < 0.5) {
    // Rows of windows on the walls: 3 m apart, floors 3.2 m high, the ground floor solid.
    float across = abs(vLocalNormal.x) > 0.5 ? vLocal.z : vLocal.x;
    float height = vLocal.y + vParams.y * 0.5;
    vec2 cell = vec2(across / 3.0, height / 3.2);
    vec2 f = fract(cell);
    if (height > 3.0 && height < vParams.y - 1.0 && f.x > 0.2 && f.x < 0.8 && f.y > 0.3 &&
        f.y < 0.85) {
      // Rounded: an interpolated constant wobbles in its last bits, which the hash magnifies.
      vec2 seed = floor(cell) + vec2(floor(vParams.w + 0.5), 7.0 * floor(vLocalNormal.x + 1.5));
      float lit = step(1.0 - vParams.z, Hash(seed));
      albedo = mix(vec3(0.16, 0.22, 0.32), vec3(1.0, 0.86, 0.55), lit);
      glow = max(glow, lit * 0.8);
    }
  } else if (surface == 2 && vLocalNormal.y > 0.5) {
    // A road: dashed white centre line, solid edge lines.
    float along = vLocal.z;
    float side = abs(vLocal.x);
    float halfWidth = vParams.y * 0.5;
    bool centre = side < 0.12 && fract(along / 6.0) < 0.5 && abs(along) < vParams.z * 0.5 - halfWidth;
    bool edge = side > halfWidth - 0.5 && side < halfWidth - 0.3;
    if (centre || edge) albedo = vec3(0.9, 0.9, 0.82);
  } else if (surface == 3) {
    float speckle = Hash(floor(vWorld.xz * 0.5) * 0.01);
    albedo *= 0.9 + 0.2 * speckle;
  }
  vec3 light = uAmbient + uSunColour * max(dot(n, uSunDirection), 0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 d = uLightPositions[i].xyz - vWorld;
    float dist = length(d);
    float fall = clamp(1.0 - dist / uLightPositions[i].w, 0.0, 1.0);
    light += uLightColours[i].rgb * fall * fall * max(dot(n, d / max(dist, 1e-3)), 0.0);
  }
  vec3 colour = albedo * light * (1.0 - glow) + albedo * glow;
  float fog = 1.0 - exp(-pow(length(toEye) * uFogDensity, 2.0));
  fragColour = vec4(mix(colour, uFogColour, clamp(fog, 0.0, 1.0)), 1.0);
}
)";

// The sky: a full-screen triangle, blue overhead fading to the fog's colour at the horizon.
inline constexpr const char* kSkyVertex = R"(
out vec2 vScreen;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vScreen = p;
  gl_Position = vec4(p, 0.999, 1.0);
}
)";

// The view direction runs from the pixel's point on the near plane to its point on the far plane,
// so the eye's position is not needed. A direction with y = 0.3 is already about 49% of the way to
// the zenith colour; anything below the horizon gets plain fog colour.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vScreen;
uniform mat4 uInverseViewProjection;
uniform vec3 uFogColour;
uniform vec3 uZenith;
out vec4 fragColour;
void main() {
  vec4 far = uInverseViewProjection * vec4(vScreen, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(vScreen, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = clamp(dir.y, 0.0, 1.0);
  fragColour = vec4(mix(uFogColour, uZenith, pow(up, 0.6)), 1.0);
}
)";

// A picture over the frame (the HUD), its see-through parts letting the scene show.
inline constexpr const char* kOverlayVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = vec2(p.x, 1.0 - p.y);
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is passed through unchanged, so the see-through parts depend on blending being switched on
// for the draw.
inline constexpr const char* kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColour;
void main() { fragColour = texture(uPicture, vUv); }
)";

}  // namespace police::render::shaders
