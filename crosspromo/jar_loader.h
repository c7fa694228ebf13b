#pragma once
// The native-bridge class that asks the platform side ("com.qz.PackageLister.PackageLister")
// which apps are installed. Its operations and state are static, as the bridge is one per app;
// each operation takes the world whose engine reaches the platform. Bridge handles are taken
// once and kept; a handle from another bridge than the world's (a new app run) is taken again.
#include <string>

#include "platform/behaviour.h"
#include "platform/native_bridge.h"

namespace police {

class World;

class JarLoader : public Behaviour {
 public:
  static constexpr const char* kJavaClassName = "com.qz.PackageLister.PackageLister";

  static inline bool LoggingEnabled = false;
  static inline bool ScriptReady = false;
  static inline BridgeHandle ActivityContext = 0;
  static inline BridgeHandle JavaClass = 0;

  static std::string GetPackageList(World& world, const std::string& searchString);
  static int GetDensity(World& world);
  static void DisplayToastMessage(World& world, const std::string& inString);
  static void CancelToastMessage(World& world);
  static void GetInstance(World& world);
  static void DebugLog(World& world, const std::string& Message);

  void OnCreation() override;
  // "A JarLoader behaviour exists": the flag goes with the behaviour that set it.
  void OnDestruction() override;

 private:
  static NativeBridge* Bridge(World& world);
  static inline const NativeBridge* handles_from_ = nullptr;
  bool claimed_ = false;
};

}  // namespace police
