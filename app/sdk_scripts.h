#pragma once
// The scripts the program gives the SDK stand-ins: what the consent network answers, and the
// ad network of a play.
#include <string>

#include "engine/simulated_ads_sdk.h"
#include "engine/simulated_consent_sdk.h"

namespace police {

// "not-required", "required" or "unavailable".
void ScriptConsent(const std::string& answer, ConsentScript& script);
void ScriptAdNetwork(SimulatedAdsSdk& sdk);

}  // namespace police
