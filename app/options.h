#pragma once
// The program's options. They stay in app/: the game itself reads no options.
#include <cstdint>
#include <string>

namespace police {

struct Options {
  std::string data_dir;
  std::uint64_t seed = 1;
  bool realtime = false;
  bool quiet = false;
};

}  // namespace police
