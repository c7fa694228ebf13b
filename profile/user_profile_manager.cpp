#include "profile/user_profile_manager.h"

#include <limits>

#include "platform/world.h"

namespace police {

void UserProfileManager::OnCreation() {
  if (Instance) {
    Object().Destroy();
    return;
  }
  Instance = this;
  Object().SurviveSceneLoads();
}

int UserProfileManager::Read(const char* key) const { return GetWorld().Prefs().GetInt(key, 0); }
void UserProfileManager::Write(const char* key, int value) { GetWorld().Prefs().SetInt(key, value); }

int UserProfileManager::Cash() const { return Read("Cash"); }
void UserProfileManager::Cash(int value) { Write("Cash", value); }
std::string UserProfileManager::Username() const {
  return GetWorld().Prefs().GetString("Username", "PLAYER");
}
void UserProfileManager::Username(const std::string& value) {
  GetWorld().Prefs().SetString("Username", value);
}
int UserProfileManager::VehicleSelected() const { return Read("VehicleSelected"); }
void UserProfileManager::VehicleSelected(int value) { Write("VehicleSelected", value); }
int UserProfileManager::TotalMissionPlayed() const { return Read("TotalMissionPlayed"); }
void UserProfileManager::TotalMissionPlayed(int value) { Write("TotalMissionPlayed", value); }
int UserProfileManager::TotalMissionWon() const { return Read("TotalMissionWon"); }
void UserProfileManager::TotalMissionWon(int value) { Write("TotalMissionWon", value); }
int UserProfileManager::TotalMissionFailed() const { return Read("TotalMissionFailed"); }
void UserProfileManager::TotalMissionFailed(int value) { Write("TotalMissionFailed", value); }
int UserProfileManager::TotalDealth() const { return Read("TotalDealth"); }
void UserProfileManager::TotalDealth(int value) { Write("TotalDealth", value); }
int UserProfileManager::TotalKills() const { return Read("TotalKills"); }
void UserProfileManager::TotalKills(int value) { Write("TotalKills", value); }
int UserProfileManager::TotalEnemyVehicleDestroyed() const {
  return Read("TotalEnemyVehicleDestroyed");
}
void UserProfileManager::TotalEnemyVehicleDestroyed(int value) {
  Write("TotalEnemyVehicleDestroyed", value);
}

void UserProfileManager::AddCash(int amount) {
  int sum;
  if (__builtin_add_overflow(Cash(), amount, &sum))
    sum = amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  Cash(sum);
}

void UserProfileManager::UpdateUserName(const std::string& name) { Username(name); }

std::string UserProfileManager::DisplayUsername() const {
  return GetWorld().Prefs().GetString("Username", "Player");
}

int UserProfileManager::ProfileLevel() const {
  return TotalMissionWon() / UpgradeLevelAfterMissionsComplete + 1;
}

float UserProfileManager::ProfileNextLevelFillAmount() const {
  const int won = TotalMissionWon();
  // The 10 is fixed: it does not follow UpgradeLevelAfterMissionsComplete.
  return static_cast<float>(won - (won / UpgradeLevelAfterMissionsComplete) * 10) / 10.0f;
}

float UserProfileManager::DifficultyLevel() const {
  const int played = TotalMissionPlayed();
  const int won = TotalMissionWon();
  const int failed = TotalMissionFailed();
  if (played == 0 || played == won + failed) return 0.0f;
  return static_cast<float>(won / (played - won - failed));
}

}  // namespace police
