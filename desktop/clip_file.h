#pragma once
// Reads a clip file for the sound output: 8- or 16-bit PCM WAVE, or Ogg Vorbis. Every clip
// comes out mono, so a clip placed in the world can be heard from where it is.
#include <cstdint>
#include <string>
#include <vector>

namespace police {

struct ClipSamples {
  std::vector<std::int16_t> samples;  // mono
  int rate = 0;
};

// False with `error` saying why when the file cannot be read or is not a clip.
bool ReadClipFile(const std::string& path, ClipSamples& clip, std::string& error);

}  // namespace police
