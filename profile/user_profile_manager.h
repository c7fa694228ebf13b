#pragma once
// The player's profile. It keeps no copy of any value: every read goes to the preference store
// and every write goes straight to it, so a value written in one scene is seen at once in all
// others. Lives for the whole run of the app; a later copy removes itself.
#include <string>

#include "platform/behaviour.h"
#include "platform/handle.h"

namespace police {

class World;

class UserProfileManager : public Behaviour {
 public:
  static inline Handle<UserProfileManager> Instance;

  // Won missions that make up one profile level; at least 1.
  int UpgradeLevelAfterMissionsComplete = 10;

  void ReportWiring(Wiring& wiring) const override {
    wiring.AtLeast("UpgradeLevelAfterMissionsComplete", UpgradeLevelAfterMissionsComplete, 1);
  }

  void OnCreation() override;

  int Cash() const;
  void Cash(int value);
  // What Cash() and VehicleSelected() read, for a scene started without the profile manager.
  static int StoredCash(const World& world);
  static int StoredVehicleSelected(const World& world);
  std::string Username() const;
  void Username(const std::string& value);
  int VehicleSelected() const;
  void VehicleSelected(int value);
  int TotalMissionPlayed() const;
  void TotalMissionPlayed(int value);
  int TotalMissionWon() const;
  void TotalMissionWon(int value);
  int TotalMissionFailed() const;
  void TotalMissionFailed(int value);
  int TotalDealth() const;
  void TotalDealth(int value);
  int TotalKills() const;
  void TotalKills(int value);
  int TotalEnemyVehicleDestroyed() const;
  void TotalEnemyVehicleDestroyed(int value);

  // Adds to the balance without overflowing: a sum past the 32-bit range stays at its end.
  void AddCash(int amount);

  void UpdateUserName(const std::string& name);
  std::string DisplayUsername() const;
  int ProfileLevel() const;
  float ProfileNextLevelFillAmount() const;
  float DifficultyLevel() const;

 private:
  // Won missions divided by the level size.
  long long LevelsWon() const;
  int Read(const char* key) const;
  void Write(const char* key, int value);
};

}  // namespace police
