#pragma once
// The siren of one vehicle: its lights and its sound. The sound stays off until the player
// drives the vehicle; the lights follow the siren buttons.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/sound_source.h"

namespace police {

class CarComponentReferencesHelper : public Behaviour {
 public:
  static constexpr std::string_view kTurnSirenON = "TurnSirenON";
  static constexpr std::string_view kTurnSirenOff = "TurnSirenOff";

  // The siren lights.
  Handle<SceneObject> Siren;
  // The siren sound.
  Handle<SoundSource> sirenAudioSource;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("Siren", Siren);
    wiring.Required("sirenAudioSource", sirenAudioSource);
  }

  void OnFirstFrame() override;

  void TurnSirenON();
  void TurnSirenOff();

  const OperationTable& Operations() const override;
};

}  // namespace police
