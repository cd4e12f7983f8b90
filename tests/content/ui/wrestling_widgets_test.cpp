/*
 * Builds the arm-wrestling widgets on a bare screen and follows one bout through its states,
 * checking which widgets are on in each and how the two fills share the bar. BuildWrestlingWidgets
 * returns the bout that holds the widget references; SetGameState starts the sequence, and after
 * that time alone moves it on. The builder needs the screen's wrestlingRoot, so the fixture sets
 * it before each test.
 */
#include "content/ui/wrestling_widgets.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/finales/wrestling_game.h"
#include "game/ui/screens/armwrestling_screen.h"
#include "tests/game/game_fixture.h"
#include "tests/game/run_scene_fixture.h"

namespace content {
namespace {

using State = game::WrestlingGameState;

class WrestlingWidgetsTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without a level.
    ASSERT_NE(run_testing::BuildLevelOnly(0.3f), nullptr);  // a fresh level's power
    engine::GameObject* obj = engine::GameObject::Create("ArmwrestlingScreen");
    obj->AddComponent<engine::ui::RectTransform>();
    screen = obj->AddComponent<game::ArmwrestlingScreen>();
    engine::GameObject* root = engine::GameObject::Create("Game", obj);
    root->AddComponent<engine::ui::RectTransform>()->Stretch();
    screen->wrestlingRoot = root;
  }
  game::ArmwrestlingScreen* screen = nullptr;
};

TEST_F(WrestlingWidgetsTest, TheBoutDrivesBothEndsOfTheBarTheCountdownThePromptAndTheHint) {
  game::WrestlingGame* bout = BuildWrestlingWidgets(screen);
  ASSERT_NE(bout, nullptr);
  EXPECT_FALSE(bout->difConfig.empty());
  engine::ui::Image* hero = bout->playerProgress.Get();
  engine::ui::Image* rival = bout->enemyProgress.Get();
  ASSERT_TRUE(hero && rival && bout->counterText.Get() && bout->tapTapRoot.Get() && bout->hintRoot.Get());
  // One bar from both ends: the hero's share grows from the left, the rival's from the right.
  EXPECT_EQ(hero->FillOrigin(), engine::ui::FillOrigin::Left);
  EXPECT_EQ(rival->FillOrigin(), engine::ui::FillOrigin::Right);
  EXPECT_FALSE(bout->counterText.Get()->gameObject()->ActiveSelf());
  EXPECT_FALSE(bout->tapTapRoot.Get()->ActiveSelf());
  EXPECT_FALSE(bout->hintRoot.Get()->ActiveSelf());

  bout->SetGameState(State::PrepareToStart);
  EXPECT_TRUE(bout->hintRoot.Get()->ActiveSelf());
  EXPECT_TRUE(bout->counterText.Get()->gameObject()->ActiveSelf());
  EXPECT_EQ(bout->counterText.Get()->String(), "3");
  // The countdown from 3 takes three seconds; the extra 0.05 s covers rounding of the summed frame
  // times.
  Advance(3.05);
  ASSERT_EQ(bout->GameState(), State::Started);
  EXPECT_TRUE(bout->tapTapRoot.Get()->ActiveSelf());
  EXPECT_FALSE(bout->counterText.Get()->gameObject()->ActiveSelf());
  Advance(0.4);
  EXPECT_FALSE(bout->hintRoot.Get()->ActiveSelf());
  Advance(1.0);
  // The two fills are parts of one bar, so whatever the rival gains the hero loses: 0.6 against
  // 0.4, for instance.
  EXPECT_NEAR(hero->FillAmount() + rival->FillAmount(), 1.f, 1e-5f);
}

TEST_F(WrestlingWidgetsTest, WithoutTheScreenNothingIsBuilt) {
  EXPECT_EQ(BuildWrestlingWidgets(nullptr), nullptr);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "wrestlingRoot"));
}

}  // namespace
}  // namespace content
