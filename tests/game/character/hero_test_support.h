#pragma once
// The run scene with its first level loaded and the hero waiting at the start when a test begins.
#include <gtest/gtest.h>

#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "tests/game/run_scene_fixture.h"

namespace hero_testing {

using game::PlayerController;
using game::PlayersCharacter;

class HeroTest : public run_testing::RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRunScene();
    UntilReady();
  }
  // The hero the level load spawned, once the level is ready to start.
  PlayersCharacter* Spawn() {
    PlayersCharacter* hero = UntilReady();
    Frames(1);
    return hero;
  }
  PlayersCharacter* SpawnRunning() {
    PlayersCharacter* hero = Spawn();
    EXPECT_TRUE(pc->StartLevelClicked());
    Frames(1);
    return hero;
  }
};

}  // namespace hero_testing
