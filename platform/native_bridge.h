#pragma once
// The native bridge: calls into the platform side of the app (on Android, classes running in
// the platform's virtual machine). Game code reaches it through
// GetWorld().FindSystem<NativeBridge>(). Objects and classes of the platform side travel as
// opaque handles; 0 is none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace police {

using BridgeHandle = std::uint64_t;
using BridgeArgument = std::variant<BridgeHandle, std::string, int>;
using BridgeResult = std::variant<std::monostate, std::string, int>;

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  // Attaches the calling thread to the platform's virtual machine; false where there is none.
  virtual bool AttachCurrentThread() = 0;
  // The app's current activity; 0 when there is none.
  virtual BridgeHandle CurrentActivity() = 0;
  // A platform-side class by its full name; 0 when it is not there.
  virtual BridgeHandle FindClass(std::string_view name) = 0;
  // Calls a static method by name. nullopt when the class or method is unknown or the call
  // failed; an absent (null) string result is monostate.
  virtual std::optional<BridgeResult> CallStatic(BridgeHandle cls, std::string_view method,
                                                 const std::vector<BridgeArgument>& args) = 0;
};

}  // namespace police
