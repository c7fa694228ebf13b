#pragma once
// The garage: one vehicle of the catalogue on show at a time, browsed with wrap-around and
// stored at once as the selected vehicle (locked or not); a locked one is bought with cash or
// unlocked by a number of rewarded videos. A vehicle is unlocked when its catalogue entry
// starts unlocked or its "Vehicle" key is 1 (any other value reads as locked); the keys only
// ever move towards unlocked. A locked vehicle offers only what can unlock it: its price when
// it has one, the video count when it takes videos.
#include <string>
#include <string_view>
#include <vector>

#include "common/game_names.h"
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
  // The count label reads against this, not the catalogue's length.
  static constexpr int kShownVehicleCount = 7;

  Handle<TextLabel> VehiclePriceText;
  std::vector<Vehicle> AllVehicles;
  Handle<SceneObject> NotEnoughCashText;
  Handle<SceneObject> PlayButton;
  Handle<SceneObject> UnlockPanel;
  // Within UnlockPanel: the price with the buy button, and the video count with the
  // watch-video button; each shown only for a vehicle it can unlock.
  Handle<SceneObject> PriceOffer;
  Handle<SceneObject> VideoOffer;
  int SelectedVehicleIndex = 0;
  bool IsWatchAdToUnlock = false;
  Handle<TextLabel> TotalAdsToWatch;
  Handle<TextLabel> CarCountText;
  Handle<TextLabel> CarNameText;

  // The per-vehicle keys, and whether a catalogue vehicle is unlocked in a store.
  static std::string UnlockedKey(int index) { return prefs_key::Vehicle(index); }
  static std::string AdsWatchedKey(int index) { return prefs_key::CarAdWatched(index); }
  static bool IsUnlocked(const PreferenceStore& prefs, int index, bool lockStatus) {
    return !lockStatus || prefs.GetInt(UnlockedKey(index), 0) == 1;
  }
  // What a locked vehicle can be had for: cash (a price of 0 sells nothing), videos.
  static bool CanBeBought(const Vehicle& v) { return v.VehiclePrice > 0; }
  static bool TakesVideos(const Vehicle& v) { return v.UnlockOnAds && v.WatchTotalAds > 0; }

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("VehiclePriceText", VehiclePriceText);
    wiring.Required("NotEnoughCashText", NotEnoughCashText);
    wiring.Required("PlayButton", PlayButton);
    wiring.Required("UnlockPanel", UnlockPanel);
    wiring.Required("PriceOffer", PriceOffer);
    wiring.Required("VideoOffer", VideoOffer);
    wiring.Required("TotalAdsToWatch", TotalAdsToWatch);
    wiring.Required("CarCountText", CarCountText);
    wiring.Required("CarNameText", CarNameText);
    for (std::size_t i = 0; i < AllVehicles.size(); ++i)
      wiring.Required("AllVehicles[" + std::to_string(i) + "].VehicleObject",
                      AllVehicles[i].VehicleObject);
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
  bool StoredUnlocked() const;
  void Browse(int step);
  void ShowAdsCount();

  // The vehicle on show when the last video was asked for; -1 before any.
  int videoVehicleIndex_ = -1;
};

}  // namespace police
