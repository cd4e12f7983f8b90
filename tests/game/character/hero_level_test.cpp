// A level of the real level flow: loaded by LevelManager, started, run and steered.
#include <gtest/gtest.h>

#include "content/characters/hero_template.h"
#include "content/level/level_flow_builder.h"
#include "engine/app/script.h"
#include "engine/input/input.h"
#include "game/character/hero_script.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/track/track_follower.h"
#include "game/character/hero_links.h"
#include "game/core/run_context.h"
#include "game/level/level_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace game;  // NOLINT

// The shared hero link outlives a test's scene, so it is reset after the base teardown; otherwise
// the next test could start with a link to a hero that is gone.
class HeroLevelTest : public game_testing::GameTest {
 protected:
  void TearDown() override {
    GameTest::TearDown();
    HeroLinks::Set(nullptr);
  }
};

TEST_F(HeroLevelTest, ALoadedLevelStartsOnTheTapAndTheHeroRunsAndSteers) {
  engine::GameObject* root = engine::GameObject::Create("Main");
  RunContext* run = root->AddComponent<RunContext>();
  content::BuildLevelFlow(*root);
  PlayerController* pc = content::BuildPlayerController(*root);
  run->Fill();
  LevelManager* lm = LevelManager::Instance();
  ASSERT_NE(lm, nullptr);
  // The level load spawns the hero through the controller and reports ready once the track is.
  for (int i = 0; i < 600 && !lm->IsGeneratorReady(); ++i) Frames(1);
  PlayersCharacter* hero = pc->CurrentCharacter();
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(lm->IsGeneratorReady());
  ASSERT_NE(lm->CurrentLevelData(), nullptr);
  EXPECT_FALSE(hero->worldRunner->follow);

  ASSERT_TRUE(pc->StartLevelClicked());
  EXPECT_EQ(lm->CurrentLevelData()->LevelState(), LevelDataState::Started);
  EXPECT_EQ(Traced("hero_state").size(), 1u);

  const float start = hero->worldRunner->Distance();
  Advance(1.0);
  // Power 0 gives 17 and full power 25. The distance check allows 0.6 units because a single frame
  // at 25 units a second already covers about 0.42.
  const float speed = 17.f + 8.f * lm->CurrentLevelData()->PowerProgress();
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), speed);
  EXPECT_NEAR(hero->worldRunner->Distance() - start, speed, 0.6f);

  engine::Input::FingerDown(0, {540.f, 400.f});
  Frames(1);
  // Twenty moves of 10 pixels to the left, 200 in all. The expected offset is that sum times
  // dragScale and 20 / 60, negative for left.
  for (int i = 1; i <= 20; ++i) {
    engine::Input::FingerMove(0, {540.f - 10.f * static_cast<float>(i), 400.f});
    Frames(1);
  }
  engine::Input::FingerUp(0);
  Frames(60);
  EXPECT_NEAR(hero->GetPlayerOffset().x, -20.f * 10.f * pc->dragScale * 20.f / 60.f, 0.05f);

  // The rage bar of the record drives the hero's rage.
  lm->CurrentLevelData()->AddRage(1000.f);
  // Rage sets the speed to 30 whatever the power is.
  EXPECT_TRUE(hero->IsRageActive());
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 30.f);
}

TEST_F(HeroLevelTest, DumpHeroAndDumpLevelShareTheVerbInEitherOrder) {
  for (bool levelFirst : {true, false}) {
    SCOPED_TRACE(levelFirst);
    // Puts a plain verb back at the top of each round, so the second order does not begin with
    // what the first one registered.
    engine::ScriptCommands::Register("dump", "dump other", nullptr, nullptr);
    if (levelFirst) content::RegisterLevelScriptCommands();
    RegisterHeroScriptCommands();
    if (!levelFirst) content::RegisterLevelScriptCommands();
    RegisterHeroScriptCommands();  // again: nothing doubles
    const auto* dump = engine::ScriptCommands::Find("dump");
    ASSERT_NE(dump, nullptr);
    // validate() returns an error or nothing, so an empty result means the argument is accepted.
    EXPECT_FALSE(dump->validate({"hero"}).has_value());
    EXPECT_FALSE(dump->validate({"level"}).has_value());
    EXPECT_TRUE(dump->validate({"nothing"}).has_value());
    // This test builds no hero, and the dump must still answer, with present set to false.
    dump->run({"hero"});
    ASSERT_FALSE(Traced("hero").empty());
    EXPECT_EQ(Traced("hero").back()["present"], false);
  }
}

}  // namespace
