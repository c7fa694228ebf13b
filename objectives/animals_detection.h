#pragma once
// One animal of the herd: walks to a destination picked once, at random, from its own list and
// stops within a metre of it. Its path-finding agent and state machine are looked up when it is
// created, because the pen's enabling resets the agent's speed before the animal's first frame.
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace police {

class AnimationStateMachine;
class PathAgent;

class AnimalsDetection : public Behaviour {
 public:
  static constexpr std::string_view kSetDestination = "SetDestination";
  static constexpr std::string_view kResetStonePosition = "ResetStonePosition";
  static constexpr const char* kIsWalk = "IsWalk";
  static constexpr const char* kIsStop = "IsStop";
  // Strictly closer than this to its destination, the animal stops (metres).
  static constexpr float kArrivalRadius = 1.0f;

  // The animal's state machine and path-finding agent, on its own object.
  Handle<AnimationStateMachine> myAnim;
  Handle<PathAgent> agent;
  // Candidate destinations.
  std::vector<Handle<SceneObject>> target;
  // Index into `target` of this animal's destination, picked on its first frame.
  int distination = 0;
  // Metres to the destination, measured every frame while walking.
  float distance = 0.0f;
  // The arrival watch runs while set.
  bool isWalking = false;
  // Set once the pen has counted this animal.
  bool isAnimalReached = false;
  // The agent speed a reset restores.
  float movementSpeed = 3.5f;
  // The local position a reset restores.
  Vector3 initialPosition;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("target", target); }

  void OnCreation() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  // Gives the agent its destination.
  void SetDestination();
  // Puts the animal back on its start spot.
  void ResetStonePosition();

  const OperationTable& Operations() const override;

 private:
  void LookUp();
  SceneObject* Destination() const;
};

}  // namespace police
