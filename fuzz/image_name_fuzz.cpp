// How a banner image URL names its cache file. Input: two image URLs separated by the first
// zero byte (one URL when there is none).
// - No name leaves the cache folder: not empty, no "/" or "\", not "." or "..", no control
//   character, and the folder joined with it is a file directly in the folder.
// - A URL whose last path segment is an ordinary file name keeps it: name, "_", the key's digest,
//   "_", timestamp, extension.
// - Two URLs share a file exactly when they share the key and the timestamp.
// - The key is the URL before the first "?"; the timestamp the 32-bit integer between the
//   first and the second "?", else 0.
#include <charconv>
#include <filesystem>
#include <string>

#include "crosspromo/orvo_image_name.h"
#include "fuzz/fuzz_check.h"

namespace {

using police::OrvoImageName;

struct Expected {
  std::string key;
  int timestamp = 0;
  std::string segment;
  bool ordinary = false;
};

// A decimal 32-bit integer with an optional sign, as a reference.
int ReferenceTimestamp(std::string_view text) {
  std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i == text.size()) return 0;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return 0;
  }
  if (text[0] == '-') v = -v;
  return v >= -2147483648LL && v <= 2147483647LL ? static_cast<int>(v) : 0;
}

Expected Reference(const std::string& url) {
  Expected e;
  const std::size_t q1 = url.find('?');
  e.key = url.substr(0, q1);
  if (q1 != std::string::npos) {
    const std::size_t q2 = url.find('?', q1 + 1);
    e.timestamp = ReferenceTimestamp(std::string_view(url).substr(
        q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1));
  }
  e.segment = e.key.substr(e.key.rfind('/') + 1);
  e.ordinary = !e.segment.empty() && e.segment != "." && e.segment != ".." &&
               e.segment.size() <= OrvoImageName::kMaxSegment;
  for (char c : e.segment) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\') e.ordinary = false;
  }
  return e;
}

void CheckOne(const OrvoImageName& n, const Expected& e) {
  FUZZ_CHECK(n.key == e.key);
  FUZZ_CHECK(n.timestamp == e.timestamp);
  const std::string file = n.FileName();
  FUZZ_CHECK(!file.empty() && file != "." && file != "..");
  for (char c : file) {
    const auto u = static_cast<unsigned char>(c);
    FUZZ_CHECK(c != '/' && c != '\\' && u >= 0x20 && u != 0x7f);
  }
  const std::filesystem::path folder = "/data/crosspromo";
  FUZZ_CHECK((folder / file).lexically_normal().parent_path() == folder);
  if (e.ordinary) {
    const std::size_t dot = e.segment.rfind('.');
    const std::string name = e.segment.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : e.segment.substr(dot);
    FUZZ_CHECK(file == name + "_" + n.digest + "_" + std::to_string(e.timestamp) + extension);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  const std::string_view input = police::fuzz::Text(data, size);
  const std::size_t zero = input.find('\0');
  const std::string a(input.substr(0, zero));
  const std::string b(zero == std::string_view::npos ? a : std::string(input.substr(zero + 1)));
  const OrvoImageName na = OrvoImageName::FromUrl(a), nb = OrvoImageName::FromUrl(b);
  const Expected ea = Reference(a), eb = Reference(b);
  CheckOne(na, ea);
  CheckOne(nb, eb);
  FUZZ_CHECK((na.FileName() == nb.FileName()) ==
             (ea.key == eb.key && ea.timestamp == eb.timestamp));
  return 0;
}
