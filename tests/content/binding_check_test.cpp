/*
 * Builds small worlds whose buttons, timelines and animation states call operations by name, then
 * compares the lines CheckBindings returns with the exact text expected. A call needs a living
 * target whose operation table holds the name, so a fault is either an unknown name or an absent
 * target. The checks look at the wiring alone: no button is pressed and no frame is run.
 */
#include <gtest/gtest.h>

#include "content/binding_check.h"
#include "platform/animation.h"
#include "platform/timeline.h"
#include "platform/ui_push_button.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;

class Door : public Behaviour {
 public:
  static constexpr std::string_view kOpen = "Open";
  const OperationTable& Operations() const override {
    // The table is built once, on the first call, and is given the base class's table as its
    // second part.
    static const OperationTable table{{Bind<&Door::Open>(kOpen)}, &Behaviour::Operations()};
    return table;
  }
  void Open() {}
};

TEST(BindingCheck, ResolvedBindingsPassAndEachFaultIsNamed) {
  TestWorld tw;
  SceneObject& panel = tw.Object("Panel");
  panel.Deactivate();  // inactive objects are checked too
  Door& door = tw.Object("Door").Add<Door>();
  auto& good = tw.Object("OpenButton", &panel).Add<PushButton>();
  good.Clicked().Add(door, "Open");
  EXPECT_TRUE(CheckBindings(tw.world).empty());

  auto& typo = tw.Object("TypoButton", &panel).Add<PushButton>();
  typo.Clicked().Add(door, "Opne");
  auto& timeline = tw.Object("Briefing").Add<TimelinePlayer>();
  timeline.AddActivation(0.5, panel);
  // The step names an operation but never sets a target, so the fault is about the target and not
  // the name.
  TimelineStep orphan;
  orphan.action = TimelineAction::Call;
  orphan.call.operation = "Open";
  timeline.AddStep(orphan);
  auto& machine = tw.Object("Car").Add<AnimationStateMachine>();
  AnimationState in;
  in.name = "GetIn";
  in.length = 1.0;
  in.events.push_back({});
  in.events.back().calls.Add(door, "Close");
  machine.AddState(in);

  const auto faults = CheckBindings(tw.world);
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0], "button \"TypoButton\": \"Door\" has no operation \"Opne\"");
  EXPECT_EQ(faults[1], "timeline \"Briefing\": call of \"Open\" has no target");
  EXPECT_EQ(faults[2], "animation \"Car\" state \"GetIn\": \"Door\" has no operation \"Close\"");
}

TEST(BindingCheck, ACallWhoseTargetWasDestroyedIsAFault) {
  TestWorld tw;
  Door& door = tw.Object("Door").Add<Door>();
  auto& button = tw.Object("Button").Add<PushButton>();
  button.Clicked().Add(door, "Open");
  // The button keeps its call after the object is gone, and the fault reads just like that of a
  // target never set.
  door.Object().Destroy();
  const auto faults = CheckBindings(tw.world);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "button \"Button\": call of \"Open\" has no target");
}

}  // namespace
}  // namespace police
