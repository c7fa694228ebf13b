/*
 * Turns the player's cash, name and mission counters into calls on the preference store, and works
 * out the profile level, its progress and the difficulty from those counters. The integer
 * accessors go straight to the store under one key per value, and their setters take whatever
 * number they are given; AddCash is the one place that guards the range. The level figures rest on
 * LevelsWon, so a change there moves both the level and its progress bar.
 */
#include "profile/user_profile_manager.h"

#include <algorithm>
#include <limits>

#include "common/game_names.h"
#include "platform/world.h"

namespace police {

void UserProfileManager::OnCreation() {
  // The first one created claims Instance. A later copy returns before it can take Instance over
  // or be kept across scene loads.
  if (Instance) {
    Object().Destroy();
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

// A key that was never written reads as 0, so a new player starts with every counter at 0.
int UserProfileManager::Read(const char* key) const { return GetWorld().Prefs().GetInt(key, 0); }
void UserProfileManager::Write(const char* key, int value) {
  GetWorld().Prefs().SetInt(key, value);
}

int UserProfileManager::Cash() const { return StoredCash(GetWorld()); }
int UserProfileManager::StoredCash(const World& world) {
  return world.Prefs().GetInt(prefs_key::kCash, 0);
}
int UserProfileManager::StoredVehicleSelected(const World& world) {
  return world.Prefs().GetInt(prefs_key::kVehicleSelected, 0);
}
void UserProfileManager::Cash(int value) { Write(prefs_key::kCash, value); }
std::string UserProfileManager::Username() const {
  return GetWorld().Prefs().GetString(prefs_key::kUsername, "PLAYER");
}
void UserProfileManager::Username(const std::string& value) {
  GetWorld().Prefs().SetString(prefs_key::kUsername, value);
}
int UserProfileManager::VehicleSelected() const { return StoredVehicleSelected(GetWorld()); }
void UserProfileManager::VehicleSelected(int value) { Write(prefs_key::kVehicleSelected, value); }
int UserProfileManager::TotalMissionPlayed() const { return Read(prefs_key::kTotalMissionPlayed); }
void UserProfileManager::TotalMissionPlayed(int value) {
  Write(prefs_key::kTotalMissionPlayed, value);
}
int UserProfileManager::TotalMissionWon() const { return Read(prefs_key::kTotalMissionWon); }
void UserProfileManager::TotalMissionWon(int value) { Write(prefs_key::kTotalMissionWon, value); }
int UserProfileManager::TotalMissionFailed() const { return Read(prefs_key::kTotalMissionFailed); }
void UserProfileManager::TotalMissionFailed(int value) {
  Write(prefs_key::kTotalMissionFailed, value);
}
int UserProfileManager::TotalDealth() const { return Read(prefs_key::kTotalDealth); }
void UserProfileManager::TotalDealth(int value) { Write(prefs_key::kTotalDealth, value); }
int UserProfileManager::TotalKills() const { return Read(prefs_key::kTotalKills); }
void UserProfileManager::TotalKills(int value) { Write(prefs_key::kTotalKills, value); }
int UserProfileManager::TotalEnemyVehicleDestroyed() const {
  return Read(prefs_key::kTotalEnemyVehicleDestroyed);
}
void UserProfileManager::TotalEnemyVehicleDestroyed(int value) {
  Write(prefs_key::kTotalEnemyVehicleDestroyed, value);
}

void UserProfileManager::AddCash(int amount) {
  int sum;
  // The builtin reports overflow instead of wrapping. Overflow needs both operands to have the
  // same sign, so the sign of the amount tells which end was passed: 2147483600 plus 100 is stored
  // as 2147483647.
  if (__builtin_add_overflow(Cash(), amount, &sum))
    sum = amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  // A sum below zero is stored as it is: 50 with an amount of -80 leaves -30.
  Cash(sum);
}

void UserProfileManager::UpdateUserName(const std::string& name) { Username(name); }

// Reads the same key as Username(); the two differ only in the fallback, "Player" here and
// "PLAYER" there, when no name is stored.
std::string UserProfileManager::DisplayUsername() const {
  return GetWorld().Prefs().GetString(prefs_key::kUsername, "Player");
}

// The figures are worked out in 64 bits: no counter the store can hold traps (INT_MIN / -1) or
// wraps, and every ordinary value gives the same result as the 32-bit sums.
namespace {

using Wide = long long;

int ClampToInt(Wide value) {
  return static_cast<int>(
      std::clamp<Wide>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Wide UserProfileManager::LevelsWon() const {
  // A level size below 1 is a fault of the scene; it counts as 1 rather than dividing by 0.
  return Wide{TotalMissionWon()} / std::max(UpgradeLevelAfterMissionsComplete, 1);
}

// Levels count from 1, and wins short of a full level are dropped: with 10 wins to a level, 0 wins
// give level 1 and 27 wins give level 3. The clamp matters with a level size of 1, where
// 2147483647 wins would give one more than an int holds.
int UserProfileManager::ProfileLevel() const { return ClampToInt(LevelsWon() + 1); }

float UserProfileManager::ProfileNextLevelFillAmount() const {
  // The 10 is fixed: it does not follow UpgradeLevelAfterMissionsComplete.
  return static_cast<float>(Wide{TotalMissionWon()} - LevelsWon() * 10) / 10.0f;
}

float UserProfileManager::DifficultyLevel() const {
  const Wide played = TotalMissionPlayed();
  const Wide won = TotalMissionWon();
  // Missions played that were neither won nor failed. With 20 played, 12 won and 5 failed this is
  // 3, and the result is 12 / 3 = 4. The division is between whole numbers, so 13 / 3 also gives
  // 4.
  const Wide open = played - won - TotalMissionFailed();
  if (played == 0 || open == 0) return 0.0f;
  return static_cast<float>(won / open);
}

}  // namespace police
