/*
 * Answers the three consent steps (update, load a form, show it) from the script. Each call counts
 * itself and copies its scripted error at once, then posts an answer that sets the status and
 * calls back. Posted answers and forms hold a weak link to the SDK, which each checks before use.
 */
#include "engine/simulated_consent_sdk.h"

#include <utility>

namespace police {

class SimulatedConsentSdk::Form final : public ConsentForm {
 public:
  explicit Form(std::weak_ptr<SimulatedConsentSdk*> sdk) : sdk_(std::move(sdk)) {}

  void Show(ConsentErrorCallback done) override {
    auto owner = sdk_.lock();
    // A form can outlive the SDK; showing it then does nothing and `done` is not called.
    if (!owner || !*owner) return;
    SimulatedConsentSdk& sdk = **owner;
    ++sdk.shows_;
    const std::optional<ConsentError> error = sdk.script_.show_error;
    sdk.world_.MainThread().Post([weak = sdk_, error, done = std::move(done)] {
      auto alive = weak.lock();
      if (!alive || !*alive) return;
      if (!error) (**alive).status_ = (**alive).script_.status_after_show;
      if (done) done(error);
    });
  }

 private:
  std::weak_ptr<SimulatedConsentSdk*> sdk_;
};

// Clearing the pointer matters when a callback destroys the SDK: the running answer still holds
// the shared pointer.
SimulatedConsentSdk::~SimulatedConsentSdk() {
  *self_ = nullptr;
  world_.RemoveSystem(*this);
}

void SimulatedConsentSdk::Update(const ConsentRequest& parameters, ConsentErrorCallback done) {
  ++updates_;
  last_parameters_ = parameters;
  const std::optional<ConsentError> error = script_.update_error;
  world_.MainThread().Post([weak = std::weak_ptr(self_), error, done = std::move(done)] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    SimulatedConsentSdk& sdk = **alive;
    // A failed update keeps the earlier status and `updated_`.
    if (!error) {
      sdk.status_ = sdk.script_.status;
      sdk.updated_ = true;
    }
    if (done) done(error);
  });
}

void SimulatedConsentSdk::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> done) {
  ++loads_;
  const std::optional<ConsentError> error = script_.load_error;
  world_.MainThread().Post([weak = std::weak_ptr(self_), error, done = std::move(done)] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    if (error) {
      if (done) done(nullptr, error);
      return;
    }
    if (done) done(std::make_shared<Form>(weak), std::nullopt);
  });
}

}  // namespace police
