#pragma once
// Sends the source beside it through one of the running sound manager's two mixers, so the
// music and effect levels of the settings reach the sources of every scene: the mixers are
// those of the manager that survives from the first scene, not of a scene's own copy.
// Added before its source, so the source's first sound already goes through the mixer.
#include <string>

#include "platform/behaviour.h"

namespace police {

class SoundSource;
class World;

class SoundRouting : public Behaviour {
 public:
  enum class Mixer { Music, Effects };
  Mixer To = Mixer::Effects;

  void OnEnabling() override;
};

// A scene's music: an object of its own that loops the clip through the music mixer.
SoundSource& BuildMusic(World& w, std::string clip, double seconds);

}  // namespace police
