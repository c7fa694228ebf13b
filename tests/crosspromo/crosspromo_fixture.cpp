/*
 * Turns plain test data into the bytes a server would send: a feed as JSON text, its strings
 * quoted on the way, and one-colour PNG images built in memory.
 */
#include "tests/crosspromo/crosspromo_fixture.h"

#include <stb_image_write.h>

namespace police::testing {

namespace {
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    // Escapes quotes and backslashes alone. Pass no control characters: they are copied raw, which
    // JSON forbids inside strings.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string FeedJson(const std::vector<FeedEntry>& entries) {
  std::string text = "{\"slots\":[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FeedEntry& e = entries[i];
    text += (i ? "," : "") + std::string("{\"slotid\":") + Quoted(e.slotid) +
            ",\"adurl\":" + Quoted(e.adurl);
    if (e.imgurl != "-") text += ",\"imgurl\":" + Quoted(e.imgurl);
    text += "}";
  }
  return text + "]}";
}

std::string StoreUrl(const std::string& package) {
  return "https://store.example.com/store/apps/details?id=" + package;
}

std::string PngBytes(int width, int height, unsigned char shade) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3), shade);
  std::string out;
  // The library may deliver the image in several pieces, so the callback appends. Rows are packed
  // without padding: at width 8 the stride is 24 bytes.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
      },
      &out, width, height, 3, pixels.data(), width * 3);
  return out;
}

}  // namespace police::testing
