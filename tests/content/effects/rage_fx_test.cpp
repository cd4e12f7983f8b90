/*
 * Runs a hero forward with the rage effect on the camera object and switches rage on and off.
 * Streak and trail counts are read before, during and after, and the trace is checked last for one
 * line per switch.
 */
#include "content/effects/rage_fx.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "tests/game/obstacles/run_scene.h"

namespace content {
namespace {

class RageFxTest : public game::obstacle_testing::RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun({0.f, 0.f, 0.f});
    engine::GameObject* lens = engine::GameObject::Create("MainCamera", root);
    lens->GetTransform().SetPosition({0.f, 6.f, -10.f});
    fx = lens->AddComponent<RageFx>();
  }
  // The hero runs on along +Z for `seconds`, frame by frame.
  void RunFor(double seconds) {
    // The cast drops any part frame: 0.5 s gives 30 frames, which at 0.5 units each carry the hero
    // 15 units.
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
      MoveHero(controller->PlayerPos() + glm::vec3(0.f, 0.f, 0.5f));
      Frames(1);
    }
  }
  RageFx* fx = nullptr;
};

TEST_F(RageFxTest, StreaksAndTheRibbonShowOnlyWhileRageLasts) {
  RunFor(0.5);
  EXPECT_EQ(fx->StreaksShown(), 0);
  EXPECT_EQ(fx->TrailPointCount(), 0);

  SetRage(true);
  EXPECT_TRUE(fx->IsOn());
  // No frame runs between SetRage and this check, so the streaks must appear within the call
  // itself.
  EXPECT_EQ(fx->StreaksShown(), RageFx::kStreaks) << "the view fills at once";
  RunFor(1.0);
  EXPECT_EQ(fx->StreaksShown(), RageFx::kStreaks) << "streaks come round again while rage lasts";
  EXPECT_GE(fx->TrailPointCount(), 5);

  SetRage(false);
  EXPECT_FALSE(fx->IsOn());
  RunFor(1.0);
  EXPECT_EQ(fx->StreaksShown(), 0) << "the streaks run out";
  EXPECT_EQ(fx->TrailPointCount(), 0) << "the ribbon's end catches up";
  std::vector<bool> states;
  for (const auto& line : Traced("rage_fx")) states.push_back(line["on"].get<bool>());
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace content
