// The installed-package filter: the bridge's answers as the platform may give them, and the
// bridge's own life.
#include <gtest/gtest.h>

#include "crosspromo/jar_loader.h"
#include "tests/crosspromo/crosspromo_fixture.h"

namespace police::testing {
namespace {

// Scripts the platform bridge of a test world and checks what comes back through the manager's
// installed-app list and the JarLoader calls. The bridge is fed either a raw answer per prefix or
// a list of packages that it filters itself. An answer reaches the manager only when
// UpdateInstalledPackages runs, so each check of the list follows such a call. Every test builds
// its own world, and the later ones call JarLoader directly.
TEST(InstalledPackages, ThePlatformAnswersAreSplitAndTrimmed) {
  struct Case {
    const char* name;
    std::optional<std::string> dorvane, tremko;
    std::vector<std::string> apps;
    bool emptyLine;
  };
  // The last character of the list is cut before splitting, on the assumption that it is a comma:
  // without one, "com.dorvane.a,com.dorvane.b" ends in "com.dorvane.".
  const Case cases[] = {
      {"two names, a blank after the comma",
       "com.dorvane.a, com.dorvane.b,",
       "",
       {"com.dorvane.a", "com.dorvane.b"},
       false},
      {"no trailing comma cuts the last name",
       "com.dorvane.a,com.dorvane.b",
       "",
       {"com.dorvane.a", "com.dorvane."},
       false},
      {"a single comma", ",", "", {}, true},
      {"both empty", "", "", {}, false},
      {"both null", std::nullopt, std::nullopt, {}, false},
      {"a blank piece names nothing", "com.dorvane.a, ,", "", {"com.dorvane.a"}, false},
      {"white space around the list", "  com.dorvane.a,\n", "", {"com.dorvane.a"}, false},
      {"both prefixes, in order",
       "com.dorvane.a,",
       "com.tremko.b,com.tremko.c,",
       {"com.dorvane.a", "com.tremko.b", "com.tremko.c"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per case, because a log line left by an earlier case would satisfy Contains.
    CrossPromoWorld w;
    w.systems.bridge.Answer("com.dorvane.", c.dorvane);
    w.systems.bridge.Answer("com.tremko.", c.tremko);
    Orvo_Manager& m = w.Open({});
    m.UpdateInstalledPackages();
    EXPECT_EQ(m.InstalledApps(), c.apps);
    // Checked both ways: a lone comma logs the line, while empty or null answers must not.
    EXPECT_EQ(w.log.Contains("Installed package array length was 0"), c.emptyLine);
  }
}

TEST(InstalledPackages, TheStandInListsMatchingPackagesOnAndroidOnly) {
  CrossPromoWorld w;
  w.systems.bridge.InstalledPackages({"com.dorvane.one", "org.other.app", "com.tremko.two"});
  Orvo_Manager& m = w.Open({});
  m.UpdateInstalledPackages();
  EXPECT_EQ(m.InstalledApps(), (std::vector<std::string>{"com.dorvane.one", "com.tremko.two"}));
  // The packages stay set on the bridge, so the list can only empty through the platform check,
  // and the second update must replace the old names.
  w.app.Platform(RunningPlatform::Other);
  m.UpdateInstalledPackages();
  EXPECT_TRUE(m.InstalledApps().empty());
  EXPECT_EQ(JarLoader::GetPackageList(w.world, "com."), "");
}

TEST(InstalledPackages, TheBridgeObjectIsCreatedOnceAndADuplicateRemovesItself) {
  CrossPromoWorld w;
  JarLoader::GetPackageList(w.world, "com.dorvane.");
  JarLoader::GetPackageList(w.world, "com.tremko.");
  EXPECT_EQ(w.world.FindAll<JarLoader>().size(), 1u);
  const Handle<SceneObject> first = w.world.FindObject("JarLoaderObj");
  ASSERT_TRUE(first);
  SceneObject& extra = w.world.CreateObject("Extra");
  // The handle tests false once its object is gone, where the plain reference would dangle.
  const Handle<SceneObject> duplicate = extra;
  extra.Add<JarLoader>();
  w.Step();
  EXPECT_FALSE(duplicate);
  EXPECT_TRUE(first);
  // The bridge still answers through the first one.
  w.systems.bridge.InstalledPackages({"com.dorvane.x"});
  EXPECT_EQ(JarLoader::GetPackageList(w.world, "com.dorvane."), "com.dorvane.x,");
}

TEST(InstalledPackages, TheOtherBridgeOperations) {
  CrossPromoWorld w;
  w.systems.bridge.Density(441);
  EXPECT_EQ(JarLoader::GetDensity(w.world), 441);
  JarLoader::DisplayToastMessage(w.world, "hello");
  EXPECT_EQ(w.systems.bridge.Toast(), "hello");
  JarLoader::CancelToastMessage(w.world);
  EXPECT_EQ(w.systems.bridge.Toast(), "");
  // Off Android the density comes from the screen, halves to even.
  w.app.Platform(RunningPlatform::Other);
  // 160.5 gives 160, which rules out rounding halves up, and 161.5 gives 162, which rules out
  // truncation.
  w.app.DotsPerInch(160.5f);
  EXPECT_EQ(JarLoader::GetDensity(w.world), 160);
  w.app.DotsPerInch(161.5f);
  EXPECT_EQ(JarLoader::GetDensity(w.world), 162);
}

}  // namespace
}  // namespace police::testing
