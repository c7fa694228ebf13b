/*
 * Answers native bridge calls from values set in memory. A caller gets the activity and class
 * handles first and passes them to CallStatic, which picks the operation by name and checks its
 * arguments. Off Android the handles are 0 and calls fail.
 */
#include "engine/package_lister_stand_in.h"

namespace police {

namespace {
// Built in place: g++ 12 under the sanitizers sees a copied empty result as uninitialised.
std::optional<BridgeResult> NoValue() {
  // Alternative 0 is a call that succeeded without a value, unlike the plain nullopt that reports
  // a failed call.
  return std::optional<BridgeResult>(std::in_place, std::in_place_index<0>);
}
std::optional<BridgeResult> Text(const std::string& s) {
  return std::optional<BridgeResult>(std::in_place, std::in_place_index<1>, s);
}
std::optional<BridgeResult> Number(int n) {
  return std::optional<BridgeResult>(std::in_place, std::in_place_index<2>, n);
}
}  // namespace

bool PackageListerStandIn::AttachCurrentThread() { return OnAndroid(); }

BridgeHandle PackageListerStandIn::CurrentActivity() { return OnAndroid() ? kActivity : 0; }

BridgeHandle PackageListerStandIn::FindClass(std::string_view name) {
  return OnAndroid() && name == kClassName ? kClass : 0;
}

std::optional<BridgeResult> PackageListerStandIn::CallStatic(
    BridgeHandle cls, std::string_view method, const std::vector<BridgeArgument>& args) {
  if (!OnAndroid() || cls != kClass) return std::nullopt;
  // A missing argument reads as null and one of another type fails its check, so a malformed call
  // falls through to the nullopt at the end.
  auto arg = [&args](std::size_t i) { return i < args.size() ? &args[i] : nullptr; };
  auto isActivity = [&arg](std::size_t i) {
    const auto* a = arg(i);
    return a && std::holds_alternative<BridgeHandle>(*a) && std::get<BridgeHandle>(*a) == kActivity;
  };
  auto text = [&arg](std::size_t i) -> const std::string* {
    const auto* a = arg(i);
    return a ? std::get_if<std::string>(a) : nullptr;
  };
  if (method == "GetPackageList" && isActivity(0) && text(1)) {
    const std::string& search = *text(1);
    // An answer set for this exact search string wins over the package list, even when it is a
    // null string.
    if (auto it = answers_.find(search); it != answers_.end()) {
      return it->second ? Text(*it->second) : NoValue();
    }
    // With packages a.x, a.y and b.z, searching "a." gives "a.x,a.y,"; no match gives an empty
    // string, not a null one.
    std::string list;
    for (const std::string& p : packages_)
      if (p.starts_with(search)) list += p + ",";
    return Text(list);
  }
  if (method == "GetDensity" && isActivity(0)) return Number(density_);
  if (method == "DisplayToast" && isActivity(0) && text(1)) {
    toast_ = *text(1);
    return NoValue();
  }
  if (method == "ForceEndToast" && args.empty()) {
    toast_.clear();
    return NoValue();
  }
  return std::nullopt;
}

}  // namespace police
