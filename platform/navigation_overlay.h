#pragma once
// The HUD navigation overlay: minimap, compass and target indicators drawn on its canvas,
// centred on and turned with its player reference.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"

namespace police {

class NavigationOverlay : public Behaviour {
 public:
  // The object holding the overlay's widgets; the game activates it when play starts.
  SceneObject* Canvas() const { return canvas_.Get(); }
  void Canvas(SceneObject* canvas) { canvas_ = canvas; }

  // The object the minimap centres on and the compass turns with.
  SceneObject* Player() const { return player_.Get(); }
  void Player(SceneObject* player) { player_ = player; }

  // Compass heading in degrees [0, 360) and minimap centre, from the player reference; the
  // last values are kept while no player is set.
  float Heading() const { return heading_; }
  Vector3 MapCentre() const { return map_centre_; }

  void OnEveryFrame() override;

 private:
  Handle<SceneObject> canvas_;
  Handle<SceneObject> player_;
  float heading_ = 0;
  Vector3 map_centre_;
};

}  // namespace police
