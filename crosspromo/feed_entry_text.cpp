/*
 * Splits a slot id from its end, character by character, and cuts the app id out of a store URL
 * without decoding any escapes.
 */
#include "crosspromo/feed_entry_text.h"

namespace police {

namespace {
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the character that ends just before `end` starts.
std::size_t CharacterStart(std::string_view s, std::size_t end) {
  // `end` must be at least 1, or the subtraction wraps around.
  std::size_t i = end - 1;
  while (i > 0 && Continuation(s[i])) --i;
  return i;
}
}  // namespace

std::optional<SlotId> ParseSlotId(std::string_view slotid) {
  if (slotid.empty()) return std::nullopt;
  // For "1é", three bytes long, `last` is 1 and `screen` is 0, which gives screen 1 and letter
  // "é".
  const std::size_t last = CharacterStart(slotid, slotid.size());
  if (last == 0) return std::nullopt;
  const std::size_t screen = CharacterStart(slotid, last);
  const char digit = slotid[screen];
  if (last - screen != 1 || digit < '1' || digit > '9') return std::nullopt;
  return SlotId{digit - '0', std::string(slotid.substr(last))};
}

std::optional<std::string> StorePackageId(std::string_view url) {
  // The fragment goes first, so an "id=" behind "#" is not found. With "?a=1&id=com.x" the loop
  // passes "a=1" and returns "com.x".
  url = url.substr(0, url.find('#'));
  if (const std::size_t q = url.find('?'); q != std::string_view::npos) {
    std::string_view query = url.substr(q + 1);
    while (!query.empty()) {
      const std::size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      if (pair.starts_with("id=")) return std::string(pair.substr(3));
      query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    }
  }
  const std::size_t eq = url.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view rest = url.substr(eq + 1);
  return std::string(rest.substr(0, rest.find_first_of("=&")));
}

}  // namespace police
