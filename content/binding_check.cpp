/*
 * Walks a world's object tree depth first and turns each configured call that would not resolve
 * into a line of text. CheckBindings starts CheckObject at every root; CheckObject picks out the
 * components that hold calls and hands them to CheckEventList or straight to CheckCall, where the
 * test itself is made. They all append to the one vector passed down, so the lines come in tree
 * order and no fault ends the walk.
 */
#include "content/binding_check.h"

#include "platform/animation.h"
#include "platform/timeline.h"
#include "platform/ui_push_button.h"
#include "platform/ui_slider_control.h"
#include "platform/world.h"

namespace police {

// The target comes first because the operation is looked up in the target's own table. A call
// without a target therefore gives one fault, not two.
void CheckCall(const BoundCall& call, const std::string& where, std::vector<std::string>& faults) {
  Behaviour* target = call.target.Get();
  if (target == nullptr) {
    faults.push_back(where + ": call of \"" + call.operation + "\" has no target");
    return;
  }
  if (target->Operations().Find(call.operation) == nullptr)
    faults.push_back(where + ": \"" + target->Object().Name() + "\" has no operation \"" +
                     call.operation + "\"");
}

void CheckEventList(const EventList& list, const std::string& where,
                    std::vector<std::string>& faults) {
  for (const BoundCall& call : list.Calls()) CheckCall(call, where, faults);
}

namespace {
void CheckObject(const SceneObject& o, std::vector<std::string>& faults) {
  const std::string name = "\"" + o.Name() + "\"";
  for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
    const Behaviour& b = o.ComponentAt(i);
    if (!b.IsAlive()) continue;
    if (auto* button = dynamic_cast<const PushButton*>(&b))
      CheckEventList(button->Clicked(), "button " + name, faults);
    if (auto* slider = dynamic_cast<const SliderControl*>(&b))
      CheckEventList(slider->Changed(), "slider " + name, faults);
    if (auto* timeline = dynamic_cast<const TimelinePlayer*>(&b))
      for (const TimelineStep& step : timeline->Steps()) {
        // A Call step is judged by its bound call alone, and its object may be empty; a step of
        // another kind needs the object.
        if (step.action == TimelineAction::Call) {
          CheckCall(step.call, "timeline " + name, faults);
        } else if (!step.object) {
          faults.push_back("timeline " + name + ": a step has no object");
        }
      }
    if (auto* machine = dynamic_cast<const AnimationStateMachine*>(&b))
      for (const AnimationState& state : machine->States())
        for (const AnimationEvent& event : state.events)
          CheckEventList(event.calls, "animation " + name + " state \"" + state.name + "\"",
                         faults);
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) CheckObject(o.ChildAt(i), faults);
}
}  // namespace

std::vector<std::string> CheckBindings(const World& world) {
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < world.RootCount(); ++i) CheckObject(world.RootAt(i), faults);
  return faults;
}

}  // namespace police
