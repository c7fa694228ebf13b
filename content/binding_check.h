#pragma once
// The part of the content check that every scene shares: each configured call (buttons,
// sliders, animation events, timeline steps, event lists of the game's behaviours) names a live
// target and an operation that target's class publishes. Behaviours trust their scene, so this
// runs before any scene is played.
#include <string>
#include <vector>

#include "platform/operations.h"

namespace police {

class World;

// The faults found, one line each; empty when every binding resolves.
std::vector<std::string> CheckBindings(const World& world);
// Appends a fault line for each call of the list that does not resolve; `where` names the list.
void CheckEventList(const EventList& list, const std::string& where,
                    std::vector<std::string>& faults);
void CheckCall(const BoundCall& call, const std::string& where, std::vector<std::string>& faults);

}  // namespace police
