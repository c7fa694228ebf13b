#pragma once
// The engine side of the vehicle controller package: holds the camera's player vehicle, the
// settings record and the impact hook. The vehicles drive themselves in their own physics
// steps, so this system has no per-frame work.
#include "platform/handle.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"

namespace police {

class VehicleSystem final : public EngineSystem, public VehicleController {
 public:
  explicit VehicleSystem(World& world) : world_(world) {}
  // Takes itself out of the world.
  ~VehicleSystem() override { world_.RemoveSystem(*this); }
  VehicleSystem(const VehicleSystem&) = delete;
  VehicleSystem& operator=(const VehicleSystem&) = delete;

  Vehicle* PlayerVehicle() const override;
  void PlayerVehicle(Vehicle* vehicle) override;
  VehicleSettings& Settings() override { return settings_; }
  void SetImpactHook(ImpactHook hook) override { hook_ = std::move(hook); }
  const ImpactHook& GetImpactHook() const override { return hook_; }

 private:
  World& world_;
  Handle<Behaviour> player_;
  VehicleSettings settings_;
  ImpactHook hook_;
};

}  // namespace police
