/*
 * Measures, wraps and draws text in one font face. Draw renders a string to a surface on first use
 * and afterwards makes only a short-lived texture from it.
 */
#include "desktop/font.h"

namespace police {

std::unique_ptr<Font> Font::Open(const std::string& path, int pointSize, std::string& error) {
  // The library must be up before a face can be opened; TTF_WasInit keeps a second Open from
  // starting it again.
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error = std::string("cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  TTF_Font* face = TTF_OpenFont(path.c_str(), pointSize);
  if (face == nullptr) {
    error = "cannot open the font " + path + ": " + TTF_GetError();
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(face));
}

Font::~Font() {
  ClearCache();
  TTF_CloseFont(face_);
}

void Font::ClearCache() {
  // The map holds raw pointers, so each surface is freed before its entry goes.
  for (auto& [text, surface] : cache_) SDL_FreeSurface(surface);
  cache_.clear();
}

int Font::LineHeight() const { return TTF_FontLineSkip(face_); }

int Font::Width(const std::string& text) const {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(face_, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Greedy: a word joins the line while the result fits. A newline closes the line even when empty,
// so "a\n\nb" gives "a", "" and "b", but a trailing newline adds no empty line.
std::vector<std::string> Font::Wrap(const std::string& text, int width) const {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(" \n", start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && Width(longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    if (end < text.size() && text[end] == '\n') {
      lines.push_back(line);
      line.clear();
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void Font::Draw(SDL_Renderer* renderer, const std::string& text, float x, float y,
                SDL_Color colour) {
  if (text.empty()) return;
  // Done before the lookup, since clearing afterwards would leave the iterator dangling.
  if (cache_.size() > 512) ClearCache();
  // The surface is rendered in its colour, so red, green and blue belong to the key.
  const std::string key = text + '\x1f' + std::to_string(colour.r) + ',' +
                          std::to_string(colour.g) + ',' + std::to_string(colour.b);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face_, text.c_str(), colour);
    if (surface == nullptr) return;
    it = cache_.emplace(key, surface).first;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, it->second);
  if (texture == nullptr) return;
  const SDL_FRect where{x, y, static_cast<float>(it->second->w), static_cast<float>(it->second->h)};
  SDL_SetTextureAlphaMod(texture, colour.a);
  SDL_RenderCopyF(renderer, texture, nullptr, &where);
  SDL_DestroyTexture(texture);
}

}  // namespace police
