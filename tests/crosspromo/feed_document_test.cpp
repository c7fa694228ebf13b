// The feed document's parse: the nesting limit counts only brackets outside strings, members
// of the wrong type read as absent, and the reversal drops null entries.
#include <gtest/gtest.h>

#include "crosspromo/feed_document.h"

namespace police {
namespace {

// Depth includes the outer object and the slots array. In {"slots":[[[[]]]]} one brace and four
// brackets make 5, which a limit of 5 still allows; one more bracket makes 6 and fails.
TEST(FeedDocument, TheNestingLimitCountsBracketsOutsideStringsOnly) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::string deepInString = "\"" + std::string(50, '[') + "\"";
  // In the second text the escaped quote keeps the string open, so its brackets are text. In the
  // third an escaped backslash comes before a real closing quote, so the brackets that follow are
  // structure and count.
  const Case cases[] = {
      {"{\"slots\":[{\"slotid\":" + deepInString + "}]}", true},
      {"{\"slots\":[{\"slotid\":\"a\\\"[[[[[[[[[[[[[[[[[[[[\"}]}", true},  // an escaped quote
      {"{\"slots\":[{\"slotid\":\"a\\\\\"},[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]}", false},
      {"{\"slots\":[[[[]]]]}", true},
      {"{\"slots\":[[[[[]]]]]}", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto doc = ParseFeedDocument(c.text, 5, error);
    EXPECT_EQ(doc.has_value(), c.ok) << c.text << ": " << error;
    if (!c.ok) {
      EXPECT_EQ(error, "nested deeper than 5 levels") << c.text;
    }
  }
}

TEST(FeedDocument, MembersOfTheWrongTypeReadAsAbsentAndTheReversalDropsNulls) {
  std::string error;
  auto doc = ParseFeedDocument(
      R"({"slots":[{"slotid":"1a","adurl":"u1","imgurl":7,"extra":[1]},null,{"slotid":["1b"],"adurl":"u2"},3]})",
      16, error);
  ASSERT_TRUE(doc) << error;
  ASSERT_EQ(doc->slots.size(), 4u);
  EXPECT_EQ(doc->slots[0]->slotid, "1a");
  EXPECT_FALSE(doc->slots[0]->imgurl);
  EXPECT_FALSE(doc->slots[1]);
  EXPECT_FALSE(doc->slots[2]->slotid);
  EXPECT_FALSE(doc->slots[3]->adurl);
  // Entries u1, null, u2, 3 reverse to 3, u2, u1: the bare number stays as an entry without
  // members, the null goes. The call consumes the document, hence the move.
  const FeedDocument reversed = std::move(*doc).Reversed();
  ASSERT_EQ(reversed.slots.size(), 3u);
  EXPECT_EQ(reversed.slots[1]->adurl, "u2");
  EXPECT_EQ(reversed.slots[2]->adurl, "u1");
}

}  // namespace
}  // namespace police
