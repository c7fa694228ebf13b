/*
 * Follows the start-up scene from its first frame to the menu, by way of the consent popup, a
 * direct load or a load behind a panel. The stored keys "Bool" and "npa" decide which way is
 * taken, so they are written before scene 0 is opened. The second half scripts the consent
 * network's replies and counts the updates, loads and shows that result. That flow runs alongside
 * the scene change and carries on in the menu, so its tests count frames without waiting for a
 * particular scene.
 */
#include <gtest/gtest.h>

#include "content/scene_list.h"
#include "content/startup_scene.h"
#include "engine/engine_systems.h"
#include "frontend/gdpr_script.h"
#include "frontend/mainmenu_manager.h"
#include "frontend/policy_gdrp.h"
#include "platform/ui.h"
#include "tests/support/test_driver.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

using testing::TestDriver;
using testing::TestWorld;

struct Startup : ::testing::Test {
  // Stored keys must be set before this call, since the choice between popup and loading is made
  // by the end of the one frame it runs.
  void Start() {
    ASSERT_TRUE(tw.world.OpenScene(0));
    tw.Frames(1);
  }
  // Null for an object that does not exist as well as for one switched off, either itself or
  // through a parent.
  SceneObject* Shown(const char* name) const {
    SceneObject* o = tw.world.FindObject(name);
    return o && o->IsActiveInHierarchy() ? o : nullptr;
  }
  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
  TestDriver driver{tw.world, tw.runner, systems.input};
};

// The popup holds the game at time scale 0 until a button is pressed. Accept stores 1 under "npa"
// and Cancel stores 0; both set "Bool" and go on to scene 1.
TEST_F(Startup, FirstStartWaitsForTheAnswerThenStoresItAndLoadsTheMenu) {
  struct Case {
    const char* button;
    int npa;
  } cases[] = {{startup_scene::kAcceptButton, 1}, {startup_scene::kCancelButton, 0}};
  for (const Case& c : cases) {
    // A world of its own for each button, so the second case again starts with nothing stored.
    TestWorld local{BuildSceneList()};
    EngineSystems sys{local.world};
    TestDriver player{local.world, local.runner, sys.input};
    ASSERT_TRUE(local.world.OpenScene(0));
    local.Frames(1);
    ASSERT_NE(local.world.FindObject(startup_scene::kPopup), nullptr) << c.button;
    EXPECT_TRUE(local.world.FindObject(startup_scene::kPopup)->IsActiveInHierarchy());
    EXPECT_EQ(local.world.Time().TimeScale(), 0.0);
    // The player reads the popup for a while: nothing moves on meanwhile.
    local.Seconds(3);
    EXPECT_EQ(local.world.ActiveSceneIndex(), 0);
    // Game time is scaled: three seconds at time scale 0 still leave it at 0.
    EXPECT_EQ(local.world.Time().Now(), 0.0);
    EXPECT_FALSE(local.prefs.HasKey("npa"));
    EXPECT_FALSE(PolicyGDRP::Instance->LoadingPanel->IsActive());

    ASSERT_TRUE(player.Press(c.button)) << c.button;
    EXPECT_EQ(local.prefs.GetInt("Bool"), 1);
    // The default of -1 tells a stored 0, the Cancel case, from a missing key.
    EXPECT_EQ(local.prefs.GetInt("npa", -1), c.npa);
    // Both keys are written with a single save.
    EXPECT_EQ(local.prefs.Saves(), 1);
    EXPECT_EQ(PolicyGDRP::Instance->NpaValue, c.npa);
    EXPECT_EQ(local.world.Time().TimeScale(), 1.0);
    EXPECT_EQ(local.world.ActiveSceneIndex(), 1);
    EXPECT_TRUE(PolicyGDRP::Instance) << "the consent screen lives on";
  }
}

