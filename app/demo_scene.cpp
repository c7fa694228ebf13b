#include "app/demo_scene.h"

#include <cstdio>

#include "platform/world.h"

namespace police {

namespace {

// Drives a patrol car around a block and reports each lap, then ends the run.
class DemoPatrol : public Behaviour {
 public:
  static constexpr std::string_view kReport = "Report";
  const OperationTable& Operations() const override {
    static const OperationTable table{{Bind<&DemoPatrol::Report>(kReport)},
                                      &Behaviour::Operations()};
    return table;
  }

  void OnFirstFrame() override {
    ScheduleRepeating(kReport, 1.0, 1.0);
    StartTask(Patrol());
  }
  void OnEveryFrame() override {
    Object().RotateAroundPoint(Vector3::Zero(), Vector3::Up(),
                               static_cast<float>(90.0 * GetWorld().Time().FrameTime()));
  }
  void Report() {
    const Vector3 p = Object().Position();
    char line[128];
    std::snprintf(line, sizeof line, "Patrol car at (%.1f, %.1f, %.1f), heading %.0f degrees", p.x,
                  p.y, p.z, Object().Yaw());
    GetWorld().GetLog().Info(line);
  }

 private:
  Task Patrol() {
    co_await GameSeconds(4.0);
    GetWorld().GetLog().Info("One lap of the block done; the demo ends here.");
    GetWorld().App().Quit();
  }
};

}  // namespace

void BuildDemoScene(World& world) {
  SceneObject& car = world.CreateObject("PatrolCar");
  car.Tag("Player");
  car.Position({20, 0, 0});
  car.TurnToFace({20, 0, 10});
  car.Add<DemoPatrol>();
}

}  // namespace police
