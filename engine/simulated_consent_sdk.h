#pragma once
// The consent SDK stand-in. What the network answers is a script that the program and tests
// set: the status an update reports, whether a form is available, an error for any of the
// three steps, and the status left once a shown form is closed. The default is a player for
// whom no consent is required and no form exists. Answers are posted to the main-thread
// executor, so they reach the game at the start of the next frame, in the order asked.
#include <memory>
#include <optional>
#include <string>

#include "platform/consent.h"
#include "platform/world.h"

namespace police {

struct ConsentScript {
  ConsentStatus status = ConsentStatus::NotRequired;
  bool form_available = false;
  // The status once the player closed a shown form.
  ConsentStatus status_after_show = ConsentStatus::Obtained;
  std::optional<ConsentError> update_error;
  std::optional<ConsentError> load_error;
  std::optional<ConsentError> show_error;
};

class SimulatedConsentSdk final : public EngineSystem, public ConsentSdk {
 public:
  // Add it with world.AddSystem; it takes itself out of the world when destroyed.
  explicit SimulatedConsentSdk(World& world) : world_(world) {}
  ~SimulatedConsentSdk() override;
  SimulatedConsentSdk(const SimulatedConsentSdk&) = delete;
  SimulatedConsentSdk& operator=(const SimulatedConsentSdk&) = delete;

  ConsentScript& Script() { return script_; }

  void Update(const ConsentRequest& parameters, ConsentErrorCallback done) override;
  ConsentStatus Status() const override { return status_; }
  bool IsConsentFormAvailable() const override { return updated_ && script_.form_available; }
  void LoadConsentForm(
      std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> done) override;

  // What the game asked for so far.
  int Updates() const { return updates_; }
  int FormsLoaded() const { return loads_; }
  int FormsShown() const { return shows_; }
  const std::optional<ConsentRequest>& LastParameters() const { return last_parameters_; }

 private:
  class Form;

  World& world_;
  // Lives as long as the SDK; answers posted after it is gone are dropped.
  std::shared_ptr<SimulatedConsentSdk*> self_ = std::make_shared<SimulatedConsentSdk*>(this);
  ConsentScript script_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool updated_ = false;
  int updates_ = 0;
  int loads_ = 0;
  int shows_ = 0;
  std::optional<ConsentRequest> last_parameters_;
};

}  // namespace police
