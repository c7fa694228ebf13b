#pragma once
// The gameplay scene's controller: start-up, the fuel gauge, pause, the siren, the end of every
// mission run and leaving the scene.
//
// Fuel is the gauge's fill amount and `time` the seconds burnt; it burns on physics steps only
// while the player drives freely. An empty gauge is noticed on the step after it reached 0,
// which opens the out-of-fuel panel and stops the car. A double-fuel reward fills the tank for
// twice the usual time: `time` goes back to minus one tank, so the main gauge holds full while
// the double-fuel gauge drains, then drains itself.
//
// The first result of a run stands: from the first win or loss report of a mission run until a
// mission starts again, later reports are ignored, so a lost run is never paid or shown as won
// and a won run is paid once.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/task.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_text_label.h"

namespace police {

class RigidBody;

class GameplayManager : public Behaviour {
 public:
  // The copy in the newest gameplay scene; empty once that scene is gone.
  static inline Handle<GameplayManager> Instance;

  static constexpr std::string_view kGameCompleted = "GameCompleted";
  static constexpr std::string_view kGameFailed = "GameFailed";
  static constexpr std::string_view kResetMissionValues = "ResetMissionValues";
  static constexpr std::string_view kGiveReward = "GiveReward";
  static constexpr std::string_view kGameCompletedDelay = "GameCompletedDelay";
  static constexpr std::string_view kGameFailedDelay = "GameFailedDelay";
  static constexpr std::string_view kGiveRewardFuel = "GiveRewardFuel";
  static constexpr std::string_view kDisplayCash = "DisplayCash";
  static constexpr std::string_view kPauseResumeGame = "PauseResumeGame";
  static constexpr std::string_view kConGame = "ConGame";
  static constexpr std::string_view kContinue = "Continue";
  static constexpr std::string_view kRestartGame = "RestartGame";
  static constexpr std::string_view kGoToMainMenu = "GoToMainMenu";
  static constexpr std::string_view kGoToGarage = "GoToGarage";
  static constexpr std::string_view kRateUs = "RateUs";
  static constexpr std::string_view kFuelRefilledContinue = "FuelRefilledContinue";
  static constexpr std::string_view kWatchVideoToGetDoublefuel = "WatchVideoToGetDoublefuel";
  static constexpr std::string_view kWatchVideoToGetDoublefuelonPanel =
      "WatchVideoToGetDoublefuelonPanel";
  static constexpr std::string_view kEnableSiren = "EnableSiren";
  static constexpr std::string_view kDisableSiren = "DisableSiren";
  static constexpr std::string_view kRespawnCar = "RespawnCar";
  static constexpr std::string_view kEnableGiveRewardedVideoReward =
      "EnableGiveRewardedVideoReward";

  static constexpr const char* kResultIgnoredLog =
      "Mission result ignored: the run has already ended";
  // Seconds of free driving one tank lasts.
  static constexpr float kTankSeconds = 60.0f;
  static constexpr int kOfficerSpots = 7;

  // The city; activated on start.
  Handle<SceneObject> Envirnment;
  // Siren on / siren off buttons; exactly one is shown.
  Handle<SceneObject> EnableSirenBtn;
  Handle<SceneObject> DisableSirenBtn;
  // Full-screen fade while the scene switches between driving and a mission.
  Handle<SceneObject> FadeInScreen;
  // Shown before another scene is loaded.
  Handle<SceneObject> LoadingScreen;
  // The mission briefing.
  Handle<SceneObject> MissionInfoPanel;
  Handle<SceneObject> MissionCompletePopup;
  Handle<SceneObject> MissionFailedPopup;
  Handle<SceneObject> MissionCompletePanel;
  Handle<SceneObject> MissionFailedPanel;
  Handle<SceneObject> GamePausedPanel;
  // The out-of-fuel panel.
  Handle<SceneObject> FuelPanel;
  // Get-in and get-out buttons, switched by PlayerWithCar.
  Handle<SceneObject> OpenDoor;
  Handle<SceneObject> CloseDoor;
  // The fuel gauge; its fill amount is the fuel level.
  Handle<FillImage> FuelImageFillBar;
  // The double-fuel gauge.
  Handle<FillImage> Fuel2xImageFillBar;
  // The offer of double fuel for a rewarded video.
  Handle<SceneObject> Rewarded2xBtn;
  // Every label that shows the cash balance.
  std::vector<Handle<TextLabel>> CashText;
  // The on-foot officer, and its start spot for each of the seven vehicles.
  Handle<SceneObject> BodyGuard;
  Handle<SceneObject> pos1;
  Handle<SceneObject> pos2;
  Handle<SceneObject> pos3;
  Handle<SceneObject> pos4;
  Handle<SceneObject> pos5;
  Handle<SceneObject> pos6;
  Handle<SceneObject> pos7;
  // pos1 to pos7, by the vehicle's garage index.
  std::array<Handle<SceneObject>*, kOfficerSpots> OfficerSpots() {
    return {&pos1, &pos2, &pos3, &pos4, &pos5, &pos6, &pos7};
  }
  // Web host of the store pages that RateUs opens.
  std::string StoreHost = "https://store.example";

