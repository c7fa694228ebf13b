#pragma once
// What a player does with the gameplay scene: walks the officer, drives the current vehicle
// along the streets towards a point, and presses the controls on screen. Each step runs real
// frames and returns whether it got there in time. The autopilot plays through it; tests too.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "content/road_network.h"
#include "engine/input_system.h"
#include "engine/runner.h"
#include "platform/character.h"
#include "platform/physics.h"
#include "platform/ui_push_button.h"
#include "platform/vehicle.h"
#include "platform/vehicle_controller.h"
#include "platform/world.h"

namespace police {

class PlayerControls {
 public:
  PlayerControls(World& world, Runner& runner, InputSystem& input)
      : world_(world), runner_(runner), input_(input) {}

  // Runs each frame inside every step, before the step's own check (the autopilot refuels
  // from here when the tank runs dry).
  void EveryFrame(std::function<void()> hook) { every_frame_ = std::move(hook); }

  // The first object of that name in hierarchy pre-order, only among active ones if asked.
  // The city (the road network's root: its streets, blocks and props) is left out, as nothing
  // a player presses or reads by name is part of it, so a look-up costs the same in a city of
  // any size.
  SceneObject* FindByName(std::string_view name, bool activeOnly) const {
    const RoadNetwork* roads = world_.FindSingle<RoadNetwork>();
    const SceneObject* city = roads ? &roads->Object().Root() : nullptr;
    for (std::size_t i = 0; i < world_.RootCount(); ++i) {
      SceneObject& root = world_.RootAt(i);
      if (&root == city) continue;
      if (SceneObject* found = FindUnder(root, name, activeOnly)) return found;
    }
    return nullptr;
  }

  // Presses the first active button of that name, at the next frame's input step.
  bool Press(std::string_view name) {
    SceneObject* object = FindByName(name, true);
    PushButton* button = object ? object->Component<PushButton>() : nullptr;
    if (button == nullptr) return false;
    bool clicked = false;
    input_.PressButton(button, [&clicked](bool ok) { clicked = ok; });
    runner_.Step();
    return clicked;
  }

  // Walks the officer straight to a point on the ground.
  bool WalkTo(SceneObject& officer, Vector3 goal, double maxSeconds = 30) {
    auto* walker = officer.Component<Character>();
    const bool arrived = RunUntil(
        [&] {
          Vector3 d = goal - officer.Position();
          d.y = 0;
          if (d.Length() < 0.5f) return true;
          d = d.Normalized();
          walker->Move(d.x, d.z, true);
          return false;
        },
        maxSeconds);
    walker->Stop();
    return arrived;
  }

  // Drives the current vehicle along the roads to a point, arriving slowly, or until `done`
  // holds (a zone froze the car and opened its briefing, say).
  bool DriveTo(Vector3 goal, const RoadNetwork& roads, const std::function<bool()>& done = {},
               double maxSeconds = 120, float cruiseKmh = 60, float arriveWithin = 4) {
    Vehicle* car = Current();
    if (car == nullptr) return false;
    std::vector<Vector3> route = roads.Route(car->Object().Position(), goal);
    route.push_back(goal);
    // A large city's far side is more than the usual while away, refuelling stops included.
    float metres = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
      metres += Flat(route[i + 1] - route[i]).Length();
    maxSeconds = std::max(maxSeconds, 2.0 * metres / (cruiseKmh / 3.6) + 60.0);
    std::size_t next = 0;
    const bool arrived = RunUntil(
        [&] {
          if (done && done()) return true;
          Vehicle* v = Current();
          if (v == nullptr) return false;
          const Vector3 at = v->Object().Position();
          while (next + 1 < route.size() && Flat(route[next] - at).Length() < 8.0f) ++next;
          const bool last = next + 1 == route.size();
          const float left = Flat(route[next] - at).Length();
          if (last && left < arriveWithin) return true;
          const float speed = last ? std::min(cruiseKmh, 8.0f + left * 2.0f) : cruiseKmh;
          if (!TurnAround(*v, route[next], roads) && !Unstick(*v)) Steer(*v, route[next], speed);
          return false;
        },
        maxSeconds);
    Stop();
    return arrived;
  }

  // Off the streets: drives straight at a point until within `within` metres.
  bool DriveOver(Vector3 point, float kmh, float within = 2.0f, double maxSeconds = 40) {
    return RunUntil(
        [&] {
          Vehicle* v = Current();
          if (v == nullptr) return false;
          if (Flat(point - v->Object().Position()).Length() < within) return true;
          if (!Unstick(*v)) Steer(*v, point, kmh);
          return false;
        },
        maxSeconds);
  }

