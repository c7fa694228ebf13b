#pragma once
// Switches registered objects on near the player and off far from it, one object per step of a
// walk that never ends. A step waits 0.01 game seconds, and a wait lasts at least a frame, so
// the cost per frame does not grow with the number of objects. Registrations collect in addList
// and join activatorItems only between two walks, so the list being walked never changes.
#include <cstddef>
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "world/activator_item.h"

namespace police {

class ItemActivator : public Behaviour {
 public:
  // Game seconds between two steps of a walk.
  static constexpr double kStepWait = 0.01;

  // Activation radius around the player, in metres.
  int distanceFromPlayer = 0;
  Handle<SceneObject> player;
  std::vector<ActivatorItem> activatorItems;
  std::vector<ActivatorItem> addList;

  void ReportWiring(Wiring& wiring) const override { wiring.Required("player", player); }

  void OnEnabling() override;
  void OnFirstFrame() override;

 private:
  // Merges the pending registrations, then starts the next walk.
  void AddToList();
  // One walk of activatorItems; ends by calling AddToList.
  Task CheckActivation();
  void Visit(SceneObject& target) const;
  void FetchAhead(std::size_t next) const;

  static constexpr std::size_t kCacheLine = 64;
  static constexpr std::size_t kFetchAhead = 32;  // steps

  bool started_ = false;
};

}  // namespace police
