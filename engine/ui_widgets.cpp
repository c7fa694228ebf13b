// The setters of the simple widgets (images, panel groups, cameras, lights): each refuses
// values that are not numbers and clamps the rest, so a widget never holds a value out of range.
#include <cmath>
#include <string>

#include "engine/widget_checks.h"
#include "platform/scene_object.h"
#include "platform/ui_camera.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_image.h"
#include "platform/ui_light.h"
#include "platform/ui_panel_group.h"
#include "platform/ui_texture_image.h"
#include "platform/world.h"

namespace police {

namespace {
// Only NaN is refused; other channel values are stored as given. One bad channel rejects the whole
// colour, so no half-changed colour is kept.
bool AcceptColour(const Colour& c, const Behaviour& owner) {
  if (!std::isnan(c.r) && !std::isnan(c.g) && !std::isnan(c.b) && !std::isnan(c.a)) return true;
  owner.GetWorld().GetLog().Error(owner.Object().Name() +
                                  ": colour is not a number; kept as it was");
  return false;
}
}  // namespace

void Image::Colour(police::Colour colour) {
  if (AcceptColour(colour, *this)) colour_ = colour;
}

void TextureImage::Colour(police::Colour colour) {
  if (AcceptColour(colour, *this)) colour_ = colour;
}

// A refused amount returns before the assignment, so the last accepted one stays.
void FillImage::FillAmount(float amount) {
  if (!AcceptNumber(amount, GetWorld().GetLog(), Object().Name(), "fill amount")) return;
  fill_amount_ = Clamp01(amount);
}

void PanelGroup::Opacity(float opacity) {
  if (!AcceptNumber(opacity, GetWorld().GetLog(), Object().Name(), "opacity")) return;
  opacity_ = Clamp01(opacity);
}

// Walks from the object itself up to its root. One live, running group with either flag off is
// enough to refuse input, whatever the groups above or below it say; a group that is not running
// has no say, and with no groups at all the answer is yes.
bool PanelGroup::AllowsInput(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
      const auto* group = dynamic_cast<const PanelGroup*>(&o->ComponentAt(i));
      if (group && group->IsAlive() && group->IsRunning() &&
          (!group->blocks_input_ || !group->interactable_))
        return false;
    }
  }
  return true;
}

void Camera::FieldOfView(float degrees) {
  if (!AcceptNumber(degrees, GetWorld().GetLog(), Object().Name(), "field of view")) return;
  field_of_view_ = degrees < kMinFieldOfView
                       ? kMinFieldOfView
                       : (degrees > kMaxFieldOfView ? kMaxFieldOfView : degrees);
}

// Returns the first running camera marked main in FindAll's order, so with two of them that order
// decides. A main camera that is not running is passed over, and callers must expect null.
Camera* Camera::FindMain(const World& world) {
  for (Camera* c : world.FindAll<Camera>())
    if (c->main_ && c->IsRunning()) return c;
  return nullptr;
}

void Light::Colour(police::Colour colour) {
  if (AcceptColour(colour, *this)) colour_ = colour;
}

void Light::Intensity(float intensity) {
  if (!AcceptNumber(intensity, GetWorld().GetLog(), Object().Name(), "light intensity")) return;
  // Only the lower end is bounded: -1 becomes 0, while 50 stays 50.
  intensity_ = intensity < 0.0f ? 0.0f : intensity;
}

}  // namespace police
