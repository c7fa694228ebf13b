#pragma once
// PNG files built chunk by chunk, for tests that need images no encoder writes: interlaced,
// padded, lying about their size or inflating far past it.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace police::testing {

inline void PutBigEndian32(std::string& s, std::size_t at, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k) s[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

inline std::uint32_t PngCrc(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

inline std::string PngChunk(std::string_view type, std::string_view data) {
  std::string chunk(4, '\0');
  PutBigEndian32(chunk, 0, static_cast<std::uint32_t>(data.size()));
  chunk.append(type).append(data).append(4, '\0');
  PutBigEndian32(chunk, chunk.size() - 4,
                 PngCrc(std::string_view(chunk).substr(4, 4 + data.size())));
  return chunk;
}

// A header chunk's data: size, bits per sample, colour type (0 grey, 2 RGB, 6 RGBA), interlace.
inline std::string PngHeader(std::uint32_t width, std::uint32_t height, int depth, int colour,
                             bool interlaced) {
  std::string header(13, '\0');
  PutBigEndian32(header, 0, width);
  PutBigEndian32(header, 4, height);
  header[8] = static_cast<char>(depth);
  header[9] = static_cast<char>(colour);
  header[12] = interlaced ? 1 : 0;
  return header;
}

// A whole file: the signature, the header, the compressed data in one chunk, the end.
inline std::string PngFile(std::string_view header, std::string_view compressed) {
  return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) + PngChunk("IDAT", compressed) +
         PngChunk("IEND", "");
}

// zlib's compression of the filtered scanlines.
inline std::string PngCompress(std::string_view raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

}  // namespace police::testing
