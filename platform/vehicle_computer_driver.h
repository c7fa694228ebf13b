#pragma once
// The vehicle controller package's computer driver: drives the Vehicle on its own object along
// a route of waypoints by setting that vehicle's throttle, brake and steer every physics step.
// It steers at the current waypoint, slows down for sharp turns, and moves on to the next one
// once within the reach radius. At the route's end it brakes to a stop, or starts over when the
// route loops. It drives only while the vehicle's engine runs and control is allowed.
#include <vector>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class Vehicle;

class VehicleComputerDriver : public Behaviour {
 public:
  // The route: position references, in driving order.
  void Route(std::vector<Handle<SceneObject>> waypoints) { route_ = std::move(waypoints); }
  void AddWaypoint(SceneObject& waypoint) { route_.emplace_back(waypoint); }
  const std::vector<Handle<SceneObject>>& Route() const { return route_; }

  // Index of the waypoint driven to; equal to the route's length once the end was reached.
  int CurrentWaypoint() const { return current_; }
  // Out-of-range indices are clamped to the route.
  void CurrentWaypoint(int index);
  bool ReachedEnd() const;

  bool Loop() const { return loop_; }
  void Loop(bool loop) { loop_ = loop; }
  // A waypoint counts as reached within this horizontal distance, m.
  float ReachRadius() const { return reach_radius_; }
  void ReachRadius(float metres);
  // Highest speed the driver asks for, km/h; the vehicle's own top speed still applies.
  float CruiseSpeed() const { return cruise_speed_kmh_; }
  void CruiseSpeed(float kmh);

  void OnPhysicsStep() override;

 private:
  Vehicle* Driven() const;
  void Advance();

  std::vector<Handle<SceneObject>> route_;
  int current_ = 0;
  bool loop_ = false;
  float reach_radius_ = 6;
  float cruise_speed_kmh_ = 80;
};

}  // namespace police
