#pragma once
// The consent network's flow: refresh the consent information and, while the network says
// consent is required, load its form and show it, then load a fresh one. Any error of the
// network ends the flow with an error line; the game goes on without the form. Answers that
// arrive after the start-up scene is gone find no script and are dropped.
#include <memory>
#include <optional>

#include "platform/behaviour.h"
#include "platform/consent.h"

namespace police {

class GDPRScript : public Behaviour {
 public:
  std::shared_ptr<ConsentForm> _consentForm;

  bool CanRequestAds() const;

  void OnFirstFrame() override;
  void LoadConsentForm();

  void OnConsentInfoUpdated(std::optional<ConsentError> error);
  void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm,
                         std::optional<ConsentError> error);
  void OnShowForm(std::optional<ConsentError> error);

 private:
  ConsentSdk* Sdk() const;
  void LogError(const ConsentError& error);
};

}  // namespace police
