/*
 * Turns the bytes of a clip file into mono 16-bit samples and their rate. ReadClipFile loads the
 * whole file into memory under a size cap, chooses the decoder by the first four bytes rather than
 * by the file's name, and refuses a result without samples. Both decoders pass interleaved samples
 * to Downmix, which fills the clip, and give their reason in `error` when they return false.
 */
#include "desktop/clip_file.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace police {

namespace {

constexpr std::size_t kMaxBytes = 64u << 20;  // far above any clip; a bound for a bad file

// Builds a little-endian number from its highest byte down: the bytes 0x44 0xAC give 0xAC44, or
// 44100. The caller checks that the bytes exist.
std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Averages the channels of each frame in an int, which eight full-scale channels cannot overflow.
// The division rounds towards zero: 100 and -103 give -1.
bool Downmix(const std::int16_t* interleaved, std::size_t frames, int channels, ClipSamples& clip) {
  clip.samples.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
    clip.samples[f] = static_cast<std::int16_t>(sum / channels);
  }
  return true;
}

bool ReadWave(const std::vector<unsigned char>& b, ClipSamples& clip, std::string& error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAVE file";
    return false;
  }
  int channels = 0, bits = 0;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = Le(&b[at + 4], 4);
    const std::size_t body = at + 8;
    // Compared with the bytes left, not as body + size, so a huge size cannot wrap the sum.
    if (size > b.size() - body) break;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
      const std::uint32_t format = Le(&b[body], 2);
      channels = static_cast<int>(Le(&b[body + 2], 2));
      clip.rate = static_cast<int>(Le(&b[body + 4], 4));
      bits = static_cast<int>(Le(&b[body + 14], 2));
      // Plain PCM, or the extensible header whose sub-format starts with PCM's tag.
      const bool pcm = format == 1 || (format == 0xfffe && size >= 26 && Le(&b[body + 24], 2) == 1);
      if (!pcm || (bits != 8 && bits != 16) || channels < 1 || channels > 8 || clip.rate <= 0) {
        error = "not 8- or 16-bit PCM";
        return false;
      }
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      if (channels == 0) break;
      // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes are
      // dropped.
      const std::size_t frames = size / static_cast<std::size_t>(channels * bits / 8);
      std::vector<std::int16_t> pcm(frames * channels);
      // 8-bit WAVE samples are unsigned around 128: 128 becomes 0, 255 becomes 32512 and 0 becomes
      // -32768.
      for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = bits == 16 ? static_cast<std::int16_t>(Le(&b[body + 2 * i], 2))
                            : static_cast<std::int16_t>((int(b[body + i]) - 128) * 256);
      return Downmix(pcm.data(), frames, channels, clip);
    }
    // Chunks start at even offsets, so an odd body is followed by a pad byte its size does not
    // count.
    at = body + size + (size & 1);
  }
  error = "no PCM format and data in the file";
  return false;
}

bool ReadVorbis(const std::vector<unsigned char>& b, ClipSamples& clip, std::string& error) {
  int channels = 0;
  short* pcm = nullptr;
  const int frames =
      stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &clip.rate, &pcm);
  if (frames < 0 || pcm == nullptr || channels < 1) {
    std::free(pcm);
    error = "not a readable Ogg Vorbis stream";
    return false;
  }
  Downmix(pcm, static_cast<std::size_t>(frames), channels, clip);
  std::free(pcm);
  return true;
}

}  // namespace

bool ReadClipFile(const std::string& path, ClipSamples& clip, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  std::vector<unsigned char> bytes;
  char chunk[65536];
  // The last read usually comes up short and fails, so gcount tells whether it still brought
  // bytes.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kMaxBytes) {
      error = "larger than a clip can be";
      return false;
    }
  }
  clip = {};
  const bool vorbis = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
  if (!(vorbis ? ReadVorbis(bytes, clip, error) : ReadWave(bytes, clip, error))) return false;
  if (clip.samples.empty()) {
    error = "holds no sound";
    return false;
  }
  return true;
}

}  // namespace police
