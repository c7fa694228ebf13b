#pragma once
// Hit points of a rammable vehicle, a health bar that drains towards the new value at half the
// bar per game second, an optional percentage label and a death event raised once.
//
// One bar animation runs at a time: new damage ends the running one and starts its own from
// where the bar stands, so the bar always comes to rest on the newest value. Health never goes
// below 0 and the bar's goal is kept within 0..1, so every animation reaches its goal and ends.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/operations.h"
#include "platform/task.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_text_label.h"

namespace police {

class HealthManager : public Behaviour {
 public:
  static constexpr std::string_view kApplyDamage = "ApplyDamage";
  static constexpr std::string_view kResetHealthValues = "ResetHealthValues";
  static constexpr std::string_view kOnDeathFunction = "OnDeathFunction";
  // Share of the bar drained per second of game time.
  static constexpr float kDrainRate = 0.5f;
  // Followed by the refused value.
  static constexpr std::string_view kDamageRefusedLog =
      "Damage that is not a finite number refused: ";

  float MaxHealth = 100.0f;
  // Set to MaxHealth each time the behaviour is enabled.
  float currentHealth = 100.0f;
  Handle<FillImage> HealthBar;
  // May be empty.
  Handle<TextLabel> HealthPercentageText;
  // Raised once, when health first reaches 0.
  EventList OnDeath;
  bool isDead = false;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("HealthBar", HealthBar);
    wiring.Above("MaxHealth", MaxHealth, 0);
    if (OnDeath.Empty()) wiring.Fault("OnDeath calls nothing");
  }

  void OnEnabling() override;

  // Damage that is not a finite number is refused with an error line and changes nothing.
  void ApplyDamage(float damageValue);
  void ResetHealthValues();
  void OnDeathFunction();

  // Drains the bar towards currentHealth / MaxHealth, as it was when the task started.
  Task HealthBarValueUpdate();

  const OperationTable& Operations() const override;

 private:
  float RequiredFill() const;
};

}  // namespace police
