#pragma once
// Text on screen with SDL2_ttf: one face at one size, measuring and word-wrapping for the
// layout, and drawing with a small cache of rendered lines (labels repeat every frame). The
// cache keeps surfaces, not textures, so it is tied to no renderer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace police {

class Font {
 public:
  // The face of the Debian package fonts-dejavu-core.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Initialises SDL2_ttf as needed; nullptr with a reason when the face cannot be opened.
  static std::unique_ptr<Font> Open(const std::string& path, int pointSize, std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int LineHeight() const;
  int Width(const std::string& text) const;
  // Lines of at most `width` pixels, broken between words (a word longer than that stands alone).
  std::vector<std::string> Wrap(const std::string& text, int width) const;
  // Draws one line with its top left at (x, y).
  void Draw(SDL_Renderer* renderer, const std::string& text, float x, float y, SDL_Color colour);

 private:
  explicit Font(TTF_Font* face) : face_(face) {}
  void ClearCache();

  TTF_Font* face_;
  std::unordered_map<std::string, SDL_Surface*> cache_;
};

}  // namespace police
