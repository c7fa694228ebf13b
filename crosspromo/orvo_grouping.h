#pragma once
// One screen of the main feed: its number and the slot letters of its eligible entries.
#include <string>
#include <vector>

namespace police {

struct Orvo_Grouping {
  int ScreenID = 0;
  std::vector<std::string> SlotIDs;
};

}  // namespace police
