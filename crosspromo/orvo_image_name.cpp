/*
 * Splits a banner URL into the parts of its cache file name. The key and timestamp come from the
 * text around the question marks, the digest from the whole key, and the readable name from its
 * last path segment, if that passes SafeSegment.
 */
#include "crosspromo/orvo_image_name.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace police {

namespace {
bool SafeSegment(const std::string& s) {
  if (s.empty() || s == "." || s == ".." || s.size() > OrvoImageName::kMaxSegment) return false;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\' || c == '/') return false;
  }
  return true;
}

std::string KeyDigest(const std::string& key) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // Sixteen hexadecimal digits and the terminator; the first kDigestLength of them are kept.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::string(text, OrvoImageName::kDigestLength);
}
}  // namespace

OrvoImageName OrvoImageName::FromUrl(const std::string& url) {
  OrvoImageName n;
  const std::size_t q1 = url.find('?');
  n.key = url.substr(0, q1);
  if (q1 != std::string::npos) {
    const std::size_t q2 = url.find('?', q1 + 1);
    std::string_view stamp(url.data() + q1 + 1,
                           (q2 == std::string::npos ? url.size() : q2) - q1 - 1);
    // A sign is one "+" or one "-": "+-5" is no number.
    if (stamp.starts_with('+') && !stamp.substr(1).starts_with('-')) stamp.remove_prefix(1);
    // from_chars reads a leading "-" but no "+", hence the step above. Trailing text or overflow
    // leaves the timestamp at 0: "12" gives 12, "12a" gives 0.
    int value = 0;
    const auto [end, ec] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), value);
    if (ec == std::errc() && end == stamp.data() + stamp.size() && !stamp.empty())
      n.timestamp = value;
  }
  n.digest = KeyDigest(n.key);
  // Without a "/", rfind gives npos, and npos + 1 is 0, so the whole key is the segment.
  const std::string segment = n.key.substr(n.key.rfind('/') + 1);
  if (!SafeSegment(segment)) {
    n.name = "orvo";
    return n;
  }
  const std::size_t dot = segment.rfind('.');
  n.name = segment.substr(0, dot);
  if (dot != std::string::npos) n.extension = segment.substr(dot);
  return n;
}

}  // namespace police
