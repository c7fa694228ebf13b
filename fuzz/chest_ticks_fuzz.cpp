// The tick string of "LastChestOpen" as the daily reward calendar finds it in the store, under
// any device clock. Input: 8 bytes of device clock (little-endian signed ticks), one byte of
// "ChestsOpened", then the stored text. The parse agrees with a reference (unsigned decimal
// digits that fit in 64 bits), and after the menu's first frames the calendar always holds a
// sound state: the text it was given when that was sound, else now at the first chest.
#include <cstring>
#include <limits>
#include <string>

#include "common/game_names.h"
#include "fuzz/fuzz_check.h"
#include "profile/daily_reward_manager.h"
#include "tests/support/test_world.h"

namespace {

using police::Daily_Reward_Manager;

bool ReferenceParse(std::string_view text, std::uint64_t& out) {
  if (text.empty()) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9 || size > 64) return 0;
  police::Ticks now = 0;
  std::memcpy(&now, data, sizeof now);
  const int chest = static_cast<signed char>(data[8]);
  const std::string stored(police::fuzz::Text(data + 9, size - 9));

  std::uint64_t parsed = 0, reference = 0;
  const bool sound = Daily_Reward_Manager::ParseTicks(stored, parsed);
  FUZZ_CHECK(sound == ReferenceParse(stored, reference));
  if (sound) FUZZ_CHECK(parsed == reference);

  // The menu's calendar on that store: seven days of a day's wait, as the content has it.
  police::testing::TestWorld tw;
  tw.clock.Set(now);
  tw.prefs.SetString(police::prefs_key::kLastChestOpen, stored);
  tw.prefs.SetInt(police::prefs_key::kChestsOpened, chest);
  auto& rewards = tw.Object("DailyRewards").Add<Daily_Reward_Manager>();
  rewards.TotalReward.resize(7);
  rewards.msToWait = 86'400'000.0f;
  tw.Frames(2);

  const std::string kept = tw.prefs.GetString(police::prefs_key::kLastChestOpen);
  const int current = tw.prefs.GetInt(police::prefs_key::kChestsOpened);
  std::uint64_t keptTicks = 0;
  FUZZ_CHECK(Daily_Reward_Manager::ParseTicks(kept, keptTicks));
  FUZZ_CHECK(keptTicks == rewards.LastChestOpen);
  FUZZ_CHECK(current >= 0 && current < 7);
  if (!stored.empty() && sound && chest >= 0 && chest < 7) {
    FUZZ_CHECK(kept == stored && current == chest);
  } else {
    FUZZ_CHECK(keptTicks == static_cast<std::uint64_t>(now));
    FUZZ_CHECK(current == 0 || (stored.empty() && current == chest));
  }
  // Counting down or claimable, the wait left never exceeds a full wait.
  FUZZ_CHECK(rewards.RemainingSeconds() <= 86'400.0f);
  if (rewards.RemainingSeconds() >= 0.0f)
    FUZZ_CHECK(!Daily_Reward_Manager::CountdownText(rewards.RemainingSeconds()).empty());
  return 0;
}
