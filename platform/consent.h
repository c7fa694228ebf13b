#pragma once
// The consent network's SDK: an update of the consent information with request parameters,
// the consent status, whether a consent form is available, loading a form and showing it.
// Game code reaches it through GetWorld().FindSystem<ConsentSdk>(). Every callback reaches game
// code on the main thread, at a frame boundary after the call that asked for it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace police {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugOptions {
  DebugGeography geography = DebugGeography::Disabled;
};

struct ConsentRequest {
  bool tag_for_under_age_of_consent = false;
  std::optional<ConsentDebugOptions> debug_settings;
};

// What went wrong, as the SDK words it.
struct ConsentError {
  int code = 0;
  std::string message;
};

using ConsentErrorCallback = std::function<void(std::optional<ConsentError>)>;

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form; the callback comes once the player closed it (or it failed).
  virtual void Show(ConsentErrorCallback done) = 0;
};

class ConsentSdk {
 public:
  virtual ~ConsentSdk() = default;

  virtual void Update(const ConsentRequest& parameters, ConsentErrorCallback done) = 0;
  virtual ConsentStatus Status() const = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual void LoadConsentForm(
      std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> done) = 0;
};

}  // namespace police
