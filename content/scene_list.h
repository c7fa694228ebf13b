#pragma once
// The build's scene list, in build order: the start-up scene (0), the main menu (1) and the
// gameplay scene.
#include "common/game_names.h"
#include "content/gameplay_scene.h"
#include "content/main_menu_scene.h"
#include "platform/scenes.h"

namespace police {

SceneList BuildSceneList(const GameplaySceneSettings& settings = {},
                         const MainMenuSettings& menu = {});

}  // namespace police
