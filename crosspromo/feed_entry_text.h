#pragma once
// How the selection reads the texts of a feed entry. A "slotid" is read in characters (UTF-8),
// so a slot letter may be any character: "1é" is slot "é" of screen 1. A store URL names its
// app by the value of its "id" query key; a URL without one names the text after its first "="
// (up to the next "=", "&" or "#"), and a URL without "=" names no app. Package ids are compared
// whole: com.x.racing2 is not com.x.racing.
#include <optional>
#include <string>
#include <string_view>

namespace police {

struct SlotId {
  int screen = 0;      // 1..9
  std::string letter;  // the last character, one to four bytes
};

// nullopt: fewer than two characters, or the second-to-last is not a digit from 1 to 9.
std::optional<SlotId> ParseSlotId(std::string_view slotid);

std::optional<std::string> StorePackageId(std::string_view storeUrl);

}  // namespace police