  // Seconds of fuel burnt since the tank was last found empty.
  float time = 0.0f;
  // Set when a double-fuel video is asked for.
  bool isfuel2x = false;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("Envirnment", Envirnment);
    wiring.Required("EnableSirenBtn", EnableSirenBtn);
    wiring.Required("DisableSirenBtn", DisableSirenBtn);
    wiring.Required("FadeInScreen", FadeInScreen);
    wiring.Required("LoadingScreen", LoadingScreen);
    wiring.Required("MissionInfoPanel", MissionInfoPanel);
    wiring.Required("MissionCompletePopup", MissionCompletePopup);
    wiring.Required("MissionFailedPopup", MissionFailedPopup);
    wiring.Required("MissionCompletePanel", MissionCompletePanel);
    wiring.Required("MissionFailedPanel", MissionFailedPanel);
    wiring.Required("GamePausedPanel", GamePausedPanel);
    wiring.Required("FuelPanel", FuelPanel);
    wiring.Required("OpenDoor", OpenDoor);
    wiring.Required("CloseDoor", CloseDoor);
    wiring.Required("FuelImageFillBar", FuelImageFillBar);
    wiring.Required("Fuel2xImageFillBar", Fuel2xImageFillBar);
    wiring.Required("Rewarded2xBtn", Rewarded2xBtn);
    wiring.Required("CashText", CashText);
    wiring.Required("BodyGuard", BodyGuard);
    wiring.Required("pos1", pos1);
    wiring.Required("pos2", pos2);
    wiring.Required("pos3", pos3);
    wiring.Required("pos4", pos4);
    wiring.Required("pos5", pos5);
    wiring.Required("pos6", pos6);
    wiring.Required("pos7", pos7);
  }

  void OnCreation() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

  void GameCompletedDelay(float DelayTime);
  void GameFailedDelay(float DelayTime);
  void GameCompleted();
  void GameFailed();
  void GiveRewardFuel();
  void DisplayCash();

  void PauseResumeGame();
  void ConGame();
  void Continue();
  void ResetMissionValues();
  void RestartGame();
  void GoToMainMenu();
  void GoToGarage();
  void RateUs();
  void FuelRefilledContinue();
  void WatchVideoToGetDoublefuel();
  void WatchVideoToGetDoublefuelonPanel();
  void EnableSiren();
  void DisableSiren();
  void RespawnCar();
  void EnableGiveRewardedVideoReward();
  void GiveReward();

  // Waits 1 s of real time, then sets the time scale to 1.
  Task StartUpdate();

  const OperationTable& Operations() const override;

 private:
  void PlaceOfficer();
  void WatchDoubleFuelVideo();
  void LeaveScene(const char* scene, int openGarage);
  void ResumeAfterEmptyTank(float masterVolume);
  // The rigid body of the vehicle the vehicle controller package treats as the player's.
  RigidBody* CurrentVehicleBody() const;
  bool FuelBurns() const;
  // Whether a result report is the first of its run (MissionManager::EndRun); a later report
  // of the same run pays nothing, plays no sound and shows nothing.
  bool EndRun();

  // The car was stopped by an empty tank and waits for a refill.
  bool stopped_by_fuel_ = false;
  // A double-fuel reward is being burnt off the double-fuel gauge.
  bool bonus_tank_ = false;
};

}  // namespace police
