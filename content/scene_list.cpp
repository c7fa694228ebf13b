/*
 * Ties each scene name to a builder that runs later; the lambdas copy both settings, so the list
 * can outlive the arguments.
 */
#include "content/scene_list.h"

#include "content/startup_scene.h"

namespace police {

SceneList BuildSceneList(const GameplaySceneSettings& settings, const MainMenuSettings& menu) {
  SceneList scenes;
  scenes.Add(kStartupScene, [](World& w) { BuildStartupScene(w); });
  scenes.Add(kMainMenuScene, [menu](World& w) { BuildMainMenuScene(w, menu); });
  scenes.Add(kGameplayScene, [settings](World& w) { BuildGameplayScene(w, settings); });
  return scenes;
}

}  // namespace police
