// The check a slot makes before it opens a promoted app's store page: a URL opens only when
// its scheme (letters, digits, "+", "-", "." after a first letter, up to the first ":") is
// http, https or the store's own, in any letter case. Input: the URL.
#include <string>

#include "crosspromo/orvo_handler.h"
#include "fuzz/fuzz_check.h"
#include "platform/web_request.h"

namespace {

// The scheme as a reference reads it, lower-cased; empty when the URL has none.
std::string ReferenceScheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && (i == 0 || !other)) return {};
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    scheme += c;
  }
  return scheme;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  const std::string url(police::fuzz::Text(data, size));
  const std::string scheme = ReferenceScheme(url);
  FUZZ_CHECK(police::UrlScheme(url) == scheme);
  const bool opens =
      scheme == "http" || scheme == "https" || scheme == police::Orvo_Handler::kStoreScheme;
  FUZZ_CHECK(police::Orvo_Handler::OpensAsStoreUrl(url) == opens);
  return 0;
}
