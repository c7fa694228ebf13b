/*
 * Runs the garage screen from two sources: the AllVehicles entries in memory and the per-vehicle
 * unlock and video-count keys in the preferences. Browsing and buying change the selected index or
 * the keys and then call UpdateVehicleInfo, which redraws the labels and panels. A video takes a
 * longer path: WatchAdToUnlockCar remembers the vehicle, GiveReward later finds the garage through
 * Instance, and UpdateOnWatchAds counts the video and unlocks at the full count. The selected
 * index has to be in range before Shown is used.
 */
#include "frontend/vehicle_lock_hander.h"

#include "ads/ads_manager_script.h"
#include "common/ui_helpers.h"
#include "frontend/mainmenu_manager.h"
#include "platform/world.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"

namespace police {

namespace {
void RefreshMenuCash() {
  if (MainmenuManager* menu = MainmenuManager::Instance.Get()) menu->DisplayCash();
}
}  // namespace

void VehicleLockHander::OnFirstFrame() {
  const int count = static_cast<int>(AllVehicles.size());
  SelectedVehicleIndex =
      UserProfileManager::Instance ? UserProfileManager::Instance->VehicleSelected() : 0;
  // A damaged store must not show a vehicle the catalogue does not have.
  if (SelectedVehicleIndex < 0 || SelectedVehicleIndex >= count) {
    GetWorld().GetLog().Info("VehicleSelected " + std::to_string(SelectedVehicleIndex) +
                             " is not a garage vehicle; the garage shows vehicle 0");
    // Corrected only in memory; the profile keeps its value until the next browse or purchase
    // writes it.
    SelectedVehicleIndex = 0;
  }
  // Only 1 unlocks; any other value than 0 is a damaged store, read as locked everywhere.
  for (int i = 0; i < count; ++i) {
    const int stored = GetWorld().Prefs().GetInt(UnlockedKey(i), 0);
    if (stored != 0 && stored != 1)
      GetWorld().GetLog().Info(UnlockedKey(i) + " holds " + std::to_string(stored) +
                               ", not 0 or 1; the vehicle reads as locked");
  }
  if (count > 0) UpdateVehicleInfo();
  Instance = this;
}

void VehicleLockHander::UpdateVehicleInfo() {
  Vehicle& v = Shown();
  SetText(CarNameText, v.CarName);
  SetText(CarCountText,
          std::to_string(SelectedVehicleIndex + 1) + "/" + std::to_string(kShownVehicleCount));
  ShowAdsCount();
  EnableSelectedVehicle();
  // The key can only clear the flag, so a vehicle whose entry starts unlocked stays so whatever
  // the key holds.
  if (StoredUnlocked()) v.LockStatus = false;
  if (v.LockStatus) {
    Show(PlayButton, false);
    Show(UnlockPanel, true);
    SetText(VehiclePriceText, CanBeBought(v) ? std::to_string(v.VehiclePrice) : "");
    Show(PriceOffer, CanBeBought(v));
    Show(VideoOffer, TakesVideos(v));
  } else {
    SetText(VehiclePriceText, "");
    Show(PlayButton, true);
    Show(UnlockPanel, false);
  }
}

bool VehicleLockHander::StoredUnlocked() const {
  // Passing true as the lock status switches off the catalogue half of IsUnlocked, leaving the
  // stored key alone to decide: 1 gives true, 0 or a missing key gives false.
  return IsUnlocked(GetWorld().Prefs(), SelectedVehicleIndex, true);
}

void VehicleLockHander::ShowAdsCount() {
  SetText(TotalAdsToWatch,
          std::to_string(GetWorld().Prefs().GetInt(AdsWatchedKey(SelectedVehicleIndex), 0)) + "/" +
              std::to_string(Shown().WatchTotalAds));
}

void VehicleLockHander::EnableSelectedVehicle() {
  for (Vehicle& v : AllVehicles) Show(v.VehicleObject, false);
  Show(Shown().VehicleObject, true);
}

void VehicleLockHander::Browse(int step) {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  const int count = static_cast<int>(AllVehicles.size());
  // Adding count keeps the left side from going negative, since % keeps the sign in C++. With 7
  // vehicles, stepping back from 0 gives (0 - 1 + 7) % 7 = 6, and forward from 6 gives 14 % 7 = 0.
  SelectedVehicleIndex = (SelectedVehicleIndex + step + count) % count;
  if (UserProfileManager* profile = UserProfileManager::Instance.Get())
    profile->VehicleSelected(SelectedVehicleIndex);
  UpdateVehicleInfo();
}

void VehicleLockHander::NextVehicle() { Browse(1); }

void VehicleLockHander::PreviousVehicle() { Browse(-1); }

void VehicleLockHander::BuyVehicle() {
  UserProfileManager* profile = UserProfileManager::Instance.Get();
  Vehicle& v = Shown();
  // Not for sale: the garage shows no buy button for it.
  if (!CanBeBought(v)) return;
  // Cash equal to the price is enough; a missing profile counts as too little cash.
  if (profile == nullptr || profile->Cash() < v.VehiclePrice) {
    Show(NotEnoughCashText, true);
    PlayEffect(&SoundManager::PlayPurchasedFailedSoundEffect);
    return;
  }
  profile->Cash(profile->Cash() - v.VehiclePrice);
  profile->VehicleSelected(SelectedVehicleIndex);
  // Has to be stored before UpdateVehicleInfo, which reads this key to clear LockStatus and swap
  // the unlock panel for the play button.
  GetWorld().Prefs().SetInt(UnlockedKey(SelectedVehicleIndex), 1);
  UpdateVehicleInfo();
  RefreshMenuCash();
  PlayEffect(&SoundManager::PlayPurchasedSuccessfulSoundEffect);
}

void VehicleLockHander::WatchAdToUnlockCar() {
  // The flag and the index are set before the video is requested, so a reward paid during that
  // call would already find them.
  IsWatchAdToUnlock = true;
  videoVehicleIndex_ = SelectedVehicleIndex;
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  if (AdsManagerScript* ads = AdsManagerScript::Instance.Get()) {
    ads->rewardIndex = RewardIndex(Reward::Garage);
    ads->ShowRewardBasedVideo();
  }
}

// Counted as the reward is handed over: a call scheduled on the garage would be lost with the
// menu if the player pressed Play right after the video.
void VehicleLockHander::EnableGiveRewardedVideoReward() { GiveReward(); }

void VehicleLockHander::GiveReward() {
  GetWorld().GetLog().Info("GiveReward");
  if (VehicleLockHander* garage = Instance.Get(); garage && garage->IsWatchAdToUnlock)
    garage->UpdateOnWatchAds();
}

// The count goes to the vehicle the video was asked for: a payout may come after the player
// browsed on, and a vehicle on show that takes no videos would swallow it.
void VehicleLockHander::UpdateOnWatchAds() {
  PreferenceStore& prefs = GetWorld().Prefs();
  // With no video asked for yet the index is -1, and the count goes to the vehicle on show.
  const int index = videoVehicleIndex_ >= 0 ? videoVehicleIndex_ : SelectedVehicleIndex;
  const std::string key = AdsWatchedKey(index);
  prefs.SetInt(key, prefs.GetInt(key, 0) + 1);
  if (index == SelectedVehicleIndex) {
    CheckIfCarIsLocked();
    return;
  }
  // The vehicle is off screen, so only the store changes; its LockStatus stays set until
  // UpdateVehicleInfo reads the key when the player browses back to it.
  const Vehicle& v = AllVehicles[static_cast<std::size_t>(index)];
  if (!IsUnlocked(prefs, index, v.LockStatus) && TakesVideos(v) &&
      prefs.GetInt(key, 0) == v.WatchTotalAds)
    prefs.SetInt(UnlockedKey(index), 1);
}

void VehicleLockHander::CheckIfCarIsLocked() {
  PreferenceStore& prefs = GetWorld().Prefs();
  Vehicle& v = Shown();
  // Only videos towards a vehicle that takes them can unlock it.
  if (!v.LockStatus || StoredUnlocked() || !TakesVideos(v)) return;
  ShowAdsCount();
  Show(UnlockPanel, true);
  Show(PlayButton, false);
  // With WatchTotalAds at 3 and 2 videos stored, the next video makes the count 3 and unlocks the
  // vehicle here.
  if (prefs.GetInt(AdsWatchedKey(SelectedVehicleIndex), 0) == v.WatchTotalAds) {
    prefs.SetInt(UnlockedKey(SelectedVehicleIndex), 1);
    Show(UnlockPanel, false);
    Show(PlayButton, true);
    UpdateVehicleInfo();
    // Returns at the guard above, because the key is now 1 and LockStatus is cleared, so the
    // recursion goes one level deep.
    CheckIfCarIsLocked();
  }
}

const OperationTable& VehicleLockHander::Operations() const {
  static const OperationTable table{
      {Bind<&VehicleLockHander::NextVehicle>(kNextVehicle),
       Bind<&VehicleLockHander::PreviousVehicle>(kPreviousVehicle),
       Bind<&VehicleLockHander::BuyVehicle>(kBuyVehicle),
       Bind<&VehicleLockHander::WatchAdToUnlockCar>(kWatchAdToUnlockCar),
       Bind<&VehicleLockHander::EnableGiveRewardedVideoReward>(kEnableGiveRewardedVideoReward),
       Bind<&VehicleLockHander::GiveReward>(kGiveReward),
       Bind<&VehicleLockHander::UpdateOnWatchAds>(kUpdateOnWatchAds),
       Bind<&VehicleLockHander::UpdateVehicleInfo>(kUpdateVehicleInfo),
       Bind<&VehicleLockHander::EnableSelectedVehicle>(kEnableSelectedVehicle),
       Bind<&VehicleLockHander::CheckIfCarIsLocked>(kCheckIfCarIsLocked)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
