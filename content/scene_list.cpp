#include "content/scene_list.h"

#include "content/ads_manager_object.h"

#include "platform/ui_text_label.h"
#include "platform/world.h"

namespace police {

namespace {
// The start-up and menu scenes stand in until the front end is built: each shows what it is.
void BuildPlaceholder(World& world, const char* title) {
  SceneObject& canvas = world.CreateObject("Canvas");
  world.CreateObject("Title", &canvas).Add<TextLabel>().Text(title);
}
}  // namespace

SceneList BuildSceneList(const GameplaySceneSettings& settings) {
  SceneList scenes;
  scenes.Add(kStartupScene, [](World& w) {
    BuildPlaceholder(w, "Start-up (placeholder)");
    BuildAdsManager(w);
  });
  scenes.Add(kMainMenuScene, [](World& w) { BuildPlaceholder(w, "Main menu (placeholder)"); });
  scenes.Add(kGameplayScene, [settings](World& w) { BuildGameplayScene(w, settings); });
  return scenes;
}

}  // namespace police
