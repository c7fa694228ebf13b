// Reading a recording (police-game replay FILE). Input: a first byte choosing the form, then
// either a whole file (0) or the raw frames of one chunk (1), which the target deflates and wraps
// in a valid header and session, so the frame decoder is reached past the chunk's checksum.
// - Parse never crashes, overflows or allocates beyond the input's worth (ASan, UBSan).
// - Whatever reads without an error writes back and reads again to the same frames.
// - A recording without its end block is cut short.
#include <zlib.h>

#include <string>

#include "engine/recording_format.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace police::recording;

void Varint(std::string& out, std::uint64_t v) {
  for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>((v & 0x7f) | 0x80));
  out.push_back(static_cast<char>(v));
}

void Block(std::string& out, char tag, const std::string& payload) {
  out.push_back(tag);
  Varint(out, payload.size());
  out += payload;
}

// A header and an empty session start from the writer, then the frames as one chunk of as many
// frames as the first byte says.
std::string Wrapped(std::string_view frames) {
  Writer writer;
  writer.OpenInMemory(Header{"0", "play", {{"seed", "1"}}, 0});
  writer.BeginSession(SessionStart{});
  std::string bytes = writer.Bytes();
  const std::uint32_t count = frames.empty() ? 0 : static_cast<unsigned char>(frames[0]);
  if (!frames.empty()) frames.remove_prefix(1);
  uLongf packedSize = compressBound(static_cast<uLong>(frames.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(frames.data()), static_cast<uLong>(frames.size()), 1);
  packed.resize(packedSize);
  std::string chunk;
  Varint(chunk, count);
  Varint(chunk, frames.size());
  chunk += packed;
  Block(bytes, 'F', chunk);
  return bytes;
}

// Field by field, floats by their bits (a NaN read back is the same NaN).
bool SameInputs(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].finger != b[i].finger || a[i].key != b[i].key ||
        a[i].target != b[i].target ||
        std::bit_cast<std::uint32_t>(a[i].x) != std::bit_cast<std::uint32_t>(b[i].x) ||
        std::bit_cast<std::uint32_t>(a[i].y) != std::bit_cast<std::uint32_t>(b[i].y))
      return false;
  return true;
}

void CheckSameFrames(const Recording& a, const Recording& b) {
  FUZZ_CHECK(a.sessions.size() == b.sessions.size());
  for (std::size_t s = 0; s < a.sessions.size(); ++s) {
    const auto& fa = a.sessions[s].frames;
    const auto& fb = b.sessions[s].frames;
    FUZZ_CHECK(fa.size() == fb.size());
    for (std::size_t i = 0; i < fa.size(); ++i) {
      FUZZ_CHECK(SameInputs(fa[i].inputs, fb[i].inputs));
      FUZZ_CHECK(fa[i].axes_changed == fb[i].axes_changed);
      FUZZ_CHECK(std::bit_cast<std::uint64_t>(fa[i].step) ==
                 std::bit_cast<std::uint64_t>(fb[i].step));
      FUZZ_CHECK(fa[i].clock == fb[i].clock);
      FUZZ_CHECK(fa[i].answers.size() == fb[i].answers.size());
      FUZZ_CHECK(fa[i].digests == fb[i].digests);
      FUZZ_CHECK(fa[i].checkpoint == fb[i].checkpoint);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input = police::fuzz::Text(data + 1, size - 1);
  const std::string bytes = data[0] & 1 ? Wrapped(input) : std::string(input);
  Recording rec;
  if (!Parse(bytes, rec).empty()) return 0;
  Writer writer;
  writer.OpenInMemory(rec.header);
  for (const Session& s : rec.sessions) {
    writer.BeginSession(s.start);
    for (const Frame& f : s.frames) writer.AddFrame(f);
    writer.EndSession();
  }
  writer.Close();
  Recording again;
  FUZZ_CHECK(Parse(writer.Bytes(), again).empty());
  FUZZ_CHECK(!again.cut_short);
  CheckSameFrames(rec, again);
  // Without its last byte the end block is gone.
  Recording shorter;
  FUZZ_CHECK(Parse(std::string_view(writer.Bytes()).substr(0, writer.Bytes().size() - 1), shorter)
                 .empty());
  FUZZ_CHECK(shorter.cut_short);
  return 0;
}
