/*
 * Walks the scene's object trees depth first, asks each live behaviour to report its wiring, and
 * turns each fault into one line led by the object's path and class name. CheckWiring starts at
 * the roots, and CheckObject recurses through the children.
 */
#include "content/wiring_check.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/world.h"

namespace police {

namespace {

void CheckObject(const SceneObject& o, std::vector<std::string>& faults) {
  for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
    const Behaviour& b = o.ComponentAt(i);
    if (!b.IsAlive()) continue;
    Wiring wiring;
    b.ReportWiring(wiring);
    if (wiring.Faults().empty()) continue;
    const std::string owner = "\"" + PathOf(o) + "\" " + ClassNameOf(b) + ".";
    for (const std::string& fault : wiring.Faults()) faults.push_back(owner + fault);
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) CheckObject(o.ChildAt(i), faults);
}

}  // namespace

std::string ClassNameOf(const Behaviour& behaviour) {
  const char* mangled = typeid(behaviour).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the pointer releases it with free. If
  // demangling fails, the mangled name is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // "police::World" becomes "World"; a name without "::" is returned whole.
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string PathOf(const SceneObject& object) {
  std::string path = object.Name();
  for (const SceneObject* p = object.Parent(); p != nullptr; p = p->Parent())
    path = p->Name() + "/" + path;
  return path;
}

std::vector<std::string> CheckWiring(const World& world) {
  std::vector<std::string> faults;
  // What an earlier scene built was checked with that scene; its references into it are gone.
  for (std::size_t i = 0; i < world.RootCount(); ++i)
    if (!world.RootAt(i).CameFromEarlierScene()) CheckObject(world.RootAt(i), faults);
  return faults;
}

}  // namespace police
