#pragma once
// A test fixture with the build's scenes and every engine system: Open starts a scene and runs
// its first two frames, with the app-lifetime managers of earlier tests forgotten.
#include <gtest/gtest.h>

#include "content/scene_list.h"
#include "engine/engine_systems.h"
#include "profile/sound_manager.h"
#include "profile/user_profile_manager.h"
#include "tests/support/test_world.h"

namespace police::testing {

class SceneTest : public ::testing::Test {
 protected:
  void Open(const char* scene) {
    UserProfileManager::Instance.Reset();
    SoundManager::Instance.Reset();
    ASSERT_TRUE(tw.world.OpenScene(tw.world.Scenes().IndexOf(scene))) << scene;
    tw.Frames(2);
  }

  TestWorld tw{BuildSceneList()};
  EngineSystems systems{tw.world};
};

}  // namespace police::testing
