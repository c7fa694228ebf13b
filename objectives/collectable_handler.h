#pragma once
// Owns a mission's pick-ups and counts them: each enabling starts a fresh run with every pick-up
// shown again, and the run is won once as many pick-ups were collected as the set holds.
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class CollectableHandler : public Behaviour {
 public:
  static constexpr std::string_view kCheckpointCollected = "CheckpointCollected";
  static constexpr float kCompletionDelay = 2.0f;

  // The pick-ups of this mission, one CollectableItem each.
  std::vector<Handle<SceneObject>> Checkpoints;
  // Pick-ups collected in the current run; 0 after enabling.
  int TotalCheckpointCollected = 0;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("Checkpoints", Checkpoints); }

  void OnEnabling() override;

  // Counts one pick-up and tests for completion.
  void CheckpointCollected();

  const OperationTable& Operations() const override;

 private:
  void CheckIfCompleted();
};

}  // namespace police
