/*
 * Routes the vehicle package's impact callback to the HealthManager of the vehicle that was hit.
 * OnCreation installs a DamageHook holding a handle to this object; an impact goes through the
 * hook to OnImpact, which filters by tag and applies the result of DamageFor. OnDestruction
 * removes the hook only while it is still this object's own.
 */
#include "objectives/health_damage_source.h"

#include <cmath>

#include "objectives/health_manager.h"
#include "platform/handle.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"

namespace police {

namespace {

// The hook itself: a named type so that a source can tell its own hook from another.
struct DamageHook {
  Handle<HealthDamageSource> owner;
  void operator()(Vehicle& vehicle, Collider& other, Vector3 impact) const {
    HealthDamageSource* source = owner.Get();
    if (source != nullptr && source->IsRunning()) source->OnImpact(vehicle, other, impact);
  }
};

}  // namespace

float HealthDamageSource::DamageFor(Vector3 impact) {
  // The components are summed with their signs before the absolute value is taken: (0.3, -0.1, 0)
  // gives 0.5 x |100 x 0.2| = 10.
  return 0.5f * std::abs(100.0f * (impact.x + impact.y + impact.z));
}

void HealthDamageSource::OnCreation() {
  if (auto* package = GetWorld().FindSystem<VehicleController>())
    package->SetImpactHook(DamageHook{Handle<HealthDamageSource>(this)});
}

bool HealthDamageSource::IsRegistered() const {
  const auto* package = GetWorld().FindSystem<VehicleController>();
  if (package == nullptr) return false;
  // The lookup by type gives null for an empty hook or one of another type; the owner comparison
  // then tells two sources apart.
  const DamageHook* hook = package->GetImpactHook().target<DamageHook>();
  return hook != nullptr && hook->owner.Get() == this;
}

void HealthDamageSource::OnDestruction() {
  if (!IsRegistered()) return;
  if (auto* package = GetWorld().FindSystem<VehicleController>()) package->SetImpactHook({});
}

void HealthDamageSource::OnImpact(Vehicle& vehicle, Collider& other, Vector3 impact) {
  if (!other.Object().HasTag(kRammerTag)) return;
  HealthManager* health = vehicle.Object().ComponentInAncestors<HealthManager>();
  // A switched-off health manager takes no hits.
  if (health == nullptr || !health->IsRunning()) return;
  health->ApplyDamage(DamageFor(impact));
}

}  // namespace police
