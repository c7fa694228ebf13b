/*
 * Chooses the mixer for the sound source on the same object at enabling time, and builds a scene's
 * looping music object with that routing already attached. The manager is looked up on each
 * enabling, so it has to exist by then.
 */
#include "content/sound_routing.h"

#include <memory>
#include <utility>

#include "platform/scene_object.h"
#include "platform/sound_clip.h"
#include "platform/sound_source.h"
#include "platform/world.h"
#include "profile/sound_manager.h"

namespace police {

void SoundRouting::OnEnabling() {
  SoundManager* manager = SoundManager::Instance.Get();
  SoundSource* source = Object().Component<SoundSource>();
  // Without a manager or a source, the output stays as it was.
  if (manager == nullptr || source == nullptr) return;
  source->Output(To == Mixer::Music ? manager->MusicAudioMixer : manager->SFXAudioMixer);
}

SoundSource& BuildMusic(World& w, std::string clip, double seconds) {
  SceneObject& music = w.CreateObject("Music");
  music.Add<SoundRouting>().To = SoundRouting::Mixer::Music;
  auto& source = music.Add<SoundSource>();
  source.Clip(std::make_shared<SoundClip>(std::move(clip), seconds));
  source.Loop(true);
  source.PlayWhenEnabled(true);
  return source;
}

}  // namespace police
