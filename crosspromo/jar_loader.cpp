/*
 * Reaches a Java class through the world's native bridge to list packages, read the display
 * density and show or cancel toasts. These operations first run GetInstance, which makes sure a
 * JarLoader behaviour exists and takes the activity and class handles, then check the shared
 * static handles before calling Java. When a handle they check is missing, they log it and return
 * an empty string, a fallback density or nothing.
 */
#include "crosspromo/jar_loader.h"

#include <cmath>

#include "platform/world.h"

namespace police {

// Handles belong to the bridge they came from, so a different bridge zeroes both and GetInstance
// has to take them again. handles_from_ is updated only there, after the thread is attached.
NativeBridge* JarLoader::Bridge(World& world) {
  NativeBridge* bridge = world.FindSystem<NativeBridge>();
  if (bridge != handles_from_) ActivityContext = JavaClass = 0;
  return bridge;
}

void JarLoader::DebugLog(World& world, const std::string& Message) {
  if (LoggingEnabled) world.GetLog().Info(Message);
}

void JarLoader::OnCreation() {
  // A duplicate returns before setting claimed_, so its OnDestruction does not clear the flag that
  // the first behaviour still holds.
  if (ScriptReady) {
    DebugLog(GetWorld(), "Destroyed duplicate JarLoader!");
    Object().Destroy();
    return;
  }
  ScriptReady = true;
  claimed_ = true;
}

void JarLoader::OnDestruction() {
  if (claimed_) ScriptReady = false;
}

void JarLoader::GetInstance(World& world) {
  DebugLog(world, "Running GetInstance..");
  if (!ScriptReady) {
    world.CreateObject("JarLoaderObj").Add<JarLoader>();
    ScriptReady = true;
    DebugLog(world, "JarLoader was created");
  }
  NativeBridge* bridge = Bridge(world);
  if (ActivityContext && JavaClass) return;
  // A failed attach leaves at least one handle at zero, so the next operation tries again.
  if (!bridge || !bridge->AttachCurrentThread()) {
    DebugLog(world, "Failed to attach current thread to Java (Dalvik) VM");
    return;
  }
  ActivityContext = bridge->CurrentActivity();
  JavaClass = bridge->FindClass(kJavaClassName);
  handles_from_ = bridge;
}

std::string JarLoader::GetPackageList(World& world, const std::string& searchString) {
  GetInstance(world);
  DebugLog(world, "Getting package list..");
  std::string result;
  NativeBridge* bridge = Bridge(world);
  if (bridge && JavaClass && ActivityContext) {
    DebugLog(world, "About to get package list, here we go!");
    // The answer may be absent or hold another type; either way the result stays empty.
    const auto answer =
        bridge->CallStatic(JavaClass, "GetPackageList", {ActivityContext, searchString});
    if (answer)
      if (const auto* text = std::get_if<std::string>(&*answer)) result = *text;
  } else {
    DebugLog(world, "The Java class or ActivityContext wasn't ready when getting package list!");
  }
  DebugLog(world, "Getting package list..");
  DebugLog(world, result.empty() ? "Output was null or empty!" : "Output: " + result);
  return result;
}

int JarLoader::GetDensity(World& world) {
  GetInstance(world);
  DebugLog(world, "Getting display density..");
  NativeBridge* bridge = Bridge(world);
  if (bridge && JavaClass && ActivityContext) {
    const auto answer = bridge->CallStatic(JavaClass, "GetDensity", {ActivityContext});
    if (answer)
      if (const int* dpi = std::get_if<int>(&*answer)) return *dpi;
  }
  DebugLog(world, "Failed to get display density!");
  // Without an integer answer the engine's own figure is rounded instead: 160.5 gives 160 and
  // 161.5 gives 162.
  return static_cast<int>(std::nearbyint(world.App().DotsPerInch()));  // halves to even
}

void JarLoader::DisplayToastMessage(World& world, const std::string& inString) {
  GetInstance(world);
  NativeBridge* bridge = Bridge(world);
  if (!bridge || !JavaClass) {
    DebugLog(world, "The Java class wasn't ready when displaying a toast!");
    return;
  }
  bridge->CallStatic(JavaClass, "DisplayToast", {ActivityContext, inString, 5});
  DebugLog(world, "Toast has been popped!");
}

// Needs only the class handle, since ForceEndToast is called without arguments.
void JarLoader::CancelToastMessage(World& world) {
  GetInstance(world);
  NativeBridge* bridge = Bridge(world);
  if (!bridge || !JavaClass) {
    DebugLog(world, "The Java class wasn't ready when cancelling a toast!");
    return;
  }
  bridge->CallStatic(JavaClass, "ForceEndToast", {});
  DebugLog(world, "Toast has been cancelled!");
}

}  // namespace police
