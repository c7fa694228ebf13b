/*
 * Runs the driving scene from its first frame until another scene loads: it places the officer,
 * burns fuel, pauses, ends mission runs and switches the siren. Fuel is driven by the physics
 * step, which moves a clock, draws the gauges from it and stops the car when the main gauge is
 * empty; a refill or a video reward undoes that stop. A mission result passes through EndRun, then
 * a popup, then a delayed panel, and Continue later clears the panels and closes the mission.
 * Pausing, an empty tank and leaving the scene share the time scale, the sound listener and the
 * panels' visibility, and FuelBurns reads those panels to decide whether the clock may move.
 */
#include "gameplay/gameplay_manager.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager_script.h"
#include "common/game_names.h"
#include "common/ui_helpers.h"
#include "frontend/vehicle_lock_hander.h"
#include "gameplay/car_component_references_helper.h"
#include "gameplay/mission_2d_arrow_direction.h"
#include "gameplay/mission_manager.h"
#include "gameplay/player_with_car.h"
#include "gameplay/vehicle_gameplay_handler.h"
#include "platform/navigation_overlay.h"
#include "platform/physics.h"
#include "platform/sound_listener.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "world/change_drag_car.h"

namespace police {

namespace {

void ResetVehicleDrag() {
  if (ChangeDragCar* drag = ChangeDragCar::Instance.Get()) drag->ResetDrage();
}

// Looks from the current vehicle upwards first and then down into its parts, so the siren is found
// whether the helper sits above or below that object. Null when there is no handler, no current
// vehicle or no helper.
CarComponentReferencesHelper* SirenOf(const VehicleGameplayHandler* handler) {
  if (!handler) return nullptr;
  const SceneObject* car = handler->CurrentPlayer.Get();
  if (!car) return nullptr;
  if (auto* helper = car->ComponentInAncestors<CarComponentReferencesHelper>()) return helper;
  return car->ComponentInDescendants<CarComponentReferencesHelper>();
}

}  // namespace

void GameplayManager::OnCreation() { Instance = this; }

void GameplayManager::OnFirstFrame() {
  World& world = GetWorld();
  PlaceOfficer();
  // Pausing sets the time scale to 0, and neither RestartGame nor LeaveScene sets it back before
  // loading, so the new scene has to start the clock itself. The listener's pause and volume below
  // are put back for the same reason.
  world.Time().TimeScale(1.0);
  DisplayCash();
  Show(Envirnment);
  if (auto* overlay = world.FindSingle<NavigationOverlay>())
    if (SceneObject* canvas = overlay->Canvas()) canvas->Activate();
  if (AdsManagerScript* ads = AdsManagerScript::Instance.Get()) {
    ads->ShowBannerAd();
    ads->ShowInterstitial();
  }
  StartTask(StartUpdate());
  world.Time().TimeScale(1.0);
  if (auto* listener = world.FindSystem<SoundListener>()) {
    listener->Paused(false);
    listener->MasterVolume(world.Prefs().GetFloat(prefs_key::kMasterVolume, 1.0f));
  }
}

// Puts the officer at the spot that belongs to the selected vehicle. The lock check comes before
// the range check, so a locked choice uses spot 0, while an index outside 0 to kOfficerSpots - 1,
// or an empty spot, leaves the officer where the scene has him.
void GameplayManager::PlaceOfficer() {
  SceneObject* officer = BodyGuard.Get();
  if (!officer) return;
  int selected = UserProfileManager::StoredVehicleSelected(GetWorld());
  // A locked choice spawns vehicle 0.
  if (const auto* handler = VehicleGameplayHandler::Instance.Get();
      handler && handler->IsLocked(selected))
    selected = 0;
  if (selected < 0 || selected >= kOfficerSpots) return;
  if (const SceneObject* spot = OfficerSpots()[static_cast<std::size_t>(selected)]->Get())
    officer->Position(spot->Position());
}

Task GameplayManager::StartUpdate() {
  co_await RealSeconds(1.0);
  // A pause made during the first second stays a pause.
  if (!Shown(GamePausedPanel)) GetWorld().Time().TimeScale(1.0);
}

void GameplayManager::DisplayCash() {
  const int cash = UserProfileManager::StoredCash(GetWorld());
  const std::string text = std::to_string(cash);
  for (const Handle<TextLabel>& label : CashText)
    if (TextLabel* l = label.Get()) l->Text(text);
}

// ---- Fuel ----

RigidBody* GameplayManager::CurrentVehicleBody() const {
  auto* controller = GetWorld().FindSystem<VehicleController>();
  Vehicle* vehicle = controller ? controller->PlayerVehicle() : nullptr;
  return vehicle ? vehicle->Object().ComponentInAncestors<RigidBody>() : nullptr;
}

// Fuel burns only outside missions, with none of the three panels showing, and with the player in
// the car: the on-foot figure hidden and the driver shown. The panel shown for an empty tank
// therefore stops the clock by itself.
bool GameplayManager::FuelBurns() const {
  if (const MissionManager* missions = MissionManager::Instance.Get();
      missions && missions->IsInMission)
    return false;
  if (Shown(GamePausedPanel) || Shown(FuelPanel) || Shown(MissionInfoPanel)) return false;
  const PlayerWithCar* player = PlayerWithCar::Instance.Get();
  return player && !Shown(player->BodyGuard) && Shown(player->Driver);
}

void GameplayManager::OnPhysicsStep() {
  FillImage* gauge = FuelImageFillBar.Get();
  if (!gauge || !FuelBurns()) return;
  // The clock runs from 0 for a full tank to kTankSeconds for an empty one, and starts at
  // -kTankSeconds after a double-fuel reward.
  time += static_cast<float>(GetWorld().Time().FrameTime());
  if (gauge->FillAmount() > 0.0f) {
    // A quarter of kTankSeconds gives a fill of 0.75. Below zero the main gauge stays full, and
    // the cap at 1 keeps the fill from going negative when a step overshoots the end.
    gauge->FillAmount(time < 0.0f ? 1.0f : 1.0f - std::min(time / kTankSeconds, 1.0f));
    // At minus half of kTankSeconds the bonus gauge shows 0.5. The flag outlasts the bonus tank by
    // one step, so the step that reaches zero still writes 0 to the gauge before the flag drops.
    if (bonus_tank_) {
      if (FillImage* bonus = Fuel2xImageFillBar.Get())
        bonus->FillAmount(time < 0.0f ? -time / kTankSeconds : 0.0f);
      bonus_tank_ = time < 0.0f;
    }
    return;
  }
  // Reached on the first burning step after the gauge was drawn at 0. Zeroing the clock here means
  // a refill only has to fill the gauge for the next tank to start whole.
  time = 0.0f;
  Show(FuelPanel);
  if (auto* listener = GetWorld().FindSystem<SoundListener>()) {
    listener->MasterVolume(0.0f);
    listener->Paused(true);
  }
  if (RigidBody* body = CurrentVehicleBody()) body->Kinematic(true);
  stopped_by_fuel_ = true;
}

// Reverses what the empty tank did to the sound, the panel and the car's body. The caller picks
// the volume: a refill passes 1, a video reward the stored setting.
void GameplayManager::ResumeAfterEmptyTank(float masterVolume) {
  if (auto* listener = GetWorld().FindSystem<SoundListener>()) {
    listener->Paused(false);
    listener->MasterVolume(masterVolume);
  }
  Hide(FuelPanel);
  if (RigidBody* body = CurrentVehicleBody()) body->Kinematic(false);
  stopped_by_fuel_ = false;
}

void GameplayManager::FuelRefilledContinue() {
  if (FillImage* gauge = FuelImageFillBar.Get()) gauge->FillAmount(1.0f);
  ResumeAfterEmptyTank(1.0f);
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  if (AdsManagerScript* ads = AdsManagerScript::Instance.Get()) ads->ShowInterstitial();
}

void GameplayManager::WatchVideoToGetDoublefuel() {
  isfuel2x = true;
  WatchDoubleFuelVideo();
}

void GameplayManager::WatchVideoToGetDoublefuelonPanel() {
  isfuel2x = true;
  ResetVehicleDrag();
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  // The gauge is still at 0 here, so unless the reward fills it first, the next step on which fuel
  // burns brings the panel back.
  Hide(FuelPanel);
  WatchDoubleFuelVideo();
}

void GameplayManager::WatchDoubleFuelVideo() {
  AdsManagerScript* ads = AdsManagerScript::Instance.Get();
  if (!ads) return;
  ads->rewardIndex = RewardIndex(Reward::Fuel);
  ads->ShowRewardBasedVideo();
}

// Does nothing unless one of the double-fuel buttons has set isfuel2x. Both gauges are filled here
// because the physics step goes to its empty branch whenever the main gauge reads 0, whatever the
// clock says.
void GameplayManager::GiveRewardFuel() {
  if (!isfuel2x) return;
  Hide(Rewarded2xBtn);
  if (FillImage* gauge = FuelImageFillBar.Get()) gauge->FillAmount(1.0f);
  if (FillImage* bonus = Fuel2xImageFillBar.Get()) bonus->FillAmount(1.0f);
  // A full tank that lasts twice as long: one tank on the double-fuel gauge, then the main one.
  time = -kTankSeconds;
  bonus_tank_ = true;
  // A video watched from the out-of-fuel panel gets the car going again, as a refill does.
  if (stopped_by_fuel_)
    ResumeAfterEmptyTank(GetWorld().Prefs().GetFloat(prefs_key::kMasterVolume, 1.0f));
}

// ---- Pause ----

void GameplayManager::PauseResumeGame() {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  Show(GamePausedPanel);
  GetWorld().Time().TimeScale(0.0);
  if (auto* listener = GetWorld().FindSystem<SoundListener>()) {
    listener->MasterVolume(0.0f);
    listener->Paused(true);
  }
}

void GameplayManager::ConGame() {
  GetWorld().Time().TimeScale(1.0);
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  Hide(GamePausedPanel);
  if (auto* listener = GetWorld().FindSystem<SoundListener>()) {
    listener->Paused(false);
    listener->MasterVolume(1.0f);
  }
}

// ---- The end of a mission run ----

bool GameplayManager::EndRun() {
  MissionManager* missions = MissionManager::Instance.Get();
  if (missions == nullptr || missions->EndRun()) return true;
  GetWorld().GetLog().Info(kResultIgnoredLog);
  return false;
}

void GameplayManager::GameCompletedDelay(float DelayTime) {
  if (!EndRun()) return;
  PlayEffect(&SoundManager::PlayMissionCompleteSoundEffect);
  Show(MissionCompletePopup);
  Schedule(kGameCompleted, DelayTime);
}

void GameplayManager::GameCompleted() {
  // The payout comes before DisplayCash, which reads the stored cash, so the labels are drawn
  // after the reward has been given.
  if (MissionManager* missions = MissionManager::Instance.Get()) missions->GiveCash();
  DisplayCash();
  Show(MissionCompletePanel);
}

void GameplayManager::GameFailedDelay(float DelayTime) {
  if (!EndRun()) return;
  PlayEffect(&SoundManager::PlayMissionFailedSoundEffect);
  Show(MissionFailedPopup);
  Schedule(kGameFailed, DelayTime);
}

void GameplayManager::GameFailed() { Show(MissionFailedPanel); }

void GameplayManager::Continue() {
  Show(FadeInScreen);
  PlayEffect(&SoundManager::PlayPurchasedSuccessfulSoundEffect);
  Schedule(kResetMissionValues, 0.5);
}

// Runs half a second after Continue. It serves both outcomes, so it hides the failed and the
// completed panel alike, and it drops the arrow's target before the mission is closed.
void GameplayManager::ResetMissionValues() {
  if (Mission2DArrowDirection* arrow = Mission2DArrowDirection::Instance.Get())
    arrow->target.Reset();
  Hide(MissionFailedPanel);
  Hide(MissionCompletePanel);
  if (MissionManager* missions = MissionManager::Instance.Get()) missions->MissionOver();
  if (AdsManagerScript* ads = AdsManagerScript::Instance.Get()) ads->ShowInterstitial();
}

// ---- Leaving the scene ----

void GameplayManager::RestartGame() {
  ResetVehicleDrag();
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  Show(LoadingScreen);
  GetWorld().LoadScene(kGameplayScene);
}

// The preference tells the menu scene whether to open the garage, 1 for yes and 0 for no, so it is
// written before the load is requested.
void GameplayManager::LeaveScene(const char* scene, int openGarage) {
  ResetVehicleDrag();
  GetWorld().Prefs().SetInt(prefs_key::kOpenGarage, openGarage);
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  Show(LoadingScreen);
  GetWorld().LoadScene(scene);
  if (AdsManagerScript* ads = AdsManagerScript::Instance.Get()) ads->HideBannerAd();
}

void GameplayManager::GoToMainMenu() { LeaveScene(kMainMenuScene, 0); }

void GameplayManager::GoToGarage() { LeaveScene(kMainMenuScene, 1); }

void GameplayManager::RateUs() {
  PlayEffect(&SoundManager::PlayClickSoundEffect);
  Application& app = GetWorld().App();
  app.OpenUrl(StoreHost + "/store/apps/details?id=" + app.PackageId());
}

// ---- Siren and vehicle ----

void GameplayManager::EnableSiren() {
  if (auto* siren = SirenOf(VehicleGameplayHandler::Instance.Get())) siren->TurnSirenON();
  Show(DisableSirenBtn);
  Hide(EnableSirenBtn);
}

void GameplayManager::DisableSiren() {
  if (auto* siren = SirenOf(VehicleGameplayHandler::Instance.Get())) siren->TurnSirenOff();
  Show(EnableSirenBtn);
  Hide(DisableSirenBtn);
}

void GameplayManager::RespawnCar() {
  auto* controller = GetWorld().FindSystem<VehicleController>();
  if (Vehicle* vehicle = controller ? controller->PlayerVehicle() : nullptr) vehicle->ResetOver();
}

void GameplayManager::EnableGiveRewardedVideoReward() { Schedule(kGiveReward, 0.5); }

// The garage of the menu left behind is gone by now, so this counts only while a garage runs.
void GameplayManager::GiveReward() {
  if (VehicleLockHander* garage = VehicleLockHander::Instance.Get();
      garage && garage->IsWatchAdToUnlock)
    garage->UpdateOnWatchAds();
}

// Schedule is given names, not methods, so a method that is delayed by name, such as GameFailed,
// needs its row here. The table is built once, on the first call, and links to the base class's
// table.
const OperationTable& GameplayManager::Operations() const {
  static const OperationTable table{
      {Bind<&GameplayManager::GameCompleted>(kGameCompleted),
       Bind<&GameplayManager::GameFailed>(kGameFailed),
       Bind<&GameplayManager::ResetMissionValues>(kResetMissionValues),
       Bind<&GameplayManager::GiveReward>(kGiveReward),
       Bind<&GameplayManager::GameCompletedDelay>(kGameCompletedDelay),
       Bind<&GameplayManager::GameFailedDelay>(kGameFailedDelay),
       Bind<&GameplayManager::GiveRewardFuel>(kGiveRewardFuel),
       Bind<&GameplayManager::DisplayCash>(kDisplayCash),
       Bind<&GameplayManager::PauseResumeGame>(kPauseResumeGame),
       Bind<&GameplayManager::ConGame>(kConGame),
       Bind<&GameplayManager::Continue>(kContinue),
       Bind<&GameplayManager::RestartGame>(kRestartGame),
       Bind<&GameplayManager::GoToMainMenu>(kGoToMainMenu),
       Bind<&GameplayManager::GoToGarage>(kGoToGarage),
       Bind<&GameplayManager::RateUs>(kRateUs),
       Bind<&GameplayManager::FuelRefilledContinue>(kFuelRefilledContinue),
       Bind<&GameplayManager::WatchVideoToGetDoublefuel>(kWatchVideoToGetDoublefuel),
       Bind<&GameplayManager::WatchVideoToGetDoublefuelonPanel>(kWatchVideoToGetDoublefuelonPanel),
       Bind<&GameplayManager::EnableSiren>(kEnableSiren),
       Bind<&GameplayManager::DisableSiren>(kDisableSiren),
       Bind<&GameplayManager::RespawnCar>(kRespawnCar),
       Bind<&GameplayManager::EnableGiveRewardedVideoReward>(kEnableGiveRewardedVideoReward)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