TEST_F(Startup, AnAnswerStoredWithoutTheFlagSkipsThePopupAndLoadsBuildIndexOne) {
  // It is the presence of the key that counts, not its value: even 0 skips the popup.
  tw.prefs.SetInt("npa", 0);
  Start();
  EXPECT_EQ(tw.world.ActiveSceneIndex(), 1) << "loaded at once, not in the background";
  EXPECT_EQ(tw.world.Time().TimeScale(), 1.0);
  // Skipping the popup this way does not set the flag.
  EXPECT_EQ(tw.prefs.GetInt("Bool"), 0);
}

TEST_F(Startup, LaterStartsLoadTheMenuBehindTheLoadingPanel) {
  tw.prefs.SetInt("Bool", 1);
  tw.prefs.SetInt("npa", 1);
  Start();
  EXPECT_FALSE(PolicyGDRP::Instance->GDPR_Popup->IsActive());
  ASSERT_NE(Shown(startup_scene::kLoadingPanel), nullptr);
  EXPECT_EQ(tw.world.ActiveSceneIndex(), 0);
  tw.Frames(4);
  // Ten points for each frame since the load began in the first one.
  EXPECT_EQ(tw.world.FindObject("LoadingText")->Component<TextLabel>()->Text(), "40%");
  ASSERT_TRUE(tw.runner.RunUntil([&] { return tw.world.ActiveSceneIndex() == 1; }, 1));
  EXPECT_EQ(tw.world.ActiveSceneName(), kMainMenuScene);
  // Nothing new was answered, so nothing is saved.
  EXPECT_EQ(tw.prefs.Saves(), 0);
}

TEST_F(Startup, ASecondConsentScreenRemovesOnlyItself) {
  tw.prefs.SetInt("Bool", 1);
  Start();
  PolicyGDRP* first = PolicyGDRP::Instance.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(tw.runner.RunUntil([&] { return tw.world.ActiveSceneIndex() == 1; }, 1));
  EXPECT_EQ(PolicyGDRP::Instance.Get(), first);
  SceneObject& host = tw.Object("LaterConsentScreen");
  // A handle, because the component is expected to be destroyed: it then tests false, where a raw
  // pointer would dangle.
  Handle<PolicyGDRP> second(host.Add<PolicyGDRP>());
  tw.Frames(2);
  EXPECT_FALSE(second);
  // The copy removes its component and leaves the object that carries it alone.
  EXPECT_TRUE(host.IsAlive());
  EXPECT_EQ(PolicyGDRP::Instance.Get(), first);
  EXPECT_EQ(tw.world.ActiveSceneIndex(), 1) << "the copy ran no first frame";
}

// ---- The consent network's flow ----

struct ConsentFlow : Startup {
  // Frames are counted from the opening of the start-up scene. The script has to be filled in
  // before the call to affect the first replies.
  void Run(int frames) {
    tw.prefs.SetInt("Bool", 1);  // the popup plays no part in it
    tw.world.OpenScene(0);
    tw.Frames(frames);
  }
  int ErrorLines() const {
    int n = 0;
    // The comparison adds 1 for a line at error level and 0 for the others.
    for (const LogLine& l : tw.log.Lines()) n += l.level == LogLevel::Error;
    return n;
  }
  // A reference into the consent system, so a test can change the replies while the flow is
  // running.
  ConsentScript& script = systems.consent.Script();
};

TEST_F(ConsentFlow, NoFormWhenConsentIsNotRequired) {
  // Enough frames for a form to be loaded, had one been needed.
  Run(5);
  EXPECT_EQ(systems.consent.Updates(), 1);
  EXPECT_EQ(systems.consent.FormsLoaded(), 0);
  ASSERT_TRUE(systems.consent.LastParameters());
  EXPECT_FALSE(systems.consent.LastParameters()->tag_for_under_age_of_consent);
  ASSERT_TRUE(systems.consent.LastParameters()->debug_settings);
  EXPECT_EQ(systems.consent.LastParameters()->debug_settings->geography, DebugGeography::EEA);
  EXPECT_EQ(ErrorLines(), 0);
}

