#pragma once
// Filled shapes on an SDL renderer: rectangles turned by an angle, circles and triangles.
#include <SDL.h>

namespace police::shapes {

// A rectangle `width` x `length` pixels around `centre`, its length along `heading` (a unit
// direction on screen).
void FillTurnedRect(SDL_Renderer* renderer, SDL_FPoint centre, float width, float length,
                    SDL_FPoint heading, SDL_Color colour);
void FillCircle(SDL_Renderer* renderer, SDL_FPoint centre, float radius, SDL_Color colour);
void FillTriangle(SDL_Renderer* renderer, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c,
                  SDL_Color colour);
void FillRect(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color colour);
void OutlineRect(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color colour,
                 float thickness = 2);

}  // namespace police::shapes
