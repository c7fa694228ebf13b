#pragma once
// A picture in memory: RGBA pixels, 8 bits a channel, rows from the top. Textures are shared
// (an image cache hands the same one to every image that shows it), so they travel as
// shared_ptr.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace police {

class Texture {
 public:
  static constexpr int kChannels = 4;

  Texture() = default;
  // Pixels of the wrong size are replaced by transparent black ones, so a texture is always
  // width x height x 4 bytes.
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels = {})
      : name_(std::move(name)),
        width_(width > 0 ? width : 0),
        height_(height > 0 && width > 0 ? height : 0),
        pixels_(std::move(pixels)) {
    if (pixels_.size() != ByteCount()) pixels_.assign(ByteCount(), 0);
  }

  const std::string& Name() const { return name_; }
  void Name(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  std::size_t ByteCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * kChannels;
  }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::vector<std::uint8_t>& Pixels() { return pixels_; }

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace police
