#pragma once
// The cross-promotion feed document, parsed and kept: the entries of its "slots" array with the
// three members the selection reads. Everything in a feed is outside input, so the text is
// parsed with a nesting limit and every member is type-checked here: a member that is absent or
// not a string reads as absent, and the selection treats it as the missing member it is.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace police {

struct FeedSlot {
  std::optional<std::string> slotid;
  std::optional<std::string> adurl;
  std::optional<std::string> imgurl;
};

struct FeedDocument {
  // nullopt: a null entry. An entry that is not an object has no members.
  std::vector<std::optional<FeedSlot>> slots;

  // The same entries from the last to the first, null entries left out; the entries move.
  FeedDocument Reversed() &&;
};

// The document, or nullopt with the reason in `error`: not JSON, nested deeper than `maxDepth`,
// or no "slots" array in a top-level object.
std::optional<FeedDocument> ParseFeedDocument(std::string_view text, int maxDepth,
                                              std::string& error);

}  // namespace police
