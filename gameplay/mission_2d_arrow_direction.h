#pragma once
// The on-screen guidance arrow and its distance read-out: it points from a point inside the
// driving camera rig towards `target`, and hides itself while there is no target or that
// point has not been found yet (before the player first got into the vehicle).
#include <string_view>

#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/ui_text_label.h"

namespace police {

class Mission2DArrowDirection : public Behaviour {
 public:
  static inline Handle<Mission2DArrowDirection> Instance;

  static constexpr std::string_view kCameraPOsition = "CameraPOsition";

  // What the arrow points at; empty hides it.
  Handle<SceneObject> target;
  // The root of the driving camera rig.
  Handle<SceneObject> cameraplayer;
  // A point inside the rig, found by CameraPOsition.
  Handle<SceneObject> CameraPosition;
  // The arrow graphic, turned about the screen axis.
  Handle<SceneObject> Arrow;
  // The distance read-out.
  Handle<TextLabel> distance;

  void ReportWiring(Wiring& wiring) const override {
    wiring.Required("cameraplayer", cameraplayer);
    wiring.Required("Arrow", Arrow);
    wiring.Required("distance", distance);
  }

  void OnCreation() override;
  void OnEveryFrame() override;

  // CameraPosition := the first child of the first child of the first child of cameraplayer.
  void CameraPOsition();

  const OperationTable& Operations() const override;

 private:
  void Show(bool shown);
};

}  // namespace police
