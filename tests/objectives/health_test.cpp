/*
 * Checks how damage moves from an impact to health, and from health to the bar and label on
 * screen. The health tests call ApplyDamage directly: health and the death event change inside the
 * call, while the bar follows over later frames in a task that must end. The later tests cover the
 * impact formula, which source owns the vehicles' single impact hook, and whole collisions run
 * through physics. Frame counts stand for game time throughout, so the expected values depend on
 * the drain's speed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/recording_log.h"
#include "objectives/health_damage_source.h"
#include "objectives/health_manager.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "tests/gameplay/gameplay_loop_scene.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::GameplayLoopScene;
using testing::TestWorld;

// Seconds per frame, used to turn a time limit into a frame count: 1 s is 60 frames.
constexpr double kFrame = 1.0 / 60.0;

// Counts the death events it hears.
class DeathProbe : public Behaviour {
 public:
  static constexpr std::string_view kHeard = "Heard";
  int deaths = 0;
  void Heard() { ++deaths; }
  const OperationTable& Operations() const override {
    // The event finds its listener by operation name, so the string given to OnDeath.Add has to
    // match kHeard. The table is static because callers receive a reference to it.
    static const OperationTable table{{Bind<&DeathProbe::Heard>(kHeard)}, &Behaviour::Operations()};
    return table;
  }
};

struct HealthFixture : ::testing::Test {
  void SetUp() override {
    SceneObject& o = tw.Object("Target");
    health = &o.Add<HealthManager>();
    bar = &tw.Object("HealthBar").Add<FillImage>();
    label = &tw.Object("HealthLabel").Add<TextLabel>();
    health->HealthBar = bar;
    health->HealthPercentageText = label;
    probe = &o.Add<DeathProbe>();
    health->OnDeath.Add(*probe, "Heard");
    tw.Frames(2);
  }
  // Frames until the bar's drain has ended, at most `seconds` of game time.
  int FramesUntilRest(double seconds) {
    int frames = 0;
    // The cap keeps a drain that never ends from hanging the test. A result at the cap means the
    // bar did not come to rest in time.
    while (health->RunningTaskCount() > 0 && frames < seconds / kFrame) {
      tw.Frames(1);
      ++frames;
    }
    return frames;
  }
  // stoi stops at the percent sign, so "69%" gives 69; text without a leading number throws.
  int LabelPercent() const { return std::stoi(label->Text()); }

  TestWorld tw;
  HealthManager* health = nullptr;
  FillImage* bar = nullptr;
  TextLabel* label = nullptr;
  DeathProbe* probe = nullptr;
};

TEST_F(HealthFixture, EnablingRestoresFullHealthTheBarAndTheLabel) {
  health->ApplyDamage(150);
  // 200 frames are about 3.3 s, longer than a full drain of 2 s, so the bar is empty before the
  // object is enabled again.
  tw.Frames(200);
  ASSERT_TRUE(health->isDead);
  health->Object().Deactivate();
  health->Object().Activate();
  EXPECT_FALSE(health->isDead);
  EXPECT_EQ(health->currentHealth, 100.0f);
  EXPECT_EQ(bar->FillAmount(), 1.0f);
  EXPECT_EQ(label->Text(), "100%");
  // Alive again: the next lethal hit is a death of its own.
  health->ApplyDamage(100);
  // The second hit equals full health exactly, so reaching 0 counts as death just as overshooting
  // it does.
  EXPECT_EQ(probe->deaths, 2);
}

TEST_F(HealthFixture, ThirtyDamageDrainsTheBarToRestAtExactlySevenTenths) {
  health->ApplyDamage(30);
  EXPECT_EQ(health->currentHealth, 70.0f);
  EXPECT_EQ(tw.log.CountOf("Corontine started"), 1);
  tw.Frames(32);  // a little over half a second
  EXPECT_GT(bar->FillAmount(), 0.7f);
  // The bar loses about half its length per second, so 0.3 takes 0.6 s or 36 frames. After the 32
  // already run, a few remain.
  const int frames = FramesUntilRest(1.0);
  EXPECT_LE(frames, 8);  // at rest after about 0.6 s of game time in all
  EXPECT_EQ(bar->FillAmount(), 0.7f);
  // The label may rest a point or two below the bar's 70, so a range is checked here and not
  // equality.
  EXPECT_LE(LabelPercent(), 69);
  EXPECT_GE(LabelPercent(), 68);
  EXPECT_FALSE(health->isDead);
  EXPECT_EQ(probe->deaths, 0);
  EXPECT_EQ(tw.log.CountOf("Corontine Ended"), tw.log.CountOf("Corontine continue"));
}

TEST_F(HealthFixture, LethalDamageRestsAtZeroWithOneDeathAndTheBarDrainsOverTwoSeconds) {
  health->ApplyDamage(150);
  EXPECT_EQ(health->currentHealth, 0.0f);
  EXPECT_TRUE(health->isDead);
  // No frame has run since the hit: death is raised inside ApplyDamage and does not wait for the
  // bar to empty.
  EXPECT_EQ(probe->deaths, 1);
  tw.Frames(114);  // 1.9 s
  EXPECT_GT(bar->FillAmount(), 0.0f);
  tw.Frames(12);  // 2.1 s
  EXPECT_EQ(bar->FillAmount(), 0.0f);
  EXPECT_EQ(label->Text(), "0%");
  // Hits after death neither go below 0 nor raise the event again, and their drains end.
  health->ApplyDamage(10);
  health->ApplyDamage(40);
  EXPECT_EQ(health->currentHealth, 0.0f);
  EXPECT_EQ(probe->deaths, 1);
  EXPECT_LE(FramesUntilRest(1.0), 1);
  EXPECT_EQ(health->RunningTaskCount(), 0);
}

// Damage that arrives while the bar still drains: the bar ends on the newest health.
TEST(HealthOverlap, TheBarEndsOnTheNewestValueAndNoDrainRunsOn) {
  // Negative hits repair. Health has no upper limit, so -50 takes 100 to 150, while the bar stops
  // at 1.
  struct Case {
    const char* what;
    std::vector<float> hits;  // one every 0.2 s
    float health;
    float bar;
    int deaths;
  } cases[] = {
      {"two hits", {30, 20}, 50, 0.5f, 0},
      {"a repair after a hit", {50, -30}, 80, 0.8f, 0},
      {"a hit after death", {150, 10}, 0, 0.0f, 1},
      {"a repair beyond full", {-50}, 150, 1.0f, 0},
      {"three quick hits to death", {40, 40, 40}, 0, 0.0f, 1},
  };
  for (const Case& c : cases) {
    TestWorld tw;
    SceneObject& o = tw.Object("Target");
    auto& health = o.Add<HealthManager>();
    auto& bar = tw.Object("Bar").Add<FillImage>();
    health.HealthBar = bar;
    auto& probe = o.Add<DeathProbe>();
    health.OnDeath.Add(probe, "Heard");
    tw.Frames(2);
    for (float hit : c.hits) {
      health.ApplyDamage(hit);
      // 12 frames are 0.2 s, but a hit of 30 drains for 0.6 s, so the next hit lands in the middle
      // of a drain.
      tw.Frames(12);
    }
    // 5 s outlasts even a full drain, so a task still running here would be one that never ends.
    tw.Frames(300);
    EXPECT_EQ(health.currentHealth, c.health) << c.what;
    EXPECT_EQ(bar.FillAmount(), c.bar) << c.what;
    EXPECT_EQ(health.RunningTaskCount(), 0) << c.what;
    EXPECT_EQ(probe.deaths, c.deaths) << c.what;
  }
}

TEST_F(HealthFixture, TheBarHoldsWhileTheGameIsPaused) {
  tw.world.Time().TimeScale(0);
  tw.Frames(1);
  health->ApplyDamage(30);
  // Health drops at once even when paused; only the drain depends on scaled game time.
  tw.Frames(120);
  EXPECT_EQ(health->currentHealth, 70.0f);
  EXPECT_EQ(bar->FillAmount(), 1.0f);
  tw.world.Time().TimeScale(1);
  tw.Frames(60);
  EXPECT_EQ(bar->FillAmount(), 0.7f);
}

TEST_F(HealthFixture, DeathFunctionRaisesTheEventForSceneBindings) {
  // Calling it directly raises the event without touching health, so a death event does not imply
  // health at 0.
  health->OnDeathFunction();
  EXPECT_EQ(probe->deaths, 1);
  EXPECT_EQ(health->currentHealth, 100.0f);
}

// Damage that is not a number is refused with an error line: health, bar and life stay as they
// were, and a later hit still drains the bar to rest and can kill.
TEST_F(HealthFixture, NonFiniteDamageIsRefusedAndChangesNothing) {
  health->ApplyDamage(30);
  // Let the first drain finish, so that a running task or a moved bar in the loop can only come
  // from the refused damage.
  FramesUntilRest(2);
  for (float damage :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(damage);
    const auto lines = tw.log.Count();
    health->ApplyDamage(damage);
    EXPECT_EQ(health->currentHealth, 70.0f);
    EXPECT_FALSE(health->isDead);
    EXPECT_EQ(health->RunningTaskCount(), 0u);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.7f);
    // Stops the test here if no line was added, since the next line reads the newest one.
    ASSERT_EQ(tw.log.Count(), lines + 1);
    const LogLine line = tw.log.Lines().back();
    EXPECT_EQ(line.level, LogLevel::Error);
    // rfind with position 0 matches only at the start, making this a prefix check that allows
    // details after it.
    EXPECT_EQ(line.text.rfind(HealthManager::kDamageRefusedLog, 0), 0u) << line.text;
  }
  health->ApplyDamage(80);
  // Strictly below the cap of 180 frames, which shows the drain ended by itself.
  EXPECT_LT(FramesUntilRest(3), 3 / kFrame);
  EXPECT_EQ(bar->FillAmount(), 0.0f);
  EXPECT_EQ(probe->deaths, 1);
}

// ---- The damage source ----

TEST(DamageFormula, HalfOfAHundredTimesTheSumOfTheImpactsComponents) {
  // The components are summed with their signs before the size is taken, so they can cancel: 0.2 +
  // 0.1 - 0.3 gives 0, while -0.5 - 0.5 gives 50 * 1 = 50.
  struct Case {
    Vector3 impact;
    float damage;
  } cases[] = {{{0, 0, -0.3f}, 15.0f},
               {{0.1f, 0.1f, 0.1f}, 15.0f},
               {{0.2f, 0.1f, -0.3f}, 0.0f},
               {{-0.5f, 0, -0.5f}, 50.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(HealthDamageSource::DamageFor(c.impact), c.damage, 1e-4f)
        << c.impact.x << " " << c.impact.y << " " << c.impact.z;
}

TEST(DamageSource, TheNewestSourceHoldsTheHookUntilItGoes) {
  TestWorld tw{testing::PlaceholderScenes()};
  GameplayLoopScene scene{tw};
  auto& first = tw.Object("SourceA").Add<HealthDamageSource>();
  EXPECT_TRUE(first.IsRegistered());
  auto& second = tw.Object("SourceB").Add<HealthDamageSource>();
  EXPECT_TRUE(second.IsRegistered());
  EXPECT_FALSE(first.IsRegistered());
  // The older source has already lost the hook, so its going must not clear the one the newer
  // source installed.
  first.Object().Destroy();
  EXPECT_TRUE(static_cast<bool>(scene.vehicles.GetImpactHook()));
  second.Object().Destroy();
  EXPECT_FALSE(static_cast<bool>(scene.vehicles.GetImpactHook()));
}

// A car at rest facing +z, rammed from behind: the impact in its frame is (0, 0, -v / 50).
TEST(DamageSource, OnlyAPlayerRammingAVehicleWithHealthHurtsIt) {
  // Where the HealthManager sits relative to the rammed car: on it, on its parent, nowhere, or on
  // it but disabled.
  enum class HealthAt { Self, Parent, None, Disabled };
  struct Case {
    const char* what;
    const char* rammerTag;
    float speed;
    HealthAt at;
    float health;
  } cases[] = {
      {"the player rams", "Player", 15, HealthAt::Self, 85},
      {"the player rams a car whose parent has health", "Player", 15, HealthAt::Parent, 85},
      {"traffic rams", "Untagged", 15, HealthAt::Self, 100},
      {"the player nudges", "Player", 3, HealthAt::Self, 100},
      {"the player rams a car with health switched off", "Player", 15, HealthAt::Disabled, 100},
      {"the player rams a car without health", "Player", 15, HealthAt::None, 0},
  };
  for (const Case& c : cases) {
    TestWorld tw{testing::PlaceholderScenes()};
    GameplayLoopScene scene{tw};
    tw.Object("DamageSource").Add<HealthDamageSource>();
    SceneObject& convoy = tw.Object("Convoy");
    convoy.Position({-40, 0, -40});
    SceneObject& target = tw.Object("Target", &convoy);
    auto& body = target.Add<RigidBody>();
    body.Mass(1400);
    target.Add<Collider>().Box({2, 1.5f, 4});
    auto& vehicle = target.Add<Vehicle>();
    vehicle.StopEngine();
    // Stays null in the None case, whose expected health of 0 is then never compared.
    HealthManager* health = nullptr;
    if (c.at == HealthAt::Parent) health = &convoy.Add<HealthManager>();
    if (c.at == HealthAt::Self || c.at == HealthAt::Disabled) health = &target.Add<HealthManager>();
    if (health) health->HealthBar = tw.Object("Bar").Add<FillImage>();
    if (c.at == HealthAt::Disabled) health->Enabled(false);

    SceneObject& rammer = tw.Object("Rammer");
    rammer.Tag(c.rammerTag);
    // The centres are 12 m apart and each box is 4 m long, leaving a gap of 8 m. At 3 m/s that
    // takes about 2.7 s, within the 4 s run below.
    rammer.Position({-40, 0, -52});
    auto& rammerBody = rammer.Add<RigidBody>();
    rammerBody.Mass(1400);
    rammer.Add<Collider>().Box({2, 1.5f, 4});
    tw.Frames(1);
    rammerBody.Velocity({0, 0, c.speed});
    tw.Seconds(4);
    // Without proof of contact, the cases expecting 100 would also pass if the cars never met.
    EXPECT_GT(target.Position().z, -40.0f) << c.what << ": the ram never landed";
    if (health) {
      // At 15 m/s the impact is -0.3, which costs 50 * 0.3 = 15 and leaves 85. At 3 m/s the
      // formula alone would give 3, yet a nudge has to cost nothing.
      EXPECT_NEAR(health->currentHealth, c.health, 1e-3f) << c.what;
    }
  }
}

}  // namespace
}  // namespace police
