#pragma once
// The build's scene list, in build order: the start-up scene (0), the main menu (1) and the
// gameplay scene.
#include "content/gameplay_scene.h"
#include "content/main_menu_scene.h"
#include "platform/scenes.h"

namespace police {

inline constexpr const char* kStartupScene = "01_Startup";
inline constexpr const char* kMainMenuScene = "02_MainMenu";
inline constexpr const char* kGameplayScene = "04_GameplaySceneCar";

SceneList BuildSceneList(const GameplaySceneSettings& settings = {},
                         const MainMenuSettings& menu = {});

}  // namespace police