// While the status stays Required, closing a form leads to a load and another show. The loop ends
// once a show leaves the status at Obtained.
TEST_F(ConsentFlow, WhileRequiredTheFormIsShownAndReloaded) {
  script.status = ConsentStatus::Required;
  script.form_available = true;
  script.status_after_show = ConsentStatus::Required;  // the player keeps closing it unanswered
  Run(1);
  Handle<GDPRScript> flow(tw.world.FindSingle<GDPRScript>());
  ASSERT_TRUE(flow);
  EXPECT_FALSE(flow->CanRequestAds());
  tw.Frames(6);
  EXPECT_GE(systems.consent.FormsShown(), 2);
  // Each shown form was loaded first, and each closed one is followed by a fresh load.
  EXPECT_GE(systems.consent.FormsLoaded(), systems.consent.FormsShown());
  // At most one loaded form is waiting to be shown: with 3 shown, 3 or 4 have been loaded.
  EXPECT_LE(systems.consent.FormsLoaded(), systems.consent.FormsShown() + 1);
  EXPECT_TRUE(flow->_consentForm);
  // Consent given: the next form loaded finds nothing required and the flow ends.
  script.status_after_show = ConsentStatus::Obtained;
  tw.Frames(6);
  // Sampled after six frames, so that a form already on its way when the script changed has been
  // dealt with. Six more frames must add none.
  const int shown = systems.consent.FormsShown();
  tw.Frames(6);
  EXPECT_EQ(systems.consent.FormsShown(), shown);
  // The extra load is the last form, which found consent given and was never shown.
  EXPECT_EQ(systems.consent.FormsLoaded(), shown + 1);
  EXPECT_TRUE(flow->CanRequestAds());
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_EQ(tw.world.ActiveSceneName(), kMainMenuScene) << "the flow ran on into the menu";
}

TEST_F(ConsentFlow, EachErrorEndsTheFlowWithAnErrorLine) {
  struct Case {
    // Pointer to the script member that fails in this case; s.*c.step below fills in that one and
    // leaves the others empty.
    std::optional<ConsentError> ConsentScript::*step;
    const char* message;
    int loads, shows;
  } cases[] = {{&ConsentScript::update_error, "consent info unavailable", 0, 0},
               {&ConsentScript::load_error, "form could not be loaded", 1, 0},
               {&ConsentScript::show_error, "form could not be shown", 1, 1}};
  for (const Case& c : cases) {
    TestWorld local{BuildSceneList()};
    EngineSystems sys{local.world};
    ConsentScript& s = sys.consent.Script();
    s.status = ConsentStatus::Required;
    s.form_available = true;
    s.*c.step = ConsentError{3, c.message};
    local.prefs.SetInt("Bool", 1);
    local.world.OpenScene(0);
    // Leaves time for a second attempt, so the exact counts also show that an error is not
    // followed by a retry. The failed load and the failed show still count as one each.
    local.Frames(8);
    EXPECT_EQ(sys.consent.FormsLoaded(), c.loads) << c.message;
    EXPECT_EQ(sys.consent.FormsShown(), c.shows) << c.message;
    int errors = 0;
    for (const LogLine& l : local.log.Lines())
      errors += l.level == LogLevel::Error && l.text == c.message;
    EXPECT_EQ(errors, 1) << c.message;
  }
}

// The start-up scene is gone at the end of the first frame, before the network answers: the
// flow goes on in the menu.
TEST_F(ConsentFlow, RunsOnWhenTheStartupSceneIsGoneBeforeTheAnswer) {
  script.status = ConsentStatus::Required;
  script.form_available = true;
  tw.prefs.SetInt("npa", 1);  // loads build index 1 at the end of the first frame
  tw.world.OpenScene(0);
  tw.Frames(1);
  EXPECT_EQ(tw.world.ActiveSceneIndex(), 1);
  tw.Frames(4);
  // Still a single update: the scene change does not start the flow again.
  EXPECT_EQ(systems.consent.Updates(), 1);
  EXPECT_GE(systems.consent.FormsShown(), 1);
}

}  // namespace
}  // namespace police
