// How the selection reads a "slotid" (in characters) and the package id of a store URL.
#include <gtest/gtest.h>

#include "crosspromo/feed_entry_text.h"

namespace police {
namespace {

// A slot id counts when a digit from 1 to 9 is followed by one more character. In "x9😀" the digit
// is the second character and the letter takes four UTF-8 bytes, so reading by bytes would miss
// it; "é1" has nothing after its digit, and "0a" fails because screens start at 1.
TEST(FeedEntryText, SlotIdsAreReadInCharacters) {
  struct Case {
    std::string slotid;
    int screen;  // 0: names no screen
    std::string letter;
  };
  const Case cases[] = {
      {"2b", 2, "b"}, {"1é", 1, "é"}, {"3日", 3, "日"},     {"x9😀", 9, "😀"},
      {"11", 1, "1"}, {"é1", 0, ""},  {"1", 0, ""},         {"é", 0, ""},
      {"", 0, ""},    {"0a", 0, ""},  {"a\xC3\xA9", 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<SlotId> id = ParseSlotId(c.slotid);
    EXPECT_EQ(id.has_value(), c.screen != 0) << c.slotid;
    // Rejected ids have no fields to compare, and an unexpected empty result must not be
    // dereferenced.
    if (!id || c.screen == 0) continue;
    EXPECT_EQ(id->screen, c.screen) << c.slotid;
    EXPECT_EQ(id->letter, c.letter) << c.slotid;
  }
}

// The parameter name has to match whole, so "xid" is passed over for the later "id".
TEST(FeedEntryText, AStoreUrlNamesTheAppOfItsIdQueryValue) {
  const std::string details = "https://store.example.com/store/apps/details";
  struct Case {
    std::string url;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {details + "?id=com.x.racing", "com.x.racing"},
      {details + "?id=com.x.racing2", "com.x.racing2"},
      {details + "?id=com.x.racing&hl=en", "com.x.racing"},
      {details + "?hl=en&id=com.x.racing", "com.x.racing"},
      {details + "?id=com.x.racing#reviews", "com.x.racing"},
      {details + "?xid=com.y&id=com.x", "com.x"},
      {"store://details?id=com.x.a", "com.x.a"},
      {details + "?id=", ""},
      // Without an "id" query value: the text after the first "=".
      {details + "?app=com.x.a&hl=en", "com.x.a"},
      {"https://s/apps/id=com.x.a", "com.x.a"},
      {"https://s/a=b=c", "b"},
      {details, std::nullopt},
      {details + "?com.x.a", std::nullopt},
      {"", std::nullopt},
  };
  // Comparing optionals keeps an empty id ("?id=") apart from a URL that names no app.
  for (const Case& c : cases) EXPECT_EQ(StorePackageId(c.url), c.id) << c.url;
}

}  // namespace
}  // namespace police
