#pragma once
// The platform side of the native bridge off a phone: the class
// "com.qz.PackageLister.PackageLister" with its four operations, over a list of installed
// packages that the program or a test sets. Like the real bridge it exists only on Android:
// while the app runs on any other platform no thread attaches and every call fails.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_bridge.h"
#include "platform/world.h"

namespace police {

class PackageListerStandIn final : public EngineSystem, public NativeBridge {
 public:
  static constexpr const char* kClassName = "com.qz.PackageLister.PackageLister";

  // Add it with world.AddSystem; it takes itself out of the world when destroyed.
  explicit PackageListerStandIn(World& world) : world_(world) {}
  ~PackageListerStandIn() override { world_.RemoveSystem(*this); }
  PackageListerStandIn(const PackageListerStandIn&) = delete;
  PackageListerStandIn& operator=(const PackageListerStandIn&) = delete;

  // "GetPackageList" answers with the installed packages that start with the search string,
  // each followed by ",".
  void InstalledPackages(std::vector<std::string> packages) { packages_ = std::move(packages); }
  // The exact answer to one search string (nullopt: a null string), for the odd forms a
  // platform may return.
  void Answer(const std::string& search, std::optional<std::string> result) {
    answers_[search] = std::move(result);
  }
  void Density(int dpi) { density_ = dpi; }
  // The notice "DisplayToast" shows; empty once "ForceEndToast" removed it.
  const std::string& Toast() const { return toast_; }

  bool AttachCurrentThread() override;
  BridgeHandle CurrentActivity() override;
  BridgeHandle FindClass(std::string_view name) override;
  std::optional<BridgeResult> CallStatic(BridgeHandle cls, std::string_view method,
                                         const std::vector<BridgeArgument>& args) override;

 private:
  static constexpr BridgeHandle kActivity = 1;
  static constexpr BridgeHandle kClass = 2;
  bool OnAndroid() const { return world_.App().Platform() == RunningPlatform::Android; }

  World& world_;
  std::vector<std::string> packages_;
  std::map<std::string, std::optional<std::string>> answers_;
  int density_ = 320;
  std::string toast_;
};

}  // namespace police
