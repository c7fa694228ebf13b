/*
 * Runs the consent exchange as a chain of callbacks, each step started by the answer to the one
 * before: update, load, show, load again. The callbacks carry a Handle instead of a raw pointer,
 * which is what lets a late answer be dropped. Without a ConsentSdk the chain stops with no log
 * line.
 */
#include "frontend/gdpr_script.h"

#include "platform/world.h"

namespace police {

ConsentSdk* GDPRScript::Sdk() const { return GetWorld().FindSystem<ConsentSdk>(); }

void GDPRScript::LogError(const ConsentError& error) { GetWorld().GetLog().Error(error.message); }

// A missing ConsentSdk counts as no permission, and so does any status but Obtained or
// NotRequired.
bool GDPRScript::CanRequestAds() const {
  const ConsentSdk* sdk = Sdk();
  if (sdk == nullptr) return false;
  const ConsentStatus status = sdk->Status();
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

void GDPRScript::OnFirstFrame() {
  ConsentSdk* sdk = Sdk();
  if (sdk == nullptr) return;
  ConsentRequest parameters;
  parameters.tag_for_under_age_of_consent = false;
  parameters.debug_settings = ConsentDebugOptions{DebugGeography::EEA};
  sdk->Update(parameters, [self = Handle<GDPRScript>(this)](std::optional<ConsentError> error) {
    if (GDPRScript* script = self.Get()) script->OnConsentInfoUpdated(std::move(error));
  });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<ConsentError> error) {
  if (error) return LogError(*error);
  if (ConsentSdk* sdk = Sdk(); sdk && sdk->IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
  ConsentSdk* sdk = Sdk();
  if (sdk == nullptr) return;
  sdk->LoadConsentForm([self = Handle<GDPRScript>(this)](std::shared_ptr<ConsentForm> form,
                                                         std::optional<ConsentError> error) {
    if (GDPRScript* script = self.Get())
      script->OnLoadConsentForm(std::move(form), std::move(error));
  });
}

// The form is kept in the member before Show, so it stays alive while on screen. The status is
// asked again here: once it is no longer Required, the form loaded by OnShowForm is kept but not
// shown, which ends the loop.
void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm,
                                   std::optional<ConsentError> error) {
  if (error) return LogError(*error);
  _consentForm = std::move(consentForm);
  ConsentSdk* sdk = Sdk();
  if (!sdk || sdk->Status() != ConsentStatus::Required || !_consentForm) return;
  _consentForm->Show([self = Handle<GDPRScript>(this)](std::optional<ConsentError> showError) {
    if (GDPRScript* script = self.Get()) script->OnShowForm(std::move(showError));
  });
}

void GDPRScript::OnShowForm(std::optional<ConsentError> error) {
  if (error) return LogError(*error);
  LoadConsentForm();
}

}  // namespace police
