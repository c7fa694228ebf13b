#pragma once
// The physics tests' world: a physics system in a test world, volumes and bodies that write every
// event they hear into one journal, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics_system.h"
#include "platform/physics.h"
#include "tests/support/test_world.h"

namespace police::physics_test {

using testing::TestWorld;

// Every trigger and collision event heard by the behaviours that share one journal, in order.
struct Journal {
  std::vector<std::string> lines;
  std::vector<Collision> collisions;
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

class Recorder : public Behaviour {
 public:
  explicit Recorder(Journal& journal) : journal_(&journal) {}
  void OnVolumeEntered(Collider& other) override {
    journal_->lines.push_back(Object().Name() + " entered " + other.Object().Name());
  }
  void OnVolumeLeft(Collider& other) override {
    journal_->lines.push_back(Object().Name() + " left " + other.Object().Name());
  }
  void OnCollision(const Collision& c) override {
    journal_->lines.push_back(Object().Name() + " hit " + c.other->Object().Name());
    journal_->collisions.push_back(c);
  }

 private:
  Journal* journal_;
};

// Moves its object by hand each step, as a path agent does.
class Walker : public KinematicMover {
 public:
  Vector3 step_move;
  void OnPhysicsStep() override { Object().Position(Object().Position() + step_move); }
};

// Switches an object off when it hears of any volume.
class SwitchOff : public Behaviour {
 public:
  explicit SwitchOff(SceneObject& target) : target_(&target) {}
  void OnVolumeEntered(Collider&) override { target_->Deactivate(); }

 private:
  SceneObject* target_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    tw.world.AddSystem(physics);
    tw.world.StepFrame(0);  // the first frame has no game time
  }

  // One frame of exactly one physics step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) tw.world.StepFrame(0.02);
  }

  SceneObject& Volume(const std::string& name, Vector3 at, Vector3 size) {
    SceneObject& o = tw.Object(name);
    o.Position(at);
    Collider& c = o.Add<Collider>();
    c.Box(size);
    c.Trigger(true);
    o.Add<Recorder>(journal);
    return o;
  }

  // A body standing on the ground with a box collider on its own object.
  RigidBody& Body(const std::string& name, Vector3 at, Vector3 size = {1, 1, 1}) {
    SceneObject& o = tw.Object(name);
    o.Position(at);
    o.Add<Collider>().Box(size, {0, size.y / 2, 0});
    RigidBody& body = o.Add<RigidBody>();
    o.Add<Recorder>(journal);
    return body;
  }

  bool HasError() const {
    for (const LogLine& line : tw.log.Lines())
      if (line.level == LogLevel::Error) return true;
    return false;
  }

  TestWorld tw;
  PhysicsSystem physics{tw.world};
  Journal journal;
};

}  // namespace police::physics_test
