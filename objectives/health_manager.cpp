#include "objectives/health_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace police {

void HealthManager::OnEnabling() { ResetHealthValues(); }

void HealthManager::ResetHealthValues() {
  // A drain left over from before would pull the full bar down again.
  EndAllTasks();
  isDead = false;
  currentHealth = MaxHealth;
  if (FillImage* bar = HealthBar.Get()) bar->FillAmount(1.0f);
  if (TextLabel* label = HealthPercentageText.Get()) label->Text("100%");
}

void HealthManager::ApplyDamage(float damageValue) {
  // It can be called by name from the scene: a NaN or infinity would stick in the health for good.
  if (!std::isfinite(damageValue)) {
    GetWorld().GetLog().Error(std::string(kDamageRefusedLog) + std::to_string(damageValue));
    return;
  }
  currentHealth -= damageValue;
  if (currentHealth <= 0.0f) {
    // Held at 0 after death too, so later hits neither raise the event again nor drive the
    // bar's goal out of reach.
    currentHealth = 0.0f;
    if (!isDead) {
      OnDeath.Invoke();
      isDead = true;
    }
  }
  EndAllTasks();
  if (Object().IsActiveInHierarchy()) {
    StartTask(HealthBarValueUpdate());
  } else if (FillImage* bar = HealthBar.Get()) {
    bar->FillAmount(RequiredFill());
  }
}

void HealthManager::OnDeathFunction() { OnDeath.Invoke(); }

float HealthManager::RequiredFill() const {
  if (!(MaxHealth > 0.0f)) return 0.0f;
  return std::clamp(currentHealth / MaxHealth, 0.0f, 1.0f);
}

Task HealthManager::HealthBarValueUpdate() {
  Log& log = GetWorld().GetLog();
  log.Info("Corontine started");
  const float required = RequiredFill();
  for (;;) {
    FillImage* bar = HealthBar.Get();
    if (bar == nullptr || required == bar->FillAmount()) co_return;
    log.Info("Corontine continue");
    const float frameTime = static_cast<float>(GetWorld().Time().FrameTime());
    bar->FillAmount(bar->FillAmount() - kDrainRate * frameTime);
    if (TextLabel* label = HealthPercentageText.Get())
      label->Text(std::to_string(static_cast<int>(bar->FillAmount() * 100.0f)) + "%");
    if (bar->FillAmount() < required) bar->FillAmount(required);
    co_await EndOfFrame{};
    log.Info("Corontine Ended");
  }
}

const OperationTable& HealthManager::Operations() const {
  static const OperationTable table{{Bind<&HealthManager::ApplyDamage>(kApplyDamage),
                                     Bind<&HealthManager::ResetHealthValues>(kResetHealthValues),
                                     Bind<&HealthManager::OnDeathFunction>(kOnDeathFunction)},
                                    &Behaviour::Operations()};
  return table;
}

}  // namespace police