  // Follows the line from `from` to `to` (pushing whatever lies on it), steering at a point a
  // little ahead on it, until the car has passed `to` or `done` holds.
  bool FollowLine(Vector3 from, Vector3 to, float kmh, const std::function<bool()>& done = {},
                  double maxSeconds = 40) {
    const Vector3 way = Flat(to - from);
    const float length = way.Length();
    if (length < 1e-3f) return true;
    const Vector3 unit = way / length;
    return RunUntil(
        [&] {
          if (done && done()) return true;
          Vehicle* v = Current();
          if (v == nullptr) return false;
          const float along = Dot(Flat(v->Object().Position() - from), unit);
          if (along >= length) return true;
          Steer(*v, from + unit * std::min(along + 6.0f, length + 6.0f), kmh);
          return false;
        },
        maxSeconds);
  }

  // Backs straight up by `metres`, then stands.
  bool Reverse(float metres, double maxSeconds = 20) {
    Vehicle* car = Current();
    if (car == nullptr || !Stop()) return false;
    const Vector3 start = car->Object().Position();
    const bool got = RunUntil(
        [&] {
          car->Steer(0);
          car->Throttle(0);
          car->Brake(car->Speed() < 12 ? 1.0f : 0.0f);
          return Flat(car->Object().Position() - start).Length() >= metres;
        },
        maxSeconds);
    car->Brake(0);
    const bool stood = RunUntil(
        [&] {
          car->Throttle(car->ForwardSpeed() < -0.3f ? 1.0f : 0.0f);
          return car->ForwardSpeed() >= -0.3f;
        },
        5);
    car->Throttle(0);
    return got && stood;
  }

  // Brakes to a standstill.
  bool Stop(double maxSeconds = 10) {
    bool backwards = false;
    const bool stopped = RunUntil(
        [&] {
          Vehicle* v = Current();
          if (v == nullptr) return true;
          // Near a standstill the brake pedal reverses: a car rolling backwards is stopped
          // with the throttle, and the last bit is left to the rolling resistance.
          backwards = backwards || v->ForwardSpeed() < -0.3f;
          v->Throttle(backwards && v->ForwardSpeed() < -0.3f ? 1.0f : 0.0f);
          v->Steer(0);
          v->Brake(backwards ? 0.0f : 1.0f);
          return v->Speed() < 0.5f;
        },
        maxSeconds);
    if (Vehicle* v = Current()) {
      v->Throttle(0);
      v->Brake(0);
    }
    return stopped;
  }

  // One frame of the pedals that bring the car to a stand and keep it there. The brake pedal
  // reverses a car at a stand, so it is let go once the car stands, and a car rolling
  // backwards is stopped with the throttle.
  static void HoldStill(Vehicle& v) {
    const float forward = v.ForwardSpeed();
    v.Steer(0);
    v.Throttle(forward < -0.3f ? 1.0f : 0.0f);
    v.Brake(forward > 0.3f ? 1.0f : 0.0f);
  }

  // A car pressed against a wall makes no way: after a while of that, back off for a moment
  // with the wheels turned the other way. True while it is backing off (steer nothing else).
  bool Unstick(Vehicle& v) {
    const double now = world_.Time().Now();
    if (now < reversing_until_) {
      v.Throttle(0);
      v.Brake(1);
      v.Steer(-reverse_steer_);
      return true;
    }
    const bool wantsToMove = v.Throttle() > 0.5f;
    if (!wantsToMove || v.Speed() > 2.0f) {
      stuck_since_ = -1;
      return false;
    }
    if (stuck_since_ < 0) stuck_since_ = now;
    if (now - stuck_since_ < 1.2) return false;
    stuck_since_ = -1;
    // Stuck again soon after backing off: back off farther each time.
    backoffs_ = now - reversing_until_ < 6.0 ? std::min(backoffs_ + 1, 4) : 1;
    reverse_steer_ = v.Steer() >= 0 ? 1.0f : -1.0f;
    reversing_until_ = now + 1.5 * backoffs_;
    return true;
  }

  // How far along the way ahead a driver looks for the next corner.
  static constexpr float kLookAhead = 30.0f;

  // The point `metres` along a path from `at`, through path[next] and the points after it
  // (the path's last point when it is shorter).
  static Vector3 AheadOnPath(const std::vector<Vector3>& path, std::size_t next, Vector3 at,
                             float metres) {
    Vector3 from = Flat(at);
    for (std::size_t i = next; i < path.size(); ++i) {
      const Vector3 to = Flat(path[i]);
      const float leg = (to - from).Length();
      if (leg >= metres && leg > 1e-3f) return from + (to - from) * (metres / leg);
      metres -= leg;
      from = to;
    }
    return from;
  }

  // The speed at which the turn onto a point ahead can be made: the arc from the heading to
  // that point, taken with some grip to spare, as a driver slows for a corner he sees coming.
  static float CornerKmh(const Vehicle& v, Vector3 ahead) {
    constexpr float kSideways = 5.0f;  // m/s^2, well within what the tyres hold
    const Vector3 to = Flat(ahead - v.Object().Position());
    const float d = to.Length();
    if (d < 1.0f) return 1000.0f;
    const float s = std::abs(Cross(Flat(v.Object().Forward()).Normalized(), to / d).y);
    if (s < 0.05f) return 1000.0f;
    const float radius = d / (2.0f * s);
    return std::sqrt(kSideways * radius) * 3.6f;
  }

