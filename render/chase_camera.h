#pragma once
// The view's camera: behind the player's vehicle while driving, following smoothly and looking
// ahead along its way, pulled in front of any building that would stand between it and the
// car; over the officer's shoulder on foot. The field of view is the scene's main camera's.
// It keeps its own place between frames and never moves anything of the scene.
#include <optional>

#include "platform/world.h"
#include "render/matrix4.h"
#include "render/scene_renderer.h"
#include "render/static_city.h"

namespace police::render {

class ChaseCamera {
 public:
  static constexpr float kBehind = 7.5f;  // metres behind the car
  static constexpr float kAbove = 3.2f;
  static constexpr float kNear = 0.3f;
  static constexpr float kFar = 320;
  static constexpr float kJump = 25;  // metres the subject moves in one frame before a cut

  // What the camera follows: the officer on foot, else the vehicle the player drives.
  struct Subject {
    const SceneObject* object = nullptr;
    bool on_foot = false;
  };
  static Subject Find(const World& world);

  // Moves towards its spot over `seconds`; the first time, straight there.
  void Update(const World& world, const StaticCity& city, float seconds);
  ViewMatrices Matrices(float aspect) const;
  float FieldOfView() const { return field_of_view_; }
  bool HasSubject() const { return has_subject_; }
  // Whether it has had a subject since it began. Without one now (the officer getting in or
  // out, neither walking nor driving), it holds still where it was.
  bool Placed() const { return placed_; }
  Vector3 SubjectPosition() const { return subject_; }

 private:
  bool placed_ = false;
  bool has_subject_ = false;
  const SceneObject* followed_ = nullptr;  // compared only, to cut on a change of subject
  Vector3 eye_{0, 30, -30};
  Vector3 target_;
  Vector3 subject_;
  float field_of_view_ = 60;
};

}  // namespace police::render
