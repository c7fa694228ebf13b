/*
 * Builds a small driving scene: a computer-driven car follows a loop of four waypoints, and a
 * trigger volume at each corner counts the car's passes. A task on a separate object watches those
 * counts and quits the application once none of them is zero. The counts are the state the two
 * behaviours share, so the builder hands every checkpoint to the watcher as it makes it.
 */
#include "app/demo_scene.h"

#include <cstdio>
#include <memory>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/vehicle_computer_driver.h"
#include "platform/world.h"

namespace police {

namespace {

// A checkpoint on the block: reports each pass of the patrol car and sounds a chime.
class DemoCheckpoint : public Behaviour {
 public:
  std::shared_ptr<const SoundClip> chime;
  int passes = 0;
  void OnVolumeEntered(Collider& other) override {
    // The entering collider may sit on a child of the car, so the vehicle is looked for up through
    // its ancestors.
    if (!other.Object().ComponentInAncestors<Vehicle>()) return;
    ++passes;
    char line[128];
    std::snprintf(line, sizeof line, "Patrol car passed %s (pass %d) at %.0f km/h",
                  Object().Name().c_str(), passes,
                  other.Object().ComponentInAncestors<Vehicle>()->Speed());
    GetWorld().GetLog().Info(line);
    if (auto* source = Object().Component<SoundSource>()) source->PlayOnce(chime);
  }
};

// Ends the run after one lap: every checkpoint passed once.
class DemoReferee : public Behaviour {
 public:
  std::vector<Handle<DemoCheckpoint>> checkpoints;
  void OnFirstFrame() override { StartTask(Watch()); }

 private:
  Task Watch() {
    co_await Until([this] {
      // An empty list would pass this test at once and end the run, and a handle whose checkpoint
      // is gone counts as not passed.
      for (auto& c : checkpoints)
        if (!c || c->passes == 0) return false;
      return true;
    });
    GetWorld().GetLog().Info("One lap of the block done; the demo ends here.");
    GetWorld().App().Quit();
  }
};

}  // namespace

void BuildDemoScene(World& world) {
  // A computer-driven patrol car laps a square block; checkpoints stand at its corners.
  SceneObject& car = world.CreateObject("PatrolCar");
  car.Tag("Player");
  car.Position({0, 0.75f, -60});
  // The start lies midway between the fourth corner and the first, facing the first, so the fourth
  // checkpoint completes the lap before the car is back here.
  car.TurnToFace({60, 0.75f, -60});
  car.Add<RigidBody>().Drag(0.01f);
  car.Add<Collider>().Box({2, 1.5f, 4.5f});
  car.Add<Vehicle>().TopSpeed(120);
  auto& driver = car.Add<VehicleComputerDriver>();
  driver.Loop(true);

  auto chime = std::make_shared<SoundClip>("checkpoint_chime", 0.5);
  auto& referee = world.CreateObject("Referee").Add<DemoReferee>();
  const Vector3 corners[] = {{60, 0, -60}, {60, 0, 60}, {-60, 0, 60}, {-60, 0, -60}};
  int i = 0;
  for (Vector3 corner : corners) {
    // Raised before use and reused for the gate: the first corner gets Waypoint1 and Checkpoint1.
    SceneObject& waypoint = world.CreateObject("Waypoint" + std::to_string(++i));
    waypoint.Position(corner);
    driver.AddWaypoint(waypoint);
    SceneObject& gate = world.CreateObject("Checkpoint" + std::to_string(i));
    gate.Position(corner + Vector3{0, 1, 0});
    auto& volume = gate.Add<Collider>();
    volume.Box({14, 4, 14});
    volume.Trigger(true);
    gate.Add<SoundSource>();
    auto& checkpoint = gate.Add<DemoCheckpoint>();
    checkpoint.chime = chime;
    referee.checkpoints.push_back(&checkpoint);
  }
}

}  // namespace police
