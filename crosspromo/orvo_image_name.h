#pragma once
// How a banner image URL names its cache entry: the key (the URL before the first "?"), the
// timestamp (between the first and second "?", 0 when absent or not a 32-bit integer) and the
// cache file name, name + "_" + digest + "_" + timestamp + extension. The name is the key's last
// path segment without its extension, which a person can read, and the digest, a short hash of
// the whole key, tells apart two images of the same file name (/one/banner.png and
// /two/banner.png), which would otherwise show one app's banner for the other. A file name built
// from outside input never leaves the cache folder: a last path segment that is empty, "." or
// "..", holds a backslash or a control character, or is longer than kMaxSegment is named "orvo"
// instead.
#include <string>

namespace police {

struct OrvoImageName {
  static constexpr std::size_t kMaxSegment = 96;
  static constexpr std::size_t kDigestLength = 12;

  std::string key;
  int timestamp = 0;
  std::string name;       // without extension
  std::string digest;     // of the key, kDigestLength hexadecimal digits
  std::string extension;  // with its dot; empty when there is none
  std::string FileName() const {
    return name + "_" + digest + "_" + std::to_string(timestamp) + extension;
  }

  static OrvoImageName FromUrl(const std::string& url);
};

}  // namespace police
