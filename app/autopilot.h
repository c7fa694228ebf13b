#pragma once
// Plays the gameplay scene as a player would, through the controls and what is on screen:
// walks to the car and gets in, drives the streets (the minimap's road network) into each
// mission's zone, reads and accepts the briefing, plays the objective from what it can see
// (the guidance arrow's target, the mission's visible pick-ups, boxes, stones, animals and
// targets), and continues from the result panel. It never calls an objective or a manager.
// Along the way it declines one briefing, pauses and resumes once, watches a video for double
// fuel the first time the tank runs dry and refuels for free every other time, and sits through
// the interstitials.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ad_screens.h"
#include "app/player_controls.h"
#include "content/mission_catalogue.h"

namespace police {

struct MissionOutcome {
  int index = 0;
  std::string title;
  std::string objective;
  bool won = false;
  double game_seconds = 0;
  int reward = 0;
  int cash_after = 0;
};

class Autopilot {
 public:
  using Say = std::function<void(const std::string&)>;
  Autopilot(World& world, Runner& runner, InputSystem& input, Say say);

  // Walks the officer to the current vehicle and gets in.
  bool Board();
  MissionOutcome Play(int missionIndex);

  int Refuels() const { return refuels_; }
  // Called every frame while the autopilot plays (for a progress indicator).
  void OnFrame(std::function<void()> tick) { tick_ = std::move(tick); }

 private:
  bool ReachZone(int missionIndex);
  void Abandon();
  void PlayObjective(ObjectiveKind kind, double timeLimit);
  // The open-ground families, from where the car stands on the ground (none: not in a car).
  std::optional<Vector3> CarOnTheGround() const;
  void HerdAnimals(const std::function<bool()>& over, double until);
  void SmashBoxes(const std::function<bool()>& over);
  void PushStones(const std::function<bool()>& over, double until);
  void CollectPickUps(const std::function<bool()>& over, double until);
  void PassSpeedTrap(const std::function<bool()>& over, double until);
  void Chase(SceneObject& target, bool ram, const std::function<bool()>& over, double seconds);
  bool ResultShown() const;
  bool WaitFor(const std::function<bool()>& condition, double maxSeconds);
  SceneObject* Visible(std::string_view name) const;
  // What the autopilot looks after on every frame, whatever it is doing.
  void EachFrame();
  void SitThroughAds();
  void Refuel();
  bool WatchDoubleFuelVideo();

  World& world_;
  Runner& runner_;
  PlayerControls controls_;
  AdScreens ads_;
  Say say_;
  std::function<void()> tick_;
  Vector3 last_zone_goal_;
  bool declined_once_ = false;
  bool paused_once_ = false;
  bool fuel_video_asked_ = false;
  int refuels_ = 0;
  mutable std::map<std::string, Handle<SceneObject>, std::less<>> seen_;
};

}  // namespace police
