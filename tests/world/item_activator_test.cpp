#include "world/item_activator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_world.h"
#include "world/disable_if_far_away.h"

namespace police {
namespace {

using testing::TestWorld;

// A city block: the player, the activator with a 50 m radius, and props around them.
class CityBlock : public ::testing::Test {
 protected:
  CityBlock() {
    // Away from the origin, so a distance measured from the world's centre instead of the player
    // gives wrong results.
    player.Position({10, 0, -4});
    activator.distanceFromPlayer = 50;
    activator.player = player;
  }

  // The offset counts from where the player stands at this call; moving the player later leaves
  // the prop in place.
  SceneObject& Prop(const std::string& name, Vector3 offset) {
    SceneObject& prop = tw.Object(name);
    prop.Position(player.Position() + offset);
    prop.Add<DisableIfFarAway>();
    return prop;
  }
  std::vector<SceneObject*> FarProps(int count) {
    std::vector<SceneObject*> props;
    // At 200 m and more these are outside the radius, so a visit switches them off and IsActive
    // tells whether the walk has been there.
    for (int i = 0; i < count; ++i)
      props.push_back(&Prop("Far" + std::to_string(i), {0, 0, 200.0f + static_cast<float>(i)}));
    return props;
  }

  void Step() { tw.world.StepFrame(frameTime); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Steps up to and including the frame of the next merge. An entry of a destroyed object in
  // addList tells when it was emptied, and the merge drops it.
  int StepThroughMerge() {
    activator.addList.push_back(ActivatorItem{});
    // The count includes the merge's own frame. The limit turns a walk that has stopped into a
    // failure instead of a hang.
    for (int frames = 1; frames <= 100000; ++frames) {
      Step();
      if (activator.addList.empty()) return frames;
    }
    ADD_FAILURE() << "no merge";
    return -1;
  }
  // Steps up to and including the frame of the merge that makes `object` one of the walked.
  void StepUntilJoined(const SceneObject& object) {
    // Looks before it steps, so an object that has already joined costs no frame.
    for (int frames = 0; frames < 100000; ++frames) {
      for (const ActivatorItem& entry : activator.activatorItems)
        if (entry.item == &object) return;
      Step();
    }
    ADD_FAILURE() << object.Name() << " never joined";
  }
  // Entries for `object` in both lists.
  int Registrations(const SceneObject& object) const {
    int n = 0;
    // An entry moves from addList to activatorItems at a merge; counting both finds it on either
    // side, and finds duplicates too.
    for (const auto* list : {&activator.activatorItems, &activator.addList})
      for (const ActivatorItem& entry : *list) n += entry.item == &object;
    return n;
  }
  int ErrorLines() const {
    int n = 0;
    for (const LogLine& line : tw.log.Lines()) n += line.level == LogLevel::Error;
    return n;
  }

  double frameTime = 1.0 / 60.0;
  TestWorld tw;
  SceneObject& player = tw.Object("Player");
  SceneObject& activatorObject = tw.Object("Activator");
  ItemActivator& activator = activatorObject.Add<ItemActivator>();
};

TEST_F(CityBlock, TheRadiusIncludesItsEdgeAndNothingBeyond) {
  struct Case {
    const char* name;
    Vector3 offset;
    bool active;
  };
  // The diagonals are 3-4-5 triangles: (6, 0, 8) is 10 m away and (-30, 0, 40) exactly 50 m, while
  // 40.01 makes it about 50.008 m.
  const Case cases[] = {
      {"at the player", {0, 0, 0}, true},
      {"inside", {6, 0, 8}, true},
      {"on the edge along x", {50, 0, 0}, true},
      {"on the edge, diagonal", {-30, 0, 40}, true},
      {"on the edge, above", {0, 50, 0}, true},
      {"a centimetre beyond", {50.01f, 0, 0}, false},
      {"a fraction beyond, diagonal", {-30, 0, 40.01f}, false},
      {"far away", {0, 500, 0}, false},
  };
  std::vector<SceneObject*> props;
  for (const Case& c : cases) props.push_back(&Prop(c.name, c.offset));
  // The last prop registers last, so once it has joined they all have.
  StepUntilJoined(*props.back());
  StepThroughMerge();  // one whole walk
  for (std::size_t i = 0; i < props.size(); ++i) {
    EXPECT_EQ(props[i]->IsActive(), cases[i].active) << cases[i].name;
    props[i]->ActiveState(!cases[i].active);  // the next walk must turn each one back
  }
  // The flips land inside a walk whose first visit is already done, so the first prop is turned
  // back only when the next walk starts. Two merges cover every prop.
  StepThroughMerge();
  StepThroughMerge();
  for (std::size_t i = 0; i < props.size(); ++i)
    EXPECT_EQ(props[i]->IsActive(), cases[i].active) << cases[i].name << ", second walk";
}

TEST_F(CityBlock, ThePlayerMovingAcrossTheEdgeFlipsAPropAtItsNextVisit) {
  SceneObject& prop = Prop("Kiosk", {50, 0, 0});
  StepUntilJoined(prop);  // and visited at once
  EXPECT_TRUE(prop.IsActive());
  // The prop stood exactly 50 m away; this makes it 50.01 m.
  player.Position(player.Position() - Vector3{0.01f, 0, 0});
  Step();
  EXPECT_TRUE(prop.IsActive()) << "not visited again before the next walk";
  // The prop is the only entry, so the merge's frame visits it as well.
  StepThroughMerge();
  EXPECT_FALSE(prop.IsActive());
  player.Position(player.Position() + Vector3{0.01f, 0, 0});
  StepThroughMerge();
  EXPECT_TRUE(prop.IsActive());
}

// The walk's rhythm: one step per 0.01 s but never more than one per frame, and two more steps
// after the last object, so a walk of N objects lasts N + 2 steps, without end.
TEST_F(CityBlock, WalksFollowEachOtherForeverAtOneStepPerFrameOrPer10Milliseconds) {
  struct Case {
    double frameTime;
    int props;
    int framesBetweenMerges;
  };
  // Five props take 5 + 2 = 7 steps. At 60 or 30 frames per second each frame outlasts 0.01 s and
  // makes one step, so 7 frames; at 200 a step needs two 5 ms frames, so 14.
  const Case cases[] = {
      {1.0 / 60.0, 0, 2}, {1.0 / 30.0, 0, 2}, {1.0 / 200.0, 0, 4},
      {1.0 / 60.0, 5, 7}, {1.0 / 30.0, 5, 7}, {1.0 / 200.0, 5, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "frame time " << c.frameTime << ", " << c.props << " props");
    // Each case needs a world of its own.
    TestWorld world;
    SceneObject& centre = world.Object("Player");
    ItemActivator& a = world.Object("Activator").Add<ItemActivator>();
    a.distanceFromPlayer = 50;
    a.player = centre;
    for (int i = 0; i < c.props; ++i) world.Object("Prop").Add<DisableIfFarAway>();
    world.world.StepFrame(0);
    while (static_cast<int>(a.activatorItems.size()) < c.props) world.world.StepFrame(c.frameTime);
    std::vector<int> gaps;
    int sinceMerge = 0;
    for (int frame = 0; frame < 300; ++frame) {
      // With a new entry before each frame, addList is empty afterwards only if that frame merged.
      a.addList.push_back(ActivatorItem{});
      world.world.StepFrame(c.frameTime);
      ++sinceMerge;
      if (a.addList.empty()) {
        gaps.push_back(sinceMerge);
        sinceMerge = 0;
      }
    }
    ASSERT_GT(gaps.size(), 10u);
    // The first gap is left out because counting began somewhere inside a walk.
    for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_EQ(gaps[i], c.framesBetweenMerges) << i;
    EXPECT_EQ(a.RunningTaskCount(), 1) << "exactly one walk at a time";
  }
}

TEST_F(CityBlock, OneObjectPerStepInRegistrationOrder) {
  for (double rate : {1.0 / 60.0, 1.0 / 200.0}) {
    SCOPED_TRACE(rate);
    frameTime = rate;
    // A 0.01 s step spans two frames of 5 ms but fits within one of 16.7 ms.
    const int framesPerStep = rate < 0.01 ? 2 : 1;
    std::vector<SceneObject*> props = FarProps(6);
    StepUntilJoined(*props.back());  // the first is visited at once
    for (std::size_t visited = 1; visited <= props.size(); ++visited) {
      // After `visited` visits the props below that index are off and the rest still on; a visit
      // out of order breaks the pattern.
      for (std::size_t i = 0; i < props.size(); ++i)
        EXPECT_EQ(props[i]->IsActive(), i >= visited) << "after " << visited << " visits";
      Step(framesPerStep);
    }
    // Clears the block, so that the next rate's walk consists of its own six props.
    for (SceneObject* p : props) p->Destroy();
  }
}

TEST_F(CityBlock, ARegistrationDuringAWalkIsFirstVisitedInTheWalkAfterTheNextMerge) {
  std::vector<SceneObject*> props = FarProps(20);
  StepUntilJoined(*props.back());
  Step(3);  // a few frames into a 22-frame walk
  SceneObject& late = Prop("Late", {0, 0, 300});
  while (Registrations(late) == 0) Step();
  ASSERT_EQ(activator.addList.size(), 1u) << "waits in addList";
  // 3 frames, 7 until the late prop registers and these 5 make 15, still short of the walk's 22.
  Step(5);
  EXPECT_TRUE(late.IsActive()) << "the walk in progress does not see it";
  StepThroughMerge();
  EXPECT_EQ(activator.activatorItems.back().item, &late) << "joined at the end";
  // The merge's frame visited the first prop, so 19 more frames reach the twentieth and the next
  // one is the late prop's turn.
  Step(19);  // the 20 earlier props come first
  EXPECT_TRUE(late.IsActive());
  Step();
  EXPECT_FALSE(late.IsActive());
}

TEST_F(CityBlock, ADestroyedRegistrantIsDroppedAndTheWalkGoesOn) {
  std::vector<SceneObject*> props = FarProps(4);
  StepUntilJoined(*props.back());  // props[0] visited
  SceneObject& pending = Prop("Pending", {0, 0, 0});
  // Destroyed just when it is next in line, the case where the walk has to step over it.
  props[1]->Destroy();
  EXPECT_TRUE(props[2]->IsActive());
  Step();
  EXPECT_FALSE(props[2]->IsActive()) << "the destroyed one is skipped without a wait";
  EXPECT_TRUE(props[3]->IsActive());
  Step();
  EXPECT_FALSE(props[3]->IsActive());
  while (Registrations(pending) == 0) Step();
  pending.Destroy();  // in addList: dropped at the merge
  StepThroughMerge();
  // Four props less the destroyed one; the pending one never joined. The survivors keep their
  // order.
  ASSERT_EQ(activator.activatorItems.size(), 3u);
  EXPECT_EQ(activator.activatorItems[0].item, props[0]);
  EXPECT_EQ(activator.activatorItems[1].item, props[2]);
  EXPECT_EQ(activator.activatorItems[2].item, props[3]);
  EXPECT_EQ(StepThroughMerge(), 5) << "three objects and two steps";
  EXPECT_EQ(ErrorLines(), 0);
}

// Far more props than the walk reads ahead of its visits, a scattered quarter of them destroyed
// once each is a different number of steps ahead (1 to 150): so the walk has begun to read some
// of them, and they are freed at their frame's end, before it comes to them.
TEST_F(CityBlock, PropsDestroyedAheadOfTheWalkAreSkippedAndTheRestVisitedInTurn) {
  std::vector<SceneObject*> props = FarProps(600);
  StepUntilJoined(*props.back());  // props[0] visited
  std::vector<bool> gone(props.size(), false);
  const auto picked = [](std::size_t i) {
    return (static_cast<std::uint32_t>(i) * 2654435761u >> 16) % 4 == 0;
  };
  const auto stepsAhead = [](std::size_t i) { return 1 + (i * 7) % 150; };
  std::size_t next = 1;
  while (next < props.size()) {
    for (std::size_t i = next + 1; i < props.size(); ++i) {
      if (picked(i) && !gone[i] && i <= next + stepsAhead(i)) {
        props[i]->Destroy();
        gone[i] = true;
      }
    }
    Step();
    ASSERT_FALSE(props[next]->IsActive()) << "prop " << next << " is visited in its turn";
    do ++next;
    while (next < props.size() && gone[next]);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < props.size(); ++i) kept += !gone[i];
  StepThroughMerge();
  EXPECT_EQ(activator.activatorItems.size(), kept);
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(CityBlock, TheWalkStopsWhileTheGameClockStandsStill) {
  std::vector<SceneObject*> props = FarProps(4);
  StepUntilJoined(*props.back());
  Step();
  ASSERT_FALSE(props[1]->IsActive());
  tw.world.Time().TimeScale(0);
  // Stays in the list for as long as no merge takes place.
  activator.addList.push_back(ActivatorItem{});
  Step(120);
  EXPECT_TRUE(props[2]->IsActive());
  EXPECT_FALSE(activator.addList.empty()) << "no merge either";
  tw.world.Time().TimeScale(1);
  // The walk resumes where it stopped, with props[2], and the long standstill brings no burst of
  // visits.
  Step();
  EXPECT_FALSE(props[2]->IsActive());
  EXPECT_TRUE(props[3]->IsActive());
  Step();
  EXPECT_FALSE(props[3]->IsActive());
}

TEST_F(CityBlock, ARegistrantJoinsOnce100MillisecondsAfterItsFirstFrame) {
  // Moves the clock on first, so the wait is measured from the prop's own first frame and not from
  // the start of the scene.
  Step(10);
  SceneObject& prop = Prop("Bench", {0, 0, 0});
  DisableIfFarAway& registrant = *prop.Component<DisableIfFarAway>();
  Step();  // its first frame
  EXPECT_EQ(registrant.itemActivatorObject, &activatorObject);
  EXPECT_EQ(registrant.activationScript, &activator);
  // 0.1 s is 6 frames at 60 per second; after 5 it is still waiting.
  Step(5);
  EXPECT_EQ(Registrations(prop), 0);
  Step();  // 0.1 s after its first frame
  EXPECT_EQ(Registrations(prop), 1);
  // Switched off and on by the walk and by others, it never registers again.
  for (int i = 0; i < 3; ++i) {
    player.Position({1000, 0, 0});
    StepThroughMerge();
    StepThroughMerge();
    ASSERT_FALSE(prop.IsActive());
    player.Position({10, 0, -4});
    StepThroughMerge();
    ASSERT_TRUE(prop.IsActive());
    prop.Deactivate();
    prop.Activate();
    // Longer than the 6-frame wait, so a second registration would have turned up by now.
    Step(10);
  }
  EXPECT_EQ(Registrations(prop), 1);
}

TEST_F(CityBlock, ARegistrantSwitchedOffDuringItsWaitRegistersOnceBackOn) {
  Step(10);
  SceneObject& prop = Prop("Hydrant", {0, 0, 0});
  Step(3);
  prop.Deactivate();
  // Far longer than what was left of the wait, which must not run out while the prop is off.
  Step(30);
  EXPECT_EQ(Registrations(prop), 0);
  prop.Activate();
  // The wait starts over at Activate: 5 frames are too few although some had passed before the
  // switch-off, and the sixth registers it.
  Step(5);
  EXPECT_EQ(Registrations(prop), 0);
  Step();
  EXPECT_EQ(Registrations(prop), 1);
  prop.Deactivate();
  prop.Activate();
  Step(30);
  EXPECT_EQ(Registrations(prop), 1);
}

TEST_F(CityBlock, TheActivatorSwitchedOffAndOnAgainWalksOn) {
  std::vector<SceneObject*> props = FarProps(3);
  StepUntilJoined(*props.back());
  activatorObject.Deactivate();
  EXPECT_EQ(activator.RunningTaskCount(), 0);
  activatorObject.Activate();
  // Three props and two steps: switching on starts one whole walk from the top.
  EXPECT_EQ(StepThroughMerge(), 5);
  EXPECT_EQ(activator.activatorItems.size(), 3u) << "the list survives";
  // Disabling the behaviour alone keeps its walk; enabling it must not start a second one.
  activator.Enabled(false);
  activator.Enabled(true);
  EXPECT_EQ(activator.RunningTaskCount(), 1);
  EXPECT_EQ(StepThroughMerge(), 5);
}

TEST_F(CityBlock, WithoutAPlayerTheWalkGoesOnAndTouchesNothing) {
  // The props still register and merge, as neither depends on the player. At 200 m a visit with a
  // player would switch them off, so staying active shows that they were left alone.
  activator.player = nullptr;
  std::vector<SceneObject*> props = FarProps(3);
  StepUntilJoined(*props.back());
  EXPECT_EQ(StepThroughMerge(), 5);
  for (SceneObject* p : props) EXPECT_TRUE(p->IsActive());
}

}  // namespace
}  // namespace police
