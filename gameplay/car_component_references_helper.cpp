/*
 * Switches one vehicle's siren lights on request and silences its siren sound at the start. The
 * lights and the sound are separate handles, and an empty one is skipped.
 */
#include "gameplay/car_component_references_helper.h"

namespace police {

void CarComponentReferencesHelper::OnFirstFrame() {
  // No siren sound until the player drives this vehicle.
  if (SoundSource* sound = sirenAudioSource.Get()) sound->Enabled(false);
}

// Touches the lights only; sirenAudioSource keeps its state.
void CarComponentReferencesHelper::TurnSirenON() {
  if (SceneObject* lights = Siren.Get()) lights->Activate();
}

void CarComponentReferencesHelper::TurnSirenOff() {
  if (SceneObject* lights = Siren.Get()) lights->Deactivate();
}

// Built on the first call, then shared by every copy.
const OperationTable& CarComponentReferencesHelper::Operations() const {
  static const OperationTable table{
      {Bind<&CarComponentReferencesHelper::TurnSirenON>(kTurnSirenON),
       Bind<&CarComponentReferencesHelper::TurnSirenOff>(kTurnSirenOff)},
      &Behaviour::Operations()};
  return table;
}

}  // namespace police
