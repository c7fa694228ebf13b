#pragma once
#include "platform/behaviour.h"

namespace police {

class World;

// A camera. One camera of the scene is marked as the main one, the one the player looks
// through.
class Camera : public Behaviour {
 public:
  static constexpr float kMinFieldOfView = 1.0f;
  static constexpr float kMaxFieldOfView = 179.0f;

  // Vertical field of view in degrees.
  float FieldOfView() const { return field_of_view_; }
  // Clamped to 1..179 degrees; not-a-number is refused with a log line and the value kept.
  void FieldOfView(float degrees);

  bool Main() const { return main_; }
  void Main(bool main) { main_ = main; }

  // The first running camera marked as main, in creation order; nullptr when there is none.
  static Camera* FindMain(const World& world);

 private:
  float field_of_view_ = 60.0f;
  bool main_ = false;
};

}  // namespace police
