/*
 * Turns a scene name into a background load and a task that polls it once a frame. The name
 * travels through the SceneName member, so it must be set before the task starts.
 */
#include "frontend/load_scene_handler.h"

#include "platform/world.h"

namespace police {

void LoadSceneHandler::OnCreation() { Instance = this; }

void LoadSceneHandler::LoadSceneName(std::string name) {
  SceneName = std::move(name);
  StartTask(LoadScene());
}

// The percentage is cut, not rounded: 0.456 reads "45%". At 0.9 the label reads "100%" while the
// bar is still filled to 0.9.
bool LoadSceneHandler::ShowProgress(float p) {
  const bool last = p >= kLastStage;
  if (TextLabel* label = LoadingText.Get())
    label->Text(last ? std::string("100%") : std::to_string(static_cast<int>(p * 100.0f)) + "%");
  if (FillImage* bar = LoadingFillAmount.Get()) bar->FillAmount(p);
  return last;
}

Task LoadSceneHandler::LoadScene() {
  const std::shared_ptr<BackgroundLoad> load = GetWorld().LoadSceneInBackground(SceneName);
  if (!load) co_return;  // the engine has logged the unknown scene
  load->AllowActivation(false);
  while (!load->IsDone()) {
    // Allowing the switch does not end the loop; it runs on until the load is done.
    if (ShowProgress(load->Progress())) load->AllowActivation(true);
    co_await NextFrame();
  }
}

const OperationTable& LoadSceneHandler::Operations() const {
  static const OperationTable table{{Bind<&LoadSceneHandler::LoadSceneName>(kLoadSceneName)},
                                    &Behaviour::Operations()};
  return table;
}

}  // namespace police
