#pragma once
// The build's scene list, in build order.
#include "content/gameplay_scene.h"
#include "platform/scenes.h"

namespace police {

inline constexpr const char* kStartupScene = "01_Startup";
inline constexpr const char* kMainMenuScene = "02_MainMenu";
inline constexpr const char* kGameplayScene = "04_GameplaySceneCar";

SceneList BuildSceneList(const GameplaySceneSettings& settings = {});

}  // namespace police
