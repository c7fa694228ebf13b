#include "app/sdk_scripts.h"

#include "content/ads_manager_object.h"

namespace police {

void ScriptConsent(const std::string& answer, ConsentScript& script) {
  if (answer == "required") {
    script.status = ConsentStatus::Required;
    script.form_available = true;
  } else if (answer == "unavailable") {
    script.update_error = ConsentError{2, "Consent information could not be updated: no network"};
  }
}

// The program's ad network fills every unit after a short latency but the first banner slot,
// which never fills: the banner moves on to the next slot, as it does when a network has none.
void ScriptAdNetwork(SimulatedAdsSdk& sdk) {
  AdUnitScript fills;
  fills.latency = 0.5;
  sdk.DefaultScript(fills);
  AdUnitScript fails = fills;
  fails.fill = AdUnitScript::Fill::Error;
  fails.errorMessage = "No fill.";
  sdk.Script(AdUnitId("banner", 0), fails);
}

}  // namespace police
