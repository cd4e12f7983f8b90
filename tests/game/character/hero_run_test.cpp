// The hero on a real generated track: started, run forward by its power, steered by a finger.
#include <gtest/gtest.h>

#include "engine/app/script.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/scene/transform.h"
#include "engine/track/track_follower.h"
#include "engine/track/track_generator.h"
#include "game/character/hero_script.h"
#include "tests/game/character/hero_test_support.h"

namespace {

using namespace game;  // NOLINT: the hero's names read as the game uses them

using engine::GameObject;
using hero_testing::HeroTest;

TEST_F(HeroTest, OnATrackTheHeroRunsAtItsPowerSpeedAndFollowsADrag) {
  // The level's own road, built by the level load.
  PlayersCharacter* hero = Spawn();
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(pc->StartLevelClicked());

  const float start = hero->worldRunner->Distance();
  Advance(1.0);
  const float speed = 17.f + 8.f * 0.3f;
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), speed);
  EXPECT_NEAR(hero->worldRunner->Distance() - start, speed, 0.5f);

  // A thumb sweeping right: 10 screen pixels a frame for 20 frames.
  engine::Input::FingerDown(0, {540.f, 400.f});
  Frames(1);
  float maxYaw = 0.f;
  for (int i = 1; i <= 20; ++i) {
    engine::Input::FingerMove(0, {540.f + 10.f * static_cast<float>(i), 400.f});
    Frames(1);
    maxYaw = std::max(maxYaw, hero->NextYRotate());
  }
  engine::Input::FingerUp(0);
  Frames(60);
  const float expected = 20.f * 10.f * pc->dragScale * 20.f / 60.f;
  EXPECT_NEAR(hero->GetPlayerOffset().x, expected, 0.05f);
  EXPECT_NEAR(hero->transform()->Position().x, expected, 0.05f);  // the road runs along +Z
  EXPECT_GT(maxYaw, 1.f);
  EXPECT_LT(hero->NextYRotate(), maxYaw);  // easing back after the lift

  const auto* dump = engine::ScriptCommands::Find("dump");
  ASSERT_NE(dump, nullptr);
  EXPECT_FALSE(dump->validate({"hero"}).has_value());
  dump->run({"hero"});
  bool sawFollowing = false;
  const nlohmann::json* last = nullptr;
  for (const auto& line : engine::Trace::Captured()) {
    if (line.value("event", "") == "hero_state" && line.value("state", "") == "Following") sawFollowing = true;
    if (line.value("event", "") == "hero") last = &line;
  }
  EXPECT_TRUE(sawFollowing);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ((*last)["state"], "Following");
  EXPECT_NEAR((*last)["offset"][0].get<float>(), expected, 0.05f);
  EXPECT_NEAR((*last)["speed"].get<float>(), speed, 1e-4f);
}

}  // namespace
