#pragma once
// The part of the content check that every scene shares with the bindings: each behaviour of
// the scene, active or not (objectives wait switched off), has the references and settings it
// lists in ReportWiring. A fault names the object's path, the class and the field. Objects kept
// from an earlier scene are left out: they were checked with the scene that built them.
#include <string>
#include <vector>

namespace police {

class Behaviour;
class SceneObject;
class World;

// The faults found, one line each; empty when every behaviour is wired.
std::vector<std::string> CheckWiring(const World& world);
// "Root/Child/Grandchild": how a scene author finds the object.
std::string PathOf(const SceneObject& object);
// The behaviour's class name, without its namespaces.
std::string ClassNameOf(const Behaviour& behaviour);

}  // namespace police
