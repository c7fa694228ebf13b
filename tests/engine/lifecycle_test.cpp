/*
 * Pins down when and in what order the engine calls behaviour hooks, and how objects are found,
 * copied, parented and placed. Small recording behaviours append to a Trace owned by the test, and
 * most checks compare whole traces, so an extra, missing or reordered call fails. Creation and
 * enabling run inside the call that adds or activates something, unless a batch is open.
 * First-frame, physics and per-frame hooks come only from stepping frames. That is why tests clear
 * the trace between a setup and the step they examine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestWorld;
using Trace = std::vector<std::string>;

// Writes "name:Hook" for every hook the engine calls.
class Recorder : public Behaviour {
 public:
  // Keeps a bare pointer and does not own the trace, which must live as long as the behaviour can
  // still get hooks.
  Recorder(Trace* trace, std::string name) : trace_(trace), name_(std::move(name)) {}
  void OnCreation() override { Note("Creation"); }
  void OnEnabling() override { Note("Enabling"); }
  void OnFirstFrame() override { Note("FirstFrame"); }
  void OnPhysicsStep() override { Note("PhysicsStep"); }
  void OnEveryFrame() override { Note("EveryFrame"); }
  void OnDisabling() override { Note("Disabling"); }
  void OnDestruction() override { Note("Destruction"); }

 private:
  void Note(const char* hook) { trace_->push_back(name_ + ":" + hook); }
  Trace* trace_;
  std::string name_;
};

// Records only creation and enabling, so tests can watch ordering without per-frame noise.
class Quiet : public Behaviour {
 public:
  Quiet(Trace* trace, std::string name) : trace_(trace), name_(std::move(name)) {}
  void OnCreation() override { trace_->push_back(name_ + ":Creation"); }
  void OnEnabling() override { trace_->push_back(name_ + ":Enabling"); }
  // Switching off and destruction are recorded too, so a test that does either must expect these
  // entries.
  void OnDisabling() override { trace_->push_back(name_ + ":Disabling"); }
  void OnDestruction() override { trace_->push_back(name_ + ":Destruction"); }

 private:
  Trace* trace_;
  std::string name_;
};

TEST(Lifecycle, FirstFrameComesBeforePhysicsAndEveryFrame) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  tw.Object("a").Add<Recorder>(&trace, "a");
  // Add itself runs both hooks, as the object is active and no batch is open; no frame has been
  // stepped yet.
  EXPECT_EQ(trace, (Trace{"a:Creation", "a:Enabling"}));
  trace.clear();
  tw.Frames(1);  // frame time 0: no physics step on the first frame
  EXPECT_EQ(trace, (Trace{"a:FirstFrame", "a:EveryFrame"}));
  trace.clear();
  tw.Frames(2);  // 2 x 1/60 s accrue one 0.02 s physics step on the third frame
  // The second frame has gathered only 0.0167 s, less than one step, so it shows EveryFrame alone.
  // The third reaches 0.033 s and runs its step before EveryFrame.
  EXPECT_EQ(trace, (Trace{"a:EveryFrame", "a:PhysicsStep", "a:EveryFrame"}));
}

TEST(Lifecycle, BatchRunsEveryCreationBeforeAnyEnabling) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  // Without the batch, each Add would create and enable at once, so root would be enabled before
  // its children existed.
  tw.world.BeginBatch();
  SceneObject& root = tw.Object("root");
  root.Add<Quiet>(&trace, "root");
  SceneObject& child = tw.Object("child", &root);
  child.Add<Quiet>(&trace, "child1");
  child.Add<Quiet>(&trace, "child2");
  EXPECT_TRUE(trace.empty());
  tw.world.EndBatch();
  // Both rounds go parent before child, and by order of adding within one object.
  EXPECT_EQ(trace, (Trace{"root:Creation", "child1:Creation", "child2:Creation", "root:Enabling",
                          "child1:Enabling", "child2:Enabling"}));
}

TEST(Lifecycle, ActivationEnablesNowActiveDescendantsInPreOrder) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  SceneObject& top = tw.Object("top");
  // Inactive from the start, so everything added below it waits. Each object keeps its own flag
  // and counts as active only if its ancestors are active too.
  top.Deactivate();
  SceneObject& a = tw.Object("a", &top);
  SceneObject& a1 = tw.Object("a1", &a);
  SceneObject& b = tw.Object("b", &top);
  SceneObject& off = tw.Object("off", &top);
  // Its own flag is off, so activating top leaves it out and its creation stays pending.
  off.Deactivate();
  a.Add<Quiet>(&trace, "a");
  a1.Add<Quiet>(&trace, "a1");
  b.Add<Quiet>(&trace, "b");
  off.Add<Quiet>(&trace, "off");
  EXPECT_TRUE(trace.empty()) << "created inactive: no hooks until activated";

  top.Activate();
  // Activation works in two rounds, as a batch does: all creations, then all enablings. Pre-order
  // puts a1, the child of a, before b, the sibling of a.
  EXPECT_EQ(trace, (Trace{"a:Creation", "a1:Creation", "b:Creation", "a:Enabling", "a1:Enabling",
                          "b:Enabling"}));
  EXPECT_FALSE(off.IsActiveInHierarchy());

  trace.clear();
  top.Deactivate();
  // Disabling runs in the same pre-order as enabling, not in reverse.
  EXPECT_EQ(trace, (Trace{"a:Disabling", "a1:Disabling", "b:Disabling"}));
  trace.clear();
  top.Activate();  // creation happens once only
  EXPECT_EQ(trace, (Trace{"a:Enabling", "a1:Enabling", "b:Enabling"}));
}

TEST(Lifecycle, DisabledBehaviourIsCreatedButNotEnabledAndSkipsFrames) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  SceneObject& o = tw.Object("o");
  // The object is inactive while the behaviour is added, because Add on an active one would enable
  // it before Enabled(false) could be called.
  o.Deactivate();
  auto& r = o.Add<Recorder>(&trace, "r");
  r.Enabled(false);
  o.Activate();
  tw.Frames(3);
  // Creation depends on the object being active, not on the behaviour's own flag. The other hooks,
  // frames included, wait for that flag.
  EXPECT_EQ(trace, (Trace{"r:Creation"}));
  trace.clear();
  tw.world.Time().TimeScale(0);  // keeps physics steps out of the trace
  r.Enabled(true);
  tw.Frames(1);
  EXPECT_EQ(trace, (Trace{"r:Enabling", "r:FirstFrame", "r:EveryFrame"}));
  trace.clear();
  r.Enabled(false);
  // Switching off and on between two frames is not merged away: both hooks run at once, inside the
  // calls.
  r.Enabled(true);
  tw.Frames(1);  // first frame runs once per lifetime
  EXPECT_EQ(trace, (Trace{"r:Disabling", "r:Enabling", "r:EveryFrame"}));
}

// A copy that finds another already claiming the singleton removes itself at creation.
class Singleton : public Behaviour {
 public:
  // Static and so shared by every world in the process; a test must reset it before use or it may
  // meet a claim left by an earlier one.
  static inline Handle<Singleton> Instance;
  explicit Singleton(Trace* trace) : trace_(trace) {}
  void OnCreation() override {
    if (Instance) {
      // The early return keeps Instance pointing at the first copy. Destroying the object during
      // its own creation also keeps the engine from going on to enable it.
      Object().Destroy();
      return;
    }
    Instance = this;
    Object().SurviveSceneLoads();
  }
  void OnEnabling() override { trace_->push_back("Enabling"); }
  void OnFirstFrame() override { trace_->push_back("FirstFrame"); }

 private:
  Trace* trace_;
};

TEST(Lifecycle, DuplicateRemovingItselfOnCreationNeverEnables) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  Singleton::Instance.Reset();
  tw.Object("first").Add<Singleton>(&trace);
  SceneObject& second = tw.Object("second");
  // Taken before Add, because the object is destroyed inside that call. Afterwards the reference
  // should not be used, while the handle can still be asked whether the object is there.
  Handle<SceneObject> secondHandle(second);
  second.Add<Singleton>(&trace);
  tw.Frames(1);
  // One entry of each kind, both from the first object; the duplicate would have added a second
  // pair.
  EXPECT_EQ(trace, (Trace{"Enabling", "FirstFrame"}));
  EXPECT_FALSE(secondHandle);
  EXPECT_EQ(Singleton::Instance->Object().Name(), "first");
  EXPECT_EQ(tw.world.FindObject("second"), nullptr);
}

TEST(Lifecycle, DestroyIsImmediateForTheGameAndFreedAtFrameEnd) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  SceneObject& parent = tw.Object("parent");
  SceneObject& child = tw.Object("child", &parent);
  auto& r = child.Add<Recorder>(&trace, "child");
  // Handles are taken while the objects live and read as empty once they are destroyed, which a
  // plain pointer could not show.
  Handle<SceneObject> parentHandle(parent), childHandle(child);
  Handle<Recorder> recorder(r);
  tw.Frames(1);
  trace.clear();

  // Destroying the parent takes the child along and runs its hooks within the call. The checks up
  // to the next step run without a frame in between, so handles, lookups and the root count must
  // already be up to date.
  parent.Destroy();
  EXPECT_EQ(trace, (Trace{"child:Disabling", "child:Destruction"}));
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(recorder);
  EXPECT_EQ(tw.world.FindObject("parent"), nullptr);
  EXPECT_EQ(tw.world.FindSingle<Recorder>(), nullptr);
  EXPECT_EQ(tw.world.RootCount(), 0u);
  tw.Frames(3);
  EXPECT_EQ(trace.size(), 2u) << "no hooks after destruction";
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  SceneObject& o = tw.Object("o");
  auto& a = o.Add<Recorder>(&trace, "a");
  o.Add<Quiet>(&trace, "b");
  tw.Frames(1);
  trace.clear();
  o.RemoveComponent(a);
  EXPECT_EQ(trace, (Trace{"a:Disabling", "a:Destruction"}));
  // The lookup by type is empty at once; the component count is read only after a frame has
  // passed.
  EXPECT_EQ(o.Component<Recorder>(), nullptr);
  tw.Frames(1);
  EXPECT_EQ(o.ComponentCount(), 1u);
  EXPECT_NE(o.Component<Quiet>(), nullptr);
}

TEST(Lifecycle, ComponentAddedAtRunTimeStartsNextFrame) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  SceneObject& o = tw.Object("o");
  tw.Frames(2);
  o.Add<Recorder>(&trace, "late");
  EXPECT_EQ(trace, (Trace{"late:Creation", "late:Enabling"}));
  tw.Frames(1);
  // Entries 0 and 1 come from Add. Only the next one is compared because this is the third frame,
  // so a physics step follows it in the trace.
  EXPECT_EQ(trace.at(2), "late:FirstFrame");
}

// Empty types that differ only by class, to check that lookups go by type.
class Marker : public Behaviour {};
class OtherMarker : public Behaviour {};

TEST(Lookup, FindSingleSkipsInactiveAndDestroyedInCreationOrder) {
  TestWorld tw;
  SceneObject& a = tw.Object("a");
  SceneObject& b = tw.Object("b");
  auto& ma = a.Add<Marker>();
  auto& mb = b.Add<Marker>();
  EXPECT_EQ(tw.world.FindSingle<Marker>(), &ma);
  a.Deactivate();
  EXPECT_EQ(tw.world.FindSingle<Marker>(), &mb);
  // Made active again before it is destroyed, so that it is destruction and not inactivity that
  // hides it from the next lookup.
  a.Activate();
  a.Destroy();
  EXPECT_EQ(tw.world.FindSingle<Marker>(), &mb);
  EXPECT_EQ(tw.world.FindSingle<OtherMarker>(), nullptr);
  EXPECT_EQ(tw.world.FindAll<Marker>().size(), 1u);
}

TEST(Lookup, ComponentsOnAncestorsAndActiveDescendants) {
  TestWorld tw;
  SceneObject& car = tw.Object("car");
  auto& body = car.Add<Marker>();
  SceneObject& wheel = tw.Object("wheel", &car);
  SceneObject& hidden = tw.Object("hidden", &car);
  auto& m1 = wheel.Add<OtherMarker>();
  auto& m2 = hidden.Add<OtherMarker>();
  hidden.Deactivate();
  EXPECT_EQ(wheel.ComponentInAncestors<Marker>(), &body);
  // Component looks at the object itself only; ComponentInAncestors is what climbs to the car.
  EXPECT_EQ(wheel.Component<Marker>(), nullptr);
  EXPECT_EQ(car.ComponentsInDescendants<OtherMarker>(), (std::vector<OtherMarker*>{&m1}));
  // The flag includes inactive objects, so m2 on the hidden object joins the result.
  EXPECT_EQ(car.ComponentsInDescendants<OtherMarker>(true), (std::vector<OtherMarker*>{&m1, &m2}));
  // The two are the car's own Marker and the wheel's OtherMarker: the search starts at the object
  // itself and again leaves out the hidden one.
  EXPECT_EQ(car.ComponentsInDescendants<Behaviour>().size(), 2u) << "base types match too";
}

class Counter : public Behaviour {
 public:
  int value = 0;
  Handle<SceneObject> target;
  void OnCreation() override { ++created; }
  // Counts the hook calls of this one instance; the copy must read 1, from its own activation.
  int created = 0;
};

TEST(Lookup, CopyOfTemplateUnderParentIsIndependent) {
  TestWorld tw;
  SceneObject& templ = tw.Object("smoke");
  templ.Deactivate();  // templates wait inactive, so the original is never created
  templ.Tag("Effect");
  SceneObject& puff = tw.Object("puff", &templ);
  puff.LocalPosition({0, 1, 0});
  auto& c = puff.Add<Counter>();
  c.value = 7;

  SceneObject& holder = tw.Object("holder");
  holder.Position({10, 0, 0});
  // The copy takes over the inactive flag along with the tag and fields, so it can be adjusted
  // before Activate runs its creation. Its local placement is kept under the new parent: the
  // holder at x 10 and the puff's local height of 1 give {10, 1, 0}.
  SceneObject& copy = tw.world.Copy(templ, &holder);
  EXPECT_EQ(copy.Tag(), "Effect");
  EXPECT_FALSE(copy.IsActive());
  copy.Activate();
  Counter* cc = copy.ChildAt(0).Component<Counter>();
  ASSERT_NE(cc, nullptr);
  EXPECT_NE(cc, &c);
  EXPECT_EQ(cc->value, 7);
  EXPECT_EQ(cc->created, 1);
  EXPECT_EQ(copy.ChildAt(0).Position(), (Vector3{10, 1, 0}));
  // Changing the copy must not reach back into the template, which later copies would be made
  // from.
  cc->value = 9;
  EXPECT_EQ(c.value, 7);
}

TEST(Hierarchy, ReparentingKeepsWorldPlacementAndFollowsActivity) {
  Trace trace;  // outlives the world, whose shutdown still runs hooks
  TestWorld tw;
  SceneObject& a = tw.Object("a");
  a.Position({5, 0, 0});
  a.RotateAbout(Vector3::Up(), 90);
  SceneObject& b = tw.Object("b");
  b.Position({5, 0, 3});
  b.Add<Quiet>(&trace, "b");
  // The world position is kept and the local one is worked out anew. As both objects are active,
  // this call adds nothing to the trace.
  b.SetParent(&a);
  EXPECT_NEAR(b.Position().z, 3, 1e-4);
  EXPECT_NEAR(b.LocalPosition().x, -3, 1e-4) << "a faces +x, so world +z is its local -x";
  a.Deactivate();
  EXPECT_FALSE(b.IsActiveInHierarchy());
  // Only the parent was inactive and b's own flag was never cleared, so leaving the parent enables
  // b within this call.
  b.SetParent(nullptr);
  EXPECT_TRUE(b.IsActiveInHierarchy());
  EXPECT_EQ(trace, (Trace{"b:Creation", "b:Enabling", "b:Disabling", "b:Enabling"}));
}

TEST(Hierarchy, SiblingOrderIsDrawOrder) {
  TestWorld tw;
  SceneObject& panel = tw.Object("panel");
  SceneObject& x = tw.Object("x", &panel);
  tw.Object("y", &panel);
  tw.Object("z", &panel);
  // The order goes from x y z to y z x, then y x z after SiblingIndex(1), and back to x y z at the
  // end.
  x.MakeLastSibling();
  EXPECT_EQ(panel.ChildAt(0).Name(), "y");
  EXPECT_EQ(x.SiblingIndex(), 2);
  x.SiblingIndex(1);
  EXPECT_EQ(panel.ChildAt(1).Name(), "x");
  x.MakeFirstSibling();
  EXPECT_EQ(panel.ChildAt(0).Name(), "x");
}

TEST(Placement, TurnRotateAndYaw) {
  TestWorld tw;
  SceneObject& o = tw.Object("o");
  o.TurnToFace({10, 0, 0});
  EXPECT_NEAR(o.Yaw(), 90, 1e-3);
  EXPECT_NEAR(o.Forward().x, 1, 1e-5);
  // Turns on from the current facing and does not set it: 90 + 90 = 180.
  o.RotateAbout(Vector3::Up(), 90);
  EXPECT_NEAR(o.Yaw(), 180, 1e-3);
  o.Position({10, 0, 0});
  // Moves the object along the circle and turns it by the same angle. A quarter turn about up
  // takes +x to -z, so {10, 0, 0} lands at {0, 0, -10} and yaw goes from 180 to 270.
  o.RotateAroundPoint(Vector3::Zero(), Vector3::Up(), 90);
  EXPECT_NEAR(o.Position().x, 0, 1e-4);
  EXPECT_NEAR(o.Position().z, -10, 1e-4);
  EXPECT_NEAR(o.Yaw(), 270, 1e-3);
}

TEST(Placement, NonFiniteValuesAreRejected) {
  TestWorld tw;
  SceneObject& o = tw.Object("o");
  o.Position({1, 2, 3});
  // One bad component rejects the whole vector: y and z stay 2 and 3 instead of becoming 0, and
  // the refusal leaves a single log line.
  o.Position({std::nanf(""), 0, 0});
  EXPECT_EQ(o.Position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(tw.log.Count(), 1u);
}

}  // namespace
}  // namespace police
