/*
 * Queues key, touch, button and slider events on an input system and checks in which frame the
 * game gets them. The calls only queue; the input step of a following frame applies the event, and
 * a probe behaviour records what each frame saw. Events that would hide one another, such as two
 * stages of one finger, are spread over successive frames, while independent ones share a frame.
 * Tests therefore queue first, step frames, and then read the probe's record or the system's
 * state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input_system.h"
#include "platform/input.h"
#include "platform/ui_push_button.h"
#include "platform/ui_slider_control.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

// Reads the input the way game code does, at three points of the frame.
class InputProbe : public Behaviour {
 public:
  void OnPhysicsStep() override {
    if (Input().KeyWentDown(Key::Back)) ++back_in_steps;
  }
  void OnEveryFrame() override {
    // The touches are copied because the system's own list changes with the next frame, while the
    // tests look back over several.
    frames.push_back({Input().KeyWentDown(Key::Back), Input().KeyWentDown(Key::G),
                      std::vector<Touch>(Input().Touches().begin(), Input().Touches().end())});
  }
  // Dereferenced without a check, so the input system must be in the world before the probe's
  // first frame.
  TouchInput& Input() const { return *GetWorld().FindSystem<TouchInput>(); }

  struct Frame {
    bool back;
    bool g;
    std::vector<Touch> touches;
  };
  std::vector<Frame> frames;
  int back_in_steps = 0;
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    tw.world.AddSystem(input);
    probe = &tw.Object("Probe").Add<InputProbe>();
    // At 1/60 s a frame and 0.02 s a step, the third frame is the first to hold a physics step. A
    // test's own first frame is that third one, which back_in_steps relies on. Clearing the record
    // makes index 0 that frame.
    tw.Frames(2);  // past the first frame, which has no physics steps
    probe->frames.clear();
  }

  // Needs at least one recorded frame, as back() on an empty vector is undefined.
  const InputProbe::Frame& Last() const { return probe->frames.back(); }

  testing::TestWorld tw;
  InputSystem input{tw.world};
  InputProbe* probe = nullptr;
};

TEST_F(InputTest, KeyPressIsSeenDuringExactlyOneFrame) {
  input.PressKey(Key::Back);
  EXPECT_FALSE(input.KeyWentDown(Key::Back));  // not before the input step
  tw.Frames(1);
  EXPECT_TRUE(Last().back);
  EXPECT_FALSE(Last().g);
  EXPECT_GT(probe->back_in_steps, 0);  // the whole frame sees it
  EXPECT_TRUE(input.KeyWentDown(Key::Back));
  tw.Frames(1);
  EXPECT_FALSE(Last().back);
  EXPECT_FALSE(input.KeyWentDown(Key::Back));
}

TEST_F(InputTest, RepeatedKeyTakesOneFrameEachOtherKeysShareIt) {
  input.PressKey(Key::Back);
  input.PressKey(Key::Back);
  input.PressKey(Key::G);
  // The second Back has to wait or it would merge with the first; G, queued last, does not wait
  // behind it. The frames see Back and G, then Back, then nothing.
  tw.Frames(3);
  ASSERT_EQ(probe->frames.size(), 3u);
  EXPECT_TRUE(probe->frames[0].back && probe->frames[0].g);
  EXPECT_TRUE(probe->frames[1].back && !probe->frames[1].g);
  EXPECT_FALSE(probe->frames[2].back || probe->frames[2].g);
  EXPECT_TRUE(input.Idle());
}

TEST_F(InputTest, TouchGoesThroughItsStagesWithMovementSinceTheLastFrame) {
  // The id is handed out at once, although the touch begins only at the next input step, so later
  // events for the finger can be queued right away.
  const int id = input.TouchDown({100, 200});
  input.TouchMoveTo(id, {103, 200});
  input.TouchMoveBy(id, {-1.5f, 4});
  input.TouchUp(id);
  tw.Frames(6);
  struct Expected {
    int count;
    TouchStage stage;
    ScreenPoint position;
    ScreenPoint movement;
  };
  // One queued event per frame. Movement is the change since the frame before: from {103, 200}, a
  // move by {-1.5, 4} ends at {101.5, 204}. In the rows with count 0 the other values are fillers
  // that the loop skips.
  const Expected expected[] = {
      {1, TouchStage::Began, {100, 200}, {0, 0}},
      {1, TouchStage::Moved, {103, 200}, {3, 0}},
      {1, TouchStage::Moved, {101.5f, 204}, {-1.5f, 4}},
      {1, TouchStage::Ended, {101.5f, 204}, {0, 0}},  // still counted on its last frame
      {0, TouchStage::Began, {}, {}},
      {0, TouchStage::Began, {}, {}},
  };
  ASSERT_EQ(probe->frames.size(), 6u);
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const auto& touches = probe->frames[f].touches;
    ASSERT_EQ(static_cast<int>(touches.size()), expected[f].count);
    if (touches.empty()) continue;
    EXPECT_EQ(touches[0].id, id);
    EXPECT_EQ(touches[0].stage, expected[f].stage);
    EXPECT_EQ(touches[0].position, expected[f].position);
    EXPECT_EQ(touches[0].movement, expected[f].movement);
  }
}

TEST_F(InputTest, HeldTouchIsStationaryAndFingersAreIndependent) {
  const int first = input.TouchDown({10, 10});
  // One frame for Began; without new events the finger then reads as Stationary.
  tw.Frames(3);
  EXPECT_EQ(Last().touches[0].stage, TouchStage::Stationary);

  // Waiting is per finger: this touch begins in the same frame as the other's move, while the
  // repeated move of the first finger is held back one frame.
  const int second = input.TouchDown({50, 50});
  input.TouchMoveTo(first, {12, 10});
  input.TouchMoveTo(first, {12, 10});  // a move to where it is: stationary
  tw.Frames(1);
  ASSERT_EQ(Last().touches.size(), 2u);
  EXPECT_EQ(Last().touches[0].id, first);
  EXPECT_EQ(Last().touches[0].stage, TouchStage::Moved);
  EXPECT_EQ(Last().touches[1].id, second);
  EXPECT_EQ(Last().touches[1].stage, TouchStage::Began);
  tw.Frames(1);
  EXPECT_EQ(Last().touches[0].stage, TouchStage::Stationary);
  EXPECT_EQ(Last().touches[0].movement, (ScreenPoint{0, 0}));

  // A cancelled touch is still listed for one frame, as an ended one is. After that the second
  // finger slides down to index 0, so a finger must be followed by its id and not by its index. An
  // index past the end gives id -1.
  input.TouchCancel(first);
  tw.Frames(1);
  EXPECT_EQ(Last().touches[0].stage, TouchStage::Cancelled);
  tw.Frames(1);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.TouchAt(0).id, second);
  EXPECT_EQ(input.TouchAt(1).id, -1);
}

TEST_F(InputTest, EventForAFingerThatIsNotDownIsRefused) {
  input.TouchMoveTo(7, {1, 1});
  tw.Frames(1);
  EXPECT_TRUE(Last().touches.empty());
  EXPECT_TRUE(tw.log.Contains("Touch 7 is not down"));
}

// Clicks at the input step: before the first-frame calls and OnEveryFrame of that frame.
class ClickCounter : public Behaviour {
 public:
  void Clicked() { clicked_at_frame = GetWorld().Time().FrameCount(); }
  void OnEveryFrame() override {
    // True only if the click came earlier in this same frame; a click after this hook would carry
    // a count that no later frame matches.
    if (clicked_at_frame == GetWorld().Time().FrameCount()) seen_in_same_frame = true;
  }
  const OperationTable& Operations() const override {
    // Makes Clicked reachable by the string the button's listener is added with, and links to the
    // base class's table. Static, so the returned reference stays valid.
    static const OperationTable table{{Bind<&ClickCounter::Clicked>("Clicked")},
                                      &Behaviour::Operations()};
    return table;
  }
  std::uint64_t clicked_at_frame = 0;
  bool seen_in_same_frame = false;
};

TEST_F(InputTest, QueuedButtonPressHappensAtTheInputStep) {
  ClickCounter& game = tw.Object("Game").Add<ClickCounter>();
  PushButton& button = tw.Object("Play").Add<PushButton>();
  button.Clicked().Add(game, "Clicked");
  tw.Frames(1);

  std::vector<bool> results;
  auto note = [&results](bool clicked) { results.push_back(clicked); };
  input.PressButton(button, note);
  EXPECT_EQ(game.clicked_at_frame, 0u);
  tw.Frames(1);
  EXPECT_EQ(game.clicked_at_frame, tw.world.Time().FrameCount());
  EXPECT_TRUE(game.seen_in_same_frame);

  button.Interactable(false);
  input.PressButton(button, note);
  SceneObject& gone = tw.Object("Gone");
  // Destroyed while its press is still queued. The callback must run all the same and report
  // false, so that each queued press gets one answer, in order.
  input.PressButton(gone.Add<PushButton>(), note);
  gone.Destroy();
  tw.Frames(1);
  EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
}

TEST_F(InputTest, QueuedSliderMoveAnnouncesAtTheInputStep) {
  SliderControl& slider = tw.Object("Music").Add<SliderControl>();
  // Differs from the value being set, so a listener called too early would be noticed.
  float heard = -1.0f;
  slider.AddChangeListener([&heard](float v) { heard = v; });
  input.MoveSlider(slider, 0.6f);
  EXPECT_EQ(heard, -1.0f);
  tw.Frames(1);
  EXPECT_FLOAT_EQ(heard, 0.6f);
}

}  // namespace
}  // namespace police
