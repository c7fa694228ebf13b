/*
 * Converts a surface of any convertible format to RGBA and writes it as a PNG.
 */
#include "desktop/png_file.h"

// Debian's libstb carries the implementation; this file only declares.
#include <stb_image_write.h>

namespace police {

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error) {
  // RGBA32 puts the bytes in the order stb expects for 4 channels, on either endianness.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) {
    error = std::string("cannot convert the picture: ") + SDL_GetError();
    return false;
  }
  const int ok = stbi_write_png(path.c_str(), rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
  SDL_FreeSurface(rgba);
  if (ok == 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace police
