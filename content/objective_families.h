#pragma once
// The objective families: for each kind, the word reports use, the builder that lays out its
// mission's objects and how a player goes about it. One row per kind, in the kind's order; the
// compiler checks that every kind has its row, and every dispatch on how a family is played is a
// switch that names each way.
#include <string_view>

#include "content/mission_builders.h"
#include "content/mission_catalogue.h"

namespace police {

// What a player does to win a family's mission, from what the screen shows.
enum class ObjectivePlay {
  FollowArrow,     // drives to wherever the guidance arrow points, target after target
  TailCar,         // stays about 20 m behind the car the arrow points at
  RamCar,          // rams the car the arrow points at until it stops
  CollectPickUps,  // drives through the nearest pick-up until none is left
  PassSpeedTrap,   // takes a run-up and passes the speed camera flat out
  HerdAnimals,     // drives through the animals' start volume towards their pen
  SmashBoxes,      // runs over every crate
  PushStones,      // pushes each rock into the clearing zone
};

using MissionBuilder = void (*)(World& world, const MissionSite& site, MissionInfo& info);

struct ObjectiveFamily {
  ObjectiveKind kind;
  std::string_view name;  // the word a report uses ("checkpoints", "speed_trap", ...)
  MissionBuilder build;
  ObjectivePlay play;
};

const ObjectiveFamily& FamilyOf(ObjectiveKind kind);

}  // namespace police
