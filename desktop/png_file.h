#pragma once
#include <SDL.h>

#include <string>

namespace police {

// Writes a surface as a PNG file; false with a reason.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace police
