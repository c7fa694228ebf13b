// The only file of the game that includes nlohmann/json (it is slow to compile).
#include "crosspromo/feed_document.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace police {

namespace {
// Nesting depth checked on the text before parsing, so a hostile document costs one linear
// scan and no allocation. Strings, most of a feed, are skipped with memchr.
bool DepthWithin(std::string_view text, int maxDepth) {
  const char* p = text.data();
  const char* const end = p + text.size();
  int depth = 0;
  while (p < end) {
    const char c = *p++;
    if (c == '"') {
      for (;;) {
        const auto* quote =
            static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        if (!quote) return true;  // an open string: the parser refuses it
        const char* k = quote;
        while (k > p && k[-1] == '\\') --k;
        p = quote + 1;
        if ((quote - k) % 2 == 0) break;  // not escaped
      }
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

// Moved out of the parsed entry, which is dropped afterwards.
std::optional<std::string> StringMember(nlohmann::json& entry, const char* name) {
  const auto it = entry.find(name);
  if (it == entry.end() || !it->is_string()) return std::nullopt;
  return std::move(it->get_ref<std::string&>());
}
}  // namespace

FeedDocument FeedDocument::Reversed() && {
  FeedDocument out;
  out.slots.reserve(slots.size());
  for (auto it = slots.rbegin(); it != slots.rend(); ++it)
    if (*it) out.slots.push_back(std::move(*it));
  return out;
}

std::optional<FeedDocument> ParseFeedDocument(std::string_view text, int maxDepth,
                                              std::string& error) {
  if (!DepthWithin(text, maxDepth)) {
    error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "not a JSON document";
    return std::nullopt;
  }
  const auto slots = root.is_object() ? root.find("slots") : root.end();
  if (slots == root.end() || !slots->is_array()) {
    error = "no \"slots\" array";
    return std::nullopt;
  }
  FeedDocument doc;
  doc.slots.reserve(slots->size());
  for (nlohmann::json& entry : *slots) {
    if (entry.is_null()) {
      doc.slots.emplace_back();
    } else if (!entry.is_object()) {
      doc.slots.emplace_back(FeedSlot{});
    } else {
      doc.slots.emplace_back(FeedSlot{StringMember(entry, "slotid"), StringMember(entry, "adurl"),
                                      StringMember(entry, "imgurl")});
    }
  }
  return doc;
}

}  // namespace police
