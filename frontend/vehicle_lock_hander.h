#pragma once
// The garage: one vehicle of the catalogue on show at a time, browsed with wrap-around and
// stored at once as the selected vehicle (locked or not); a locked one is bought with cash or
// unlocked by a number of rewarded videos. A vehicle is unlocked when its catalogue entry
// starts unlocked or its "Vehicle" key is 1; the keys only ever move towards unlocked.
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/preference_store.h"
#include "platform/scene_object.h"
#include "platform/ui_text_label.h"

namespace police {

class VehicleLockHander : public Behaviour {
 public:
  struct Vehicle {
    Handle<SceneObject> VehicleObject;
    int VehiclePrice = 0;
    bool LockStatus = false;
    bool UnlockOnAds = false;
    int WatchTotalAds = 0;
    std::string CarName;
  };

  // Set on the garage's first frame; empty once the menu scene is gone.
  static inline Handle<VehicleLockHander> Instance;

  static constexpr std::string_view kNextVehicle = "NextVehicle";
  static constexpr std::string_view kPreviousVehicle = "PreviousVehicle";
  static constexpr std::string_view kBuyVehicle = "BuyVehicle";
  static constexpr std::string_view kWatchAdToUnlockCar = "WatchAdToUnlockCar";
  static constexpr std::string_view kEnableGiveRewardedVideoReward =
      "EnableGiveRewardedVideoReward";
  static constexpr std::string_view kGiveReward = "GiveReward";
  static constexpr std::string_view kUpdateOnWatchAds = "UpdateOnWatchAds";
  static constexpr std::string_view kUpdateVehicleInfo = "UpdateVehicleInfo";
  static constexpr std::string_view kEnableSelectedVehicle = "EnableSelectedVehicle";
  static constexpr std::string_view kCheckIfCarIsLocked = "CheckIfCarIsLocked";
  // The ad manager's reward index of the garage.
  static constexpr int kRewardIndex = 2;
  // The count label reads against this, not the catalogue's length.
  static constexpr int kShownVehicleCount = 7;

  Handle<TextLabel> VehiclePriceText;
  std::vector<Vehicle> AllVehicles;
  Handle<SceneObject> NotEnoughCashText;
  Handle<SceneObject> PlayButton;
  Handle<SceneObject> UnlockPanel;
  int SelectedVehicleIndex = 0;
  bool IsWatchAdToUnlock = false;
  Handle<TextLabel> TotalAdsToWatch;
  Handle<TextLabel> CarCountText;
  Handle<TextLabel> CarNameText;

  // The per-vehicle keys, and whether a catalogue vehicle is unlocked in a store.
  static std::string UnlockedKey(int index) { return "Vehicle" + std::to_string(index); }
  static std::string AdsWatchedKey(int index) { return "CarAdWatched" + std::to_string(index); }
  static bool IsUnlocked(const PreferenceStore& prefs, int index, bool lockStatus) {
    return !lockStatus || prefs.GetInt(UnlockedKey(index), 0) == 1;
  }

  void OnFirstFrame() override;

  void NextVehicle();
  void PreviousVehicle();
  void BuyVehicle();
  void WatchAdToUnlockCar();
  void EnableGiveRewardedVideoReward();
  void GiveReward();
  void UpdateOnWatchAds();
  void UpdateVehicleInfo();
  void EnableSelectedVehicle();
  void CheckIfCarIsLocked();

  const OperationTable& Operations() const override;

 private:
  Vehicle& Shown() { return AllVehicles[static_cast<std::size_t>(SelectedVehicleIndex)]; }
  void Browse(int step);
  void ShowAdsCount();
};

}  // namespace police
