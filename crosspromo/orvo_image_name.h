#pragma once
// How a banner image URL names its cache entry: the key (the URL before the first "?"), the
// timestamp (between the first and second "?", 0 when absent or not a 32-bit integer) and the
// cache file name, name + "_" + timestamp + extension. A file name built from outside input
// never leaves the cache folder: a last path segment that is empty, "." or "..", holds a
// backslash or a control character, or is longer than kMaxSegment is replaced by a name derived
// from the key.
#include <string>

namespace police {

struct OrvoImageName {
  static constexpr std::size_t kMaxSegment = 96;

  std::string key;
  int timestamp = 0;
  std::string name;       // without extension
  std::string extension;  // with its dot; empty when there is none
  std::string FileName() const { return name + "_" + std::to_string(timestamp) + extension; }

  static OrvoImageName FromUrl(const std::string& url);
};

}  // namespace police
