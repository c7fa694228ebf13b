/*
 * Builds filled shapes from two SDL primitives. Turned rectangles, circles and triangles become
 * coloured vertices for SDL_RenderGeometry, while upright rectangles, and the outline made of four
 * of them, use the plain rectangle fill. The vertices carry their own colour, but FillRect sets
 * the renderer's draw colour and leaves it changed.
 */
#include "desktop/shapes.h"

#include <cmath>

namespace police::shapes {

namespace {
SDL_Vertex Vertex(SDL_FPoint p, SDL_Color c) { return SDL_Vertex{p, c, SDL_FPoint{0, 0}}; }
}  // namespace

void FillTurnedRect(SDL_Renderer* renderer, SDL_FPoint centre, float width, float length,
                    SDL_FPoint heading, SDL_Color colour) {
  const SDL_FPoint along{heading.x * length * 0.5f, heading.y * length * 0.5f};
  // The heading turned by a quarter, scaled to half the width. Heading (1, 0), width 10 and length
  // 30 give along (15, 0) and side (0, 5).
  const SDL_FPoint side{-heading.y * width * 0.5f, heading.x * width * 0.5f};
  const SDL_Vertex v[4] = {
      Vertex({centre.x + along.x + side.x, centre.y + along.y + side.y}, colour),
      Vertex({centre.x + along.x - side.x, centre.y + along.y - side.y}, colour),
      Vertex({centre.x - along.x - side.x, centre.y - along.y - side.y}, colour),
      Vertex({centre.x - along.x + side.x, centre.y - along.y + side.y}, colour)};
  // The corners run round the outline, so two triangles sharing the diagonal 0-2 cover it.
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, nullptr, v, 4, indices, 6);
}

void FillCircle(SDL_Renderer* renderer, SDL_FPoint centre, float radius, SDL_Color colour) {
  constexpr int kSides = 16;
  SDL_Vertex v[kSides + 1];
  int indices[kSides * 3];
  v[0] = Vertex(centre, colour);
  for (int i = 0; i < kSides; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kSides;
    v[i + 1] = Vertex({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, colour);
    indices[i * 3] = 0;
    indices[i * 3 + 1] = i + 1;
    // Vertex 0 is the centre and 1 to 16 the rim. The remainder closes the fan: the last triangle,
    // i = 15, joins 16 to 1.
    indices[i * 3 + 2] = (i + 1) % kSides + 1;
  }
  SDL_RenderGeometry(renderer, nullptr, v, kSides + 1, indices, kSides * 3);
}

void FillTriangle(SDL_Renderer* renderer, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c,
                  SDL_Color colour) {
  const SDL_Vertex v[3] = {Vertex(a, colour), Vertex(b, colour), Vertex(c, colour)};
  SDL_RenderGeometry(renderer, nullptr, v, 3, nullptr, 0);
}

void FillRect(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color colour) {
  SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRectF(renderer, &rect);
}

void OutlineRect(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color colour, float thickness) {
  // All four strips lie inside the rectangle, so the outline never widens it.
  FillRect(renderer, {rect.x, rect.y, rect.w, thickness}, colour);
  FillRect(renderer, {rect.x, rect.y + rect.h - thickness, rect.w, thickness}, colour);
  FillRect(renderer, {rect.x, rect.y, thickness, rect.h}, colour);
  FillRect(renderer, {rect.x + rect.w - thickness, rect.y, thickness, rect.h}, colour);
}

}  // namespace police::shapes