  // Steering, throttle and brake towards a point at a wanted speed, as a thumb would.
  static void SteerTowards(Vehicle& v, Vector3 towards, float targetKmh) {
    Steer(v, towards, targetKmh);
  }
  static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

  bool RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    return runner_.RunUntil(
        [&] {
          if (every_frame_) every_frame_();
          return condition();
        },
        maxSeconds);
  }

  // A way that lies behind is not taken in one sweep: a long vehicle's circle is wider than a
  // street, and the sweep runs it into the block. It turns on the street instead: forward with
  // the wheels turned towards the way, back with them turned the other way, each leg until the
  // end that leads nears the street's edge, until the way lies ahead. True while it turns.
  bool TurnAround(Vehicle& v, Vector3 towards, const RoadNetwork& roads) {
    const float angle = AngleTo(v, towards);
    if (turn_leg_ == 0) {
      if (std::abs(angle) < 2.0f || !roads.IsOnRoad(v.Object().Position())) return false;
      turn_leg_ = 1;
      turn_side_ = angle >= 0 ? 1.0f : -1.0f;
      turn_legs_ = 0;
    }
    if (std::abs(angle) < 0.8f || turn_legs_ > 8) {
      turn_leg_ = 0;
      return false;
    }
    const Vector3 forward = Flat(v.Object().Forward()).Normalized();
    const Vector3 right = Cross(Vector3::Up(), forward);
    const Collider* body = v.Object().Component<Collider>();
    const Vector3 size = body ? body->Size() : Vector3{2, 1.5f, 5};
    const float reach = size.z / 2 + 1.5f;
    auto nearsEdge = [&](float end) {
      const Vector3 centre = Flat(v.Object().Position()) + forward * (end * reach);
      return !roads.IsOnRoad(centre + right * (size.x / 2)) ||
             !roads.IsOnRoad(centre - right * (size.x / 2));
    };
    if (nearsEdge(turn_leg_)) {
      turn_leg_ = -turn_leg_;
      ++turn_legs_;
    }
    // The brake pedal backs a car that stands; the throttle stops one that rolls backwards.
    const float forwardSpeed = v.ForwardSpeed();
    v.Steer(turn_leg_ * turn_side_);
    if (turn_leg_ > 0) {
      v.Throttle(forwardSpeed < 2.0f ? 1.0f : 0.0f);
      v.Brake(forwardSpeed > 3.0f ? 1.0f : 0.0f);
    } else {
      v.Throttle(forwardSpeed < -3.0f ? 1.0f : 0.0f);
      v.Brake(forwardSpeed > -2.0f ? 1.0f : 0.0f);
    }
    return true;
  }

  Vehicle* Current() const {
    auto* controller = world_.FindSystem<VehicleController>();
    return controller ? controller->PlayerVehicle() : nullptr;
  }

 private:
  static SceneObject* FindUnder(SceneObject& o, std::string_view name, bool activeOnly) {
    if (activeOnly && !o.IsActiveInHierarchy()) return nullptr;
    if (o.Name() == name) return &o;
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
      if (SceneObject* found = FindUnder(o.ChildAt(i), name, activeOnly)) return found;
    return nullptr;
  }

  // Radians from the heading to a point, positive to the right.
  static float AngleTo(const Vehicle& v, Vector3 towards) {
    const Vector3 to = Flat(towards - v.Object().Position()).Normalized();
    const Vector3 forward = Flat(v.Object().Forward()).Normalized();
    // With y up, x right and z forward, a positive cross product's y puts the target on the
    // right, where steering is positive too.
    return std::atan2(Cross(forward, to).y, Dot(forward, to));
  }

  static void Steer(Vehicle& v, Vector3 towards, float targetKmh) {
    const float angle = AngleTo(v, towards);
    v.Steer(std::clamp(angle * 2.0f, -1.0f, 1.0f));
    const float wanted = std::abs(angle) > 0.6f ? std::min(targetKmh, 25.0f) : targetKmh;
    if (v.Speed() < wanted) {
      v.Throttle(1);
      v.Brake(0);
    } else {
      v.Throttle(0);
      v.Brake(v.Speed() > wanted + 10 ? 1.0f : 0.0f);
    }
  }

  World& world_;
  Runner& runner_;
  InputSystem& input_;
  std::function<void()> every_frame_;
  double stuck_since_ = -1;
  double reversing_until_ = -1;
  float reverse_steer_ = 0;
  int backoffs_ = 0;
  // The leg of a turn on the street: 1 forward, -1 back, 0 not turning.
  int turn_leg_ = 0;
  float turn_side_ = 1;
  int turn_legs_ = 0;
};

}  // namespace police
