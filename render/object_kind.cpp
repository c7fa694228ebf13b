/*
 * Sorts a scene object into one kind by a fixed series of tests, first its components, then its
 * tags, then the start of its name, and last whether it has a solid collider.
 */
#include "render/object_kind.h"

#include <string_view>

#include "gameplay/mission_selection_handler.h"
#include "objectives/animals_handler.h"
#include "objectives/checkpoint_handler.h"
#include "objectives/collectable_item.h"
#include "objectives/destroy_box_script.h"
#include "objectives/speed_trap_handler.h"
#include "objectives/stone_clear_handler.h"
#include "platform/character.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace police {

namespace {
bool Named(const SceneObject& o, std::string_view prefix) {
  // The name must go on after the prefix: "Tree 3" passes for "Tree ", but "Tree " alone does not.
  return o.Name().size() > prefix.size() && o.Name().compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

// The first match wins, so order matters: an object named "Building 4" that carries a
// CollectableItem is a PickUp.
ObjectKind KindOf(const SceneObject& o) {
  using Kind = ObjectKind;
  if (o.Component<Character>()) return Kind::Officer;
  if (o.Component<Vehicle>()) return Kind::Vehicle;
  if (o.Component<MissionSelectionHandler>()) return Kind::Zone;
  if (o.Component<AnimalsHandler>()) return Kind::Pen;
  if (o.Component<CheckpointHandler>() || o.Component<SpeedTrapHandler>()) return Kind::Checkpoint;
  if (o.Component<CollectableItem>()) return Kind::PickUp;
  if (o.Component<DestroyBoxScript>()) return Kind::Box;
  if (o.HasTag(StoneClearHandler::kStoneTag)) return Kind::Stone;
  if (o.HasTag(AnimalsHandler::kAnimalTag)) return Kind::Animal;
  // The city's props say what they are in their names.
  if (Named(o, "Building ")) return Kind::Building;
  if (Named(o, "Tree ")) return Kind::Tree;
  if (Named(o, "Bench ")) return Kind::Bench;
  if (Named(o, "LampPost ")) return Kind::LampPost;
  const Collider* c = o.Component<Collider>();
  // Trigger colliders block nothing, so an otherwise unrecognised trigger falls through to None.
  if (c != nullptr && !c->IsTrigger()) return Kind::Solid;
  return Kind::None;
}

}  // namespace police
